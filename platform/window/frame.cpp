// The frame of a window: its border, its caption bar and the caption's close,
// OK and help buttons, drawn straight into the window's surface.
#include <algorithm>
#include <array>

#include "focus.h"
#include "paint.h"
#include "screen.h"
#include "screen_changes.h"

namespace platform::window {

namespace {

// Button glyphs, 7 rows of 9 columns ('#' set).
using Glyph = std::array<const char*, 7>;
constexpr Glyph kCloseGlyph = {"#.......#", ".#.....#.", "..#...#..", "...#.#...",
                               "..#...#..", ".#.....#.", "#.......#"};
constexpr Glyph kOkGlyph = {".###.#..#", "#...##.#.", "#...###..", "#...##...", "#...###..", "#...##.#.", ".###.#..#"};
constexpr Glyph kHelpGlyph = {"...###...", "..#...#..", "......#..", ".....#...",
                              "....#....", ".........", "....#...."};

// Painter writes straight into the top-level window's 16-bit surface. Callers give rectangles in
// window coordinates, and each fill is shifted by origin and cut to the clip rectangles, so only
// the parts of the frame inside the clip are touched.
struct Painter {
    gdi::Surface& surface;
    const gdi::Region& clip;
    POINT origin;  // the window's (0, 0) in the surface

    // Converts the colour to RGB565 once, then writes the part of r inside each clip rectangle row
    // by row. For example, with origin (10, 20), r {0, 0, 4, 2} becomes {10, 20, 14, 22}, and a
    // clip rectangle {12, 0, 100, 100} leaves columns 12 and 13 of rows 20 and 21. A part whose
    // top is not above its bottom writes nothing.
    void fill(RECT r, COLORREF color) const {
        r = RECT{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
        const uint16_t pixel = gdi::toRgb565(color);
        for (const RECT& c : clip.rects()) {
            RECT part = intersect(r, c);
            for (LONG y = part.top; y < part.bottom; ++y) {
                uint16_t* row = surface.row(static_cast<int>(y));
                for (LONG x = part.left; x < part.right; ++x) row[x] = pixel;
            }
        }
    }

    // Four bands of the given thickness, all inside r. The corners are filled twice with the same
    // colour.
    void outline(RECT r, int thickness, COLORREF color) const {
        fill(RECT{r.left, r.top, r.right, r.top + thickness}, color);
        fill(RECT{r.left, r.bottom - thickness, r.right, r.bottom}, color);
        fill(RECT{r.left, r.top, r.left + thickness, r.bottom}, color);
        fill(RECT{r.right - thickness, r.top, r.right, r.bottom}, color);
    }

    // Centres the 9 x 7 shape in the rectangle with integer division. A face {2, 2, 20, 18} gives
    // left (2+20-9)/2 = 6 and top (2+18-7)/2 = 6. Each '#' becomes a 1 x 1 fill, so it is clipped
    // like everything else.
    void glyph(const RECT& button, const Glyph& shape, COLORREF color) const {
        const int left = (button.left + button.right - 9) / 2;
        const int top = (button.top + button.bottom - 7) / 2;
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 9; ++column)
                if (shape[static_cast<size_t>(row)][column] == '#')
                    fill(RECT{left + column, top + row, left + column + 1, top + row + 1}, color);
    }
};

// The title, left in the caption up to the first button, through a DC of the
// window clipped to the caption.
void paintTitle(Window& window, const gdi::DrawTarget& whole, const RECT& captionArea, bool active) {
    // With no text, or when the buttons leave the caption no width, nothing is drawn.
    if (window.text.empty() || rectEmpty(captionArea)) return;
    gdi::DrawTarget target = whole;
    // The caption is moved into surface coordinates and intersected with the window's clip. This
    // keeps the text off the border and off the buttons to the right of captionArea.
    target.clip = whole.clip.intersected(
        gdi::Region(RECT{captionArea.left + whole.origin.x, captionArea.top + whole.origin.y,
                         captionArea.right + whole.origin.x, captionArea.bottom + whole.origin.y}));
    HDC dc = gdi::createWindowDC(target);
    // If no DC is available, the title is skipped; the border, caption and buttons are already
    // painted by then.
    if (!dc) return;
    SetBkMode(dc, TRANSPARENT);
    const int color = active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT;
    SetTextColor(dc, systemColor(color & ~SYS_COLOR_INDEX_FLAG));
    // Text inset: 4 pixels from the caption's left edge and 2 from its right.
    RECT text{captionArea.left + 4, captionArea.top, captionArea.right - 2, captionArea.bottom};
    DrawTextW(dc, reinterpret_cast<LPCWSTR>(window.text.c_str()), static_cast<int>(window.text.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    gdi::releaseWindowDC(dc);
}

void paintButton(const Painter& painter, const RECT& button, const Glyph& shape) {
    if (rectEmpty(button)) return;
    // The face is inset 2 pixels on every side: a button {100, 2, 120, 20} gives a face {102, 4,
    // 118, 18}. The face is filled, its edge is overdrawn with a 1-pixel shadow line, and the
    // glyph is centred in it.
    RECT face{button.left + 2, button.top + 2, button.right - 2, button.bottom - 2};
    painter.fill(face, systemColor(COLOR_BTNFACE & ~SYS_COLOR_INDEX_FLAG));
    painter.outline(face, 1, systemColor(COLOR_BTNSHADOW & ~SYS_COLOR_INDEX_FLAG));
    painter.glyph(face, shape, systemColor(COLOR_BTNTEXT & ~SYS_COLOR_INDEX_FLAG));
}

}  // namespace

void paintFrame(Window& window) {
    Window& top = topLevelOf(window);
    // Drawing needs the top-level window's surface and a showing window. The style decides the
    // border thickness and the caption height; when both are zero there is nothing to paint.
    if (!top.surface || !isShowing(window)) return;
    FrameMetrics frame = frameOf(window.style, window.exStyle);
    if (!frame.border && !frame.caption) return;

    gdi::DrawTarget whole = drawTargetFor(window, WindowDc::Kind::Whole, nullptr);
    RECT client = clientAreaInWindow(window);
    // The client rectangle, moved into surface coordinates, is cut out of the whole-window clip,
    // so frame painting never writes over client pixels.
    gdi::Region clip =
        whole.clip.subtracted(gdi::Region(RECT{client.left + whole.origin.x, client.top + whole.origin.y,
                                               client.right + whole.origin.x, client.bottom + whole.origin.y}));
    // Told first: a watcher composes under the window lock, held until the frame is drawn.
    noteWindowArea(window);
    // The gdi lock is held across every surface write, including the DC drawing in paintTitle.
    std::lock_guard lock(gdi::gdiLock());
    Painter painter{*top.surface, clip, whole.origin};
    const RECT all{0, 0, window.width(), window.height()};
    if (frame.border) painter.outline(all, frame.border, systemColor(COLOR_WINDOWFRAME & ~SYS_COLOR_INDEX_FLAG));
    if (!frame.caption) return;
    const bool active = foregroundWindow() == &window;
    const int captionColor = active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION;
    // The caption lies inside the border: with border 2, caption 18 and width 200 it is {2, 2,
    // 198, 20}.
    RECT caption{frame.border, frame.border, window.width() - frame.border, frame.border + frame.caption};
    painter.fill(caption, systemColor(captionColor & ~SYS_COLOR_INDEX_FLAG));
    CaptionButtons buttons = captionButtonsOf(window);
    paintButton(painter, buttons.close, kCloseGlyph);
    paintButton(painter, buttons.ok, kOkGlyph);
    paintButton(painter, buttons.help, kHelpGlyph);
    // The title area ends at the leftmost non-empty button. With caption.right 198, close at 178
    // and help at 158, it ends at 158.
    for (const RECT& button : {buttons.close, buttons.ok, buttons.help})
        if (!rectEmpty(button)) caption.right = std::min(caption.right, button.left);
    // The title is drawn last, over the caption fill.
    paintTitle(window, whole, caption, active);
}

}  // namespace platform::window
