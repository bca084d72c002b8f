/*
 * Holds the tutorial's dialogue as a constant graph of pages and answers questions about it.
 * Nothing here remembers where the user is: the caller keeps the page and the highlighted line and
 * passes them in. FirstChoice and MoveChoice find a line to highlight, Choose says where a line
 * leads, and pages that go on without an answer name their follower in next.
 */
#include "records/TutorialPages.h"

namespace tutorial
{
namespace
{
// Fills the unused places of a page; its null text keeps IsChoice from taking it for an answer.
constexpr Line kNone{nullptr, kText, 0};
constexpr const char* kReadThis = "じゃあ、麻雀の基礎から勉強しましょう。まずこれを読んでみて。";
constexpr const char* kReadThisAgain = "じゃあ、これを読んで早く覚えてね。";
constexpr const char* kClickOk = "読み終わったら、【ＯＫ】をクリックしてね";

// The position in the table is the page number that targets and next refer to, so inserting a page
// means renumbering them. Pages 0 to 8 serve a first visit and 9 to 17 a return, and neither group
// leads into the other.
constexpr std::array<Page, kPageCount> kPages = {{
    {kChoices,
     -1,
     31,
     3,
     {{{"こんにちわ。初めての方ですね。　麻雀のルールは知ってます？", kText, 0},
       {"はい", kGoTo, 3},
       {"いいえ", kGoTo, 1}}}},
    {kSpeak, 2, 32, 2, {{{kReadThis, kText, 0}, {kClickOk, kText, 0}, kNone}}},
    {kHelp, -1, 0, 3, {{{kReadThis, kText, 0}, {kClickOk, kText, 0}, {"ＯＫ", kGoTo, 5}}}},
    {kChoices,
     -1,
     33,
     3,
     {{{"ルールは知ってるのね。じゃあ、点数計算はどう？　できる？", kText, 0},
       {"はい", kGoTo, 4},
       {"いいえ", kGoTo, 6}}}},
    {kChoices,
     -1,
     34,
     3,
     {{{"じゃあ大丈夫ね。早く始めましょ！", kText, 0}, {"はい", kPlay, 0}, {"もうやめる", kGoTo, 8}}}},
    {kChoices,
     -1,
     35,
     3,
     {{{"もういいの？　次は点数計算の勉強だけど、やってみる？", kText, 0},
       {"やってみる", kGoTo, 6},
       {"もうやめる", kGoTo, 8}}}},
    {kQuiz, 7, 36, 1, {{{"じゃあ、点数計算の練習よ", kText, 0}, kNone, kNone}}},
    {kChoices,
     -1,
     37,
     3,
     {{{"それじゃあ、いよいよ実戦よ。準備はいい？", kText, 0},
       {"やろう", kPlay, 0},
       {"もうやめる", kGoTo, 8}}}},
    {kFarewell, -1, 38, 1, {{{"そう。でも、また来てね", kText, 0}, kNone, kNone}}},
    {kChoices,
     -1,
     39,
     3,
     {{{"あら、いらっしゃい。もう、ルールは覚えた？", kText, 0}, {"うん", kGoTo, 12}, {"まだ", kGoTo, 10}}}},
    {kSpeak, 11, 40, 2, {{{kReadThisAgain, kText, 0}, {kClickOk, kText, 0}, kNone}}},
    {kHelp, -1, 0, 3, {{{kReadThisAgain, kText, 0}, {kClickOk, kText, 0}, {"ＯＫ", kGoTo, 14}}}},
    {kChoices,
     -1,
     41,
     3,
     {{{"それじゃあ、点数計算は？　もう大丈夫？", kText, 0}, {"大丈夫", kGoTo, 13}, {"だめ", kGoTo, 15}}}},
    {kChoices,
     -1,
     42,
     3,
     {{{"そう。後は実戦だけね。さっそく始めましょう", kText, 0},
       {"うん", kPlay, 0},
       {"もうやめる", kGoTo, 17}}}},
    {kChoices,
     -1,
     43,
     3,
     {{{"もう覚えた？　次は点数計算の練習よ", kText, 0}, {"うん", kGoTo, 15}, {"もうやめる", kGoTo, 17}}}},
    {kQuiz, 16, 44, 1, {{{"がんばって覚えてね", kText, 0}, kNone, kNone}}},
    {kChoices,
     -1,
     45,
     3,
     {{{"後は実戦だけね。準備はいい？", kText, 0}, {"やろう", kPlay, 0}, {"もうやめる", kGoTo, 17}}}},
    {kFarewell, -1, 46, 1, {{{"残念ね。それじゃあ、またね", kText, 0}, kNone, kNone}}},
}};
} // namespace

const Page* GetPage(int page)
{
    if (page < 0 || page >= kPageCount)
        return nullptr;
    return &kPages[static_cast<std::size_t>(page)];
}

bool IsChoice(const Line& line) { return line.text != nullptr && line.kind != kText; }

bool HasChoices(int page)
{
    const Page* p = GetPage(page);
    return p != nullptr && (p->kind == kChoices || p->kind == kHelp);
}

int FirstChoice(int page) { return MoveChoice(page, -1, 1); }

int MoveChoice(int page, int line, int step)
{
    const Page* p = GetPage(page);
    if (p == nullptr || p->lineCount <= 0)
        return -1;
    const int count = p->lineCount;
    int at = line;
    // The last of the count steps lands on the starting line again, so a page with a single
    // choice, such as page 2, returns that same line.
    for (int i = 0; i < count; ++i)
    {
        at = ((at + (step < 0 ? -1 : 1)) % count + count) % count;
        if (IsChoice(p->lines[static_cast<std::size_t>(at)]))
            return at;
    }
    return -1;
}

Outcome Choose(int page, int line)
{
    const Page* p = GetPage(page);
    if (p == nullptr || line < 0 || line >= p->lineCount)
        return {Outcome::kIgnored, page};
    const Line& l = p->lines[static_cast<std::size_t>(line)];
    if (l.kind == kGoTo)
        return {Outcome::kPage, l.target};
    // The target of a play line is not used; the outcome carries the current page.
    if (l.kind == kPlay)
        return {Outcome::kGame, page};
    return {Outcome::kIgnored, page};
}
} // namespace tutorial
