#include "SwitchDlg.h"

#include "RadioBinding.h"

// One step of the disc's outline: the rectangle's left and right edges move
// inwards by nDx, its top and bottom edges by nDy (negative values widen it).
struct BUTTON_STEP
{
    int nDx;
    int nDy;
};

#include "ButtonSteps.h"

// The side of the state bitmaps' square, in pixels.
#define BUTTON_BITMAP_SIZE 120

BEGIN_MESSAGE_MAP(CSwitchDlg, CDialog)
    ON_WM_SIZE()
    ON_WM_CTLCOLOR()
    ON_BN_CLICKED(IDC_BTN_OFF, &CSwitchDlg::SWITCH_ON_HANDLER)
    ON_BN_CLICKED(IDC_BTN_ON, &CSwitchDlg::SWITCH_OFF_HANDLER)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CSwitchDlg::CSwitchDlg(CWnd* pParent)
    : CDialog(CSwitchDlg::IDD, pParent)
{
    m_hIcon = LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
}

CSwitchDlg::~CSwitchDlg()
{
}

void CSwitchDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BTN_ON, m_btnOn);
    DDX_Control(pDX, IDC_BTN_OFF, m_btnOff);
    DDX_Control(pDX, IDC_BTN_FAIL, m_btnFail);
}

BOOL CSwitchDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    if (!BindRadioLibrary(&m_hRadioLib))
        return FALSE;

    m_btnOn.LoadBitmaps(IDB_STATE_ON, 0, 0, 0);
    m_btnOn.SizeToContent();
    m_btnOff.LoadBitmaps(IDB_STATE_OFF, 0, 0, 0);
    m_btnOff.SizeToContent();
    m_btnFail.LoadBitmaps(IDB_STATE_FAIL, 0, 0, 0);
    m_btnFail.SizeToContent();
    m_btnFail.EnableWindow(FALSE);

    // The state is asked this once; later changes follow the set function's success.
    if (g_pfnGetPowerControl(&m_nPowerState) == -1)
        ShowPowerState(IDC_BTN_FAIL);
    else if (m_nPowerState != 0)
        ShowPowerState(IDC_BTN_ON);
    else
        ShowPowerState(IDC_BTN_OFF);

    SendMessage(WM_SETICON, ICON_BIG, (LPARAM)m_hIcon);
    SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)m_hIcon);

    BuildButtonRegion();
    // A window owns the region it is given, so each button gets a copy of its own.
    CBitmapButton* apButtons[] = { &m_btnOn, &m_btnOff, &m_btnFail };
    for (int i = 0; i < 3; i++)
    {
        HRGN hRgn = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(hRgn, (HRGN)m_rgnButton.m_hObject, NULL, RGN_COPY);
        apButtons[i]->SetWindowRgn(hRgn, TRUE);
    }
    return TRUE;
}

void CSwitchDlg::ShowPowerState(int nID)
{
    CBitmapButton* pShown;
    if (nID == IDC_BTN_ON)
        pShown = &m_btnOn;
    else if (nID == IDC_BTN_OFF)
        pShown = &m_btnOff;
    else if (nID == IDC_BTN_FAIL)
        pShown = &m_btnFail;
    else
        return;

    CBitmapButton* apButtons[] = { &m_btnOn, &m_btnOff, &m_btnFail };
    for (int i = 0; i < 3; i++)
    {
        if (apButtons[i] == pShown)
        {
            pShown->ShowWindow(SW_SHOW);
            // FAIL is final: its picture shows but cannot be pressed.
            pShown->EnableWindow(nID != IDC_BTN_FAIL);
        }
        else
        {
            apButtons[i]->ShowWindow(SW_HIDE);
            apButtons[i]->EnableWindow(FALSE);
        }
    }
    if (SWITCH_FOREGROUND_EVERY_STATE || nID == IDC_BTN_FAIL)
        ::SetForegroundWindow(pShown->GetSafeHwnd());
    pShown->SetFocus();
}

void CSwitchDlg::BuildButtonRegion()
{
    m_rgnButton.DeleteObject();

    RECT rc = { 0, 0, BUTTON_BITMAP_SIZE, BUTTON_BITMAP_SIZE };
    for (int i = 0; g_astButtonSteps[i].nDx != 0 || g_astButtonSteps[i].nDy != 0; i++)
    {
        rc.left += g_astButtonSteps[i].nDx;
        rc.right -= g_astButtonSteps[i].nDx;
        rc.top += g_astButtonSteps[i].nDy;
        rc.bottom -= g_astButtonSteps[i].nDy;
        if (i == 0)
        {
            m_rgnButton.CreateRectRgn(rc.left, rc.top, rc.right, rc.bottom);
        }
        else
        {
            CRgn rgnStep;
            rgnStep.CreateRectRgn(rc.left, rc.top, rc.right, rc.bottom);
            m_rgnButton.CombineRgn(&m_rgnButton, &rgnStep, RGN_OR);
            rgnStep.DeleteObject();
        }
    }
}

void CSwitchDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);

    ShowWindow(SW_MAXIMIZE);

    RECT rcClient;
    GetClientRect(&rcClient);
    double dWidth = (double)(rcClient.right - rcClient.left);
    double dHeight = (double)(rcClient.bottom - rcClient.top);

    // A size notification can come before the controls exist (a dialog resized
    // while it is still being built); the layout waits for all four.
    CWnd* pDescription = GetDlgItem(IDC_DESCRIPTION);
    const int anButtons[] = SWITCH_LAYOUT_ORDER;
    CWnd* apButtons[3];
    for (int i = 0; i < 3; i++)
        apButtons[i] = GetDlgItem(anButtons[i]);
    if (pDescription == NULL || apButtons[0] == NULL || apButtons[1] == NULL || apButtons[2] == NULL)
        return;

    pDescription->MoveWindow(10, (int)(dHeight * 0.08), (int)(dWidth * 0.9), (int)(dHeight * 0.25), TRUE);
    for (int i = 0; i < 3; i++)
    {
        apButtons[i]->MoveWindow((int)(dWidth * 0.25), (int)(dHeight * 0.45), (int)(dWidth * SWITCH_BUTTON_WIDTH),
                                 (int)(dHeight * SWITCH_BUTTON_HEIGHT), TRUE);
    }
}

HBRUSH CSwitchDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The default brush is not used: the background and the texts are white.
    CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    pDC->SetBkMode(TRANSPARENT);
    // A stock brush: the system owns it, so it outlives every paint.
    return (HBRUSH)GetStockObject(WHITE_BRUSH);
}

void CSwitchDlg::OnDestroy()
{
    CDialog::OnDestroy();
    m_rgnButton.DeleteObject();
}
