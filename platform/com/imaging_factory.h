// The imaging factory (CLSID_ImagingFactory): bitmaps over memory, the
// installed encoders and encoders to files. Decoding and streams are not part
// of the stand-in; those methods return E_NOTIMPL.
//
// Thread: any.
#pragma once

#include <imaging.h>

#include "com_object.h"

namespace platform::com {

// The class table's maker: CLASS_E_CLASSNOTAVAILABLE while the factory is
// switched off (imaging_faults.h).
HRESULT makeImagingFactory(REFIID riid, void** ppv);

class ImagingFactory final : public ComObject<IImagingFactory> {
public:
    STDMETHODIMP CreateImageFromStream(IStream* stream, IImage** image) override;
    STDMETHODIMP CreateImageFromFile(const WCHAR* filename, IImage** image) override;
    STDMETHODIMP CreateImageFromBuffer(const VOID* buf, UINT size, BufferDisposalFlag disposalFlag,
                                       IImage** image) override;
    STDMETHODIMP CreateNewBitmap(UINT width, UINT height, PixelFormatID pixelFormat, IBitmapImage** bitmap) override;
    STDMETHODIMP CreateBitmapFromImage(IImage* image, UINT width, UINT height, PixelFormatID pixelFormat,
                                       InterpolationHint hints, IBitmapImage** bitmap) override;
    STDMETHODIMP CreateBitmapFromBuffer(BitmapData* bitmapData, IBitmapImage** bitmap) override;
    STDMETHODIMP CreateImageDecoder(IStream* stream, DecoderInitFlag flags, IImageDecoder** decoder) override;
    STDMETHODIMP CreateImageEncoderToStream(const CLSID* clsid, IStream* stream, IImageEncoder** encoder) override;
    STDMETHODIMP CreateImageEncoderToFile(const CLSID* clsid, const WCHAR* filename, IImageEncoder** encoder) override;
    STDMETHODIMP GetInstalledDecoders(UINT* count, ImageCodecInfo** decoders) override;
    STDMETHODIMP GetInstalledEncoders(UINT* count, ImageCodecInfo** encoders) override;
    STDMETHODIMP InstallImageCodec(const ImageCodecInfo* codecInfo) override;
    STDMETHODIMP UninstallImageCodec(const WCHAR* codecName, UINT flags) override;
};

}  // namespace platform::com
