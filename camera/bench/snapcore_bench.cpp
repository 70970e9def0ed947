// What the preview thread and a still cost, each beside its peer in the same
// run: the quarter turn of one 320 x 240 frame beside memcpy of its bytes and
// pixman's turn; one preview frame drawn into a window's device context as the
// preview thread draws it, onto 240 x 320 and 480 x 640, beside pixman's
// turn-and-scale composite; CreateBitmap and a 1:1 StretchBlt beside memcpy; a
// 1600 x 1200 BMP still beside one write() of the file's bytes; the driver's
// JPEG still beside TurboJPEG; and the driver's render of a preview frame.
//
// Each figure's work and its peers' run in alternating batches within one
// benchmark, timed in thread CPU time; the counters give each peer's time per
// operation and the ratio of the figure to it. Before any timing, each peer's
// pixels are checked once against the project's, so that a fast wrong result
// cannot win. Figures go to docs/measurements.md.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <imaging.h>
#include <objbase.h>
#include <pixman.h>
#include <time.h>
#include <turbojpeg.h>
#include <unistd.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "camera/capture/BmpEncode.h"
#include "camera/preview/FrameTurn.h"
#include "platform/window/screen.h"
#include "simulator/camera/frame_render.h"
#include "platform/com/jpeg_file.h"
#include "support/device_fixture.h"

namespace {

constexpr int kFrameWidth = 320, kFrameHeight = 240;
constexpr size_t kFrameBytes = kFrameWidth * kFrameHeight * 2;
constexpr UINT kStillWidth = 1600, kStillHeight = 1200;
constexpr int kJpegQuality = 60;
// TurboJPEG at the driver's settings: libjpeg's default (accurate) DCT, which
// TurboJPEG leaves for a faster one below quality 96 unless told.
constexpr int kTurboFlags = TJFLAG_ACCURATEDCT;

std::vector<BYTE> Pattern(size_t n) {
    std::vector<BYTE> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<BYTE>(i * 7 + (i >> 9));
    return bytes;
}

double ThreadCpuNs() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

struct Peer {
    const char* name;
    std::function<void()> run;
};

// Runs ours as the benchmark's work; after every batch of it, the same number
// of each peer's operations run untimed by the benchmark, and both are timed
// here in thread CPU time. Counters: <peer>_us per operation and
// ratio_<peer>, ours over the peer's.
void SideBySide(benchmark::State& state, int batch, const std::function<void()>& ours, const std::vector<Peer>& peers) {
    double oursNs = 0;
    std::vector<double> peerNs(peers.size(), 0);
    int64_t batches = 0, inBatch = 0;
    double start = ThreadCpuNs();
    for (auto _ : state) {
        ours();
        if (++inBatch < batch) continue;
        state.PauseTiming();
        oursNs += ThreadCpuNs() - start;
        for (size_t p = 0; p < peers.size(); ++p) {
            const double peerStart = ThreadCpuNs();
            for (int i = 0; i < batch; ++i) peers[p].run();
            peerNs[p] += ThreadCpuNs() - peerStart;
        }
        ++batches;
        inBatch = 0;
        state.ResumeTiming();
        start = ThreadCpuNs();
    }
    if (batches == 0) return;
    const double ops = static_cast<double>(batches * batch);
    for (size_t p = 0; p < peers.size(); ++p) {
        state.counters[std::string(peers[p].name) + "_us"] = peerNs[p] / ops / 1000;
        state.counters[std::string("ratio_") + peers[p].name] = oursNs / peerNs[p];
    }
}

// ---- pixman: the turn, and the turn with a scale, as one composite ----------

struct PixmanImage {
    pixman_image_t* image;
    PixmanImage(int width, int height, void* bits)
        : image(pixman_image_create_bits(PIXMAN_r5g6b5, width, height, static_cast<uint32_t*>(bits), width * 2)) {}
    ~PixmanImage() { pixman_image_unref(image); }
    PixmanImage(const PixmanImage&) = delete;
    PixmanImage& operator=(const PixmanImage&) = delete;
};

// The frame's quarter turn as TurnFrame defines it, scaled onto width x
// height: a destination point maps back to the frame through the transform.
class PixmanTurn {
public:
    PixmanTurn(BYTE* frame, BYTE* target, int width, int height, bool clockwise)
        : source_(kFrameWidth, kFrameHeight, frame), target_(width, height, target), width_(width), height_(height) {
        const pixman_fixed_t sx = pixman_double_to_fixed(static_cast<double>(kFrameWidth) / height);
        const pixman_fixed_t sy = pixman_double_to_fixed(static_cast<double>(kFrameHeight) / width);
        pixman_transform_t t;
        pixman_transform_init_identity(&t);
        t.matrix[0][0] = t.matrix[1][1] = 0;
        if (clockwise) {  // source x = target y, source y = 240 - target x
            t.matrix[0][1] = sx;
            t.matrix[1][0] = -sy;
            t.matrix[1][2] = pixman_int_to_fixed(kFrameHeight);
        } else {  // source x = 320 - target y, source y = target x
            t.matrix[0][1] = -sx;
            t.matrix[0][2] = pixman_int_to_fixed(kFrameWidth);
            t.matrix[1][0] = sy;
        }
        pixman_image_set_transform(source_.image, &t);
        pixman_image_set_filter(source_.image, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    void operator()() {
        pixman_image_composite32(PIXMAN_OP_SRC, source_.image, nullptr, target_.image, 0, 0, 0, 0, 0, 0, width_,
                                 height_);
    }

private:
    PixmanImage source_, target_;
    int width_, height_;
};

// ---- the preview's drawing --------------------------------------------------

// A top-level window of the client area's size on a booted screen, as the
// preview draws into; created on the benchmark's (host) thread.
class PreviewWindow {
public:
    PreviewWindow(int cx, int cy) {
        static bool registered = [] {
            platform::window::bootScreen();
            WNDCLASSW cls{};
            cls.lpfnWndProc = DefWindowProcW;
            cls.lpszClassName = u"BenchPreview";
            return RegisterClassW(&cls) != 0;
        }();
        (void)registered;
        hwnd = CreateWindowExW(0, u"BenchPreview", u"", WS_POPUP | WS_VISIBLE, 0, 0, cx, cy, nullptr, nullptr, nullptr,
                               nullptr);
    }
    ~PreviewWindow() { DestroyWindow(hwnd); }
    PreviewWindow(const PreviewWindow&) = delete;
    PreviewWindow& operator=(const PreviewWindow&) = delete;

    // The client area's pixels, read back through a top-down RGB565 DIB section.
    std::vector<BYTE> Pixels(int cx, int cy) const {
        struct {
            BITMAPINFOHEADER header;
            DWORD masks[3];
        } bmi = {{sizeof(BITMAPINFOHEADER), cx, -cy, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0}, {0xF800, 0x07E0, 0x001F}};
        void* bits = nullptr;
        HDC hdc = GetDC(hwnd);
        HDC hdcMem = CreateCompatibleDC(hdc);
        HBITMAP hbm =
            CreateDIBSection(hdcMem, reinterpret_cast<const BITMAPINFO*>(&bmi), DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(hdcMem, hbm);
        BitBlt(hdcMem, 0, 0, cx, cy, hdc, 0, 0, SRCCOPY);
        SelectObject(hdcMem, old);
        std::vector<BYTE> pixels(static_cast<const BYTE*>(bits), static_cast<const BYTE*>(bits) + size_t(cx) * cy * 2);
        DeleteObject(hbm);
        DeleteDC(hdcMem);
        ReleaseDC(hwnd, hdc);
        return pixels;
    }

    HWND hwnd = nullptr;
};

// One frame as the preview thread draws it in landscape (camera/preview):
// the turn, a bitmap over the turned frame in a memory context, and a
// stretch onto the window's whole client area.
void DrawPreviewFrame(HWND hwnd, const BYTE* frame, BYTE* turned, int cx, int cy) {
    HDC hdc = GetDC(hwnd);
    HDC hdcMem = CreateCompatibleDC(hdc);
    TurnFrame(frame, turned, TRUE);
    HBITMAP hbm = CreateBitmap(kFrameHeight, kFrameWidth, 1, 16, turned);
    HGDIOBJ old = SelectObject(hdcMem, hbm);
    StretchBlt(hdc, 0, 0, cx, cy, hdcMem, 0, 0, kFrameHeight, kFrameWidth, SRCCOPY);
    SelectObject(hdcMem, old);
    DeleteObject(hbm);
    DeleteDC(hdcMem);
    ReleaseDC(hwnd, hdc);
}

// ---- figures ------------------------------------------------------------------

void Turn(benchmark::State& state) {
    const bool clockwise = state.range(0) != 0;
    std::vector<BYTE> frame = Pattern(kFrameBytes), turned(kFrameBytes), copy(kFrameBytes), peer(kFrameBytes);
    PixmanTurn pixman(frame.data(), peer.data(), kFrameHeight, kFrameWidth, clockwise);
    SideBySide(state, 64, [&] { TurnFrame(frame.data(), turned.data(), clockwise); },
               {{"memcpy",
                 [&] {
                     std::memcpy(copy.data(), frame.data(), kFrameBytes);
                     benchmark::ClobberMemory();
                 }},
                {"pixman", [&] { pixman(); }}});
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(Turn)->Arg(1)->Arg(0)->ArgName("clockwise");

void DrawnFrame(benchmark::State& state) {
    const int cx = static_cast<int>(state.range(0)), cy = static_cast<int>(state.range(1));
    PreviewWindow window(cx, cy);
    std::vector<BYTE> frame = Pattern(kFrameBytes), turned(kFrameBytes), peer(size_t(cx) * cy * 2);
    PixmanTurn pixman(frame.data(), peer.data(), cx, cy, true);
    SideBySide(state, 32, [&] { DrawPreviewFrame(window.hwnd, frame.data(), turned.data(), cx, cy); },
               {{"pixman", [&] { pixman(); }}});
}
BENCHMARK(DrawnFrame)->Args({240, 320})->Args({480, 640})->ArgNames({"cx", "cy"});

void CreateBitmapOfAFrame(benchmark::State& state) {
    std::vector<BYTE> frame = Pattern(kFrameBytes), copy(kFrameBytes);
    SideBySide(state, 64, [&] { DeleteObject(CreateBitmap(kFrameHeight, kFrameWidth, 1, 16, frame.data())); },
               {{"memcpy", [&] {
                     std::memcpy(copy.data(), frame.data(), kFrameBytes);
                     benchmark::ClobberMemory();
                 }}});
}
BENCHMARK(CreateBitmapOfAFrame);

void StretchBltOneToOne(benchmark::State& state) {
    PreviewWindow window(kFrameHeight, kFrameWidth);
    std::vector<BYTE> frame = Pattern(kFrameBytes), copy(kFrameBytes);
    HDC hdc = GetDC(window.hwnd);
    HDC hdcMem = CreateCompatibleDC(hdc);
    HBITMAP hbm = CreateBitmap(kFrameHeight, kFrameWidth, 1, 16, frame.data());
    HGDIOBJ old = SelectObject(hdcMem, hbm);
    SideBySide(state, 64,
               [&] {
                   StretchBlt(hdc, 0, 0, kFrameHeight, kFrameWidth, hdcMem, 0, 0, kFrameHeight, kFrameWidth, SRCCOPY);
               },
               {{"memcpy", [&] {
                     std::memcpy(copy.data(), frame.data(), kFrameBytes);
                     benchmark::ClobberMemory();
                 }}});
    SelectObject(hdcMem, old);
    DeleteObject(hbm);
    DeleteDC(hdcMem);
    ReleaseDC(window.hwnd, hdc);
}
BENCHMARK(StretchBltOneToOne);

// The camera's BMP still through the imaging API into a device file, beside
// one write() of the same file's bytes into a host file of the same folder.
void BmpStill(benchmark::State& state) {
    platform::testing::TemporaryStorageRoot root;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IImagingFactory* factory = nullptr;
    if (CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                         reinterpret_cast<void**>(&factory)) != S_OK) {
        state.SkipWithError("no imaging factory");
        CoUninitialize();
        return;
    }
    std::vector<BYTE> pixels = Pattern(kStillWidth * kStillHeight * 3);
    EncodeBmpWithFactory(factory, u"\\bench.bmp", pixels.data(), kStillWidth, kStillHeight);
    std::ifstream in(root.path() / "bench.bmp", std::ios::binary);
    const std::vector<char> file{std::istreambuf_iterator<char>(in), {}};
    const std::string peerPath = (root.path() / "peer.bmp").string();
    SideBySide(state, 4,
               [&] { EncodeBmpWithFactory(factory, u"\\bench.bmp", pixels.data(), kStillWidth, kStillHeight); },
               {{"write", [&] {
                     const int fd = ::open(peerPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                     if (::write(fd, file.data(), file.size()) != static_cast<ssize_t>(file.size())) std::abort();
                     ::close(fd);
                 }}});
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
    factory->Release();
    CoUninitialize();
}
BENCHMARK(BmpStill)->Unit(benchmark::kMillisecond);

// The driver's JPEG still (its encoder at the camera's quality) beside
// TurboJPEG compressing the same pixels with the same settings.
void JpegStill(benchmark::State& state) {
    std::vector<BYTE> bgr = Pattern(kStillWidth * kStillHeight * 3);
    tjhandle tj = tjInitCompress();
    SideBySide(state, 4,
               [&] {
                   std::string error;
                   benchmark::DoNotOptimize(
                       platform::com::encodeJpeg(bgr, kStillWidth, kStillHeight, kJpegQuality, &error));
               },
               {{"turbojpeg", [&] {
                     unsigned char* out = nullptr;
                     unsigned long size = 0;
                     tjCompress2(tj, bgr.data(), kStillWidth, 0, kStillHeight, TJPF_BGR, &out, &size, TJSAMP_420,
                                 kJpegQuality, kTurboFlags);
                     tjFree(out);
                 }}});
    tjDestroy(tj);
}
BENCHMARK(JpegStill)->Unit(benchmark::kMillisecond);

// The driver's render of one 320 x 240 preview frame of the whole test scene,
// as its frames stream (the counter and the marker move every frame).
void DriverRender(benchmark::State& state) {
    const auto scene = sim::camera::Scene::testScene();
    sim::camera::PreviewRenderer renderer;
    std::vector<uint8_t> frame(kFrameBytes);
    uint32_t sequence = 0;
    for (auto _ : state) {
        renderer.render(scene, {}, kFrameWidth, kFrameHeight, ++sequence, frame);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(DriverRender);

// ---- the peers' pixels ------------------------------------------------------

bool Check(bool same, const char* what) {
    std::fprintf(stderr, "%s: %s\n", what, same ? "the same as the project's" : "DIFFERENT from the project's");
    return same;
}

bool PeersAgree() {
    bool ok = true;
    std::vector<BYTE> frame = Pattern(kFrameBytes);
    for (int clockwise = 0; clockwise < 2; ++clockwise) {
        std::vector<BYTE> ours(kFrameBytes), peer(kFrameBytes);
        TurnFrame(frame.data(), ours.data(), clockwise);
        PixmanTurn(frame.data(), peer.data(), kFrameHeight, kFrameWidth, clockwise)();
        ok &= Check(ours == peer, clockwise ? "pixman's clockwise turn" : "pixman's counter-clockwise turn");
    }
    for (auto [cx, cy] : {std::pair{240, 320}, std::pair{480, 640}}) {
        PreviewWindow window(cx, cy);
        std::vector<BYTE> turned(kFrameBytes), peer(size_t(cx) * cy * 2);
        DrawPreviewFrame(window.hwnd, frame.data(), turned.data(), cx, cy);
        PixmanTurn(frame.data(), peer.data(), cx, cy, true)();
        const std::vector<BYTE> drawn = window.Pixels(cx, cy);
        ok &= Check(drawn == peer,
                    cx == 240 ? "pixman's turned frame onto 240 x 320" : "pixman's turned frame onto 480 x 640");
    }
    std::vector<BYTE> bgr = Pattern(kStillWidth * kStillHeight * 3);
    std::string error;
    const auto ours = platform::com::encodeJpeg(bgr, kStillWidth, kStillHeight, kJpegQuality, &error);
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(tj, bgr.data(), kStillWidth, 0, kStillHeight, TJPF_BGR, &out, &size, TJSAMP_420, kJpegQuality,
                kTurboFlags);
    // The files' headers may differ; their pixels may not.
    std::string why;
    const auto oursDecoded = ours ? platform::com::decodeJpeg(*ours, &why) : std::nullopt;
    const auto peerDecoded = platform::com::decodeJpeg(std::span<const BYTE>(out, size), &why);
    ok &= Check(oursDecoded && peerDecoded && oursDecoded->pixels == peerDecoded->pixels, "TurboJPEG's pixels");
    ok &= Check(ours && std::vector<uint8_t>(out, out + size) == *ours, "TurboJPEG's file");
    tjFree(out);
    tjDestroy(tj);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!PeersAgree()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
