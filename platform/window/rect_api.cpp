// The rectangle functions: SetRect, SetRectEmpty, CopyRect, IsRectEmpty,
// EqualRect, PtInRect, OffsetRect, InflateRect, IntersectRect, UnionRect.
// A null pointer fails the call (FALSE) and changes nothing.
#include <windows.h>

#include <algorithm>

namespace {

// A zero-width or flipped rect counts as empty: {10,0,5,5} is empty.
bool empty(const RECT& rc) { return rc.left >= rc.right || rc.top >= rc.bottom; }

}  // namespace

extern "C" {

BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
    if (!lprc) return FALSE;
    *lprc = RECT{xLeft, yTop, xRight, yBottom};
    return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT lprc) { return SetRect(lprc, 0, 0, 0, 0); }

BOOL WINAPI CopyRect(LPRECT lprcDst, CONST RECT* lprcSrc) {
    if (!lprcDst || !lprcSrc) return FALSE;
    *lprcDst = *lprcSrc;
    return TRUE;
}

// A null pointer counts as empty and gives TRUE.
BOOL WINAPI IsRectEmpty(CONST RECT* lprc) { return !lprc || empty(*lprc); }

BOOL WINAPI EqualRect(CONST RECT* lprc1, CONST RECT* lprc2) {
    if (!lprc1 || !lprc2) return FALSE;
    // All four edges must match, so two empty rects in different places are unequal.
    return lprc1->left == lprc2->left && lprc1->top == lprc2->top && lprc1->right == lprc2->right &&
        lprc1->bottom == lprc2->bottom;
}

BOOL WINAPI PtInRect(CONST RECT* lprc, POINT pt) {
    if (!lprc) return FALSE;
    // Left and top are inside, right and bottom are not: in {0,0,10,10}, (9,9) is in and (10,5) is
    // out.
    return pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}

BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy) {
    if (!lprc) return FALSE;
    // Both edges of each axis move together, so the size is kept.
    lprc->left += dx;
    lprc->right += dx;
    lprc->top += dy;
    lprc->bottom += dy;
    return TRUE;
}

BOOL WINAPI InflateRect(LPRECT lprc, int dx, int dy) {
    if (!lprc) return FALSE;
    // Each side moves by the amount: {0,0,10,10} with dx 2, dy 3 becomes {-2,-3,12,13}. Negative
    // values shrink it, even past empty.
    lprc->left -= dx;
    lprc->right += dx;
    lprc->top -= dy;
    lprc->bottom += dy;
    return TRUE;
}

// An empty intersection leaves the destination empty (all zero) and answers FALSE.
BOOL WINAPI IntersectRect(LPRECT lprcDst, CONST RECT* lprcSrc1, CONST RECT* lprcSrc2) {
    if (!lprcDst || !lprcSrc1 || !lprcSrc2) return FALSE;
    // The overlap of {0,0,10,10} and {5,5,20,20} is {5,5,10,10}.
    const RECT overlap{std::max(lprcSrc1->left, lprcSrc2->left), std::max(lprcSrc1->top, lprcSrc2->top),
                       std::min(lprcSrc1->right, lprcSrc2->right), std::min(lprcSrc1->bottom, lprcSrc2->bottom)};
    if (empty(*lprcSrc1) || empty(*lprcSrc2) || empty(overlap)) {
        *lprcDst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *lprcDst = overlap;
    return TRUE;
}

// The smallest rectangle holding both; an empty source counts as nothing.
BOOL WINAPI UnionRect(LPRECT lprcDst, CONST RECT* lprcSrc1, CONST RECT* lprcSrc2) {
    if (!lprcDst || !lprcSrc1 || !lprcSrc2) return FALSE;
    const bool empty1 = empty(*lprcSrc1), empty2 = empty(*lprcSrc2);
    if (empty1 && empty2) {
        *lprcDst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    // An empty source is ignored, not widened into: {0,0,0,0} with {5,5,10,10} gives {5,5,10,10},
    // not {0,0,10,10}.
    if (empty1) *lprcDst = *lprcSrc2;
    else if (empty2) *lprcDst = *lprcSrc1;
    else
        *lprcDst = RECT{std::min(lprcSrc1->left, lprcSrc2->left), std::min(lprcSrc1->top, lprcSrc2->top),
                        std::max(lprcSrc1->right, lprcSrc2->right), std::max(lprcSrc1->bottom, lprcSrc2->bottom)};
    return TRUE;
}

}  // extern "C"
