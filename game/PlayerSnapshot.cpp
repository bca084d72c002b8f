/*
 * Writes a seat's state to a fixed-layout byte record and reads it back. Saving puts out the
 * controller kind and its state, then the remaining fields in layout order. Loading runs in two
 * stages: ParseSnapshot reads and checks everything into a separate CPlayerLoad, and
 * CommitSnapshot moves that into the seat once the whole record has passed. A refused record
 * therefore leaves the seat unchanged. WriteSnapshot and ParseSnapshot must list the same fields
 * with the same widths and padding, so a change to one needs the same change in the other.
 */
#include "game/CandWait.h"
#include "game/Player.h"
#include "game/TakuSnapshot.h"
#include "platform/ByteIO.h"
#include "platform/ByteRewrite.h"
#include "rules/SeatCtrlTurn.h"
#include "rules/SeatCtrlWait.h"

#include <algorithm>

namespace
{
// Where the parts of the seat record stand.
constexpr std::size_t kOffController = 4;
// Byte offsets from the start of the record. They fix the format, so a part that grows past the
// next offset breaks both reading and writing.
constexpr std::size_t kOffReach = 11620;
constexpr std::size_t kOffThink = 11696;
constexpr std::size_t kOffCallMode = 35296;
constexpr std::size_t kOffTenpai = 35364;
constexpr std::size_t kOffKawa = 35960;
constexpr std::size_t kOffCand = 36340;
constexpr std::size_t kOffHandStats = 198408;

// Ranks a suit's furiten word may hold: nine numbers, seven honours.
constexpr uint16_t kFuritenMask[4] = {0x1ff, 0x1ff, 0x1ff, 0x7f};

// Both ends are included.
bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
} // namespace

// A seat record parsed and checked, waiting to be taken over.
struct CPlayerLoad
{
    // Stays null when the record names no controller, which is a valid state.
    std::unique_ptr<CSeatCtrl> ctrl;
    int reach = 0;
    uint8_t ippatsu = 0;
    uint8_t openReach = 0;
    uint8_t stakeAsStick = 0;
    uint8_t ronBarred = 0;
    int8_t drawCount = 0;
    std::array<uint16_t, 4> furiten{};
    uint8_t discardCalled = 0;
    uint8_t reserved = 0;
    uint8_t liabilityCount = 0;
    std::array<uint8_t, CPlayer::kMaxLiabilities> liabilitySeat{};
    std::array<int, CPlayer::kMaxLiabilities> liabilityKind{};
    std::unique_ptr<ISeatThink> think;
    int callMode = 0;
    uint8_t firstTurn = 0;
    CPai lastDiscard;
    CTenbou wallet;
    int seatWind = -1;
    CRipaiOrder order;
    CTehai tenpai;
    uint8_t candReady = 0;
    CWaitLists waits;
    CTehai openTiles;
    uint8_t limitYaku = 0;
    int8_t winYakuCount = 0;
    std::array<uint8_t, 255> winYaku{};
    CKawa kawa;
    CTehai forbidden;
    CTehai callTiles;
    std::unique_ptr<CSeatCandList> cand = std::make_unique<CSeatCandList>();
    CHandStats handStats;
};

// Defined here because CPlayerLoad is complete in this file, and delete needs the full type to run
// its destructor.
void CPlayerLoadDeleter::operator()(CPlayerLoad* p) const { delete p; }

void CPlayer::SaveSnapshot(CPlayerSnapshot& out) const { SaveSnapshot(out.Bytes()); }

bool CPlayer::LoadSnapshot(const CPlayerSnapshot& in) { return LoadSnapshot(in.Bytes()); }

void CPlayer::SaveSnapshot(std::span<uint8_t> out) const
{
    // A short buffer is left untouched and the caller gets no sign of it, so the size has to be
    // right beforehand.
    if (out.size() < kSnapshotSize)
        return;
    // Seek passes over bytes without writing them, so clearing first makes the gaps zero and not
    // leftovers of the buffer.
    std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(kSnapshotSize), uint8_t{0});
    platform::CByteWriter w(out.first(kSnapshotSize));
    WriteSnapshot(w);
}

void CPlayer::SaveSnapshot(std::span<uint8_t> out, platform::CRewriteMap& map) const
{
    if (out.size() < kSnapshotSize)
        return;
    // Sends the same fields through the rewriter and its map, so both kinds of save share one
    // layout; Finish comes after the last field.
    platform::CByteRewrite rewrite(out.first(kSnapshotSize), map);
    WriteSnapshot(rewrite.Writer());
    rewrite.Finish();
}

void CPlayer::WriteSnapshot(platform::CByteWriter& w) const
{
    const CSeatCtrlTurn* turn = GetTurnCtrl();
    const CSeatCtrlWait* wait = GetWaitCtrl();
    // The kind goes first because the parser must know which controller class to build before it
    // can read the state. A turn controller takes precedence over a wait one.
    w.I32(turn != nullptr ? kControllerTurn : wait != nullptr ? kControllerWait : kControllerNone);
    if (turn != nullptr)
        turn->SaveState(w);
    else if (wait != nullptr)
        wait->SaveState(w);
    w.Seek(kOffReach);
    w.I32(m_nReach);
    w.U8(m_bIppatsu);
    w.U8(m_bOpenReach);
    w.U8(m_bStakeAsStick);
    w.U8(m_bRonBarred);
    w.I32(m_nDrawCount);
    for (const uint16_t v : m_wFuriten)
        w.U16(v);
    w.U8(m_bDiscardCalled);
    w.U8(m_bReserved);
    w.Zeros(2);
    w.I32(m_nLiabilityCount);
    // The cast extends the sign, so an entry of 0xff is stored as -1; the parser narrows it back
    // to 0xff.
    for (const uint8_t s : m_bLiabilitySeat)
        w.I32(static_cast<int8_t>(s));
    for (const int k : m_nLiabilityKind)
        w.I32(k);
    if (m_pThink)
        m_pThink->SaveState(w);
    // The controller and thinking states may end short of their space, so the writer jumps to the
    // next fixed offset after each.
    w.Seek(kOffCallMode);
    w.I32(m_nCallMode);
    w.U8(m_bFirstTurnDone);
    w.U8(m_LastDiscard.GetCode());
    w.Zeros(2);
    m_Wallet.SaveFlat(w);
    w.I32(m_nSeatWind);
    m_RipaiOrder.SaveFlat(w);
    // From here on the writer no longer seeks, while the parser still jumps to kOffTenpai,
    // kOffKawa, kOffCand and kOffHandStats. The parts written in sequence must therefore add up
    // exactly to those offsets.
    m_TenpaiDiscards.SaveFlat(w);
    w.U8(m_bCandReady);
    w.Zeros(3);
    w.I32(m_WaitLists.m_nCount);
    for (const CTehai& list : m_WaitLists.m_List)
        list.SaveFlat(w);
    w.I32(m_WaitLists.m_nTotal);
    m_OpenRiichiTiles.SaveFlat(w);
    w.U8(m_bLimitYaku);
    w.Zeros(3);
    w.I32(m_nWinYakuCount);
    for (const uint8_t f : m_bWinYaku)
        w.U8(f);
    // Rounds the 255 flag bytes up to 256; the parser skips the same byte.
    w.Zeros(1);
    m_Kawa.SaveSnapshot(w);
    m_Forbidden.SaveFlat(w);
    m_CallTiles.SaveFlat(w);
    m_pCand->SaveFlat(w);
    m_HandStats.SaveFlat(w);
}

// Reads the record without touching the seat, and gives null if any check fails. Parsing carries
// on after a failure, and ok gathers the outcome until the end.
CPlayerLoadPtr CPlayer::ParseSnapshot(std::span<const uint8_t> in) const
{
    if (in.size() < kSnapshotSize)
        return nullptr;
    platform::CByteReader r(in.first(kSnapshotSize));
    CPlayerLoadPtr p(new CPlayerLoad());
    bool ok = true;
    const int32_t kind = r.I32();
    if (kind == kControllerTurn)
    {
        auto turn = std::make_unique<CSeatCtrlTurn>();
        // The load stands left of && so that it runs even when ok is already false; the other
        // loads below follow the same pattern.
        ok = turn->LoadState(r) && ok;
        p->ctrl = std::move(turn);
    }
    else if (kind == kControllerWait)
    {
        auto wait = std::make_unique<CSeatCtrlWait>();
        ok = wait->LoadState(r) && ok;
        p->ctrl = std::move(wait);
    }
    else
        ok = ok && kind == kControllerNone;

    r.Seek(kOffReach);
    p->reach = r.I32();
    p->ippatsu = r.U8();
    p->openReach = r.U8();
    p->stakeAsStick = r.U8();
    p->ronBarred = r.U8();
    const int32_t draws = r.I32();
    // The draw count is checked at full width before it is narrowed: 300 would otherwise turn into
    // 44 and look valid.
    ok = ok && InRange(p->reach, kReachNone, kReachInForce) && p->ippatsu <= 1 && p->openReach <= 1 &&
         p->stakeAsStick <= 1 && p->ronBarred <= 1 && InRange(draws, 0, INT8_MAX);
    p->drawCount = static_cast<int8_t>(draws);
    for (std::size_t s = 0; s < p->furiten.size(); ++s)
    {
        p->furiten[s] = r.U16();
        // Any bit outside the suit's ranks refuses the record, such as 0x80 in the honours word,
        // whose highest allowed bit is 0x40.
        ok = ok && (p->furiten[s] & ~kFuritenMask[s]) == 0;
    }
    p->discardCalled = r.U8();
    p->reserved = r.U8();
    r.Skip(2);
    const int32_t liabilities = r.I32();
    ok = ok && p->discardCalled <= 1 && InRange(liabilities, 0, kMaxLiabilities);
    // Clamped although the range was just checked, because a bad count does not stop the parsing
    // and must still fit the byte.
    p->liabilityCount = static_cast<uint8_t>(std::clamp(liabilities, 0, kMaxLiabilities));
    for (int i = 0; i < kMaxLiabilities; ++i)
    {
        const int32_t seat = r.I32();
        // Listed entries are seats; the rest only keep their bytes.
        ok = ok && (i < liabilities ? InRange(seat, 0, 3) : InRange(seat, INT8_MIN, INT8_MAX));
        p->liabilitySeat[static_cast<std::size_t>(i)] = static_cast<uint8_t>(seat);
    }
    for (int i = 0; i < kMaxLiabilities; ++i)
    {
        const int32_t k = r.I32();
        ok = ok && (i >= liabilities || InRange(k, 0, kMaxLiabilities - 1));
        p->liabilityKind[static_cast<std::size_t>(i)] = k;
    }
    // The record is read into a copy of the thinking, so that a bad one leaves the seat's as it was.
    p->think = m_pThink ? m_pThink->Clone() : nullptr;
    // Clone supplies the object to load into, so a seat without thinking of its own cannot take
    // any record.
    ok = p->think != nullptr && p->think->LoadState(r) && ok;
    r.Seek(kOffCallMode);
    p->callMode = r.I32();
    p->firstTurn = r.U8();
    const uint8_t last = r.U8();
    r.Skip(2);
    ok = ok && InRange(p->callMode, 0, 2) && p->firstTurn <= 1 && IsValidPaiCode(last);
    p->lastDiscard = CPai::FromCode(last);
    ok = p->wallet.LoadFlat(r) && ok;
    p->seatWind = r.I32();
    ok = ok && InRange(p->seatWind, -1, 3);
    ok = p->order.LoadFlat(r) && ok;
    for (int s = 0; s < 4; ++s)
        ok = ok && InRange(p->order.GetSuitAt(s), 0, 3);
    r.Seek(kOffTenpai);
    ok = p->tenpai.LoadFlat(r) && ok;
    p->candReady = r.U8();
    r.Skip(3);
    ok = ok && p->candReady <= 1;
    p->waits.m_nCount = r.I32();
    ok = ok && InRange(p->waits.m_nCount, 0, CWaitLists::kLists);
    int total = 0;
    for (CTehai& list : p->waits.m_List)
    {
        ok = list.LoadFlat(r) && ok;
        total += list.GetCount();
    }
    p->waits.m_nTotal = r.I32();
    // The total may not exceed the tiles in all the lists together: lists of 3 and 2 tiles allow 0
    // to 5.
    ok = ok && InRange(p->waits.m_nTotal, 0, total);
    ok = p->openTiles.LoadFlat(r) && ok;
    p->limitYaku = r.U8();
    r.Skip(3);
    const int32_t winCount = r.I32();
    int flagged = 0;
    for (uint8_t& f : p->winYaku)
    {
        f = r.U8();
        ok = ok && f <= 1;
        flagged += f;
    }
    r.Skip(1);
    // The stored count must match the flags: three flags set with a count of 2 refuse the record.
    // The upper limit keeps the narrowing below exact.
    ok = ok && p->limitYaku <= 1 && InRange(winCount, 0, INT8_MAX) && winCount == flagged;
    p->winYakuCount = static_cast<int8_t>(winCount);
    r.Seek(kOffKawa);
    ok = p->kawa.LoadSnapshot(r) && ok;
    ok = p->forbidden.LoadFlat(r) && ok;
    ok = p->callTiles.LoadFlat(r) && ok;
    r.Seek(kOffCand);
    ok = p->cand->LoadFlat(r) && ok;
    r.Seek(kOffHandStats);
    ok = p->handStats.LoadFlat(r) && ok;
    // The reader's own state is asked as well, since a read that failed there need not have
    // cleared ok.
    if (!ok || !r.Ok())
        return nullptr;
    return p;
}

// Takes over a parsed record without further checks, so p must come from a successful
// ParseSnapshot. The controller, thinking and candidate list are moved out, which leaves p good
// for one commit.
void CPlayer::CommitSnapshot(CPlayerLoad& p)
{
    m_pCtrl = std::move(p.ctrl);
    m_nReach = p.reach;
    m_bIppatsu = p.ippatsu;
    m_bOpenReach = p.openReach;
    m_bStakeAsStick = p.stakeAsStick;
    m_bRonBarred = p.ronBarred;
    m_nDrawCount = p.drawCount;
    m_wFuriten = p.furiten;
    m_bDiscardCalled = p.discardCalled;
    m_bReserved = p.reserved;
    m_nLiabilityCount = p.liabilityCount;
    m_bLiabilitySeat = p.liabilitySeat;
    m_nLiabilityKind = p.liabilityKind;
    m_pThink = std::move(p.think);
    m_nCallMode = p.callMode;
    m_bFirstTurnDone = p.firstTurn;
    m_LastDiscard = p.lastDiscard;
    m_Wallet = p.wallet;
    m_nSeatWind = p.seatWind;
    m_RipaiOrder = p.order;
    m_TenpaiDiscards = p.tenpai;
    m_bCandReady = p.candReady;
    m_WaitLists = p.waits;
    m_OpenRiichiTiles = p.openTiles;
    m_bLimitYaku = p.limitYaku;
    m_nWinYakuCount = p.winYakuCount;
    m_bWinYaku = p.winYaku;
    m_Kawa = p.kawa;
    m_Forbidden = p.forbidden;
    m_CallTiles = p.callTiles;
    *m_pCand = std::move(*p.cand);
    // The candidate list above is assigned through m_pCand, so the seat keeps its list object and
    // only the contents change; m_pCand must not be null.
    m_HandStats = p.handStats;
    // Candidate lists of the options are not part of the record: the next
    // option query computes them again.
    m_nKanCount = 0;
    m_nPonOption = 0;
    m_nChiCount = 0;
}

// Commits after a full parse or not at all; on false the seat is as it was before the call.
bool CPlayer::LoadSnapshot(std::span<const uint8_t> in)
{
    CPlayerLoadPtr loaded = ParseSnapshot(in);
    if (!loaded)
        return false;
    CommitSnapshot(*loaded);
    return true;
}
