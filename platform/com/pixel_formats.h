// The pixel formats the stand-in's bitmaps and encoders take, and converting
// rows between them: 16 bits (RGB565, RGB555), 24 bits (blue, green, red in
// memory) and 32 bits (RGB, ARGB).
//
// Thread: any.
#pragma once

#include <imaging.h>

namespace platform::com {

bool isSupportedPixelFormat(PixelFormatID format);
// Bytes of one pixel of a supported format.
UINT bytesPerPixel(PixelFormatID format);
// Converts count pixels of one row; a format without alpha reads as opaque.
void convertRow(const BYTE* source, PixelFormatID from, BYTE* target, PixelFormatID to, UINT count);

}  // namespace platform::com
