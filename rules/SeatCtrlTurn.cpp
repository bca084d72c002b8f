/*
 * Builds and judges a 14-tile hand on its owner's turn. A constructor copies an earlier controller
 * and adds a drawn tile, a claimed tile or a called meld; Analyze then runs the shared reading
 * search, judges a complete hand and lists the kans on offer. The win, fu and riichi queries read
 * the levels, shanten and wait shape that Analyze leaves, so they have to come after it. The kan
 * declarations edit tiles and melds without analysing again. Trial evaluations run on heap copies,
 * so a query leaves the controller it was asked of unchanged.
 */
#include "rules/SeatCtrlTurn.h"

#include "rules/Mentsu.h"
#include "rules/TehaiWaits.h"
#include "rules/Yaku.h"
#include "rules/YakuSet.h"
#include "rules/YakuTable.h"

#include <algorithm>

CSeatCtrlTurn::CSeatCtrlTurn()
{
    m_KanCand.SetSize(kKanSlots);
    m_KanCand.SetCount(0);
}

CSeatCtrlTurn::CSeatCtrlTurn(const CSeatCtrl& src, const CPai& tile, bool fromDiscard, bool rinshan)
    : CSeatCtrlTurn()
{
    // CopyFrom also brings over the old wait records, which the lookup below and CanTsumo depend
    // on.
    CopyFrom(src);
    if (rinshan)
        AddRinshanPai(tile);
    else
        AddDrawnPai(tile);
    // This has to follow the add, because AddDrawnPai marks the source as drawn each time.
    if (fromDiscard)
        m_nTileSource = kSourceDiscard;
    // Only a tenpai hand has records worth asking. The matching record holds two wait shapes, one
    // for a self-draw and one for a discard, since the same tile can be read differently in the
    // two cases.
    if (src.m_nShanten <= 0 && src.m_Waits.GetCount() > 0)
    {
        const int index = src.m_Waits.Find(tile);
        if (index >= 0)
        {
            const CTehaiInfo& record = src.m_Waits.GetAt(index);
            m_nWaitShape = fromDiscard ? record.GetInt2() : record.GetInt1();
        }
    }
    m_AddedPai = tile;
}

CSeatCtrlTurn::CSeatCtrlTurn(const CSeatCtrl& src, const CMentsu& meld) : CSeatCtrlTurn()
{
    CopyFrom(src);
    AddMeld(meld, true);
    m_AddedPai = meld.GetPai();
    // With 3n+2 tiles left this is the last index: 11 tiles after a chi or pon give 11 / 3 * 3 + 1
    // = 10. After an open kan 10 tiles are left and the result is again 10, one past the end,
    // where the replacement tile will be appended.
    m_bAddedIndex = static_cast<uint8_t>(m_Tehai.GetCount() / 3 * 3 + 1);
}

std::unique_ptr<CSeatCtrl> CSeatCtrlTurn::Clone() const
{
    // Two copies are needed: CopyFrom covers the base model and its fields, CopyTurnFields the
    // members declared by this class.
    auto copy = std::make_unique<CSeatCtrlTurn>();
    copy->CopyTurnFields(*this);
    copy->CopyFrom(*this);
    return copy;
}

void CSeatCtrlTurn::CopyTurnFields(const CSeatCtrl& other)
{
    // The cast gives null for a waiting controller, which has no turn fields, and the call then
    // changes nothing.
    const auto* turn = dynamic_cast<const CSeatCtrlTurn*>(&other);
    if (!turn || turn == this)
        return;
    m_nTileSource = turn->m_nTileSource;
    m_nRinshan = turn->m_nRinshan;
    m_nTurnReserved = turn->m_nTurnReserved;
    m_KanCand.Copy(turn->m_KanCand);
    m_AddedPai = turn->m_AddedPai;
}

void CSeatCtrlTurn::AddDrawnPai(const CPai& tile)
{
    const int before = m_Tehai.GetCount();
    AddPai(tile);
    // The index moves only if AddPai really appended a tile; otherwise it keeps its old value.
    if (m_Tehai.GetCount() > before)
        m_bAddedIndex = static_cast<uint8_t>(m_Tehai.GetCount() - 1);
    m_nTileSource = kSourceDrawn;
    m_nRinshan = 0;
    m_AddedPai = tile;
}

void CSeatCtrlTurn::AddRinshanPai(const CPai& tile)
{
    AddDrawnPai(tile);
    // Set after AddDrawnPai, which clears the flag.
    m_nRinshan = 1;
}

// Takes one copy out of the hand and returns the tile actually removed, so that the caller can
// carry its flag into a meld. With `exact` the copy with the same flag is preferred, but another
// copy of the kind is taken if there is none. The slot is left blank, so other indices hold until
// the caller runs RemoveBlanks. Without any copy the result is a blank tile.
CPai CSeatCtrlTurn::BlankOne(const CPai& tile, bool exact)
{
    int index = exact ? m_Tehai.FindExact(tile) : -1;
    if (index < 0)
        index = m_Tehai.Find(tile);
    if (index < 0)
        return CPai();
    const CPai code = m_Tehai.GetAt(index);
    SetPaiAt(index, CPai());
    return code;
}

// Removes from the hand only the tiles the seat supplied itself; the claimed one never was in it.
// The meld is then added whole.
void CSeatCtrlTurn::AddMeld(const CMentsu& meld, bool exactCodes)
{
    const int t = meld.GetTileKind();
    const auto removeAt = [&](int position)
    {
        // In a run, position i is kind t + i; in a triplet all positions share kind t.
        const CPai tile =
            CPai::FromKind(t + (meld.GetKind() == kFormShuntsu ? position : 0), meld.GetFlag(position) != 0);
        BlankOne(tile, exactCodes);
    };
    switch (meld.GetKind())
    {
    case kFormShuntsu:
        // The lowest tile of a run must leave room for two more in its suit: kind 6 gives 6, 7, 8,
        // while kind 7 would run into the next suit. Honours start at 27 and form no runs.
        if (t < 27 && t % 9 <= 6)
            for (int i = 0; i < 3; ++i)
                if (i != meld.GetPosition())
                    removeAt(i);
        break;
    case kFormKoutsu:
    {
        // The copy taken from the discarder sits where the discarder's seat points.
        const int source = meld.GetSource();
        // Sources 1, 2 and 3 map to positions 2, 1 and 0; any other source falls back to the
        // middle.
        const int called = source >= 1 && source <= 3 ? 3 - source : 1;
        for (int i = 0; i < 3; ++i)
            if (i != called)
                removeAt(i);
        break;
    }
    case kFormKantsu:
        for (int i = 0; i < 3; ++i)
            BlankOne(CPai::FromKind(t), false);
        break;
    default:
        break;
    }
    RemoveBlanks();
    AddMentsu(meld);
    m_nTileSource = kSourceDiscard;
    m_bOpen = 1;
}

// Does nothing with fewer than four copies in the tally or no room for another meld. m_bOpen is
// left alone, so a closed hand stays closed.
void CSeatCtrlTurn::DeclareAnkan(const CPai& tile)
{
    if (m_Tally.GetCount(tile) < 4 || m_Naki.GetCount() >= m_Naki.GetCapacity())
        return;
    CFormFlags flags{};
    CPai first;
    for (int i = 0; i < 4; ++i)
    {
        const CPai code = BlankOne(tile, false);
        if (i == 0)
            first = code;
        // Flags are stored in the order the copies were found, so the meld still knows which of
        // its tiles were flagged.
        flags[static_cast<std::size_t>(i)] = code.IsFlagged() ? 1 : 0;
    }
    RemoveBlanks();
    CMentsu quad;
    quad.Set(CPai::FromKind(first.GetKind()), kFormKantsu, 0, 0, 0, flags);
    AddMentsu(quad);
}

// Needs both an existing triplet of the kind and a copy in the tally; without either the call has
// no effect.
void CSeatCtrlTurn::DeclareKakan(const CPai& tile)
{
    int meld = -1;
    for (int i = 0; i < m_Naki.GetCount(); ++i)
    {
        const CMentsu& m = m_Naki.GetAt(i);
        if (m.GetKind() == kFormKoutsu && m.GetTileKind() == tile.GetKind())
        {
            meld = i;
            break;
        }
    }
    if (meld < 0 || m_Tally.GetCount(tile) < 1)
        return;
    // An exact match matters here: the flag of the copy that leaves the hand goes into the kan.
    const CPai code = BlankOne(tile, true);
    RemoveBlanks();
    CMentsu quad = m_Naki.GetAt(meld);
    quad.PromoteToKan(code.IsFlagged() ? 1 : 0);
    m_Naki.SetAt(meld, quad);
    // The meld is replaced in place and not through AddMentsu, so the fourth tile is added to the
    // meld tally by hand.
    m_TallyNaki.AddPai(code);
}

void CSeatCtrlTurn::RemovePai(const CPai& tile)
{
    // Stopping when nothing was removed keeps the part and suit counts from dropping for a tile
    // the hand did not hold.
    if (tile.GetKind() >= kPaiKinds || m_Tehai.Remove(tile, 1) == 0)
        return;
    GetPart(tile.GetSuit()).m_Pai.Remove(tile.GetNumber(), 1);
    m_SuitCount[static_cast<std::size_t>(tile.GetSuit())].RemoveRank(tile.GetNumber(), 1);
}

int CSeatCtrlTurn::GetFormShanten() const
{
    // Four melds and one pair are complete whatever the base count says.
    if (m_Naki.GetCount() == 4 && m_nToitsu == 1)
        return -1;
    return CSeatCtrl::GetFormShanten();
}

int CSeatCtrlTurn::GetSpecialShanten() const
{
    // Fourteen tiles complete this form only with exactly one doubled kind, so this class answers
    // 13 or -1 and never 0.
    if (CSeatCtrl::GetSpecialShanten() == kShantenOutOfReach || m_Tally.CountKindsAtLeast(2) != 1)
        return kShantenOutOfReach;
    return -1;
}

void CSeatCtrlTurn::Analyze(const ISeatCtrlSeat& seat, const ISeatCtrlTable& table, int suit, bool winFlag,
                            bool evalFlag)
{
    // Saved before AnalyzeBase changes the levels, so that each reading of a win can start from
    // the same state.
    const CYakuLevels before = m_Levels;
    AnalyzeBase(seat, table, suit, evalFlag);
    if (m_nShanten != -1 && m_nSpecialShanten != -1)
    {
        if (m_nShanten > 0)
            m_nWaitCount = 0;
    }
    else
    {
        // m_nShanten is not recomputed after this, so a hand that is complete stays at -1 even
        // when its normal form is put back to 0.
        if (m_nToitsu > 1 && m_nFormShanten == -1)
            m_nFormShanten = 0;
        // The yaku of each reading are established the way the base analysis established them.
        if (winFlag && !JudgeWin(seat, table, before, evalFlag).finished)
            EvaluateYakuStates(seat, table, true);
    }
    // This comes after the branch above, which still tests the special shanten as the analysis
    // found it.
    ApplyDiscardedSpecial(seat);
    ListKanCandidates(seat);
}

// Establishes the yaku of each reading on a working copy of the controller and keeps a copy of
// the one that pays most.
class CSeatCtrlTurn::CWinReadingJudge final : public IWinReadingVisitor
{
public:
    CWinReadingJudge(CSeatCtrlTurn& trial, const ISeatCtrlSeat& seat, const ISeatCtrlTable& table,
                     const CYakuLevels& base, bool quick)
        : m_Trial(trial), m_Seat(seat), m_Table(table), m_Base(base),
          m_bQuick(quick), m_Context{table.GetYakuTable(), table.GetRoundWind(), seat.GetSeatWind(),
                                     trial.m_nTileSource == kSourceDrawn}
    {
    }

    void Visit(CTehaiEval&, int waitKind, int form) override
    {
        // The estimators read shanten and wait shape, so both must describe this reading before
        // the yaku are evaluated. The levels are reset because the previous reading left its own
        // in the working copy.
        m_Trial.ComputeShanten();
        m_Trial.m_nWaitShape = waitKind;
        m_Trial.m_Levels = m_Base;
        m_Trial.EvaluateYakuStates(m_Seat, m_Table, m_bQuick);
        uint8_t ids[kYakuLevelCount];
        const int n = m_Trial.ListEstablished(ids);
        const WinScore score = ScoreWinReading(
            m_Trial, std::span<const uint8_t>(ids, static_cast<std::size_t>(n)), m_Context, waitKind, form);
        if (!m_Best || IsBetterWin(score, m_Score))
        {
            // A snapshot is kept because the next reading overwrites the working copy. Later
            // winners reuse the same allocation.
            if (!m_Best)
                m_Best = std::make_unique<CSeatCtrlTurn>(m_Trial);
            else
                *m_Best = m_Trial;
            m_Score = score;
        }
    }

    const CSeatCtrlTurn* GetBest() const { return m_Best.get(); }
    const WinScore& GetScore() const { return m_Score; }

private:
    CSeatCtrlTurn& m_Trial;
    const ISeatCtrlSeat& m_Seat;
    const ISeatCtrlTable& m_Table;
    const CYakuLevels& m_Base;
    bool m_bQuick;
    WinContext m_Context;
    std::unique_ptr<CSeatCtrlTurn> m_Best;
    WinScore m_Score;
};

// Needs a complete hand and a known added tile, and returns an empty score otherwise or when no
// reading was visited. On success the controller takes over the tiles, levels and wait shape of
// the best reading, while its turn fields stay.
WinScore CSeatCtrlTurn::JudgeWin(const ISeatCtrlSeat& seat, const ISeatCtrlTable& table,
                                 const CYakuLevels& base, bool quick)
{
    if (m_nShanten != -1 || m_AddedPai.IsNone())
        return {};
    auto trial = std::make_unique<CSeatCtrlTurn>(*this);
    CWinReadingJudge judge(*trial, seat, table, base, quick);
    ForEachWinReading(*trial, m_AddedPai, judge);
    if (!judge.GetBest())
        return {};
    // The reading's own shanten served its judgement; the controller keeps the least of each
    // form over all readings, as the analysis left them.
    const int8_t form = m_nFormShanten;
    const int8_t chiitoi = m_nChiitoiShanten;
    CopyFrom(*judge.GetBest());
    m_nShanten = -1;
    m_nFormShanten = form;
    m_nChiitoiShanten = chiitoi;
    return judge.GetScore();
}

void CSeatCtrlTurn::ListKanCandidates(const ISeatCtrlSeat& seat)
{
    // The list is rebuilt from slot 0, and the final SetCount drops entries left from an earlier,
    // longer list.
    int count = 0;
    const auto add = [&](const CPai& tile, int type) { m_KanCand.SetAtGrow(count++, CPaiEx(tile, type)); };
    for (int i = 0; i < m_Naki.GetCount(); ++i)
    {
        const CMentsu& meld = m_Naki.GetAt(i);
        const int index = m_Tehai.Find(meld);
        if (meld.GetKind() == kFormKoutsu && index >= 0)
            add(m_Tehai.GetAt(index), kKanAdded);
    }
    if (seat.GetRiichiState() == kReachNone)
    {
        // The tally has to agree with m_Tehai here, because the result of Find is used as an index
        // straight away.
        for (int kind = 0; kind < kPaiKinds; ++kind)
            if (m_Tally.GetKindCount(kind) == 4)
                add(m_Tehai.GetAt(m_Tehai.Find(CPai::FromKind(kind))), kKanConcealed);
    }
    else if (m_nTileSource == kSourceDrawn && m_Tehai.GetCount() > 0)
    {
        // In riichi only the tile just drawn may make a kan, and only when the waits stay.
        const CPai drawn = m_Tehai.GetAt(m_Tehai.GetCount() - 1);
        // The last hand tile counts as the drawn one because AddDrawnPai appends it; sorting the
        // hand before this point would pick the wrong tile.
        if (m_Tally.GetCount(drawn) == 4 && !KanChangesShape(drawn))
            add(drawn, kKanConcealed);
    }
    m_KanCand.SetCount(count);
}

CPaiEx CSeatCtrlTurn::GetKanCandidate(int i) const
{
    return i >= 0 && i < m_KanCand.GetCount() ? m_KanCand.GetAt(i) : CPaiEx();
}

bool CSeatCtrlTurn::CanAbortNineTerminals() const
{
    // Kinds are counted, not copies: a pair of ones and a single nine of one suit make two. Nine
    // kinds or more qualify, and only the tiles are examined.
    int kinds = 0;
    for (int kind = 0; kind < kPaiKinds; ++kind)
        if (m_Tally.GetKindCount(kind) > 0 && CPai::FromKind(kind).IsYaochu())
            ++kinds;
    return kinds > 8;
}

int CSeatCtrlTurn::CalcFu(const CYakuTable& yakuTable, int prevailingWind, int seatWind) const
{
    return std::clamp(GetFuDetail(yakuTable, prevailingWind, seatWind).fu, 0, 255);
}

WinFu CSeatCtrlTurn::GetFuDetail(const CYakuTable& yakuTable, int prevailingWind, int seatWind) const
{
    uint8_t ids[kYakuLevelCount];
    const int n = ListEstablished(ids);
    return CalcWinFu(*this, std::span<const uint8_t>(ids, static_cast<std::size_t>(n)), yakuTable,
                     prevailingWind, seatWind, m_nTileSource == kSourceDrawn, m_nWaitShape);
}

bool CSeatCtrlTurn::CanRiichi(const ISeatCtrlSeat& seat) const
{
    if (m_bOpen != 0)
        return false;
    // A complete hand passes without asking the seat, since discarding the tile that completed it
    // leaves tenpai.
    if (m_nShanten == -1)
        return true;
    return m_nShanten == 0 && seat.GetTenpaiDiscardCount() != 0;
}

bool CSeatCtrlTurn::CanTsumo(int minHan, const ISeatCtrlTable& table, int* whyNot) const
{
    // A tile without a wait record is no win; that early exit leaves *whyNot untouched.
    const int index = m_Waits.Find(m_Tehai.GetAt(m_bAddedIndex));
    const ISeatCtrlSeat* seat = table.GetTurnSeat();
    if (index < 0 || !seat)
        return false;
    // Evaluating yaku writes levels, which this const query may not do to itself.
    auto trial = std::make_unique<CSeatCtrlTurn>(*this);
    trial->EvaluateYakuStates(*seat, table, true);
    const int dora = trial->GetDoraHan(table.GetYakuTable());
    int limit = 0;
    // A copy of the record is filled in: SumHan writes its yaku set, and han and limit go into
    // bytes 1 and 3 for AllowWin.
    CTehaiInfo record = m_Waits.GetAt(index);
    const int han = trial->SumHan(*seat, table, &limit, &record.GetYaku2(), false, nullptr, false);
    record.SetByte(1, han);
    record.SetByte(3, limit);
    // Falls back to the winning tile's own record when no valid lowest one is noted.
    const int lowest = m_Waits.GetBest() < m_Waits.GetCount() ? m_Waits.GetBest() : index;
    return AllowWin(*trial, record, m_Waits.GetAt(lowest), false, han, limit, dora, minHan, *seat, table,
                    whyNot);
}

void CSeatCtrlTurn::SaveState(platform::CByteWriter& w) const
{
    SaveBase(w);
    w.I32(m_nTileSource);
    w.I32(m_nRinshan);
    w.I32(m_nTurnReserved);
    const int count = std::min(m_KanCand.GetCount(), kKanSlots);
    w.I32(count);
    // All slots are written, used or not, so the record has a fixed length. A used slot takes 1 +
    // 3 + 4 = 8 bytes, which is also what LoadState reads for each slot.
    for (int i = 0; i < kKanSlots; ++i)
    {
        if (i < count)
        {
            const CPaiEx& cand = m_KanCand.GetAt(i);
            w.U8(cand.GetCode());
            w.Zeros(3);
            w.I32(cand.GetType());
        }
        else
        {
            w.Zeros(CPaiEx::kFlatSize);
        }
    }
    w.U8(m_AddedPai.GetCode());
    w.Zeros(3);
}

bool CSeatCtrlTurn::LoadState(platform::CByteReader& r)
{
    // Everything is read into a fresh controller and assigned only at the end, so a refused record
    // leaves this one as it was.
    auto loaded = std::make_unique<CSeatCtrlTurn>();
    bool ok = loaded->LoadBase(r);
    const int32_t source = r.I32();
    const int32_t rinshan = r.I32();
    const int32_t reserved = r.I32();
    const int32_t count = r.I32();
    CPaiEx cand[kKanSlots];
    // Every slot is consumed before `count` is checked, which keeps the reader aligned with the
    // saved layout.
    for (CPaiEx& c : cand)
    {
        const uint8_t code = r.U8();
        r.Skip(3);
        const int32_t type = r.I32();
        c = CPaiEx(CPai::FromCode(code), type);
    }
    const uint8_t added = r.U8();
    r.Skip(3);
    ok = ok && r.Ok();
    ok = ok && source >= kSourceNone && source <= kSourceDiscard && (rinshan == 0 || rinshan == 1);
    ok = ok && count >= 0 && count <= kKanSlots && IsValidPaiCode(added);
    // Only the first `count` slots are checked and kept; `ok` in the loop condition prevents a bad
    // count from indexing past the array.
    for (int i = 0; ok && i < count; ++i)
        ok = IsValidPaiCode(cand[i].GetCode()) && !cand[i].IsNone() &&
             (cand[i].GetType() == kKanConcealed || cand[i].GetType() == kKanAdded);
    if (!ok)
    {
        r.Fail();
        return false;
    }
    loaded->m_nTileSource = source;
    loaded->m_nRinshan = rinshan;
    loaded->m_nTurnReserved = reserved;
    loaded->m_KanCand.SetSize(kKanSlots);
    for (int i = 0; i < count; ++i)
        loaded->m_KanCand.SetAt(i, cand[i]);
    loaded->m_KanCand.SetCount(count);
    loaded->m_AddedPai = CPai::FromCode(added);
    *this = *loaded;
    return true;
}
