// The installed image encoders, in the order GetInstalledEncoders lists them:
// JPEG first, then BMP (so a caller has to look for the format it wants).
//
// Thread: any.
#pragma once

#include <imaging.h>

#include <string_view>
#include <vector>

namespace platform::com {

enum class FileFormat { Bmp, Jpeg };

struct EncoderDescription {
    CLSID clsid;
    GUID formatId;
    FileFormat format;
    std::u16string_view codecName;
    std::u16string_view formatDescription;
    std::u16string_view filenameExtension;
    std::u16string_view mimeType;
    std::basic_string_view<BYTE> signature;  // the file's first bytes; the mask is all ones
};

// Honours the switch that takes the BMP encoder away.
std::vector<EncoderDescription> installedEncoders();
const EncoderDescription* findEncoder(const CLSID& clsid);

// One block of task memory: the array, then the texts and signatures it
// points to.
HRESULT packCodecList(const std::vector<EncoderDescription>& encoders, UINT* count, ImageCodecInfo** list);

}  // namespace platform::com
