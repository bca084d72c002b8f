/*
 * Builds the caption lists and the data record from which the advice windows are shown. The texts
 * come in parts from the advice tables, each with a value holding its style and line break flags,
 * where a value of 0 ends the row. Line widths are counted in CP932 bytes, so text is converted
 * from UTF-8, cut at character boundaries and converted back. BuildOwnAdvice and
 * BuildOpponentAdvice put whole pages together from the two wrapping helpers, while
 * BuildAssistantData fills its record part by part according to the kind of moment.
 */
#include "screen/AdvicePages.h"

#include "engine/EngineViews.h"
#include "game/Player.h"
#include "platform/Cp932.h"
#include "rules/Yaku.h"
#include "rules/YakuData.h"
#include "screen/AdviceTexts.h"

#include <algorithm>
#include <cstdlib>

#include "resources/TvResources.h"

using namespace advicetext;

namespace advicepage
{
namespace
{
constexpr uint32_t kLine = kNewLine | kPlain;
constexpr const char* kUndefinedYaku = "(未定義)";
// The ids are listed singly because the last does not follow on from the others. The position in
// the table is the hand state that BuildAssistantData looks up.
constexpr int kCaptionIds[9] = {4760, 4761, 4762, 4763, 4764, 4765, 4766, 4767, 4784};
// The name of the last hand of a game that went past the east round.
constexpr int kStrLastHand = 4773;
constexpr const char* kWinds[4] = {"東", "南", "西", "北"};
constexpr const char* kRoundWinds[7] = {"東", "南", "西", "北", "白", "發", "中"};
constexpr const char* kNumbers[4] = {"一", "二", "三", "四"};
constexpr const char* kRanks[4] = {"トップ", "２位", "３位", "４位"};
constexpr std::size_t kShortNameLimit = 14;
constexpr std::size_t kShortNameCut = 10;

// Bytes 0xA1 to 0xDF between the two ranges are half-width katakana, which take one byte.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The length of the CP932 character starting at byte i.
std::size_t CharLength(const std::string& bytes, std::size_t i)
{
    // A lead byte at the very end counts as one byte, so no caller steps past the end of the
    // string.
    return IsLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
}

// The largest character boundary of the bytes not above n; at least one
// whole character when the bytes are not empty.
std::size_t CutAt(const std::string& bytes, std::size_t n)
{
    // For three two-byte characters, n = 5 gives 4, and n = 1 gives 2 because of the one-character
    // minimum. That minimum lets the wrapping loops end: each cut takes something off the text.
    std::size_t at = 0;
    while (at < bytes.size())
    {
        const std::size_t next = at + CharLength(bytes, at);
        if (next > n)
            break;
        at = next;
    }
    return at == 0 && !bytes.empty() ? CharLength(bytes, 0) : at;
}

bool StartsWithCloseMark(const std::string& bytes, std::size_t at)
{
    // "。" and "、" in CP932.
    return at + 1 < bytes.size() && static_cast<unsigned char>(bytes[at]) == 0x81 &&
           (static_cast<unsigned char>(bytes[at + 1]) == 0x42 ||
            static_cast<unsigned char>(bytes[at + 1]) == 0x41);
}

void Append(CaptionList& list, std::string text, uint32_t value)
{
    CCaptionItem item;
    item.Set(std::move(text), value);
    list.push_back(std::move(item));
}

std::string YakuNameOf(int id, const CYakuData* data)
{
    // Without yaku data, or for an id that has no yaku, the placeholder name is used, so callers
    // always have a text to show.
    const CYaku* yaku = data != nullptr ? data->GetYaku(id) : nullptr;
    return yaku != nullptr ? yaku->m_strName : std::string(kUndefinedYaku);
}
} // namespace

// The header is printed first and its width becomes the indent of the lines that follow. The parts
// of the advice are then laid one after another, with p as the running column in bytes; a part
// without a line break goes on where the last one ended.
void AddWrappedAdvice(CaptionList& list, int code, int seat, int suit, const std::vector<int>* yaku,
                      int width, const std::string& header, bool newLine, const CYakuData* data)
{
    Append(list, header, newLine ? kLine : kPlain);
    // An unknown code leaves the header standing alone.
    const int index = FindAdviceCode(code);
    if (index < 0)
        return;
    const int h = static_cast<int>(platform::Cp932Length(header));
    const int avail = width - h;
    const std::string indent(static_cast<std::size_t>(h), ' ');
    int p = 0;
    std::string text;
    for (int k = 0;; ++k)
    {
        uint32_t value = FormatAdvicePart(text, index, k, seat, suit, yaku, data);
        if (value == 0)
            break;
        // With a header, the line break is carried by an indent item and taken off the part
        // itself, or the line would break twice. Without one, the part keeps its own flag.
        if ((value & kNewLine) != 0)
        {
            p = h;
            if (h > 0)
            {
                Append(list, indent, kLine);
                value &= ~kNewLine;
            }
        }
        // With no header, a width of 40, p at 36 and five two-byte characters, the first two fill
        // the line and the other three, 6 bytes, go to the next.
        std::string rest = platform::ToCp932(text);
        while (!rest.empty() && p + static_cast<int>(rest.size()) > avail)
        {
            // With a wide header p can already lie beyond avail. The room is then taken as 0 and
            // CutAt still gives one character per line.
            std::size_t n = CutAt(rest, static_cast<std::size_t>(std::max(avail - p, 0)));
            // A mark that closes a sentence stays on the line it closes,
            // unless it ends the part and so goes alone to the next line.
            if (n + 2 < rest.size() && StartsWithCloseMark(rest, n))
                n += 2;
            Append(list, platform::ToUtf8(rest.substr(0, n)), value);
            rest.erase(0, n);
            p = h;
            // The break before this part has been used by the piece just added. What remains needs
            // a new one, either from the indent item or, without a header, from its own flag.
            value &= ~kNewLine;
            if (h > 0)
                Append(list, indent, kLine);
            else
                value |= kNewLine;
        }
        if (!rest.empty())
            Append(list, platform::ToUtf8(rest), value);
        // Only the piece on the current line counts, since p was set back at each cut.
        p += static_cast<int>(rest.size());
    }
}

// Lists the names behind the header, separated by commas, and breaks lines at kLineBytes with an
// indent as wide as the header. A name too long for the rest of the line is split between
// characters and not moved down whole. With no ids only the header appears.
void AddYakuList(CaptionList& list, const std::vector<int>& ids, const std::string& header,
                 const CYakuData* data)
{
    Append(list, header, kLine);
    const std::size_t h = platform::Cp932Length(header);
    const std::string indent(h, ' ');
    std::size_t p = h;
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        if (i > 0)
        {
            Append(list, "、", kPlain);
            // The comma takes two bytes in CP932. It is added without a check of the width, so it
            // stays behind the name it follows, and the test below starts a new line if none is
            // left.
            p += 2;
        }
        std::string name = platform::ToCp932(YakuNameOf(ids[i], data));
        if (p >= kLineBytes)
        {
            Append(list, indent, kLine);
            p = h;
        }
        while (!name.empty() && p + name.size() > kLineBytes)
        {
            // The sizes are unsigned, so the comparison keeps the difference from wrapping round
            // when the indent alone fills the line.
            const std::size_t n = CutAt(name, kLineBytes > p ? kLineBytes - p : 0);
            Append(list, platform::ToUtf8(name.substr(0, n)), kPlain);
            name.erase(0, n);
            Append(list, indent, kLine);
            p = h;
        }
        if (!name.empty())
            Append(list, platform::ToUtf8(name), kPlain);
        p += name.size();
    }
}

CaptionList BuildOwnAdvice(const OwnSituation& s, const CYakuData* data)
{
    CaptionList list;
    const int r = s.round;
    // The second modulo brings a negative round into 0 to 3 as well: -1 gives 3.
    const int number = ((r % 4) + 4) % 4;
    // The last hand of a game that went past the east round.
    const std::string round =
        r / 4 >= 1 && number == 3
            ? tvres::LoadStdString(kStrLastHand)
            : std::string(kRoundWinds[std::clamp(s.roundWind, 0, 6)]) + kNumbers[number] + "局";
    // The wind follows from the distance to the dealer in turn order: seat 0 with dealer 3 gives
    // (-3 + 4) % 4 = 1, the south.
    const auto wind = [&](int seat) { return std::string(kWinds[((seat - s.dealer) % 4 + 4) % 4]); };
    const auto pts = [&](int seat) { return s.points[static_cast<std::size_t>(seat & 3)]; };
    // Before the first hand there is no standing to compare, so the page names only the round
    // ahead of the advice.
    if (r == 0 && s.honba == 0)
    {
        Append(list, round + "です。", kPlain);
    }
    else
    {
        // Seats in turn order from the dealer, sorted by points with an
        // exchange sort so that equal points keep that order.
        std::array<int, 4> order{};
        for (int i = 0; i < 4; ++i)
            order[static_cast<std::size_t>(i)] = (s.dealer + i) % 4;
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = i + 1; j < 4; ++j)
                if (pts(order[i]) < pts(order[j]))
                    std::swap(order[i], order[j]);
        // Equal points share the better rank and the next rank is skipped: 30000, 30000, 25000 and
        // 15000 give 0, 0, 2 and 3.
        std::array<int, 4> rank{};
        for (std::size_t k = 0; k < 4; ++k)
            rank[k] = k > 0 && pts(order[k]) == pts(order[k - 1]) ? rank[k - 1] : static_cast<int>(k);
        int own = 0;
        for (std::size_t k = 0; k < 4; ++k)
            if (order[k] == (s.seat & 3))
                own = rank[k];
        Append(list, round + "の" + (s.seat == s.dealer ? "親" : "子") + "で、現在" + kRanks[own] + "。",
               kPlain);
        // The winds of the other seats of a rank, joined.
        const auto windsOf = [&](int wanted)
        {
            // The last wind comes without its "家", which the sentences below add; two seats read
            // "南家・西" here.
            std::string out;
            for (std::size_t k = 0; k < 4; ++k)
                if (rank[k] == wanted && order[k] != (s.seat & 3))
                    out += (out.empty() ? "" : "家・") + wind(order[k]);
            return out;
        };
        const int mine = pts(s.seat);
        std::string second;
        if (own != 0)
        {
            second =
                "トップは" + windsOf(0) + "家で、差は" + std::to_string(pts(order[0]) - mine) + "点です。";
        }
        else
        {
            // The user is among the leaders here, so the ranks of 0 after the first place count
            // the other seats that share the lead.
            int tied = 0;
            for (std::size_t k = 1; k < 4; ++k)
                tied += rank[k] == 0 ? 1 : 0;
            // With one seat tied, order[1] has the user's own points and the gap reads 0; with
            // more tied the gap is left out.
            const std::string gap = "、差は" + std::to_string(mine - pts(order[1])) + "点です。";
            if (tied == 0)
                second = "２位は" + windsOf(1) + "家で" + gap;
            else if (tied == 1)
                second = "同点のトップは" + windsOf(0) + "家で" + gap;
            else
                second = "同点のトップは" + windsOf(0) + "家です。";
        }
        Append(list, second, kLine);
        // Exactly kOpenPoints counts as being above the start, with a difference of 0.
        Append(list,
               "現在、" + std::to_string(std::abs(mine - kOpenPoints)) + "点" +
                   (mine < kOpenPoints ? "沈んで" : "浮いて") + "います。",
               kLine);
    }
    AddWrappedAdvice(list, s.standing, kNoSeatValue, kNoSuitValue, nullptr, kLineBytes, "", true, data);
    AddWrappedAdvice(list, s.plan, kNoSeatValue, kNoSuitValue, &s.planYaku, kLineBytes, "", true, data);
    return list;
}

CaptionList BuildOpponentAdvice(const PairAdvice& a, const CYakuData* data)
{
    CaptionList list;
    // The first header opens the page and so has no line break before it; the later ones start
    // their own lines.
    AddWrappedAdvice(list, a.attitude, kNoSeatValue, kNoSuitValue, nullptr, kLineBytes, "状態予測：", false,
                     data);
    AddWrappedAdvice(list, a.tenpai, kNoSeatValue, kNoSuitValue, nullptr, kLineBytes, "聴牌予測：", true,
                     data);
    Append(list, "考えられる役", kLine);
    AddYakuList(list, a.likely, "   完成：", data);
    AddYakuList(list, a.suspected, "   有望：", data);
    AddWrappedAdvice(list, a.value, kNoSeatValue, kNoSuitValue, nullptr, kLineBytes, "手の高さ：", true,
                     data);
    // The state of the discards travels in the suit argument, the only advice on this page that
    // fills a value into its text.
    AddWrappedAdvice(list, a.discards, kNoSeatValue, a.state, nullptr, kLineBytes, "河の状態：", true, data);
    return list;
}

std::array<std::string, 9> HandStateCaptions()
{
    std::array<std::string, 9> out;
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = tvres::LoadStdString(kCaptionIds[i]);
    return out;
}

// Names of up to 14 bytes stay whole. A longer one keeps at most 10 bytes and gets three dots, so
// it ends up no wider than 13: eight two-byte characters become five and the dots.
std::string ShortYakuName(const std::string& name)
{
    const std::string bytes = platform::ToCp932(name);
    if (bytes.size() <= kShortNameLimit)
        return name;
    return platform::ToUtf8(bytes.substr(0, CutAt(bytes, kShortNameCut))) + "...";
}

std::string GradeOf(int probability)
{
    // Only these exact values have a grade of their own; a 9 falls to the lowest one just as a 0
    // does.
    switch (probability)
    {
    case 10:
        return "Ａ";
    case 8:
        return "Ｂ";
    case 5:
        return "Ｃ";
    case 3:
        return "Ｄ";
    default:
        return "Ｅ";
    }
}

AssistantData BuildAssistantData(int kind, int previousKind, const AssistantSummary& s,
                                 const std::array<std::string, 9>& captions, const CYakuData* data)
{
    AssistantData d;
    // Kind 5 keeps the kind shown before. Kinds up to 1 then return with the kind and the values
    // alone, kinds 2 and 3 get the advice for an action, and higher ones go straight on to the
    // caption and the aimed yaku.
    d.kind = kind == 5 ? previousKind : kind;
    d.values = s.adviceValues;
    if (d.kind <= 1)
        return d;
    if (d.kind == 2 || d.kind == 3)
    {
        // Pass stands for each decision of kind 3 that has no case below; in kind 2 the default is
        // a discard.
        int row = kLinePass;
        if (d.kind == 2)
        {
            d.turn = true;
            switch (s.decision)
            {
            case kActionKan:
                row = kLineKan;
                d.tileDisplay = AssistantData::kFourAlike;
                break;
            case kActionRiichi:
                // The meaning of second depends on the decision: a flag for an open riichi here,
                // the index of the chosen run in chiTiles for a chi.
                row = s.second != 0 ? kLineOpenRiichi : kLineRiichi;
                d.tileDisplay = AssistantData::kOneTile;
                break;
            case kActionTsumo:
                row = kLineTsumo;
                break;
            case kActionAbort:
                row = kLineAbort;
                break;
            default:
                row = kLineDiscard;
                d.tileDisplay = AssistantData::kOneTile;
                break;
            }
        }
        else
        {
            switch (s.decision)
            {
            case kActionChi:
                row = kLineChi;
                d.tileDisplay = AssistantData::kRunOfThree;
                break;
            case kActionPon:
                row = kLinePon;
                d.tileDisplay = AssistantData::kThreeAlike;
                break;
            case kActionMinkan:
                row = kLineKan;
                d.tileDisplay = AssistantData::kFourAlike;
                break;
            case kActionRon:
                row = kLineRon;
                break;
            default:
                break;
            }
        }
        // For a chi the search starts from this tile and drops bit 0x80 of the run's tiles before
        // comparing: tile 5 with 3 and 0x84 compares 5, 3 and 4 and gives 3.
        d.tile = s.tile;
        // A chi shows its run from the lowest tile.
        if (d.kind == 3 && s.decision == kActionChi && s.second >= 0 &&
            static_cast<std::size_t>(s.second) < s.chiTiles.size())
            for (int t : s.chiTiles[static_cast<std::size_t>(s.second)])
                d.tile = std::min(d.tile, t & 0x7F);
        std::string text;
        for (int k = 0;; ++k)
        {
            const uint32_t v = GetAdviceLine(text, row, k);
            if (v == 0)
                break;
            Append(d.advice, text, v);
        }
        d.lines = true;
        // FormatAdvicePart takes a list of yaku, so the single target is wrapped in one.
        const std::vector<int> target = {s.targetYaku};
        bool found = false;
        // The second code is shown ahead of the first, and codes not in the table are skipped.
        // Only when both are found does the later text need a line break, set on its first part.
        for (int code : {s.targetCodes[1], s.targetCodes[0]})
        {
            const int index = FindAdviceCode(code);
            if (index < 0)
                continue;
            for (int k = 0;; ++k)
            {
                uint32_t v = FormatAdvicePart(text, index, k, s.seatValue, s.suitValue, &target, data);
                if (v == 0)
                    break;
                if (k == 0 && found)
                    v |= kNewLine;
                Append(d.targets, text, v);
            }
            found = true;
        }
    }
    // A hand state outside 0 to 8 gives an empty caption, which also keeps the index within the
    // nine captions.
    d.caption.Set(s.handState >= 0 && s.handState <= 8 ? captions[static_cast<std::size_t>(s.handState)] : "",
                  kPlain);
    // Yaku beyond the kAimed places are dropped. In each pair the first value is the yaku's id and
    // the second the probability that GradeOf turns into a letter.
    d.aimedCount = static_cast<int>(std::min<std::size_t>(s.aimed.size(), AssistantData::kAimed));
    for (std::size_t i = 0; i < static_cast<std::size_t>(d.aimedCount); ++i)
    {
        d.aimed[i].Set(ShortYakuName(YakuNameOf(s.aimed[i].first, data)), kPlain);
        d.grades[i] = GradeOf(s.aimed[i].second);
    }
    return d;
}
} // namespace advicepage
