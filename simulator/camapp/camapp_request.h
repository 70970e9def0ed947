// The request that the simulator hands the camera application: one export of
// the camera library to call on the application's thread. The simulator posts
// WM_CAMAPP_REQUEST with the record's address as lParam to the application's
// window (class CAMAPP_CLASS); the application calls the export, stores the
// result and sets bDone. Both sides are in the one host process.
#pragma once

#include <windows.h>

#include "camera/api/CamApi.h"

#define CAMAPP_CLASS TEXT("CamApp")
#define WM_CAMAPP_REQUEST (WM_APP + 1)
// The application's buffer for CamRawData, in bytes; a larger count is refused.
#define CAMAPP_RAW_BUFFER_BYTES (2 * CAM_RAW_DATA_SIZE)

struct CAMAPP_REQUEST {
    WCHAR szExport[32];      // "CamInit", "CamZoomInOut", ...
    DWORD adwArg[3];         // CamInit: param, flag; CamRawData: count; CamFlashOnOff, CamZoomInOut: value
    BOOL bHasPath;           // CamInit: a path is given
    WCHAR szPath[MAX_PATH];  // CamInit's path, CamSetOption's path
    CAM_OPTION stOption;     // CamSetOption
    LONG lResult;            // the export's result
    const BYTE* pbRaw;       // CamRawData that succeeded: the bytes it copied (the application's buffer)
    DWORD cbRaw;             // and how many
    volatile LONG bDone;     // set (InterlockedExchange) when the export has returned
};
