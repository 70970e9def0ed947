// The terminal model and the display rotation decide whether, and which way,
// preview frames are turned.
#include <windows.h>

#include "../device/CamCtrlDevice.h"

static const LPCWSTR s_apszModelNames[] = {
    TEXT("Tern 70"),
    TEXT("Tern 70P"),
    TEXT("Tern7"),
    TEXT("Tern 70E"),
};

// Returns 1 when the model matches and the angle is 180, or when it does not match and the angle
// is 0; for example, a match with angle 90 gives 0. *pbModelMatch is set TRUE only on a match and
// FALSE only when neither value was read; otherwise it keeps the caller's value.
int CCamCtrlDevice::ReadOrientation(BOOL* pbModelMatch)
{
    BOOL bRead = FALSE;
    HKEY hKey = NULL;

    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("Norvane"), 0, 0, &hKey) == ERROR_SUCCESS)
    {
        WCHAR szModel[100];
        DWORD cbModel = sizeof(szModel);
        DWORD dwType = 0;
        memset(szModel, 0, sizeof(szModel));
        if (RegQueryValueExW(hKey, TEXT("ModelName"), NULL, &dwType, (BYTE*)szModel, &cbModel) == ERROR_SUCCESS)
        {
            bRead = TRUE;
            // szModel holds 100 characters, so this keeps the comparison within the buffer.
            szModel[99] = 0;  // a value of 100 characters without terminator stays inside
            for (int i = 0; i < (int)(sizeof(s_apszModelNames) / sizeof(s_apszModelNames[0])); i++)
            {
                if (wcscmp(szModel, s_apszModelNames[i]) == 0)
                {
                    *pbModelMatch = TRUE;
                    break;
                }
            }
        }
        RegCloseKey(hKey);
    }

    // An unreadable angle counts as no rotation.
    DWORD dwAngle = 0;
    hKey = NULL;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("System\\Gdi\\Rotation"), 0, 0, &hKey) == ERROR_SUCCESS)
    {
        DWORD cbAngle = sizeof(dwAngle);
        DWORD dwType = 0;
        if (RegQueryValueExW(hKey, TEXT("Angle"), NULL, &dwType, (BYTE*)&dwAngle, &cbAngle) == ERROR_SUCCESS)
            bRead = TRUE;
        else
            dwAngle = 0;
        RegCloseKey(hKey);
    }

    // bRead is TRUE when either the model name or the angle was read.
    if (!bRead)
        *pbModelMatch = FALSE;

    int nLandscape = ((*pbModelMatch == TRUE && dwAngle == 180) || (*pbModelMatch == FALSE && dwAngle == 0)) ? 1 : 0;
    NKDbgPrintfW(TEXT("Tern70: [%d] Landscape: [%d]\r\n"), *pbModelMatch, nLandscape);
    return nLandscape;
}
