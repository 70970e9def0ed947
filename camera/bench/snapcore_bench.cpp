// What the preview thread and a BMP still cost: the quarter turn of one
// 320 x 240 frame, the stretch of a frame onto 240 x 320 and 480 x 640 client
// areas, and the encoding of one 1600 x 1200 BMP, each beside memcpy of the
// same bytes. Figures go to docs/measurements.md.
#include <benchmark/benchmark.h>
#include <windows.h>
#include <objbase.h>
#include <imaging.h>

#include <cstring>
#include <vector>

#include "camera/capture/BmpEncode.h"
#include "camera/preview/FrameTurn.h"
#include "support/device_fixture.h"

namespace {

constexpr size_t kFrameBytes = 320 * 240 * 2;

std::vector<BYTE> Pattern(size_t n) {
    std::vector<BYTE> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<BYTE>(i * 7 + (i >> 9));
    return bytes;
}

void CopyBytes(benchmark::State& state, size_t n) {
    std::vector<BYTE> src = Pattern(n), dst(n);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), n);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}

void MemcpyFrame(benchmark::State& state) { CopyBytes(state, kFrameBytes); }
BENCHMARK(MemcpyFrame);

void TurnClockwise(benchmark::State& state) {
    std::vector<BYTE> src = Pattern(kFrameBytes), dst(kFrameBytes);
    for (auto _ : state) {
        TurnFrame(src.data(), dst.data(), state.range(0));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(TurnClockwise)->Arg(1)->Arg(0)->ArgName("clockwise");

// A 16-bit target of the client area's size, as the window's surface is.
struct Target {
    HDC hdc = nullptr;
    HBITMAP hbm = nullptr;
    HGDIOBJ old = nullptr;
    Target(int cx, int cy) {
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = cx;
        bmi.bmiHeader.biHeight = -cy;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 16;
        bmi.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        hdc = CreateCompatibleDC(nullptr);
        hbm = CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(hdc, hbm);
    }
    ~Target() {
        SelectObject(hdc, old);
        DeleteObject(hbm);
        DeleteDC(hdc);
    }
};

// One drawn frame as the preview thread draws it: a bitmap from the frame's
// bytes in a memory context, stretched onto the whole target.
void StretchFrame(benchmark::State& state) {
    const int cx = static_cast<int>(state.range(0));
    const int cy = static_cast<int>(state.range(1));
    const int cxSource = static_cast<int>(state.range(2));
    const int cySource = kFrameBytes / 2 / cxSource;
    Target target(cx, cy);
    std::vector<BYTE> frame = Pattern(kFrameBytes);
    for (auto _ : state) {
        HDC hdcMem = CreateCompatibleDC(target.hdc);
        HBITMAP hbm = CreateBitmap(cxSource, cySource, 1, 16, frame.data());
        HGDIOBJ old = SelectObject(hdcMem, hbm);
        StretchBlt(target.hdc, 0, 0, cx, cy, hdcMem, 0, 0, cxSource, cySource, SRCCOPY);
        SelectObject(hdcMem, old);
        DeleteObject(hbm);
        DeleteDC(hdcMem);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * cx * cy * 2));
}
BENCHMARK(StretchFrame)
    ->Args({240, 320, 240})
    ->Args({480, 640, 240})
    ->Args({240, 320, 320})
    ->Args({480, 640, 320})
    ->ArgNames({"cx", "cy", "source_cx"});

void MemcpyClient(benchmark::State& state) {
    CopyBytes(state, static_cast<size_t>(state.range(0) * state.range(1) * 2));
}
BENCHMARK(MemcpyClient)->Args({240, 320})->Args({480, 640})->ArgNames({"cx", "cy"});

constexpr UINT kStillWidth = 1600;
constexpr UINT kStillHeight = 1200;

void EncodeBmp(benchmark::State& state) {
    platform::testing::TemporaryStorageRoot root;
    CreateDirectoryW(u"\\Temp", nullptr);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IImagingFactory* factory = nullptr;
    if (CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                         reinterpret_cast<void**>(&factory)) != S_OK) {
        state.SkipWithError("no imaging factory");
        CoUninitialize();
        return;
    }
    std::vector<BYTE> pixels = Pattern(kStillWidth * kStillHeight * 3);
    for (auto _ : state) {
        if (!EncodeBmpWithFactory(factory, u"\\Temp\\bench.bmp", pixels.data(), kStillWidth, kStillHeight))
            state.SkipWithError("encoding failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pixels.size()));
    factory->Release();
    CoUninitialize();
}
BENCHMARK(EncodeBmp)->Unit(benchmark::kMillisecond);

void MemcpyStill(benchmark::State& state) { CopyBytes(state, kStillWidth * kStillHeight * 3); }
BENCHMARK(MemcpyStill)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
