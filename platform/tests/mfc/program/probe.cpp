// A program written against the framework the way the dialog programs are:
// a global application object, a modal dialog with a message map that chains
// to its base class's, a picture button bound with DDX_Control, a region made
// of rectangles, a white-label background brush. It reports what it sees to
// the debug log, one line each, starting with "MfcProbe: ".
//
// Command line: "quit" ends in InitInstance; "strings" reports the string
// resources through CString; "missing" runs a dialog whose template does not
// exist; anything else runs the dialog.
#include <afxext.h>

#include "resource.h"

namespace {

const COLORREF kBackground = RGB(0, 128, 255);

void Report(LPCTSTR pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    CString line;
    line.FormatV(pszFormat, args);
    va_end(args);
    OutputDebugStringW(CString(_T("MfcProbe: ")) + line + _T("\r\n"));
}

}  // namespace

// ---- the base dialog: its map handles WM_DESTROY and one button ----------------

class CProbeBaseDlg : public CDialog {
public:
    explicit CProbeBaseDlg(UINT nIDTemplate) : CDialog(nIDTemplate) {}

protected:
    afx_msg void OnDestroy();
    afx_msg void OnBnClickedBase();
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeBaseDlg, CDialog)
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_BASE, &CProbeBaseDlg::OnBnClickedBase)
END_MESSAGE_MAP()

void CProbeBaseDlg::OnDestroy() {
    CDialog::OnDestroy();
    Report(_T("base OnDestroy"));
}

void CProbeBaseDlg::OnBnClickedBase() { Report(_T("base clicked")); }

// ---- the dialog ---------------------------------------------------------------------

class CProbeDlg : public CProbeBaseDlg {
public:
    CProbeDlg() : CProbeBaseDlg(IDD_PROBE), m_brush(kBackground) {}

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnBnClickedPicture();
    afx_msg void OnBnClickedAsk();
    afx_msg void OnBnClickedBusy();
    DECLARE_MESSAGE_MAP()

private:
    CBrush m_brush;
    CRgn m_rgnPicture;
    CBitmapButton m_btnPicture;
    UINT m_nCtlColorsSeen = 0;
};

BEGIN_MESSAGE_MAP(CProbeDlg, CProbeBaseDlg)
ON_WM_SIZE()
ON_WM_CTLCOLOR()
ON_BN_CLICKED(IDC_PICTURE, &CProbeDlg::OnBnClickedPicture)
ON_BN_CLICKED(IDC_ASK, &CProbeDlg::OnBnClickedAsk)
ON_BN_CLICKED(IDC_BUSY, &CProbeDlg::OnBnClickedBusy)
END_MESSAGE_MAP()

void CProbeDlg::DoDataExchange(CDataExchange* pDX) {
    Report(_T("DoDataExchange %d"), pDX->m_bSaveAndValidate);
    CProbeBaseDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PICTURE, m_btnPicture);
}

BOOL CProbeDlg::OnInitDialog() {
    Report(_T("OnInitDialog"));
    CProbeBaseDlg::OnInitDialog();
    CWnd* pPicture = GetDlgItem(IDC_PICTURE);
    Report(_T("picture bound %d"), pPicture == &m_btnPicture);
    Report(_T("bitmaps %d"), m_btnPicture.LoadBitmaps(IDB_PICTURE, 0, 0, 0));
    m_btnPicture.SizeToContent();

    // A plus sign: a horizontal and a vertical bar across the 40 x 40 picture.
    m_rgnPicture.CreateRectRgn(0, 10, 40, 30);
    CRgn rgnBar;
    rgnBar.CreateRectRgn(10, 0, 30, 40);
    Report(_T("combine %d"), m_rgnPicture.CombineRgn(&m_rgnPicture, &rgnBar, RGN_OR));
    // The window takes over the region it is given: it gets a copy.
    CRgn rgnCopy;
    rgnCopy.CreateRectRgn(0, 0, 0, 0);
    rgnCopy.CopyRgn(&m_rgnPicture);
    m_btnPicture.SetWindowRgn(static_cast<HRGN>(rgnCopy.Detach()), TRUE);

    ShowWindow(SW_MAXIMIZE);
    return TRUE;
}

void CProbeDlg::OnOK() {
    Report(_T("OnOK"));
    CProbeBaseDlg::OnOK();
}

void CProbeDlg::OnSize(UINT nType, int cx, int cy) {
    CProbeBaseDlg::OnSize(nType, cx, cy);
    RECT rc;
    GetClientRect(&rc);
    Report(_T("OnSize %d %d client %d %d"), cx, cy, rc.right - rc.left, rc.bottom - rc.top);
    m_btnPicture.MoveWindow(20, 40, 40, 40);
}

HBRUSH CProbeDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    CProbeBaseDlg::OnCtlColor(pDC, pWnd, nCtlColor);
    if (!(m_nCtlColorsSeen & (1u << nCtlColor))) {
        m_nCtlColorsSeen |= 1u << nCtlColor;
        Report(_T("OnCtlColor %d from %d"), nCtlColor, pWnd == this ? 0 : pWnd->GetDlgCtrlID());
    }
    pDC->SetBkMode(TRANSPARENT);
    return m_brush;
}

void CProbeDlg::OnBnClickedPicture() { Report(_T("picture clicked")); }

void CProbeDlg::OnBnClickedAsk() {
    int nAnswer = AfxMessageBox(_T("계속할까요?"), MB_YESNO);
    Report(_T("answer %d"), nAnswer);
}

void CProbeDlg::OnBnClickedBusy() {
    HCURSOR hWait = ::LoadCursorW(nullptr, IDC_WAIT);
    HCURSOR hBefore = ::GetCursor();
    BeginWaitCursor();
    BeginWaitCursor();
    BOOL bNested = ::GetCursor() == hWait;
    EndWaitCursor();
    BOOL bStill = ::GetCursor() == hWait;
    EndWaitCursor();
    Report(_T("wait cursor %d %d restored %d"), bNested, bStill, ::GetCursor() == hBefore);
}

// ---- the application ---------------------------------------------------------------------

class CProbeApp : public CWinApp {
public:
    BOOL InitInstance() override;

private:
    void ReportStrings();
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeApp, CWinApp)
END_MESSAGE_MAP()

CProbeApp theApp;

void CProbeApp::ReportStrings() {
    CString strGreeting;
    Report(_T("greeting %d %s"), strGreeting.LoadString(IDS_GREETING), static_cast<LPCTSTR>(strGreeting));
    CString strMissing(_T("kept"));
    Report(_T("missing %d %s"), strMissing.LoadString(999), static_cast<LPCTSTR>(strMissing));
    CString strFormatted;
    strFormatted.Format(IDS_FORMAT, _T("x"), 42);
    Report(_T("formatted %s"), static_cast<LPCTSTR>(strFormatted));
}

BOOL CProbeApp::InitInstance() {
    Report(_T("app %s exe %s"), m_pszAppName, m_pszExeName);
    Report(_T("handles %d"),
           AfxGetInstanceHandle() == m_hInstance && AfxGetResourceHandle() == m_hInstance && AfxGetApp() == this);
    SetRegistryKey(_T("Probe Key"));
    Report(_T("registry %s profile %s"), m_pszRegistryKey, m_pszProfileName);

    CString strCommand(m_lpCmdLine);
    if (strCommand == _T("quit")) return FALSE;
    if (strCommand == _T("strings")) {
        ReportStrings();
        return FALSE;
    }
    if (strCommand == _T("missing")) {
        CDialog dlgMissing(999);
        Report(_T("missing template %d"), static_cast<int>(dlgMissing.DoModal()));
        return FALSE;
    }
    {
        CProbeDlg dlg;
        m_pMainWnd = &dlg;
        INT_PTR nResult = dlg.DoModal();
        Report(_T("DoModal %d"), static_cast<int>(nResult));
    }
    Report(_T("main window %s"), m_pMainWnd ? _T("dangling") : _T("cleared"));
    return FALSE;
}
