/*
 * Stores the result of a finished hand in three forms (a win, an exhaustive draw, an abortive
 * draw) and converts each to and from a fixed-layout byte record. Setters and adders fill an
 * event, getters read it back, and both answer a bad row or seat index without touching the
 * arrays. The save and load functions go through the fields in the same order, so a change to one
 * side must be mirrored in the other. Loading decodes into locals and assigns to the object only
 * after the checks pass. The records do not hold the GetKind() value, so the caller must already
 * know which class to load.
 */
#include "game/TakuEvent.h"

#include "platform/ByteIO.h"

namespace
{
// Checked only on loading. SetLimitClass stores what it is given, so a row set to 7 could be saved
// but its record would be refused by LoadRow.
constexpr int kMaxLimitClass = 6;
// One bit for each of the four seats: 1 + 2 + 4 + 8 = 15.
constexpr int kMaxWinnerBits = 0xF;

// The upper bound is inclusive because kNoSeat (4) is itself accepted. Fields that must name a
// real seat, such as a row's winner, are tested against kSeats instead.
bool IsSeatOrNone(int seat) { return seat >= 0 && seat <= kNoSeat; }

bool IsFlag(int value) { return value == 0 || value == 1; }
} // namespace

// ---- yaku list

void CTakuEventYakuList::Clear()
{
    m_nCount = 0;
    // The defaulted operator== compares all 255 slots, including those past the count. Resetting
    // them makes a cleared list equal to a new one; resetting the count alone would leave old
    // entries to spoil the comparison.
    m_Yaku.fill(CTakuEventYaku());
}

CTakuEventYaku CTakuEventYakuList::GetAt(int i) const
{
    return i >= 0 && i < m_nCount ? m_Yaku[static_cast<std::size_t>(i)] : CTakuEventYaku();
}

bool CTakuEventYakuList::Add(int id, uint8_t flag, int value)
{
    if (m_nCount >= kMaxYaku)
        return false;
    // The old count is the index of the new entry and goes up afterwards, so used entries stay
    // packed from slot 0.
    m_Yaku[static_cast<std::size_t>(m_nCount++)] = {id, flag, value};
    return true;
}

void CTakuEventYakuList::SaveFlat(platform::CByteWriter& out) const
{
    out.I32(m_nCount);
    for (int i = 0; i < m_nCount; ++i)
    {
        const CTakuEventYaku& yaku = m_Yaku[static_cast<std::size_t>(i)];
        out.I32(yaku.m_nId);
        out.U8(yaku.m_byFlag);
        out.Skip(3);
        out.I32(yaku.m_nValue);
    }
    // Moves past the unused slots so that the list takes the same room whatever its count. With 2
    // entries: 4 + 2 x 12 + 253 x 12 = 3064 bytes, which is kFlatSize.
    out.Skip(static_cast<std::size_t>(kMaxYaku - m_nCount) * kEntryFlatSize);
}

bool CTakuEventYakuList::LoadFlat(platform::CByteReader& in)
{
    // The count is checked before any entry is read: the record comes from a
    // game file or a peer.
    const int32_t count = in.I32();
    if (!in.Ok() || count < 0 || count > kMaxYaku)
    {
        in.Fail();
        return false;
    }
    // Entries are gathered in a local list, so a failure part way leaves this one as it was. Slots
    // past the count keep their default values rather than taking bytes from the record.
    CTakuEventYakuList loaded;
    for (int i = 0; i < count; ++i)
    {
        const int32_t id = in.I32();
        const uint8_t flag = in.U8();
        in.Skip(3);
        const int32_t value = in.I32();
        // A bad id only marks the reader as failed; the loop runs on and the Ok() test after it
        // rejects the whole list. Add cannot run out of room here, because the count was already
        // limited to kMaxYaku.
        if (id < 0 || id >= kMaxYaku)
            in.Fail();
        loaded.Add(id, flag, value);
    }
    // Steps over the unused slots so that the reader stands at the field after the list, matching
    // the skip in SaveFlat.
    in.Skip(static_cast<std::size_t>(kMaxYaku - count) * kEntryFlatSize);
    if (!in.Ok())
        return false;
    *this = loaded;
    return true;
}

// ---- win

void CTakuEventWin::Init(bool ron, int winnerCount, bool openKan)
{
    // The two fields are derived separately: Init(false, 3, true) gives by-discard 1 but a winner
    // count of 1, since winnerCount is used only for a ron. The fu parts, wait kind, best form,
    // pair, blocks, detail flag, wareme and payer-ready flag are not reset here and keep their
    // earlier values until their setters are called.
    m_bByDiscard = (ron || openKan) ? 1 : 0;
    m_nWinnerCount = ron ? winnerCount : 1;
    m_nPayer = kNoSeat;
    for (Row& row : m_Row)
    {
        row.m_nWinner = 0;
        row.m_bDealer = 0;
        row.m_nLiable = kNoSeat;
        row.m_Yaku.Clear();
        row.m_nLimitClass = 0;
        row.m_nHan = 0;
        row.m_nFu = 0;
        row.m_Payment.fill(CTakuEventPayment());
    }
}

void CTakuEventWin::SetWinnerSeat(int row, int seat)
{
    if (IsRow(row))
        m_Row[row].m_nWinner = seat;
}

void CTakuEventWin::SetDealer(int row, bool dealer)
{
    if (IsRow(row))
        m_Row[row].m_bDealer = dealer ? 1 : 0;
}

void CTakuEventWin::SetLiableSeat(int row, int seat)
{
    if (IsRow(row))
        m_Row[row].m_nLiable = seat;
}

void CTakuEventWin::SetDetailValid(int row, bool valid)
{
    if (IsRow(row))
        m_Row[row].m_bDetailValid = valid ? 1 : 0;
}

void CTakuEventWin::SetBaseFu(int row, int fu)
{
    if (IsRow(row))
        m_Row[row].m_nBaseFu = fu;
}

void CTakuEventWin::SetWaitFu(int row, int fu)
{
    if (IsRow(row))
        m_Row[row].m_nWaitFu = fu;
}

void CTakuEventWin::SetClosedRonFu(int row, int fu)
{
    if (IsRow(row))
        m_Row[row].m_nClosedRonFu = fu;
}

void CTakuEventWin::SetTsumoFu(int row, int fu)
{
    if (IsRow(row))
        m_Row[row].m_nTsumoFu = fu;
}

void CTakuEventWin::SetWaitKind(int row, int kind)
{
    if (IsRow(row))
        m_Row[row].m_nWaitKind = kind;
}

void CTakuEventWin::SetBestForm(int row, int value)
{
    if (IsRow(row))
        m_Row[row].m_nBestForm = value;
}

void CTakuEventWin::SetPair(int row, const CPai& tile, int fu)
{
    if (!IsRow(row))
        return;
    m_Row[row].m_PairPai = tile;
    m_Row[row].m_nPairFu = fu;
}

void CTakuEventWin::SetBlocks(int row, const CMentsuFormList& blocks)
{
    if (IsRow(row))
        m_Row[row].m_Blocks.Copy(blocks);
}

bool CTakuEventWin::AddYaku(int row, int id, uint8_t flag, int value)
{
    return IsRow(row) && m_Row[row].m_Yaku.Add(id, flag, value);
}

void CTakuEventWin::SetLimitClass(int row, int limitClass)
{
    if (IsRow(row))
        m_Row[row].m_nLimitClass = limitClass;
}

void CTakuEventWin::SetHan(int row, int han)
{
    if (IsRow(row))
        m_Row[row].m_nHan = han;
}

void CTakuEventWin::SetFu(int row, int fu)
{
    if (IsRow(row))
        m_Row[row].m_nFu = fu;
}

void CTakuEventWin::SetPayment(int row, int seat, const CTakuEventPayment& payment)
{
    // Replaces the seat's whole payment, unlike the adders of CTakuEventPlayers, which accumulate.
    if (IsRow(row) && seat >= 0 && seat < kSeats)
        m_Row[row].m_Payment[seat] = payment;
}

// The fallback 0 is also a real seat number, so the result alone does not tell a bad row from seat
// 0. GetLiableSeat falls back to kNoSeat instead.
int CTakuEventWin::GetWinnerSeat(int row) const { return IsRow(row) ? m_Row[row].m_nWinner : 0; }

bool CTakuEventWin::IsDealer(int row) const { return IsRow(row) && m_Row[row].m_bDealer != 0; }

int CTakuEventWin::GetLiableSeat(int row) const { return IsRow(row) ? m_Row[row].m_nLiable : kNoSeat; }

bool CTakuEventWin::IsDetailValid(int row) const { return IsRow(row) && m_Row[row].m_bDetailValid != 0; }

int CTakuEventWin::GetBaseFu(int row) const { return IsRow(row) ? m_Row[row].m_nBaseFu : 0; }

int CTakuEventWin::GetWaitFu(int row) const { return IsRow(row) ? m_Row[row].m_nWaitFu : 0; }

int CTakuEventWin::GetClosedRonFu(int row) const { return IsRow(row) ? m_Row[row].m_nClosedRonFu : 0; }

int CTakuEventWin::GetTsumoFu(int row) const { return IsRow(row) ? m_Row[row].m_nTsumoFu : 0; }

int CTakuEventWin::GetWaitKind(int row) const { return IsRow(row) ? m_Row[row].m_nWaitKind : 0; }

int CTakuEventWin::GetBestForm(int row) const { return IsRow(row) ? m_Row[row].m_nBestForm : 0; }

CPai CTakuEventWin::GetPairPai(int row) const { return IsRow(row) ? m_Row[row].m_PairPai : CPai(); }

int CTakuEventWin::GetPairFu(int row) const { return IsRow(row) ? m_Row[row].m_nPairFu : 0; }

int CTakuEventWin::GetBlockCount(int row) const { return IsRow(row) ? m_Row[row].m_Blocks.GetCount() : 0; }

CMentsuForm CTakuEventWin::GetBlock(int row, int i) const
{
    if (!IsRow(row) || i < 0 || i >= m_Row[row].m_Blocks.GetCount())
        return CMentsuForm();
    return m_Row[row].m_Blocks.GetAt(i);
}

const CMentsuFormList& CTakuEventWin::GetBlocks(int row) const
{
    // A reference needs an object that outlives the call, so a bad row yields row 0's list, which
    // may hold blocks. Check the row first where that matters; GetBlockCount answers 0 for a bad
    // row.
    return m_Row[IsRow(row) ? row : 0].m_Blocks;
}

int CTakuEventWin::GetYakuCount(int row) const { return IsRow(row) ? m_Row[row].m_Yaku.GetCount() : 0; }

CTakuEventYaku CTakuEventWin::GetYaku(int row, int i) const
{
    return IsRow(row) ? m_Row[row].m_Yaku.GetAt(i) : CTakuEventYaku();
}

int CTakuEventWin::GetLimitClass(int row) const { return IsRow(row) ? m_Row[row].m_nLimitClass : 0; }

int CTakuEventWin::GetHan(int row) const { return IsRow(row) ? m_Row[row].m_nHan : 0; }

int CTakuEventWin::GetFu(int row) const { return IsRow(row) ? m_Row[row].m_nFu : 0; }

CTakuEventPayment CTakuEventWin::GetPayment(int row, int seat) const
{
    if (!IsRow(row) || seat < 0 || seat >= kSeats)
        return CTakuEventPayment();
    return m_Row[row].m_Payment[seat];
}

void CTakuEventWin::SaveRow(platform::CByteWriter& out, const Row& row)
{
    out.I32(row.m_nWinner);
    out.U8(row.m_bDealer);
    out.Skip(3);
    out.I32(row.m_nLiable);
    out.U8(row.m_bDetailValid);
    out.Skip(3);
    out.I32(row.m_nBaseFu);
    out.I32(row.m_nWaitFu);
    out.I32(row.m_nClosedRonFu);
    out.I32(row.m_nTsumoFu);
    out.I32(row.m_nWaitKind);
    out.I32(row.m_nBestForm);
    out.U8(row.m_PairPai.GetCode());
    out.Skip(3);
    out.I32(row.m_nPairFu);
    // The block list has room for four blocks; what it does not fill is left.
    const std::size_t blocksAt = out.Position();
    row.m_Blocks.SaveFlat(out);
    // Pads by the bytes the list really wrote, so the yaku list starts at a fixed offset. The
    // subtraction is unsigned, so the list must not write more than kReservedFlatSize.
    out.Skip(CMentsuFormList::kReservedFlatSize - (out.Position() - blocksAt));
    row.m_Yaku.SaveFlat(out);
    out.I32(row.m_nLimitClass);
    out.I32(row.m_nHan);
    out.I32(row.m_nFu);
    for (const CTakuEventPayment& payment : row.m_Payment)
    {
        out.I32(payment.m_nPoints);
        out.I32(payment.m_nHonba);
        out.I32(payment.m_nSticks);
        out.I32(payment.m_nBonus);
    }
}

bool CTakuEventWin::LoadRow(platform::CByteReader& in, Row& row)
{
    row.m_nWinner = in.I32();
    row.m_bDealer = in.U8();
    in.Skip(3);
    row.m_nLiable = in.I32();
    row.m_bDetailValid = in.U8();
    in.Skip(3);
    row.m_nBaseFu = in.I32();
    row.m_nWaitFu = in.I32();
    row.m_nClosedRonFu = in.I32();
    row.m_nTsumoFu = in.I32();
    row.m_nWaitKind = in.I32();
    row.m_nBestForm = in.I32();
    const uint8_t pairCode = in.U8();
    row.m_PairPai = CPai::FromCode(pairCode);
    in.Skip(3);
    row.m_nPairFu = in.I32();
    // The blocks are read through a reader of their own, limited to the reserved room. However few
    // blocks there are, the yaku list is then read from the main reader at its fixed place.
    platform::CByteReader blocks = in.Sub(CMentsuFormList::kReservedFlatSize);
    if (!in.Ok() || !row.m_Blocks.LoadFlat(blocks))
        return false;
    if (!row.m_Yaku.LoadFlat(in))
        return false;
    row.m_nLimitClass = in.I32();
    row.m_nHan = in.I32();
    row.m_nFu = in.I32();
    for (CTakuEventPayment& payment : row.m_Payment)
    {
        payment.m_nPoints = in.I32();
        payment.m_nHonba = in.I32();
        payment.m_nSticks = in.I32();
        payment.m_nBonus = in.I32();
    }
    // The ranges are tested after the fields have been stored, so a false result can leave the row
    // partly or wholly filled. LoadFlat passes rows of a local event and discards it in that case.
    return in.Ok() && row.m_nWinner >= 0 && row.m_nWinner < kSeats && IsSeatOrNone(row.m_nLiable) &&
           row.m_nWaitKind >= kWaitTanki && row.m_nWaitKind <= kWaitNone && IsValidPaiCode(pairCode) &&
           row.m_nLimitClass >= 0 && row.m_nLimitClass <= kMaxLimitClass;
}

void CTakuEventWin::SaveFlat(platform::CByteWriter& out) const
{
    out.I32(m_bByDiscard);
    out.I32(m_nWinnerCount);
    out.I32(m_nPayer);
    out.I32(m_nWareme);
    out.U8(m_bPayerReady);
    out.Skip(3);
    for (const Row& row : m_Row)
        SaveRow(out, row);
}

bool CTakuEventWin::LoadFlat(platform::CByteReader& in)
{
    CTakuEventWin loaded;
    loaded.m_bByDiscard = in.I32();
    loaded.m_nWinnerCount = in.I32();
    loaded.m_nPayer = in.I32();
    loaded.m_nWareme = in.I32();
    loaded.m_bPayerReady = in.U8();
    in.Skip(3);
    bool ok = in.Ok() && IsFlag(loaded.m_bByDiscard) && loaded.m_nWinnerCount >= 0 &&
              loaded.m_nWinnerCount <= kRows && IsSeatOrNone(loaded.m_nPayer) &&
              IsSeatOrNone(loaded.m_nWareme);
    // The && stops at the first bad row, so later rows are not read and the reader's position
    // means nothing after a failure.
    for (Row& row : loaded.m_Row)
        ok = ok && LoadRow(in, row);
    if (!ok)
    {
        // A value out of range does not by itself put the reader in error. Marking it here lets a
        // caller that tests only the reader see the refusal too.
        in.Fail();
        return false;
    }
    *this = loaded;
    return true;
}

// ---- exhaustive draw

void CTakuEventPlayers::Clear()
{
    for (Row& row : m_Row)
    {
        row.m_bReady = 0;
        row.m_nNoten = 0;
        row.m_nNagashi = 0;
        row.m_nTotal = 0;
    }
}

void CTakuEventPlayers::SetReady(int seat, bool ready)
{
    if (IsSeat(seat))
        m_Row[seat].m_bReady = ready ? 1 : 0;
}

void CTakuEventPlayers::AddNotenPayment(int seat, int points)
{
    if (!IsSeat(seat))
        return;
    // Both fields move together, so after Clear the total stays equal to noten plus nagashi.
    // Adding 1000 here and then -3000 as nagashi leaves a total of -2000.
    m_Row[seat].m_nNoten += points;
    m_Row[seat].m_nTotal += points;
}

void CTakuEventPlayers::AddNagashiPayment(int seat, int points)
{
    if (!IsSeat(seat))
        return;
    m_Row[seat].m_nNagashi += points;
    m_Row[seat].m_nTotal += points;
}

bool CTakuEventPlayers::AddYaku(int seat, int id, uint8_t flag, int value)
{
    return IsSeat(seat) && m_Row[seat].m_Yaku.Add(id, flag, value);
}

bool CTakuEventPlayers::IsReady(int seat) const { return IsSeat(seat) && m_Row[seat].m_bReady != 0; }

int CTakuEventPlayers::GetNotenPayment(int seat) const { return IsSeat(seat) ? m_Row[seat].m_nNoten : 0; }

int CTakuEventPlayers::GetNagashiPayment(int seat) const { return IsSeat(seat) ? m_Row[seat].m_nNagashi : 0; }

int CTakuEventPlayers::GetTotalPayment(int seat) const { return IsSeat(seat) ? m_Row[seat].m_nTotal : 0; }

int CTakuEventPlayers::GetYakuCount(int seat) const
{
    return IsSeat(seat) ? m_Row[seat].m_Yaku.GetCount() : 0;
}

CTakuEventYaku CTakuEventPlayers::GetYaku(int seat, int i) const
{
    return IsSeat(seat) ? m_Row[seat].m_Yaku.GetAt(i) : CTakuEventYaku();
}

void CTakuEventPlayers::SaveFlat(platform::CByteWriter& out) const
{
    // A row takes 4 + 4 + 3064 + 4 + 4 = 3080 bytes, with the yaku list between the noten and
    // nagashi payments.
    for (const Row& row : m_Row)
    {
        out.U8(row.m_bReady);
        out.Skip(3);
        out.I32(row.m_nNoten);
        row.m_Yaku.SaveFlat(out);
        out.I32(row.m_nNagashi);
        out.I32(row.m_nTotal);
    }
}

bool CTakuEventPlayers::LoadFlat(platform::CByteReader& in)
{
    CTakuEventPlayers loaded;
    for (Row& row : loaded.m_Row)
    {
        row.m_bReady = in.U8();
        in.Skip(3);
        row.m_nNoten = in.I32();
        if (!row.m_Yaku.LoadFlat(in))
            return false;
        row.m_nNagashi = in.I32();
        // The total is read as stored, not recomputed from the two payments.
        row.m_nTotal = in.I32();
    }
    // No Fail() is needed here: the only refusals come from the reader itself or from the yaku
    // list, which leaves the reader failed.
    if (!in.Ok())
        return false;
    *this = loaded;
    return true;
}

// ---- abortive draw

void CTakuEventPair::SaveFlat(platform::CByteWriter& out) const
{
    out.I32(m_nKind);
    out.I32(m_nValue);
}

bool CTakuEventPair::LoadFlat(platform::CByteReader& in)
{
    const int32_t kind = in.I32();
    const int32_t value = in.I32();
    bool ok = in.Ok() && kind >= kAbortNineTerminals && kind <= kAbortTripleRon;
    // Only nine terminals and triple ron give the value a meaning that is checked; for the other
    // three kinds it is accepted as read.
    if (ok && kind == kAbortNineTerminals)
        ok = value >= 0 && value < CTakuEventWin::kSeats;
    // Discarder 2 with winner bits 11 is 2 x 65536 + 11 = 131083, which splits back into 2 and 11
    // and passes; 4 x 65536 + 1 = 262145 fails on the seat. The sign test is needed because -65535
    // shifts to -1 and masks to 1, which would pass both other tests.
    if (ok && kind == kAbortTripleRon)
        ok = value >= 0 && (value >> 16) < CTakuEventWin::kSeats && (value & 0xFFFF) <= kMaxWinnerBits;
    if (!ok)
    {
        in.Fail();
        return false;
    }
    m_nKind = kind;
    m_nValue = value;
    return true;
}
