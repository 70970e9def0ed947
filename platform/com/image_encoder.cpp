#include "image_encoder.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>

#include "bmp_file.h"
#include "imaging_faults.h"
#include "jpeg_file.h"
#include "pixel_formats.h"
#include "platform/files/file_object.h"
#include "platform/kernel/handle_table.h"

namespace platform::com {

namespace {

bool failing(ImagingStep step) { return imagingFaults().stepFails(step); }

// The largest image whose file size fits the BMP header's 32-bit fields.
constexpr uint64_t kMaxPixelBytes = 0x7FFFFFFF - 54;

// A BMP's rows reach the file in gathered writes of at most this much, each
// after the first starting at a multiple of it: the host fills its page cache
// in large aligned pieces, which measured cheaper than writes of a fixed
// number of rows cut wherever the rows fell (docs/measurements.md).
constexpr uint64_t kWriteSpan = uint64_t{1} << 20;
// And of at most this many pieces, what the host takes in one call.
constexpr uint64_t kMaxPiecesPerWrite = IOV_MAX;

}  // namespace

HRESULT makeEncoderToFile(const EncoderDescription& codec, const WCHAR* filename, IImageEncoder** encoder) {
    HANDLE file = CreateFileW(filename, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return HRESULT_FROM_WIN32(GetLastError());
    auto* made = new (std::nothrow) ImageEncoder(codec.format, file, filename);
    if (!made) {
        CloseHandle(file);
        DeleteFileW(filename);
        return E_OUTOFMEMORY;
    }
    *encoder = made;
    return S_OK;
}

ImageEncoder::ImageEncoder(FileFormat format, HANDLE file, std::u16string path)
    : format_(format), file_(file), path_(std::move(path)) {}

ImageEncoder::~ImageEncoder() { closeFile(); }

void ImageEncoder::closeFile() {
    if (!file_) return;
    CloseHandle(file_);
    file_ = nullptr;
    if (!written_) DeleteFileW(path_.c_str());
}

// The encoder came from CreateImageEncoderToFile and is ready; streams are
// not part of the stand-in.
STDMETHODIMP ImageEncoder::InitEncoder(IStream*) { return E_NOTIMPL; }

STDMETHODIMP ImageEncoder::TerminateEncoder() {
    if (state_ == State::Terminated) return E_UNEXPECTED;
    closeFile();
    state_ = State::Terminated;
    image_ = {};
    lent_.reset();
    return failing(ImagingStep::TerminateEncoder) ? E_FAIL : S_OK;
}

STDMETHODIMP ImageEncoder::GetEncodeSink(IImageSink** sink) {
    if (!sink) return E_INVALIDARG;
    *sink = nullptr;
    if (failing(ImagingStep::GetEncodeSink)) return E_FAIL;
    if (state_ == State::Terminated) return E_UNEXPECTED;
    *sink = this;
    AddRef();
    return S_OK;
}

// One frame, no encoder parameters.
STDMETHODIMP ImageEncoder::SetFrameDimension(const GUID*) { return E_NOTIMPL; }
STDMETHODIMP ImageEncoder::GetEncoderParameterListSize(UINT*) { return E_NOTIMPL; }
STDMETHODIMP ImageEncoder::GetEncoderParameterList(UINT, EncoderParameters*) { return E_NOTIMPL; }
STDMETHODIMP ImageEncoder::SetEncoderParameters(const EncoderParameters*) { return E_NOTIMPL; }

STDMETHODIMP ImageEncoder::BeginSink(ImageInfo* imageInfo, RECT* subarea) {
    if (failing(ImagingStep::BeginSink)) return E_FAIL;
    if (state_ != State::Ready) return E_UNEXPECTED;
    if (!imageInfo || imageInfo->Width == 0 || imageInfo->Height == 0) return E_INVALIDARG;
    if (uint64_t{imageInfo->Width} * 3 * imageInfo->Height > kMaxPixelBytes ||
        (uint64_t{imageInfo->Width} * 3 + 3) * imageInfo->Height > kMaxPixelBytes)
        return E_INVALIDARG;
    try {
        if (format_ != FileFormat::Bmp) image_.pixels.assign(size_t{imageInfo->Width} * 3 * imageInfo->Height, 0);
        rowsDone_.assign(imageInfo->Height, false);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    width_ = image_.width = imageInfo->Width;
    height_ = image_.height = imageInfo->Height;
    xdpi_ = imageInfo->Xdpi;
    ydpi_ = imageInfo->Ydpi;
    // What this sink takes: pixels in memory, in the offered format when it
    // can read it, otherwise 24 bits.
    imageInfo->RawDataFormat = ImageFormatMemoryBMP;
    if (!isSupportedPixelFormat(imageInfo->PixelFormat)) imageInfo->PixelFormat = PixelFormat24bppRGB;
    if (subarea) *subarea = {0, 0, static_cast<LONG>(width_), static_cast<LONG>(height_)};
    state_ = State::Sinking;
    return S_OK;
}

bool ImageEncoder::wholeRows(const RECT* rect) const {
    return rect && rect->left == 0 && rect->right == static_cast<LONG>(width_) && rect->top >= 0 &&
        rect->top < rect->bottom && rect->bottom <= static_cast<LONG>(height_);
}

bool ImageEncoder::describesRows(const RECT& rect, const BitmapData& data) const {
    return data.Scan0 && isSupportedPixelFormat(data.PixelFormat) && data.Width == width_ &&
        data.Height == static_cast<UINT>(rect.bottom - rect.top) &&
        static_cast<uint64_t>(std::llabs(data.Stride)) >= uint64_t{data.Width} * bytesPerPixel(data.PixelFormat);
}

HRESULT ImageEncoder::storeRows(const RECT& rect, const BitmapData& data) {
    if (format_ == FileFormat::Bmp) {
        const HRESULT hr = writeBmpRows(rect, data);
        if (FAILED(hr)) return hr;
    } else {
        for (UINT i = 0; i < data.Height; ++i)
            convertRow(static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(i) * data.Stride, data.PixelFormat,
                       image_.row(static_cast<UINT>(rect.top) + i), PixelFormat24bppRGB, width_);
    }
    std::fill(rowsDone_.begin() + rect.top, rowsDone_.begin() + rect.bottom, true);
    return S_OK;
}

HRESULT ImageEncoder::writeBmpRows(const RECT& rect, const BitmapData& data) {
    auto file = kernel::resolveHandle<files::FileObject>(file_);
    if (!file) return E_UNEXPECTED;
    const BmpLayout layout{width_, height_};
    const size_t rowBytes = layout.rowBytes();
    const size_t padding = layout.paddedRowBytes() - rowBytes;
    static const BYTE kZeros[3] = {0, 0, 0};
    const bool converts = data.PixelFormat != PixelFormat24bppRGB;
    // The most rows that have bytes in one write, which is how many converted
    // rows must stay put until it is made.
    const auto rowsPerWrite = static_cast<size_t>(
        std::min<uint64_t>({data.Height, kMaxPiecesPerWrite, kWriteSpan / layout.paddedRowBytes() + 2}));
    std::vector<BYTE> converted;
    std::vector<iovec> pieces;
    try {
        if (converts) converted.resize(rowBytes * rowsPerWrite);
        pieces.reserve(kMaxPiecesPerWrite);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // The pushed rows, bottom row first as the file keeps them, are one run of
    // the file; it goes out in gathered writes that end where the file crosses
    // a multiple of the span.
    uint64_t start = layout.rowOffset(static_cast<UINT>(rect.bottom) - 1), end = start;
    auto write = [&] {
        const bool written = file->writeGatheredAt(start, pieces);
        pieces.clear();
        start = end;
        return written;
    };
    auto append = [&](const BYTE* bytes, size_t length) {
        while (length > 0) {
            const size_t piece = static_cast<size_t>(std::min<uint64_t>(length, kWriteSpan - end % kWriteSpan));
            pieces.push_back({const_cast<BYTE*>(bytes), piece});
            bytes += piece;
            length -= piece;
            end += piece;
            if ((end % kWriteSpan == 0 || pieces.size() == kMaxPiecesPerWrite) && !write()) return false;
        }
        return true;
    };
    const auto* scan0 = static_cast<const BYTE*>(data.Scan0);
    for (UINT i = data.Height; i-- > 0;) {
        const BYTE* row = scan0 + static_cast<ptrdiff_t>(i) * data.Stride;
        if (converts) {
            BYTE* into = converted.data() + rowBytes * (i % rowsPerWrite);
            convertRow(row, data.PixelFormat, into, PixelFormat24bppRGB, width_);
            row = into;
        }
        if (!append(row, rowBytes) || (padding && !append(kZeros, padding))) return HRESULT_FROM_WIN32(GetLastError());
    }
    if (!pieces.empty() && !write()) return HRESULT_FROM_WIN32(GetLastError());
    return S_OK;
}

STDMETHODIMP ImageEncoder::PushPixelData(const RECT* rect, const BitmapData* bitmapData, BOOL) {
    if (failing(ImagingStep::PushPixelData)) return E_FAIL;
    if (state_ != State::Sinking) return E_UNEXPECTED;
    if (!wholeRows(rect) || !bitmapData || !describesRows(*rect, *bitmapData)) return E_INVALIDARG;
    return storeRows(*rect, *bitmapData);
}

STDMETHODIMP ImageEncoder::GetPixelDataBuffer(const RECT* rect, PixelFormatID pixelFormat, BOOL,
                                              BitmapData* bitmapData) {
    if (state_ != State::Sinking || lent_) return E_UNEXPECTED;
    if (!wholeRows(rect) || !bitmapData || !isSupportedPixelFormat(pixelFormat)) return E_INVALIDARG;
    LentBuffer lent{*rect, {}, {}};
    UINT rowBytes = width_ * bytesPerPixel(pixelFormat);
    UINT rows = static_cast<UINT>(rect->bottom - rect->top);
    try {
        lent.bytes.resize(size_t{rowBytes} * rows);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    lent.data = {width_, rows, static_cast<INT>(rowBytes), pixelFormat, lent.bytes.data(), 0};
    lent_ = std::move(lent);
    *bitmapData = lent_->data;
    return S_OK;
}

STDMETHODIMP ImageEncoder::ReleasePixelDataBuffer(const BitmapData* bitmapData) {
    if (!lent_) return E_UNEXPECTED;
    if (!bitmapData || bitmapData->Scan0 != lent_->data.Scan0) return E_INVALIDARG;
    const HRESULT hr = storeRows(lent_->rect, lent_->data);
    lent_.reset();
    return hr;
}

STDMETHODIMP ImageEncoder::EndSink(HRESULT statusCode) {
    if (state_ != State::Sinking) return E_UNEXPECTED;
    state_ = State::Ended;
    lent_.reset();
    HRESULT hr = S_OK;
    if (failing(ImagingStep::EndSink)) hr = E_FAIL;
    else if (SUCCEEDED(statusCode))
        hr = std::all_of(rowsDone_.begin(), rowsDone_.end(), [](bool done) { return done; }) ? writeFile() : E_FAIL;
    // A source that gave up (statusCode a failure) is acknowledged; nothing is written.
    image_ = {};
    return hr;
}

HRESULT ImageEncoder::writeFile() {
    if (format_ == FileFormat::Bmp) {
        // The rows are in place; the header completes the file.
        auto file = kernel::resolveHandle<files::FileObject>(file_);
        if (!file) return E_UNEXPECTED;
        const auto header = bmpHeader(BmpLayout{width_, height_}, xdpi_, ydpi_);
        const iovec piece{const_cast<BYTE*>(header.data()), header.size()};
        if (!file->writeGatheredAt(0, {&piece, 1})) return HRESULT_FROM_WIN32(GetLastError());
        written_ = true;
        return S_OK;
    }
    std::optional<std::vector<BYTE>> jpeg = encodeJpeg(image_, kDefaultJpegQuality);
    if (!jpeg) return E_FAIL;
    const std::vector<BYTE>& bytes = *jpeg;
    DWORD done = 0;
    if (!WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr))
        return HRESULT_FROM_WIN32(GetLastError());
    if (done != bytes.size()) return HRESULT_FROM_WIN32(ERROR_DISK_FULL);
    written_ = true;
    return S_OK;
}

// The sink takes no indexed formats, so a palette changes nothing.
STDMETHODIMP ImageEncoder::SetPalette(const ColorPalette* palette) { return palette ? S_OK : E_INVALIDARG; }

// The sink negotiates pixels in memory, never raw file data or properties.
STDMETHODIMP ImageEncoder::PushRawData(const VOID*, UINT) { return E_NOTIMPL; }
STDMETHODIMP ImageEncoder::GetPropertyBuffer(UINT, void**) { return E_NOTIMPL; }
STDMETHODIMP ImageEncoder::PushPropertyItems(UINT, UINT, PropertyItem*) { return E_NOTIMPL; }
STDMETHODIMP ImageEncoder::NeedRawProperty() { return E_FAIL; }
STDMETHODIMP ImageEncoder::PushRawInfo(void*) { return E_NOTIMPL; }

}  // namespace platform::com
