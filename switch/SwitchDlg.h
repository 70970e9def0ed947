// The switch dialog: the whole user interface of the program. It fills the
// screen and shows the radio's state as one of three round picture buttons:
// ON, OFF, or FAIL when the state cannot be told.
#pragma once

#include <afxwin.h>
#include <afxext.h>

#include "SwitchProgram.h"

class CSwitchDlg : public CDialog
{
public:
    CSwitchDlg(CWnd* pParent = NULL);
    virtual ~CSwitchDlg();

    enum { IDD = IDD_SWITCH_DIALOG };

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();

    // Shows the button with control id nID and hides the other two; any other
    // id does nothing.
    void ShowPowerState(int nID);
    // Builds m_rgnButton, the disc inscribed in the bitmap's square.
    void BuildButtonRegion();

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    // The program's switching sequence: on when the OFF picture is tapped,
    // off when the ON picture is tapped.
    afx_msg void SWITCH_ON_HANDLER();
    afx_msg void SWITCH_OFF_HANDLER();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    int m_nPowerState;
    HICON m_hIcon;
    HMODULE m_hRadioLib;
    CRgn m_rgnButton;
    CBitmapButton m_btnOn;
    CBitmapButton m_btnOff;
    CBitmapButton m_btnFail;
};
