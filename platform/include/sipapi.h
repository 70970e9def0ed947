// The soft input panel: its state and the part of the screen it leaves free.
#pragma once

#include <windows.h>

// SIPINFO.fdwFlags
#define SIPF_OFF 0x00000000
#define SIPF_ON 0x00000001
#define SIPF_DOCKED 0x00000002
#define SIPF_LOCKED 0x00000004

// WM_SETTINGCHANGE's wParam when the input panel changed; SystemParametersInfo actions.
#define SPI_SETSIPINFO 224
#define SPI_GETSIPINFO 225

typedef struct tagSIPINFO {
    DWORD cbSize;
    DWORD fdwFlags;
    RECT rcVisibleDesktop;  // the work area the panel leaves free
    RECT rcSipRect;         // where the panel is (or would be)
    DWORD dwImDataSize;
    void* pvImData;
} SIPINFO, *PSIPINFO;

PLATFORM_ASSERT_LAYOUT(sizeof(SIPINFO) == 48, "SIPINFO is 48 bytes");

EXTERN_C_START

// Fills the record (cbSize must be sizeof(SIPINFO)); FALSE when there is no
// input panel or the size is wrong.
WINBASEAPI BOOL WINAPI SipGetInfo(SIPINFO* pSipInfo);
// SIPF_ON shows the input panel, SIPF_OFF hides it; FALSE when there is none.
WINBASEAPI BOOL WINAPI SipShowIM(DWORD dwFlag);

EXTERN_C_END
