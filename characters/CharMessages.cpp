/*
 * Holds the receiver through which character code shows messages and asks questions, together with
 * the message texts and the helper that fills in their placeholder. A silent receiver stands in
 * until SetCharMessages installs another, so GetCharMessages has an object to return from the
 * start.
 */
#include "characters/CharMessages.h"

namespace
{
class CSilentMessages : public CCharMessages
{
public:
    void ShowMessage(int, const std::string&, Icon) override {}
    bool AskYesNo(int, const std::string&) override { return false; }
};

CSilentMessages g_silent;
CCharMessages* g_messages = &g_silent;
} // namespace

CCharMessages& GetCharMessages() { return *g_messages; }

// The pointer is borrowed: the object must outlive its use here, and passing null before
// destroying it brings the silent receiver back.
void SetCharMessages(CCharMessages* messages) { g_messages = messages ? messages : &g_silent; }

namespace charmsg
{
const char kConvertOldText[] =
    "ｷｬﾗｸﾀ- [%1] は、以前のﾊﾞｰｼﾞｮﾝのﾌｧｲﾙから読み込まれました。\n"
    "現在のﾊﾞｰｼﾞｮﾝに変換しない場合、このｷｬﾗｸﾀ-は使用できません（変換した場合、以前のﾊﾞｰｼﾞｮﾝのTilvarには、"
    "使用できなくなります）。\nこのｷｬﾗｸﾀ-を変換しますか？";
const char kMemoryText[] = "ﾒﾓﾘが不足しています。他のｱﾌﾟﾘｹｰｼｮﾝを終了してから実行してください。";
const char kNotFoundText[] = "ｷｬﾗｸﾀｰ[%s]が見つかりません。ｹﾞｰﾑを開始できません。";
const char kWriteFailedText[] = "ﾌｧｲﾙの書き込みに失敗しました。";
const char kBadFileText[] = "ﾌｧｲﾙ [%1] は、無効なｷｬﾗｸﾀ-ﾌｧｲﾙです。";
const char kFileNotFoundText[] = "ﾌｧｲﾙ [%1] が、見つかりません。";
const char kDiskFullText[] = "ﾌｧｲﾙ [%1] は、ﾃﾞｨｽｸの空き容量が不足した為、書き込めませんでした。";
const char kFileErrorText[] = "ﾌｧｲﾙ [%1] で、ﾌｧｲﾙｴﾗｰが発生しました。";
const char kWriteProtectedText[] = "ﾌｧｲﾙ [%1] は、書き込み禁止です。";
const char kReadProtectedText[] = "ﾌｧｲﾙ [%1] は、読み出し禁止です。";
const char kNoFreeFileNameText[] = "ｷｬﾗｸﾀｰ[%s]のﾌｧｲﾙ名を作れません。同じ名前で始まるｷｬﾗｸﾀｰﾌｧｲﾙが多すぎます。";
const char kSpeechFileFailedText[] = "ﾌｧｲﾙ [%1] は、台詞ﾌｧｲﾙとして読み込めませんでした。";

std::string Format(const char* text, const std::string& value)
{
    std::string out;
    for (const char* p = text; *p; ++p)
    {
        // Both placeholder forms are replaced wherever they occur. A percent sign inside value is
        // not looked at again, and one at the end of text is copied, since p[1] is then the
        // terminating zero.
        if (p[0] == '%' && (p[1] == '1' || p[1] == 's'))
        {
            out += value;
            ++p;
        }
        else
        {
            out += *p;
        }
    }
    return out;
}
} // namespace charmsg
