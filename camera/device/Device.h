// CDevice: one opened stream device, addressed by its name ("CAM1:").
// Runs on the application's thread, except IOControl and the reads of
// CCamDriverPort, which the preview thread uses as well.
#pragma once

#include <windows.h>

class CDevice
{
public:
    CDevice();
    virtual ~CDevice();  // leaves the handle as it is; Close releases it

    BOOL Open(LPCWSTR pszName, DWORD dwAccess);
    BOOL IOControl(DWORD dwCode, LPVOID pIn, DWORD cbIn, LPVOID pOut, DWORD cbOut);
    BOOL Close();

    HANDLE m_hDevice;  // INVALID_HANDLE_VALUE while closed
};
