#pragma once

#include "rules/MentsuForm.h"
#include "rules/Pai.h"
#include "rules/YakuSet.h"

#include <cstdint>
#include <span>

class CTehaiEval;
class CYakuTable;

// The value of a win: the han, limit and fu of a finished hand from the yaku established on
// one reading of it, the points that reading pays, and the search over every reading of the
// hand for the one that pays most. The table, the computer players, the sample hands and the
// probe all value a win here.

// Built-in yaku ids that the scoring itself reads: pinfu, whose two-sided wait earns no wait
// fu, and the dora yaku.
constexpr uint8_t kYakuPinfu = 8;
constexpr uint8_t kYakuDora = 53;

// Adds one yaku's limit value (its mangan count) to the running limit of a hand: a yakuman
// (4 and above) replaces any smaller limit and, once the hand holds one, is added to it only
// with the double-yakuman switch; a smaller value only raises the limit.
int AccumulateLimit(int current, int value, bool doubleYakuman);

// Sums the han and limit of a set of yaku. `ids` are the established yaku ids (255 entries
// skipped); each is marked in *yakuSet when given (the others cleared), dora-type yaku unless
// skipped. Dora-type yaku add their count in the hand and no limit. The others add their open
// han when `open` (nothing, and no limit, when they are not allowed open), their ron han with
// `alternative`, else their han, with their mangan count as limit value. A yaku that may rob a
// concealed kan (the thirteen-orphans mark) sets *thirteenOrphans.
int SumYakuHanOf(const CTehaiEval& model, std::span<const uint8_t> ids, const CYakuTable& table, bool open,
                 int* limit, CYakuSet* yakuSet, bool skipDoraKind, bool* thirteenOrphans, bool alternative);
// The largest fixed fu among the yaku; 0 when none has one.
int GetFixedFuOf(std::span<const uint8_t> ids, const CYakuTable& table);

// The fu of a reading and where they come from. With a fixed fu of a yaku the rows are 0;
// otherwise the rows add up to the fu before it is rounded up to ten.
struct WinFu
{
    int fu = 0;        // what the win is paid by
    int fixed = 0;     // a yaku's fixed fu, 0 none
    int base = 0;      // 20
    int melds = 0;     // the called melds and concealed kans
    int blocks = 0;    // the concealed sets of the reading (the one a discard completed counted open)
    int pair = 0;      // 2 for each of the two winds the pair is, 2 for a dragon
    int wait = 0;      // 2 for a single, closed or edge wait without pinfu
    int tsumo = 0;     // 2 for a self-draw unless a pattern yaku forbids it
    int closedRon = 0; // 10 for a concealed hand won on a discard
    // An open hand won on a discard whose fu come to 20 is paid as 30.
    bool openRonFloor = false;

    int Sum() const { return base + melds + blocks + pair + wait + tsumo + closedRon; }
};

// The fu of a finished hand read with `waitKind` (kWaitTanki .. kWaitShanpon; kWaitNone when
// the wait is undetermined, which counts the wait fu when any reading of the winning tile, the
// last concealed tile, is a single, closed or edge wait).
WinFu CalcWinFu(const CTehaiEval& reading, std::span<const uint8_t> ids, const CYakuTable& table, int roundWind,
                int seatWind, bool selfDrawn, int waitKind);

// How a hand was won, as far as its value depends on it.
struct WinContext
{
    const CYakuTable& table;
    int roundWind = 0; // 0 east - 3 north
    int seatWind = 0;  // 0 the dealer
    bool selfDrawn = false;
};

// The forms a finished hand can be read in.
enum : int
{
    kWinFormNormal = 0, // four sets and a pair
    kWinFormSevenPairs = 1,
    kWinFormThirteenOrphans = 2,
};

// One reading of a finished hand with its established yaku, valued.
struct WinScore
{
    bool finished = false;
    bool hasYaku = false; // a yaku other than the dora-type ones: the hand may be won
    int form = kWinFormNormal;
    int waitKind = kWaitNone;
    int han = 0;
    int limit = 0;  // the mangan count (4 a yakuman)
    int points = 0; // what a non-dealer's ron of it would pay: the measure readings are weighed by
    bool ankanChankan = false;
    WinFu fu;
    CYakuSet yaku; // the yaku counted, dora-type ones included
};

// Values one reading: `ids` are the yaku established on it.
WinScore ScoreWinReading(const CTehaiEval& reading, std::span<const uint8_t> ids, const WinContext& context,
                         int waitKind, int form);

// Whether a is the better reading of a win: a reading with a yaku beats one without, then the
// most points, then the most han, then the most fu. Equal readings keep the one found first.
bool IsBetterWin(const WinScore& a, const WinScore& b);

// What a caller does with each reading of a finished hand: establish its yaku and value it.
class IWinReadingVisitor
{
public:
    virtual ~IWinReadingVisitor() = default;
    // `reading` is the hand model set to the reading: its parts, counters and form, and in the
    // normal form the block the winning tile completed marked as the form's winning block.
    virtual void Visit(CTehaiEval& reading, int waitKind, int form) = 0;
};

// Visits every reading of a finished hand: every decomposition of the concealed tiles into
// sets and a pair with every block the winning tile can complete, then seven pairs and
// thirteen orphans once each when the hand reads so. The model is left set to the last
// reading visited. Answers the number of readings; 0 when the hand is not finished in any of
// these forms.
int ForEachWinReading(CTehaiEval& model, const CPai& winning, IWinReadingVisitor& visitor);
