// KeyView.exe: a window that lists the keys it receives — WM_KEYDOWN, WM_KEYUP
// and WM_CHAR, newest last — below the command line it was started with. Each
// key is also written to the debug log ("KeyView: WM_KEYDOWN 0x41"), as is
// the start ("KeyView: started <command line>") and a WM_CLOSE, so that key
// injection and launches can be checked from a script. It is also the image's
// viewer for documents (see the default registry's associations).
#include <windows.h>

#include <deque>
#include <string>

namespace {

constexpr const WCHAR* kClass = u"KeyView";
constexpr const WCHAR* kTitle = u"KeyView";
constexpr size_t kShownLines = 12;
constexpr int kLineHeight = 16;

struct View {
    std::u16string commandLine;
    std::deque<std::u16string> lines;
};

View& view() {
    static View instance;  // one per process: each process has its own copy of the module
    return instance;
}

void note(HWND hwnd, const WCHAR* what, WPARAM code) {
    WCHAR line[64];
    wsprintfW(line, u"%s 0x%02X", what, static_cast<unsigned>(code));
    NKDbgPrintfW(u"KeyView: %s\r\n", line);
    view().lines.emplace_back(line);
    if (view().lines.size() > kShownLines) view().lines.pop_front();
    InvalidateRect(hwnd, nullptr, TRUE);
}

void paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    SetBkMode(dc, TRANSPARENT);
    RECT line{4, 2, client.right - 4, 2 + kLineHeight};
    const std::u16string heading = u"> " + view().commandLine;
    DrawTextW(dc, heading.c_str(), -1, &line, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    for (const auto& text : view().lines) {
        line.top += kLineHeight;
        line.bottom += kLineHeight;
        DrawTextW(dc, text.c_str(), -1, &line, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    }
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK keyViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN: note(hwnd, u"WM_KEYDOWN", wParam); return 0;
        case WM_KEYUP: note(hwnd, u"WM_KEYUP", wParam); return 0;
        case WM_CHAR: note(hwnd, u"WM_CHAR", wParam); return 0;
        case WM_PAINT: paint(hwnd); return 0;
        case WM_CLOSE:
            NKDbgPrintfW(u"KeyView: WM_CLOSE\r\n");
            DestroyWindow(hwnd);
            return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int show) {
    view().commandLine = commandLine ? commandLine : u"";
    NKDbgPrintfW(u"KeyView: started %s\r\n", view().commandLine.c_str());
    WNDCLASSW cls{};
    cls.style = CS_HREDRAW | CS_VREDRAW;
    cls.lpfnWndProc = keyViewProc;
    cls.hInstance = instance;
    cls.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    cls.lpszClassName = kClass;
    if (!RegisterClassW(&cls)) return 1;
    HWND hwnd = CreateWindowExW(0, kClass, kTitle, WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!hwnd) return 1;
    ShowWindow(hwnd, show == SW_HIDE ? SW_HIDE : SW_MAXIMIZE);
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
