// PairSwitch's switching sequence: Bluetooth on or off after a question.
#include "SwitchDlg.h"

#include "RadioBinding.h"

void CSwitchDlg::OnBnClickedBtOn()
{
    // Without a bound library there is nothing to switch.
    if (g_pfnSetPowerControl == NULL)
        return;

    CString strCaption;
    strCaption.Format(_T("Bluetooth"));
    CString strText;
    strText.Format(_T("Bluetooth On?"));
    if (MessageBox(strText, strCaption, MB_YESNO) != IDYES)
        return;

    m_btnOff.EnableWindow(FALSE);
    // Repaint where the message box was before the call blocks the dialog.
    UpdateWindow();
    BeginWaitCursor();
    int nResult = g_pfnSetPowerControl(1);
    EndWaitCursor();
    UpdateWindow();
    m_btnOff.EnableWindow(TRUE);

    if (nResult != 0)
        ShowPowerState(IDC_BTN_ON);
}

void CSwitchDlg::OnBnClickedBtOff()
{
    if (g_pfnSetPowerControl == NULL)
        return;

    CString strCaption;
    strCaption.Format(_T("Bluetooth"));
    CString strText;
    strText.Format(_T("Bluetooth Off?"));
    if (MessageBox(strText, strCaption, MB_YESNO) != IDYES)
        return;

    m_btnOn.EnableWindow(FALSE);
    UpdateWindow();
    BeginWaitCursor();
    int nResult = g_pfnSetPowerControl(0);
    EndWaitCursor();
    UpdateWindow();
    m_btnOn.EnableWindow(TRUE);

    if (nResult != 0)
        ShowPowerState(IDC_BTN_OFF);
}
