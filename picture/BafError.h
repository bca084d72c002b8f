#pragma once

#include <string>

// Error codes of the picture archive.
inline constexpr int kBafErrorNone = 0;
inline constexpr int kBafErrorMemory = 1;
inline constexpr int kBafErrorNullPath = 2;
inline constexpr int kBafErrorNotBaf = 3;
inline constexpr int kBafErrorOpen = 5;
inline constexpr int kBafErrorResource = 6;
inline constexpr int kBafErrorWrite = 7;
inline constexpr int kBafErrorRead = 8;
inline constexpr int kBafErrorDecode = 9;
inline constexpr int kBafErrorJpeg = 10;
inline constexpr int kBafErrorGif = 11;
inline constexpr int kBafErrorCreate = 12;

// What went wrong while an archive was loaded or saved. The loaders throw it
// by value; every public loading and saving call catches it, keeps a copy in
// the archive and answers false.
class CBafError
{
public:
    CBafError() = default;
    CBafError(std::string function, int code, std::string item, std::string text);
    CBafError(std::string function, int code, std::string item, long long size);
    virtual ~CBafError() = default;
    CBafError(const CBafError&) = default;
    CBafError& operator=(const CBafError&) = default;

    // The message of an error code; empty for the codes that have none.
    static const char* MessageOf(int code);

    std::string m_strFunction; // the operation that failed, e.g. "CBaf::ReadHeader"
    std::string m_strItem;     // the variable, resource or operation concerned
    std::string m_strText;     // a path, resource name or version text; often empty
    long long m_nSize = 0;     // a byte count, 0 when not applicable
    int m_nCode = kBafErrorNone;
    std::string m_strMessage;
};
