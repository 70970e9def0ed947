// CCamDriverPort: the camera stream driver "CAM1:", one method per request.
// No caller looks at a request's result; a request made while the device is
// closed is skipped by CDevice::IOControl with its log line.
#pragma once

#include <windows.h>
#include <camdrv.h>

#include "Device.h"

class CCamDriverPort
{
public:
    CCamDriverPort();
    virtual ~CCamDriverPort();

    BOOL Open();
    BOOL Close();

    BOOL SetPreviewFormat(CAM_FORMAT* pFormat);
    BOOL PreviewStop();
    HANDLE OpenReadEvent();
    BOOL GetSensorInfo(CAM_SENSOR_INFO* pInfo);
    BOOL SetFrameBusy(DWORD dwBusy);
    BOOL PreviewStart();
    BOOL SetFlash(DWORD dwOn);
    HANDLE OpenCaptureEvent();
    BOOL SetStillFormat(CAM_FORMAT* pFormat);
    BOOL CaptureStart();
    BOOL CaptureEnd();
    BOOL AutoFocus();
    BOOL SaveJpeg(BYTE bMode, LPCWSTR pszFileName, DWORD dwWidth, DWORD dwHeight, DWORD dwQuality);
    // dwLength: the byte count with CAM_READ_PREVIEW or CAM_READ_STILL in its top bits.
    BOOL ReadFrame(LPVOID pBuf, DWORD dwLength);

    CDevice m_Device;

private:
    HANDLE OpenNamedEvent(DWORD dwCode);
};
