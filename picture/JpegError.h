#pragma once

#include <string>

// Error codes of the archive's JPEG decoder.
inline constexpr int kJpegErrorNone = 0;
inline constexpr int kJpegErrorMemory = 1;
inline constexpr int kJpegErrorBadPath = 2;
inline constexpr int kJpegErrorNotJpeg = 3;
inline constexpr int kJpegErrorUnsupported = 4;
inline constexpr int kJpegErrorBadValue = 5;
inline constexpr int kJpegErrorTableOverflow = 6;
inline constexpr int kJpegErrorBufferOver = 7;
inline constexpr int kJpegErrorBadData = 8;
inline constexpr int kJpegErrorOpen = 9;
inline constexpr int kJpegErrorRead = 11;
inline constexpr int kJpegErrorUnexpected = 12;
inline constexpr int kJpegErrorUndefined = 13;
inline constexpr int kJpegErrorDib = 14;

// What went wrong while a JPEG stream was decoded: thrown by value inside the
// decoder, kept by it after a failed Load.
class CJpegError
{
public:
    CJpegError() = default;
    CJpegError(std::string function, int code, std::string expression, std::string text);
    CJpegError(std::string function, int code, std::string expression, int value);
    virtual ~CJpegError() = default;
    CJpegError(const CJpegError&) = default;
    CJpegError& operator=(const CJpegError&) = default;

    static const char* MessageOf(int code);

    std::string m_strFunction;   // e.g. "CJpeg::AnalysisFrame"
    std::string m_strExpression; // the failed condition or the variable concerned
    std::string m_strText;
    int m_nValue = 0; // the offending value
    int m_nCode = kJpegErrorNone;
    std::string m_strMessage;
};
