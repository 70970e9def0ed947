// AirSwitch's switching sequence: WLAN on after a battery check and a
// question; WLAN off after a question and two adapter requests to NDIS.
#include "SwitchDlg.h"

#include "RadioBinding.h"

// The lowest battery voltage at which WLAN may be switched on, in millivolts.
#define WLAN_MIN_BATTERY_MV 3500

// The NDIS instance name of the terminal's WLAN adapter.
#define WLAN_ADAPTER_NAME _T("SDCSD30AG1")
#define WLAN_ADAPTER_NAME_LENGTH 10

// The two adapter requests sent to NDIS before the radio's power is cut.
#define IOCTL_WLAN_ADAPTER_NETWORK CTL_CODE(FILE_DEVICE_NETWORK, 0x20A, METHOD_BUFFERED, FILE_ANY_ACCESS)
#define IOCTL_WLAN_ADAPTER_NETCARD CTL_CODE(FILE_DEVICE_PHYSICAL_NETCARD, 0x0D, METHOD_OUT_DIRECT, FILE_ANY_ACCESS)

void CSwitchDlg::OnBnClickedWlanOn()
{
    // Without a bound library there is nothing to switch.
    if (g_pfnSetPowerControl == NULL)
        return;

    CString strCaption(_T("WLAN"));

    // A query that fails leaves the record zeroed, so the voltage reads 0 mV
    // and switching on is refused rather than risked on an unknown battery.
    SYSTEM_POWER_STATUS_EX2 stPowerStatus;
    memset(&stPowerStatus, 0, sizeof(stPowerStatus));
    GetSystemPowerStatusEx2(&stPowerStatus, sizeof(stPowerStatus), TRUE);
    NKDbgPrintfW(_T("\t----> [OnBnClickedWlanOn]BatteryVoltage :%d\r\n"), stPowerStatus.BatteryVoltage);

    if (stPowerStatus.BatteryVoltage < WLAN_MIN_BATTERY_MV)
    {
        CString strText;
        strText.LoadString(STR_LOW_BATTERY);
        MessageBox(strText, strCaption, MB_OK);
        return;
    }

    CString strText;
    strText.LoadString(STR_CONFIRM_ON);
    if (MessageBox(strText, strCaption, MB_YESNO) != IDYES)
        return;

    m_btnOff.EnableWindow(FALSE);
    BeginWaitCursor();
    // Repaint where the message box was before the call blocks the dialog.
    InvalidateRect(NULL, TRUE);
    UpdateWindow();
    int nResult = g_pfnSetPowerControl(1);
    EndWaitCursor();
    m_btnOff.EnableWindow(TRUE);

    if (nResult != 0)
    {
        m_btnFail.ShowWindow(SW_HIDE);
        m_btnFail.EnableWindow(FALSE);
        m_btnOff.ShowWindow(SW_HIDE);
        m_btnOff.EnableWindow(FALSE);
        m_btnOn.ShowWindow(SW_SHOW);
        m_btnOn.EnableWindow(TRUE);
        m_btnOn.SetFocus();
    }
}

void CSwitchDlg::OnBnClickedWlanOff()
{
    if (g_pfnSetPowerControl == NULL)
        return;

    CString strCaption(_T("WLAN"));
    CString strText;
    strText.LoadString(STR_CONFIRM_OFF);
    if (MessageBox(strText, strCaption, MB_YESNO) != IDYES)
        return;

    // A list of names holding the one adapter: the name, its terminator, an
    // empty name ending the list, and a final terminator (26 bytes).
    WCHAR awcAdapterList[WLAN_ADAPTER_NAME_LENGTH + 3];
    memset(awcAdapterList, 0, sizeof(awcAdapterList));
    memcpy(awcAdapterList, WLAN_ADAPTER_NAME, WLAN_ADAPTER_NAME_LENGTH * sizeof(WCHAR));

    // The requests' results do not stop the sequence; a device that cannot be
    // opened is skipped.
    HANDLE hNdis = CreateFileW(_T("NDS0:"), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                               OPEN_ALWAYS, 0, NULL);
    if (hNdis != INVALID_HANDLE_VALUE)
    {
        DeviceIoControl(hNdis, IOCTL_WLAN_ADAPTER_NETWORK, awcAdapterList, sizeof(awcAdapterList), NULL, 0, NULL, NULL);
        DeviceIoControl(hNdis, IOCTL_WLAN_ADAPTER_NETCARD, awcAdapterList, sizeof(awcAdapterList), NULL, 0, NULL, NULL);
        CloseHandle(hNdis);
    }

    m_btnOn.EnableWindow(FALSE);
    BeginWaitCursor();
    InvalidateRect(NULL, TRUE);
    UpdateWindow();
    int nResult = g_pfnSetPowerControl(0);
    EndWaitCursor();
    UpdateWindow();
    m_btnOn.EnableWindow(TRUE);

    if (nResult != 0)
    {
        m_btnFail.ShowWindow(SW_HIDE);
        m_btnFail.EnableWindow(FALSE);
        m_btnOn.ShowWindow(SW_HIDE);
        m_btnOn.EnableWindow(FALSE);
        m_btnOff.ShowWindow(SW_SHOW);
        m_btnOff.EnableWindow(TRUE);
        m_btnOff.SetFocus();
    }
}
