// CamApp: the camera application that loads snapcore.dll. Started plainly it
// shows the live preview on the whole screen; a tap takes a picture and keys
// drive the rest:
//   Up / Down   zoom in / out (steps 0 to 4)
//   F           flash on / off
//   A           autofocus
//   P           pause / resume
//   B           switch the picture format between JPG and BMP
//   Escape      end (closes the camera)
// "CamApp /manual" loads the library and calls nothing until the simulator
// asks (WM_CAMAPP_REQUEST).
#include <windows.h>

#include "camapp_request.h"

namespace {

// One function pointer per library export, filled by LoadCamera; OnKey, StartCamera and RunRequest
// call only through these.
struct CamExports {
    PFN_CamInit pInit;
    PFN_CamVoid pOpen, pClose, pPreViewStart, pPreViewStop, pPause, pResume, pCapture, pAutoFocus;
    PFN_CamGetRawDataSize pGetRawDataSize;
    PFN_CamRawData pRawData;
    PFN_CamFlashOnOff pFlashOnOff;
    PFN_CamSetOption pSetOption;
    PFN_CamGetOption pGetOption;
    PFN_CamZoomInOut pZoomInOut;
};

// Reached from WndProc through g_pApp. nZoom is the last step the library accepted; nSaveFormat 1
// is printed as JPG and 0 as BMP.
struct AppState {
    HMODULE hLib = nullptr;
    CamExports cam{};
    bool bManual = false;
    int nZoom = 0;
    bool bFlash = false;
    bool bPaused = false;
    int nSaveFormat = 1;
    // CamRawData copies into this buffer, and its address goes back to the simulator in req.pbRaw,
    // so it must outlive the message; WinMain makes AppState static.
    BYTE abRaw[CAMAPP_RAW_BUFFER_BYTES];
};

AppState* g_pApp = nullptr;  // the one application of this process

template <typename T>
T Export(HMODULE hLib, LPCWSTR pszName) {
    return reinterpret_cast<T>(GetProcAddressW(hLib, pszName));
}

// True only when the library loads and all fifteen exports resolve; WinMain then ends with 1
// before any window exists.
bool LoadCamera(AppState& app) {
    app.hLib = LoadLibraryW(TEXT("snapcore.dll"));
    if (!app.hLib) return false;
    CamExports& c = app.cam;
    c.pInit = Export<PFN_CamInit>(app.hLib, TEXT("CamInit"));
    c.pOpen = Export<PFN_CamVoid>(app.hLib, TEXT("CamOpen"));
    c.pClose = Export<PFN_CamVoid>(app.hLib, TEXT("CamClose"));
    c.pPreViewStart = Export<PFN_CamVoid>(app.hLib, TEXT("CamPreViewStart"));
    c.pPreViewStop = Export<PFN_CamVoid>(app.hLib, TEXT("CamPreViewStop"));
    c.pPause = Export<PFN_CamVoid>(app.hLib, TEXT("CamPause"));
    c.pResume = Export<PFN_CamVoid>(app.hLib, TEXT("CamResume"));
    c.pCapture = Export<PFN_CamVoid>(app.hLib, TEXT("CamCapture"));
    c.pAutoFocus = Export<PFN_CamVoid>(app.hLib, TEXT("CamAutoFocus"));
    c.pGetRawDataSize = Export<PFN_CamGetRawDataSize>(app.hLib, TEXT("CamGetRawDataSize"));
    c.pRawData = Export<PFN_CamRawData>(app.hLib, TEXT("CamRawData"));
    c.pFlashOnOff = Export<PFN_CamFlashOnOff>(app.hLib, TEXT("CamFlashOnOff"));
    c.pSetOption = Export<PFN_CamSetOption>(app.hLib, TEXT("CamSetOption"));
    c.pGetOption = Export<PFN_CamGetOption>(app.hLib, TEXT("CamGetOption"));
    c.pZoomInOut = Export<PFN_CamZoomInOut>(app.hLib, TEXT("CamZoomInOut"));
    return c.pInit && c.pOpen && c.pClose && c.pPreViewStart && c.pPreViewStop && c.pPause && c.pResume && c.pCapture &&
        c.pAutoFocus && c.pGetRawDataSize && c.pRawData && c.pFlashOnOff && c.pSetOption && c.pGetOption &&
        c.pZoomInOut;
}

// The options CamInit sets, with drawing on and the chosen format.
CAM_OPTION PreviewOptions(int nSaveFormat) {
    CAM_OPTION opt = {3, nSaveFormat, 60, 800, 600, 0, 0, 0, TRUE};
    return opt;
}

// CamInit gets this window first; a failed CamOpen is only logged, and options and preview are
// still sent.
void StartCamera(HWND hWnd, AppState& app) {
    app.cam.pInit(0, hWnd, 0, nullptr);
    if (!app.cam.pOpen()) NKDbgPrintfW(TEXT("CamApp: CamOpen failed\r\n"));
    app.cam.pSetOption(PreviewOptions(app.nSaveFormat), TEXT("\\Nand\\Album"));
    app.cam.pPreViewStart();
}

void OnKey(AppState& app, WPARAM vk, HWND hWnd) {
    switch (vk) {
        case VK_UP:
        case VK_DOWN: {
            // Example: at step 2, Up asks for 3. nZoom changes only when the library accepts, so
            // at a limit (Down at 0 asks for -1) a refused step leaves it where it was.
            int nStep = app.nZoom + (vk == VK_UP ? 1 : -1);
            if (app.cam.pZoomInOut(nStep)) app.nZoom = nStep;
            break;
        }
        case 'F':
            // The flag flips whatever the library answers, so it can drift from the camera if the
            // call fails.
            app.bFlash = !app.bFlash;
            app.cam.pFlashOnOff(app.bFlash);
            break;
        case 'A': app.cam.pAutoFocus(); break;
        case 'P':
            if (app.bPaused) app.cam.pResume();
            else app.cam.pPause();
            // Flipped after the call and regardless of its result, so the next P sends the other
            // call.
            app.bPaused = !app.bPaused;
            break;
        case 'B':
            // Toggles between 1 and 0 and sends the whole option set again with the same album
            // path, since CamSetOption takes all options at once.
            app.nSaveFormat = app.nSaveFormat == 1 ? 0 : 1;
            app.cam.pSetOption(PreviewOptions(app.nSaveFormat), TEXT("\\Nand\\Album"));
            NKDbgPrintfW(TEXT("CamApp: format %s\r\n"), app.nSaveFormat == 0 ? TEXT("BMP") : TEXT("JPG"));
            break;
        case VK_ESCAPE: DestroyWindow(hWnd); break;
    }
}

// Calls the export the request names, taking its arguments from adwArg, szPath and stOption as
// each export needs. An unknown name returns -1 without touching the library.
LONG RunRequest(HWND hWnd, AppState& app, CAMAPP_REQUEST& req) {
    const CamExports& c = app.cam;
    LPCWSTR name = req.szExport;
    if (!wcscmp(name, TEXT("CamInit")))
        return c.pInit(req.adwArg[0], hWnd, req.adwArg[1], req.bHasPath ? req.szPath : nullptr);
    if (!wcscmp(name, TEXT("CamOpen"))) return c.pOpen();
    if (!wcscmp(name, TEXT("CamClose"))) return c.pClose();
    if (!wcscmp(name, TEXT("CamPreViewStart"))) return c.pPreViewStart();
    if (!wcscmp(name, TEXT("CamPreViewStop"))) return c.pPreViewStop();
    if (!wcscmp(name, TEXT("CamPause"))) return c.pPause();
    if (!wcscmp(name, TEXT("CamResume"))) return c.pResume();
    if (!wcscmp(name, TEXT("CamCapture"))) return c.pCapture();
    if (!wcscmp(name, TEXT("CamAutoFocus"))) return c.pAutoFocus();
    if (!wcscmp(name, TEXT("CamGetRawDataSize"))) return static_cast<LONG>(c.pGetRawDataSize());
    if (!wcscmp(name, TEXT("CamRawData"))) {
        // A count larger than the buffer is refused with -1 before the library is called.
        if (req.adwArg[0] > CAMAPP_RAW_BUFFER_BYTES) return -1;
        const BOOL bCopied = c.pRawData(app.abRaw, req.adwArg[0]);
        if (bCopied) {
            // The library copies at most one frame.
            const DWORD cbFrame = c.pGetRawDataSize();
            req.pbRaw = app.abRaw;
            // Example: a request for 100000 bytes with a 60000-byte frame reports cbRaw 60000. On
            // failure pbRaw and cbRaw keep what the simulator put there.
            req.cbRaw = req.adwArg[0] < cbFrame ? req.adwArg[0] : cbFrame;
        }
        return bCopied;
    }
    if (!wcscmp(name, TEXT("CamFlashOnOff"))) return c.pFlashOnOff(req.adwArg[0]);
    if (!wcscmp(name, TEXT("CamZoomInOut"))) return c.pZoomInOut(static_cast<int>(req.adwArg[0]));
    if (!wcscmp(name, TEXT("CamSetOption"))) return c.pSetOption(req.stOption, req.szPath);
    if (!wcscmp(name, TEXT("CamGetOption"))) {
        WCHAR szPath[MAX_PATH];
        return c.pGetOption(req.stOption, szPath);
    }
    return -1;
}

LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    AppState& app = *g_pApp;
    switch (uMsg) {
        case WM_LBUTTONDOWN:
            // In manual mode taps and keys do nothing; only requests reach the library.
            if (!app.bManual) app.cam.pCapture();
            return 0;
        case WM_KEYDOWN:
            if (!app.bManual) OnKey(app, wParam, hWnd);
            return 0;
        case WM_CAMAPP_REQUEST: {
            // lParam is the simulator's own record in this process, so the result is written
            // straight into it.
            CAMAPP_REQUEST& req = *reinterpret_cast<CAMAPP_REQUEST*>(lParam);
            req.lResult = RunRequest(hWnd, app, req);
            // Set last, with an interlocked write, so whoever sees bDone also finds lResult, pbRaw
            // and cbRaw filled in.
            InterlockedExchange(&req.bDone, TRUE);
            return 0;
        }
        case WM_DESTROY:
            // In manual mode the camera is left as the requests left it; closing it is up to a
            // CamClose request.
            if (!app.bManual) app.cam.pClose();
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int) {
    static AppState app;  // large (the raw-data buffer): not on the stack
    // Set before the window exists, because WndProc dereferences g_pApp for every message,
    // including those sent during CreateWindowExW.
    g_pApp = &app;
    // "/manual" anywhere in the command line counts.
    app.bManual = lpCmdLine && wcsstr(lpCmdLine, TEXT("/manual")) != nullptr;

    if (!LoadCamera(app)) {
        NKDbgPrintfW(TEXT("CamApp: cannot load snapcore.dll\r\n"));
        return 1;
    }

    WNDCLASSW wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = hInstance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = CAMAPP_CLASS;
    RegisterClassW(&wc);
    HWND hWnd =
        CreateWindowExW(0, CAMAPP_CLASS, TEXT("Camera"), WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                        GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, hInstance, nullptr);
    if (!hWnd) return 1;
    NKDbgPrintfW(TEXT("CamApp: started%s\r\n"), app.bManual ? TEXT(" (manual)") : TEXT(""));
    if (!app.bManual) StartCamera(hWnd, app);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The loop ends on WM_QUIT; its wParam is the 0 that WM_DESTROY posted.
    FreeLibrary(app.hLib);
    return static_cast<int>(msg.wParam);
}
