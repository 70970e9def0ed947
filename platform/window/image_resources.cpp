// Bitmaps and icons from a module's resources: LoadBitmapW (an RT_BITMAP is
// a DIB without its file header), LoadIconW (an RT_GROUP_ICON directory
// names its RT_ICON images; the one nearest the system's icon size with the
// most colours is taken) and LoadImageW for both. With no module,
// IDI_APPLICATION and the other system icon ids give the system's icon.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdi/bmp_reader.h"
#include "platform/gdi/icon.h"
#include "platform/kernel/last_error.h"
#include "platform/resources/resource_lookup.h"

using platform::kernel::setLastError;
namespace resources = platform::resources;

namespace {

constexpr WORD kFirstSystemIcon = 32512;  // IDI_APPLICATION
constexpr WORD kLastSystemIcon = 32516;   // IDI_ASTERISK

// One entry of an icon group, as resources store it (14 bytes).
struct GroupEntry {
    int width, height, bitCount;
    WORD id;
};

std::vector<GroupEntry> readGroup(std::span<const uint8_t> bytes) {
    std::vector<GroupEntry> entries;
    auto word = [&](size_t at) { return static_cast<WORD>(bytes[at] | (bytes[at + 1] << 8)); };
    if (bytes.size() < 6 || word(2) != 1) return entries;
    const size_t count = word(4);
    for (size_t i = 0; i < count; ++i) {
        const size_t at = 6 + i * 14;
        if (at + 14 > bytes.size()) break;
        entries.push_back(
            GroupEntry{bytes[at] ? bytes[at] : 256, bytes[at + 1] ? bytes[at + 1] : 256, word(at + 6), word(at + 12)});
    }
    return entries;
}

// The entry nearest the wanted size, then the deepest colour.
const GroupEntry* bestEntry(const std::vector<GroupEntry>& entries, int wanted) {
    const GroupEntry* best = nullptr;
    auto distance = [&](const GroupEntry& e) { return std::abs(e.width - wanted) + std::abs(e.height - wanted); };
    for (const auto& e : entries)
        if (!best || distance(e) < distance(*best) || (distance(e) == distance(*best) && e.bitCount > best->bitCount))
            best = &e;
    return best;
}

// The system's icon: a 32 x 32 blue tile with a white frame, as an icon image.
HICON systemIcon() {
    constexpr int kSize = 32;
    std::vector<uint8_t> image(40 + kSize * kSize * 4 + kSize * 4, 0);
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = kSize;
    header.biHeight = kSize * 2;
    header.biPlanes = 1;
    header.biBitCount = 32;
    std::memcpy(image.data(), &header, sizeof(header));
    uint8_t* pixels = image.data() + 40;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool frame = x < 2 || y < 2 || x >= kSize - 2 || y >= kSize - 2;
            uint8_t* p = pixels + (y * kSize + x) * 4;
            p[0] = frame ? 255 : 192;  // blue
            p[1] = frame ? 255 : 64;
            p[2] = frame ? 255 : 32;
            p[3] = 255;
        }
    return platform::gdi::createIconFromImage(image, true);
}

HICON loadIcon(HINSTANCE instance, LPCWSTR name, int wanted) {
    if (!instance) {
        const auto id = reinterpret_cast<ULONG_PTR>(name);
        if (IS_INTRESOURCE(name) && id >= kFirstSystemIcon && id <= kLastSystemIcon) return systemIcon();
        setLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    auto group = resources::findResourceData(instance, RT_GROUP_ICON, name);
    if (!group) return nullptr;
    const std::vector<GroupEntry> entries = readGroup(*group);
    const GroupEntry* entry = bestEntry(entries, wanted);
    if (!entry) {
        setLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    auto image = resources::findResourceData(instance, RT_ICON, MAKEINTRESOURCEW(entry->id));
    if (!image) return nullptr;
    // Loaded from a module: shared, so DestroyIcon leaves it alone.
    return platform::gdi::createIconFromImage(*image, true);
}

HBITMAP loadBitmap(HINSTANCE instance, LPCWSTR name) {
    if (!instance) {
        setLastError(ERROR_RESOURCE_NAME_NOT_FOUND);  // the platform offers no system bitmaps
        return nullptr;
    }
    auto bytes = resources::findResourceData(instance, RT_BITMAP, name);
    if (!bytes) return nullptr;
    return platform::gdi::createBitmapFromBmp(*bytes);
}

}  // namespace

extern "C" {

HICON WINAPI LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
    return loadIcon(hInstance, lpIconName, GetSystemMetrics(SM_CXICON));
}

HBITMAP WINAPI LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName) { return loadBitmap(hInstance, lpBitmapName); }

HANDLE WINAPI LoadImageW(HINSTANCE hinst, LPCWSTR lpszName, UINT uType, int cxDesired, int, UINT fuLoad) {
    if (fuLoad != LR_DEFAULTCOLOR) {
        setLastError(ERROR_NOT_SUPPORTED);  // files and other load options are not on this platform
        return nullptr;
    }
    switch (uType) {
        case IMAGE_BITMAP: return loadBitmap(hinst, lpszName);
        case IMAGE_ICON: return loadIcon(hinst, lpszName, cxDesired > 0 ? cxDesired : GetSystemMetrics(SM_CXICON));
        default: setLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

}  // extern "C"
