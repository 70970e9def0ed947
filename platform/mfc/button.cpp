// Buttons, and the picture button that draws its bitmaps itself.
#include <afxext.h>

// ---- CButton ----------------------------------------------------------------------

UINT CButton::GetState() const { return static_cast<UINT>(::SendMessageW(m_hWnd, BM_GETSTATE, 0, 0)); }

void CButton::SetState(BOOL bHighlight) { ::SendMessageW(m_hWnd, BM_SETSTATE, bHighlight, 0); }

int CButton::GetCheck() const { return static_cast<int>(::SendMessageW(m_hWnd, BM_GETCHECK, 0, 0)); }

void CButton::SetCheck(int nCheck) { ::SendMessageW(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(nCheck), 0); }

// Only the low 16 bits of the window style are returned, which is where the button style bits
// live.
UINT CButton::GetButtonStyle() const { return static_cast<UINT>(::GetWindowLongW(m_hWnd, GWL_STYLE)) & 0xFFFF; }

void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) { ::SendMessageW(m_hWnd, BM_SETSTYLE, nStyle, bRedraw); }

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // A WM_DRAWITEM passed on from the parent is drawn here and reported as handled with result
    // TRUE; every other message goes to CWnd.
    if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult) *pResult = TRUE;
    return TRUE;
}

// ---- CBitmapButton ----------------------------------------------------------------

BOOL CBitmapButton::LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel, UINT nIDBitmapResourceFocus,
                                UINT nIDBitmapResourceDisabled) {
    // An id of zero means the button has no image for that state.
    auto name = [](UINT id) { return id ? MAKEINTRESOURCE(id) : nullptr; };
    return LoadBitmaps(name(nIDBitmapResource), name(nIDBitmapResourceSel), name(nIDBitmapResourceFocus),
                       name(nIDBitmapResourceDisabled));
}

BOOL CBitmapButton::LoadBitmaps(LPCTSTR lpszBitmapResource, LPCTSTR lpszBitmapResourceSel,
                                LPCTSTR lpszBitmapResourceFocus, LPCTSTR lpszBitmapResourceDisabled) {
    // All four bitmaps are released first, so a reload replaces the whole set and any state not
    // named stays empty.
    m_bitmap.DeleteObject();
    m_bitmapSel.DeleteObject();
    m_bitmapFocus.DeleteObject();
    m_bitmapDisabled.DeleteObject();
    // The normal image is required; if it is missing, no other image is loaded.
    if (!lpszBitmapResource || !m_bitmap.LoadBitmap(lpszBitmapResource)) return FALSE;
    // Every image asked for must be there.
    BOOL ok = TRUE;
    // Any requested image that fails to load makes the result FALSE, but the images that did load
    // are kept.
    if (lpszBitmapResourceSel) ok &= m_bitmapSel.LoadBitmap(lpszBitmapResourceSel);
    if (lpszBitmapResourceFocus) ok &= m_bitmapFocus.LoadBitmap(lpszBitmapResourceFocus);
    if (lpszBitmapResourceDisabled) ok &= m_bitmapDisabled.LoadBitmap(lpszBitmapResourceDisabled);
    return ok;
}

void CBitmapButton::SizeToContent() {
    BITMAP bm{};
    // The button takes the size of its normal bitmap and keeps its position, z-order and
    // activation.
    if (!m_bitmap.m_hObject || !m_bitmap.GetBitmap(&bm)) return;
    SetWindowPos(nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    if (!lpDIS) return;
    // The state's own image when there is one, else the normal image.
    const UINT state = lpDIS->itemState;
    CBitmap* pBitmap = &m_bitmap;
    // Selected wins over focus, and focus over disabled: a button that is both pressed and focused
    // but has no selected image shows its focus image.
    if ((state & ODS_SELECTED) && m_bitmapSel.m_hObject) pBitmap = &m_bitmapSel;
    else if ((state & ODS_FOCUS) && m_bitmapFocus.m_hObject) pBitmap = &m_bitmapFocus;
    else if ((state & ODS_DISABLED) && m_bitmapDisabled.m_hObject) pBitmap = &m_bitmapDisabled;
    if (!pBitmap->m_hObject) return;

    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CDC memory;
    if (!memory.CreateCompatibleDC(pDC)) return;
    // The bitmap is copied at the item's size from its top-left corner without stretching, and the
    // old bitmap is selected back before the memory DC is destroyed.
    CBitmap* pOld = memory.SelectObject(pBitmap);
    const RECT& rect = lpDIS->rcItem;
    pDC->BitBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(pOld);
}
