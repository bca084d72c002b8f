#include "screen/AdviceTexts.h"

#include "rules/Yaku.h"
#include "rules/YakuData.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>
#include <string_view>

#include "resources/TvResources.h"

using namespace advicetext;

namespace
{
struct AdviceTextPart
{
    std::string text;
    uint32_t value = 0;
};
using AdviceTextList = std::vector<AdviceTextPart>;

struct AdviceEntry
{
    int code = 0;
    AdviceTextList parts;
};

// The texts as read from the program's resources: the assistant's line rows,
// the advice entries in ascending code order, the tutorial topics.
struct AdviceTextTables
{
    std::array<AdviceTextList, kAssistantLineRows> lines;
    std::vector<AdviceEntry> advice;
    std::array<std::string, kTutorialTopics> titles;
    std::array<AdviceTextList, kTutorialTopics> topics;
    // Empty when the table was read whole; else the text shown in place of
    // every text.
    std::string fault;
};

bool ParseAdviceNumber(std::string_view word, int limit, int& out)
{
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), out);
    return error == std::errc() && end == word.data() + word.size() && out >= 0 && out < limit;
}

std::vector<std::string_view> SplitAdviceWords(std::string_view text)
{
    std::vector<std::string_view> words;
    while (!text.empty())
    {
        const std::size_t space = text.find(' ');
        if (space != 0)
            words.push_back(text.substr(0, space));
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    }
    return words;
}

// The value word of a part's style words ("newline emphasis link 138"); 0
// when they are no style.
uint32_t ParseAdviceStyle(std::string_view words)
{
    uint32_t flags = 0;
    uint32_t style = 0;
    const std::vector<std::string_view> list = SplitAdviceWords(words);
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        const std::string_view w = list[i];
        if (style != 0)
            return 0;
        if (w == "newline" && flags == 0)
            flags |= kNewLine;
        else if (w == "emphasis" && (flags & kEmphasis) == 0)
            flags |= kEmphasis;
        else if (w == "plain")
            style = kPlain;
        else if (w == "seat")
            style = kSeat;
        else if (w == "suit")
            style = kSuit;
        else if (w == "yaku")
            style = kYakuList;
        else if (int topic = 0; w == "link" && i + 1 < list.size() &&
                                ParseAdviceNumber(list[++i], static_cast<int>(kStyleMask - kLinkBase), topic))
            style = Link(topic);
        else
            return 0;
    }
    return style != 0 ? flags | style : 0;
}

// Reads the table text; throws with the line number at the first line that
// is not in the table's form, so that a broken table shows no half of itself.
AdviceTextTables ParseAdviceTables(const std::string& data)
{
    AdviceTextTables t;
    AdviceTextList* current = nullptr;
    std::size_t at = 0;
    for (int number = 1; at < data.size(); ++number)
    {
        const std::size_t end = std::min(data.find('\n', at), data.size());
        const std::string_view line(data.data() + at, end - at);
        at = end + 1;
        const auto fail = [number](const char* what)
        { throw std::runtime_error("line " + std::to_string(number) + ": " + what); };
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t tab = line.find('\t');
        const std::string_view head = line.substr(0, tab);
        const std::string_view rest =
            tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
        if (head.empty() || head.front() != '[')
        {
            const uint32_t value = ParseAdviceStyle(head);
            if (current == nullptr || tab == std::string_view::npos || value == 0)
                fail("not a part of a text");
            current->push_back({std::string(rest), value});
            continue;
        }
        if (head.size() < 2 || head.back() != ']')
            fail("not a section header");
        const std::vector<std::string_view> words = SplitAdviceWords(head.substr(1, head.size() - 2));
        if (words.size() != 2)
            fail("not a section header");
        const std::string_view kind = words[0];
        const std::string_view index = words[1];
        int n = 0;
        if (kind == "line" && tab == std::string_view::npos &&
            ParseAdviceNumber(index, kAssistantLineRows, n) && t.lines[static_cast<std::size_t>(n)].empty())
            current = &t.lines[static_cast<std::size_t>(n)];
        else if (kind == "advice" && tab == std::string_view::npos &&
                 ParseAdviceNumber(index, kAdviceCodes, n) && n != kNoAdviceCode &&
                 (t.advice.empty() || t.advice.back().code < n))
            current = &t.advice.emplace_back(AdviceEntry{n, {}}).parts;
        else if (kind == "topic" && tab != std::string_view::npos &&
                 ParseAdviceNumber(index, kTutorialTopics, n) &&
                 t.titles[static_cast<std::size_t>(n)].empty() && !rest.empty())
        {
            t.titles[static_cast<std::size_t>(n)] = std::string(rest);
            current = &t.topics[static_cast<std::size_t>(n)];
        }
        else
            fail("a section header out of range, out of order or given twice");
    }
    return t;
}

// Every text of a table that could not be read: the one text that names the
// fault, so that the assistant and the tutorial show it instead of nothing.
AdviceTextTables AdviceFaultTables(const std::string& why)
{
    AdviceTextTables t;
    t.fault = "アドバイスの文章表が壊れています（" + why + "）";
    const AdviceTextList faultText{{t.fault, kPlain}};
    t.lines.fill(faultText);
    for (int code = 0; code < kAdviceCodes; ++code)
        if (code != kNoAdviceCode)
            t.advice.push_back({code, faultText});
    t.titles.fill(t.fault);
    t.topics.fill(faultText);
    return t;
}

// The first text the assistant or the tutorial needs and a table lacks;
// empty when none is missing. (Advice codes may be missing one by one.)
std::string MissingAdviceText(const AdviceTextTables& t)
{
    for (int row = 0; row < kAssistantLineRows; ++row)
        if (t.lines[static_cast<std::size_t>(row)].empty())
            return "no [line " + std::to_string(row) + "]";
    for (int topic = 0; topic < kTutorialTopics; ++topic)
        if (t.titles[static_cast<std::size_t>(topic)].empty() ||
            t.topics[static_cast<std::size_t>(topic)].empty())
            return "no [topic " + std::to_string(topic) + "]";
    return t.advice.empty() ? "no [advice] section" : "";
}

// Reads a table text, or the program's resources for null; a table that is
// missing, damaged or incomplete gives the fault tables, and the log says so.
AdviceTextTables ReadAdviceTables(const std::string* table)
{
    std::string data;
    if (table != nullptr)
        data = *table;
    else
    {
        QFile file(QStringLiteral(":/tilvar/advice.txt"));
        if (!file.open(QIODevice::ReadOnly))
        {
            qWarning("The advice texts are missing from the program's resources");
            return AdviceFaultTables("the table is missing");
        }
        data = file.readAll().toStdString();
    }
    try
    {
        AdviceTextTables t = ParseAdviceTables(data);
        if (const std::string missing = MissingAdviceText(t); !missing.empty())
            throw std::runtime_error(missing);
        return t;
    }
    catch (const std::exception& e)
    {
        qWarning("The advice texts are damaged: %s", e.what());
        return AdviceFaultTables(e.what());
    }
}

// The tables, read once from the program's resources.
AdviceTextTables& AdviceTableStore()
{
    static AdviceTextTables tables = ReadAdviceTables(nullptr);
    return tables;
}

const AdviceTextTables& AdviceTables() { return AdviceTableStore(); }

// The help topics the texts link to; a structure test keeps the two in
// step.
constexpr std::array kHelpTopics = {106, 113, 114, 116, 117, 118, 119, 120, 122, 123, 124, 126, 127, 128,
                                    132, 133, 134, 135, 136, 137, 138, 139, 142, 144, 147, 149, 150, 151,
                                    153, 154, 155, 156, 158, 159, 161, 162, 183, 186, 187, 188, 192, 193,
                                    195, 216, 219, 220, 228, 229, 234, 235, 242, 315, 600, 603};

constexpr int kSeatNameIds = 4349;
constexpr int kSuitNameIds = 4353;
constexpr const char* kInvalidSeat = "「無効な面風」";
constexpr const char* kInvalidSuit = "「無効な牌種」";
constexpr const char* kInvalidYaku = "「無効な役名」";
constexpr const char* kYakuSeparator = "、";

std::string StringOf(int id) { return tvres::LoadStdString(id); }

// The part at k of a list, or null past its end.
const AdviceTextPart* PartAt(const AdviceTextList& list, int k)
{
    return k >= 0 && k < static_cast<int>(list.size()) ? &list[static_cast<std::size_t>(k)] : nullptr;
}

std::string YakuNames(const std::vector<int>& ids, const CYakuData* data)
{
    std::string out;
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        if (i > 0)
            out += kYakuSeparator;
        // The list can come from a network host: a slot outside the table or
        // without a yaku is named as invalid, never read.
        const CYaku* yaku = data != nullptr ? data->GetYaku(ids[i]) : nullptr;
        out += yaku != nullptr && data->IsEnabled(ids[i]) ? yaku->m_strName : std::string(kInvalidYaku);
    }
    return out;
}

std::string Substitute(const std::string& pattern, const std::string& value)
{
    std::string text = pattern;
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}
} // namespace

std::span<const int> advicetext::LinkedHelpTopics() { return kHelpTopics; }

void advicetext::ReloadAdviceTexts(const std::string* table) { AdviceTableStore() = ReadAdviceTables(table); }

const std::string& advicetext::AdviceTextFault() { return AdviceTables().fault; }

uint32_t GetAdviceLine(std::string& text, int row, int k)
{
    if (row < 0 || row >= kAssistantLineRows)
        return 0;
    const AdviceTextPart* part = PartAt(AdviceTables().lines[static_cast<std::size_t>(row)], k);
    if (part == nullptr)
        return 0;
    text = part->text;
    return part->value;
}

int FindAdviceCode(int code)
{
    if (code == kNoAdviceCode)
        return -1;
    const std::vector<AdviceEntry>& advice = AdviceTables().advice;
    for (std::size_t i = 0; i < advice.size(); ++i)
        if (advice[i].code == code)
            return static_cast<int>(i);
    return -1;
}

uint32_t FormatAdvicePart(std::string& text, int index, int k, int seat, int suit,
                          const std::vector<int>* yaku, const CYakuData* data)
{
    text.clear();
    const std::vector<AdviceEntry>& advice = AdviceTables().advice;
    if (index < 0 || index >= static_cast<int>(advice.size()))
        return 0;
    const AdviceTextPart* part = PartAt(advice[static_cast<std::size_t>(index)].parts, k);
    if (part == nullptr)
        return 0;
    std::string s;
    switch (StyleOf(part->value))
    {
    case kSeat:
        s = seat >= 0 && seat <= 3 ? StringOf(kSeatNameIds + seat) : std::string(kInvalidSeat);
        break;
    case kSuit:
        // Zero and below name the characters, as the thinking's first suit.
        s = suit > 3 ? std::string(kInvalidSuit) : StringOf(kSuitNameIds + std::max(suit, 0));
        break;
    case kYakuList:
        if (yaku != nullptr)
            s = YakuNames(*yaku, data);
        break;
    default:
        text = part->text;
        return part->value;
    }
    text = Substitute(part->text, s);
    return kPlain;
}

void FormatAdvice(std::string& text, int code, int seat, int suit)
{
    text.clear();
    const int index = FindAdviceCode(code);
    if (index < 0)
        return;
    std::string part;
    for (int k = 0; FormatAdvicePart(part, index, k, seat, suit, nullptr, nullptr) != 0; ++k)
        text += part;
}

void GetTutorialTitle(std::string& text, int topic)
{
    text =
        topic >= 0 && topic < kTutorialTopics ? AdviceTables().titles[static_cast<std::size_t>(topic)] : "";
}

uint32_t GetTutorialText(std::string& text, int topic, int k)
{
    text.clear();
    if (topic < 0 || topic >= kTutorialTopics)
        return 0;
    const AdviceTextPart* part = PartAt(AdviceTables().topics[static_cast<std::size_t>(topic)], k);
    if (part == nullptr)
        return 0;
    text = part->text;
    return part->value;
}
