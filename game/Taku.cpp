/*
 * Keeps the state of one table through a hand: seats, wall, discards, unseen tiles, dora, claims
 * and the current event. StartRound clears what belongs to the previous hand, ranks the seats by
 * points and starts each of them, and SetState then moves the round on. The snapshot writers lay
 * this state out at fixed offsets; loading parses and checks it in a CTakuLoad before CommitLoad
 * changes the table and AskOptionsAgain refills the option lists. Queries and advice calls largely
 * forward to the seat concerned, after a seat check where a neutral answer exists.
 */
#include "game/Taku.h"

#include "game/TakuRound.h"
#include "platform/ByteIO.h"
#include "platform/ByteRewrite.h"
#include "platform/Random.h"
#include "rules/MentsuList.h"
#include "rules/StackHandModel.h"
#include "rules/TehaiEvalStackModel.h"
#include "rules/Yaku.h"
#include "rules/YakuJudgement.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// 0 stands for no claim and is accepted beside the range from chi to ron.
bool IsClaimKind(int32_t kind) { return kind == 0 || (kind >= kActionChi && kind <= kActionRon); }

// The table's event record of one kind, read from its place in the snapshot.
template <typename TEvent>
bool ReadEvent(platform::CByteReader& r, std::size_t offset, std::unique_ptr<CTakuEvent>& event)
{
    auto e = std::make_unique<TEvent>();
    r.Seek(offset);
    const bool ok = e->LoadFlat(r);
    // The record is handed over even when its loading failed, so the caller must go by the
    // returned value before using it.
    event = std::move(e);
    return ok;
}
} // namespace

// ---- the table as the hand models read it

int CTakuCtrlView::GetRoundWind() const { return m_Taku.GetRoundWind(); }

const CYakuTable& CTakuCtrlView::GetYakuTable() const { return m_Taku.GetYakuTable(); }

const CPaiPool& CTakuCtrlView::GetUnseenPool() const { return m_Taku.GetPool(); }

int CTakuCtrlView::CountKan() const { return m_Taku.CountKan(); }

int CTakuCtrlView::GetWallRemaining() const { return m_Taku.GetLiveTilesLeft(); }

int CTakuCtrlView::GetSeatCount() const { return m_Taku.GetSeatCount(); }

int CTakuCtrlView::GetRenchanCount() const { return m_Taku.GetDealerWins(); }

bool CTakuCtrlView::HasCallInHand() const { return m_Taku.IsCallMade(); }

int CTakuCtrlView::GetTurnContext() const { return m_Taku.GetTurnContext(); }

const YakuParentOrder& CTakuCtrlView::GetYakuOrder() const { return m_Taku.GetYakuOrder(); }

const ISeatCtrlSeat* CTakuCtrlView::GetTurnSeat() const
{
    // Between hands there may be no seat on turn, and the caller then gets a null pointer.
    // Otherwise the pointer leads into the table's own player and is not the caller's to free.
    const int seat = m_Taku.GetTurnSeat();
    return m_Taku.IsSeat(seat) ? &m_Taku.GetPlayer(seat).CtrlView() : nullptr;
}

bool CTakuCtrlView::IsAtozukeAllowed() const { return m_Taku.IsAtozuke(); }

bool CTakuCtrlView::IsKaratenAllowed() const { return m_Taku.IsKaraten(); }

bool CTakuCtrlView::IsManganKiriage() const { return m_Taku.IsManganKiriage(); }

// ---- construction and set-up

CTaku::CTaku(const SeatThinkMaker& makeThink)
{
    // All four seats are set up whatever the seat count will be, because a snapshot has room for
    // four and writes every one of them.
    for (int s = 0; s < kMaxSeats; ++s)
    {
        m_Player[static_cast<std::size_t>(s)].Attach(this, s);
        m_Player[static_cast<std::size_t>(s)].SetThink(makeThink());
        m_Player[static_cast<std::size_t>(s)].Reset();
    }
    m_Sutehai.Reset();
    m_Pool.Reset();
    RebuildYakuOrder();
    SetState(kRoundStateNone);
}

CTaku::~CTaku() = default;

// The mask wraps the number instead of checking it: 4 gives seat 0 and -1 gives seat 3. A caller
// that may hold "no seat" has to test for it first.
CTenbou& CTaku::GetSeatWallet(int seat) { return m_Player[static_cast<std::size_t>(seat & 3)].GetWallet(); }

const CTenbou& CTaku::GetSeatWalletConst(int seat) const
{
    return m_Player[static_cast<std::size_t>(seat & 3)].GetWallet();
}

// At least two seats are kept, so StartRound can read a second place from its order and the
// divisions by the seat count never meet zero.
void CTaku::SetSeatCount(int n) { m_nSeatCount = std::clamp(n, 2, kMaxSeats); }

// The start seat may be given as kNoSeat; StartRound then lets the dealer begin.
void CTaku::SetDealer(int dealer, int startSeat)
{
    m_nDealer = dealer;
    m_nStartSeat = startSeat;
}

// The request is only stored here and changes neither the wall nor a hand. Its three values are in
// the order of ApplyStackedDeal's parameters.
void CTaku::RequestStackedDeal(int seat, int yakuId, int targetShanten)
{
    m_nStackRequest = {seat, yakuId, targetShanten};
}

// Slots that are empty in the given table stay empty here, since everything is deleted first. The
// double and counted yakuman settings are not part of the slots and need their own copy. The
// parent order is derived from the table, so it has to be rebuilt after the last slot is filled.
bool CTaku::SetYakuTable(const CYakuTable& yakuSet)
{
    m_YakuTable.DeleteAll();
    for (int id = 0; id < kYakuSlots; ++id)
    {
        const uint8_t slot = static_cast<uint8_t>(id);
        if (CYaku* yaku = yakuSet.GetYaku(slot))
        {
            m_YakuTable.ShareYaku(slot, yaku);
            m_YakuTable.EnableYaku(slot, yakuSet.IsEnabled(slot));
        }
    }
    m_YakuTable.SetDoubleYakuman(yakuSet.GetDoubleYakuman());
    m_YakuTable.SetKazoeYakuman(yakuSet.GetKazoeYakuman());
    RebuildYakuOrder();
    return true;
}

// The counterpart of GetRuleValues. ApplyRuleRecord reads the values, changes some and writes them
// all back, so a new rule must be added to both methods; if it were missing from one, that round
// trip would lose the setting.
void CTaku::SetRuleValues(const RuleValues& v)
{
    m_bManganKiriage = v.manganKiriage;
    m_bNotenBappu = v.notenBappu;
    m_nNotenTotal = v.notenTotal;
    m_nTsumiTen = v.tsumiTen;
    m_bAtozuke = v.atozuke;
    m_bKuikae = v.kuikae;
    m_bKaraten = v.karaten;
    m_bOpenRiichiShowAll = v.openRiichiShowAll;
    m_nLiabilitySplit = v.liabilitySplit;
    m_bLiability = v.liability;
    m_nRonRule = v.ronRule;
    m_bTsumiAtamaHane = v.tsumiAtamaHane;
    m_nDepositSplit = v.depositSplit;
    m_bYakumanShugi = v.yakumanShugi;
    m_nYakumanShugiTen = v.yakumanShugiTen;
    m_nFreeRiichiDiscard = v.freeRiichiDiscard;
    m_bRiichiAt1000 = v.riichiAt1000;
    m_bRiichiBelow1000 = v.riichiBelow1000;
    m_nDrawLimitDraws = v.drawLimitDraws;
    m_bDrawLimitDrawsAll = v.drawLimitDrawsAll;
    m_nDrawLimitDiscards = v.drawLimitDiscards;
    m_bDrawLimitDiscardsAll = v.drawLimitDiscardsAll;
    m_bKanAfterCall = v.kanAfterCall;
}

// Fills in only what follows from the rules. The seats, dealer, wareme, honba and deposit belong
// to the running hand, and PaymentRules adds them, so a caller using this method directly has to
// supply them itself.
CTakuPaymentRules CTaku::PaymentRulesOf(const RuleValues& v, const CYakuTable& yaku)
{
    CTakuPaymentRules r;
    r.m_nHonbaUnit = v.tsumiTen;
    r.m_bHonbaToFirst = v.tsumiAtamaHane != 0;
    r.m_bDepositSplit = v.depositSplit != 0;
    r.m_bYakumanBonus = v.yakumanShugi != 0;
    r.m_nYakumanBonus = v.yakumanShugiTen;
    r.m_nLiabilitySplit = v.liabilitySplit;
    r.m_bManganRoundUp = v.manganKiriage != 0;
    r.m_bCountedYakuman = yaku.GetKazoeYakuman() != 0;
    r.m_bDoubleYakuman = yaku.GetDoubleYakuman() != 0;
    return r;
}

CTakuPaymentRules CTaku::PaymentRules() const
{
    CTakuPaymentRules r = PaymentRulesOf(GetRuleValues(), m_YakuTable);
    r.m_nSeats = m_nSeatCount;
    r.m_nDealer = m_nDealer;
    r.m_nWareme = m_nWareme;
    r.m_nHonba = m_nHonba;
    // All the deposit's value goes to the winners, whatever sticks it is held
    // in: sticks broken for a riichi stake may leave it a 5000 or 10000 stick.
    r.m_nDeposit = m_ReachDeposit.GetTotal();
    return r;
}

CTaku::RuleValues CTaku::GetRuleValues() const
{
    RuleValues v;
    v.manganKiriage = m_bManganKiriage;
    v.notenBappu = m_bNotenBappu;
    v.notenTotal = m_nNotenTotal;
    v.tsumiTen = m_nTsumiTen;
    v.atozuke = m_bAtozuke;
    v.kuikae = m_bKuikae;
    v.karaten = m_bKaraten;
    v.openRiichiShowAll = m_bOpenRiichiShowAll;
    v.liabilitySplit = m_nLiabilitySplit;
    v.liability = m_bLiability;
    v.ronRule = m_nRonRule;
    v.tsumiAtamaHane = m_bTsumiAtamaHane;
    v.depositSplit = m_nDepositSplit;
    v.yakumanShugi = m_bYakumanShugi;
    v.yakumanShugiTen = m_nYakumanShugiTen;
    v.freeRiichiDiscard = m_nFreeRiichiDiscard;
    v.riichiAt1000 = m_bRiichiAt1000;
    v.riichiBelow1000 = m_bRiichiBelow1000;
    v.drawLimitDraws = m_nDrawLimitDraws;
    v.drawLimitDrawsAll = m_bDrawLimitDrawsAll;
    v.drawLimitDiscards = m_nDrawLimitDiscards;
    v.drawLimitDiscardsAll = m_bDrawLimitDiscardsAll;
    v.kanAfterCall = m_bKanAfterCall;
    return v;
}

void CTaku::RebuildYakuOrder() { BuildParentOrder(m_YakuOrder, m_YakuTable); }

// Prepares a new hand in a fixed order: seats and winds, dora and yaku order, standing, wall, then
// the table's own leftovers. The result is false when a seat could not start its hand, but the
// remaining steps are carried out all the same. Both pointers may be null.
bool CTaku::StartRound(uint32_t* changeMask, int* stateChanged, bool replay)
{
    if (IsSeat(m_nDealer) && m_nStartSeat == kNoSeat)
        m_nStartSeat = m_nDealer;
    for (CPlayer& p : m_Player)
        p.Reset();
    // Winds count from the dealer. With four seats and dealer 2, seats 2, 3, 0 and 1 get winds 0,
    // 1, 2 and 3. Without a dealer no wind is assigned here.
    if (IsSeat(m_nDealer))
        for (int i = 0; i < m_nSeatCount; ++i)
            m_Player[static_cast<std::size_t>((m_nDealer + i) % m_nSeatCount)].SetSeatWind(i);
    m_nTurnSeat = m_nStartSeat;
    m_YakuTable.ClearDoraPai();
    RebuildYakuOrder();

    // The standing: the seats from the dealer on, ordered by their totals
    // with the exchange sort that decides ties the way the game always has.
    std::array<int, kMaxSeats> order{};
    for (int i = 0; i < m_nSeatCount; ++i)
        order[static_cast<std::size_t>(i)] = (IsSeat(m_nDealer) ? m_nDealer + i : i) % m_nSeatCount;
    // The sort does not keep equal seats in order, so a library sort could rank them differently.
    // Seats A, B, C with 25000, 25000 and 30000 end as C, B, A, because C changes places with A.
    // For first place the strict comparison favours the tied seat that comes first from the
    // dealer.
    for (int i = 1; i < m_nSeatCount; ++i)
        for (int j = i; j < m_nSeatCount; ++j)
            if (GetSeatWalletConst(order[static_cast<std::size_t>(i - 1)]).GetTotal() <
                GetSeatWalletConst(order[static_cast<std::size_t>(j)]).GetTotal())
                std::swap(order[static_cast<std::size_t>(i - 1)], order[static_cast<std::size_t>(j)]);
    const int top = order[0];
    const int topTotal = GetSeatWalletConst(top).GetTotal();
    const int secondTotal = GetSeatWalletConst(order[1]).GetTotal();
    bool ok = true;
    // Each seat learns its gap to the top and its lead over the second. With totals of 30000,
    // 24000 and 20000 the pairs are 0 and 6000, 6000 and 0, 10000 and -4000.
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        const int own = GetSeatWalletConst(i).GetTotal();
        // The call stands before `ok` in the condition so that a seat is still started after an
        // earlier one has failed.
        ok = m_Player[static_cast<std::size_t>(i)].StartHand(i == m_nDealer, i, this, i == top,
                                                             topTotal - own, own - secondTotal) &&
             ok;
    }

    // Only a fresh hand has its wall built here; for a replay the wall is merely reset.
    if (replay)
        m_Yama.Reset();
    else
    {
        CTehai red;
        const int reds = m_YakuTable.GetAkaPai(red);
        // A rule set without red tiles is passed on as a null pointer, not as an empty list.
        m_Yama.Build(reds > 0 ? &red : nullptr);
    }

    m_Sutehai.Reset();
    m_Pool.Reset();
    m_LastDiscard = CPai();
    m_nLastDiscardSeat = kNoSeat;
    m_KanTile = CPai();
    m_nKanTileSeat = kNoSeat;
    m_bMayClaim = {};
    m_bCallMade = 0;
    // Answers, actions and claims left from the previous hand would otherwise be taken for
    // decisions of this one.
    ClearEngineAnswer();
    ClearTurnAction();
    ClearClaims();

    // Marks bits 0 to 11 and 17 to 22 as changed. They are added with an OR, so bits the caller
    // has already collected stay set.
    if (changeMask != nullptr)
        *changeMask |= 0x00000fffu | (0x3fu << 17);
    // The context is set before the state because SetState may keep a snapshot at once, and that
    // snapshot contains the context.
    m_nTurnContext = kTurnAfterDraw;
    SetState(kRoundStart);
    if (stateChanged != nullptr)
        *stateChanged = 1;
    return ok;
}

// Prepares the wall so that a seat is dealt a hand near a chosen yaku. A sample hand of that yaku
// is loosened to the target shanten; the tiles taken out go to the wall and to the seat's stack
// plan as the wanted ones. If the seat or yaku does not fit, or a step fails, the method returns
// before it touches the wall or the plan.
void CTaku::ApplyStackedDeal(int seat, int yakuId, int targetShanten)
{
    if (!IsSeat(seat) || yakuId < 0 || yakuId >= kYakuSlots)
        return;
    const CYaku* yaku = m_YakuTable.GetYaku(static_cast<uint8_t>(yakuId));
    if (yaku == nullptr || yaku->GetKind() != kYakuKindPattern)
        return;
    CPlayer& player = m_Player[static_cast<std::size_t>(seat)];
    CTehai hand;
    CTehai setAside;
    CMentsuList melds(CMentsuList::kLoadCapacity);
    CPaiPool pool;
    int reason = 0;
    if (!yaku->MakeSampleHand(hand, setAside, melds, m_YakuTable, pool, reason, m_nRoundWind,
                              player.GetSeatWind(), true, false))
        return;
    if (!setAside.IsEmpty() && hand.GetCount() > 0)
    {
        // A tile set aside by the sample takes the place of a hand tile of
        // another kind.
        const CPai last = setAside.GetAt(setAside.GetCount() - 1);
        // Random places are tried until one holds a different kind, with 1000 further tries at
        // most, so a hand made of a single kind cannot loop forever.
        int index = RandomInt(hand.GetCount());
        for (int tries = 0; tries < 1000 && hand.GetAt(index).IsSame(last); ++tries)
            index = RandomInt(hand.GetCount());
        // The tries may have run out on a tile of the same kind, hence the second test. Replacing
        // a tile in place keeps the hand's size.
        if (!hand.GetAt(index).IsSame(last))
            hand.SetAt(index, last);
    }
    CTehai dealt;
    CTehai removed;
    CTehaiEvalStackModel model;
    if (!AdjustToShanten(hand, targetShanten, dealt, removed, model))
        return;
    // Mixes the tiles so that they do not reach the wall in the order in which the sample was put
    // together.
    dealt.Shuffle(1000, true);
    // The wall is given the seat's wind, its place counted from the dealer, and not its seat
    // number.
    m_Yama.SetStacking(dealt, removed, player.GetSeatWind());
    player.GetStackPlan().SetWanted(removed);
    player.GetStackPlan().ChooseTurns(2, 80, 6, 80);
}

void CTaku::ClearEvent()
{
    // The event goes first: SetState may keep a snapshot, which would otherwise still contain it.
    m_pEvent.reset();
    m_nTurnContext = kTurnAfterDraw;
    SetState(kRoundStateNone);
}

// A separate flag tells that an answer exists, so 0 can be a real answer and is not mistaken for
// none.
void CTaku::SetEngineAnswer(int value)
{
    m_bEngineAnswer = 1;
    m_nEngineAnswer = value;
}

void CTaku::ClearEngineAnswer()
{
    m_bEngineAnswer = 0;
    m_nEngineAnswer = 0;
}

void CTaku::SetLastDiscard(const CPai& tile, int seat)
{
    m_LastDiscard = tile;
    m_nLastDiscardSeat = seat;
}

void CTaku::SetKanTile(const CPai& tile, int seat)
{
    m_KanTile = tile;
    m_nKanTileSeat = seat;
}

// The turn's options are left as they are; only the chosen action is cleared. ClearClaims differs
// in that it wipes the options too.
void CTaku::ClearTurnAction()
{
    m_bTurnActionSet = 0;
    m_nTurnActionKind = 0;
    m_nTurnActionValue = 0;
}

void CTaku::ClearClaims()
{
    m_nClaimOptions = {};
    m_bClaimDecided = {};
    m_nClaimedKind = {};
    m_nClaimValue = {};
}

// Every change of state starts again at sub-step 0. Where snapshots are kept, one is taken here,
// so whatever must appear in it has to be set before this call; values set afterwards are missing
// from it.
void CTaku::SetState(int state)
{
    m_nState = state;
    m_nSubStep = 0;
    if (m_bSnapshotKept)
        KeepSnapshot();
}

// ---- dora and claims

int CTaku::OpenDora(int i)
{
    // Indicator 0 is the first dora and needs only the dora rule, while later ones also need the
    // kan dora rule. A return of 0 means that nothing was opened.
    if (!m_YakuTable.HasDora() || (i > 0 && !m_YakuTable.HasKanDora()))
        return 0;
    CPai indicator = m_Yama.GetDoraIndicator(i * 2);
    if (indicator.IsNone())
        return 0;
    // The indicator now lies face up and leaves the unseen tiles. This must happen before
    // SetNextDora turns the local tile into the dora it points to, or the wrong kind would be
    // reduced.
    m_Pool.SetKindCount(indicator.GetKind(), m_Pool.GetKindCount(indicator.GetKind()) - 1);
    indicator.SetNextDora();
    return m_YakuTable.AddDoraPai(indicator);
}

// Builds the dora list afresh from the wall's indicators. Unlike OpenDora it leaves the unseen
// tiles alone, so it can run repeatedly without counting an indicator twice.
void CTaku::RebuildDora(bool withUra)
{
    m_YakuTable.ClearDoraPai();
    if (!m_YakuTable.HasDora())
        return;
    const auto add = [this](int n)
    {
        CPai tile = m_Yama.GetDoraIndicator(n);
        if (tile.IsNone())
            return;
        tile.SetNextDora();
        m_YakuTable.AddDoraPai(tile);
    };
    // The first indicator is number 0 and its ura is -1. The kan dora k follows at 2k with its ura
    // at 2k - 1, so the second kan uses 4 and 3.
    add(0);
    if (withUra && m_YakuTable.HasUraDora())
        add(-1);
    if (!m_YakuTable.HasKanDora())
        return;
    for (int k = 1; k <= std::min(m_Yama.GetKanDoraCount(), CYama::kMaxKanDora); ++k)
    {
        add(2 * k);
        // A kan ura dora needs both the ura rule and its own rule.
        if (withUra && m_YakuTable.HasUraDora() && m_YakuTable.HasKanUraDora())
            add(2 * k - 1);
    }
}

// Asks a seat what it may do with another seat's tile: the kan tile while a kan is being answered,
// the last discard otherwise. The seat fills its option lists on the way, which is why
// AskOptionsAgain calls this and drops the result. The discarder itself is not excluded here, so
// the caller has to skip it.
int CTaku::GetClaimOptions(int seat, int discarder)
{
    if (!IsSeat(seat) || !IsSeat(discarder))
        return 0;
    CPlayer& p = m_Player[static_cast<std::size_t>(seat)];
    const int left = GetLiveTilesLeft();
    // The kind of question is found by offset: the context one after kTurnAfterAnkan asks
    // kAskRobAnkan + 1. The two sets of constants must therefore keep the same order.
    if (m_nTurnContext >= kTurnAfterAnkan && m_nTurnContext <= kTurnAfterMinkan)
        return p.GetTurnOptions(CPlayer::kAskRobAnkan + (m_nTurnContext - kTurnAfterAnkan), m_nSeatCount,
                                left, this, m_nMinHan, m_bKanAfterCall != 0, 0, &m_KanTile, 0);
    // The seat directly after the discarder gets a question of its own. With four seats and
    // discarder 3 that is seat 0.
    const int type =
        (discarder + 1) % m_nSeatCount == seat ? CPlayer::kAskDiscardFromLeft : CPlayer::kAskDiscard;
    return p.GetTurnOptions(type, m_nSeatCount, left, this, m_nMinHan, m_bKanAfterCall != 0, 0,
                            &m_LastDiscard, 0);
}

// ---- snapshot

void CTaku::SaveSnapshot(CTakuSnapshot& snapshot) const
{
    std::span<uint8_t> bytes = snapshot.Bytes();
    // Unused bytes carry nothing; they are written as zero so that equal
    // tables give equal snapshots. The seats zero their own parts.
    static_assert(CPlayer::kSnapshotSize == CTakuSnapshot::kSeatSize, "a seat zeroes its whole part");
    std::memset(bytes.data(), 0, CTakuSnapshot::kSeats);
    std::memset(bytes.data() + CTakuSnapshot::kWall, 0, CTakuSnapshot::kTableEnd - CTakuSnapshot::kWall);
    platform::CByteWriter head(snapshot.Part(0, CTakuSnapshot::kSeats));
    WriteSnapshotHead(head);
    for (int s = 0; s < kMaxSeats; ++s)
        m_Player[static_cast<std::size_t>(s)].SaveSnapshot(snapshot.Seat(s));
    platform::CByteWriter tail(
        snapshot.Part(CTakuSnapshot::kWall, CTakuSnapshot::kTableEnd - CTakuSnapshot::kWall));
    WriteSnapshotTail(tail);
}

// Uses the same head and tail writers as the plain version, so the layout is defined in one place.
// The maps belong to the snapshot they were used with and have to be passed together with it.
void CTaku::SaveSnapshot(CTakuSnapshot& snapshot, CTakuSnapshotMaps& maps) const
{
    platform::CByteRewrite head(snapshot.Part(0, CTakuSnapshot::kSeats), maps.head);
    WriteSnapshotHead(head.Writer());
    head.Finish();
    for (int s = 0; s < kMaxSeats; ++s)
        m_Player[static_cast<std::size_t>(s)].SaveSnapshot(snapshot.Seat(s),
                                                           maps.seat[static_cast<std::size_t>(s)]);
    platform::CByteRewrite tail(
        snapshot.Part(CTakuSnapshot::kWall, CTakuSnapshot::kTableEnd - CTakuSnapshot::kWall), maps.tail);
    WriteSnapshotTail(tail.Writer());
    tail.Finish();
}

void CTaku::ReplaceSnapshot(const CTakuSnapshot& snapshot)
{
    // Copying the kept snapshot onto itself would change nothing, and its maps still fit, so they
    // are not thrown away.
    if (&snapshot == &m_Snapshot)
        return;
    m_Snapshot = snapshot;
    // The maps describe what was last written to the old bytes. After a foreign snapshot has been
    // copied in they no longer match it.
    m_SnapshotMaps.Forget();
}

// The order of the fields is a contract: ReadSnapshotHead reads them back in this sequence, and
// CommitLoad picks them by index, so counters[1] is the dealer and round[2] the state. A change
// here has to be made in all three places.
void CTaku::WriteSnapshotHead(platform::CByteWriter& w) const
{
    w.I32(m_nMinHan);
    m_YakuTable.SaveMatrix(w);
    w.Seek(CTakuSnapshot::kCounters);
    for (const int v :
         {m_nHandCount, m_nDealer, m_nStartSeat, m_nSeatSkipMode, m_nWareme, m_nRoundWind, m_nHandsPlayed})
        w.I32(v);
    m_ReachDeposit.SaveFlat(w);
    for (const int v : {m_nHonba, m_nDealerWins, m_nState, m_nSubStep, m_nWinnerRow, m_nTurnSeat})
        w.I32(v);
}

void CTaku::WriteSnapshotTail(platform::CByteWriter& w) const
{
    // This writer begins at the wall, while the constants count from the start of the snapshot, so
    // the wall's offset is taken off before each seek.
    const auto seek = [&w](std::size_t offset) { w.Seek(offset - CTakuSnapshot::kWall); };
    m_Yama.SaveFlat(w);
    seek(CTakuSnapshot::kDiscardLog);
    m_Sutehai.SaveFlat(w);
    seek(CTakuSnapshot::kPool);
    m_Pool.SaveFlat(w);
    // The kind is stored right behind the pool and tells the reader which of the three event
    // places is filled. Without an event kSnapshotEventNone is written.
    const int kind = m_pEvent ? m_pEvent->GetKind() : kSnapshotEventNone;
    w.I32(kind);
    if (kind == kTakuEventWin)
    {
        seek(CTakuSnapshot::kWinEvent);
        static_cast<const CTakuEventWin&>(*m_pEvent).SaveFlat(w);
    }
    else if (kind == kTakuEventPlayers)
    {
        seek(CTakuSnapshot::kDrawEvent);
        static_cast<const CTakuEventPlayers&>(*m_pEvent).SaveFlat(w);
    }
    else if (kind == kTakuEventPair)
    {
        seek(CTakuSnapshot::kAbortEvent);
        static_cast<const CTakuEventPair&>(*m_pEvent).SaveFlat(w);
    }
    // The event places are of fixed position, so the tail starts at the same offset whichever
    // event was written, or none.
    seek(CTakuSnapshot::kTail);
    w.U8(m_LastDiscard.GetCode());
    w.Zeros(3);
    w.I32(m_nLastDiscardSeat);
    w.U8(m_KanTile.GetCode());
    w.Zeros(3);
    w.I32(m_nKanTileSeat);
    for (const uint8_t b : m_bMayClaim)
        w.U8(b);
    w.U8(m_bCallMade);
    w.Zeros(3);
    w.I32(m_nTurnContext);
    w.U8(m_bEngineAnswer);
    w.Zeros(3);
    w.I32(m_nEngineAnswer);
    w.U8(m_bTurnActionSet);
    w.Zeros(3);
    // These five come back as action[0] to action[4] of CTakuLoad, in this order.
    for (const int v :
         {m_nTurnOptions, m_nTurnActionKind, m_nTurnActionValue, m_nAcceptedKind, m_nRiichiDiscardKind})
        w.I32(v);
    for (const int v : m_nClaimOptions)
        w.I32(v);
    for (const uint8_t b : m_bClaimDecided)
        w.U8(b);
    for (const int v : m_nClaimedKind)
        w.I32(v);
    for (const int v : m_nClaimValue)
        w.I32(v);
    w.I32(m_nAbortKind);
    w.I32(m_nAbortValue);
    for (const int v : {m_nDealCounter, m_nCaller, m_nCallKind, m_nCallValue, m_nWinByDiscard})
        w.I32(v);
}

// A table snapshot read and checked, waiting to be taken over.
struct CTakuLoad
{
    int32_t minHan = 0;
    // The arrays hold values in stored order without names; the writers and CommitLoad give each
    // index its meaning.
    std::array<int32_t, 7> counters{};
    CTenbou deposit;
    std::array<int32_t, 6> round{};
    std::array<CPlayerLoadPtr, CTaku::kMaxSeats> seats;
    std::unique_ptr<CYama> wall = std::make_unique<CYama>();
    CSutehaiList log;
    CPaiPool pool;
    std::unique_ptr<CTakuEvent> event;
    uint8_t lastCode = 0;
    int32_t lastSeat = 0;
    uint8_t kanCode = 0;
    int32_t kanSeat = 0;
    std::array<uint8_t, CTaku::kMaxSeats> mayClaim{};
    uint8_t callMade = 0;
    int32_t context = 0;
    uint8_t answerSet = 0;
    int32_t answer = 0;
    uint8_t actionSet = 0;
    std::array<int32_t, 5> action{};
    std::array<int32_t, CTaku::kMaxSeats> claimOptions{};
    std::array<uint8_t, CTaku::kMaxSeats> claimDecided{};
    std::array<int32_t, CTaku::kMaxSeats> claimedKind{};
    std::array<int32_t, CTaku::kMaxSeats> claimValue{};
    int32_t abortKind = 0;
    int32_t abortValue = 0;
    std::array<int32_t, 5> call{};
};

bool CTaku::ReadSnapshotHead(platform::CByteReader& r, CTakuLoad& load) const
{
    load.minHan = r.I32();
    bool ok = InRange(load.minHan, 1, 13);
    {
        // The matrix is loaded into a scratch table only to find out whether it is sound.
        // CommitLoad reads it a second time, from the kept snapshot, into the real table.
        auto scratch = std::make_unique<CYakuTable>();
        ok = scratch->LoadMatrix(r) && ok;
    }
    r.Seek(CTakuSnapshot::kCounters);
    for (int32_t& v : load.counters)
        v = r.I32();
    const std::array<int32_t, 7>& counters = load.counters;
    // In index order these are the hand count, dealer, start seat, skip mode, wareme, round wind
    // and hands played. The dealer, start seat and wareme may be "no seat".
    ok = ok && counters[0] >= 0 && IsSeatOrNone(counters[1]) && IsSeatOrNone(counters[2]) &&
         InRange(counters[3], 0, kMaxSeats - 1) && IsSeatOrNone(counters[4]) && InRange(counters[5], 0, 3) &&
         counters[6] >= 0;
    ok = load.deposit.LoadFlat(r) && ok;
    for (int32_t& v : load.round)
        v = r.I32();
    const std::array<int32_t, 6>& round = load.round;
    return ok && round[0] >= 0 && round[1] >= 0 && InRange(round[2], 0, kRoundStateLast) &&
           InRange(round[3], 0, 255) && InRange(round[4], 0, CTakuEventWin::kRows) && IsSeatOrNone(round[5]);
}

bool CTaku::ReadSnapshotWallAndEvent(platform::CByteReader& r, CTakuLoad& load) const
{
    r.Seek(CTakuSnapshot::kWall);
    bool ok = load.wall->LoadFlat(r);
    r.Seek(CTakuSnapshot::kDiscardLog);
    ok = load.log.LoadFlat(r) && ok;
    r.Seek(CTakuSnapshot::kPool);
    ok = load.pool.LoadFlat(r) && ok;
    // Counts below zero are accepted, because a subtraction such as the one in OpenDora has no
    // lower bound. No kind can have more than four tiles left.
    for (int k = 0; k < kPaiKinds; ++k)
        ok = ok && InRange(load.pool.GetKindCount(k), -CYama::kSize, 4);
    const int32_t eventKind = r.I32();
    // The kind decides which event place is read. A number that is neither one of the three kinds
    // nor the "none" value makes the snapshot invalid.
    if (eventKind == kTakuEventWin)
        ok = ReadEvent<CTakuEventWin>(r, CTakuSnapshot::kWinEvent, load.event) && ok;
    else if (eventKind == kTakuEventPlayers)
        ok = ReadEvent<CTakuEventPlayers>(r, CTakuSnapshot::kDrawEvent, load.event) && ok;
    else if (eventKind == kTakuEventPair)
        ok = ReadEvent<CTakuEventPair>(r, CTakuSnapshot::kAbortEvent, load.event) && ok;
    else
        ok = ok && eventKind == kSnapshotEventNone;
    return ok;
}

// Reads the part behind the events in the sequence of WriteSnapshotTail; each Skip(3) steps over
// the padding that follows a single byte. Flags must be 0 or 1 and the other values within range,
// since they are later used as indices and choices without another check.
bool CTaku::ReadSnapshotTurn(platform::CByteReader& r, CTakuLoad& load) const
{
    r.Seek(CTakuSnapshot::kTail);
    load.lastCode = r.U8();
    r.Skip(3);
    load.lastSeat = r.I32();
    load.kanCode = r.U8();
    r.Skip(3);
    load.kanSeat = r.I32();
    bool ok = IsValidPaiCode(load.lastCode) && IsSeatOrNone(load.lastSeat) && IsValidPaiCode(load.kanCode) &&
              IsSeatOrNone(load.kanSeat);
    for (uint8_t& b : load.mayClaim)
    {
        b = r.U8();
        ok = ok && b <= 1;
    }
    load.callMade = r.U8();
    r.Skip(3);
    load.context = r.I32();
    load.answerSet = r.U8();
    r.Skip(3);
    load.answer = r.I32();
    load.actionSet = r.U8();
    r.Skip(3);
    for (int32_t& v : load.action)
        v = r.I32();
    const std::array<int32_t, 5>& action = load.action;
    ok = ok && load.callMade <= 1 && InRange(load.context, kTurnAfterDraw, kTurnAfterCall) &&
         load.answerSet <= 1 && load.actionSet <= 1 && InRange(action[0], 0, 15) &&
         InRange(action[1], 0, 11) && InRange(action[2], 0, 13) && InRange(action[3], 0, 11) &&
         InRange(action[4], 0, kNoPaiKind);
    return ReadSnapshotClaims(r, load) && ok;
}

bool CTaku::ReadSnapshotClaims(platform::CByteReader& r, CTakuLoad& load) const
{
    bool ok = true;
    for (int32_t& v : load.claimOptions)
    {
        v = r.I32();
        ok = ok && InRange(v, 0, 15);
    }
    for (uint8_t& b : load.claimDecided)
    {
        b = r.U8();
        ok = ok && b <= 1;
    }
    for (int32_t& v : load.claimedKind)
    {
        v = r.I32();
        ok = ok && IsClaimKind(v);
    }
    for (int32_t& v : load.claimValue)
    {
        v = r.I32();
        ok = ok && InRange(v, 0, CPlayer::kMaxChiOptions - 1);
    }
    load.abortKind = r.I32();
    load.abortValue = r.I32();
    ok = ok && InRange(load.abortKind, kAbortNineTerminals, kAbortTripleRon) && load.abortValue >= 0;
    // The meaning of the value depends on the kind. For nine terminals it must lie in the range of
    // a seat number. For a triple ron the upper half must do so and the lower 16 bits must be 0 to
    // 15: 0x2000B splits into 2 and 11. Other kinds accept any value from 0 up.
    if (load.abortKind == kAbortNineTerminals)
        ok = ok && InRange(load.abortValue, 0, kMaxSeats - 1);
    else if (load.abortKind == kAbortTripleRon)
        ok = ok && InRange(load.abortValue >> 16, 0, kMaxSeats - 1) &&
             InRange(load.abortValue & 0xffff, 0, 15);
    for (int32_t& v : load.call)
        v = r.I32();
    const std::array<int32_t, 5>& call = load.call;
    // The five are the deal counter, caller, call kind, call value and the win-by-discard flag, as
    // WriteSnapshotTail ends with them.
    return ok && InRange(call[0], 0, 4 * kMaxSeats) && IsSeatOrNone(call[1]) && IsClaimKind(call[2]) &&
           InRange(call[3], 0, CPlayer::kMaxChiOptions - 1) && InRange(call[4], 0, 1);
}

bool CTaku::LoadSnapshot(const CTakuSnapshot& snapshot)
{
    // Everything is read into temporaries and checked; the table changes only
    // when the whole snapshot is sound.
    platform::CByteReader r(snapshot.Bytes().first(CTakuSnapshot::kTableEnd));
    CTakuLoad load;
    bool ok = ReadSnapshotHead(r, load);
    // Each seat is parsed into an object of its own, and a null pointer reports a bad seat part.
    // The seats in play are not changed until CommitLoad.
    for (int s = 0; s < kMaxSeats; ++s)
    {
        load.seats[static_cast<std::size_t>(s)] =
            m_Player[static_cast<std::size_t>(s)].ParseSnapshot(snapshot.Seat(s));
        ok = ok && load.seats[static_cast<std::size_t>(s)] != nullptr;
    }
    ok = ReadSnapshotWallAndEvent(r, load) && ok;
    ok = ReadSnapshotTurn(r, load) && ok;
    // The reader's own state is tested as well, so values taken from a failed read are not
    // accepted merely because they fall within range.
    if (!ok || !r.Ok())
        return false;
    // The snapshot has to be in place before CommitLoad, which reads the yaku matrix out of
    // m_Snapshot.
    ReplaceSnapshot(snapshot);
    CommitLoad(load);
    AskOptionsAgain();
    return true;
}

// Takes over values that LoadSnapshot has already checked and tests nothing itself. The discard
// log and the event are moved out, so a load can be committed only once.
void CTaku::CommitLoad(CTakuLoad& load)
{
    m_nMinHan = load.minHan;
    RebuildYakuOrder();
    {
        platform::CByteReader matrix(m_Snapshot.Part(CTakuSnapshot::kYakuMatrix, CYakuTable::kFlatSize));
        m_YakuTable.LoadMatrix(matrix);
    }
    m_nHandCount = load.counters[0];
    m_nDealer = load.counters[1];
    m_nStartSeat = load.counters[2];
    m_nSeatSkipMode = load.counters[3];
    m_nWareme = load.counters[4];
    m_nRoundWind = load.counters[5];
    m_nHandsPlayed = load.counters[6];
    m_ReachDeposit = load.deposit;
    m_nHonba = load.round[0];
    m_nDealerWins = load.round[1];
    // The state is assigned directly. SetState would set the sub-step to 0 and could keep a new
    // snapshot of a table that is only half loaded.
    m_nState = load.round[2];
    m_nSubStep = load.round[3];
    m_nWinnerRow = load.round[4];
    m_nTurnSeat = load.round[5];
    for (int s = 0; s < kMaxSeats; ++s)
        m_Player[static_cast<std::size_t>(s)].CommitSnapshot(*load.seats[static_cast<std::size_t>(s)]);
    m_Yama = *load.wall;
    m_Sutehai = std::move(load.log);
    m_Pool = load.pool;
    m_pEvent = std::move(load.event);
    m_LastDiscard = CPai::FromCode(load.lastCode);
    m_nLastDiscardSeat = load.lastSeat;
    m_KanTile = CPai::FromCode(load.kanCode);
    m_nKanTileSeat = load.kanSeat;
    m_bMayClaim = load.mayClaim;
    m_bCallMade = load.callMade;
    m_nTurnContext = load.context;
    m_bEngineAnswer = load.answerSet;
    m_nEngineAnswer = load.answer;
    m_bTurnActionSet = load.actionSet;
    m_nTurnOptions = load.action[0];
    m_nTurnActionKind = load.action[1];
    m_nTurnActionValue = load.action[2];
    m_nAcceptedKind = load.action[3];
    m_nRiichiDiscardKind = load.action[4];
    m_nClaimOptions = load.claimOptions;
    m_bClaimDecided = load.claimDecided;
    m_nClaimedKind = load.claimedKind;
    m_nClaimValue = load.claimValue;
    m_nAbortKind = load.abortKind;
    m_nAbortValue = load.abortValue;
    m_nDealCounter = load.call[0];
    m_nCaller = load.call[1];
    m_nCallKind = load.call[2];
    m_nCallValue = load.call[3];
    m_nWinByDiscard = load.call[4];
}

// Runs after CommitLoad, since the questions depend on the loaded state, turn seat, context and
// tiles. The dora list is built again without ura while the hand is in play.
void CTaku::AskOptionsAgain()
{
    // The seats' option lists are not in the snapshot: the steps that wait
    // on them ask again.
    if (m_nState >= kRoundDraw && m_nState <= kRoundOpenKanDraw)
        RebuildDora(false);
    // The returned options are not needed; the call is made for the lists the seat fills, here its
    // kan candidates. No tile is passed because the seat is asked about its own turn.
    if (m_nState == kRoundKan && IsSeat(m_nTurnSeat))
        m_Player[static_cast<std::size_t>(m_nTurnSeat)].GetTurnOptions(CPlayer::kAskOwnTurn, m_nSeatCount,
                                                                       GetLiveTilesLeft(), this, m_nMinHan,
                                                                       m_bKanAfterCall != 0, 0, nullptr, 0);
    // The seat on turn is the one whose tile is claimed, so only the others are asked.
    if (m_nState == kRoundCall && IsSeat(m_nTurnSeat))
        for (int s = 0; s < m_nSeatCount; ++s)
            if (s != m_nTurnSeat)
                GetClaimOptions(s, m_nTurnSeat);
}

// ---- queries

int CTaku::GetSeatOfRank(int rank) const
{
    // Starts from seat 0 and not from the dealer as StartRound does, so equal totals may be
    // ordered differently in the two places.
    std::array<int, kMaxSeats> order{0, 1, 2, 3};
    for (int i = 1; i < m_nSeatCount; ++i)
        for (int j = i; j < m_nSeatCount; ++j)
            if (GetSeatWalletConst(order[static_cast<std::size_t>(i - 1)]).GetTotal() <
                GetSeatWalletConst(order[static_cast<std::size_t>(j)]).GetTotal())
                std::swap(order[static_cast<std::size_t>(i - 1)], order[static_cast<std::size_t>(j)]);
    // Ranks count from 1. A value outside the range is pulled in: with four seats 0 gives the
    // first and 9 the last.
    const int r = std::clamp(rank, 1, m_nSeatCount);
    return order[static_cast<std::size_t>(r - 1)];
}

// Counts the seats with more points, so equal totals share a rank: 30000, 30000, 20000 and 20000
// give 1, 1, 3 and 3. GetSeatOfRank, by contrast, names one distinct seat for each rank.
int CTaku::GetRankOfSeat(int seat) const
{
    const int own = GetSeatWalletConst(seat).GetTotal();
    int rank = 1;
    for (int s = 0; s < m_nSeatCount; ++s)
        if (GetSeatWalletConst(s).GetTotal() > own)
            ++rank;
    return rank;
}

int CTaku::GetNextSeat() const { return (m_nTurnSeat + 1) % m_nSeatCount; }

int CTaku::GetSeatOfWind(int wind) const
{
    for (int s = 0; s < m_nSeatCount; ++s)
        if (m_Player[static_cast<std::size_t>(s)].GetSeatWind() == wind)
            return s;
    return -1;
}

int CTaku::GetStage() const
{
    // Tiles left per seat, rounded down, divide the hand into early, middle and late. With four
    // seats 52 tiles give 13 and stage 0, 51 give 12 and stage 1, and 27 give 6 and stage 2.
    const int perSeat = GetLiveTilesLeft() / m_nSeatCount;
    return perSeat >= 13 ? 0 : perSeat >= 7 ? 1 : 2;
}

int CTaku::GetReachStickCount() const { return m_ReachDeposit.GetUnitCount(kTenbou1000); }

bool CTaku::IsAnyReach() const { return CountReach() > 0; }

// Also counts a riichi that is declared but not yet in force, which IsAnyReach and CountReach
// leave out.
bool CTaku::IsAnyReachDeclared() const
{
    for (int s = 0; s < m_nSeatCount; ++s)
        if (m_Player[static_cast<std::size_t>(s)].GetReachState() != kReachNone)
            return true;
    return false;
}

int CTaku::CountReach() const
{
    int n = 0;
    for (int s = 0; s < m_nSeatCount; ++s)
        if (m_Player[static_cast<std::size_t>(s)].GetReachState() == kReachInForce)
            ++n;
    return n;
}

int CTaku::CountKan() const
{
    int n = 0;
    for (int s = 0; s < m_nSeatCount; ++s)
        n += m_Player[static_cast<std::size_t>(s)].CountKan();
    return n;
}

// Four kans end the hand unless a single seat holds them all and the sukantsu yaku is enabled. Two
// seats with 3 and 1 abort, and so does a fifth kan by another seat.
bool CTaku::IsFourKanAbort() const
{
    const int total = CountKan();
    if (total <= 3)
        return false;
    int holders = 0;
    int held = 0;
    for (int s = 0; s < m_nSeatCount; ++s)
        if (const int n = m_Player[static_cast<std::size_t>(s)].CountKan(); n > 0)
        {
            ++holders;
            // This keeps the count of the last holder found, which is enough because it matters
            // only when there is a single holder.
            held = n;
        }
    return !(m_YakuTable.IsSukantsuEnabled() && holders == 1 && held == 4);
}

CPai CTaku::GetFirstDiscard() const
{
    if (!IsSeat(m_nStartSeat))
        return CPai();
    const CPlayer& p = m_Player[static_cast<std::size_t>(m_nStartSeat)];
    return p.GetKawaCount() > 0 ? p.GetKawaAt(0).GetPai() : CPai();
}

bool CTaku::IsIppatsuOpenForOthers(int seat) const
{
    if (!m_YakuTable.IsEnabled(7))
        return false;
    for (int s = 0; s < m_nSeatCount; ++s)
        if (s != seat && m_Player[static_cast<std::size_t>(s)].IsIppatsu())
            return true;
    return false;
}

// True as long as the first round of discards can still consist of winds alone. A call rules it
// out, and so does a second discard of a seat or a first discard that is no wind. Before the start
// seat has discarded nothing has been decided yet.
bool CTaku::IsFourWindsPossible() const
{
    if (m_bCallMade != 0)
        return false;
    if (!IsSeat(m_nStartSeat) || m_Player[static_cast<std::size_t>(m_nStartSeat)].GetKawaCount() == 0)
        return true;
    for (int s = 0; s < m_nSeatCount; ++s)
    {
        const CPlayer& p = m_Player[static_cast<std::size_t>(s)];
        if (p.GetKawaCount() > 1)
            return false;
        if (p.GetKawaCount() == 1 && !p.GetKawaAt(0).IsAnyWind())
            return false;
    }
    return true;
}

int CTaku::CountRonClaims() const
{
    int n = 0;
    for (int s = 0; s < m_nSeatCount; ++s)
        if (m_nClaimedKind[static_cast<std::size_t>(s)] == kActionRon)
            ++n;
    return n;
}

// Under ron rule 2 three claims do not abort the hand.
bool CTaku::IsTripleRonAbort() const { return CountRonClaims() == 3 && m_nRonRule != 2; }

bool CTaku::GetOpenReachOption() const { return m_YakuTable.IsOpenRiichiWaitOnly(); }

// Finds the meld the kan tile belongs to in its owner's hand. -1 is returned outside the time in
// which a kan is being answered.
int CTaku::GetKanTileIndex() const
{
    if (m_nTurnContext < kTurnAfterAnkan || m_nTurnContext > kTurnAfterMinkan || !IsSeat(m_nKanTileSeat))
        return -1;
    return m_Player[static_cast<std::size_t>(m_nKanTileSeat)].FindMeldOfKind(m_KanTile);
}

// Returns 0 when the tile is not among the seat's waits, 1 when ron is possible and 2 when the
// seat waits on it but is barred from ron. A plain test for non-zero therefore includes the barred
// case.
int CTaku::CanWinOnLastDiscard(int seat) const
{
    if (!IsSeat(seat) || m_LastDiscard.IsNone())
        return 0;
    const CPlayer& p = m_Player[static_cast<std::size_t>(seat)];
    if (!p.HasWaitRecordOf(m_LastDiscard))
        return 0;
    return p.IsRonBarred() ? 2 : 1;
}

// The array must have room for all kPaiKinds entries. Each is written, with 0 throughout when
// `seat` is no seat.
void CTaku::GetDangerTable(int out[kPaiKinds], int judgedSeat, int seat) const
{
    for (int k = 0; k < kPaiKinds; ++k)
        out[k] = IsSeat(seat) ? m_Player[static_cast<std::size_t>(seat)].GetSeatDanger(k, judgedSeat) : 0;
}

// The round's state selects the question: the seat's own turn, the kan tile for a seat with claim
// options, or else the last discard. The order matters, as the last case catches everything the
// first two leave.
int CTaku::RethinkSeat(int seat)
{
    if (!IsSeat(seat))
        return 0;
    CPlayer& p = m_Player[static_cast<std::size_t>(seat)];
    if (m_nState == kRoundTurn && seat == m_nTurnSeat)
        return p.ThinkAfterTurn(this) ? 1 : 0;
    if (m_nState == kRoundClaims && m_nClaimOptions[static_cast<std::size_t>(seat)] != 0)
        return p.ThinkAboutKanTile(this) ? 1 : 0;
    return p.ThinkAboutLastDiscard(this) ? 1 : 0;
}

int CTaku::GetSeatWind(int seat) const
{
    return IsSeat(seat) ? m_Player[static_cast<std::size_t>(seat)].GetSeatWind() : -1;
}

bool CTaku::IsTemporaryFuriten(int seat) const
{
    return IsSeat(seat) && m_Player[static_cast<std::size_t>(seat)].IsRonBarred();
}

// ---- seat forwarders

int CTaku::GetKanCandidateCount() const
{
    // The three kan candidate queries refer to the seat on turn and give 0, false or an empty tile
    // when there is none.
    return IsSeat(m_nTurnSeat) ? m_Player[static_cast<std::size_t>(m_nTurnSeat)].GetKanCandidateCount() : 0;
}

bool CTaku::IsKanCandidateConcealed(int i) const
{
    return IsSeat(m_nTurnSeat) && m_Player[static_cast<std::size_t>(m_nTurnSeat)].IsKanCandidateConcealed(i);
}

CPai CTaku::GetKanCandidateTile(int i) const
{
    return IsSeat(m_nTurnSeat) ? m_Player[static_cast<std::size_t>(m_nTurnSeat)].GetKanCandidateTile(i)
                               : CPai();
}

// Chi belongs to the seat after the one on turn, so these queries take no seat number. They need a
// valid turn seat, as GetNextSeat does not check it.
int CTaku::GetChiOptionCount() const { return GetPlayer(GetNextSeat()).GetChiOptionCount(); }

CPai CTaku::GetChiTile(int i, int k) const { return GetPlayer(GetNextSeat()).GetChiTile(i, k); }

int CTaku::GetChiShape(int i) const { return GetPlayer(GetNextSeat()).GetChiShape(i); }

int CTaku::GetPonOption(int seat) const { return IsSeat(seat) ? GetPlayer(seat).GetPonOption() : 0; }

CPai CTaku::GetPonTile(int seat, int way, int k) const
{
    return IsSeat(seat) ? GetPlayer(seat).GetPonTile(way, k) : CPai();
}

int CTaku::GetForbiddenCount(int seat) const
{
    return IsSeat(seat) ? GetPlayer(seat).GetForbiddenDiscards().GetCount() : 0;
}

CPai CTaku::GetForbiddenTile(int seat, int i) const
{
    return IsSeat(seat) ? GetPlayer(seat).GetForbiddenDiscards().GetAt(i) : CPai();
}

int CTaku::GetCallTileCount(int seat) const
{
    return IsSeat(seat) ? GetPlayer(seat).GetCallTiles().GetCount() : 0;
}

CPai CTaku::GetCallTile(int seat, int i) const
{
    return IsSeat(seat) ? GetPlayer(seat).GetCallTiles().GetAt(i) : CPai();
}

void CTaku::CopyWaitLists(int seat, CWaitLists& out) const
{
    if (IsSeat(seat))
        GetPlayer(seat).CopyWaitLists(out);
    else
        out = CWaitLists();
}

// A reference is returned, so there is no empty result to fall back on. Unlike the neighbouring
// queries by value, this one and GetTenpaiDiscards need a valid seat from the caller.
const CTehai& CTaku::GetOpenRiichiTiles(int seat) const { return GetPlayer(seat).GetOpenRiichiTiles(); }

const CTehai& CTaku::GetTenpaiDiscards(int seat) const { return GetPlayer(seat).GetTenpaiDiscards(); }

int CTaku::GetOwnEstimateCount(int seat) const
{
    return IsSeat(seat) ? GetPlayer(seat).GetOwnEstimateCount() : 0;
}

void CTaku::GetOwnEstimate(int seat, int* id, int* level, int i) const
{
    // For an invalid seat `id` and `level` stay untouched, so the caller cannot rely on them being
    // set.
    if (IsSeat(seat))
        GetPlayer(seat).GetOwnEstimate(id, level, i);
}

int CTaku::GetAdvice(int seat, int* out, bool* aboutReading)
{
    if (!IsSeat(seat))
        return kNoAdvice;
    return GetPlayer(seat).GetAdvice(out, aboutReading, this);
}

// Lets the seat on turn decide and passes its choice and advice out through the pointers. The tile
// is caught in a local variable and handed on as its kind number. With a null `kind` the thinking
// still runs, but the result is kActionNone.
int CTaku::GetTurnAdvice(int* kind, int* open, int* tileKind, int* advice, int* noAdvice, int* target,
                         int* targetState, int* voice)
{
    if (!IsSeat(m_nTurnSeat))
        return kActionNone;
    CPai tile;
    GetPlayer(m_nTurnSeat)
        .DecideTurnAction(kind, open, &tile, advice, noAdvice, target, targetState, voice, m_nTurnOptions,
                          this);
    if (tileKind != nullptr)
        *tileKind = tile.GetKind();
    return kind != nullptr ? *kind : kActionNone;
}

int CTaku::GetClaimAdvice(int seat, int* kind, int* option, int* tileKind, int* advice, int* barredAdvice,
                          int* voice)
{
    // A kan waiting for answers takes precedence: its tile and its seat are then judged in place
    // of the last discard.
    const bool afterKan = m_nTurnContext >= kTurnAfterAnkan && m_nTurnContext <= kTurnAfterMinkan;
    const CPai tile = afterKan ? m_KanTile : m_LastDiscard;
    const int discarder = afterKan ? m_nKanTileSeat : m_nLastDiscardSeat;
    // Set before the checks so that the early return leaves a defined kind. The option, advice and
    // voice outputs are not written on that path.
    if (tileKind != nullptr)
        *tileKind = kNoPaiKind;
    if (!IsSeat(seat) || tile.IsNone() || !IsSeat(discarder))
    {
        if (kind != nullptr)
            *kind = kActionNone;
        return kActionNone;
    }
    CPlayer& p = GetPlayer(seat);
    // The seat thinks about the tile first; DecideCall then turns that thinking into a claim,
    // limited to the options the table holds for the seat.
    p.ThinkAboutDiscard(this, &tile);
    // DecideCall needs places for these two results, but the advice does not use them. `k` is
    // local so that the answer can be returned even when `kind` is null.
    int reserved = 0;
    int four = 0;
    int k = kActionNone;
    p.DecideCall(&k, option, advice, barredAdvice, &reserved, &four, voice,
                 m_nClaimOptions[static_cast<std::size_t>(seat)], &tile, discarder, m_nTurnSeat, m_nSeatCount,
                 this);
    if (kind != nullptr)
        *kind = k;
    if (tileKind != nullptr)
        *tileKind = tile.GetKind();
    return k;
}

void CTaku::SetThinkingStats(int seat, int cat, const CPlayStats& stats)
{
    if (IsSeat(seat))
        GetPlayer(seat).SetThinkingStats(cat, stats);
}

// The seat must be valid, because a reference cannot stand for "no statistics". The setters, in
// contrast, ignore an invalid seat.
const CPlayStats& CTaku::GetThinkingStats(int seat, int cat) const
{
    return GetPlayer(seat).GetThinkingStats(cat);
}

void CTaku::SetUserStats(int seat, int cat, const CPlayStats& stats)
{
    if (IsSeat(seat))
        GetPlayer(seat).SetUserStats(cat, stats);
}

const CPlayStats& CTaku::GetUserStats(int seat, int cat) const { return GetPlayer(seat).GetUserStats(cat); }

void CTaku::SetStatsTarget(int seat, int target)
{
    if (IsSeat(seat))
        GetPlayer(seat).SetStatsTarget(target);
}

int CTaku::GetStatsTarget(int seat) const
{
    // kStatsNowhere is also the answer for a number that is no seat.
    return IsSeat(seat) ? GetPlayer(seat).GetStatsTarget() : kStatsNowhere;
}

// ---- event copies

bool CTaku::CopyWinEvent(CTakuEventWin& out) const
{
    // The cast gives null both when there is no event and when it is of another kind. In either
    // case the method returns false and leaves `out` as it was, as the two copies below do.
    const auto* e = dynamic_cast<const CTakuEventWin*>(m_pEvent.get());
    if (e == nullptr)
        return false;
    out = *e;
    return true;
}

bool CTaku::CopyDrawEvent(CTakuEventPlayers& out) const
{
    const auto* e = dynamic_cast<const CTakuEventPlayers*>(m_pEvent.get());
    if (e == nullptr)
        return false;
    out = *e;
    return true;
}

bool CTaku::CopyAbortEvent(CTakuEventPair& out) const
{
    const auto* e = dynamic_cast<const CTakuEventPair*>(m_pEvent.get());
    if (e == nullptr)
        return false;
    out = *e;
    return true;
}
