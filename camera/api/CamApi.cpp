// The fifteen exports: each checks the API state, changes it and forwards to
// one operation of the camera control object. Application's thread only.
#include "CamApi.h"

#include "../device/CamCtrlDevice.h"

// The highest step CamZoomInOut accepts.
#define CAM_MAX_ZOOM_STEP 4

typedef struct _CAM_API_STATE
{
    int nState;       // CAM_STATE_...
    int nSavedState;  // nState when CamPause was last called
    int nZoomStep;    // last step accepted by CamZoomInOut, 0 to 4
} CAM_API_STATE;

CAM_API_STATE g_stCamApi = { CAM_STATE_IDLE, CAM_STATE_IDLE, 0 };

// TRUE for the whole of CamCapture, the preview restart included: the one thing
// another thread (a CamClose) looks at while a capture runs.
volatile LONG g_lCaptureBusy = FALSE;
// The thread that runs the capture. A CamClose on that same thread comes from
// inside the capture (its error box pumps messages) and cannot wait for it.
volatile DWORD g_dwCaptureThread = 0;
// Set by such a CamClose: the capture closes the camera as it returns.
volatile LONG g_lCloseAfterCapture = FALSE;

// Copies a caller's text into a field of MAX_PATH characters; FALSE (and the
// field unchanged) when it does not fit.
static BOOL CopyPathField(WCHAR* szField, LPCWSTR pszText)
{
    if (pszText == NULL || wcsnlen(pszText, MAX_PATH) >= MAX_PATH)
        return FALSE;
    wcscpy(szField, pszText);
    return TRUE;
}

static BOOL PreViewStart()
{
    if (g_stCamApi.nState != CAM_STATE_IDLE && g_stCamApi.nState != CAM_STATE_PAUSED &&
        g_stCamApi.nState != CAM_STATE_STOPPED)
        return FALSE;
    g_stCamApi.nState = CAM_STATE_PREVIEW;
    NKDbgPrintfW(TEXT("Start\r\n"));
    g_CamCtrlDevice.PreviewStart();
    return TRUE;
}

static BOOL PreViewStop()
{
    if (g_stCamApi.nState != CAM_STATE_PREVIEW)
        return FALSE;
    NKDbgPrintfW(TEXT("Stop\r\n"));
    g_CamCtrlDevice.PreviewStop(TRUE);
    g_stCamApi.nState = CAM_STATE_STOPPED;
    return TRUE;
}

static BOOL IsCaptureBusy()
{
    return InterlockedCompareExchange(&g_lCaptureBusy, FALSE, FALSE) != FALSE;
}

EXTERN_C_START

BOOL WINAPI CamInit(DWORD dwParam, HWND hWnd, DWORD dwFlag, LPCWSTR pszPath)
{
    g_stCamApi.nState = CAM_STATE_IDLE;
    g_stCamApi.nSavedState = CAM_STATE_IDLE;
    g_stCamApi.nZoomStep = 0;
    CCamCtrlDevice& dev = g_CamCtrlDevice;
    dev.m_dwInitParam = dwParam;
    dev.m_dwInitFlag = dwFlag;
    if (dwFlag == 0 && pszPath != NULL)
    {
        // Nothing reads the text again: a text too long is cut to the field.
        wcsncpy(dev.m_szInitPath, pszPath, MAX_PATH - 1);
        dev.m_szInitPath[MAX_PATH - 1] = 0;
    }
    dev.SetPreviewWindow(hWnd);
    dev.InitCaptureDefaults();
    return TRUE;
}

BOOL WINAPI CamOpen(void)
{
    NKDbgPrintfW(TEXT("Vireo_Camera::Open\r\n"));
    return g_CamCtrlDevice.Open();
}

BOOL WINAPI CamClose(void)
{
    if (IsCaptureBusy())
    {
        Sleep(3000);
        // Called from inside the capture on this thread: waiting for it would
        // never end, and closing now would tear the camera down under it. The
        // capture closes the camera as soon as it returns.
        if (g_dwCaptureThread == GetCurrentThreadId())
        {
            InterlockedExchange(&g_lCloseAfterCapture, TRUE);
            return TRUE;
        }
        // A capture on another thread: wait for as long as it still runs, so
        // that the camera is never torn down under it.
        while (IsCaptureBusy())
            Sleep(50);
    }
    g_CamCtrlDevice.Close();
    g_stCamApi.nState = CAM_STATE_IDLE;
    return TRUE;
}

BOOL WINAPI CamPreViewStart(void)
{
    return PreViewStart();
}

BOOL WINAPI CamPreViewStop(void)
{
    return PreViewStop();
}

BOOL WINAPI CamPause(void)
{
    g_stCamApi.nSavedState = g_stCamApi.nState;
    BOOL bResult = PreViewStop();
    g_stCamApi.nState = CAM_STATE_PAUSED;
    return bResult;
}

BOOL WINAPI CamResume(void)
{
    if (g_stCamApi.nSavedState != CAM_STATE_PREVIEW)
        return TRUE;
    return PreViewStart();
}

BOOL WINAPI CamCapture(void)
{
    if (g_stCamApi.nState != CAM_STATE_PREVIEW)
        return FALSE;
    g_dwCaptureThread = GetCurrentThreadId();
    InterlockedExchange(&g_lCaptureBusy, TRUE);
    NKDbgPrintfW(TEXT("Capture\r\n"));
    g_stCamApi.nState = CAM_STATE_CAPTURE;
    g_CamCtrlDevice.PreviewStop(FALSE);
    g_CamCtrlDevice.Cam_Capture();
    if (InterlockedExchange(&g_lCloseAfterCapture, FALSE))
    {
        // A CamClose came while the capture's error box was up.
        g_CamCtrlDevice.Close();
        g_stCamApi.nState = CAM_STATE_IDLE;
        InterlockedExchange(&g_lCaptureBusy, FALSE);
        return TRUE;
    }
    g_stCamApi.nState = CAM_STATE_STOPPED;
    PreViewStart();
    if (g_stCamApi.nZoomStep != 0)
        g_CamCtrlDevice.SetZoom(g_stCamApi.nZoomStep);
    InterlockedExchange(&g_lCaptureBusy, FALSE);
    return TRUE;
}

DWORD WINAPI CamGetRawDataSize(void)
{
    return CAM_RAW_DATA_SIZE;
}

BOOL WINAPI CamRawData(BYTE* pBuf, DWORD cb)
{
    if (g_stCamApi.nState != CAM_STATE_PREVIEW)
        return FALSE;
    return g_CamCtrlDevice.CopyLatestFrame(pBuf, cb);
}

BOOL WINAPI CamFlashOnOff(BOOL bOn)
{
    g_CamCtrlDevice.m_Port.SetFlash(bOn ? 1 : 0);
    return TRUE;
}

BOOL WINAPI CamAutoFocus(void)
{
    g_CamCtrlDevice.m_Port.AutoFocus();
    return TRUE;
}

BOOL WINAPI CamSetOption(CAM_OPTION opt, LPCWSTR pszPath)
{
    CCamCtrlDevice& dev = g_CamCtrlDevice;
    // A path that is missing or does not fit the 260-character field refuses
    // the whole option set: a cut folder name would put pictures elsewhere.
    if (!CopyPathField(dev.m_szSavePath, pszPath))
        return FALSE;
    dev.m_nResolution = opt.nResolution;
    dev.m_nSaveFormat = opt.nSaveFormat;
    dev.m_nQuality = opt.nQuality;
    dev.m_nWidth = opt.nWidth;
    dev.m_nHeight = opt.nHeight;
    dev.m_nNameMode = opt.nNameMode;
    dev.m_dwUserData = opt.dwUserData;
    InterlockedExchange(&dev.m_bDrawPreview, opt.bDrawPreview);
    g_stCurFormat.nColorSpace = 2;
    if (dev.m_nResolution >= 0 && dev.m_nResolution <= 5)
        g_stCurFormat.nResIndex = 9 - dev.m_nResolution;
    if (dev.m_nSaveFormat == 0 || dev.m_nSaveFormat == 1)
        g_cSaveFormat = (signed char)dev.m_nSaveFormat;
    return TRUE;
}

BOOL WINAPI CamGetOption(CAM_OPTION opt, LPWSTR pszPath)
{
    CCamCtrlDevice& dev = g_CamCtrlDevice;
    int nIndex = g_stCurFormat.nResIndex;
    if (nIndex >= 4 && nIndex <= 9)
    {
        dev.m_nResolution = 9 - nIndex;
        dev.m_nWidth = g_ResolutionTable[nIndex].wWidth;
        dev.m_nHeight = g_ResolutionTable[nIndex].wHeight;
    }
    if (g_cSaveFormat == 0 || g_cSaveFormat == 1)
        dev.m_nSaveFormat = g_cSaveFormat;
    // The record is the caller's copy; what is written here stays here.
    opt.nResolution = dev.m_nResolution;
    opt.nSaveFormat = dev.m_nSaveFormat;
    opt.nQuality = dev.m_nQuality;
    opt.nWidth = dev.m_nWidth;
    opt.nHeight = dev.m_nHeight;
    opt.nNameMode = dev.m_nNameMode;
    opt.dwUserData = dev.m_dwUserData;
    (void)opt;
    // Only the text and its terminator are written, never the whole 260.
    if (pszPath)
        wcscpy(pszPath, dev.m_szSavePath);
    return 0;
}

BOOL WINAPI CamZoomInOut(int nStep)
{
    if (nStep < 0 || nStep > CAM_MAX_ZOOM_STEP)
        return FALSE;
    g_stCamApi.nZoomStep = nStep;
    g_CamCtrlDevice.SetZoom(nStep);
    return TRUE;
}

EXTERN_C_END
