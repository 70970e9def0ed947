// The application framework: the application object and the program's entry,
// windows and dialogs as C++ objects with message maps, buttons, device
// contexts and GDI objects, dialog data exchange and the framework's message
// box. A program links the framework statically (CMake target platform_mfc);
// the framework then supplies the program's WinMain, and a library's DllMain
// (the application object's InitInstance at attach, ExitInstance at detach).
//
// One thread runs a program's windows. A window handle belongs to at most one
// C++ object of that thread ("permanent"); FromHandle hands out a temporary
// object for any other handle, valid until the message being handled is done.
#pragma once

#include <afx.h>

class CCmdTarget;
class CWnd;
class CDC;
class CDialog;
class CWinApp;
class CDataExchange;

// The framework's library entry (supplied by the framework, as WinMain is).
extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID pReserved);

// WM_CTLCOLOR* as OnCtlColor's nCtlColor: the message minus WM_CTLCOLORMSGBOX.
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

// ---- message maps ------------------------------------------------------------
// A class's message map is a table of entries, each naming a message (or a
// range of them; for WM_COMMAND a notification code and control ids) and a
// handler that unpacks the message's parameters and calls the class's member.
// Lookup walks the class's table, then its base class's, up to CCmdTarget.

typedef LRESULT (*AFX_MSGHANDLER)(CCmdTarget* pTarget, UINT message, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;              // first message of the entry (WM_COMMAND for commands)
    UINT nLastMessage;          // last message of the entry
    UINT nCode;                 // WM_COMMAND: the notification code (0 for a command)
    UINT nID;                   // WM_COMMAND: first control or command id
    UINT nLastID;               // WM_COMMAND: last control or command id
    AFX_MSGHANDLER pfnHandler;  // null ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();  // null for the root
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// clang-format off
#define DECLARE_MESSAGE_MAP()                              \
protected:                                                 \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();   \
    virtual const AFX_MSGMAP* GetMessageMap() const;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }          \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() {                                  \
        using ThisClass [[maybe_unused]] = theClass;                                          \
        using TheBaseClass = baseClass;                                                       \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                     \
            {0, 0, 0, 0, 0, nullptr}};                                                        \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
        return &messageMap;                                                                   \
    }

// Window messages, with the platform's handler signatures.
#define ON_WM_SIZE()                                                                          \
    {WM_SIZE, WM_SIZE, 0, 0, 0, [](CCmdTarget* pTarget, UINT, WPARAM wParam, LPARAM lParam) -> LRESULT { \
         static_cast<ThisClass*>(pTarget)->OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); \
         return 0;                                                                            \
     }},

#define ON_WM_CTLCOLOR()                                                                      \
    {WM_CTLCOLORMSGBOX, WM_CTLCOLORSTATIC, 0, 0, 0,                                           \
     [](CCmdTarget* pTarget, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {         \
         return reinterpret_cast<LRESULT>(static_cast<ThisClass*>(pTarget)->OnCtlColor(       \
             CDC::FromHandle(reinterpret_cast<HDC>(wParam)), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), \
             message - WM_CTLCOLORMSGBOX));                                                   \
     }},

#define ON_WM_DESTROY()                                                                       \
    {WM_DESTROY, WM_DESTROY, 0, 0, 0, [](CCmdTarget* pTarget, UINT, WPARAM, LPARAM) -> LRESULT { \
         static_cast<ThisClass*>(pTarget)->OnDestroy();                                       \
         return 0;                                                                            \
     }},

#define ON_WM_PAINT()                                                                         \
    {WM_PAINT, WM_PAINT, 0, 0, 0, [](CCmdTarget* pTarget, UINT, WPARAM, LPARAM) -> LRESULT {  \
         static_cast<ThisClass*>(pTarget)->OnPaint();                                         \
         return 0;                                                                            \
     }},

// Any message to a member LRESULT (WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn)                                                        \
    {message, message, 0, 0, 0, [](CCmdTarget* pTarget, UINT, WPARAM wParam, LPARAM lParam) -> LRESULT { \
         return (static_cast<ThisClass*>(pTarget)->*(memberFxn))(wParam, lParam);             \
     }},

// WM_COMMAND from a control (notification code, control id) or a command
// (menu, accelerator, IDOK/IDCANCEL) to a member void (). Handlers are named
// as &CClass::OnSomething.
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                \
    {WM_COMMAND, WM_COMMAND, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id), \
     [](CCmdTarget* pTarget, UINT, WPARAM, LPARAM) -> LRESULT {                               \
         (static_cast<ThisClass*>(pTarget)->*(memberFxn))();                                  \
         return 0;                                                                            \
     }},
#define ON_COMMAND(id, memberFxn) ON_CONTROL(0, id, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
// clang-format on

// ---- command targets -----------------------------------------------------------
// What has a message map, and the wait cursor.
class CCmdTarget : public CObject {
public:
    CCmdTarget() = default;

    // The hourglass while a long operation runs; calls nest (AfxGetApp()->DoWaitCursor).
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    // The first entry of this object's map chain that handles the message
    // (for WM_COMMAND, its code and id); null when none does.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, WPARAM wParam) const;

    static const AFX_MSGMAP* PASCAL GetThisMessageMap();

protected:
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

// ---- GDI objects -------------------------------------------------------------
// A GDI object owned by the C++ object: the destructor deletes it.
class CGdiObject : public CObject {
public:
    HGDIOBJ m_hObject = nullptr;

    CGdiObject() = default;
    ~CGdiObject() override;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    static CGdiObject* PASCAL FromHandle(HGDIOBJ hObject);  // temporary

    BOOL Attach(HGDIOBJ hObject);  // FALSE when it already holds one or hObject is null
    HGDIOBJ Detach();
    BOOL DeleteObject();  // FALSE when it holds none
    int GetObject(int nCount, LPVOID lpObject) const;
};

class CRgn : public CGdiObject {
public:
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    static CRgn* PASCAL FromHandle(HRGN hRgn);  // temporary

    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    BOOL CreateRectRgnIndirect(LPCRECT lpRect);
    // Combines the two regions into this one (which must exist); RGN_OR etc.
    // Returns the result's kind (NULLREGION, SIMPLEREGION, COMPLEXREGION) or ERROR.
    int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode);
    int CopyRgn(const CRgn* pRgnSrc);
    BOOL SetRectRgn(int x1, int y1, int x2, int y2);
    int OffsetRgn(int x, int y);
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT point) const;
    BOOL EqualRgn(const CRgn* pRgn) const;
    int GetRgnBox(LPRECT lpRect) const;
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    static CBrush* PASCAL FromHandle(HBRUSH hBrush);  // temporary

    BOOL CreateSolidBrush(COLORREF crColor);
};

class CBitmap : public CGdiObject {
public:
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    static CBitmap* PASCAL FromHandle(HBITMAP hBitmap);  // temporary

    // From the resource module (AfxGetResourceHandle).
    BOOL LoadBitmap(UINT nIDResource);
    BOOL LoadBitmap(LPCTSTR lpszResourceName);
    int GetBitmap(BITMAP* pBitMap) const;
};

// ---- device contexts -----------------------------------------------------------
class CDC : public CObject {
public:
    HDC m_hDC = nullptr;

    CDC() = default;
    ~CDC() override;  // deletes a DC made by CreateCompatibleDC
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    static CDC* PASCAL FromHandle(HDC hDC);  // temporary

    BOOL Attach(HDC hDC);
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();

    int SetBkMode(int nBkMode);
    int GetBkMode() const;
    COLORREF SetBkColor(COLORREF crColor);
    COLORREF SetTextColor(COLORREF crColor);
    // Selects the object; returns the one it replaced (temporary), null on failure.
    CGdiObject* SelectObject(CGdiObject* pObject);
    CBitmap* SelectObject(CBitmap* pBitmap);
    CBrush* SelectObject(CBrush* pBrush);
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                DWORD dwRop);
    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    void FillSolidRect(LPCRECT lpRect, COLORREF crColor);
    COLORREF GetPixel(int x, int y) const;

private:
    bool m_bOwnsDC = false;
};

// ---- windows -----------------------------------------------------------------
class CWnd : public CCmdTarget {
    DECLARE_MESSAGE_MAP()
public:
    HWND m_hWnd = nullptr;

    CWnd() = default;
    // Leaves the window itself alone but lets go of it: a window that this
    // object subclassed gets its former procedure back.
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The object of a window: the permanent one, else a temporary (null for null).
    static CWnd* PASCAL FromHandle(HWND hWnd);
    static CWnd* PASCAL FromHandlePermanent(HWND hWnd);

    // Makes this the window's permanent object without taking over its messages.
    BOOL Attach(HWND hWndNew);
    HWND Detach();
    // Makes this the window's permanent object and routes its messages through
    // this object's message map (the former procedure does the default handling).
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    virtual BOOL DestroyWindow();

    BOOL ShowWindow(int nCmdShow);
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsWindowVisible() const;
    CWnd* SetFocus();
    static CWnd* PASCAL GetFocus();
    BOOL SetForegroundWindow();
    CWnd* GetParent() const;
    CWnd* GetDlgItem(int nID) const;
    int GetDlgCtrlID() const;

    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    // The window takes over the region (see ::SetWindowRgn).
    int SetWindowRgn(HRGN hRgn, BOOL bRedraw);
    int GetWindowRgn(HRGN hRgn) const;

    void SetWindowText(LPCTSTR lpszString);
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // A message box owned by this window (::MessageBoxW; a null caption is the
    // platform's default caption).
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);

    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void UpdateWindow();

    // Dialog data exchange over DoDataExchange: FALSE moves the data into the
    // controls (and binds DDX_Control members); TRUE reads it back.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // Message handling: WindowProc routes a message through the message map
    // (OnWndMsg) and gives what no entry handles to DefWindowProc, the window's
    // default handling.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // A notification from the parent about this control (WM_DRAWITEM, the
    // WM_CTLCOLOR* messages); TRUE when this object handled it.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

protected:
    // The default handling of the message being handled now.
    LRESULT Default();
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void PreSubclassWindow();
    // After the window's last message (WM_NCDESTROY); the object is detached.
    virtual void PostNcDestroy();

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();

    WNDPROC m_pfnSuper = nullptr;  // the procedure a subclassed window had

private:
    friend class CDialog;
    friend struct AfxWndInternals;
    bool m_bDialogProcedure = false;  // messages arrive through the framework's dialog procedure
};

// ---- buttons -----------------------------------------------------------------
class CButton : public CWnd {
public:
    UINT GetState() const;
    void SetState(BOOL bHighlight);
    int GetCheck() const;
    void SetCheck(int nCheck);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);

    // Draws an owner-drawn button (BS_OWNERDRAW); the parent's WM_DRAWITEM
    // comes here. The plain button draws nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// ---- dialogs -----------------------------------------------------------------
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;  // TRUE: controls to members; FALSE: members to controls
    CWnd* m_pDlgWnd;
    BOOL m_bFailed = FALSE;  // some exchange failed (UpdateData then returns FALSE)

    // The dialog's control nIDC; null (and the exchange failed) when there is none.
    HWND PrepareCtrl(int nIDC);
    void Fail();
};

// Binds the dialog's control nIDC to rControl (subclassing it) the first time.
void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

class CDialog : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Runs the dialog from the template in the resource module; returns what
    // EndDialog was given, or -1 when the dialog could not be made.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    // WM_INITDIALOG: runs UpdateData(FALSE); TRUE lets the dialog manager set
    // the focus to the first control.
    virtual BOOL OnInitDialog();

    LPCTSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    // IDOK: UpdateData(TRUE), then EndDialog(IDOK). IDCANCEL: EndDialog(IDCANCEL).
    virtual void OnOK();
    virtual void OnCancel();
};

// ---- the application ------------------------------------------------------------
class CWinThread : public CCmdTarget {
public:
    CWnd* m_pMainWnd = nullptr;  // cleared when that window's object goes

    virtual BOOL InitInstance();
    // The message loop until WM_QUIT; returns ExitInstance().
    virtual int Run();
    virtual int ExitInstance();
    virtual CWnd* GetMainWnd();

protected:
    int m_nExitCode = 0;  // WM_QUIT's code
};

class CWinApp : public CWinThread {
    DECLARE_MESSAGE_MAP()
public:
    // The one application object of the program, a global constructed before
    // the program's entry. Without a name the application's name is the
    // executable's file name without its extension.
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    LPCTSTR m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LPTSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = 0;
    LPCTSTR m_pszExeName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;

    virtual BOOL InitApplication();

    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadIcon(LPCTSTR lpszResourceName) const;
    HICON LoadStandardIcon(LPCTSTR lpszIconName) const;
    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;

    // 1: one more wait cursor level; -1: one less (the cursor before the
    // first level comes back at 0); 0: show the wait cursor again if a level is open.
    virtual void DoWaitCursor(int nCode);
    // AfxMessageBox's work: caption the application's name, owner the main
    // window (or the active window when the main window has none).
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);

protected:
    // Where the application's profile settings would live:
    // HKEY_CURRENT_USER\Software\<key>\<application name>.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);

private:
    friend int AFXAPI AfxWinMain(HINSTANCE, HINSTANCE, LPTSTR, int);
    friend BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID);
    // Fixes the instance, the command line and the names at the program's entry.
    void SetUpForEntry(HINSTANCE hInstance, LPTSTR lpCmdLine, int nCmdShow);

    CString m_strAppName;
    CString m_strExeName;
    CString m_strRegistryKey;
    CString m_strProfileName;
    int m_nWaitCursorCount = 0;
    HCURSOR m_hcurWaitCursorRestore = nullptr;
};

// ---- global functions -------------------------------------------------------------
CWinApp* AFXAPI AfxGetApp();
CWnd* AFXAPI AfxGetMainWnd();
LPCTSTR AFXAPI AfxGetAppName();
HINSTANCE AFXAPI AfxGetInstanceHandle();
HINSTANCE AFXAPI AfxGetResourceHandle();
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource);

// A message box with the application's name as caption (CWinApp::DoMessageBox).
int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));

// The program's entry as the framework runs it: sets the application object
// up, calls InitInstance, and ends the program when it returns FALSE (with
// ExitInstance's code); otherwise runs the message loop.
int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
