#include "picture/JpegError.h"

#include <utility>

CJpegError::CJpegError(std::string function, int code, std::string expression, std::string text)
    : m_strFunction(std::move(function)), m_strExpression(std::move(expression)), m_strText(std::move(text)),
      m_nCode(code), m_strMessage(MessageOf(code))
{
}

CJpegError::CJpegError(std::string function, int code, std::string expression, int value)
    : m_strFunction(std::move(function)), m_strExpression(std::move(expression)), m_nValue(value),
      m_nCode(code), m_strMessage(MessageOf(code))
{
}

const char* CJpegError::MessageOf(int code)
{
    switch (code)
    {
    case 0:
        return "エラーはありません。";
    case 1:
        return "メモリ不足です。";
    case 2:
        return "指定されたPathが不正です。";
    case 3:
        return "このファイルはJPEG形式ではありません。";
    case 4:
        return "このファイルは未対応のJPEG形式です。";
    case 5:
        return "データが不正な値です。";
    case 6:
        return "テーブルの許容量をオーバーしました。";
    case 7:
        return "バッファがオーバーしました。";
    case 8:
        return "データ形式が不正です。";
    case 9:
        return "ファイルを開けませんでした。";
    case 11:
        return "ファイル読み込みに失敗しました。";
    case 12:
        return "画像解凍中に予期せぬエラーが発生しました。";
    case 13:
        return "未定義エラーです。";
    case 14:
        return "DIBエラー";
    default:
        return "";
    }
}
