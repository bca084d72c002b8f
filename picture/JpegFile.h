#pragma once

#include <cstdint>

// One JPEG file decoded by the IJG library into a whole-image buffer, then
// copied into the pixel memory of a 32-bit surface. The library's fatal errors
// come back here as a failed call; they never end the program.
class CJpegFile
{
public:
    // Status after a failed Decode.
    static constexpr uint8_t kStatusNone = 0;
    static constexpr uint8_t kStatusOpenFailed = 2;
    static constexpr uint8_t kStatusWarnings = 6; // the data was damaged: the picture is not used

    CJpegFile();
    ~CJpegFile();
    CJpegFile(const CJpegFile&) = delete;
    CJpegFile& operator=(const CJpegFile&) = delete;

    // Makes the decompression object; false when memory fails.
    bool Alloc();
    // Decodes the whole picture; false when the file does not open, the
    // library fails or reports any warning.
    bool Decode(const char* path);
    uint16_t GetWidth() const;
    uint16_t GetHeight() const;
    // Writes the picture, bottom row first, as 0x00RRGGBB pixels into the
    // pixel memory of a 32-bit surface of the picture's size.
    bool CopyTo(uint8_t* pixels);
    // Releases the library's object and everything it allocated.
    void Close();

    uint8_t GetStatus() const { return m_nStatus; }

    struct State;
    struct Output;

private:
    State* m_pState = nullptr;
    Output* m_pOutput = nullptr;
    uint8_t m_nStatus = kStatusNone;
};
