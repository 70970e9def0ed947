// Still capture: the capture procedure, file names, the album folder and the
// copy of the latest preview frame. Runs on the application's thread.
#include <windows.h>

#include "../device/CamCtrlDevice.h"
#include "BmpEncode.h"

// Names are built in a buffer large enough for any folder of 259 characters
// and then checked against the 260 characters of szFileName.
#define CAM_NAME_WORK_CHARS (2 * MAX_PATH)
// Beyond this many stills of one name, the capture stores nothing.
#define CAM_MAX_NAME_SUFFIX 999

static BOOL FileExists(LPCWSTR pszName)
{
    return GetFileAttributesW(pszName) != INVALID_FILE_ATTRIBUTES;
}

int CCamCtrlDevice::EncodeBmpFile(LPCWSTR pszFileName, BYTE* pPixels)
{
    return EncodeBmpWithFactory(g_pImagingFactory, pszFileName, pPixels, m_stStillFormat.dwWidth,
                                m_stStillFormat.dwHeight);
}

BOOL CCamCtrlDevice::MakeFileName(WCHAR* szFileName)
{
    SYSTEMTIME st;
    GetLocalTime(&st);

    // The extension names what is written: the library's BMP, or the driver's JPG.
    LPCWSTR pszExt = g_cSaveFormat == 0 ? TEXT("BMP") : TEXT("JPG");

    // Name mode 1: the caller chose the name and reads it back, so the still
    // is written to exactly that name, replacing an earlier one.
    WCHAR szName[CAM_NAME_WORK_CHARS + 16];
    if (m_nNameMode == 1)
    {
        swprintf(szName, TEXT("%s.%s"), m_szSavePath, pszExt);
        if (wcslen(szName) >= MAX_PATH)
        {
            CamMessage(TEXT("Cam_Capture file name too long"));
            return FALSE;
        }
        wcscpy(szFileName, szName);
        NKDbgPrintfW(TEXT("szFileName = [%s]\r\n"), szFileName);
        return TRUE;
    }

    // Every other mode names the still by its time inside the folder.
    WCHAR szBase[CAM_NAME_WORK_CHARS];
    swprintf(szBase, TEXT("%s\\%4.4d%2.2d%2.2d_%2.2d%2.2d%2.2d"), m_szSavePath, st.wYear, st.wMonth, st.wDay, st.wHour,
             st.wMinute, st.wSecond);

    // A time-stamped name in use gets "_1", "_2", ... before the extension, so
    // that a second still in the same second never destroys the first.
    for (int nSuffix = 0; nSuffix <= CAM_MAX_NAME_SUFFIX; nSuffix++)
    {
        if (nSuffix == 0)
            swprintf(szName, TEXT("%s.%s"), szBase, pszExt);
        else
            swprintf(szName, TEXT("%s_%d.%s"), szBase, nSuffix, pszExt);
        if (wcslen(szName) >= MAX_PATH)
        {
            CamMessage(TEXT("Cam_Capture file name too long"));
            return FALSE;
        }
        if (!FileExists(szName))
        {
            wcscpy(szFileName, szName);
            NKDbgPrintfW(TEXT("szFileName = [%s]\r\n"), szFileName);
            return TRUE;
        }
    }
    CamMessage(TEXT("Cam_Capture file name in use"));
    return FALSE;
}

int CCamCtrlDevice::Cam_Capture()
{
    NKDbgPrintfW(TEXT("+Cam_Capture\r\n"));
    m_nStreamMode = 2;
    m_Port.CaptureStart();

    if (WaitForSingleObject(m_hCaptureEvent, 10000) == WAIT_TIMEOUT)
        NKDbgPrintfW(TEXT("CaptureEvent Timeout \r\n"));
    else
        NKDbgPrintfW(TEXT("CaptureEvent signal \r\n"));
    NKDbgPrintfW(TEXT("111111111111111111111111111111111111111111111111111111111\r\n"));

    if (GetEventData(m_hCaptureEvent) == 0)
        return 0;

    NKDbgPrintfW(TEXT("CaptureMode[%X] SaveFormat[%X]\r\n"), g_dwCaptureMode, (int)g_cSaveFormat);

    const DWORD w = m_stStillFormat.dwWidth;
    const DWORD h = m_stStillFormat.dwHeight;
    WCHAR szFileName[MAX_PATH];
    if (g_dwCaptureMode == CAM_CAPTURE_STILL)
    {
        if (g_cSaveFormat == 0)
        {
            // Zero-filled: the driver writes w x h x 2 bytes of the w x h x 3,
            // and no leftover memory may reach the file.
            BYTE* pBuf = (BYTE*)LocalAlloc(LPTR, w * h * 3);
            if (pBuf == NULL)
            {
                CamMessage(TEXT("Cam_Capture Alloc buffer failed"));
                return 0;
            }
            m_Port.ReadFrame(pBuf, (w * h * 2) | CAM_READ_STILL);
            if (MakeFileName(szFileName))
                EncodeBmpFile(szFileName, pBuf);
            LocalFree(pBuf);
        }
        else if (g_cSaveFormat == 1)
        {
            if (MakeFileName(szFileName))
                m_Port.SaveJpeg(1, szFileName, w, h, m_nQuality);
        }
    }

    m_Port.CaptureEnd();
    SetCursor(NULL);
    return 1;
}

void CCamCtrlDevice::InitCaptureDefaults()
{
    m_nNameMode = 0;
    m_dwUserData = 0;
    m_nResolution = 3;
    m_nWidth = 800;
    m_nHeight = 600;
    m_nSaveFormat = 1;
    m_nQuality = 60;
    wcscpy(m_szSavePath, TEXT("\\Nand\\Album"));
    if (GetFileAttributesW(m_szSavePath) == INVALID_FILE_ATTRIBUTES)
        CreateDirectoryW(m_szSavePath, NULL);
}

BOOL CCamCtrlDevice::CopyLatestFrame(BYTE* pDest, DWORD cb)
{
    if (!m_bLockReady || pDest == NULL)
        return FALSE;
    // At most one frame, and only a frame of this preview run.
    if (cb > CAM_PREVIEW_FRAME_BYTES)
        cb = CAM_PREVIEW_FRAME_BYTES;
    BOOL bCopied = FALSE;
    EnterCriticalSection(&m_csFrame);
    if (m_bFrameReady && m_pFrame)
    {
        memcpy(pDest, m_pFrame, cb);
        bCopied = TRUE;
    }
    LeaveCriticalSection(&m_csFrame);
    return bCopied;
}
