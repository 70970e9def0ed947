// CCamCtrlDevice: everything of the one open camera, and the globals that
// belong to it. The single instance lives in the library (g_CamCtrlDevice).
//
// Threads: every operation runs on the application's thread (the thread of the
// exports), except PreviewThreadProc and DrawFrame, which run on the preview
// thread. The frame lock m_csFrame guards the preview buffer and the buffer
// pointers; the stop handshake (m_lStopsSent / m_lStopsAcked) is what allows the
// application's thread to free the buffers.
#pragma once

#include <windows.h>
#include <imaging.h>

#include "CamDriverPort.h"

// g_dwCaptureMode while stills are stored.
#define CAM_CAPTURE_STILL 0x70000000

// Sizes of the preview: one frame of 320 x 240 pixels at 2 bytes, in buffers
// of 320 x 240 x 3 bytes.
#define CAM_PREVIEW_WIDTH 320
#define CAM_PREVIEW_HEIGHT 240
#define CAM_PREVIEW_FRAME_BYTES (CAM_PREVIEW_WIDTH * CAM_PREVIEW_HEIGHT * 2)
#define CAM_PREVIEW_BUF_BYTES (CAM_PREVIEW_WIDTH * CAM_PREVIEW_HEIGHT * 3)

// Stops the preview thread acknowledges within 101 polls of 50 ms.
#define CAM_STOP_POLL_MS 50
#define CAM_STOP_POLL_COUNT 101

// The current format selection.
typedef struct _CAM_CUR_FORMAT
{
    int nResIndex;    // g_ResolutionTable index of the still picture
    int nRgbFormat;   // RGB format code
    int nColorSpace;  // 1 RGB, 2 YUV
    int nYuvFormat;   // YUV format code
} CAM_CUR_FORMAT;

typedef struct _CAM_SIZE
{
    WORD wWidth;
    WORD wHeight;
} CAM_SIZE;

#define CAM_RESOLUTION_COUNT 11
#define CAM_ZOOM_STEPS 5

extern const CAM_SIZE g_ResolutionTable[CAM_RESOLUTION_COUNT];
extern const CAM_SIZE g_ZoomTable[CAM_ZOOM_STEPS];
extern CAM_CUR_FORMAT g_stCurFormat;
extern CAM_SENSOR_INFO g_stSensorInfo;
extern DWORD g_dwCaptureMode;
extern signed char g_cSaveFormat;
extern IImagingFactory* g_pImagingFactory;

class CCamCtrlDevice
{
public:
    CCamCtrlDevice();
    // Leaves a closed camera as it is; a camera still open when the library is
    // unloaded is closed first, so that the preview thread never runs on in
    // code that is gone.
    virtual ~CCamCtrlDevice();

    // Open and close (application's thread).
    BOOL Open();
    BOOL Close();
    // The window the preview thread draws into.
    void SetPreviewWindow(HWND hWnd);

    // Orientation: the Landscape result; sets *pbModelMatch as the model says.
    int ReadOrientation(BOOL* pbModelMatch);

    // Preview (application's thread).
    BOOL InitializeColorSpace();
    BOOL PreviewStart();
    BOOL PreviewStop(BOOL bReleaseBuffers);
    BOOL SetZoom(int nStep);
    static DWORD WINAPI PreviewThreadProc(LPVOID pParam);

    // Capture (application's thread).
    int Cam_Capture();
    int EncodeBmpFile(LPCWSTR pszFileName, BYTE* pPixels);
    BOOL MakeFileName(WCHAR* szFileName);
    void InitCaptureDefaults();
    BOOL CopyLatestFrame(BYTE* pDest, DWORD cb);

    HANDLE m_hReadEvent;
    HANDLE m_hCaptureEvent;
    BYTE* m_pPreviewBuf;
    BYTE* m_pCaptureBuf;
    DWORD m_dwBufSize;
    CAM_FORMAT m_stStillFormat;
    CAM_FORMAT m_stPreviewFormat;
    volatile LONG m_bExitThread;  // TRUE ends the preview thread at its next wake
    BYTE* m_pFrame;
    CCamDriverPort m_Port;
    int m_nResolution;
    int m_nSaveFormat;
    int m_nQuality;
    int m_nWidth;
    int m_nHeight;
    int m_nNameMode;
    WCHAR m_szSavePath[MAX_PATH];
    DWORD m_dwUserData;
    DWORD m_dwInitParam;
    HWND volatile m_hPreviewWnd;  // read by the preview thread as it draws (Interlocked)
    volatile LONG m_bPreviewStopped;
    int m_nStreamMode;
    WCHAR m_szInitPath[MAX_PATH];
    DWORD m_dwInitFlag;
    CRITICAL_SECTION m_csFrame;
    volatile LONG m_bDrawPreview;
    BOOL m_bModelMatch;
    BOOL m_bLandscape;
    HANDLE m_hPreviewThread;

    // The stop handshake: stop requests sent (application's thread) and the
    // stops the preview thread has seen acknowledged, never more than were
    // sent. Every stop is counted, also the one inside SetZoom, so a stop waits
    // for its own acknowledgement and not for an earlier one. Both change
    // and are read only through the Interlocked functions.
    volatile LONG m_lStopsSent;
    volatile LONG m_lStopsAcked;
    // The preview buffer holds a frame of this preview run (under m_csFrame).
    BOOL m_bFrameReady;
    // A stop that was not acknowledged in time: the buffers stay until a later
    // acknowledged stop or the end of the preview thread.
    BOOL m_bReleasePending;
    // SetZoom while no stream runs waits for the next preview start.
    int m_nPendingZoom;
    BOOL m_bLockReady;  // m_csFrame is initialised
    BOOL m_bComReady;   // CoInitializeEx succeeded and is not yet undone

private:
    HWND GetPreviewWindow();
    void DrawFrame(BYTE* pFrame, BYTE* pTurnBuf);
    BOOL WaitForStopAck();
    void FreePreviewBuffers();
    void SendZoom(int nStep);
    void SendStop();
};

extern CCamCtrlDevice g_CamCtrlDevice;

// Messages of the library: no owner, no caption, only OK.
void CamMessage(LPCWSTR pszText);
