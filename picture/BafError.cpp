/*
 * Builds the error value of the archive code: both constructors take the message from the code and
 * differ in the detail they keep, a text or a byte count, leaving the other at its default.
 */
#include "picture/BafError.h"

#include <utility>

CBafError::CBafError(std::string function, int code, std::string item, std::string text)
    : m_strFunction(std::move(function)), m_strItem(std::move(item)), m_strText(std::move(text)),
      m_nCode(code), m_strMessage(MessageOf(code))
{
}

CBafError::CBafError(std::string function, int code, std::string item, long long size)
    : m_strFunction(std::move(function)), m_strItem(std::move(item)), m_nSize(size), m_nCode(code),
      m_strMessage(MessageOf(code))
{
}

const char* CBafError::MessageOf(int code)
{
    switch (code)
    {
    case kBafErrorMemory:
        return "メモリ不足";
    case kBafErrorNullPath:
        return "NULLパス";
    case kBafErrorNotBaf:
        return "Baf形式のファイルではありません";
    case kBafErrorOpen:
        return "ファイルオープン時エラー";
    case kBafErrorRead:
        return "ファイル読み込み時エラー";
    case kBafErrorDecode:
        return "Baf復号時エラー";
    case kBafErrorJpeg:
        return "JPEG復号時エラー";
    case kBafErrorGif:
        return "GIF復号時エラー";
    // Reached by kBafErrorResource, for one. The constructors make a std::string from the result,
    // so it must not be null.
    default:
        return "";
    }
}
