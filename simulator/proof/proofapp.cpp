// ProofApp: a small device program that exercises the loader and the kernel
// from the device side. The first word of the command line chooses the check.
#include <windows.h>
#include <imaging.h>

// Incremented once on entry and returned by the globals command, so a script can see whether
// module data starts fresh in each process.
static int g_nStarts = 0;  // one copy per process

typedef int (*PFN_PROOFADD)(int, int);
typedef int (*PFN_PROOFCOUNTER)(void);

static LPWSTR SkipBlanks(LPWSTR psz) {
    while (*psz == TEXT(' ') || *psz == TEXT('\t')) ++psz;
    return psz;
}

static BOOL IsWord(LPWSTR pszCmd, LPCWSTR pszWord) {
    size_t nLen = wcslen(pszWord);
    // A match needs the word followed by the end or a space, so "sleeper" does not match "sleep";
    // a tab after the word does not count.
    return wcsncmp(pszCmd, pszWord, nLen) == 0 && (pszCmd[nLen] == 0 || pszCmd[nLen] == TEXT(' '));
}

static DWORD RunMutex() {
    // Created with initial ownership; GetLastError tells whether another process already made the
    // named mutex, since the call still returns a handle then.
    HANDLE hMutex = CreateMutexW(NULL, TRUE, TEXT("ProofMutex"));
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        NKDbgPrintfW(TEXT("ProofApp: mutex exists\r\n"));
        return ERROR_ALREADY_EXISTS;
    }
    NKDbgPrintfW(TEXT("ProofApp: mutex first\r\n"));
    // The first instance then blocks until a quit command signals the manual-reset ProofQuit
    // event, keeping the mutex owned meanwhile.
    HANDLE hQuit = CreateEventW(NULL, TRUE, FALSE, TEXT("ProofQuit"));
    WaitForSingleObject(hQuit, INFINITE);
    NKDbgPrintfW(TEXT("ProofApp: quitting\r\n"));
    CloseHandle(hQuit);
    CloseHandle(hMutex);
    return 0;
}

static DWORD RunQuit() {
    // Creates or opens the same manual-reset event, so quit works whether or not a mutex instance
    // is waiting; once set, it stays set.
    HANDLE hQuit = CreateEventW(NULL, TRUE, FALSE, TEXT("ProofQuit"));
    SetEvent(hQuit);
    CloseHandle(hQuit);
    return 0;
}

static DWORD RunGetData() {
    // Auto-reset, so one successful wait consumes the signal; the value from setdata is read
    // afterwards with GetEventData.
    HANDLE hData = CreateEventW(NULL, FALSE, FALSE, TEXT("ProofData"));
    NKDbgPrintfW(TEXT("ProofApp: waiting for data\r\n"));
    // Waits at most five seconds; a timeout returns WAIT_TIMEOUT as the exit code.
    if (WaitForSingleObject(hData, 5000) != WAIT_OBJECT_0) {
        NKDbgPrintfW(TEXT("ProofApp: no data\r\n"));
        CloseHandle(hData);
        return WAIT_TIMEOUT;
    }
    DWORD dwData = GetEventData(hData);
    NKDbgPrintfW(TEXT("ProofApp: data 0x%08X\r\n"), dwData);
    CloseHandle(hData);
    return dwData;
}

static DWORD RunSetData(LPWSTR pszArg) {
    // Base 0 accepts decimal, 0x hex and leading-0 octal, so "setdata 0x10" stores 16.
    DWORD dwData = wcstoul(SkipBlanks(pszArg), NULL, 0);
    HANDLE hData = CreateEventW(NULL, FALSE, FALSE, TEXT("ProofData"));
    // The data is attached before the event is signalled, so a waiting getdata reads the new
    // value.
    SetEventData(hData, dwData);
    SetEvent(hData);
    NKDbgPrintfW(TEXT("ProofApp: data set 0x%08X\r\n"), dwData);
    CloseHandle(hData);
    return 0;
}

static DWORD RunSleep(LPWSTR pszArg) {
    DWORD dwMs = wcstoul(SkipBlanks(pszArg), NULL, 0);
    DWORD dwStart = GetTickCount();
    Sleep(dwMs);
    NKDbgPrintfW(TEXT("ProofApp: slept %u ms\r\n"), GetTickCount() - dwStart);
    return 0;
}

static DWORD RunLoadLib() {
    HMODULE hLib = LoadLibraryW(TEXT("ProofLib.dll"));
    if (!hLib) {
        NKDbgPrintfW(TEXT("ProofApp: ProofLib.dll not loaded, error %u\r\n"), GetLastError());
        return 1;
    }
    PFN_PROOFADD pfnAdd = (PFN_PROOFADD)GetProcAddressW(hLib, TEXT("ProofAdd"));
    PFN_PROOFCOUNTER pfnCounter = (PFN_PROOFCOUNTER)GetProcAddressW(hLib, TEXT("ProofCounter"));
    FARPROC pfnMissing = GetProcAddressW(hLib, TEXT("ProofMissing"));
    // Read right after the failed lookup, before another call can overwrite it.
    DWORD dwMissingError = GetLastError();
    // Only its presence is reported; neither this lookup nor ProofMissing makes the check fail.
    FARPROC pfnForeign = GetProcAddressW(hLib, TEXT("malloc"));
    if (!pfnAdd || !pfnCounter) {
        NKDbgPrintfW(TEXT("ProofApp: ProofLib exports missing\r\n"));
        FreeLibrary(hLib);
        return 2;
    }
    NKDbgPrintfW(TEXT("ProofApp: ProofAdd(2, 3) = %d\r\n"), pfnAdd(2, 3));
    NKDbgPrintfW(TEXT("ProofApp: ProofCounter = %d\r\n"), pfnCounter());
    NKDbgPrintfW(TEXT("ProofApp: ProofMissing %s, error %u\r\n"), pfnMissing ? TEXT("found") : TEXT("absent"),
                 dwMissingError);
    NKDbgPrintfW(TEXT("ProofApp: malloc %s\r\n"), pfnForeign ? TEXT("exported") : TEXT("not exported"));
    FreeLibrary(hLib);
    return 0;
}

typedef int (*PFN_SETPOWER)(int);
typedef int (*PFN_GETPOWER)(int*);

// "radiokit get wlan|bt" or "radiokit set wlan|bt N": one call into Radiokit.dll,
// whose result becomes the exit code (offset by 100, so that -1 stays apart
// from the loader's failures).
static DWORD RunRadiokit(LPWSTR pszArgs) {
    LPWSTR pszOp = SkipBlanks(pszArgs);
    BOOL bSet = IsWord(pszOp, TEXT("set"));
    LPWSTR pszRadio = SkipBlanks(pszOp + 3);
    // Any word other than wlan selects Bluetooth.
    BOOL bWlan = IsWord(pszRadio, TEXT("wlan"));
    LPCWSTR pszName = bSet ? (bWlan ? TEXT("SetWLANPowerControl") : TEXT("SetBTPowerControl"))
                           : (bWlan ? TEXT("GetWLANPowerControl") : TEXT("GetBTPowerControl"));
    HMODULE hLib = LoadLibraryW(TEXT("Radiokit.dll"));
    if (!hLib) {
        NKDbgPrintfW(TEXT("ProofApp: Radiokit.dll not loaded, error %u\r\n"), GetLastError());
        return 1;
    }
    FARPROC pfn = GetProcAddressW(hLib, pszName);
    if (!pfn) {
        NKDbgPrintfW(TEXT("ProofApp: %s missing\r\n"), pszName);
        FreeLibrary(hLib);
        return 2;
    }
    int nResult;
    if (bSet) {
        // The number follows the radio word, which is four characters for wlan and two otherwise.
        int nOn = (int)wcstol(SkipBlanks(pszRadio + (bWlan ? 4 : 2)), NULL, 0);
        nResult = ((PFN_SETPOWER)pfn)(nOn);
        NKDbgPrintfW(TEXT("ProofApp: %s(%d) -> %d\r\n"), pszName, nOn, nResult);
    } else {
        // Preset to 77 so the log shows whether the library wrote the state; a failed get may
        // leave it untouched.
        int nState = 77;
        nResult = ((PFN_GETPOWER)pfn)(&nState);
        NKDbgPrintfW(TEXT("ProofApp: %s -> %d, state %d\r\n"), pszName, nResult, nState);
    }
    FreeLibrary(hLib);
    // For example, result -1 exits 99 and 0 exits 100, apart from the 1 and 2 used for load
    // failures.
    return (DWORD)(nResult + 100);
}

static DWORD RunBattery() {
    SYSTEM_POWER_STATUS_EX2 stStatus = {};
    // The exit code is the length the call returns, letting a script check the structure size
    // without parsing the log.
    DWORD dwLen = GetSystemPowerStatusEx2(&stStatus, sizeof stStatus, TRUE);
    NKDbgPrintfW(TEXT("ProofApp: battery %u bytes, %u mV\r\n"), dwLen, stStatus.BatteryVoltage);
    return dwLen;
}

// "ndis CODE": one request to NDS0: with four bytes of input.
static DWORD RunNdis(LPWSTR pszArg) {
    DWORD dwCode = wcstoul(SkipBlanks(pszArg), NULL, 0);
    HANDLE hNdis = CreateFileW(TEXT("NDS0:"), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                               OPEN_ALWAYS, 0, NULL);
    if (hNdis == INVALID_HANDLE_VALUE) {
        NKDbgPrintfW(TEXT("ProofApp: NDS0: not opened, error %u\r\n"), GetLastError());
        return 1;
    }
    BYTE abInput[4] = {0x41, 0x00, 0x00, 0x00};
    // No output buffer and no byte count, so a recording device logs the output as none.
    BOOL bOk = DeviceIoControl(hNdis, dwCode, abInput, sizeof abInput, NULL, 0, NULL, NULL);
    NKDbgPrintfW(TEXT("ProofApp: NDS0: request %s, error %u\r\n"), bOk ? TEXT("done") : TEXT("failed"),
                 bOk ? 0 : GetLastError());
    CloseHandle(hNdis);
    // Exits 0 on success, 1 when the device cannot be opened and 2 when the request fails.
    return bOk ? 0 : 2;
}

// Holds a local block and an imaging factory, says where the block is, and
// waits to be ended from outside.
static DWORD RunHold() {
    BYTE* pBlock = (BYTE*)LocalAlloc(LPTR, 4096);
    IImagingFactory* pFactory = NULL;
    // Goes on only with the block, COM and the factory all obtained; any failure exits 2.
    if (!pBlock || FAILED(CoInitializeEx(NULL, COINIT_MULTITHREADED)) ||
        FAILED(CoCreateInstance(CLSID_ImagingFactory, NULL, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                                (void**)&pFactory))) {
        NKDbgPrintfW(TEXT("ProofApp: nothing to hold\r\n"));
        return 2;
    }
    NKDbgPrintfW(TEXT("ProofApp: holding %p\r\n"), pBlock);
    // Never returns; the process keeps the block and the factory until it is ended from outside.
    Sleep(INFINITE);
    return 0;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR lpCmdLine, int) {
    ++g_nStarts;
    LPWSTR pszCmd = SkipBlanks(lpCmdLine);
    if (IsWord(pszCmd, TEXT("mutex"))) return (int)RunMutex();
    if (IsWord(pszCmd, TEXT("quit"))) return (int)RunQuit();
    if (IsWord(pszCmd, TEXT("getdata"))) return (int)RunGetData();
    if (IsWord(pszCmd, TEXT("setdata"))) return (int)RunSetData(pszCmd + 7);
    if (IsWord(pszCmd, TEXT("sleep"))) return (int)RunSleep(pszCmd + 5);
    if (IsWord(pszCmd, TEXT("loadlib"))) return (int)RunLoadLib();
    if (IsWord(pszCmd, TEXT("radiokit"))) return RunRadiokit(pszCmd + 8);
    if (IsWord(pszCmd, TEXT("battery"))) return (int)RunBattery();
    if (IsWord(pszCmd, TEXT("ndis"))) return (int)RunNdis(pszCmd + 4);
    if (IsWord(pszCmd, TEXT("hold"))) return (int)RunHold();
    if (IsWord(pszCmd, TEXT("globals"))) {
        NKDbgPrintfW(TEXT("ProofApp: globals %d\r\n"), g_nStarts);
        return g_nStarts;
    }
    // An unmatched first word, including an empty command line, is logged and exits 1.
    NKDbgPrintfW(TEXT("ProofApp: unknown command '%s'\r\n"), pszCmd);
    return 1;
}
