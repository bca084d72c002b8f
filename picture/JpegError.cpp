/*
 * Fills an error record with the place, code and expression of a failure plus one detail, either a
 * text or a number, and looks up the Japanese message for the code once, at construction.
 * Assigning m_nCode later leaves m_strMessage as it was.
 */
#include "picture/JpegError.h"

#include <utility>

CJpegError::CJpegError(std::string function, int code, std::string expression, std::string text)
    : m_strFunction(std::move(function)), m_strExpression(std::move(expression)), m_strText(std::move(text)),
      m_nCode(code), m_strMessage(MessageOf(code))
{
}

// The number goes to m_nValue and m_strText stays empty; with the text form, m_nValue keeps its 0.
CJpegError::CJpegError(std::string function, int code, std::string expression, int value)
    : m_strFunction(std::move(function)), m_strExpression(std::move(expression)), m_nValue(value),
      m_nCode(code), m_strMessage(MessageOf(code))
{
}

// An unlisted code, such as 10, gives an empty string and not null, because m_strMessage is
// constructed from the result.
const char* CJpegError::MessageOf(int code)
{
    switch (code)
    {
    case kJpegErrorNone:
        return "エラーはありません。";
    case kJpegErrorMemory:
        return "メモリ不足です。";
    case kJpegErrorBadPath:
        return "指定されたPathが不正です。";
    case kJpegErrorNotJpeg:
        return "このファイルはJPEG形式ではありません。";
    case kJpegErrorUnsupported:
        return "このファイルは未対応のJPEG形式です。";
    case kJpegErrorBadValue:
        return "データが不正な値です。";
    case kJpegErrorTableOverflow:
        return "テーブルの許容量をオーバーしました。";
    case kJpegErrorBufferOver:
        return "バッファがオーバーしました。";
    case kJpegErrorBadData:
        return "データ形式が不正です。";
    case kJpegErrorOpen:
        return "ファイルを開けませんでした。";
    case kJpegErrorRead:
        return "ファイル読み込みに失敗しました。";
    case kJpegErrorUnexpected:
        return "画像解凍中に予期せぬエラーが発生しました。";
    case kJpegErrorUndefined:
        return "未定義エラーです。";
    case kJpegErrorDib:
        return "DIBエラー";
    default:
        return "";
    }
}
