/*
 * Decodes the whole file into a temporary CJpegFile before creating the surface at the picture's
 * size, so a decoding failure leaves the surface as it was.
 */
#include "picture/JpegLoader.h"

#include "picture/DibSurface.h"
#include "picture/JpegFile.h"

bool CJpegLoader::Load(const char* path, CDibSurface* surface)
{
    m_nErrorKind = kErrorNone;
    CJpegFile file;
    if (!file.Alloc() || !file.Decode(path))
    {
        switch (file.GetStatus())
        {
        case CJpegFile::kStatusOpenFailed:
            m_nErrorKind = kErrorOpen;
            break;
        case CJpegFile::kStatusWarnings:
            m_nErrorKind = kErrorWarnings;
            break;
        default:
            // A failed Alloc and a fatal library error both leave the status at kStatusNone and
            // arrive here.
            m_nErrorKind = kErrorFailed;
            break;
        }
        file.Close();
        return false;
    }
    if (!surface || !surface->CreateSection(file.GetWidth(), file.GetHeight(), 32, 0, nullptr))
    {
        file.Close();
        return false;
    }
    const bool ok = file.CopyTo(surface->GetBits());
    file.Close();
    return ok;
}
