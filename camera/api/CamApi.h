// The camera library's interface for the camera application: the fifteen
// exports and the option record. All exports are meant for one application
// thread; none takes a lock.
#pragma once

#include <windows.h>

// API states.
#define CAM_STATE_IDLE 0
#define CAM_STATE_PREVIEW 1
#define CAM_STATE_PAUSED 2
#define CAM_STATE_STOPPED 3
#define CAM_STATE_CAPTURE 4

// Size in bytes of one preview frame, what CamRawData copies.
#define CAM_RAW_DATA_SIZE 153600

typedef struct _CAM_OPTION
{
    int nResolution;  // 0 1600x1200, 1 1280x1024, 2 1280x768, 3 800x600, 4 640x480, 5 320x240
    int nSaveFormat;  // 0 BMP, 1 JPG
    int nQuality;     // JPEG quality for the driver
    int nWidth;
    int nHeight;
    int nNameMode;     // 0 time-stamped name in the folder, 1 the path is the base name
    DWORD dwUserData;  // kept for the caller
    DWORD dwReserved;
    BOOL bDrawPreview;  // draw every preview frame into the window
} CAM_OPTION;
PLATFORM_ASSERT_LAYOUT(sizeof(CAM_OPTION) == 36 && offsetof(CAM_OPTION, nNameMode) == 20 &&
                           offsetof(CAM_OPTION, dwUserData) == 24 && offsetof(CAM_OPTION, bDrawPreview) == 32,
                       "CAM_OPTION is 36 bytes");

EXTERN_C_START
typedef BOOL(WINAPI* PFN_CamInit)(DWORD dwParam, HWND hWnd, DWORD dwFlag, LPCWSTR pszPath);
typedef BOOL(WINAPI* PFN_CamVoid)(void);
typedef DWORD(WINAPI* PFN_CamGetRawDataSize)(void);
typedef BOOL(WINAPI* PFN_CamRawData)(BYTE* pBuf, DWORD cb);
typedef BOOL(WINAPI* PFN_CamFlashOnOff)(BOOL bOn);
typedef BOOL(WINAPI* PFN_CamSetOption)(CAM_OPTION opt, LPCWSTR pszPath);
typedef BOOL(WINAPI* PFN_CamGetOption)(CAM_OPTION opt, LPWSTR pszPath);
typedef BOOL(WINAPI* PFN_CamZoomInOut)(int nStep);
EXTERN_C_END
