// Encoding a still into a BMP file through the imaging factory's BMP encoder.
#pragma once

#include <windows.h>
#include <imaging.h>

// pPixels: h rows of w pixels in PixelFormat24bppRGB, top row first, 3w bytes a
// row. Every failure shows its message. Returns 1 on success, else 0.
int EncodeBmpWithFactory(IImagingFactory* pFactory, LPCWSTR pszFileName, BYTE* pPixels, UINT w, UINT h);
