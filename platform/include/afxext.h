// Framework extensions: the picture button.
#pragma once

#include <afxwin.h>

// An owner-drawn button (BS_OWNERDRAW) that shows bitmaps from the resource
// module: the normal image, and optionally one for pressed, focused and
// disabled. A state without its own image shows the normal one.
class CBitmapButton : public CButton {
public:
    // Loads the images (0 or NULL: none for that state); FALSE when the normal
    // image cannot be loaded. Images loaded before are released first.
    BOOL LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel = 0,
                     UINT nIDBitmapResourceFocus = 0, UINT nIDBitmapResourceDisabled = 0);
    BOOL LoadBitmaps(LPCTSTR lpszBitmapResource, LPCTSTR lpszBitmapResourceSel = nullptr,
                     LPCTSTR lpszBitmapResourceFocus = nullptr,
                     LPCTSTR lpszBitmapResourceDisabled = nullptr);
    // Resizes the button to the normal image, keeping its position.
    void SizeToContent();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    CBitmap m_bitmap;
    CBitmap m_bitmapSel;
    CBitmap m_bitmapFocus;
    CBitmap m_bitmapDisabled;
};
