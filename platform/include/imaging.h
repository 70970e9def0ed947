// The imaging API: the imaging factory, bitmaps over memory, image encoders
// and the sinks through which pixels reach them.
//
// Interfaces are abstract classes with the platform's method order; a method
// that a stand-in object does not offer returns E_NOTIMPL.
#pragma once

#include <objbase.h>
#include <imgguids.h>

typedef INT PixelFormatID;
typedef DWORD ARGB;
typedef ULONG PROPID;

// Pixel format identifiers: index in bits 0-7, bits per pixel in bits 8-15,
// properties above.
#define PixelFormatIndexed 0x00010000
#define PixelFormatGDI 0x00020000
#define PixelFormatAlpha 0x00040000
#define PixelFormatPAlpha 0x00080000
#define PixelFormatExtended 0x00100000
#define PixelFormatCanonical 0x00200000

#define PixelFormatUndefined 0
#define PixelFormatDontCare 0
#define PixelFormat1bppIndexed (1 | (1 << 8) | PixelFormatIndexed | PixelFormatGDI)
#define PixelFormat4bppIndexed (2 | (4 << 8) | PixelFormatIndexed | PixelFormatGDI)
#define PixelFormat8bppIndexed (3 | (8 << 8) | PixelFormatIndexed | PixelFormatGDI)
#define PixelFormat16bppGrayScale (4 | (16 << 8) | PixelFormatExtended)
#define PixelFormat16bppRGB555 (5 | (16 << 8) | PixelFormatGDI)
#define PixelFormat16bppRGB565 (6 | (16 << 8) | PixelFormatGDI)
#define PixelFormat16bppARGB1555 (7 | (16 << 8) | PixelFormatAlpha | PixelFormatGDI)
#define PixelFormat24bppRGB (8 | (24 << 8) | PixelFormatGDI)
#define PixelFormat32bppRGB (9 | (32 << 8) | PixelFormatGDI)
#define PixelFormat32bppARGB \
    (10 | (32 << 8) | PixelFormatAlpha | PixelFormatGDI | PixelFormatCanonical)
#define PixelFormat32bppPARGB \
    (11 | (32 << 8) | PixelFormatAlpha | PixelFormatPAlpha | PixelFormatGDI)
#define PixelFormat48bppRGB (12 | (48 << 8) | PixelFormatExtended)
#define PixelFormat64bppARGB \
    (13 | (64 << 8) | PixelFormatAlpha | PixelFormatCanonical | PixelFormatExtended)
#define PixelFormat64bppPARGB \
    (14 | (64 << 8) | PixelFormatAlpha | PixelFormatPAlpha | PixelFormatExtended)
#define PixelFormatMax 15

#define GetPixelFormatSize(format) (((format) >> 8) & 0xff)

enum ImageLockMode {
    ImageLockModeRead = 0x0001,
    ImageLockModeWrite = 0x0002,
    ImageLockModeUserInputBuf = 0x0004,
};

enum ImageCodecFlags {
    ImageCodecFlagsEncoder = 0x00000001,
    ImageCodecFlagsDecoder = 0x00000002,
    ImageCodecFlagsSupportBitmap = 0x00000004,
    ImageCodecFlagsSupportVector = 0x00000008,
    ImageCodecFlagsSeekableEncode = 0x00000010,
    ImageCodecFlagsBlockingDecode = 0x00000020,
    ImageCodecFlagsBuiltin = 0x00010000,
    ImageCodecFlagsSystem = 0x00020000,
    ImageCodecFlagsUser = 0x00040000,
};

enum BufferDisposalFlag {
    BufferDisposalFlagNone,
    BufferDisposalFlagGlobalFree,
    BufferDisposalFlagCoTaskMemFree,
    BufferDisposalFlagUnmapView,
};

enum InterpolationHint {
    InterpolationHintDefault,
    InterpolationHintNearestNeighbor,
    InterpolationHintBilinear,
    InterpolationHintAveraging,
    InterpolationHintBicubic,
};

enum DecoderInitFlag {
    DecoderInitFlagNone = 0,
    DecoderInitFlagNoBlock = 0x0001,
    DecoderInitFlagBuiltIn1st = 0x0002,
};

// Pixels in memory: Scan0 is the top row; Stride is the distance in bytes
// from one row to the next (negative for rows stored bottom-up).
class BitmapData {
public:
    UINT Width;
    UINT Height;
    INT Stride;
    PixelFormatID PixelFormat;
    VOID* Scan0;
    UINT_PTR Reserved;
};
PLATFORM_ASSERT_LAYOUT(sizeof(BitmapData) == 24 && offsetof(BitmapData, Stride) == 8 &&
                           offsetof(BitmapData, PixelFormat) == 12 &&
                           offsetof(BitmapData, Scan0) == 16 &&
                           offsetof(BitmapData, Reserved) == 20,
                       "BitmapData is 24 bytes");

typedef struct tagImageInfo {
    GUID RawDataFormat;
    PixelFormatID PixelFormat;
    UINT Width;
    UINT Height;
    UINT TileWidth;
    UINT TileHeight;
    double Xdpi;
    double Ydpi;
    UINT Flags;
} ImageInfo;
PLATFORM_ASSERT_LAYOUT(sizeof(ImageInfo) == 64 && offsetof(ImageInfo, PixelFormat) == 16 &&
                           offsetof(ImageInfo, Width) == 20 &&
                           offsetof(ImageInfo, TileHeight) == 32 &&
                           offsetof(ImageInfo, Xdpi) == 40 && offsetof(ImageInfo, Ydpi) == 48 &&
                           offsetof(ImageInfo, Flags) == 56,
                       "ImageInfo is 64 bytes");

// A codec's description. GetInstalledEncoders hands out an array of these in
// one block of task memory that also holds the texts and signatures; one
// CoTaskMemFree of the array frees everything.
class ImageCodecInfo {
public:
    CLSID Clsid;
    GUID FormatID;
    const WCHAR* CodecName;
    const WCHAR* DllName;
    const WCHAR* FormatDescription;
    const WCHAR* FilenameExtension;
    const WCHAR* MimeType;
    DWORD Flags;
    DWORD Version;
    DWORD SigCount;
    DWORD SigSize;
    const BYTE* SigPattern;
    const BYTE* SigMask;
};
PLATFORM_ASSERT_LAYOUT(sizeof(ImageCodecInfo) == 76 && offsetof(ImageCodecInfo, CodecName) == 32 &&
                           offsetof(ImageCodecInfo, MimeType) == 48 &&
                           offsetof(ImageCodecInfo, Flags) == 52 &&
                           offsetof(ImageCodecInfo, SigPattern) == 68 &&
                           offsetof(ImageCodecInfo, SigMask) == 72,
                       "ImageCodecInfo is 76 bytes");

struct ColorPalette {
    UINT Flags;
    UINT Count;
    ARGB Entries[1];
};

class EncoderParameter {
public:
    GUID Guid;
    ULONG NumberOfValues;
    ULONG Type;
    VOID* Value;
};

class EncoderParameters {
public:
    UINT Count;
    EncoderParameter Parameter[1];
};

class PropertyItem {
public:
    PROPID id;
    ULONG length;
    WORD type;
    VOID* value;
};

struct IStream;
struct IImageDecoder;
struct IImageSink;

DECLARE_INTERFACE_(IImage, IUnknown) {
    STDMETHOD(GetPhysicalDimension)(SIZE * size) PURE;
    STDMETHOD(GetImageInfo)(ImageInfo * imageInfo) PURE;
    STDMETHOD(SetImageFlags)(UINT flags) PURE;
    STDMETHOD(Draw)(HDC hdc, const RECT* dstRect, const RECT* srcRect) PURE;
    // Sends the whole image to the sink: BeginSink, the pixels, EndSink.
    STDMETHOD(PushIntoSink)(IImageSink * sink) PURE;
    STDMETHOD(GetThumbnail)(UINT thumbWidth, UINT thumbHeight, IImage * *thumbImage) PURE;
};

DECLARE_INTERFACE_(IBitmapImage, IUnknown) {
    STDMETHOD(GetSize)(SIZE * size) PURE;
    STDMETHOD(GetPixelFormatID)(PixelFormatID * pixelFormat) PURE;
    // rect NULL locks the whole bitmap; one lock at a time.
    STDMETHOD(LockBits)
    (const RECT* rect, UINT flags, PixelFormatID pixelFormat, BitmapData* lockedBitmapData) PURE;
    STDMETHOD(UnlockBits)(const BitmapData* lockedBitmapData) PURE;
    STDMETHOD(GetPalette)(ColorPalette * *palette) PURE;
    STDMETHOD(SetPalette)(const ColorPalette* palette) PURE;
};

DECLARE_INTERFACE_(IImageSink, IUnknown) {
    // The source describes its image; on return imageInfo holds what the
    // sink agreed to take (its preferred pixel format), and a non-NULL
    // subarea the part of the image it wants.
    STDMETHOD(BeginSink)(ImageInfo * imageInfo, RECT * subarea) PURE;
    STDMETHOD(EndSink)(HRESULT statusCode) PURE;
    STDMETHOD(SetPalette)(const ColorPalette* palette) PURE;
    STDMETHOD(GetPixelDataBuffer)
    (const RECT* rect, PixelFormatID pixelFormat, BOOL lastPass, BitmapData* bitmapData) PURE;
    STDMETHOD(ReleasePixelDataBuffer)(const BitmapData* bitmapData) PURE;
    STDMETHOD(PushPixelData)(const RECT* rect, const BitmapData* bitmapData, BOOL lastPass) PURE;
    STDMETHOD(PushRawData)(const VOID* buffer, UINT bufsize) PURE;
    STDMETHOD(GetPropertyBuffer)(UINT uTotalBufferSize, void** ppBuffer) PURE;
    STDMETHOD(PushPropertyItems)(UINT numOfItems, UINT uiTotalBufferSize, PropertyItem * item) PURE;
    STDMETHOD(NeedRawProperty)() PURE;
    STDMETHOD(PushRawInfo)(void* info) PURE;
};

DECLARE_INTERFACE_(IImageEncoder, IUnknown) {
    STDMETHOD(InitEncoder)(IStream * stream) PURE;
    // Ends the encoding and releases its output (closes the file).
    STDMETHOD(TerminateEncoder)() PURE;
    STDMETHOD(GetEncodeSink)(IImageSink * *sink) PURE;
    STDMETHOD(SetFrameDimension)(const GUID* dimensionID) PURE;
    STDMETHOD(GetEncoderParameterListSize)(UINT * size) PURE;
    STDMETHOD(GetEncoderParameterList)(UINT size, EncoderParameters * params) PURE;
    STDMETHOD(SetEncoderParameters)(const EncoderParameters* param) PURE;
};

DECLARE_INTERFACE_(IImagingFactory, IUnknown) {
    STDMETHOD(CreateImageFromStream)(IStream * stream, IImage * *image) PURE;
    STDMETHOD(CreateImageFromFile)(const WCHAR* filename, IImage** image) PURE;
    STDMETHOD(CreateImageFromBuffer)
    (const VOID* buf, UINT size, BufferDisposalFlag disposalFlag, IImage** image) PURE;
    STDMETHOD(CreateNewBitmap)
    (UINT width, UINT height, PixelFormatID pixelFormat, IBitmapImage * *bitmap) PURE;
    STDMETHOD(CreateBitmapFromImage)
    (IImage * image, UINT width, UINT height, PixelFormatID pixelFormat, InterpolationHint hints,
     IBitmapImage * *bitmap) PURE;
    // The bitmap works on the caller's buffer, which must outlive it.
    STDMETHOD(CreateBitmapFromBuffer)(BitmapData * bitmapData, IBitmapImage * *bitmap) PURE;
    STDMETHOD(CreateImageDecoder)
    (IStream * stream, DecoderInitFlag flags, IImageDecoder * *decoder) PURE;
    STDMETHOD(CreateImageEncoderToStream)
    (const CLSID* clsid, IStream* stream, IImageEncoder** encoder) PURE;
    // Creates (or truncates) the file and returns an encoder ready for GetEncodeSink.
    STDMETHOD(CreateImageEncoderToFile)
    (const CLSID* clsid, const WCHAR* filename, IImageEncoder** encoder) PURE;
    STDMETHOD(GetInstalledDecoders)(UINT * count, ImageCodecInfo * *decoders) PURE;
    STDMETHOD(GetInstalledEncoders)(UINT * count, ImageCodecInfo * *encoders) PURE;
    STDMETHOD(InstallImageCodec)(const ImageCodecInfo* codecInfo) PURE;
    STDMETHOD(UninstallImageCodec)(const WCHAR* codecName, UINT flags) PURE;
};
