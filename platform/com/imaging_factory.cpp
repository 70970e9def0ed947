/*
 * Implements the imaging factory's methods: each checks pointers, clears outputs and consults the
 * fault switches, then hands the work to the bitmap, codec and encoder helpers. makeImagingFactory
 * creates the object with one reference and passes it to handOut, which drops that reference. A
 * request for an interface the object lacks therefore frees it at once. Methods for decoding,
 * streams and codec installation return E_NOTIMPL.
 */
#include "imaging_factory.h"

#include <new>

#include "bitmap_image.h"
#include "codecs.h"
#include "image_encoder.h"
#include "imaging_faults.h"

namespace platform::com {

namespace {
bool failing(ImagingStep step) { return imagingFaults().stepFails(step); }
}  // namespace

HRESULT makeImagingFactory(REFIID riid, void** ppv) {
    if (imagingFaults().factoryUnavailable()) return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new (std::nothrow) ImagingFactory;
    if (!factory) return E_OUTOFMEMORY;
    return handOut(factory, riid, ppv);
}

STDMETHODIMP ImagingFactory::CreateBitmapFromBuffer(BitmapData* bitmapData, IBitmapImage** bitmap) {
    if (!bitmap) return E_POINTER;
    *bitmap = nullptr;
    // The output is cleared before the fault check, so even an injected failure leaves *bitmap
    // null.
    if (failing(ImagingStep::CreateBitmapFromBuffer)) return E_FAIL;
    if (!bitmapData) return E_INVALIDARG;
    return makeBitmapFromBuffer(*bitmapData, bitmap);
}

STDMETHODIMP ImagingFactory::GetInstalledEncoders(UINT* count, ImageCodecInfo** encoders) {
    if (!count || !encoders) return E_POINTER;
    *count = 0;
    *encoders = nullptr;
    // Outputs are cleared before the fault check, so a failing call still leaves count 0 and a
    // null list.
    if (failing(ImagingStep::GetInstalledEncoders)) return E_FAIL;
    return packCodecList(installedEncoders(), count, encoders);
}

STDMETHODIMP ImagingFactory::CreateImageEncoderToFile(const CLSID* clsid, const WCHAR* filename,
                                                      IImageEncoder** encoder) {
    if (!encoder) return E_POINTER;
    *encoder = nullptr;
    // encoder is checked first so that it is cleared before any other error returns.
    if (!clsid || !filename) return E_POINTER;
    if (failing(ImagingStep::CreateImageEncoderToFile)) return E_FAIL;
    const EncoderDescription* codec = findEncoder(*clsid);
    // A hidden BMP encoder also comes back as nullptr, so it is reported as not registered.
    if (!codec) return REGDB_E_CLASSNOTREG;
    return makeEncoderToFile(*codec, filename, encoder);
}

// No decoders are installed: the list is empty.
STDMETHODIMP ImagingFactory::GetInstalledDecoders(UINT* count, ImageCodecInfo** decoders) {
    // An empty vector leaves count at 0. Unlike GetInstalledEncoders, this path takes no fault
    // step.
    return packCodecList({}, count, decoders);
}

STDMETHODIMP ImagingFactory::CreateImageFromStream(IStream*, IImage**) { return E_NOTIMPL; }
STDMETHODIMP ImagingFactory::CreateImageFromFile(const WCHAR*, IImage**) { return E_NOTIMPL; }
STDMETHODIMP ImagingFactory::CreateImageFromBuffer(const VOID*, UINT, BufferDisposalFlag, IImage**) {
    return E_NOTIMPL;
}
STDMETHODIMP ImagingFactory::CreateNewBitmap(UINT, UINT, PixelFormatID, IBitmapImage**) { return E_NOTIMPL; }
STDMETHODIMP ImagingFactory::CreateBitmapFromImage(IImage*, UINT, UINT, PixelFormatID, InterpolationHint,
                                                   IBitmapImage**) {
    return E_NOTIMPL;
}
STDMETHODIMP ImagingFactory::CreateImageDecoder(IStream*, DecoderInitFlag, IImageDecoder**) { return E_NOTIMPL; }
STDMETHODIMP ImagingFactory::CreateImageEncoderToStream(const CLSID*, IStream*, IImageEncoder**) { return E_NOTIMPL; }
STDMETHODIMP ImagingFactory::InstallImageCodec(const ImageCodecInfo*) { return E_NOTIMPL; }
STDMETHODIMP ImagingFactory::UninstallImageCodec(const WCHAR*, UINT) { return E_NOTIMPL; }

}  // namespace platform::com
