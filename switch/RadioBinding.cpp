/*
 * Loads Radiokit.dll and looks up the two power functions whose names the program's
 * SwitchProgram.h gives, keeping them in globals that the dialog reads; either failure shows a
 * message box and returns FALSE.
 */
#include "RadioBinding.h"

#include <afxwin.h>

#include "SwitchProgram.h"

PFN_SETPOWERCONTROL g_pfnSetPowerControl = NULL;
PFN_GETPOWERCONTROL g_pfnGetPowerControl = NULL;

BOOL BindRadioLibrary(HMODULE* phRadioLib)
{
    *phRadioLib = LoadLibraryW(_T("Radiokit.dll"));
    if (*phRadioLib == NULL)
    {
        // OnInitDialog returns FALSE right after this, before any button is set up.
        AfxMessageBox(_T("Radiokit.DLL이 없습니다."));
        return FALSE;
    }

    // Both are looked up before either is tested.
    g_pfnSetPowerControl = (PFN_SETPOWERCONTROL)GetProcAddressW(*phRadioLib, SWITCH_SET_FUNCTION);
    g_pfnGetPowerControl = (PFN_GETPOWERCONTROL)GetProcAddressW(*phRadioLib, SWITCH_GET_FUNCTION);
    if (g_pfnSetPowerControl == NULL || g_pfnGetPowerControl == NULL)
    {
        AfxMessageBox(_T("해당 함수가 존재하지 않습니다."));
        FreeLibrary(*phRadioLib);
        // The one found would point into the unloaded library.
        g_pfnSetPowerControl = NULL;
        g_pfnGetPowerControl = NULL;
        return FALSE;
    }
    return TRUE;
}
