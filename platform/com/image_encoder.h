// An encoder writing one image to a device file (CreateImageEncoderToFile).
// The encoder is its own sink: GetEncodeSink hands out the same object.
//
// The file is created when the encoder is. A BMP file's rows go into it as
// they are pushed, each straight from the pushed pixels to its place in the
// file (a row in another format is converted on the way), and the header at
// a successful EndSink; a JPEG file is written whole at a successful EndSink.
// The sink takes whole rows (rectangles as wide as the image), in
// any order and any number of pushes, in the formats of pixel_formats.h;
// EndSink reporting success with rows still missing fails with E_FAIL.
// TerminateEncoder (or the last Release) closes the file and removes it when
// no complete picture reached it, so a failed encoding leaves no broken file.
// The JPEG encoder writes at kDefaultJpegQuality; it takes no parameters.
//
// Thread: one at a time.
#pragma once

#include <imaging.h>

#include <optional>
#include <string>

#include "codecs.h"
#include "com_object.h"
#include "rgb_image.h"

namespace platform::com {

HRESULT makeEncoderToFile(const EncoderDescription& codec, const WCHAR* filename, IImageEncoder** encoder);

class ImageEncoder final : public ComObject<IImageEncoder, IImageSink> {
public:
    ImageEncoder(FileFormat format, HANDLE file, std::u16string path);
    ~ImageEncoder() override;

    // IImageEncoder
    STDMETHODIMP InitEncoder(IStream* stream) override;
    STDMETHODIMP TerminateEncoder() override;
    STDMETHODIMP GetEncodeSink(IImageSink** sink) override;
    STDMETHODIMP SetFrameDimension(const GUID* dimensionID) override;
    STDMETHODIMP GetEncoderParameterListSize(UINT* size) override;
    STDMETHODIMP GetEncoderParameterList(UINT size, EncoderParameters* params) override;
    STDMETHODIMP SetEncoderParameters(const EncoderParameters* param) override;

    // IImageSink
    STDMETHODIMP BeginSink(ImageInfo* imageInfo, RECT* subarea) override;
    STDMETHODIMP EndSink(HRESULT statusCode) override;
    STDMETHODIMP SetPalette(const ColorPalette* palette) override;
    STDMETHODIMP GetPixelDataBuffer(const RECT* rect, PixelFormatID pixelFormat, BOOL lastPass,
                                    BitmapData* bitmapData) override;
    STDMETHODIMP ReleasePixelDataBuffer(const BitmapData* bitmapData) override;
    STDMETHODIMP PushPixelData(const RECT* rect, const BitmapData* bitmapData, BOOL lastPass) override;
    STDMETHODIMP PushRawData(const VOID* buffer, UINT bufsize) override;
    STDMETHODIMP GetPropertyBuffer(UINT uTotalBufferSize, void** ppBuffer) override;
    STDMETHODIMP PushPropertyItems(UINT numOfItems, UINT uiTotalBufferSize, PropertyItem* item) override;
    STDMETHODIMP NeedRawProperty() override;
    STDMETHODIMP PushRawInfo(void* info) override;

private:
    enum class State { Ready, Sinking, Ended, Terminated };

    struct LentBuffer {
        RECT rect;
        BitmapData data;
        std::vector<BYTE> bytes;
    };

    bool wholeRows(const RECT* rect) const;
    bool describesRows(const RECT& rect, const BitmapData& data) const;
    HRESULT storeRows(const RECT& rect, const BitmapData& data);
    HRESULT writeBmpRows(const RECT& rect, const BitmapData& data);
    HRESULT writeFile();
    void closeFile();

    const FileFormat format_;
    HANDLE file_;
    const std::u16string path_;
    State state_ = State::Ready;
    bool written_ = false;
    UINT width_ = 0, height_ = 0;
    RgbImage image_;  // a JPEG file's pixels until EndSink
    std::vector<bool> rowsDone_;
    double xdpi_ = 0, ydpi_ = 0;
    std::optional<LentBuffer> lent_;
};

}  // namespace platform::com
