/*
 * Checks local-rule descriptors from raw header bytes up to the rule and yaku files they name.
 * Sample texts are written as UTF-8 and turned into CP932 before they are parsed, while the
 * expected fields stay UTF-8. The folder tests load a vector first and then search it, so the
 * indexes they check are positions in that vector.
 */
#include "editors/rules/LocalRuleInfo.h"

#include "platform/Cp932.h"
#include "records/RuleRecord.h"
#include "rules/WinScore.h"
#include "rules/Yaku.h"
#include "rules/YakuD.h"
#include "rules/YakuData.h"
#include "rules/YakuIds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(const std::string& utf8)
{
    const std::string cp = platform::ToCp932(utf8);
    return std::vector<uint8_t>(cp.begin(), cp.end());
}

TEST(LocalRuleInfo, LinesEndAtAnyLineBreak)
{
    struct Row
    {
        const char* text;
        CLocalRuleInfo expected;
        const char* why;
    };
    // The expected fields stand in line order: name, rule name, yaku name, comment. CR LF must
    // count as one break, or KANSAI would slip to the third field. An empty line still keeps its
    // place, missing lines leave empty fields, and E and F after the fourth line are dropped.
    const Row rows[] = {
        {"関西\r\nKANSAI\r\nKYAKU\r\n赤あり", {"関西", "KANSAI", "KYAKU", "赤あり"}, "CR LF"},
        {"関西\nKANSAI\nKYAKU\n赤あり\n", {"関西", "KANSAI", "KYAKU", "赤あり"}, "LF"},
        {"関西\rKANSAI\rKYAKU\r赤あり", {"関西", "KANSAI", "KYAKU", "赤あり"}, "CR"},
        {"関西\r\nKANSAI", {"関西", "KANSAI", "", ""}, "two lines"},
        {"A\nB\nC\nD\nE\nF", {"A", "B", "C", "D"}, "more than four"},
        {"A\n\nC\nD", {"A", "", "C", "D"}, "an empty line"},
        {"ﾊﾝｶｸ\tX\nR", {"ﾊﾝｶｸ", "X", "R", ""}, "a tab ends a line too"},
        {"", {}, "empty file"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.why);
        CLocalRuleInfo info;
        info.ParseHeader(Bytes(row.text));
        EXPECT_EQ(info, row.expected);
    }
}

TEST(LocalRuleInfo, ALeadByteWithoutItsSecondByteEndsTheLine)
{
    // The bytes are given raw because well-formed CP932 has no lead byte followed by a line feed.
    // The stray 0x82 ends the line "A", the line feed then ends an empty second line, and "B"
    // lands in the third field.
    const std::vector<uint8_t> bytes = {'A', 0x82, '\n', 'B'};
    CLocalRuleInfo info;
    info.ParseHeader(bytes);
    EXPECT_EQ(info.m_strName, "A");
    EXPECT_EQ(info.m_strRuleName, "");
    EXPECT_EQ(info.m_strYakuName, "B");
}

TEST(LocalRuleInfo, NamesThatLeaveTheirFolderAreNotPlain)
{
    // A separator of either kind or a bare ".." in either name is refused, while dots inside a
    // name pass. The yaku name may be empty.
    const struct
    {
        const char* rule;
        const char* yaku;
        bool plain;
    } rows[] = {
        {"KANSAI", "KYAKU", true}, {"KANSAI", "", true},   {"../X", "Y", false},
        {"X", "a/b", false},       {"X", "a\\b", false},   {"/etc/x", "", false},
        {"..", "", false},         {"v1.2", "y.1", true},
    };
    for (const auto& row : rows)
    {
        CLocalRuleInfo info{"N", row.rule, row.yaku, ""};
        EXPECT_EQ(info.HasPlainNames(), row.plain) << row.rule << " " << row.yaku;
    }
}

TEST(LocalRuleInfo, FolderListingSkipsUnplainDescriptorsAndAutoSelectChooses)
{
    std::string pattern = (fs::temp_directory_path() / "lrf_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    // The temporary stream closes at the end of its statement, so each file is complete before the
    // folder is read. Binary mode keeps the CP932 bytes and line feeds as given.
    auto write = [&](const char* file, const std::string& text)
    {
        const std::string cp = platform::ToCp932(text);
        std::ofstream(dir / file, std::ios::binary) << cp;
    };
    // Three of the five files count: c names a rule outside its folder and e has another
    // extension, while b shows that a lower-case extension is accepted. That leaves a, b and d at
    // indexes 0, 1 and 2.
    write("a.LRF", "東場\nRA\nYA\nコメント");
    write("b.lrf", "南場\nRB\n");
    write("c.LRF", "悪い\n../../x\nY\n");
    write("d.LRF", "東場\nRD\nYD\n");
    write("e.txt", "他\nR\nY\n");
    std::vector<CLocalRuleInfo> rules;
    ASSERT_TRUE(LoadLocalRules(dir, rules));
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[0].m_strComment, "コメント");
    EXPECT_EQ(rules[1].m_strYakuName, "");

    // Two of the same name: the first in listing order is the one found.
    EXPECT_EQ(FindLocalRule(rules, "東場"), 0);
    EXPECT_EQ(AutoSelectLocalRule(rules, "東場", [] { return 0; }), 0);
    // A current name that is gone gives -1; the generator is not used as a fallback, or its 0
    // would have chosen the first rule. An empty list gives -1 too, even without a name.
    EXPECT_EQ(AutoSelectLocalRule(rules, "消えた", [] { return 0; }), -1);
    EXPECT_EQ(AutoSelectLocalRule({}, "", [] { return 0; }), -1);
    // Without a current name: the generator's value modulo the count.
    int calls = 0;
    // The comma expression counts the call and then yields 32767, so the index is 32767 - 3 *
    // 10922 = 1.
    EXPECT_EQ(AutoSelectLocalRule(rules, "", [&] { return ++calls, 32767; }), 32767 % 3);
    EXPECT_EQ(calls, 1);

    std::vector<CLocalRuleInfo> none;
    // A missing folder is a successful load of no rules, not an error.
    EXPECT_TRUE(LoadLocalRules(dir / "missing", none));
    EXPECT_TRUE(none.empty());
    fs::remove_all(dir);
}

// The local rules that come with the program: each descriptor names a rule
// file and a yaku file that read as a local-rule game reads them, and each
// set plays by rules of its own.
TEST(LocalRuleInfo, TheBuiltInLocalRulesReadAsAGameReadsThem)
{
    const fs::path data = TV_CONTENT_DIR;
    std::vector<CLocalRuleInfo> rules;
    ASSERT_TRUE(LoadLocalRules(data / "System", rules));
    ASSERT_EQ(rules.size(), 3u);
    struct Expected
    {
        const char* name;
        int startPoints;
        bool ippatsu;
        bool uraDora;
        int redFives;
        int wareme;
    };
    const Expected expected[] = {
        {"フリー雀荘ルール", 25000, true, true, 3, 0},
        {"競技ルール", 30000, false, false, 0, 0},
        {"割れ目ルール", 25000, true, true, 3, 1},
    };
    for (const Expected& e : expected)
    {
        SCOPED_TRACE(e.name);
        const int index = FindLocalRule(rules, e.name);
        // The index must be checked before use: a -1 for a name not found would become a huge
        // std::size_t.
        ASSERT_GE(index, 0);
        const CLocalRuleInfo& info = rules[static_cast<std::size_t>(index)];
        EXPECT_TRUE(info.HasPlainNames());
        EXPECT_FALSE(info.m_strComment.empty());
        RuleRecord rule;
        std::string error;
        ASSERT_TRUE(ReadRuleFileAt(rule, data / "System" / (info.m_strRuleName + ".KRF"), &error)) << error;
        EXPECT_EQ(rule.Haikyu, e.startPoints);
        EXPECT_EQ(rule.Wareme, e.wareme);
        CYakuData yaku;
        ASSERT_TRUE(yaku.Load(data / "UserData" / (info.m_strYakuName + ".KYD"), true)) << yaku.GetLastError();
        EXPECT_EQ(yaku.IsEnabled(kYakuIppatsu), e.ippatsu);
        EXPECT_TRUE(yaku.IsEnabled(kYakuRiichi));
        // The cast gives null if the dora slot is empty or holds another class, so the pointer is
        // asserted before its members are read.
        const auto* dora = dynamic_cast<const CYakuD*>(yaku.GetYaku(kYakuDora));
        ASSERT_NE(dora, nullptr);
        EXPECT_EQ(dora->m_bUraDora, e.uraDora);
        // The red-five count matters only while m_bAkaPai is set; with the switch off it is taken
        // as 0, whatever m_wAkaCount holds.
        EXPECT_EQ(dora->m_bAkaPai ? dora->m_wAkaCount : 0, e.redFives);
    }
}
} // namespace
