// GDI objects and device contexts as C++ objects over the platform's handles.
#include <afxwin.h>

#include "thread_state.h"

using platform::mfc::threadState;

// ---- CGdiObject ----------------------------------------------------------------

CGdiObject::~CGdiObject() { DeleteObject(); }

// The returned object belongs to the thread's state, not the caller. The same handle gives back
// the same object while it lives, and when dropped the object lets go of the handle without
// deleting it.
CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject) {
    return threadState().temporaryObject<CGdiObject>(hObject);
}

// Refuses to replace a held handle and refuses null, so when a create call fails the object stays
// empty and FALSE comes back.
BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    if (m_hObject || !hObject) return FALSE;
    m_hObject = hObject;
    return TRUE;
}

// Returns the handle without deleting it, so the destructor then has nothing to delete.
HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ hObject = m_hObject;
    m_hObject = nullptr;
    return hObject;
}

// Detach empties the object before the platform deletes the handle, so a second call returns FALSE
// instead of deleting twice.
BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectW(m_hObject, nCount, lpObject); }

// ---- CRgn --------------------------------------------------------------------------

CRgn* PASCAL CRgn::FromHandle(HRGN hRgn) { return threadState().temporaryObject<CRgn>(hRgn); }

// Goes through Attach, so it returns FALSE when the platform makes no region and when this object
// already holds one.
BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }

BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect) { return Attach(::CreateRectRgnIndirect(lpRect)); }

// Writes into this object's region, which must already exist. A null operand pointer passes a null
// handle.
int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode) {
    return ::CombineRgn(*this, pRgn1 ? static_cast<HRGN>(*pRgn1) : nullptr, pRgn2 ? static_cast<HRGN>(*pRgn2) : nullptr,
                        nCombineMode);
}

// RGN_COPY reads only the first source, so the second one is null.
int CRgn::CopyRgn(const CRgn* pRgnSrc) { return CombineRgn(pRgnSrc, nullptr, RGN_COPY); }

BOOL CRgn::SetRectRgn(int x1, int y1, int x2, int y2) { return ::SetRectRgn(*this, x1, y1, x2, y2); }

int CRgn::OffsetRgn(int x, int y) { return ::OffsetRgn(*this, x, y); }

BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }

BOOL CRgn::PtInRegion(POINT point) const { return ::PtInRegion(*this, point.x, point.y); }

// A null pointer compares unequal without calling the platform.
BOOL CRgn::EqualRgn(const CRgn* pRgn) const { return pRgn && ::EqualRgn(*this, *pRgn); }

int CRgn::GetRgnBox(LPRECT lpRect) const { return ::GetRgnBox(*this, lpRect); }

// ---- CBrush ------------------------------------------------------------------------

CBrush::CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }

CBrush* PASCAL CBrush::FromHandle(HBRUSH hBrush) { return threadState().temporaryObject<CBrush>(hBrush); }

BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }

// ---- CBitmap -------------------------------------------------------------------------

CBitmap* PASCAL CBitmap::FromHandle(HBITMAP hBitmap) { return threadState().temporaryObject<CBitmap>(hBitmap); }

BOOL CBitmap::LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCE(nIDResource)); }

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName) {
    // Loads from AfxGetResourceHandle() and fails like the creators above when a bitmap is already
    // held.
    return Attach(::LoadBitmapW(AfxGetResourceHandle(), lpszResourceName));
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const { return GetObject(sizeof(BITMAP), pBitMap); }

// ---- CDC -------------------------------------------------------------------------------

CDC::~CDC() { DeleteDC(); }

// Null gives null. Any other handle gets a temporary that Attach marks as not owned.
CDC* PASCAL CDC::FromHandle(HDC hDC) { return hDC ? threadState().temporaryDC(hDC) : nullptr; }

// An attached DC is never owned, so DeleteDC and the destructor leave it to whoever made it.
BOOL CDC::Attach(HDC hDC) {
    if (m_hDC || !hDC) return FALSE;
    m_hDC = hDC;
    m_bOwnsDC = false;
    return TRUE;
}

// Also clears ownership, so the caller takes over deleting a DC made here.
HDC CDC::Detach() {
    HDC hDC = m_hDC;
    m_hDC = nullptr;
    m_bOwnsDC = false;
    return hDC;
}

// A null pDC asks for a memory DC compatible with the screen. Only a DC made here is marked as
// owned.
BOOL CDC::CreateCompatibleDC(CDC* pDC) {
    if (m_hDC) return FALSE;
    m_hDC = ::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr);
    m_bOwnsDC = m_hDC != nullptr;
    return m_hDC != nullptr;
}

// Attached DCs are not deleted: this returns FALSE and keeps the handle.
BOOL CDC::DeleteDC() {
    if (!m_hDC || !m_bOwnsDC) return FALSE;
    return ::DeleteDC(Detach());
}

int CDC::SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }

int CDC::GetBkMode() const { return ::GetBkMode(m_hDC); }

COLORREF CDC::SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }

COLORREF CDC::SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }

// The platform returns the handle selected before, wrapped as a temporary. The caller can keep
// that pointer to select the old object back. A null argument selects nothing.
CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
    if (!pObject) return nullptr;
    return CGdiObject::FromHandle(::SelectObject(m_hDC, pObject->m_hObject));
}

// The typed overloads wrap the previous handle as their own type, so the temporary lookup reuses
// only an object of that type.
CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
    if (!pBitmap) return nullptr;
    return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, pBitmap->m_hObject)));
}

CBrush* CDC::SelectObject(CBrush* pBrush) {
    if (!pBrush) return nullptr;
    return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, pBrush->m_hObject)));
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) {
    // A null brush draws nothing. The brush is passed as its handle.
    if (pBrush) ::FillRect(m_hDC, lpRect, *pBrush);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF crColor) {
    // The brush lasts only for this call, and its destructor deletes it after the fill.
    CBrush brush(crColor);
    FillRect(lpRect, &brush);
}

COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
