/*
 * Checks the advice and tutorial texts through the functions that read them: lookup by code,
 * filled placeholders, page limits, links, a digest of the texts against a stored list, and the
 * fault text that a damaged table leaves behind. The part readers are asked for part 0, 1, 2 and
 * so on and return a value word of style, flags or link; a zero word marks the end, so the loops
 * here run until zero. The tables are shared state: the last test swaps them through
 * ReloadAdviceTexts and must load the normal ones again.
 */
#include "screen/AdviceTexts.h"

#include "platform/Cp932.h"
#include "rules/Yaku.h"
#include "rules/YakuData.h"
#include "rules/YakuTable.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

using namespace advicetext;

namespace
{
// The parts of an advice table entry, formatted.
std::vector<std::pair<std::string, uint32_t>>
Parts(int code, int seat, int suit, const std::vector<int>* yaku = nullptr, const CYakuData* data = nullptr)
{
    std::vector<std::pair<std::string, uint32_t>> out;
    // A code without an entry gives -1, so the loop condition fails at once and the caller gets an
    // empty list.
    const int index = FindAdviceCode(code);
    std::string text;
    // The bound of 64 ends the loop even if a reader fails to return its closing zero, so a broken
    // table fails a test instead of hanging it.
    for (int k = 0; index >= 0 && k < 64; ++k)
    {
        const uint32_t v = FormatAdvicePart(text, index, k, seat, suit, yaku, data);
        if (v == 0)
            break;
        out.emplace_back(text, v);
    }
    return out;
}

// Two enabled yaku with names and one that is switched off.
struct YakuFixture
{
    CYakuData data;
    std::vector<int> enabled;
    int disabled = -1;
    YakuFixture()
    {
        data.SetDefaults();
        // Takes slots in ascending order: the first two enabled ones go to enabled and the third
        // becomes disabled, where the loop ends. With fewer than three, disabled keeps -1, which
        // the test using this fixture asserts against.
        for (int slot = 0; slot < 255 && (enabled.size() < 2 || disabled < 0); ++slot)
        {
            if (data.GetYaku(slot) == nullptr || !data.IsEnabled(slot))
                continue;
            if (enabled.size() < 2)
                enabled.push_back(slot);
            else
                disabled = slot;
        }
        data.GetTable().EnableYaku(static_cast<uint8_t>(disabled), false);
    }
    // The slot must hold a yaku, since the pointer is used unchecked; the slots gathered above
    // passed that test.
    std::string Name(int slot) const { return data.GetYaku(slot)->m_strName; }
};
} // namespace

TEST(AdviceTexts, PlaceholdersAreFilledOrNamedInvalid)
{
    struct Case
    {
        int code;
        int seat;
        int suit;
        int part;
        const char* expected;
        const char* why;
    };
    const Case cases[] = {
        {0, 1, 0, 0, "南家に", "a seat part names the seat"},
        {0, 7, 0, 0, "「無効な面風」に", "seat value 7 is no seat"},
        {0, -1, 0, 0, "「無効な面風」に", "a negative seat is no seat either"},
        {16, 0, 0, 1, "万子の一色かもしれま", "suit value 0 is the characters"},
        {16, 0, 1, 1, "筒子の一色かもしれま", "suit value 1"},
        {16, 0, 3, 1, "字牌の一色かもしれま", "suit value 3"},
        {16, 0, -2, 1, "万子の一色かもしれま", "values below 0 count as the characters"},
        {16, 0, 4, 1, "「無効な牌種」の一色かもしれま", "suit value 4 is no suit"},
        {187, 0, 2, 0, "索子の牌が全く出ていません", "a suit part on its own"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        const auto parts = Parts(c.code, c.seat, c.suit);
        // An assertion, not an expectation, because the next lines index the list with c.part.
        ASSERT_GT(parts.size(), static_cast<std::size_t>(c.part));
        EXPECT_EQ(parts[static_cast<std::size_t>(c.part)].first, c.expected);
        // A filled placeholder part is plain text without flags.
        EXPECT_EQ(parts[static_cast<std::size_t>(c.part)].second, kPlain);
    }
}

TEST(AdviceTexts, YakuListsNameEnabledSlotsAndMarkTheRest)
{
    YakuFixture y;
    ASSERT_EQ(y.enabled.size(), 2u);
    ASSERT_GE(y.disabled, 0);
    struct Case
    {
        std::vector<int> ids;
        std::string expected;
        const char* why;
    };
    const std::string a = y.Name(y.enabled[0]), b = y.Name(y.enabled[1]);
    const Case cases[] = {
        {{y.enabled[0], y.enabled[1]}, "役（" + a + "、" + b + "）が", "two enabled yaku joined by 、"},
        {{y.enabled[0], y.disabled}, "役（" + a + "、「無効な役名」）が", "a disabled slot"},
        {{y.enabled[1], 254, 400, -1},
         "役（" + b + "、「無効な役名」、「無効な役名」、「無効な役名」）が",
         "an empty slot and slots outside the table"},
        {{}, "役（）が", "an empty list"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        // Code 26 has a yaku list as its first part; seat and suit are passed as 0 because the
        // expected texts depend on the list alone.
        const auto parts = Parts(26, 0, 0, &c.ids, &y.data);
        // The whole list is one part however many names it has, so even the empty list leaves two
        // parts.
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_EQ(parts[0].first, c.expected);
        EXPECT_EQ(parts[1].first, "完成します。");
        // The break flag sits on the part that starts the new line, not on the one before it.
        EXPECT_EQ(parts[1].second, kNewLine | kPlain);
    }
}

TEST(AdviceTexts, WholeTextsAndMissingCodes)
{
    // The old content shows that the text is replaced, not appended to.
    std::string text = "old";
    // Without a list the placeholder is filled as an empty one, and the break flag of the second
    // part leaves no character in the joined text.
    FormatAdvice(text, 26, 0, 0);
    EXPECT_EQ(text, "役（）が完成します。");
    FormatAdvice(text, 105, 2, 0);
    EXPECT_EQ(text, "西家直撃でねらいを満たしますのでリーチをかけた方が良いでしょう");
    // 186 is the gap inside the code range, the code that EveryCodeIsPresentOnce skips; the others
    // lie outside the range.
    for (int code : {186, 197, -1, 1000})
    {
        SCOPED_TRACE(code);
        EXPECT_EQ(FindAdviceCode(code), -1);
        text = "old";
        FormatAdvice(text, code, 0, 0);
        EXPECT_EQ(text, "");
    }
    text = "old";
    // The -1 of a failed lookup may be passed straight on as the index: it yields the end mark and
    // an empty text.
    EXPECT_EQ(FormatAdvicePart(text, -1, 0, 0, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(text, "");
    EXPECT_EQ(FormatAdvicePart(text, FindAdviceCode(5), 1, 0, 0, nullptr, nullptr), 0u);
}

TEST(AdviceTexts, AssistantLineAndTutorialEnds)
{
    std::string text;
    EXPECT_EQ(GetAdviceLine(text, 1, 0), kPlain);
    EXPECT_EQ(text, "この牌が");
    // A link word carries its topic number and can still hold the break flag, so the two are
    // combined here.
    EXPECT_EQ(GetAdviceLine(text, 1, 1), kNewLine | Link(132));
    EXPECT_EQ(text, "捨て牌");
    EXPECT_EQ(GetAdviceLine(text, 1, 2), kPlain);
    EXPECT_EQ(text, "でしょう");
    // Past the end the text is left as it was.
    EXPECT_EQ(GetAdviceLine(text, 1, 3), 0u);
    EXPECT_EQ(text, "でしょう");
    // Rows outside the table read as rows without parts.
    EXPECT_EQ(GetAdviceLine(text, 10, 0), 0u);
    EXPECT_EQ(GetAdviceLine(text, -1, 0), 0u);

    EXPECT_EQ(GetTutorialText(text, 1, 2), kNewLine | kEmphasis | kPlain);
    // Unlike GetAdviceLine above, reading past the last tutorial part empties the text.
    EXPECT_EQ(GetTutorialText(text, 1, 3), 0u);
    EXPECT_EQ(text, "");
    EXPECT_EQ(GetTutorialText(text, 34, 0), 0u);
    GetTutorialTitle(text, 16);
    EXPECT_EQ(text, "嶺上牌（リンシャンパイ）★カンのとき");
    GetTutorialTitle(text, 34);
    EXPECT_EQ(text, "");
}

// Structure checks over the whole tables: they catch a mistyped code, a
// line too long for the page, a text CP932 cannot hold or a link to a topic
// the help list lacks.
TEST(AdviceTexts, EveryCodeIsPresentOnce)
{
    std::string text;
    for (int code = 0; code < kAdviceCodes; ++code)
    {
        SCOPED_TRACE(code);
        // This code has no entry, so entries after it sit one index lower than their code: 185 is
        // at index 185, but 187 is at 186.
        if (code == kNoAdviceCode)
            continue;
        const int index = FindAdviceCode(code);
        ASSERT_GE(index, 0);
        // The first match wins: an earlier duplicate would be found instead.
        EXPECT_EQ(index, code < kNoAdviceCode ? code : code - 1);
        EXPECT_NE(FormatAdvicePart(text, index, 0, 0, 0, nullptr, nullptr), 0u);
    }
    // With one code missing there are kAdviceCodes - 1 entries, so this index is the first one
    // past the end.
    EXPECT_EQ(FormatAdvicePart(text, kAdviceCodes - 1, 0, 0, 0, nullptr, nullptr), 0u);
}

TEST(AdviceTexts, TutorialPagesFitTheirPage)
{
    const std::span<const int> topics = LinkedHelpTopics();
    std::set<int> linked;
    // Notes each linked topic for the comparison at the end and looks it up in the list. The
    // binary search relies on ascending order, which is itself checked further down.
    const auto checkLink = [&](uint32_t value)
    {
        if (!IsLink(value))
            return;
        linked.insert(LinkTopic(value));
        EXPECT_TRUE(std::binary_search(topics.begin(), topics.end(), LinkTopic(value)))
            << "topic " << LinkTopic(value) << " is not in the list";
    };
    std::string text;
    for (int topic = 0; topic < kTutorialTopics; ++topic)
    {
        SCOPED_TRACE(topic);
        GetTutorialTitle(text, topic);
        EXPECT_FALSE(text.empty());
        int parts = 0;
        std::size_t line = 0;
        // The count of parts read so far is also the index of the next one, so it ends as the
        // number of parts on the page.
        for (uint32_t v; (v = GetTutorialText(text, topic, parts)) != 0; ++parts)
        {
            if (parts == 0)
            {
                EXPECT_EQ(v & kNewLine, 0u) << "the first line needs no break";
            }
            const auto bytes = platform::Cp932FromUtf8(text);
            ASSERT_TRUE(bytes.has_value()) << text;
            // The second byte of a CP932 character is never 0x3F, so a hit is a real question mark
            // and not half of a character. A page therefore cannot use an ASCII question mark of
            // its own.
            EXPECT_EQ(bytes->find('?'), std::string::npos) << text;
            // A break resets the count before the part is added. Parts of 20 and 10 bytes on one
            // line count 30, and a following part of 12 bytes with a break starts again at 12.
            // With two bytes to a full-width character, 31 of them (62 bytes) fit and 32 (64
            // bytes) do not.
            line = ((v & kNewLine) != 0 ? 0 : line) + bytes->size();
            EXPECT_LE(line, 63u) << text;
            EXPECT_GE(StyleOf(v), kPlain);
            // The range test relies on the placeholder styles lying together from kSeat to
            // kYakuList in the numbering.
            EXPECT_FALSE(StyleOf(v) >= kSeat && StyleOf(v) <= kYakuList) << "pages hold no placeholders";
            // A note is emphasised from its mark on.
            if (text.rfind("※", 0) == 0)
            {
                EXPECT_NE(v & kEmphasis, 0u) << text;
            }
            checkLink(v);
        }
        EXPECT_GE(parts, 1);
        EXPECT_LE(parts, 19);
    }
    // The assistant lines and the advice entries hold links too; without these loops the set would
    // lack their topics and the final comparison would fail.
    for (int row = 0; row < kAssistantLineRows; ++row)
        for (int k = 0; GetAdviceLine(text, row, k) != 0; ++k)
            checkLink(GetAdviceLine(text, row, k));
    for (int code = 0; code < kAdviceCodes; ++code)
        for (int k = 0, i = FindAdviceCode(code); i >= 0; ++k)
        {
            const uint32_t v = FormatAdvicePart(text, i, k, 0, 0, nullptr, nullptr);
            if (v == 0)
                break;
            checkLink(v);
        }
    // The list holds each linked topic once and nothing else.
    EXPECT_TRUE(std::is_sorted(topics.begin(), topics.end()));
    // A set drops duplicates, so equal sizes mean that no topic is listed twice.
    EXPECT_EQ(std::set<int>(topics.begin(), topics.end()).size(), topics.size());
    EXPECT_EQ(linked, std::set<int>(topics.begin(), topics.end()));
}

namespace
{
// FNV-1a over the bytes of a text: enough to notice any change of a byte.
uint64_t AdviceDigest(const std::string& bytes)
{
    // The start value and the multiplier are those of 64-bit FNV-1a, and the product wraps modulo
    // 2^64. Changing either makes the stored digests useless.
    uint64_t h = 14695981039346656037ull;
    // The bytes must be unsigned: a signed char above 0x7F would be sign-extended and flip the
    // upper bits of h as well.
    for (const unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// One entry as the program shows it: every part's value word and text,
// joined, so that a changed, lost or added part changes the digest.
struct DigestedEntry
{
    std::string name;
    // Also the index of the next part to read, which is why the reading loops in EveryAdviceText
    // have no step of their own.
    int parts = 0;
    std::string joined;
};

std::string FormatDigestLine(const DigestedEntry& e)
{
    // Sixteen hexadecimal digits and the closing zero; the format pads with zeros so that the
    // width is constant.
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(AdviceDigest(e.joined)));
    return e.name + " " + std::to_string(e.parts) + " " + digest;
}

// Every text of the tables through the readers, placeholders filled with
// fixed values (a yaku list of one invalid slot, so its "%s" shows).
std::vector<DigestedEntry> EveryAdviceText()
{
    std::vector<DigestedEntry> out;
    // Counting the part here moves the caller's loop on. The tab and line feed keep the borders
    // visible to the digest: "ab" and "c" give other bytes than "a" and "bc".
    const auto add = [](DigestedEntry& e, uint32_t value, const std::string& text)
    {
        ++e.parts;
        e.joined += std::to_string(value) + "\t" + text + "\n";
    };
    std::string text;
    for (int row = 0; row < kAssistantLineRows; ++row)
    {
        DigestedEntry e{"line " + std::to_string(row), 0, ""};
        for (uint32_t v; (v = GetAdviceLine(text, row, e.parts)) != 0;)
            add(e, v, text);
        out.push_back(e);
    }
    const std::vector<int> invalidYaku = {-1};
    for (int code = 0; code < kAdviceCodes; ++code)
    {
        const int index = FindAdviceCode(code);
        if (index < 0)
            continue;
        DigestedEntry e{"advice " + std::to_string(code), 0, ""};
        // Seat 1 and suit 2 fill in 南家 and 索子. Other values would change the digests of entries
        // with those placeholders.
        for (uint32_t v; (v = FormatAdvicePart(text, index, e.parts, 1, 2, &invalidYaku, nullptr)) != 0;)
            add(e, v, text);
        out.push_back(e);
    }
    for (int topic = 0; topic < kTutorialTopics; ++topic)
    {
        DigestedEntry e{"topic " + std::to_string(topic), 0, ""};
        GetTutorialTitle(text, topic);
        // The title goes into the digest but is not counted as a part, since e.parts must still
        // start at 0 for the loop below.
        e.joined = text + "\n";
        for (uint32_t v; (v = GetTutorialText(text, topic, e.parts)) != 0;)
            add(e, v, text);
        out.push_back(e);
    }
    return out;
}
} // namespace

// The texts are data read at start-up; this list was made from the tables
// the program showed before, so a byte changed in the data shows here.
TEST(AdviceTexts, EveryTextIsTheOneThePlayerWasShown)
{
    // The order is lines, advice, topics, each ascending; the stored list must have the same order
    // because the two are compared by position.
    const std::vector<DigestedEntry> entries = EveryAdviceText();
    std::vector<std::string> lines;
    for (const DigestedEntry& e : entries)
        lines.push_back(FormatDigestLine(e));
    // The name is relative, so the test has to run in the folder that holds the list.
    std::ifstream in("AdviceTextsGolden.txt");
    ASSERT_TRUE(in) << "AdviceTextsGolden.txt is missing";
    std::vector<std::string> golden;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            golden.push_back(line);
    // Stops here on a difference in length, as the loop below indexes both lists with one counter.
    ASSERT_EQ(lines.size(), golden.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], golden[i]) << "now:\n" << entries[i].joined;
}

TEST(AdviceTexts, ADamagedOrMissingTableSaysSoInPlaceOfEveryText)
{
    EXPECT_EQ(AdviceTextFault(), "");
    struct Case
    {
        std::string table;
        const char* fault;
    };
    const std::vector<Case> cases = {
        {"", "no [line 0]"},
        {"[line 0]\nplain\tx\n", "no [line 1]"},
        {"# a comment\nplain\tbefore any section\n", "line 2: not a part of a text"},
        {"[line 10]\n", "line 1: a section header out of range"},
        {"[advice 3]\nplain\tx\n[advice 2]\n", "line 3: a section header out of range, out of order"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fault);
        ReloadAdviceTexts(&c.table);
        const std::string& fault = AdviceTextFault();
        EXPECT_EQ(fault.rfind("アドバイスの文章表が壊れています（", 0), 0u) << fault;
        EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
        std::string text;
        // A damaged table is shown as a single plain part, so part 0 holds the fault and part 1 is
        // already the end.
        EXPECT_EQ(GetAdviceLine(text, kLineDiscard, 0), kPlain);
        EXPECT_EQ(text, fault);
        EXPECT_EQ(GetAdviceLine(text, kLineDiscard, 1), 0u);
        FormatAdvice(text, 16, 0, 1);
        EXPECT_EQ(text, fault);
        // The code without an entry stays without one even while other codes answer with the
        // fault.
        EXPECT_EQ(FindAdviceCode(kNoAdviceCode), -1);
        GetTutorialTitle(text, 33);
        EXPECT_EQ(text, fault);
        EXPECT_EQ(GetTutorialText(text, 0, 0), kPlain);
        EXPECT_EQ(text, fault);
    }
    // Null loads the normal table again; without this, tests run later in the process would read
    // the last damaged one. The loop above uses expectations only, so a failure there still
    // reaches this line.
    ReloadAdviceTexts(nullptr);
    EXPECT_EQ(AdviceTextFault(), "");
    std::string text;
    GetTutorialTitle(text, 0);
    EXPECT_NE(text.find("アドバイスの文章表"), 0u);
    EXPECT_FALSE(text.empty());
}
