#include "bitmap_image.h"

#include <cstdlib>
#include <new>

#include "imaging_faults.h"
#include "pixel_formats.h"

namespace platform::com {

namespace {

bool failing(ImagingStep step) { return imagingFaults().stepFails(step); }

// The screen's resolution, which a bitmap without one of its own is taken to have.
constexpr double kDefaultDpi = 96.0;

}  // namespace

HRESULT makeBitmapFromBuffer(const BitmapData& pixels, IBitmapImage** bitmap) {
    if (pixels.Width == 0 || pixels.Height == 0 || !pixels.Scan0 || !isSupportedPixelFormat(pixels.PixelFormat) ||
        pixels.Width > 0x7FFFFFFF / 4 || pixels.Height > 0x7FFFFFFF ||
        static_cast<uint64_t>(std::llabs(pixels.Stride)) < uint64_t{pixels.Width} * bytesPerPixel(pixels.PixelFormat))
        return E_INVALIDARG;
    auto* image = new (std::nothrow) BitmapImage(pixels);
    if (!image) return E_OUTOFMEMORY;
    *bitmap = image;
    return S_OK;
}

BYTE* BitmapImage::pixelAt(LONG x, LONG y) const {
    return static_cast<BYTE*>(pixels_.Scan0) + static_cast<ptrdiff_t>(y) * pixels_.Stride +
        static_cast<ptrdiff_t>(x) * bytesPerPixel(pixels_.PixelFormat);
}

STDMETHODIMP BitmapImage::GetSize(SIZE* size) {
    if (failing(ImagingStep::GetSize)) return E_FAIL;
    if (!size) return E_INVALIDARG;
    size->cx = static_cast<LONG>(pixels_.Width);
    size->cy = static_cast<LONG>(pixels_.Height);
    return S_OK;
}

STDMETHODIMP BitmapImage::GetPixelFormatID(PixelFormatID* pixelFormat) {
    if (!pixelFormat) return E_INVALIDARG;
    *pixelFormat = pixels_.PixelFormat;
    return S_OK;
}

STDMETHODIMP BitmapImage::LockBits(const RECT* rect, UINT flags, PixelFormatID pixelFormat,
                                   BitmapData* lockedBitmapData) {
    if (failing(ImagingStep::LockBits)) return E_FAIL;
    if (!lockedBitmapData || !(flags & (ImageLockModeRead | ImageLockModeWrite)) ||
        !isSupportedPixelFormat(pixelFormat))
        return E_INVALIDARG;
    if (lock_) return E_FAIL;  // one lock at a time
    RECT area = rect ? *rect : RECT{0, 0, static_cast<LONG>(pixels_.Width), static_cast<LONG>(pixels_.Height)};
    if (area.left < 0 || area.top < 0 || area.left >= area.right || area.top >= area.bottom ||
        area.right > static_cast<LONG>(pixels_.Width) || area.bottom > static_cast<LONG>(pixels_.Height))
        return E_INVALIDARG;

    Lock lock{area, flags, {}, {}, false};
    UINT width = static_cast<UINT>(area.right - area.left), height = static_cast<UINT>(area.bottom - area.top);
    UINT rowBytes = width * bytesPerPixel(pixelFormat);
    lock.handedOut = {width, height, 0, pixelFormat, nullptr, 0};
    if (flags & ImageLockModeUserInputBuf) {
        if (!lockedBitmapData->Scan0 || static_cast<UINT>(std::abs(lockedBitmapData->Stride)) < rowBytes)
            return E_INVALIDARG;
        lock.handedOut.Scan0 = lockedBitmapData->Scan0;
        lock.handedOut.Stride = lockedBitmapData->Stride;
    } else if (pixelFormat == pixels_.PixelFormat) {
        lock.inPlace = true;
        lock.handedOut.Scan0 = pixelAt(area.left, area.top);
        lock.handedOut.Stride = pixels_.Stride;
    } else {
        try {
            lock.copy.resize(size_t{rowBytes} * height);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        lock.handedOut.Scan0 = lock.copy.data();
        lock.handedOut.Stride = static_cast<INT>(rowBytes);
    }
    if (!lock.inPlace && (flags & ImageLockModeRead)) copyOut(lock);
    lock_ = std::move(lock);
    // A lock on a converted copy points at the vector's own storage, which the
    // move kept in place.
    *lockedBitmapData = lock_->handedOut;
    return S_OK;
}

void BitmapImage::copyOut(const Lock& lock) const {
    const BitmapData& out = lock.handedOut;
    for (UINT y = 0; y < out.Height; ++y)
        convertRow(pixelAt(lock.rect.left, lock.rect.top + static_cast<LONG>(y)), pixels_.PixelFormat,
                   static_cast<BYTE*>(out.Scan0) + static_cast<ptrdiff_t>(y) * out.Stride, out.PixelFormat, out.Width);
}

void BitmapImage::copyBack(const Lock& lock) const {
    const BitmapData& out = lock.handedOut;
    for (UINT y = 0; y < out.Height; ++y)
        convertRow(static_cast<const BYTE*>(out.Scan0) + static_cast<ptrdiff_t>(y) * out.Stride, out.PixelFormat,
                   pixelAt(lock.rect.left, lock.rect.top + static_cast<LONG>(y)), pixels_.PixelFormat, out.Width);
}

STDMETHODIMP BitmapImage::UnlockBits(const BitmapData* lockedBitmapData) {
    if (!lock_) return E_FAIL;
    if (!lockedBitmapData || lockedBitmapData->Scan0 != lock_->handedOut.Scan0) return E_INVALIDARG;
    if (!lock_->inPlace && (lock_->flags & ImageLockModeWrite)) copyBack(*lock_);
    lock_.reset();
    // A failing unlock still ends the lock, so the bitmap never stays locked.
    return failing(ImagingStep::UnlockBits) ? E_FAIL : S_OK;
}

// The supported formats have no palette.
STDMETHODIMP BitmapImage::GetPalette(ColorPalette**) { return E_NOTIMPL; }
STDMETHODIMP BitmapImage::SetPalette(const ColorPalette*) { return E_NOTIMPL; }

// In hundredths of a millimetre.
STDMETHODIMP BitmapImage::GetPhysicalDimension(SIZE* size) {
    if (!size) return E_INVALIDARG;
    size->cx = static_cast<LONG>(pixels_.Width * 2540.0 / kDefaultDpi + 0.5);
    size->cy = static_cast<LONG>(pixels_.Height * 2540.0 / kDefaultDpi + 0.5);
    return S_OK;
}

STDMETHODIMP BitmapImage::GetImageInfo(ImageInfo* imageInfo) {
    if (!imageInfo) return E_INVALIDARG;
    *imageInfo = {};
    imageInfo->RawDataFormat = ImageFormatMemoryBMP;
    imageInfo->PixelFormat = pixels_.PixelFormat;
    imageInfo->Width = pixels_.Width;
    imageInfo->Height = pixels_.Height;
    imageInfo->TileWidth = pixels_.Width;
    imageInfo->TileHeight = pixels_.Height;
    imageInfo->Xdpi = imageInfo->Ydpi = kDefaultDpi;
    return S_OK;
}

STDMETHODIMP BitmapImage::SetImageFlags(UINT) { return E_NOTIMPL; }
STDMETHODIMP BitmapImage::Draw(HDC, const RECT*, const RECT*) { return E_NOTIMPL; }
STDMETHODIMP BitmapImage::GetThumbnail(UINT, UINT, IImage**) { return E_NOTIMPL; }

// BeginSink, all pixels in one pass in the format the sink asked for (or the
// canonical 32-bit ARGB when it asked for one the bitmap cannot give), EndSink
// with the outcome. A sink that refuses to begin gets no EndSink.
STDMETHODIMP BitmapImage::PushIntoSink(IImageSink* sink) {
    if (!sink) return E_INVALIDARG;
    ImageInfo info{};
    GetImageInfo(&info);
    HRESULT hr = sink->BeginSink(&info, nullptr);
    if (FAILED(hr)) return hr;
    PixelFormatID format = isSupportedPixelFormat(info.PixelFormat) ? info.PixelFormat : PixelFormat32bppARGB;
    BitmapData locked{};
    hr = LockBits(nullptr, ImageLockModeRead, format, &locked);
    if (SUCCEEDED(hr)) {
        RECT all{0, 0, static_cast<LONG>(pixels_.Width), static_cast<LONG>(pixels_.Height)};
        hr = sink->PushPixelData(&all, &locked, TRUE);
        HRESULT unlocked = UnlockBits(&locked);
        if (SUCCEEDED(hr)) hr = unlocked;
    }
    HRESULT ended = sink->EndSink(hr);
    return FAILED(hr) ? hr : ended;
}

}  // namespace platform::com
