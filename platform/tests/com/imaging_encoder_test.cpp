// The installed encoders and encoding to files: the camera's order of calls
// (lock the bitmap, push its locked pixels into the encoder's sink), the
// conventional one (the image pushes itself into the sink), the files that
// result, and every failure switch.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "imaging_test_support.h"
#include "platform/com/jpeg_file.h"
#include "platform/gdi/bmp_reader.h"

namespace {

using imaging_test::ImagingTest;
using platform::com::imagingFaults;
using platform::com::ImagingStep;

using EncoderTest = ImagingTest;

// Linear search by FormatID that returns nullptr when the format is absent. Callers search because
// BMP is not first in the list.
const ImageCodecInfo* findFormat(const ImageCodecInfo* list, UINT count, const GUID& format) {
    for (UINT i = 0; i < count; ++i)
        if (IsEqualGUID(list[i].FormatID, format)) return &list[i];
    return nullptr;
}

// Turns a codec text that may be null into a comparable string. A null text shows as a visible
// marker in the failure output instead of crashing.
std::u16string text(const WCHAR* s) { return s ? std::u16string(s) : u"(null)"; }

// The installed encoder of a format, to a new file.
IImageEncoder* encoderFor(IImagingFactory* factory, const GUID& format, const WCHAR* fileName) {
    // Returns the encoder for the caller to release, or nullptr with a failed expectation when no
    // installed codec has that format.
    UINT count = 0;
    ImageCodecInfo* codecs = nullptr;
    EXPECT_EQ(factory->GetInstalledEncoders(&count, &codecs), S_OK);
    const ImageCodecInfo* codec = findFormat(codecs, count, format);
    IImageEncoder* encoder = nullptr;
    EXPECT_NE(codec, nullptr);
    if (codec) {
        EXPECT_EQ(factory->CreateImageEncoderToFile(&codec->Clsid, fileName, &encoder), S_OK);
    }
    // Freed only after CreateImageEncoderToFile, because codec points into this block.
    CoTaskMemFree(codecs);
    return encoder;
}

// Begins an image of that size in 24 bits.
HRESULT beginSink(IImageSink* sink, UINT width, UINT height, RECT* subarea = nullptr) {
    // Only the format and size are set; everything else stays zero.
    ImageInfo info{};
    info.PixelFormat = PixelFormat24bppRGB;
    info.Width = width;
    info.Height = height;
    return sink->BeginSink(&info, subarea);
}

TEST_F(EncoderTest, ListsTheBmpEncoderAfterAnother) {
    UINT count = 0;
    ImageCodecInfo* list = nullptr;
    ASSERT_EQ(factory->GetInstalledEncoders(&count, &list), S_OK);
    // Exactly two encoders, with JPEG first.
    ASSERT_EQ(count, 2u);
    EXPECT_TRUE(IsEqualGUID(list[0].FormatID, ImageFormatJPEG));
    EXPECT_TRUE(IsEqualGUID(list[1].FormatID, ImageFormatBMP)) << "BMP is second, so callers must search";
    const ImageCodecInfo* bmp = findFormat(list, count, ImageFormatBMP);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(text(bmp->MimeType), u"image/bmp");
    EXPECT_EQ(text(bmp->FormatDescription), u"BMP");
    EXPECT_EQ(text(bmp->FilenameExtension), u"*.BMP;*.DIB;*.RLE");
    EXPECT_TRUE(bmp->Flags & ImageCodecFlagsEncoder);
    ASSERT_EQ(bmp->SigCount, 1u);
    ASSERT_EQ(bmp->SigSize, 2u);
    EXPECT_EQ(std::memcmp(bmp->SigPattern, "BM", 2), 0);
    // The two encoders have distinct CLSIDs, so taking the one of the right format matters.
    EXPECT_FALSE(IsEqualCLSID(list[0].Clsid, list[1].Clsid));
    CoTaskMemFree(list);  // one block holds the texts too; a leak shows under the sanitizer

    // With this switch on, the list shrinks to one entry and BMP is gone.
    imagingFaults().setBmpEncoderMissing(true);
    ASSERT_EQ(factory->GetInstalledEncoders(&count, &list), S_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(findFormat(list, count, ImageFormatBMP), nullptr);
    CoTaskMemFree(list);
}

// What one step of an encoding returned.
struct Call {
    ImagingStep step;
    HRESULT result;
    // The defaulted equality lets whole call lists be compared with EXPECT_EQ.
    bool operator==(const Call&) const = default;
};

// gtest uses this to print a Call: the step as its number and the result in hex.
void PrintTo(const Call& call, std::ostream* out) {
    *out << "step " << static_cast<int>(call.step) << " -> 0x" << std::hex << static_cast<uint32_t>(call.result);
}

// The camera's BMP encoding, call by call, with its rules for going on after
// a failure: the bitmap is unlocked whenever it was locked, EndSink follows a
// failed push but not a failed BeginSink, and everything is released.
std::vector<Call> encodeLikeTheCamera(IImagingFactory* factory, const WCHAR* fileName, BYTE* pixels, UINT width,
                                      UINT height) {
    std::vector<Call> calls;
    // record logs every call and returns whether it succeeded, so each if statement both logs the
    // step and decides whether the next one runs.
    auto record = [&calls](ImagingStep step, HRESULT hr) {
        calls.push_back({step, hr});
        return SUCCEEDED(hr);
    };
    // Rows of width*3 bytes, unpadded. LockBits later overwrites this same record, and the locked
    // record is then passed to PushPixelData and UnlockBits.
    BitmapData data{width, height, static_cast<INT>(width * 3), PixelFormat24bppRGB, pixels, 0};
    IBitmapImage* bitmap = nullptr;
    if (!record(ImagingStep::CreateBitmapFromBuffer, factory->CreateBitmapFromBuffer(&data, &bitmap))) return calls;
    SIZE size{};
    if (record(ImagingStep::GetSize, bitmap->GetSize(&size))) {
        RECT all{0, 0, size.cx, size.cy};
        if (record(ImagingStep::LockBits, bitmap->LockBits(&all, ImageLockModeRead, PixelFormat24bppRGB, &data))) {
            UINT count = 0;
            ImageCodecInfo* codecs = nullptr;
            if (record(ImagingStep::GetInstalledEncoders, factory->GetInstalledEncoders(&count, &codecs))) {
                // When no BMP encoder is listed, nothing is recorded for CreateImageEncoderToFile
                // and the code falls through to CoTaskMemFree and UnlockBits, as in the
                // NoBmpEncoder case.
                const ImageCodecInfo* bmp = findFormat(codecs, count, ImageFormatBMP);
                IImageEncoder* encoder = nullptr;
                if (bmp &&
                    record(ImagingStep::CreateImageEncoderToFile,
                           factory->CreateImageEncoderToFile(&bmp->Clsid, fileName, &encoder))) {
                    IImageSink* sink = nullptr;
                    if (record(ImagingStep::GetEncodeSink, encoder->GetEncodeSink(&sink))) {
                        ImageInfo info{};
                        info.PixelFormat = PixelFormat24bppRGB;
                        info.Width = static_cast<UINT>(size.cx);
                        info.Height = static_cast<UINT>(size.cy);
                        if (record(ImagingStep::BeginSink, sink->BeginSink(&info, nullptr))) {
                            // The push result is logged but not checked, so EndSink still runs
                            // after a failed push. A failed BeginSink skips both.
                            record(ImagingStep::PushPixelData, sink->PushPixelData(&all, &data, TRUE));
                            record(ImagingStep::EndSink, sink->EndSink(S_OK));
                        }
                        sink->Release();
                    }
                    // Runs whenever the encoder exists, even if GetEncodeSink failed.
                    record(ImagingStep::TerminateEncoder, encoder->TerminateEncoder());
                    encoder->Release();
                }
                CoTaskMemFree(codecs);
            }
            // Runs whenever LockBits succeeded, whatever happened to the encoder.
            record(ImagingStep::UnlockBits, bitmap->UnlockBits(&data));
        }
    }
    // Reached whenever the bitmap was created, even if GetSize failed.
    bitmap->Release();
    return calls;
}

// The order of calls in a fully successful encoding. allSucceeded and failingAt build the expected
// logs from it.
const ImagingStep kAllSteps[] = {
    ImagingStep::CreateBitmapFromBuffer,
    ImagingStep::GetSize,
    ImagingStep::LockBits,
    ImagingStep::GetInstalledEncoders,
    ImagingStep::CreateImageEncoderToFile,
    ImagingStep::GetEncodeSink,
    ImagingStep::BeginSink,
    ImagingStep::PushPixelData,
    ImagingStep::EndSink,
    ImagingStep::TerminateEncoder,
    ImagingStep::UnlockBits,
};

std::vector<Call> allSucceeded() {
    std::vector<Call> calls;
    for (ImagingStep step : kAllSteps) calls.push_back({step, S_OK});
    return calls;
}

struct Size {
    UINT width, height;
};

TEST_F(EncoderTest, CameraOrderWritesAStandardBmpPixelForPixel) {
    // The largest still, an odd width whose rows need padding, the smallest.
    const Size kSizes[] = {{1600, 1200}, {33, 7}, {1, 1}, {2, 3}};
    for (const Size& size : kSizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        std::vector<BYTE> pixels = imaging_test::patternBuffer(size.width, size.height);
        const std::vector<BYTE> original = pixels;
        // Every step in order with S_OK, so an added, missing or reordered call fails this check.
        EXPECT_EQ(encodeLikeTheCamera(factory, u"\\still.BMP", pixels.data(), size.width, size.height), allSucceeded());
        EXPECT_EQ(pixels, original) << "the caller's pixels changed";

        // hostFile maps the platform path to where the file lies on the host.
        std::vector<BYTE> file = imaging_test::readHostFile(hostFile(u"\\still.BMP"));
        std::optional<imaging_test::DecodedBmp> decoded = imaging_test::decodeBmp24(file);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width, size.width);
        EXPECT_EQ(decoded->height, size.height);
        // At width 33, each 99-byte row is padded to 100 bytes in the file, so this equality also
        // checks that the padding is written and stripped in the right places.
        EXPECT_TRUE(decoded->pixels == original) << "pixels differ after decoding";

        // The platform's own reader (the one LoadBitmap uses) takes it too.
        DWORD error = 0;
        // error receives the reader's error code, printed if the read fails.
        std::optional<platform::gdi::BmpImage> read = platform::gdi::readBmp(file, &error);
        ASSERT_TRUE(read) << "error " << error;
        EXPECT_EQ(read->bitsPerPixel, 24);
        EXPECT_EQ(read->pixels->width(), static_cast<int>(size.width));
        EXPECT_EQ(read->pixels->height(), static_cast<int>(size.height));
    }
}

TEST_F(EncoderTest, ImagePushedIntoTheSinkIsConvertedFromItsFormat) {
    // 565 pixels: red, green, blue, white, black, and a mixed one.
    WORD pixels[6] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410};
    // 3 pixels at 2 bytes give a 6-byte stride.
    BitmapData data{3, 2, 6, PixelFormat16bppRGB565, pixels, 0};
    IBitmapImage* bitmap = nullptr;
    ASSERT_EQ(factory->CreateBitmapFromBuffer(&data, &bitmap), S_OK);
    IImage* image = nullptr;
    ASSERT_EQ(bitmap->QueryInterface(IID_IImage, reinterpret_cast<void**>(&image)), S_OK);
    IImageEncoder* encoder = encoderFor(factory, ImageFormatBMP, u"\\pushed.bmp");
    ASSERT_NE(encoder, nullptr);
    IImageSink* sink = nullptr;
    ASSERT_EQ(encoder->GetEncodeSink(&sink), S_OK);
    // PushIntoSink drives BeginSink, the pixels and EndSink itself, handing over 565 pixels that
    // the sink converts.
    EXPECT_EQ(image->PushIntoSink(sink), S_OK);
    sink->Release();
    EXPECT_EQ(encoder->TerminateEncoder(), S_OK);
    encoder->Release();
    image->Release();
    bitmap->Release();

    std::optional<imaging_test::DecodedBmp> decoded =
        imaging_test::decodeBmp24(imaging_test::readHostFile(hostFile(u"\\pushed.bmp")));
    ASSERT_TRUE(decoded);
    // 565 expands by repeating top bits. 0x8410 has red 16, green 32 and blue 16; 16<<3|16>>2 =
    // 0x84 and 32<<2|32>>4 = 0x82, which gives 84 82 84 in blue, green, red order.
    const std::vector<BYTE> expected = {0,   0,   255, 0, 255, 0, 255,  0,    0,  // red, green, blue
                                        255, 255, 255, 0, 0,   0, 0x84, 0x82, 0x84};
    EXPECT_EQ(decoded->pixels, expected);
}

// An encoder to \rows.bmp of width x height and its sink, begun.
struct OpenSink {
    IImageEncoder* encoder = nullptr;
    IImageSink* sink = nullptr;

    // Failures are recorded with EXPECT, so the constructor carries on and the test body runs.
    OpenSink(IImagingFactory* factory, UINT width, UINT height)
        : encoder(encoderFor(factory, ImageFormatBMP, u"\\rows.bmp")) {
        EXPECT_EQ(encoder->GetEncodeSink(&sink), S_OK);
        EXPECT_EQ(beginSink(sink, width, height), S_OK);
    }
    // Releases the sink before TerminateEncoder and does not call EndSink, which each test does
    // itself.
    void close() {
        sink->Release();
        EXPECT_EQ(encoder->TerminateEncoder(), S_OK);
        encoder->Release();
    }
};

TEST_F(EncoderTest, SinkTakesWholeRowsInAnyOrderThroughEitherBuffer) {
    std::vector<BYTE> pixels = imaging_test::patternBuffer(6, 4);
    OpenSink open(factory, 6, 4);
    // Bottom half pushed from the caller's memory, then the top half written
    // into the sink's own buffer.
    RECT bottom{0, 2, 6, 4};
    // Row 2 begins 2*18 bytes into the 6-pixel, 18-byte-row pattern.
    BitmapData lower{6, 2, 18, PixelFormat24bppRGB, pixels.data() + 2 * 18, 0};
    EXPECT_EQ(open.sink->PushPixelData(&bottom, &lower, TRUE), S_OK);
    RECT top{0, 0, 6, 2};
    BitmapData lent{};
    // The sink lends its own buffer for the top rows. Its stride may exceed 18, so rows are copied
    // one at a time at lent.Stride.
    ASSERT_EQ(open.sink->GetPixelDataBuffer(&top, PixelFormat24bppRGB, TRUE, &lent), S_OK);
    ASSERT_GE(lent.Stride, 18);
    for (UINT y = 0; y < 2; ++y)
        std::memcpy(static_cast<BYTE*>(lent.Scan0) + y * lent.Stride, pixels.data() + y * 18, 18);
    // Handing the lent buffer back is what delivers the top rows.
    EXPECT_EQ(open.sink->ReleasePixelDataBuffer(&lent), S_OK);
    EXPECT_EQ(open.sink->EndSink(S_OK), S_OK);
    open.close();

    std::optional<imaging_test::DecodedBmp> decoded =
        imaging_test::decodeBmp24(imaging_test::readHostFile(hostFile(u"\\rows.bmp")));
    ASSERT_TRUE(decoded);
    // The whole image matches, even though the bottom rows arrived first.
    EXPECT_EQ(decoded->pixels, pixels);
}

TEST_F(EncoderTest, SinkConvertsRowsOfAnotherFormatInPlaceInTheFile) {
    // More rows than go into one write, an odd width whose rows need padding,
    // 565 rows stored bottom-up (a negative stride), pushed bottom block first.
    const UINT kWidth = 5, kHeight = 601;
    std::vector<WORD> stored(size_t{kWidth} * kHeight);  // the bottom row first
    // Varied values derived from the index. Their exact values do not matter, because the expected
    // bytes are computed from this same array.
    for (size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<WORD>(i * 2654435761u >> 7);
    // Maps a top-down row y to its stored place: row 0 is the last stored row, at (601 - 1) * 5
    // words.
    auto rowAt = [&](UINT y) { return stored.data() + size_t{kHeight - 1 - y} * kWidth; };
    OpenSink open(factory, kWidth, kHeight);
    // A negative stride means each image row down steps back one stored row: 5 pixels at 2 bytes,
    // so -10 bytes.
    const INT stride = -static_cast<INT>(kWidth * 2);
    RECT lower{0, 300, static_cast<LONG>(kWidth), static_cast<LONG>(kHeight)};
    // rowAt(300) is the top row of the lower block, rows 300 to 600; the negative stride reaches
    // rowAt(301) next.
    BitmapData lowerRows{kWidth, kHeight - 300, stride, PixelFormat16bppRGB565, rowAt(300), 0};
    EXPECT_EQ(open.sink->PushPixelData(&lower, &lowerRows, TRUE), S_OK);
    RECT upper{0, 0, static_cast<LONG>(kWidth), 300};
    BitmapData upperRows{kWidth, 300, stride, PixelFormat16bppRGB565, rowAt(0), 0};
    EXPECT_EQ(open.sink->PushPixelData(&upper, &upperRows, TRUE), S_OK);
    EXPECT_EQ(open.sink->EndSink(S_OK), S_OK);
    open.close();

    std::vector<BYTE> expected;  // top row first, blue, green, red
    for (UINT y = 0; y < kHeight; ++y)
        for (UINT x = 0; x < kWidth; ++x) {
            // Expands 5 bits to 8 with b<<3|b>>2 and 6 bits with g<<2|g>>4, so 31 becomes 255 and
            // 16 becomes 132.
            const unsigned w = rowAt(y)[x], r = w >> 11, g = (w >> 5) & 0x3F, b = w & 0x1F;
            expected.insert(expected.end(),
                            {static_cast<BYTE>(b << 3 | b >> 2), static_cast<BYTE>(g << 2 | g >> 4),
                             static_cast<BYTE>(r << 3 | r >> 2)});
        }
    std::optional<imaging_test::DecodedBmp> decoded =
        imaging_test::decodeBmp24(imaging_test::readHostFile(hostFile(u"\\rows.bmp")));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->height, kHeight);
    EXPECT_TRUE(decoded->pixels == expected) << "pixels differ after decoding";
}

TEST_F(EncoderTest, SinkConvertsRowsThatStraddleTheFilesWriteBoundaries) {
    // A 32-bit image whose file runs to several MiB: padded rows cross the
    // points where the encoder cuts its writes, and there are more rows than
    // it converts at a time.
    const UINT kWidth = 1001, kHeight = 1000;
    const std::vector<BYTE> expected = imaging_test::patternBuffer(kWidth, kHeight);
    // The same pattern widened to 4 bytes a pixel, with 0xFF in each fourth byte.
    std::vector<BYTE> pixels(size_t{kWidth} * kHeight * 4);
    for (size_t i = 0; i < size_t{kWidth} * kHeight; ++i) {
        std::copy_n(&expected[i * 3], 3, &pixels[i * 4]);
        pixels[i * 4 + 3] = 0xFF;
    }
    OpenSink open(factory, kWidth, kHeight);
    RECT all{0, 0, static_cast<LONG>(kWidth), static_cast<LONG>(kHeight)};
    // Rows of 1001 pixels take 3003 bytes in the file, padded to 3004, and 1000 of them make about
    // 3 MB, so the file is written in several pieces.
    BitmapData rows{kWidth, kHeight, static_cast<INT>(kWidth * 4), PixelFormat32bppRGB, pixels.data(), 0};
    EXPECT_EQ(open.sink->PushPixelData(&all, &rows, TRUE), S_OK);
    EXPECT_EQ(open.sink->EndSink(S_OK), S_OK);
    open.close();

    std::optional<imaging_test::DecodedBmp> decoded =
        imaging_test::decodeBmp24(imaging_test::readHostFile(hostFile(u"\\rows.bmp")));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->height, kHeight);
    EXPECT_TRUE(decoded->pixels == expected) << "pixels differ after decoding";
}

TEST_F(EncoderTest, SinkRefusesCallsOutOfOrderAndPartialRows) {
    std::vector<BYTE> pixels = imaging_test::patternBuffer(4, 2);
    IImageEncoder* encoder = encoderFor(factory, ImageFormatBMP, u"\\order.bmp");
    ASSERT_NE(encoder, nullptr);
    IImageSink* sink = nullptr;
    ASSERT_EQ(encoder->GetEncodeSink(&sink), S_OK);
    RECT all{0, 0, 4, 2};
    BitmapData data{4, 2, 12, PixelFormat24bppRGB, pixels.data(), 0};
    // Before BeginSink, both pushing and EndSink get E_UNEXPECTED.
    EXPECT_EQ(sink->PushPixelData(&all, &data, TRUE), E_UNEXPECTED) << "before BeginSink";
    EXPECT_EQ(sink->EndSink(S_OK), E_UNEXPECTED) << "before BeginSink";
    ImageInfo info{};
    info.PixelFormat = PixelFormat24bppRGB;
    info.Width = 4;
    info.Height = 2;
    RECT wanted{};
    // BeginSink writes back into info and wanted: memory BMP as the raw format, and the whole 4 by
    // 2 image as the area it wants.
    ASSERT_EQ(sink->BeginSink(&info, &wanted), S_OK);
    EXPECT_TRUE(IsEqualGUID(info.RawDataFormat, ImageFormatMemoryBMP)) << "the sink takes pixels in memory";
    EXPECT_EQ(wanted.right, 4);
    EXPECT_EQ(wanted.bottom, 2);
    EXPECT_EQ(beginSink(sink, 4, 2), E_UNEXPECTED) << "one image per encoder";

    // A push must cover whole rows inside the image: starting at column 1 is refused, and so is a
    // rectangle running one row past the bottom.
    RECT partial{1, 0, 4, 2};
    BitmapData narrow{3, 2, 12, PixelFormat24bppRGB, pixels.data() + 3, 0};
    EXPECT_EQ(sink->PushPixelData(&partial, &narrow, TRUE), E_INVALIDARG);
    RECT below{0, 1, 4, 3};
    EXPECT_EQ(sink->PushPixelData(&below, &data, TRUE), E_INVALIDARG);
    RECT firstRow{0, 0, 4, 1};
    BitmapData oneRow{4, 1, 12, PixelFormat24bppRGB, pixels.data(), 0};
    // Only row 0 arrives, so EndSink reports E_FAIL.
    EXPECT_EQ(sink->PushPixelData(&firstRow, &oneRow, TRUE), S_OK);
    EXPECT_EQ(sink->EndSink(S_OK), E_FAIL) << "a row never arrived";
    sink->Release();
    EXPECT_EQ(encoder->TerminateEncoder(), S_OK);
    // After termination, a second TerminateEncoder and GetEncodeSink are both refused, and
    // GetEncodeSink sets sink to nullptr.
    EXPECT_EQ(encoder->TerminateEncoder(), E_UNEXPECTED);
    EXPECT_EQ(encoder->GetEncodeSink(&sink), E_UNEXPECTED);
    EXPECT_EQ(sink, nullptr);
    encoder->Release();
    // The incomplete picture is expected to be gone; the message describes the failure.
    EXPECT_FALSE(std::filesystem::exists(hostFile(u"\\order.bmp"))) << "an incomplete picture stays on disk";
}

TEST_F(EncoderTest, SourceThatGivesUpLeavesNoFile) {
    OpenSink open(factory, 2, 2);
    // The source reports that it gave up. EndSink accepts that with S_OK, and no file is left.
    EXPECT_EQ(open.sink->EndSink(E_ABORT), S_OK);
    open.close();
    EXPECT_FALSE(std::filesystem::exists(hostFile(u"\\rows.bmp")));
}

TEST_F(EncoderTest, LastReleaseWithoutTerminateClosesTheFile) {
    std::vector<BYTE> pixels = imaging_test::patternBuffer(2, 2);
    OpenSink open(factory, 2, 2);
    RECT all{0, 0, 2, 2};
    BitmapData data{2, 2, 6, PixelFormat24bppRGB, pixels.data(), 0};
    EXPECT_EQ(open.sink->PushPixelData(&all, &data, TRUE), S_OK);
    EXPECT_EQ(open.sink->EndSink(S_OK), S_OK);
    // The encoder is released without TerminateEncoder, and 1 remains because the sink holds a
    // reference to it.
    EXPECT_EQ(open.encoder->Release(), 1u) << "the sink holds the encoder";
    // Share mode 0: the test expects this open to fail while the encoder still holds the file.
    HANDLE held = CreateFileW(u"\\rows.bmp", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(held, INVALID_HANDLE_VALUE) << "the file is still open, unshared";
    // The last Release closes the file, and a complete BMP is left behind.
    EXPECT_EQ(open.sink->Release(), 0u);
    HANDLE file = CreateFileW(u"\\rows.bmp", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    CloseHandle(file);
    EXPECT_TRUE(imaging_test::decodeBmp24(imaging_test::readHostFile(hostFile(u"\\rows.bmp"))));
}

TEST_F(EncoderTest, EncoderToFileRefusesUnknownCodecsAndMissingFolders) {
    const CLSID unknown = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    IImageEncoder* encoder = reinterpret_cast<IImageEncoder*>(0xdeadbeef);
    // A CLSID missing from the codec list is refused, and the out-pointer is set to nullptr.
    EXPECT_EQ(factory->CreateImageEncoderToFile(&unknown, u"\\x.bmp", &encoder), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(encoder, nullptr);

    UINT count = 0;
    ImageCodecInfo* codecs = nullptr;
    ASSERT_EQ(factory->GetInstalledEncoders(&count, &codecs), S_OK);
    CLSID bmp = findFormat(codecs, count, ImageFormatBMP)->Clsid;
    CoTaskMemFree(codecs);
    // A missing folder gives ERROR_PATH_NOT_FOUND as an HRESULT, and no encoder.
    EXPECT_EQ(factory->CreateImageEncoderToFile(&bmp, u"\\Nand\\Album\\x.BMP", &encoder),
              HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(encoder, nullptr);
    // With the switch on, even a CLSID taken from the list beforehand is refused, and no file is
    // created.
    imagingFaults().setBmpEncoderMissing(true);
    EXPECT_EQ(factory->CreateImageEncoderToFile(&bmp, u"\\x.bmp", &encoder), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(std::filesystem::exists(hostFile(u"\\x.bmp")));
}

// Only the size is checked, since JPEG is lossy and the pixels will not match exactly.
TEST_F(EncoderTest, JpegEncoderWritesAJpegOfTheImagesSize) {
    std::vector<BYTE> pixels = imaging_test::patternBuffer(33, 7);
    IImageEncoder* encoder = encoderFor(factory, ImageFormatJPEG, u"\\p.jpg");
    ASSERT_NE(encoder, nullptr);
    IImageSink* sink = nullptr;
    ASSERT_EQ(encoder->GetEncodeSink(&sink), S_OK);
    ASSERT_EQ(beginSink(sink, 33, 7), S_OK);
    RECT all{0, 0, 33, 7};
    BitmapData data{33, 7, 99, PixelFormat24bppRGB, pixels.data(), 0};
    EXPECT_EQ(sink->PushPixelData(&all, &data, TRUE), S_OK);
    EXPECT_EQ(sink->EndSink(S_OK), S_OK);
    sink->Release();
    EXPECT_EQ(encoder->TerminateEncoder(), S_OK);
    encoder->Release();

    std::optional<platform::com::RgbImage> decoded =
        platform::com::decodeJpeg(imaging_test::readHostFile(hostFile(u"\\p.jpg")));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 33u);
    EXPECT_EQ(decoded->height, 7u);
}

// One failure switch, the call log the camera's code must produce under it, and whether a complete
// file is left.
struct FaultCase {
    const char* name;
    // A plain function pointer, so failStep instances and a captureless lambda can both be stored
    // here.
    void (*switchOn)();
    std::vector<Call> expected;
    bool fileKept;  // a complete picture is on disk afterwards
};

// The calls of a full encoding with one of them failing, and the rest as the
// camera's rules have them.
std::vector<Call> failingAt(ImagingStep failing) {
    // Copies kAllSteps up to and including the failing step, which gets E_FAIL. The switch below
    // then adds the steps the camera still calls. For example, a failed BeginSink adds
    // TerminateEncoder and UnlockBits; the sink's release and the bitmap's release are not steps.
    std::vector<Call> calls;
    for (ImagingStep step : kAllSteps) {
        calls.push_back({step, step == failing ? E_FAIL : S_OK});
        if (step == failing) break;
    }
    auto tail = [&calls](std::initializer_list<ImagingStep> steps) {
        for (ImagingStep step : steps) calls.push_back({step, S_OK});
    };
    switch (failing) {
        // Nothing is locked or open yet, so only the bitmap's release, which is not logged,
        // follows.
        case ImagingStep::CreateBitmapFromBuffer: break;
        case ImagingStep::GetSize: break;
        // A failed lock means no unlock follows.
        case ImagingStep::LockBits: break;
        case ImagingStep::GetInstalledEncoders: tail({ImagingStep::UnlockBits}); break;
        case ImagingStep::CreateImageEncoderToFile: tail({ImagingStep::UnlockBits}); break;
        case ImagingStep::GetEncodeSink: tail({ImagingStep::TerminateEncoder, ImagingStep::UnlockBits}); break;
        case ImagingStep::BeginSink: tail({ImagingStep::TerminateEncoder, ImagingStep::UnlockBits}); break;
        case ImagingStep::PushPixelData:
            // EndSink reporting success gets E_FAIL: the pixels never arrived.
            calls.push_back({ImagingStep::EndSink, E_FAIL});
            tail({ImagingStep::TerminateEncoder, ImagingStep::UnlockBits});
            break;
        case ImagingStep::EndSink: tail({ImagingStep::TerminateEncoder, ImagingStep::UnlockBits}); break;
        // The lock is still undone after a failed termination.
        case ImagingStep::TerminateEncoder: tail({ImagingStep::UnlockBits}); break;
        case ImagingStep::UnlockBits: break;
    }
    return calls;
}

// A template, so each step gets its own captureless function that matches FaultCase::switchOn.
template <ImagingStep step>
void failStep() {
    imagingFaults().setStepFails(step, true);
}

std::vector<FaultCase> faultCases() {
    std::vector<FaultCase> cases = {
        {"CreateBitmapFromBuffer", failStep<ImagingStep::CreateBitmapFromBuffer>,
         failingAt(ImagingStep::CreateBitmapFromBuffer), false},
        {"GetSize", failStep<ImagingStep::GetSize>, failingAt(ImagingStep::GetSize), false},
        {"LockBits", failStep<ImagingStep::LockBits>, failingAt(ImagingStep::LockBits), false},
        {"GetInstalledEncoders", failStep<ImagingStep::GetInstalledEncoders>,
         failingAt(ImagingStep::GetInstalledEncoders), false},
        {"CreateImageEncoderToFile", failStep<ImagingStep::CreateImageEncoderToFile>,
         failingAt(ImagingStep::CreateImageEncoderToFile), false},
        {"GetEncodeSink", failStep<ImagingStep::GetEncodeSink>, failingAt(ImagingStep::GetEncodeSink), false},
        {"BeginSink", failStep<ImagingStep::BeginSink>, failingAt(ImagingStep::BeginSink), false},
        {"PushPixelData", failStep<ImagingStep::PushPixelData>, failingAt(ImagingStep::PushPixelData), false},
        {"EndSink", failStep<ImagingStep::EndSink>, failingAt(ImagingStep::EndSink), false},
        {"TerminateEncoder", failStep<ImagingStep::TerminateEncoder>, failingAt(ImagingStep::TerminateEncoder), true},
        {"UnlockBits", failStep<ImagingStep::UnlockBits>, failingAt(ImagingStep::UnlockBits), true},
    };
    // Without a BMP encoder in the list the camera finds none and stops there.
    std::vector<Call> noBmp = {{ImagingStep::CreateBitmapFromBuffer, S_OK},
                               {ImagingStep::GetSize, S_OK},
                               {ImagingStep::LockBits, S_OK},
                               {ImagingStep::GetInstalledEncoders, S_OK},
                               {ImagingStep::UnlockBits, S_OK}};
    // The captureless lambda converts to the function pointer that switchOn needs.
    cases.push_back({"NoBmpEncoder", [] { imagingFaults().setBmpEncoderMissing(true); }, noBmp, false});
    return cases;
}

TEST_F(EncoderTest, EachFailureSwitchFailsItsStepAndLeavesNothingOpen) {
    for (const FaultCase& c : faultCases()) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> pixels = imaging_test::patternBuffer(8, 3);
        // Taken before the switch is turned on, so every object the encoding made must be gone
        // afterwards.
        long liveBefore = platform::com::liveObjects();
        c.switchOn();
        std::vector<Call> calls = encodeLikeTheCamera(factory, u"\\fault.bmp", pixels.data(), 8, 3);
        // Cleared before the checks, so opening and reading the file run without any fault
        // switched on.
        imagingFaults().clear();
        EXPECT_EQ(calls, c.expected);
        EXPECT_EQ(platform::com::liveObjects(), liveBefore);

        // No handle of the encoding is left: an unshared open succeeds, or
        // finds no file at all.
        HANDLE file = CreateFileW(u"\\fault.bmp", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (c.fileKept) {
            ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
            CloseHandle(file);
            EXPECT_TRUE(imaging_test::decodeBmp24(imaging_test::readHostFile(hostFile(u"\\fault.bmp"))));
            // Removed so the next case starts with no file.
            std::filesystem::remove(hostFile(u"\\fault.bmp"));
        } else {
            EXPECT_EQ(file, INVALID_HANDLE_VALUE);
            // ERROR_FILE_NOT_FOUND separates "no file at all" from a file still held open by the
            // encoding.
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
        }
    }
}

}  // namespace
