#include "HotkeyTable.h"

HotkeyEntry g_stQnHotkeyList[HOTKEY_MAX_ENTRIES];
int g_nHotkeyCount = 0;
BOOL g_bDefaultHomeKey = FALSE;

#define HOTKEY_ROOT_PATH _T("Norvane\\Hotkey")
#define HOTKEY_NAME_LENGTH 1024  // characters of a subkey's name buffer
#define HOTKEY_VALUE_BYTES 1024  // bytes of a text value's buffer

// The modifier words, compared whole and case-sensitively in this order.
// clang-format off
static const struct
{
    LPCWSTR pszWord;
    UINT fsModifiers;
} s_astModifierWords[] = {
    { _T("ALT"), MOD_ALT },
    { _T("CTL"), MOD_CONTROL },
    { _T("KEYUP"), MOD_KEYUP },
    { _T("SHIFT"), MOD_SHIFT },
    { _T("WIN"), MOD_WIN },
};
// clang-format on

static UINT ModifiersFromWord(LPCWSTR pszWord)
{
    for (int i = 0; i < (int)(sizeof(s_astModifierWords) / sizeof(s_astModifierWords[0])); i++)
    {
        if (wcscmp(pszWord, s_astModifierWords[i].pszWord) == 0)
            return s_astModifierWords[i].fsModifiers;
    }
    return 0;
}

UINT GetHotkeyModifiers(const HotkeyEntry* pEntry)
{
    return ModifiersFromWord(pEntry->strHotKeyMod);
}

// A numeric value: four bytes at most, else it counts as missing.
static BOOL ReadNumber(HKEY hKey, LPCWSTR pszName, int* pnValue)
{
    DWORD dwValue = 0;
    DWORD cbValue = sizeof(dwValue);
    if (RegQueryValueExW(hKey, pszName, NULL, NULL, (LPBYTE)&dwValue, &cbValue) != ERROR_SUCCESS)
        return FALSE;
    *pnValue = (int)dwValue;
    return TRUE;
}

// A text value: read into a zeroed 1024-byte buffer (longer counts as missing)
// and copied into its 256-character field, cut to 255 characters when longer.
static BOOL ReadText(HKEY hKey, LPCWSTR pszName, WCHAR* pszField)
{
    WCHAR awcValue[HOTKEY_VALUE_BYTES / sizeof(WCHAR)];
    DWORD cbValue = sizeof(awcValue);
    memset(awcValue, 0, sizeof(awcValue));
    if (RegQueryValueExW(hKey, pszName, NULL, NULL, (LPBYTE)awcValue, &cbValue) != ERROR_SUCCESS)
        return FALSE;
    wcsncpy(pszField, awcValue, HOTKEY_TEXT_LENGTH - 1);
    pszField[HOTKEY_TEXT_LENGTH - 1] = 0;
    return TRUE;
}

// Reads the seven values of slot i in their order, writing a debug line for
// each value that was read.
static void ReadEntryValues(HKEY hKey, int i)
{
    HotkeyEntry* pEntry = &g_stQnHotkeyList[i];
    if (ReadNumber(hKey, _T("Flag"), &pEntry->nFlag))
        NKDbgPrintfW(_T("[REG] g_stQnHotkeyList[%d].nFlag: %02x\r\n"), i, pEntry->nFlag);
    if (ReadText(hKey, _T("HotKeyMod"), pEntry->strHotKeyMod))
        NKDbgPrintfW(_T("[REG] g_stQnHotkeyList[%d].strHotKeyMod: %s\r\n"), i, pEntry->strHotKeyMod);
    if (ReadNumber(hKey, _T("VKey"), &pEntry->nVkey))
        NKDbgPrintfW(_T("[REG] g_stQnHotkeyList[%d].nVkey: %02x\r\n"), i, pEntry->nVkey);
    if (ReadNumber(hKey, _T("VControlKey"), &pEntry->nVControlkey))
        NKDbgPrintfW(_T("[REG] g_stQnHotkeyList[%d].nVControlkey: %02x\r\n"), i, pEntry->nVControlkey);
    if (ReadText(hKey, _T("Execute"), pEntry->strExecute))
        NKDbgPrintfW(_T("[REG] g_stQnHotkeyList[%d].strExecute: %s\r\n"), i, pEntry->strExecute);
    if (ReadText(hKey, _T("Parameter"), pEntry->strParameter))
        NKDbgPrintfW(_T("[REG] g_stQnHotkeyList[%d].strParameter: %s\r\n"), i, pEntry->strParameter);
    if (ReadText(hKey, _T("Action"), pEntry->strAction))
        NKDbgPrintfW(_T("[REG] g_stQnHotkeyList[%d].strAction: %s\r\n"), i, pEntry->strAction);
}

int LoadHotkeyTable(HWND hWnd)
{
    HKEY hRootKey = NULL;
    int nCount = 0;

    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, HOTKEY_ROOT_PATH, 0, KEY_READ, &hRootKey) != ERROR_SUCCESS)
        hRootKey = NULL;

    DWORD dwSubKeys = 0;
    if (hRootKey != NULL &&
        RegQueryInfoKeyW(hRootKey, NULL, NULL, NULL, &dwSubKeys, NULL, NULL, NULL, NULL, NULL, NULL, NULL) ==
            ERROR_SUCCESS)
    {
        nCount = (int)dwSubKeys;
    }
    if (nCount > HOTKEY_MAX_ENTRIES)
    {
        // The table has no room for the rest: they are left out, and every walk
        // over the table stays inside it.
        NKDbgPrintfW(_T("[REG] %d subkeys, only the first %d are used\r\n"), nCount, HOTKEY_MAX_ENTRIES);
        nCount = HOTKEY_MAX_ENTRIES;
    }

    for (int i = 0; i < nCount; i++)
    {
        // Zeroed before every call, so that a short name reads as zeros past
        // its end when its first two characters are skipped.
        WCHAR awcName[HOTKEY_NAME_LENGTH];
        DWORD cchName = HOTKEY_NAME_LENGTH;
        memset(awcName, 0, sizeof(awcName));
        if (RegEnumKeyExW(hRootKey, (DWORD)i, awcName, &cchName, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            continue;

        HotkeyEntry* pEntry = &g_stQnHotkeyList[i];
        pEntry->nRegister = 1;
        pEntry->nHotKey = (int)wcstol(awcName + 2, NULL, 16);
        if (pEntry->nHotKey == HOTKEY_DEFAULT_HOME)
            g_bDefaultHomeKey = FALSE;

        WCHAR awcPath[HOTKEY_NAME_LENGTH + 16];
        wcscpy(awcPath, HOTKEY_ROOT_PATH);
        wcscat(awcPath, _T("\\"));
        wcscat(awcPath, awcName);
        HKEY hKey = NULL;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, awcPath, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            hKey = NULL;

        UINT fsModifiers = 0;
        if (hKey != NULL)
        {
            ReadEntryValues(hKey, i);
            // A "SCAN" action keeps its key for the programs that read it.
            if (pEntry->nFlag == HOTKEY_KIND_ACTION && wcscmp(pEntry->strAction, _T("SCAN")) == 0)
                pEntry->nRegister = 0;
            fsModifiers = ModifiersFromWord(pEntry->strHotKeyMod);
        }

        if (pEntry->nRegister != 0)
            RegisterHotKey(hWnd, pEntry->nHotKey, fsModifiers, (UINT)pEntry->nHotKey);
        NKDbgPrintfW(_T("[REG] g_stQnHotkeyList[%d].nHotKey: %02x\r\n"), i, pEntry->nHotKey);

        if (hKey != NULL)
            RegCloseKey(hKey);
    }

    if (g_bDefaultHomeKey)
        RegisterHotKey(hWnd, HOTKEY_DEFAULT_HOME, 0, HOTKEY_DEFAULT_HOME);

    if (hRootKey != NULL)
        RegCloseKey(hRootKey);
    return nCount;
}
