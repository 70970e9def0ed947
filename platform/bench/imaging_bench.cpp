// What a 1600 x 1200 still costs the imaging API: the whole BMP encoding in
// the camera's order of calls (to a file in a temporary storage root), and
// beside it a copy of the same bytes.
#include <benchmark/benchmark.h>
#include <imaging.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/files/storage.h"

namespace {

constexpr UINT kWidth = 1600, kHeight = 1200;

void CopyOfTheStill(benchmark::State& state) {
    std::vector<BYTE> from(kWidth * kHeight * 3, 0x5A), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}
BENCHMARK(CopyOfTheStill)->Unit(benchmark::kMillisecond);

void BmpEncodingOfTheStill(benchmark::State& state) {
    const auto root = std::filesystem::temp_directory_path() / "imaging-bench";
    std::filesystem::create_directories(root);
    platform::files::setStorageRoot(root);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IImagingFactory* factory = nullptr;
    CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                     reinterpret_cast<void**>(&factory));
    std::vector<BYTE> pixels(kWidth * kHeight * 3);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = BYTE(i * 7);

    for (auto _ : state) {
        BitmapData data{kWidth, kHeight, INT(kWidth * 3), PixelFormat24bppRGB, pixels.data(), 0};
        IBitmapImage* bitmap = nullptr;
        factory->CreateBitmapFromBuffer(&data, &bitmap);
        RECT all{0, 0, LONG(kWidth), LONG(kHeight)};
        bitmap->LockBits(&all, ImageLockModeRead, PixelFormat24bppRGB, &data);
        UINT count = 0;
        ImageCodecInfo* codecs = nullptr;
        factory->GetInstalledEncoders(&count, &codecs);
        const ImageCodecInfo* bmp = nullptr;
        for (UINT i = 0; i < count; ++i)
            if (IsEqualGUID(codecs[i].FormatID, ImageFormatBMP)) bmp = &codecs[i];
        IImageEncoder* encoder = nullptr;
        factory->CreateImageEncoderToFile(&bmp->Clsid, u"\\still.BMP", &encoder);
        IImageSink* sink = nullptr;
        encoder->GetEncodeSink(&sink);
        ImageInfo info{};
        info.PixelFormat = PixelFormat24bppRGB;
        info.Width = kWidth;
        info.Height = kHeight;
        sink->BeginSink(&info, nullptr);
        sink->PushPixelData(&all, &data, TRUE);
        sink->EndSink(S_OK);
        sink->Release();
        encoder->TerminateEncoder();
        encoder->Release();
        CoTaskMemFree(codecs);
        bitmap->UnlockBits(&data);
        bitmap->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
    factory->Release();
    CoUninitialize();
    std::filesystem::remove_all(root);
}
BENCHMARK(BmpEncodingOfTheStill)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
