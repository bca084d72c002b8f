/*
 * Judges a finished hand described from outside a game, and reads and prints the probe's text
 * lines for it. The judge rebuilds the hand without its winning tile, works out which situational
 * yaku the earlier turns ruled out, then adds the tile and lets a visitor score each reading and
 * keep the best. Small adapter classes present the situation to the yaku estimators as a hand, a
 * seat and a table; they hold references, so the situation and the hand models must outlive them.
 * The parser rejects lines whose flags or tile counts contradict each other, which the judge
 * itself does not check.
 */
#include "rules/AgariJudge.h"

#include "rules/AgariAnalysis.h"
#include "rules/PaiNotation.h"
#include "rules/PaiTally.h"
#include "rules/Yaku.h"
#include "rules/YakuTable.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace
{
// The river a seat shows when it is not on its first turn: middle tiles that match no
// nagashi-type condition.
constexpr int kRiverKinds[6] = {4, 13, 22, 3, 12, 21};
// Must equal the number of entries in kRiverKinds, because GetKawaPai wraps its index by it.
constexpr int kRiverLength = 6;
// Index in the river of an ordinary riichi discard; a double riichi uses index 0 instead.
constexpr int kRiichiPosition = 3;

// Thirteen unconnected tiles: fourteen concealed tiles, one pair, and no two number tiles of a
// suit within two ranks of each other.
bool IsShiisanPuuta(const CTehaiEval& eval)
{
    if (eval.m_Naki.GetCount() > 0 || eval.m_Tehai.GetCount() != 14)
        return false;
    const CPaiTally& t = eval.m_Tally;
    // Fourteen tiles with exactly one kind held twice and none three times means thirteen
    // different kinds.
    if (t.CountKindsAtLeast(2) != 1 || t.CountKindsAtLeast(3) != 0)
        return false;
    for (int suit = 0; suit < 3; ++suit)
    {
        // Starts far enough below rank 0 that the first tile of a suit passes the distance test.
        int last = -10;
        for (int n = 0; n < 9; ++n)
        {
            if (t.GetKindCount(suit * 9 + n) == 0)
                continue;
            // Ranks 0, 3 and 6 pass with gaps of 3; ranks 0 and 2 have a gap of 2 and fail, since
            // one tile between them would make a sequence.
            if (n - last <= 2)
                return false;
            last = n;
        }
    }
    return true;
}

} // namespace

// Dora add han but do not allow a win by themselves, so a hand with dora alone gives false.
bool AgariJudgement::HasYaku() const
{
    return std::any_of(yaku.begin(), yaku.end(), [](const Yaku& y) { return !y.dora; });
}

void CAgariHandAnalysis::Set(int waitKind, bool waiting, int tileSource, bool rinshan, int waitCount)
{
    m_nWaitKind = waitKind;
    m_bWaiting = waiting;
    m_nTileSource = tileSource;
    m_bRinshan = rinshan;
    m_nWaitCount = waitCount;
}

// There is no in-between value: the shape is either complete (-1) or reported as far away (13),
// even when one tile would finish it.
int CAgariHandAnalysis::GetSpecialShanten() const { return IsShiisanPuuta(m_Eval) ? -1 : 13; }

CAgariSeat::CAgariSeat(const AgariSituation& s, const IYakuHandAnalysis* own, Moment moment)
    : m_S(s), m_Own(own), m_nMoment(moment)
{
    // The river length follows the moment. On the first turn it is empty; at the declaration it
    // equals the riichi position, 0 or 3, so the riichi discard is the next one to be laid; before
    // and at the win it holds all six tiles.
    if (s.first)
        m_nKawa = 0;
    else if (moment == kAtRiichi)
        m_nKawa = s.doubleRiichi ? 0 : kRiichiPosition;
    else
        m_nKawa = kRiverLength;
}

CPai CAgariSeat::GetKawaPai(int i) const
{
    // The second addition and remainder keep negative indexes in range: -1 gives 5, and 7 gives 1.
    return CPai(kRiverKinds[(i % kRiverLength + kRiverLength) % kRiverLength], false);
}

int CAgariSeat::GetRiichiPosition() const
{
    if (!m_S.riichi)
        return -1;
    return m_S.doubleRiichi ? 0 : kRiichiPosition;
}

CAgariTable::CAgariTable(const AgariSituation& s, const CYakuTable& table) : m_S(s), m_Table(table)
{
    // What the other seats have seen: the called melds. The concealed tiles stay unseen.
    for (int i = 0; i < s.melds.GetCount(); ++i)
    {
        // A fresh tally for each meld keeps its tiles from being subtracted twice. A pon lowers
        // its kind in the pool by three.
        CPaiTally t;
        t.AddMentsu(s.melds.GetAt(i));
        for (int k = 0; k < kPaiKinds; ++k)
            m_Pool.SetKindCount(k, m_Pool.GetKindCount(k) - t.GetKindCount(k));
    }
}

int CAgariTable::CountKan() const
{
    // Counts the winner's kans alone, concealed or called, since the situation tells nothing of
    // other seats' kans.
    int n = 0;
    for (int i = 0; i < m_S.melds.GetCount(); ++i)
        n += m_S.melds.GetAt(i).GetKind() == kFormKantsu ? 1 : 0;
    return n;
}

namespace
{
// Establishes the yaku of each reading with the estimators, the way play does, and keeps the
// reading that pays most.
class CAgariReadingJudge final : public IWinReadingVisitor
{
public:
    // Apart from the wait count and the context, the arguments are kept as references and must
    // live until the last reading has been visited.
    CAgariReadingJudge(const AgariSituation& s, const CYakuTable& yakuTable, const CAgariTable& table,
                       const YakuParentOrder& order, const CYakuLevels& history, int waitCount)
        : m_S(s), m_YakuTable(yakuTable), m_Table(table), m_Order(order), m_History(history),
          m_nWaitCount(waitCount), m_Context{yakuTable, s.roundWind, s.seatWind, s.tsumo}
    {
    }

    void Visit(CTehaiEval& reading, int waitKind, int form) override
    {
        // Each reading starts from its own copy of the history, so yaku established by one reading
        // cannot leak into the next.
        CYakuLevels levels = m_History;
        // The analysis refers to this same levels object, so estimators that ask it for levels see
        // what EvaluateYakuStates has set so far.
        CAgariHandAnalysis hand(reading, levels);
        // The tile source is 1 for a self-drawn tile and 2 for a discard; the waiting hand in
        // Judge uses 0.
        hand.Set(waitKind, false, m_S.tsumo ? 1 : 2, m_S.rinshan, m_nWaitCount);
        const CAgariSeat seat(m_S, &hand, CAgariSeat::kAtWin);
        EvaluateYakuStates(levels, hand, seat, m_Table, m_Order, false);
        uint8_t ids[kYakuSlots];
        std::size_t n = 0;
        // Runs through the ids upward, which gives the judgement its id order. The double bound
        // keeps the index inside both the slots and the levels.
        for (int id = 0; id < kYakuSlots && id < kYakuLevelCount; ++id)
            if (levels[static_cast<std::size_t>(id)].GetLevel() == kLevelEstablished)
                ids[n++] = static_cast<uint8_t>(id);
        const WinScore score =
            ScoreWinReading(reading, std::span<const uint8_t>(ids, n), m_Context, waitKind, form);
        // The first reading is always taken, because there is no earlier score to compare with;
        // later ones must beat the one kept.
        if (m_Best.finished && !IsBetterWin(score, m_Best.score))
            return;

        AgariJudgement j;
        j.finished = true;
        j.score = score;
        j.waitKind = waitKind;
        j.han = score.han;
        j.fu = score.fu.fu;
        j.mangan = score.limit;
        // Gives the yaku the tiles and melds of this reading, from which dora and open han are
        // counted.
        const CYakuHand counted{reading.m_Tehai, reading.m_Naki};
        const bool open = reading.m_Naki.HasOpenMeld();
        for (std::size_t i = 0; i < n; ++i)
        {
            const CYaku* y = m_YakuTable.GetYaku(ids[i]);
            int han = 0;
            // Dora are worth as many han as the hand holds of them, open or closed, so they are
            // handled before the open test. Other yaku take their open value when a meld is open,
            // and 0 if they do not permit that.
            if (y->GetKind() == kYakuKindDora)
                han = y->GetHanFor(&counted);
            else if (open)
                han = y->IsAllowedOpen() ? y->GetOpenHan(&counted) : 0;
            else
                han = y->GetHan();
            j.yaku.push_back({ids[i], han, y->m_bMangan, y->GetKind() == kYakuKindDora});
        }
        m_Best = std::move(j);
    }

    AgariJudgement& GetBest() { return m_Best; }

private:
    const AgariSituation& m_S;
    const CYakuTable& m_YakuTable;
    const CAgariTable& m_Table;
    const YakuParentOrder& m_Order;
    const CYakuLevels& m_History;
    int m_nWaitCount;
    WinContext m_Context;
    AgariJudgement m_Best;
};
} // namespace

AgariJudgement CAgariJudge::Judge(const AgariSituation& s)
{
    // The winning tile last.
    CTehai tiles;
    // Looks for the very tile first, red mark included, and settles for one of the same kind
    // otherwise. With a red and a plain five in the hand, this removes the one that was named.
    int at = s.hand.FindExact(s.winning);
    if (at < 0)
        at = s.hand.Find(s.winning);
    // Returns before the table is touched; the default judgement has finished false.
    if (at < 0)
        return {};
    // Skips by position, not by value, so other copies of the winning tile stay in the hand.
    for (int i = 0; i < s.hand.GetCount(); ++i)
    {
        if (i != at)
            tiles.Append(s.hand.GetAt(i));
    }
    const CPai winning = s.hand.GetAt(at);

    // Drops dora left on the table from earlier use; without this they would be counted again for
    // this hand.
    m_Table.ClearDoraPai();
    for (const CPai& indicator : s.doraIndicators.Tiles())
    {
        CPai dora = indicator;
        // The indicator shows the tile before the dora, so it is advanced by one step before it is
        // added.
        dora.SetNextDora();
        m_Table.AddDoraPai(dora);
    }
    // Indicators under the dora need both a riichi and a table whose rules use them.
    if (s.riichi && m_Table.HasUraDora())
    {
        for (const CPai& indicator : s.uraIndicators.Tiles())
        {
            CPai dora = indicator;
            dora.SetNextDora();
            m_Table.AddDoraPai(dora);
        }
    }

    // The hand before the win, for the wait count and the situation before the winning tile.
    CTehaiEval before;
    // The form search must follow the tiles and melds, since the wait count reads its result.
    before.AddPaiList(tiles);
    before.AddMentsuList(s.melds);
    before.FindBestForm(4, 4);
    const int waitCount = CountAgariPai(before);

    const YakuParentOrder& order = m_Order;
    const CAgariTable table(s, m_Table);

    // What happened before the win, at the riichi declaration and on the turn before: the
    // situational yaku that those turns already ruled out stay impossible, as they do in a
    // seat's levels during play.
    CYakuLevels history;
    InitYakuLevels(history, m_Table);
    // The order matters: what was ruled out at the declaration is already in history when the turn
    // before the win is judged.
    for (CAgariSeat::Moment moment : {CAgariSeat::kAtRiichi, CAgariSeat::kBeforeWin})
    {
        if (moment == CAgariSeat::kAtRiichi && !s.riichi)
            continue;
        // This analysis refers to history while the estimators write to the copy in then, so the
        // hand's own levels stay unchanged during the evaluation.
        CAgariHandAnalysis waitingHand(before, history);
        waitingHand.Set(kWaitNone, true, 0, false, waitCount);
        const CAgariSeat seat(s, &waitingHand, moment);
        CYakuLevels then = history;
        EvaluateYakuStates(then, waitingHand, seat, table, order, false);
        for (int id = 0; id < kYakuSlots; ++id)
        {
            const CYaku* y = m_Table.GetYaku(static_cast<uint8_t>(id));
            // Only situational yaku are carried over. A yaku made of tiles may look impossible in
            // the waiting hand and is judged afresh once the winning tile is in.
            if (y && y->GetKind() == kYakuKindSituation &&
                then[static_cast<std::size_t>(id)].GetLevel() == kLevelImpossible)
                history[static_cast<std::size_t>(id)].SetLevel(kLevelImpossible);
        }
    }

    // Working on a copy leaves the thirteen-tile hand as it was. The winning tile goes in after
    // the others because the hand model takes its last concealed tile as the winning one.
    CTehaiEval eval = before;
    eval.AddPai(winning);
    CAgariReadingJudge judge(s, m_Table, table, order, history, waitCount);
    // Calls Visit for each reading. If there are none, the best judgement keeps its default and
    // reports an unfinished hand.
    ForEachWinReading(eval, winning, judge);
    // The dora belong to this situation alone, so the shared table is handed back without them.
    m_Table.ClearDoraPai();
    return std::move(judge.GetBest());
}

// ---------------------------------------------------------------------------------------------
// The probe's line format

namespace
{
// Accepts a null error, unlike ParseMeld and the token parser, which write their reasons without
// testing the pointer.
bool ParseTiles(const std::string& text, std::vector<CPai>& out, std::string* error)
{
    PaiNotationResult r = ParsePaiNotation(text);
    if (!r.ok)
    {
        if (error)
            *error = r.error;
        return false;
    }
    out = r.tiles;
    return true;
}

bool ParseMeld(const std::string& text, CMentsu& meld, std::string* error)
{
    // A meld is written as kind, colon, tiles; everything after the first colon is tile notation.
    const auto colon = text.find(':');
    if (colon == std::string::npos)
    {
        *error = "meld '" + text + "' has no kind";
        return false;
    }
    const std::string kind = text.substr(0, colon);
    const std::string shown = text.substr(colon + 1);
    std::vector<CPai> tiles;
    if (!ParseTiles(shown, tiles, error))
        return false;
    // Puts the lowest tile first, which a chi needs as its base tile. The red flags are collected
    // afterwards so that they follow the sorted order.
    std::sort(tiles.begin(), tiles.end(),
              [](const CPai& a, const CPai& b) { return a.GetKind() < b.GetKind(); });
    CFormFlags flags{};
    // Stops at the four flag places; longer lists are refused by the size tests below.
    for (std::size_t i = 0; i < tiles.size() && i < 4; ++i)
        flags[i] = tiles[i].IsFlagged() ? 1 : 0;
    auto same = [&tiles](std::size_t n)
    {
        return tiles.size() == n &&
               std::all_of(tiles.begin(), tiles.end(), [&](const CPai& t) { return t.IsSame(tiles[0]); });
    };
    const CPai first = tiles.empty() ? CPai() : tiles[0];
    if (kind == "chi")
    {
        // The size test comes first, so the later tiles exist when they are read. Consecutive
        // kinds can cross a suit: kinds 8, 9 and 10 are a nine followed by tiles of the next suit,
        // which the suit comparison of the outer two refuses.
        const bool run = tiles.size() == 3 && first.IsNumberTile() &&
                         tiles[1].GetKind() == first.GetKind() + 1 &&
                         tiles[2].GetKind() == first.GetKind() + 2 && tiles[2].GetSuit() == first.GetSuit();
        if (!run)
        {
            *error = "chi '" + shown + "' is not three tiles in a row";
            return false;
        }
        meld.Set(first, kFormShuntsu, 3, 1, 0, flags);
    }
    else if (kind == "pon")
    {
        if (!same(3))
        {
            *error = "pon '" + shown + "' is not three equal tiles";
            return false;
        }
        meld.Set(first, kFormKoutsu, 1, 1, 0, flags);
    }
    else if (kind == "kan" || kind == "ankan" || kind == "kakan")
    {
        if (!same(4))
        {
            *error = kind + " '" + shown + "' is not four equal tiles";
            return false;
        }
        if (kind == "ankan")
        {
            meld.Set(first, kFormKantsu, 0, 0, 0, flags);
        }
        else if (kind == "kan")
        {
            meld.Set(first, kFormKantsu, 1, 1, 3, flags);
        }
        else
        {
            // An added kan is built the way it arises, as a pon that is then promoted with the
            // fourth tile's red flag.
            meld.Set(first, kFormKoutsu, 1, 1, 0, flags);
            meld.PromoteToKan(flags[3]);
        }
    }
    else
    {
        *error = "unknown meld kind '" + kind + "'";
        return false;
    }
    return true;
}

bool ParseWind(const std::string& value, int& wind, std::string* error)
{
    // The text counts winds from 1, the situation from 0: '1' becomes 0 (east) and '4' becomes 3
    // (north).
    if (value.size() != 1 || value[0] < '1' || value[0] > '4')
    {
        *error = "a wind is 1-4, not '" + value + "'";
        return false;
    }
    wind = value[0] - '1';
    return true;
}
} // namespace

namespace
{
// Appends a field's tiles to a list that holds at most `limit`; a full list
// refuses the rest instead of dropping it.
bool AppendTiles(const std::vector<CPai>& tiles, std::size_t limit, const char* what, CTehai& list,
                 std::string* error)
{
    // Tests the total before adding anything, so a refused field leaves the list unchanged: four
    // indicators and two more exceed the limit of five and none is added.
    if (static_cast<std::size_t>(list.GetCount()) + tiles.size() > limit)
    {
        *error = "more than " + std::to_string(limit) + " " + what;
        return false;
    }
    for (const CPai& t : tiles)
        list.Append(t);
    return true;
}

// One token of the line; false with the reason in *error (without the field's name).
bool ParseAgariToken(const std::string& key, const std::string& value, bool hasValue, AgariSituation& out,
                     std::string* error)
{
    // Failing with *error still empty tells the caller that the token is unknown; a known field
    // with a bad value fills in a reason.
    std::vector<CPai> tiles;
    if (key == "hand" && hasValue)
        return ParseTiles(value, tiles, error) &&
               AppendTiles(tiles, CTehai::kCapacity, "concealed tiles", out.hand, error);
    if (key == "melds" && hasValue)
    {
        std::istringstream list(value);
        std::string item;
        // An empty value yields no items, so "melds=" is accepted as a hand without melds.
        while (std::getline(list, item, ','))
        {
            CMentsu meld;
            if (!ParseMeld(item, meld, error))
                return false;
            // Tested before appending, so the fifth meld is refused and the list never passes
            // four.
            if (out.melds.GetCount() >= 4)
            {
                *error = "more than four melds";
                return false;
            }
            out.melds.Append(meld);
        }
        return true;
    }
    if (key == "win" && hasValue)
    {
        if (!ParseTiles(value, tiles, error))
            return false;
        if (tiles.size() != 1)
        {
            *error = "takes one tile";
            return false;
        }
        out.winning = tiles[0];
        return true;
    }
    if (key == "by" && hasValue)
    {
        if (value != "tsumo" && value != "ron")
        {
            *error = "is tsumo or ron, not '" + value + "'";
            return false;
        }
        out.tsumo = value == "tsumo";
        return true;
    }
    if ((key == "seat" || key == "round") && hasValue)
        return ParseWind(value, key == "seat" ? out.seatWind : out.roundWind, error);
    if ((key == "dora" || key == "ura") && hasValue)
    {
        if (value.empty())
        {
            *error = "no tiles";
            return false;
        }
        return ParseTiles(value, tiles, error) &&
               AppendTiles(tiles, 5, "indicators", key == "dora" ? out.doraIndicators : out.uraIndicators,
                           error);
    }
    // Reached by unknown keys and by flags written with a value, such as "riichi=1"; neither sets
    // a reason.
    if (hasValue)
        return false;
    if (key == "riichi")
        out.riichi = true;
    else if (key == "double")
        out.riichi = out.doubleRiichi = true;
    else if (key == "ippatsu")
        out.ippatsu = true;
    else if (key == "last")
        out.last = true;
    else if (key == "rinshan")
        out.rinshan = true;
    else if (key == "chankan")
        out.chankan = true;
    else if (key == "first")
        out.first = true;
    else
        return false;
    return true;
}

// The flags that cannot go with the rest of the win; empty when none.
std::string ContradictionOf(const AgariSituation& s)
{
    // Returns the first contradiction found, so a line with several reports just one. Kans of each
    // type count here, because each of them draws a replacement tile.
    int kans = 0;
    for (int i = 0; i < s.melds.GetCount(); ++i)
        kans += s.melds.GetAt(i).GetKind() == kFormKantsu ? 1 : 0;
    if (s.chankan && s.tsumo)
        return "chankan: robbing a kan is a win by ron, not by tsumo";
    if (s.rinshan && !s.tsumo)
        return "rinshan: the replacement tile of a kan is a win by tsumo, not by ron";
    if (s.rinshan && kans == 0)
        return "rinshan: the replacement tile needs a kan among the melds";
    // A kan needs a replacement tile from the wall: none is left at its end.
    if (s.last && s.rinshan)
        return "last: the replacement tile of a kan is never the last tile of the wall";
    if (s.last && s.chankan)
        return "last: no kan can be declared on the last tile, so none can be robbed";
    if (s.ippatsu && !s.riichi)
        return "ippatsu: needs riichi";
    if (s.first && s.melds.GetCount() > 0)
        return "first: the first uninterrupted turn has no melds";
    // Robbing a kan answers another seat's call, and any call ends the first
    // uninterrupted go-around.
    if (s.first && s.chankan)
        return "first: robbing a kan needs a call, and the first uninterrupted turn comes before any";
    if (s.first && s.last)
        return "first: the first uninterrupted turn is not the last tile of the wall";
    // Riichi is declared with a discard, after the first turn's draw.
    if (s.first && s.riichi)
        return "first: a win in the first uninterrupted turn comes before any riichi";
    // Looks for open melds rather than any meld, since a concealed kan may go with riichi.
    if (s.riichi && s.melds.FindOpen() >= 0)
        return "riichi: an open hand cannot declare riichi";
    if (s.uraIndicators.GetCount() > 0 && !s.riichi)
        return "ura: the indicators under the dora count only with riichi";
    // Fewer are accepted, including none, so a riichi hand may leave them out.
    if (s.uraIndicators.GetCount() > s.doraIndicators.GetCount())
        return "ura: more indicators under the dora than dora indicators";
    return {};
}
} // namespace

// On failure the situation may be partly filled, as tokens are stored while they are read, so
// callers should use it only after true.
bool ParseAgariLine(const std::string& line, AgariSituation& out, std::string* error)
{
    std::string scratch;
    if (!error)
        error = &scratch;
    // Fields not given keep their defaults: seat and round are east and the flags are off.
    out = AgariSituation();
    std::istringstream in(line);
    std::string token;
    std::vector<std::string> seen;
    while (in >> token)
    {
        const auto eq = token.find('=');
        const bool hasValue = eq != std::string::npos;
        // The equals sign stays part of the field name, so "riichi" and "riichi=" are different
        // fields and only the first is known.
        const std::string key = hasValue ? token.substr(0, eq) : token;
        const std::string value = hasValue ? token.substr(eq + 1) : std::string();
        const std::string field = hasValue ? key + "=" : key;
        static const char* const kFields[] = {"hand=",   "melds=", "win=",    "by=",     "seat=",
                                              "round=",  "dora=",  "ura=",    "riichi",  "double",
                                              "ippatsu", "last",   "rinshan", "chankan", "first"};
        const bool known = std::find(std::begin(kFields), std::end(kFields), field) != std::end(kFields);
        // Repeats are refused for known fields only; a strange token falls through and is reported
        // as unknown.
        if (known && std::find(seen.begin(), seen.end(), field) != seen.end())
        {
            *error = field + ": given twice";
            return false;
        }
        seen.push_back(field);
        // Clears any older text, so that an empty reason after a failure can only mean an unknown
        // token.
        error->clear();
        if (!ParseAgariToken(key, value, hasValue, out, error))
        {
            *error = error->empty() ? "unknown token '" + token + "'" : field + ": " + *error;
            return false;
        }
    }
    auto given = [&seen](const char* field)
    { return std::find(seen.begin(), seen.end(), field) != seen.end(); };
    if (!given("hand=") || !given("win=") || !given("by="))
    {
        *error = "hand=, win= and by= are needed";
        return false;
    }
    // The exact search fails when only the red mark differs. The plain search then tells a missing
    // tile from a five of the wrong colour, to give the fitting message.
    if (out.hand.FindExact(out.winning) < 0)
    {
        if (out.hand.Find(out.winning) < 0)
            *error = "win=: the winning tile is not in the hand";
        else if (out.winning.IsFlagged())
            *error = "win=: the hand holds no red five '" + FormatPai(out.winning) + "'";
        else
            *error = "win=: the hand holds only the red five of '" + FormatPai(out.winning) + "'";
        return false;
    }
    // Each meld counts as three, a kan too, because its fourth tile is made up by a replacement
    // draw. Two melds thus need eight concealed tiles: 8 + 3 * 2 = 14.
    if (out.hand.GetCount() + 3 * out.melds.GetCount() != 14)
    {
        *error = "the hand and melds do not make fourteen tiles";
        return false;
    }
    const std::string contradiction = ContradictionOf(out);
    if (!contradiction.empty())
    {
        *error = contradiction;
        return false;
    }
    // Every tile the line shows is a tile of the one set: four copies of a
    // kind and one red five of a suit, the indicators included.
    CPaiTally all;
    // The winning tile is already among the concealed tiles and must not be added again.
    all.AddTehai(out.hand);
    all.AddTehai(out.doraIndicators);
    all.AddTehai(out.uraIndicators);
    // One counter for each number suit. The number-tile tests guard the index, since honours have
    // no place in the array.
    std::array<int, kSuitJihai> red{};
    for (const CTehai* list : {&out.hand, &out.doraIndicators, &out.uraIndicators})
        for (const CPai& t : list->Tiles())
            if (t.IsFlagged() && t.IsNumberTile())
                ++red[static_cast<std::size_t>(t.GetSuit())];
    for (int i = 0; i < out.melds.GetCount(); ++i)
    {
        const CMentsu& meld = out.melds.GetAt(i);
        all.AddMentsu(meld);
        if (meld.IsNumberTile())
            red[static_cast<std::size_t>(meld.GetSuit())] += meld.CountRed();
    }
    for (int k = 0; k < kPaiKinds; ++k)
    {
        if (all.GetKindCount(k) > 4)
        {
            *error = "a fifth copy of '" + FormatPai(CPai(k, false)) + "' (hand=, melds=, dora=, ura=)";
            return false;
        }
    }
    // The kan a win robs holds the other three copies of the winning tile.
    if (out.chankan && all.GetKindCount(out.winning.GetKind()) > 1)
    {
        *error = "chankan: the kan robbed holds the other three '" +
                 FormatPai(CPai(out.winning.GetKind(), false)) + "', so no other copy can be shown";
        return false;
    }
    for (int suit = 0; suit < kSuitJihai; ++suit)
    {
        // Rank 4 is the five, as ranks start at 0.
        if (red[static_cast<std::size_t>(suit)] > 1)
        {
            *error = "a second red five '" + FormatPai(CPai(suit, 4, true)) +
                     "' (one red five of a suit; hand=, melds=, dora=, ura=)";
            return false;
        }
    }
    return true;
}

std::string FormatAgariJudgement(const AgariJudgement& j)
{
    // A hand that is complete but has only dora also prints "none", as it may not be won.
    if (!j.finished || !j.HasYaku())
        return "none";
    std::ostringstream out;
    out << "han=" << j.han << " fu=" << j.fu << " yaku=";
    bool first = true;
    for (const AgariJudgement::Yaku& y : j.yaku)
    {
        if (!first)
            out << ',';
        first = false;
        // The cast makes the id print as a number; a uint8_t would be written as a character.
        out << static_cast<int>(y.id) << ':';
        // The larger limit is tested first, as 8 also satisfies the test for 4. Id 12 with count 8
        // prints 12:YY, with count 4 prints 12:Y, and with count 0 and two han prints 12:2.
        if (y.mangan >= 8)
            out << "YY";
        else if (y.mangan >= 4)
            out << 'Y';
        else
            out << y.han;
    }
    return out.str();
}
