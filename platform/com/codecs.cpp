/*
 * Describes the two built-in encoders in a fixed table and filters it through the fault switch
 * that can hide the BMP encoder. It also packs a chosen list into one CoTaskMemAlloc block.
 * installedEncoders and findEncoder make the same BMP check, so a hidden encoder is neither listed
 * nor found by its class id. packCodecList puts the ImageCodecInfo array first, then the texts,
 * then the patterns and masks, and points the array's fields into that same block.
 */
#include "codecs.h"

#include <cstring>

#include "imaging_faults.h"

namespace platform::com {

namespace {

constexpr BYTE kJpegSignature[] = {0xFF, 0xD8};
constexpr BYTE kBmpSignature[] = {'B', 'M'};

// Table order is the order installedEncoders returns. Each signature views one of the static
// arrays above, so copies of an entry stay valid.
const EncoderDescription kEncoders[] = {
    {{0x557CF401, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}},
     ImageFormatJPEG,
     FileFormat::Jpeg,
     u"Built-in JPEG Encoder",
     u"JPEG",
     u"*.JPG;*.JPEG;*.JPE;*.JFIF",
     u"image/jpeg",
     {kJpegSignature, sizeof kJpegSignature}},
    {{0x557CF400, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}},
     ImageFormatBMP,
     FileFormat::Bmp,
     u"Built-in BMP Encoder",
     u"BMP",
     u"*.BMP;*.DIB;*.RLE",
     u"image/bmp",
     {kBmpSignature, sizeof kBmpSignature}},
};

constexpr DWORD kEncoderFlags =
    ImageCodecFlagsEncoder | ImageCodecFlagsSupportBitmap | ImageCodecFlagsBuiltin | ImageCodecFlagsSystem;

}  // namespace

std::vector<EncoderDescription> installedEncoders() {
    std::vector<EncoderDescription> list;
    // An entry is skipped only when it is the BMP encoder and the fault switch reports it missing.
    for (const EncoderDescription& encoder : kEncoders)
        if (!(encoder.format == FileFormat::Bmp && imagingFaults().bmpEncoderMissing())) list.push_back(encoder);
    return list;
}

const EncoderDescription* findEncoder(const CLSID& clsid) {
    for (const EncoderDescription& encoder : kEncoders)
        if (IsEqualCLSID(encoder.clsid, clsid))
            return encoder.format == FileFormat::Bmp && imagingFaults().bmpEncoderMissing() ? nullptr : &encoder;
    return nullptr;
}

HRESULT packCodecList(const std::vector<EncoderDescription>& encoders, UINT* count, ImageCodecInfo** list) {
    if (!count || !list) return E_POINTER;
    *count = 0;
    *list = nullptr;
    // A text's size includes its terminator: "JPEG" takes 4 + 1 = 5 WCHARs.
    auto textBytes = [](std::u16string_view text) { return (text.size() + 1) * sizeof(WCHAR); };
    size_t total = encoders.size() * sizeof(ImageCodecInfo);
    // Each signature is counted twice, once for the pattern and once for its mask.
    for (const EncoderDescription& e : encoders)
        total += textBytes(e.codecName) + textBytes(e.formatDescription) + textBytes(e.filenameExtension) +
            textBytes(e.mimeType) + 2 * e.signature.size();
    auto* block = static_cast<BYTE*>(CoTaskMemAlloc(total));
    if (!block) return E_OUTOFMEMORY;

    auto* infos = reinterpret_cast<ImageCodecInfo*>(block);
    // free is a cursor into the block; it starts just past the array and only moves forward.
    BYTE* free = block + encoders.size() * sizeof(ImageCodecInfo);
    auto place = [&free](const void* bytes, size_t size) {
        BYTE* at = free;
        std::memcpy(at, bytes, size);
        free += size;
        return at;
    };
    auto placeText = [&](std::u16string_view text) {
        auto* at = reinterpret_cast<const WCHAR*>(place(text.data(), text.size() * sizeof(WCHAR)));
        // The terminator is copied on its own, which is why textBytes adds one WCHAR to each text.
        place(u"", sizeof(WCHAR));
        return at;
    };
    // Texts first, then the signature bytes, so every text stays aligned.
    for (size_t i = 0; i < encoders.size(); ++i) {
        const EncoderDescription& e = encoders[i];
        ImageCodecInfo& info = infos[i];
        info.Clsid = e.clsid;
        info.FormatID = e.formatId;
        info.CodecName = placeText(e.codecName);
        info.DllName = nullptr;  // built in
        info.FormatDescription = placeText(e.formatDescription);
        info.FilenameExtension = placeText(e.filenameExtension);
        info.MimeType = placeText(e.mimeType);
        info.Flags = kEncoderFlags;
        info.Version = 1;
        info.SigCount = 1;
        info.SigSize = static_cast<DWORD>(e.signature.size());
    }
    for (size_t i = 0; i < encoders.size(); ++i) {
        const EncoderDescription& e = encoders[i];
        infos[i].SigPattern = place(e.signature.data(), e.signature.size());
        // The mask is written in place as all-ones bytes, as long as the pattern and straight
        // after it.
        std::memset(free, 0xFF, e.signature.size());
        infos[i].SigMask = free;
        free += e.signature.size();
    }
    *count = static_cast<UINT>(encoders.size());
    *list = infos;
    return S_OK;
}

}  // namespace platform::com
