// Scoring of a win, liability, the exhaustive-draw payments and the stick
// settlement of the table.

#include "game/TakuRound.h"
#include "rules/Mentsu.h"
#include "rules/SeatCtrl.h"
#include "rules/YakuIds.h"
#include "rules/YakuN.h"

namespace
{
// The liability yaku by liability kind 0-5.
constexpr int kLiabilityYaku[CTaku::kLiabilityKinds] = {kYakuBigThreeDragons, kYakuAllHonours,
                                                        kYakuBigFourWinds,    kYakuAllTerminals,
                                                        kYakuFourQuads,       kYakuAllGreen};
} // namespace

// Reads liability entry 0 and no other, so the winner's list must already be narrowed to the one
// that counts. FillWinRow does this before it calls.
int CTakuRound::CalcPayment(int han, int fu, int manganCount, int winner, CTakuPaymentRows* rows, int payer,
                            bool byDiscard, int winnerCount, int rowIndex, int* limitClass) const
{
    int liable = kNoSeat;
    if (IsSeat(winner) && GetPlayer(winner).GetLiabilityCount() > 0)
        liable = GetPlayer(winner).GetLiabilitySeat(0);
    return CalcWinPayment(PaymentRules(), han, fu, manganCount, winner, liable, rows, payer, byDiscard,
                          winnerCount, rowIndex, limitClass);
}

// Does nothing unless the current event is a win event and the winner a real seat. The steps build
// on each other: the payer is fixed first, then the liabilities are narrowed, then CalcPayment
// reads both and the row is written from its result.
void CTakuRound::FillWinRow(int row, bool ron, int winner, int winnerCount, bool openKanTsumo)
{
    CTakuEventWin* event = m_pEvent && m_pEvent->GetKind() == kTakuEventWin
                               ? static_cast<CTakuEventWin*>(m_pEvent.get())
                               : nullptr;
    if (!event || !IsSeat(winner))
        return;
    CPlayer& player = GetPlayer(winner);

    // Stays kNoSeat for a plain self-draw, where CalcWinPayment works out the paying seats itself.
    int payer = kNoSeat;
    bool byDiscard = false;
    if (ron)
    {
        // On a win by discard the turn seat is the discarder.
        payer = m_nTurnSeat;
        byDiscard = true;
    }
    else if (openKanTsumo)
    {
        // The replacement tile of an open kan is paid by the seat whose
        // discard was called for the kan.
        payer = m_nLastDiscardSeat;
        byDiscard = true;
        // With byDiscard set, CalcWinPayment divides the honba and a shared deposit by
        // winnerCount, so the count is forced to 1 and nothing is split off for other winners.
        winnerCount = 1;
    }
    event->SetPayer(payer);
    if (IsSeat(payer))
    {
        CPlayer& loser = GetPlayer(payer);
        event->SetPayerReady(loser.IsTenpai(this, false, false));
        loser.GetHandStats().OnDealIn(loser, player);
    }
    event->SetWareme(m_nWareme);
    player.GetHandStats().OnWin(player, ron);

    event->SetWinnerSeat(row, winner);
    event->SetDealer(row, winner == m_nDealer);

    // Only the liability whose yaku the win actually holds applies.
    int liable = kNoSeat;
    // Stops at the first liability in list order that matches a yaku of the win, so at most one
    // seat becomes liable.
    for (int i = 0; i < player.GetLiabilityCount() && liable == kNoSeat; ++i)
    {
        const int kind = player.GetLiabilityKind(i);
        // Keeps the index inside kLiabilityYaku.
        if (kind < 0 || kind >= kLiabilityKinds)
            continue;
        for (int y = 0; y < player.GetWinYakuCount(); ++y)
        {
            int id = -1;
            uint8_t isLimit = 0;
            int value = 0;
            if (player.GetWinYaku(y, &id, &isLimit, &value, this) && id == kLiabilityYaku[kind])
            {
                // The seat is read out before the list is cleared. Putting the single match back
                // makes it entry 0, the one CalcPayment reads.
                liable = player.GetLiabilitySeat(i);
                player.ClearLiabilities();
                player.AddLiability(kind, liable);
                break;
            }
        }
    }
    // Without a match the list must be empty, or CalcPayment would still charge entry 0.
    if (liable == kNoSeat)
        player.ClearLiabilities();
    event->SetLiableSeat(row, liable);

    int manganCount = 0;
    // SumHan also reports the mangan count. CalcWinPayment pays a hand when either of the two
    // figures is above zero.
    const int han = player.SumHan(this, &manganCount, nullptr, false, false);
    const int fu = player.CalcFu(this);
    CTakuPaymentRows rows;
    int limitClass = kLimitClassNone;
    CalcPayment(han, fu, manganCount, winner, &rows, payer, byDiscard, winnerCount, row, &limitClass);
    // The winner's entry carries points, honba, deposit and bonus, not the bare hand value that
    // CalcPayment returns.
    const int collected = rows[static_cast<std::size_t>(winner)].Sum();
    player.GetHandStats().OnWinPoints(collected);
    if (IsSeat(payer))
        GetPlayer(payer).GetHandStats().OnDealInPoints(collected);

    // The fu detail of the reading the win is paid by; a seven-pairs or thirteen-orphans
    // reading and a yaku's fixed fu have none.
    const CSeatCtrl* ctrl = player.GetController();
    const WinFu detail = ctrl ? ctrl->GetFuDetail(m_YakuTable, m_nRoundWind, player.GetSeatWind()) : WinFu();
    if (ctrl && detail.fixed == 0 && detail.base > 0 && ctrl->GetShanten() == kShantenComplete)
    {
        event->SetDetailValid(row, true);
        event->SetBaseFu(row, detail.base);
        event->SetWaitFu(row, detail.wait);
        event->SetTsumoFu(row, detail.tsumo);
        event->SetClosedRonFu(row, detail.closedRon);
        event->SetWaitKind(row, ctrl->m_nWaitShape);
        // A self-draw reports -1 here, since the best wait form is looked up for a win by discard.
        event->SetBestForm(row, ron ? ctrl->GetWaits().GetBest() : -1);
        event->SetPair(row, ctrl->ChooseHeadPai(), detail.pair);
        event->SetBlocks(row, ctrl->m_Form);
    }

    for (int y = 0; y < player.GetWinYakuCount(); ++y)
    {
        int id = -1;
        uint8_t isLimit = 0;
        int value = 0;
        if (player.GetWinYaku(y, &id, &isLimit, &value, this))
            event->AddYaku(row, id, isLimit, value);
    }
    event->SetLimitClass(row, limitClass);
    event->SetHan(row, han);
    event->SetFu(row, fu);
    for (int s = 0; s < m_nSeatCount; ++s)
        event->SetPayment(row, s, rows[static_cast<std::size_t>(s)]);
}

// Must run before the new meld joins m_Naki: the verdict compares the melds without and with it,
// and a meld already listed would count twice. A hit makes the seat of the last discard liable.
void CTakuRound::CheckLiability(const CMentsu& meld, int seat)
{
    if (!IsSeat(seat))
        return;
    CPlayer& player = GetPlayer(seat);
    const CSeatCtrl* ctrl = player.GetController();
    if (!ctrl)
        return;
    const CMentsuList& without = ctrl->m_Naki;
    // A copy, so the trial append leaves the controller's own melds alone.
    CMentsuList with = without;
    with.Append(meld);
    const int count = with.GetCount();
    for (int kind = 0; kind < kLiabilityKinds; ++kind)
    {
        const uint8_t id = static_cast<uint8_t>(kLiabilityYaku[kind]);
        // A kind counts when its yaku is enabled in the table and its own liability switch is on.
        if (!m_YakuTable.IsEnabled(id) || !m_bLiability[static_cast<std::size_t>(kind)])
            continue;
        const CYakuN* yaku = dynamic_cast<const CYakuN*>(m_YakuTable.GetYaku(id));
        if (!yaku)
            continue;
        const bool certainWith = yaku->JudgeCalledMelds(with) == kLevelEstablished;
        bool hit;
        // Big Three Dragons can be certain from three melds; the other kinds wait for the fourth.
        // Judging the melds without the new one as well pins the liability on the call that
        // completes the yaku: with dragons in melds one to three, a fourth meld finds the yaku
        // already established and records nothing. All Honours goes without that second test, so
        // its fourth meld counts by itself.
        if (id == kYakuBigThreeDragons)
            hit = count > 2 && certainWith && yaku->JudgeCalledMelds(without) != kLevelEstablished;
        else if (id == kYakuAllHonours)
            hit = count == 4 && certainWith;
        else
            hit = count == 4 && certainWith && yaku->JudgeCalledMelds(without) != kLevelEstablished;
        // One call can hit several kinds and add an entry for each. FillWinRow later keeps the one
        // the win holds.
        if (hit)
            player.AddLiability(kind, m_nLastDiscardSeat);
    }
}

// Gathers ready flags, noten payments and draw yaku in a local event, which replaces m_pEvent as
// the last step.
void CTakuRound::BuildDrawResult()
{
    auto draw = std::make_unique<CTakuEventPlayers>();
    draw->Clear();
    std::array<bool, 4> ready{};
    for (int s = 0; s < m_nSeatCount; ++s)
    {
        ready[static_cast<std::size_t>(s)] = GetPlayer(s).IsReadyAtDraw(this, m_bKaraten != 0);
        draw->SetReady(s, ready[static_cast<std::size_t>(s)]);
    }
    if (m_bNotenBappu)
    {
        const std::array<int, 4> noten = CalcNotenPayments(m_nSeatCount, ready, m_nNotenTotal);
        // CalcNotenPayments answers all zeros when every seat or none is ready, and then no entry
        // is added.
        for (int s = 0; s < m_nSeatCount; ++s)
            if (noten[static_cast<std::size_t>(s)] != 0)
                draw->AddNotenPayment(s, noten[static_cast<std::size_t>(s)]);
    }
    for (int s = 0; s < m_nSeatCount; ++s)
    {
        CPlayer& player = GetPlayer(s);
        // Seats are handled independently, so two seats with a draw yaku each bring their own set
        // of payments.
        const int count = player.CountDrawYaku(this);
        if (count <= 0)
            continue;
        for (int i = 0; i < count; ++i)
        {
            int id = -1;
            uint8_t isLimit = 0;
            int value = 0;
            if (player.GetDrawYaku(i, &id, &isLimit, &value, this))
                draw->AddYaku(s, id, isLimit, value);
        }
        int drawValue = 0;
        player.GetDrawValue(&drawValue, this);
        // Paid like a self-draw of that many mangan, without honba or deposit.
        CTakuPaymentRows rows;
        // Changed in a local copy. Wareme and the yakuman bonus stay in force, which is why the
        // bonus is added to the points below.
        CTakuPaymentRules rules = PaymentRules();
        rules.m_nHonba = 0;
        rules.m_nDeposit = 0;
        // The draw value goes in as the mangan count with han and fu 0. A value of 1 for a
        // non-dealer at four seats gives that seat 8000, with 4000 from the dealer and 2000 from
        // each other seat, before any wareme doubling. A value of 0 leaves the rows empty.
        CalcWinPayment(rules, 0, 0, drawValue, s, kNoSeat, &rows, kNoSeat, false, 1, 0, nullptr);
        for (int p = 0; p < m_nSeatCount; ++p)
        {
            const CTakuEventPayment& pay = rows[static_cast<std::size_t>(p)];
            if (pay.m_nPoints + pay.m_nBonus != 0)
                draw->AddNagashiPayment(p, pay.m_nPoints + pay.m_nBonus);
        }
    }
    m_pEvent = std::move(draw);
}

// SetSeats comes first because Start adds up the amounts over that seat count. The amounts and
// wallets of m_Settle have to be filled beforehand, as nothing here loads them.
void CTakuRound::StartStickSettlement(bool clearPot)
{
    m_Settle.SetSeats(m_nSeatCount, m_nDealer < m_nSeatCount ? m_nDealer : 0);
    m_Settle.Start(clearPot);
}

// value is overwritten but changes is accumulated, so the caller clears the mask. Wallets are
// copied from the settlement to the seats, so whatever m_Settle holds replaces the seats' sticks
// even when a step moves nothing.
int CTakuRound::StepStickSettlement(int* value, uint32_t* changes)
{
    int v = 0;
    int c = 0;
    const int event = m_Settle.Step(m_ReachDeposit, &v, &c);
    if (value)
        *value = v;
    if (changes)
        *changes |= static_cast<uint32_t>(c);
    // The seats' wallets follow every transfer.
    for (int s = 0; s < m_nSeatCount; ++s)
        GetSeatWallet(s) = m_Settle.GetWallet(s);
    return event;
}

// Runs the same settlement in one go. The wallets are copied back once at the end, on failure as
// well, so the seats keep the transfers made before it.
bool CTakuRound::SettleSticksNow(bool clearPot)
{
    StartStickSettlement(clearPot);
    const bool ok = m_Settle.RunToEnd(m_ReachDeposit);
    for (int s = 0; s < m_nSeatCount; ++s)
        GetSeatWallet(s) = m_Settle.GetWallet(s);
    return ok;
}
