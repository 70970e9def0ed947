// The open camera: construction at load, Open and Close in their order.
#include "CamCtrlDevice.h"

#include <objbase.h>
#include <imgguids.h>

// Open sets this to CAM_CAPTURE_STILL and g_cSaveFormat to 1 before it starts the preview thread.
DWORD g_dwCaptureMode = 0;
signed char g_cSaveFormat = 0;
CAM_SENSOR_INFO g_stSensorInfo;
IImagingFactory* g_pImagingFactory = NULL;

// Runs at load for the single instance; m_nPendingZoom starts at -1, meaning no zoom is waiting
// for a preview start.
CCamCtrlDevice::CCamCtrlDevice()
    : m_hReadEvent(NULL),
      m_hCaptureEvent(NULL),
      m_pPreviewBuf(NULL),
      m_pCaptureBuf(NULL),
      m_dwBufSize(0),
      m_bExitThread(FALSE),
      m_pFrame(NULL),
      m_nResolution(0),
      m_nSaveFormat(0),
      m_nQuality(0),
      m_nWidth(0),
      m_nHeight(0),
      m_nNameMode(0),
      m_dwUserData(0),
      m_dwInitParam(0),
      m_hPreviewWnd(NULL),
      m_bPreviewStopped(FALSE),
      m_nStreamMode(0),
      m_dwInitFlag(0),
      m_bDrawPreview(FALSE),
      m_bModelMatch(FALSE),
      m_bLandscape(FALSE),
      m_hPreviewThread(NULL),
      m_lStopsSent(0),
      m_lStopsAcked(0),
      m_bFrameReady(FALSE),
      m_bReleasePending(FALSE),
      m_nPendingZoom(-1),
      m_bLockReady(FALSE),
      m_bComReady(FALSE)
{
    memset(&m_stStillFormat, 0, sizeof(m_stStillFormat));
    memset(&m_stPreviewFormat, 0, sizeof(m_stPreviewFormat));
    memset(m_szSavePath, 0, sizeof(m_szSavePath));
    memset(m_szInitPath, 0, sizeof(m_szInitPath));
    // Only zeroed here; Open or PreviewStart initialises the lock, and m_bLockReady records that
    // so it is never initialised twice or deleted while uninitialised.
    memset(&m_csFrame, 0, sizeof(m_csFrame));

    memset(&g_stSensorInfo, 0, sizeof(g_stSensorInfo));
    // These defaults pass InitializeColorSpace's bit tests (4, 4 and 2), and Open's GetSensorInfo
    // replaces each field that the driver writes.
    g_stSensorInfo.dwResolutionMask = 6;
    g_stSensorInfo.dwColorSpaceMask = 4;
    g_stSensorInfo.dwRgbFormatMask = 4;
    g_stSensorInfo.dwYuvFormatMask = 2;
}

CCamCtrlDevice::~CCamCtrlDevice()
{
    // A preview thread still waiting would wake in unloaded code: end it.
    // When the process itself ends, its threads are gone already and there is
    // nothing to wait for.
    if (m_hPreviewThread && WaitForSingleObject(m_hPreviewThread, 0) == WAIT_TIMEOUT)
    {
        Close();
        return;
    }
    // For a closed camera only the buffers and the lock remain to release, and the driver is not
    // touched.
    FreePreviewBuffers();
    if (m_bLockReady)
    {
        DeleteCriticalSection(&m_csFrame);
        m_bLockReady = FALSE;
    }
}

void CCamCtrlDevice::SetPreviewWindow(HWND hWnd)
{
    // The exchange lets DrawFrame, on the preview thread, read the whole handle while this thread
    // replaces it.
    InterlockedExchangePointer((PVOID volatile*)&m_hPreviewWnd, hWnd);
}

HWND CCamCtrlDevice::GetPreviewWindow()
{
    return (HWND)InterlockedCompareExchangePointer((PVOID volatile*)&m_hPreviewWnd, NULL, NULL);
}

BOOL CCamCtrlDevice::Open()
{
    NKDbgPrintfW(TEXT("CCamCtrlDevice::Open\r\n"));
    // A second Open while open must leave the lock of the running thread alone.
    if (!m_bLockReady)
    {
        InitializeCriticalSection(&m_csFrame);
        m_bLockReady = TRUE;
    }
    if (!m_Port.Open())
        return FALSE;

    // m_bLandscape decides in DrawFrame whether frames are turned, and m_bModelMatch decides which
    // way.
    m_bLandscape = ReadOrientation(&m_bModelMatch);

    // Events of an earlier half-open camera are replaced, not leaked.
    if (m_hReadEvent)
        CloseHandle(m_hReadEvent);
    // The preview thread blocks on this event; the driver gives its name, so both sides signal and
    // wait on the same event.
    m_hReadEvent = m_Port.OpenReadEvent();
    if (m_hReadEvent == NULL)
    {
        CamMessage(TEXT("Open read event failed"));
        m_Port.Close();
        return FALSE;
    }
    if (m_hCaptureEvent)
        CloseHandle(m_hCaptureEvent);
    m_hCaptureEvent = m_Port.OpenCaptureEvent();
    if (m_hCaptureEvent == NULL)
    {
        CamMessage(TEXT("Open Capture event failed"));
        m_Port.Close();
        return FALSE;
    }

    m_Port.GetSensorInfo(&g_stSensorInfo);
    if (!InitializeColorSpace())
        return FALSE;

    // These are reset before the thread exists, so a new thread does not see the exit flag of an
    // earlier Close, and both stop counts start equal.
    InterlockedExchange(&m_bExitThread, FALSE);
    InterlockedExchange(&m_lStopsSent, 0);
    InterlockedExchange(&m_lStopsAcked, 0);
    g_dwCaptureMode = CAM_CAPTURE_STILL;
    g_cSaveFormat = 1;

    // The thread is created suspended so that its priority is set before it runs.
    m_hPreviewThread = CreateThread(NULL, 0, PreviewThreadProc, this, CREATE_SUSPENDED, NULL);
    if (m_hPreviewThread)
    {
        SetThreadPriority(m_hPreviewThread, THREAD_PRIORITY_NORMAL);
        ResumeThread(m_hPreviewThread);
    }

    // COM is initialised on the calling thread, and Close's CoUninitialize balances it only when
    // Close runs on that same thread.
    if (FAILED(CoInitializeEx(NULL, COINIT_MULTITHREADED)))
    {
        CamMessage(TEXT("CoInitializeEx failed"));
        return FALSE;
    }
    m_bComReady = TRUE;
    if (CoCreateInstance(CLSID_ImagingFactory, NULL, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                         (void**)&g_pImagingFactory) == S_OK)
        return TRUE;
    CamMessage(TEXT("CoCreateInstance CLSID_ImagingFactory failed"));
    CoUninitialize();
    m_bComReady = FALSE;
    return FALSE;
}

// Close undoes whatever steps Open completed, since each step checks its own handle or flag. The
// preview is stopped first, and the exit flag is set before the read event is signalled, so the
// woken thread returns instead of reading.
BOOL CCamCtrlDevice::Close()
{
    // PreviewStop frees buffers under the frame lock, so it runs only while that lock exists.
    if (m_bLockReady)
        PreviewStop(TRUE);
    InterlockedExchange(&m_bExitThread, TRUE);
    if (m_hReadEvent)
        SetEvent(m_hReadEvent);
    if (m_hPreviewThread)
    {
        // The thread returns only after a wake, which the SetEvent above guarantees.
        WaitForSingleObject(m_hPreviewThread, INFINITE);
        CloseHandle(m_hPreviewThread);
        m_hPreviewThread = NULL;
    }
    // The thread has ended: buffers kept back by an unacknowledged stop go now.
    FreePreviewBuffers();
    if (m_hReadEvent)
    {
        CloseHandle(m_hReadEvent);
        m_hReadEvent = NULL;
    }
    if (m_hCaptureEvent)
    {
        CloseHandle(m_hCaptureEvent);
        m_hCaptureEvent = NULL;
    }
    // The port closes only after the thread has ended, because the thread calls SetFrameBusy and
    // ReadFrame on it.
    m_Port.Close();
    if (m_bLockReady)
    {
        DeleteCriticalSection(&m_csFrame);
        m_bLockReady = FALSE;
    }
    if (g_pImagingFactory)
    {
        g_pImagingFactory->Release();
        g_pImagingFactory = NULL;
    }
    if (m_bComReady)
    {
        CoUninitialize();
        m_bComReady = FALSE;
    }
    return TRUE;
}
