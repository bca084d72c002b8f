#pragma once

class CDibSurface;

// Loads a JPEG file (table backgrounds, user pictures) into a 32-bit surface.
class CJpegLoader
{
public:
    static constexpr int kErrorNone = 0;
    static constexpr int kErrorWarnings = 1; // damaged data (for example a cut-off file)
    static constexpr int kErrorOpen = 2;
    static constexpr int kErrorFailed = 3; // any other failure: not a JPEG, unsupported form, memory

    CJpegLoader() = default;
    virtual ~CJpegLoader() = default;

    // On success the surface holds the picture at 32 bits per pixel; on a
    // decoding failure it is left untouched and GetErrorKind says why.
    bool Load(const char* path, CDibSurface* surface);
    int GetErrorKind() const { return m_nErrorKind; }

private:
    int m_nErrorKind = kErrorNone;
};
