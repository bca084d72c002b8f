/*
 * Supplies the engine's message texts and the default calls, and fills the %s places of a text by
 * appending to a string, so no value can overrun a buffer.
 */
#include "engine/EngineTexts.h"

namespace enginetext
{
const char kLocalRuleUnreadableText[] = "ローカルルール設定ファイル［ %s ］を読み込めませんでした。";
const char kOutOfMemoryText[] = "ﾒﾓﾘが不足しています。他のｱﾌﾟﾘｹｰｼｮﾝを終了してから実行してください。";
const char kUserCharaMissingAskText[] = "ユーザーキャラクター[ %s ]が見つかりません。\n"
                                        "現在のユーザーキャラクター[ %s ]を使用してゲームを開始しますか？";
const char kComputerCharaMissingText[] =
    "コンピューターキャラクター[ %s ]が見つかりません。ゲームを開始できません。";
const char kComputerCharaStandInAskText[] =
    "コンピューターキャラクター[ %s ]が見つかりません。%s\n\n"
    "代わりに標準のキャラクターを座らせて、中断したゲームを続けますか？\n"
    "［いいえ］を選ぶと戻ります。中断したゲームはそのまま残ります。";
const char kUnreadableCharaFilesText[] = "\n\n読み込めないキャラクターファイルがあります:\n%s";
const char kYakuDataUnreadableText[] = "役データファイル［ %s ］を読み込めませんでした。";
const char kUserCharaMissingText[] = "ユーザーキャラクター[ %s ]が見つかりません。ゲームを開始できません。";
const char kCharaMissingText[] = "ｷｬﾗｸﾀｰ[%s]が見つかりません。ｹﾞｰﾑを開始できません。";
const char kAssistantMissingText[] = "アシスタント[ %s ]が見つかりません。\n"
                                     "ゲームが開始されてから、もう一度選択してください。";
const char kAssistantNotNowText[] =
    "現在は、アシスタントを変更できません。ゲームが開始されてから、もう一度変更してください。";
const char kAssistantSpectatorText[] = "観戦者は、アシスタントを設定できません。";
const char kCountedYakumanText[] = "数え役満";

// The result points to a string literal, so it stays valid for the whole run and must not be
// freed.
const char* DefaultSerifu(int event)
{
    static const char* const kTexts[] = {"チー", "ポン", "カン", "ツモ", "ロン", "リーチ", "オープンリーチ"};
    return event >= 0 && event < 7 ? kTexts[event] : nullptr;
}

// Goes through the text once; an inserted value is not searched for further places. A place
// without a value becomes empty and spare values are ignored: "%s-%s" with only "a" gives "a-".
// Any other percent sign is copied as it stands.
std::string Format(const char* text, const std::vector<std::string>& values)
{
    std::string out;
    std::size_t next = 0;
    for (const char* p = text; *p; ++p)
    {
        if (p[0] == '%' && p[1] == 's')
        {
            if (next < values.size())
                out += values[next];
            ++next;
            // Steps onto the s; the loop's own step then passes it.
            ++p;
        }
        else
        {
            out += *p;
        }
    }
    return out;
}
} // namespace enginetext
