/*
 * Keeps a device context's drawing state and gives each drawing call a short-lived view of it.
 * Each DeviceContext holds its brush, pen, font and, for memory contexts, bitmap through select,
 * which keeps every held object's selections count in step. A window context draws on its
 * DrawTarget's surface at the target's origin and inside the target's clip. A memory context draws
 * on its bitmap's surface at (0, 0). A Canvas captures the surface, origin and effective clip when
 * it is made, grows a touched rectangle as spans are drawn, and when destroyed writes that area
 * back to the bitmap's pixel memory or reports it to the window. Window contexts are created,
 * retargeted and released under gdiLock through the handle table.
 */
#include "device_context.h"

#include <climits>
#include <cstdint>

namespace platform::gdi {

DeviceContext::DeviceContext(Kind kind) : kind(kind) {
    // Slots start empty, so select skips its decrement and only raises each stock object's count;
    // the destructor's decrements match these increments.
    select(brush, stockObject(WHITE_BRUSH), stockAs<Brush>(WHITE_BRUSH));
    select(pen, stockObject(BLACK_PEN), stockAs<Pen>(BLACK_PEN));
    select(font, stockObject(SYSTEM_FONT), stockAs<Font>(SYSTEM_FONT));
    // Only memory contexts get a bitmap here; surface() and monochrome() dereference bitmap.object
    // for them without a check.
    if (kind == Kind::memory) select(bitmap, defaultBitmapHandle(), defaultBitmap());
}

DeviceContext::~DeviceContext() {
    // A window context never fills its bitmap slot, so that entry is null and is skipped.
    for (GdiObject* held : {static_cast<GdiObject*>(bitmap.object.get()), static_cast<GdiObject*>(brush.object.get()),
                            static_cast<GdiObject*>(pen.object.get()), static_cast<GdiObject*>(font.object.get())})
        if (held) --held->selections;
}

Surface* DeviceContext::surface() const {
    // For a window context the surface may be null, which systemClip and Canvas handle.
    return kind == Kind::memory ? bitmap.object->surface().get() : target.surface.get();
}

POINT DeviceContext::origin() const { return kind == Kind::memory ? POINT{0, 0} : target.origin; }

Region DeviceContext::systemClip() const {
    const Surface* s = surface();
    if (!s) return {};
    Region clip(RECT{0, 0, s->width(), s->height()});
    // Only window contexts narrow the surface rectangle by the target's clip; a memory context may
    // draw on its whole bitmap.
    return kind == Kind::window ? clip.intersected(target.clip) : clip;
}

Region DeviceContext::effectiveClip() const {
    Region clip = systemClip();
    if (userClip) {
        const POINT o = origin();
        // The program's clip is kept in DC coordinates and shifted into surface coordinates here:
        // with origin (10, 20), a clip of (0, 0, 5, 5) becomes (10, 20, 15, 25).
        clip = clip.intersected(userClip->offset(o.x, o.y));
    }
    return clip;
}

std::shared_ptr<DeviceContext> resolveDC(HDC hdc) { return kernel::resolveHandle<DeviceContext>(hdc); }

Canvas::Canvas(DeviceContext& dc) : dc_(dc), surface_(dc.surface()), origin_(dc.origin()), clip_(dc.effectiveClip()) {
    // The bitmap's surface is refreshed from its pixel memory first, so drawing lands on what the
    // program last wrote there.
    if (dc.kind == DeviceContext::Kind::memory) dc.bitmap.object->syncFromDib();
}

Canvas::~Canvas() {
    // An empty touched rectangle means no span was drawn, so nothing is copied back or reported.
    if (touched_.right <= touched_.left) return;
    if (dc_.kind == DeviceContext::Kind::memory) dc_.bitmap.object->syncToDib(touched_);
    else windowSurfaceDrawn(dc_.target.window, touched_);
}

RECT Canvas::toSurface(const RECT& r) const {
    // Clamped: a program's coordinates may be anything.
    auto shift = [](LONG v, LONG by) {
        // The sum is taken in 64 bits before narrowing: left = INT32_MAX with origin.x = 10
        // becomes INT32_MAX rather than wrapping negative.
        return static_cast<LONG>(std::clamp<int64_t>(int64_t{v} + by, INT32_MIN, INT32_MAX));
    };
    return {shift(r.left, origin_.x), shift(r.top, origin_.y), shift(r.right, origin_.x), shift(r.bottom, origin_.y)};
}

bool Canvas::drawable(int64_t dcX, int64_t dcY) const {
    // Bounds are checked before the clip test, so the casts to LONG below only ever see on-surface
    // values.
    const int64_t x = dcX + origin_.x, y = dcY + origin_.y;
    return surface_ && x >= 0 && y >= 0 && x < surface_->width() && y < surface_->height() &&
        clip_.contains(static_cast<LONG>(x), static_cast<LONG>(y));
}

uint16_t Canvas::pixelFor(COLORREF color) const { return monochrome() ? monochromeOf(color) : toRgb565(color); }

void Canvas::fill(const RECT& dcRect, uint16_t pixel) {
    forEachSpan(toSurface(dcRect),
                [pixel](uint16_t* row, int, int x0, int x1) { std::fill(row + x0, row + x1, pixel); });
}

void Canvas::touch(const RECT& area) {
    // The first touched area replaces the initial empty rectangle, since a union with {0, 0, 0, 0}
    // would stretch the box to the surface corner.
    if (touched_.right <= touched_.left) {
        touched_ = area;
        return;
    }
    touched_ = {std::min(touched_.left, area.left), std::min(touched_.top, area.top),
                std::max(touched_.right, area.right), std::max(touched_.bottom, area.bottom)};
}

uint16_t blend565(uint16_t dst, uint16_t color, unsigned alpha) {
    // Full and zero coverage return an input unchanged, skipping the arithmetic.
    if (alpha >= 255) return color;
    if (alpha == 0) return dst;
    // Rounds to nearest: blending 31 over 0 at alpha 128 gives (3968 + 127) / 255 = 16.
    auto mix = [alpha](unsigned under, unsigned over) { return (over * alpha + under * (255 - alpha) + 127) / 255; };
    // Each channel is mixed at its own width (5, 6 and 5 bits), so results never exceed the field
    // they are packed back into.
    const unsigned r = mix(dst >> 11, color >> 11);
    const unsigned g = mix((dst >> 5) & 0x3F, (color >> 5) & 0x3F);
    const unsigned b = mix(dst & 0x1F, color & 0x1F);
    return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

uint16_t monochromeOf(COLORREF color) {
    // The weights add up to 100: pure green gives 255 * 59 / 100 = 150 and maps to white, while
    // pure red gives 76 and maps to black.
    const unsigned brightness = (GetRValue(color) * 30 + GetGValue(color) * 59 + GetBValue(color) * 11) / 100;
    return brightness >= 128 ? 0xFFFF : 0x0000;
}

HDC createWindowDC(const DrawTarget& target) {
    std::lock_guard lock(gdiLock());
    auto dc = std::make_shared<DeviceContext>(DeviceContext::Kind::window);
    dc->target = target;
    return static_cast<HDC>(insertObject(std::move(dc)));
}

void retargetWindowDC(HDC hdc, const DrawTarget& target) {
    std::lock_guard lock(gdiLock());
    auto dc = kernel::handleTable().lookupAs<DeviceContext>(hdc);
    // Unknown handles and memory-context handles are ignored without an error.
    if (dc && dc->kind == DeviceContext::Kind::window) dc->target = target;
}

void releaseWindowDC(HDC hdc) {
    // Declared before the lock so the removed object, if this was its last reference, is destroyed
    // after gdiLock is unlocked; placing it after the guard would run that destructor under the
    // lock.
    std::shared_ptr<kernel::KernelObject> released;  // dropped after the lock
    std::lock_guard lock(gdiLock());
    auto dc = kernel::handleTable().lookupAs<DeviceContext>(hdc);
    // Only window contexts are taken out of the handle table here.
    if (dc && dc->kind == DeviceContext::Kind::window) released = kernel::handleTable().remove(hdc);
}

}  // namespace platform::gdi
