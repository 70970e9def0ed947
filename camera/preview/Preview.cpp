// The preview: format negotiation, start and stop with the thread's
// acknowledgement, zoom, and the preview thread that reads and draws frames.
#include <windows.h>

#include "../device/CamCtrlDevice.h"
#include "FrameTurn.h"

const CAM_SIZE g_ResolutionTable[CAM_RESOLUTION_COUNT] = {
    { 88, 72 },   { 176, 144 },  { 352, 288 },   { 160, 120 },   { 320, 240 },   { 640, 480 },
    { 800, 600 }, { 1280, 768 }, { 1280, 1024 }, { 1600, 1200 }, { 2048, 1536 },
};

const CAM_SIZE g_ZoomTable[CAM_ZOOM_STEPS] = {
    { 1600, 1200 }, { 1360, 1020 }, { 1120, 840 }, { 880, 660 }, { 640, 480 },
};

CAM_CUR_FORMAT g_stCurFormat = { 0, 0, 0, 0 };

#define CAM_SENSOR_WIDTH 1600
#define CAM_SENSOR_HEIGHT 1200

static void SetRect4(RECT* prc, LONG l, LONG t, LONG r, LONG b)
{
    prc->left = l;
    prc->top = t;
    prc->right = r;
    prc->bottom = b;
}

BOOL CCamCtrlDevice::InitializeColorSpace()
{
    g_stCurFormat.nResIndex = 6;
    if (!(g_stSensorInfo.dwColorSpaceMask & 4))
    {
        CamMessage(TEXT("InitializeColorSpace, sensor cann't support color space of this program"));
        return FALSE;
    }
    g_stCurFormat.nColorSpace = 2;
    if (!(g_stSensorInfo.dwRgbFormatMask & 4))
    {
        CamMessage(TEXT("InitializeColorSpace, sensor cann't support RGB bpp of this program"));
        return FALSE;
    }
    g_stCurFormat.nRgbFormat = 2;
    if (!(g_stSensorInfo.dwYuvFormatMask & 2))
    {
        CamMessage(TEXT("InitializeColorSpace, sensor cann't support YUV bpp of this program"));
        return FALSE;
    }
    g_stCurFormat.nYuvFormat = 1;
    return TRUE;
}

BOOL CCamCtrlDevice::PreviewStart()
{
    InterlockedExchange(&m_bPreviewStopped, FALSE);
    m_nStreamMode = 1;

    m_stStillFormat.dwColorSpace = g_stCurFormat.nColorSpace;
    if (g_stCurFormat.nColorSpace == 1)
        m_stStillFormat.dwFormat = g_stCurFormat.nRgbFormat;
    else if (g_stCurFormat.nColorSpace == 2)
        m_stStillFormat.dwFormat = g_stCurFormat.nYuvFormat;
    const CAM_SIZE& size = g_ResolutionTable[g_stCurFormat.nResIndex];
    m_stStillFormat.dwWidth = size.wWidth;
    m_stStillFormat.dwHeight = size.wHeight;
    SetRect4(&m_stStillFormat.rcDest, 0, 0, size.wWidth, size.wHeight);
    SetRect4(&m_stStillFormat.rcSource, 0, 0, CAM_SENSOR_WIDTH, CAM_SENSOR_HEIGHT);
    m_Port.SetStillFormat(&m_stStillFormat);

    m_stPreviewFormat.dwColorSpace = 2;
    m_stPreviewFormat.dwFormat = 1;
    m_stPreviewFormat.dwWidth = CAM_PREVIEW_WIDTH;
    m_stPreviewFormat.dwHeight = CAM_PREVIEW_HEIGHT;
    SetRect4(&m_stPreviewFormat.rcDest, 0, 0, CAM_PREVIEW_WIDTH, CAM_PREVIEW_HEIGHT);
    SetRect4(&m_stPreviewFormat.rcSource, 0, 0, CAM_SENSOR_WIDTH / 2, CAM_SENSOR_HEIGHT / 2);
    m_Port.SetPreviewFormat(&m_stPreviewFormat);

    // A preview started without an open camera still needs its lock.
    if (!m_bLockReady)
    {
        InitializeCriticalSection(&m_csFrame);
        m_bLockReady = TRUE;
    }
    // The thread is between frames (stopped and acknowledged, or not started):
    // the pointers change under the frame lock, which the thread reads them under.
    EnterCriticalSection(&m_csFrame);
    if (m_pPreviewBuf == NULL)
    {
        m_dwBufSize = CAM_PREVIEW_BUF_BYTES;
        m_pPreviewBuf = (BYTE*)LocalAlloc(LMEM_FIXED, m_dwBufSize);
    }
    if (m_pCaptureBuf == NULL)
    {
        m_dwBufSize = CAM_PREVIEW_BUF_BYTES;
        m_pCaptureBuf = (BYTE*)LocalAlloc(LMEM_FIXED, m_dwBufSize);
    }
    BOOL bAllocated = m_pPreviewBuf != NULL && m_pCaptureBuf != NULL;
    m_bFrameReady = FALSE;  // the raw frame comes from this run only
    LeaveCriticalSection(&m_csFrame);
    if (!bAllocated)
        CamMessage(TEXT("Alloc preview buffer or capture buffer failed"));

    m_Port.PreviewStart();

    // A zoom chosen while no stream ran takes effect now.
    if (m_nPendingZoom >= 0)
    {
        int nStep = m_nPendingZoom;
        m_nPendingZoom = -1;
        SendZoom(nStep);
    }
    return TRUE;
}

// Reads a flag or counter that the other thread may change.
static LONG ReadShared(volatile LONG* plValue)
{
    return InterlockedCompareExchange(plValue, 0, 0);
}

void CCamCtrlDevice::SendStop()
{
    // Counted before it is sent, as the acknowledgement may come before the
    // request returns; a stop the driver refused will not be acknowledged.
    InterlockedIncrement(&m_lStopsSent);
    if (!m_Port.PreviewStop())
        InterlockedDecrement(&m_lStopsSent);
}

BOOL CCamCtrlDevice::WaitForStopAck()
{
    if (m_hPreviewThread == NULL)
        return TRUE;  // no thread, nobody uses the buffers
    for (int nPolls = 0;; nPolls++)
    {
        if (ReadShared(&m_lStopsAcked) >= ReadShared(&m_lStopsSent))
            return TRUE;
        if (nPolls == CAM_STOP_POLL_COUNT)
            return FALSE;
        Sleep(CAM_STOP_POLL_MS);
    }
}

void CCamCtrlDevice::FreePreviewBuffers()
{
    BYTE* pPreview;
    BYTE* pCapture;
    if (m_bLockReady)
        EnterCriticalSection(&m_csFrame);
    pPreview = m_pPreviewBuf;
    pCapture = m_pCaptureBuf;
    m_pPreviewBuf = NULL;
    m_pCaptureBuf = NULL;
    m_pFrame = NULL;
    m_bFrameReady = FALSE;
    m_bReleasePending = FALSE;
    if (m_bLockReady)
        LeaveCriticalSection(&m_csFrame);
    if (pPreview)
        LocalFree(pPreview);
    if (pCapture)
        LocalFree(pCapture);
}

BOOL CCamCtrlDevice::PreviewStop(BOOL bReleaseBuffers)
{
    BOOL bQuiet = TRUE;  // the thread is known to be between frames
    if (m_nStreamMode != 0)
    {
        SendStop();
        bQuiet = WaitForStopAck();
    }
    else if (m_hPreviewThread && ReadShared(&m_lStopsAcked) < ReadShared(&m_lStopsSent))
    {
        bQuiet = FALSE;
    }
    InterlockedExchange(&m_bPreviewStopped, FALSE);
    m_nStreamMode = 0;
    if (bReleaseBuffers || m_bReleasePending)
    {
        // The thread may still read into or draw from buffers of a stop it has
        // not acknowledged: they are kept and freed at a later quiet stop.
        if (bQuiet)
            FreePreviewBuffers();
        else
            m_bReleasePending = TRUE;
    }
    return TRUE;
}

void CCamCtrlDevice::SendZoom(int nStep)
{
    const LONG W = g_ZoomTable[nStep].wWidth;
    const LONG H = g_ZoomTable[nStep].wHeight;
    const LONG e = (CAM_SENSOR_WIDTH - W) / 2;
    const LONG f = (CAM_SENSOR_HEIGHT - H) / 2;

    m_nStreamMode = 1;
    m_stStillFormat.dwWidth = W;
    m_stStillFormat.dwHeight = H;
    SetRect4(&m_stStillFormat.rcDest, 0, 0, W, H);
    SetRect4(&m_stStillFormat.rcSource, e, f, CAM_SENSOR_WIDTH - e, CAM_SENSOR_HEIGHT - f);
    m_Port.SetStillFormat(&m_stStillFormat);

    m_stPreviewFormat.dwWidth = CAM_PREVIEW_WIDTH;
    m_stPreviewFormat.dwHeight = CAM_PREVIEW_HEIGHT;
    SetRect4(&m_stPreviewFormat.rcDest, 0, 0, CAM_PREVIEW_WIDTH, CAM_PREVIEW_HEIGHT);
    SetRect4(&m_stPreviewFormat.rcSource, e / 2, f / 2, CAM_SENSOR_WIDTH / 2 - e / 2, CAM_SENSOR_HEIGHT / 2 - f / 2);
    m_Port.SetPreviewFormat(&m_stPreviewFormat);

    SendStop();
    m_Port.PreviewStart();
}

BOOL CCamCtrlDevice::SetZoom(int nStep)
{
    if (nStep < 0 || nStep >= CAM_ZOOM_STEPS)
        return FALSE;
    // Without a running stream there are no buffers for the stream that a
    // zoom restarts; the zoom waits for the next preview start.
    if (m_nStreamMode == 0)
    {
        m_nPendingZoom = nStep;
        return TRUE;
    }
    SendZoom(nStep);
    return TRUE;
}

DWORD WINAPI CCamCtrlDevice::PreviewThreadProc(LPVOID pParam)
{
    CCamCtrlDevice* pThis = (CCamCtrlDevice*)pParam;
    CCamDriverPort& port = pThis->m_Port;
    port.SetFrameBusy(0);
    for (;;)
    {
        WaitForSingleObject(pThis->m_hReadEvent, INFINITE);
        port.SetFrameBusy(1);
        DWORD dwData = GetEventData(pThis->m_hReadEvent);
        if (ReadShared(&pThis->m_bExitThread))
            return 0;
        if (dwData == 0)
        {
            InterlockedExchange(&pThis->m_bPreviewStopped, TRUE);
            // Count the acknowledgement of a stop that was sent; an unasked
            // stop of the driver acknowledges nothing. Only this thread
            // raises the count.
            LONG lAcked = ReadShared(&pThis->m_lStopsAcked);
            if (lAcked < ReadShared(&pThis->m_lStopsSent))
                InterlockedExchange(&pThis->m_lStopsAcked, lAcked + 1);
        }
        else
        {
            BYTE* pFrame = NULL;
            BYTE* pTurnBuf = NULL;
            EnterCriticalSection(&pThis->m_csFrame);
            // No buffer (allocation failed, or released): nothing is read.
            if (pThis->m_pPreviewBuf)
            {
                pThis->m_pFrame = pThis->m_pPreviewBuf;
                port.ReadFrame(pThis->m_pFrame, pThis->m_dwBufSize | CAM_READ_PREVIEW);
                pThis->m_bFrameReady = TRUE;
                pFrame = pThis->m_pFrame;
                pTurnBuf = pThis->m_pCaptureBuf;
            }
            LeaveCriticalSection(&pThis->m_csFrame);
            if (pFrame && ReadShared(&pThis->m_bDrawPreview))
                pThis->DrawFrame(pFrame, pTurnBuf);
        }
        port.SetFrameBusy(0);
    }
}

void CCamCtrlDevice::DrawFrame(BYTE* pFrame, BYTE* pTurnBuf)
{
    const HWND hWnd = GetPreviewWindow();
    HDC hdc = GetDC(hWnd);
    if (hdc == NULL)
        return;
    HDC hdcMem = CreateCompatibleDC(hdc);
    RECT rc;
    GetClientRect(hWnd, &rc);
    int cxTarget = rc.right - rc.left;
    int cyTarget = rc.bottom - rc.top;

    const BYTE* pSource = pFrame;
    int cxSource = CAM_PREVIEW_WIDTH;
    int cySource = CAM_PREVIEW_HEIGHT;
    if (m_bLandscape)
    {
        // Without the second buffer there is nothing to turn into.
        if (pTurnBuf == NULL)
        {
            DeleteDC(hdcMem);
            ReleaseDC(hWnd, hdc);
            return;
        }
        TurnFrame(pFrame, pTurnBuf, m_bModelMatch);
        pSource = pTurnBuf;
        cxSource = CAM_PREVIEW_HEIGHT;
        cySource = CAM_PREVIEW_WIDTH;
    }

    HBITMAP hbm = CreateBitmap(cxSource, cySource, 1, 16, pSource);
    HGDIOBJ hOld = SelectObject(hdcMem, hbm);
    StretchBlt(hdc, 0, 0, cxTarget, cyTarget, hdcMem, 0, 0, cxSource, cySource, SRCCOPY);
    SelectObject(hdcMem, hOld);
    DeleteObject(hbm);
    DeleteDC(hdcMem);
    ReleaseDC(hWnd, hdc);
}
