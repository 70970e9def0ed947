/*
 * Holds one handle to a stream device opened by name. Open refuses a second open while the handle
 * is held. IOControl returns FALSE on a closed device, and Close resets the handle, so repeated
 * calls do nothing.
 */
#include "Device.h"

CDevice::CDevice()
    : m_hDevice(INVALID_HANDLE_VALUE)
{
}

CDevice::~CDevice()
{
}

BOOL CDevice::Open(LPCWSTR pszName, DWORD dwAccess)
{
    NKDbgPrintfW(TEXT("CDevice::Open\r\n"));
    if (m_hDevice != INVALID_HANDLE_VALUE)
    {
        NKDbgPrintfW(TEXT("Aleady Open - %s\r\n"), pszName);
        return FALSE;
    }
    // With share mode 0, no other opener can use the device while this handle is held.
    m_hDevice =
        CreateFileW(pszName, dwAccess, 0, NULL, OPEN_EXISTING, FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, NULL);
    NKDbgPrintfW(TEXT("Open - %s\r\n"), pszName);
    if (m_hDevice == INVALID_HANDLE_VALUE)
    {
        NKDbgPrintfW(TEXT("Cannot Open - %s\r\n"), pszName);
        return FALSE;
    }
    return TRUE;
}

BOOL CDevice::IOControl(DWORD dwCode, LPVOID pIn, DWORD cbIn, LPVOID pOut, DWORD cbOut)
{
    if (m_hDevice == INVALID_HANDLE_VALUE)
    {
        NKDbgPrintfW(TEXT("Error: CDevice::IOControl()\r\n"));
        return FALSE;
    }
    DWORD cbReturned = 0;
    return DeviceIoControl(m_hDevice, dwCode, pIn, cbIn, pOut, cbOut, &cbReturned, NULL);
}

BOOL CDevice::Close()
{
    if (m_hDevice != INVALID_HANDLE_VALUE)
    {
        CloseHandle(m_hDevice);
        m_hDevice = INVALID_HANDLE_VALUE;
    }
    return TRUE;
}
