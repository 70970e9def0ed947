// A bitmap over the caller's pixels (CreateBitmapFromBuffer): IBitmapImage for
// locking its pixels, IImage for pushing them into a sink.
//
// The caller's buffer is used in place, never copied: it must outlive the
// bitmap. A lock in the bitmap's own format points into that buffer; a lock in
// another supported format works on a converted copy, which a write lock
// converts back at UnlockBits.
//
// Thread: one at a time.
#pragma once

#include <imaging.h>

#include <optional>
#include <vector>

#include "com_object.h"

namespace platform::com {

// E_INVALIDARG for a bitmap record that describes no usable pixels.
HRESULT makeBitmapFromBuffer(const BitmapData& pixels, IBitmapImage** bitmap);

class BitmapImage final : public ComObject<IBitmapImage, IImage> {
public:
    explicit BitmapImage(const BitmapData& pixels) : pixels_(pixels) {}

    // IBitmapImage
    STDMETHODIMP GetSize(SIZE* size) override;
    STDMETHODIMP GetPixelFormatID(PixelFormatID* pixelFormat) override;
    STDMETHODIMP LockBits(const RECT* rect, UINT flags, PixelFormatID pixelFormat,
                          BitmapData* lockedBitmapData) override;
    STDMETHODIMP UnlockBits(const BitmapData* lockedBitmapData) override;
    STDMETHODIMP GetPalette(ColorPalette** palette) override;
    STDMETHODIMP SetPalette(const ColorPalette* palette) override;

    // IImage
    STDMETHODIMP GetPhysicalDimension(SIZE* size) override;
    STDMETHODIMP GetImageInfo(ImageInfo* imageInfo) override;
    STDMETHODIMP SetImageFlags(UINT flags) override;
    STDMETHODIMP Draw(HDC hdc, const RECT* dstRect, const RECT* srcRect) override;
    STDMETHODIMP PushIntoSink(IImageSink* sink) override;
    STDMETHODIMP GetThumbnail(UINT thumbWidth, UINT thumbHeight, IImage** thumbImage) override;

private:
    struct Lock {
        RECT rect;
        UINT flags;
        BitmapData handedOut;
        std::vector<BYTE> copy;  // the converted pixels, when not in place
        bool inPlace;
    };

    BYTE* pixelAt(LONG x, LONG y) const;
    // Copies the locked rectangle between the bitmap and the lock's pixels.
    void copyOut(const Lock& lock) const;
    void copyBack(const Lock& lock) const;

    const BitmapData pixels_;
    std::optional<Lock> lock_;
};

}  // namespace platform::com
