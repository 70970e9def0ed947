// The application object: its names and instance, the wait cursor, the
// framework's message box, and the module's global accessors.
#include <afxres.h>
#include <afxwin.h>

#include "module_state.h"

namespace platform::mfc {

// constinit makes the state constant-initialised, so it is ready before any global constructor,
// such as CWinApp's, stores into it.
ModuleState& moduleState() {
    static constinit ModuleState state;
    return state;
}

}  // namespace platform::mfc

using platform::mfc::moduleState;

namespace {

// "\Windows\AirSwitch.exe" gives "AirSwitch".
CString fileTitle(HINSTANCE hInstance) {
    // Returns an empty string when the path cannot be read. A name with no backslash gives
    // ReverseFind -1, so Mid(0) keeps it whole.
    WCHAR path[MAX_PATH] = {};
    if (GetModuleFileNameW(hInstance, path, MAX_PATH) == 0) return CString();
    CString name(path);
    name = name.Mid(name.ReverseFind(u'\\') + 1);
    int dot = name.ReverseFind(u'.');
    return dot < 0 ? name : name.Left(dot);
}

}  // namespace

// ---- CWinThread ----------------------------------------------------------------

BOOL CWinThread::InitInstance() { return TRUE; }

int CWinThread::Run() {
    MSG msg{};
    // GetMessageW returns 0 for WM_QUIT and -1 on failure, and both end the loop; only a WM_QUIT's
    // wParam becomes the exit code.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (msg.message == WM_QUIT) m_nExitCode = static_cast<int>(msg.wParam);
    return ExitInstance();
}

int CWinThread::ExitInstance() { return m_nExitCode; }

CWnd* CWinThread::GetMainWnd() { return m_pMainWnd; }

// ---- CWinApp ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName) {
    // m_pszAppName points into m_strAppName, so it stays valid as long as the object lives; a null
    // name leaves it null for SetUpForEntry to fill in.
    if (lpszAppName) {
        m_strAppName = lpszAppName;
        m_pszAppName = m_strAppName;
    }
    // The most recently constructed application becomes the one AfxGetApp returns.
    moduleState().app = this;
}

CWinApp::~CWinApp() {
    // Cleared only while this object is still the registered one, so destroying another
    // application does not clear the current one.
    if (moduleState().app == this) moduleState().app = nullptr;
}

void CWinApp::SetUpForEntry(HINSTANCE hInstance, LPTSTR lpCmdLine, int nCmdShow) {
    auto& module = moduleState();
    module.instance = hInstance;
    // The resource handle defaults to the instance only when AfxSetResourceHandle has not already
    // set one.
    if (!module.resources) module.resources = hInstance;
    m_hInstance = hInstance;
    m_lpCmdLine = lpCmdLine;
    m_nCmdShow = nCmdShow;

    m_strExeName = fileTitle(hInstance);
    m_pszExeName = m_strExeName;
    if (!m_pszAppName) {
        // The title string of the program's resources, else the file's name.
        if (!m_strAppName.LoadString(AFX_IDS_APP_TITLE)) m_strAppName = m_strExeName;
        m_pszAppName = m_strAppName;
    }
}

BOOL CWinApp::InitApplication() { return TRUE; }

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
    m_strRegistryKey = lpszRegistryKey;
    m_pszRegistryKey = m_strRegistryKey;
    // The profile name is the application name at the time of the call, so it must come after the
    // name is settled.
    m_strProfileName = m_pszAppName;
    m_pszProfileName = m_strProfileName;
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
    CString key;
    key.LoadString(nIDRegistryKey);
    SetRegistryKey(key);
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
    return ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource));
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const {
    return ::LoadIconW(AfxGetResourceHandle(), lpszResourceName);
}

HICON CWinApp::LoadStandardIcon(LPCTSTR lpszIconName) const { return ::LoadIconW(nullptr, lpszIconName); }

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const {
    return ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource));
}

HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursorW(nullptr, lpszCursorName); }

// Keeps a nesting count. A positive code shows the wait cursor and saves the previous cursor on
// the first call only; a negative code restores that cursor when the count reaches zero; zero
// shows the wait cursor again while any call is outstanding. For Begin, Begin, End the count is 1
// and the cursor is still the wait cursor; the next End restores it. An End at zero is ignored.
void CWinApp::DoWaitCursor(int nCode) {
    HCURSOR wait = ::LoadCursorW(nullptr, IDC_WAIT);
    if (nCode > 0) {
        HCURSOR previous = ::SetCursor(wait);
        if (m_nWaitCursorCount++ == 0) m_hcurWaitCursorRestore = previous;
    } else if (nCode < 0) {
        if (m_nWaitCursorCount > 0 && --m_nWaitCursorCount == 0) ::SetCursor(m_hcurWaitCursorRestore);
    } else if (m_nWaitCursorCount > 0) {
        ::SetCursor(wait);
    }
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT /*nIDPrompt*/) {
    HWND owner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    if (!::IsWindow(owner)) owner = nullptr;
    // A main window that a modal window has disabled cannot own the box: the
    // window the user works with now does.
    if (!owner || !::IsWindowEnabled(owner)) {
        if (HWND active = ::GetActiveWindow()) owner = active;
    }
    return ::MessageBoxW(owner, lpszPrompt, m_pszAppName, nType);
}

// ---- global functions ---------------------------------------------------------------

CWinApp* AFXAPI AfxGetApp() { return moduleState().app; }

CWnd* AFXAPI AfxGetMainWnd() {
    CWinApp* app = AfxGetApp();
    return app ? app->GetMainWnd() : nullptr;
}

LPCTSTR AFXAPI AfxGetAppName() {
    CWinApp* app = AfxGetApp();
    // Never null: an application without a name gives an empty string.
    return app && app->m_pszAppName ? app->m_pszAppName : u"";
}

HINSTANCE AFXAPI AfxGetInstanceHandle() { return moduleState().instance; }

HINSTANCE AFXAPI AfxGetResourceHandle() { return moduleState().resources; }

void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource) { moduleState().resources = hInstResource; }

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
    if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(lpszText, nType, nIDHelp);
    // Without an application the box has no caption of its own and is owned by the active window.
    return ::MessageBoxW(::GetActiveWindow(), lpszText, nullptr, nType);
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString text;
    text.LoadString(nIDPrompt);
    if (CWinApp* app = AfxGetApp())
        return app->DoMessageBox(text, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
    return ::MessageBoxW(::GetActiveWindow(), text, nullptr, nType);
}
