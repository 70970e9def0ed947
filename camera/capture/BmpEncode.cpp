/*
 * Wraps the caller's 24-bit pixels as a bitmap through the imaging factory, locks them for
 * reading, finds the installed BMP encoder and pushes the locked pixels through that encoder's
 * sink into the named file. Failures before the lock show their message and return 0 at once.
 * After the lock, a failure shows its message and sets the result to 0, and the remaining steps of
 * cleanup still run: unlock, then release of sink, encoder, bitmap and the codec list.
 */
#include "BmpEncode.h"

#include <imgguids.h>

#include "../device/CamCtrlDevice.h"

int EncodeBmpWithFactory(IImagingFactory* pFactory, LPCWSTR pszFileName, BYTE* pPixels, UINT w, UINT h)
{
    IBitmapImage* pBitmap = NULL;
    IImageEncoder* pEncoder = NULL;
    IImageSink* pSink = NULL;
    ImageCodecInfo* pCodecs = NULL;
    UINT nCodecs = 0;
    // Starts at 1; any failure after the lock turns it to 0.
    int nResult = 1;

    BitmapData stData;
    stData.Width = w;
    stData.Height = h;
    // Rows carry no padding: 1600 pixels wide gives 4800 bytes a row.
    stData.Stride = (INT)(w * 3);
    stData.PixelFormat = PixelFormat24bppRGB;
    stData.Scan0 = pPixels;
    stData.Reserved = 0;

    // A null factory fails like a refused bitmap, before anything exists to release.
    if (pFactory == NULL || pFactory->CreateBitmapFromBuffer(&stData, &pBitmap) != S_OK)
    {
        CamMessage(TEXT("CreateBitmapFromBuffer failed"));
        return 0;
    }

    SIZE size = { 0, 0 };
    if (pBitmap->GetSize(&size) != S_OK)
    {
        CamMessage(TEXT("GetSize failed"));
        pBitmap->Release();
        return 0;
    }

    // LockBits fills stData with the locked view, and that view is what gets pushed and later
    // unlocked.
    RECT rcLock = { 0, 0, size.cx, size.cy };
    if (pBitmap->LockBits(&rcLock, ImageLockModeRead, PixelFormat24bppRGB, &stData) != S_OK)
    {
        CamMessage(TEXT("LockBits BMP failed"));
        pBitmap->Release();
        return 0;
    }

    // From here on, failures only clear nResult, so UnlockBits and the releases always run.
    if (pFactory->GetInstalledEncoders(&nCodecs, &pCodecs) != S_OK)
    {
        CamMessage(TEXT("GetInstalledEncoders failed"));
        nResult = 0;
    }
    else
    {
        const ImageCodecInfo* pBmpCodec = NULL;
        for (UINT i = 0; i < nCodecs; i++)
        {
            // The first installed encoder whose format is BMP is used.
            if (memcmp(&pCodecs[i].FormatID, &ImageFormatBMP, sizeof(GUID)) == 0)
            {
                pBmpCodec = &pCodecs[i];
                break;
            }
        }
        // Without a BMP encoder nothing is created in the encoder's name.
        if (pBmpCodec == NULL || pFactory->CreateImageEncoderToFile(&pBmpCodec->Clsid, pszFileName, &pEncoder) != S_OK)
        {
            CamMessage(TEXT("CreateImageEncoderToFile failed"));
            nResult = 0;
        }
        else
        {
            if (pEncoder->GetEncodeSink(&pSink) != S_OK)
            {
                CamMessage(TEXT("GetEncodeSink failed"));
                nResult = 0;
            }
            else
            {
                ImageInfo stInfo;
                memset(&stInfo, 0, sizeof(stInfo));
                stInfo.PixelFormat = PixelFormat24bppRGB;
                stInfo.Width = (UINT)size.cx;
                stInfo.Height = (UINT)size.cy;
                stInfo.TileWidth = 0;
                stInfo.TileHeight = 0;
                stInfo.Xdpi = 0.0;
                stInfo.Ydpi = 0.0;
                stInfo.Flags = 0;
                if (pSink->BeginSink(&stInfo, NULL) != S_OK)
                {
                    CamMessage(TEXT("BeginSink failed"));
                    nResult = 0;
                }
                else
                {
                    RECT rcPush = { 0, 0, size.cx, size.cy };
                    if (pSink->PushPixelData(&rcPush, &stData, TRUE) != S_OK)
                    {
                        CamMessage(TEXT("GetPixelDataBuffer failed"));
                        nResult = 0;
                    }
                    // EndSink runs even after a failed push, so a sink once begun is always ended.
                    if (pSink->EndSink(S_OK) != S_OK)
                    {
                        CamMessage(TEXT("EndSink failed"));
                        nResult = 0;
                    }
                }
            }
            // Runs whenever the encoder was created, whatever happened to its sink.
            if (pEncoder->TerminateEncoder() != S_OK)
            {
                CamMessage(TEXT("TerminateEncoder failed"));
                nResult = 0;
            }
        }
    }

    if (pBitmap->UnlockBits(&stData) != S_OK)
    {
        CamMessage(TEXT("UnlockBits failed"));
        nResult = 0;
    }
    // Each pointer stays NULL unless its call succeeded, so only created objects are released.
    if (pSink)
        pSink->Release();
    if (pEncoder)
        pEncoder->Release();
    pBitmap->Release();
    if (pCodecs)
        CoTaskMemFree(pCodecs);
    return nResult;
}
