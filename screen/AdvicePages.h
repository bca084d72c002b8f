#pragma once

#include "screen/CaptionItem.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

class CYakuData;
struct PairAdvice;

// The lines of the advice pages and the assistant's display data, built
// from the advice texts. Pages are laid out in CP932 bytes: a page line
// holds 64 bytes.
namespace advicepage
{
constexpr int kLineBytes = 64;
// The seat value every page passes: no seat.
constexpr int kNoSeatValue = 7;
constexpr int kNoSuitValue = 4;
constexpr int kOpenPoints = 30000;

// Appends an advice code's text after a header, wrapped to width bytes:
// the first line holds the header and at most width - h bytes of text,
// every further line an indent of h spaces and at most width - 2h bytes,
// plus a closing "。" or "、" carried over from the next line. No piece
// splits a double-byte character, and every piece takes at least one
// character. A code that is not in the table adds only the header.
void AddWrappedAdvice(CaptionList& list, int code, int seat, int suit, const std::vector<int>* yaku,
                      int width, const std::string& header, bool newLine, const CYakuData* data);
// Appends a header line and the names of the yaku ids after it, separated
// by "、" and wrapped at byte 64 onto lines indented by the header's width.
// An id the yaku data has no yaku for is "(未定義)".
void AddYakuList(CaptionList& list, const std::vector<int>& ids, const std::string& header,
                 const CYakuData* data);

// What the own-situation page says of a seat.
struct OwnSituation
{
    // The round index (wind round * 4 + hand), the wind the rule shows for
    // it (0-6) and the honba count.
    int round = 0;
    int roundWind = 0;
    int honba = 0;
    int seat = 0;
    int dealer = 0;
    std::array<int, 4> points{};
    // The thinking's standing and plan codes with the plan's yaku.
    int standing = 186;
    int plan = 186;
    std::vector<int> planYaku;
};
CaptionList BuildOwnAdvice(const OwnSituation& s, const CYakuData* data);
// The page about an opponent, from the user's reading of that seat.
CaptionList BuildOpponentAdvice(const PairAdvice& reading, const CYakuData* data);

// The user's thinking summary, as the assistant reads it.
struct AssistantSummary
{
    // Own turn: 2 kan, 3 riichi, 4 self-draw win, 5 abortive draw, other a
    // discard; claim: 6 chi, 7 pon, 8 kan, 9 ron, other a pass.
    int decision = 0;
    // The open-riichi flag of a riichi, the chosen candidate of a chi.
    int second = 0;
    int tile = 34;
    // The two own tiles (bits 0-6 the kind) of each chi candidate.
    std::vector<std::array<int, 2>> chiTiles;
    // The target advice codes; the second is shown first.
    std::array<int, 2> targetCodes{186, 186};
    int seatValue = kNoSeatValue;
    int suitValue = kNoSuitValue;
    int targetYaku = -1;
    // 0 a win, 1 tenpai, 2-7 one to six away, 8 furiten; other values none.
    int handState = -1;
    // Aimed yaku: slot and probability (10, 8, 5, 3 or other).
    std::vector<std::pair<int, int>> aimed;
    // Whether the own page and the three opponents' pages have content.
    std::array<int, 4> adviceValues{};
};

// What the assistant panel shows for an advice kind (0 none, 1 a hand's
// start, 2 the own turn, 3 a claim chance, 4 after an event).
struct AssistantData
{
    static constexpr int kAimed = 6;
    int kind = 0;
    std::array<int, 4> values{};
    bool lines = false;
    bool turn = false;
    // How the tiles show.
    enum TileDisplay : int
    {
        kNoTiles,
        kOneTile,
        kRunOfThree,
        kThreeAlike,
        kFourAlike,
    };
    int tileDisplay = kNoTiles;
    int tile = 34;
    CCaptionItem caption;
    int aimedCount = 0;
    std::array<CCaptionItem, kAimed> aimed;
    std::array<std::string, kAimed> grades;
    CaptionList advice;
    CaptionList targets;
};

// The nine hand-state captions, loaded from the string table.
std::array<std::string, 9> HandStateCaptions();
// The display data of an advice kind; kind 5 keeps the previous kind.
AssistantData BuildAssistantData(int kind, int previousKind, const AssistantSummary& summary,
                                 const std::array<std::string, 9>& captions, const CYakuData* data);
// A yaku name for the panel's narrow column: longer than 14 bytes it is cut
// to 10 bytes (9 rather than split a character) and "...".
std::string ShortYakuName(const std::string& name);
// The grade "Ａ" to "Ｅ" of a probability.
std::string GradeOf(int probability);
} // namespace advicepage
