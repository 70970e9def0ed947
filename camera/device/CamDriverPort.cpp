/*
 * Turns each request to the camera stream driver into one DeviceIoControl through CDevice and
 * returns its result. Open and Close pass through to the device handle. Event names the driver
 * reports become event handles, and frames are read with ReadFile on the same handle.
 */
#include "CamDriverPort.h"

CCamDriverPort::CCamDriverPort()
{
}

CCamDriverPort::~CCamDriverPort()
{
}

BOOL CCamDriverPort::Open()
{
    // The device opens with read and write access, and CDevice::Open returns FALSE if a handle is
    // already held.
    return m_Device.Open(TEXT("CAM1:"), GENERIC_READ | GENERIC_WRITE);
}

BOOL CCamDriverPort::Close()
{
    return m_Device.Close();
}

BOOL CCamDriverPort::SetPreviewFormat(CAM_FORMAT* pFormat)
{
    return m_Device.IOControl(IOCTL_CAM_SET_PREVIEW_FORMAT, pFormat, sizeof(CAM_FORMAT), NULL, 0);
}

BOOL CCamDriverPort::PreviewStop()
{
    return m_Device.IOControl(IOCTL_CAM_PREVIEW_STOP, NULL, 0, NULL, 0);
}

// The answer of an event-name request: a terminated name of at most 31
// characters in a buffer of CAM_EVENT_NAME_BYTES.
HANDLE CCamDriverPort::OpenNamedEvent(DWORD dwCode)
{
    WCHAR szName[CAM_EVENT_NAME_CHARS];
    memset(szName, 0, sizeof(szName));
    // The request's result is ignored; the zeroed buffer means any part the driver leaves
    // unwritten is already zero.
    m_Device.IOControl(dwCode, NULL, 0, szName, CAM_EVENT_NAME_BYTES);
    // Whatever the driver answered, the name ends inside the buffer.
    szName[CAM_EVENT_NAME_CHARS - 1] = 0;
    // This is an auto-reset event that starts unsignalled, so each signal releases one wait. A
    // name that already exists opens the driver's event.
    return CreateEventW(NULL, FALSE, FALSE, szName);
}

HANDLE CCamDriverPort::OpenReadEvent()
{
    return OpenNamedEvent(IOCTL_CAM_GET_READ_EVENT);
}

HANDLE CCamDriverPort::OpenCaptureEvent()
{
    return OpenNamedEvent(IOCTL_CAM_GET_CAPTURE_EVENT);
}

// Sends one request per item, with the item number as input and the field as the output buffer
// sized to that field. It returns TRUE whatever the driver answers, and a field the driver does
// not write keeps its earlier value.
BOOL CCamDriverPort::GetSensorInfo(CAM_SENSOR_INFO* pInfo)
{
    struct SENSOR_ITEM
    {
        DWORD dwItem;
        void* pField;
        DWORD cbField;
    };
    const SENSOR_ITEM astItems[] = {
        { 1, &pInfo->dwResolutionMask, sizeof(pInfo->dwResolutionMask) },
        { 2, &pInfo->dwColorSpaceMask, sizeof(pInfo->dwColorSpaceMask) },
        { 3, &pInfo->dwRgbFormatMask, sizeof(pInfo->dwRgbFormatMask) },
        { 4, &pInfo->dwYuvFormatMask, sizeof(pInfo->dwYuvFormatMask) },
        { 5, pInfo->abInfo5, sizeof(pInfo->abInfo5) },
        { 6, pInfo->abInfo6, sizeof(pInfo->abInfo6) },
        { 7, pInfo->abInfo7, sizeof(pInfo->abInfo7) },
    };
    for (int i = 0; i < (int)(sizeof(astItems) / sizeof(astItems[0])); i++)
    {
        DWORD dwItem = astItems[i].dwItem;
        m_Device.IOControl(IOCTL_CAM_GET_SENSOR_INFO, &dwItem, sizeof(dwItem), astItems[i].pField, astItems[i].cbField);
    }
    return TRUE;
}

BOOL CCamDriverPort::SetFrameBusy(DWORD dwBusy)
{
    return m_Device.IOControl(IOCTL_CAM_FRAME_BUSY, &dwBusy, sizeof(dwBusy), NULL, 0);
}

BOOL CCamDriverPort::PreviewStart()
{
    return m_Device.IOControl(IOCTL_CAM_PREVIEW_START, NULL, 0, NULL, 0);
}

BOOL CCamDriverPort::SetFlash(DWORD dwOn)
{
    return m_Device.IOControl(IOCTL_CAM_FLASH, &dwOn, sizeof(dwOn), NULL, 0);
}

BOOL CCamDriverPort::SetStillFormat(CAM_FORMAT* pFormat)
{
    return m_Device.IOControl(IOCTL_CAM_SET_STILL_FORMAT, pFormat, sizeof(CAM_FORMAT), NULL, 0);
}

BOOL CCamDriverPort::CaptureStart()
{
    return m_Device.IOControl(IOCTL_CAM_CAPTURE_START, NULL, 0, NULL, 0);
}

BOOL CCamDriverPort::CaptureEnd()
{
    return m_Device.IOControl(IOCTL_CAM_CAPTURE_END, NULL, 0, NULL, 0);
}

BOOL CCamDriverPort::AutoFocus()
{
    return m_Device.IOControl(IOCTL_CAM_AUTOFOCUS, NULL, 0, NULL, 0);
}

BOOL CCamDriverPort::SaveJpeg(BYTE bMode, LPCWSTR pszFileName, DWORD dwWidth, DWORD dwHeight, DWORD dwQuality)
{
    WCHAR szFileName[MAX_PATH];
    // The name is cut at MAX_PATH - 1 characters and terminated; the request carries the address
    // of this local copy, which is valid only during the call.
    wcsncpy(szFileName, pszFileName, MAX_PATH - 1);
    szFileName[MAX_PATH - 1] = 0;
    CAM_JPEG_REQUEST stRequest;
    memset(&stRequest, 0, sizeof(stRequest));  // the padding goes out as zeros, not as stack bytes
    stRequest.bMode = bMode;
    stRequest.pszFileName = szFileName;
    stRequest.dwWidth = dwWidth;
    stRequest.dwHeight = dwHeight;
    stRequest.dwQuality = dwQuality;
    return m_Device.IOControl(IOCTL_CAM_SAVE_JPEG, &stRequest, sizeof(stRequest), NULL, 0);
}

BOOL CCamDriverPort::ReadFrame(LPVOID pBuf, DWORD dwLength)
{
    DWORD cbRead = 0;
    // The count of bytes read is discarded, and the caller learns only success or failure.
    return ReadFile(m_Device.m_hDevice, pBuf, dwLength, &cbRead, NULL);
}
