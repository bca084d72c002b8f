/*
 * Steps the screen through the end of a hand or match: a win, an exhaustive draw, an abortive draw
 * and the final standings. Each sequence is a state machine on m_nSub: a call runs one case,
 * stores the next one and returns 1, or returns 0 where it has to be held up, for instance by an
 * open menu. Results are decoded afresh from the engine's byte copies on each call, so only
 * members such as m_nCounter and m_nVoiceVariant carry over between steps. StepAgari passes its
 * later steps to StepWinResult, and a finished sequence ends in FinishStep(true).
 */
#include "engine/GameEngine.h"
#include "engine/GameSequence.h"
#include "engine/PlayStepMachine.h"
#include "game/TakuGame.h"

#include <algorithm>
#include <array>
#include <string>

namespace
{
// Sound effects.
constexpr int kSeShowHand = 10;
// Face expressions.
constexpr int kFaceNormal = 1;
constexpr int kFaceTsumo = 9;
constexpr int kFaceRon = 10;
constexpr int kFaceLoser = 11;
// Speech-line events.
constexpr int kSerifuTsumo = 3;
constexpr int kSerifuRon = 4;
constexpr int kSerifuLoser = 7;
// Music.
constexpr int kBgmWin = 11;
constexpr int kBgmLoss = 12;
constexpr int kBgmYakuman = 13;
constexpr int kBgmAfterWin = 7;
constexpr int kBgmFinal = 16;
// Closing lines of a win.
constexpr int kClosingTsumo = 16;
constexpr int kClosingRon = 17;
// Limit classes of a yakuman.
constexpr int kLimitYakuman = 5;
constexpr int kLimitCountedYakuman = 6;
// Hand display modes.
constexpr int kHandLaid = 0;
constexpr int kHandOpen = 2;
// String table: not enough memory.
constexpr int kStrNoMemory = 4709;
const char* const kNoMemoryText = "ﾒﾓﾘが不足しています。他のｱﾌﾟﾘｹｰｼｮﾝを終了してから実行してください。";

// Reads four bytes, lowest first, whatever the byte order or alignment of the host: 10 27 00 00 in
// hex gives 10000. Each byte is widened to unsigned before the shift, because shifting a promoted
// int left by 24 could run into the sign bit.
int32_t ReadInt(const uint8_t* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// The win as the result copy holds it (a network guest receives the same
// bytes): who won, who pays, and each winner's limit class and receipt.
struct WinView
{
    // The value 4 stands for no seat, since real seats run from 0 to 3.
    struct Row
    {
        int winner = 4;
        int liable = 4;
        int limitClass = 0;
        int paymentSum = 0;
    };

    // The winner count is clamped to 1..3 because it bounds every loop over row: a stored 0 is
    // read as 1 and a stored 5 as 3. The payer is left unmasked, as it is only compared with seats
    // and never used as an index.
    explicit WinView(const resultcopy::WinBytes& b)
        : byDiscard(ReadInt(&b[0]) != 0), winners(std::clamp(ReadInt(&b[4]), 1, 3)), payer(ReadInt(&b[8]))
    {
        // All three rows are filled whatever the winner count is. A row at or beyond winners still
        // yields a seat number after the mask, so readers have to stop at winners.
        for (std::size_t r = 0; r < 3; ++r)
        {
            const uint8_t* p = &b[20 + r * resultcopy::kWinRowSize];
            row[r].winner = p[0] & 3;
            // Anything above 3 becomes 4 and so matches no seat. Masking with 3, as done for the
            // winner, would turn a stored 4 into seat 0 and make that seat liable.
            row[r].liable = p[1] <= 3 ? p[1] : 4;
            row[r].limitClass = p[40];
            row[r].paymentSum = ReadInt(p + 52);
        }
    }
    bool IsWinner(int seat) const
    {
        for (int r = 0; r < winners; ++r)
            if (row[static_cast<std::size_t>(r)].winner == seat)
                return true;
        return false;
    }
    bool IsLiable(int seat) const
    {
        for (int r = 0; r < winners; ++r)
            if (row[static_cast<std::size_t>(r)].liable == seat)
                return true;
        return false;
    }
    // Tells a self-draw paid by liable seats alone from one that all the other seats pay.
    bool AnyLiable() const { return IsLiable(0) || IsLiable(1) || IsLiable(2) || IsLiable(3); }
    // The seats that pay and are not winners: the discarder and the liable
    // seats of a ron; on a self-draw the liable seats, or every other seat
    // when none is liable.
    std::array<bool, 4> Losers() const
    {
        // Indexed by seat, not by screen position. With a ron by seats 0 and 1 off seat 2 and
        // nobody liable, only entry 2 is true; with a self-draw by seat 1 and nobody liable,
        // entries 0, 2 and 3 are true.
        std::array<bool, 4> out{};
        for (int seat = 0; seat < 4; ++seat)
        {
            bool loses = false;
            if (byDiscard)
                loses = seat == payer || IsLiable(seat);
            else
                loses = AnyLiable() ? IsLiable(seat) : true;
            // Winners are removed last because the self-draw branch marks all four seats when none
            // is liable, the winner among them.
            out[static_cast<std::size_t>(seat)] = loses && !IsWinner(seat);
        }
        return out;
    }
    // Whether the user's seat pays: the music of the win is then a loss.
    bool UserPays(int user) const
    {
        // A negative seat means the user has no place at the table and so pays nothing. The rest
        // follows the same rules as Losers and has to change together with it.
        if (user < 0 || IsWinner(user))
            return false;
        if (byDiscard)
            return payer == user || IsLiable(user);
        return !AnyLiable() || IsLiable(user);
    }
    bool AnyYakuman() const
    {
        for (int i = 0; i < winners; ++i)
        {
            // A counted yakuman ranks with a real one here, and one such winner among several is
            // enough.
            const int limit = row[static_cast<std::size_t>(i)].limitClass;
            if (limit == kLimitYakuman || limit == kLimitCountedYakuman)
                return true;
        }
        return false;
    }

    bool byDiscard;
    int winners;
    int payer;
    std::array<Row, 3> row{};
};

// The exhaustive draw: the dealer, then per seat tenpai, the total payment,
// the noten payment and the nagashi payment.
struct DrawView
{
    explicit DrawView(const std::array<uint8_t, resultcopy::kDrawSize>& b) : dealer(ReadInt(&b[0]) & 3)
    {
        // Each seat has a 16-byte record starting at offset 4, so seat 3 has its tenpai flag at
        // 52, its total at 56 and its nagashi payment at 64. The noten payment at 12 + 16 * s is
        // passed over.
        for (std::size_t s = 0; s < 4; ++s)
        {
            tenpai[s] = ReadInt(&b[4 + 16 * s]) != 0;
            total[s] = ReadInt(&b[8 + 16 * s]);
            nagashi[s] = ReadInt(&b[16 + 16 * s]);
        }
    }
    int dealer;
    std::array<bool, 4> tenpai{};
    std::array<int, 4> total{};
    std::array<int, 4> nagashi{};
};

// The abortive draw: its kind and value; for three ron calls the discarder
// and the three calling seats.
struct AbortView
{
    explicit AbortView(const std::array<uint8_t, resultcopy::kAbortSize>& b)
        : kind(ReadInt(&b[0])), value(ReadInt(&b[4])), discarder(ReadInt(&b[8]) & 3)
    {
        for (std::size_t i = 0; i < 3; ++i)
            ronSeat[i] = ReadInt(&b[12 + 4 * i]) & 3;
    }
    int kind;
    // Kept as stored because its use depends on kind: StepPinchui reads it as a seat only for the
    // nine terminals draw.
    int value;
    int discarder;
    std::array<int, 3> ronSeat{};
};
} // namespace

// ---- the win

void CPlayStepMachine::ShowWinner(int winner, int paymentSum, bool ron, uint32_t& layerFlags)
{
    // Seats number the players in the game, positions the places on the screen. Faces, balloons,
    // panels and the hand mode take a position, while layer bits, sound effects and the reach
    // state take a seat. Mixing them up goes unnoticed whenever the two numbers happen to agree.
    const int pos = m_E.Seats().SeatToPos(winner);
    const int slot = m_E.Seats().GetSeatPlayer(winner);
    const int level = CGameEngine::PointsClass(paymentSum);
    Host().Faces().ShowFacePanel(pos, 0);
    Host().Screen().BringPanelToTop(1 + pos);
    Host().Faces().StartFaceAnimation(pos, ron ? kFaceRon : kFaceTsumo, level);
    const int event = ron ? kSerifuRon : kSerifuTsumo;
    std::string line;
    m_E.PickSerifu(line, slot, event, level);
    Host().Faces().ShowBalloon(pos, line, 0);
    // The variant is kept in a member because kWinWinnerVoice needs it in a later call to stop the
    // same voice. A negative value means no voice is playing, and a fixed pause then takes the
    // place of the voice wait.
    m_nVoiceVariant = m_E.PlayVoice(slot, event, -1);
    if (m_nVoiceVariant >= 0)
        StartVoiceWait(slot, event, m_nVoiceVariant);
    else
        StartWait(kNoVoiceMs);
    m_E.SetHandOpenMode(pos, kHandOpen);
    layerFlags |= kLayerHand << winner;
    m_E.PlaySoundEffect(kSeShowHand, winner);
    // The flag is cleared in kWinStart, so with several reach winners the wall is marked and
    // redrawn only for the first one shown.
    if (!m_fRiichiWinnerDone && ShownReachState(winner) != 0)
    {
        m_fRiichiWinnerDone = 1;
        m_E.SetWallMark(1);
        layerFlags |= kLayerWall;
        if (m_E.GetGameType() == kGameLevel1)
            Host().Screen().UpdateTileName();
    }
}

// Unlike ShowWinner, this keeps the voice variant local, so no later step can stop this voice by
// its variant.
void CPlayStepMachine::SpeakForLosers(int speaker, int level)
{
    const int slot = m_E.Seats().GetSeatPlayer(speaker);
    std::string line;
    m_E.PickSerifu(line, slot, kSerifuLoser, level);
    Host().Faces().ShowBalloon(m_E.Seats().SeatToPos(speaker), line, 0);
    const int variant = m_E.PlayVoice(slot, kSerifuLoser, -1);
    if (variant >= 0)
        StartVoiceWait(slot, kSerifuLoser, variant);
    else
        StartWait(kNoVoiceMs);
}

void CPlayStepMachine::RunWinDialog()
{
    EngineWinDialogData data;
    data.result = m_E.GetWinResult();
    for (int r = 0; r < 4; ++r)
        data.yakuLists[static_cast<std::size_t>(r)] = m_E.GetWinYakuList(r);
    const CTakuGame& table = Table();
    // The fields are filled by position, so the order must match the declaration of roundState.
    data.roundState = {table.GetHandCount(),
                       table.GetHonba(),
                       table.GetReachStickCount(),
                       m_E.GetShownDealer(),
                       table.GetHandsPlayed(),
                       m_E.GetShownCopy().windRound,
                       0,
                       0,
                       0,
                       0};
    // Unattended and network games close the result by themselves.
    if (AllComputer())
        data.autoCloseMs = 7000;
    else if (m_E.IsAutoPlay())
        data.autoCloseMs = 5000;
    else if (!InNetworkGame())
        data.autoCloseMs = 0;
    else
        data.autoCloseMs = m_E.NetSeats().IsSpectator() ? 5000 : 15000;
    // The order of the tests above matters: an all-computer game gets 7 seconds even with auto
    // play on, and a network player on auto play gets 5 rather than 15. Zero leaves the dialog
    // open until the user closes it.
    Host().Dialogs().RunWinResultDialog(data);
}

int CPlayStepMachine::StepAgari(int& panelsDirty, uint32_t& layerFlags)
{
    // Decoded again on every call, so the engine's win result must stay unchanged until the
    // sequence has finished.
    const WinView win(m_E.GetWinResult());
    const int winners = win.winners;
    const bool ron = win.byDiscard;
    const int user = m_E.Seats().GetSeatAtPos(0);
    switch (m_nSub)
    {
    case kWinStart:
        Host().Faces().EndSerifu();
        Host().Faces().HideAllBalloons();
        Host().Faces().SetFaceAnimationMode(1);
        m_fRiichiWinnerDone = 0;
        m_nCounter = 0;
        // A silent run jumps straight to the last step, which then shows no closing line but still
        // finishes the sequence.
        m_nSub = IsSilent() ? kWinClosingLine : kWinMusic;
        return 1;
    case kWinMusic:
        // A game of computers only gets the winning music even if the seat at position 0 pays.
        m_E.PlayBgm(!AllComputer() && win.UserPays(user) ? kBgmLoss : kBgmWin);
        m_nCounter = 0;
        m_nSub = kWinWinner;
        return 1;
    case kWinWinner:
    {
        // One winner after another: face, line, voice, open hand.
        const auto& row = win.row[static_cast<std::size_t>(m_nCounter)];
        // m_nCounter is the index of the winner being shown and stays the same through
        // kWinWinnerVoice. With two winners it goes 0, 1, and on reaching 2 in kWinNextWinner the
        // losers follow.
        ShowWinner(row.winner & 3, row.paymentSum, ron, layerFlags);
        if (m_nCounter == 0)
        {
            // The losers' faces show with the first winner.
            const std::array<bool, 4> losers = win.Losers();
            for (int seat = 0; seat < 4; ++seat)
                if (losers[static_cast<std::size_t>(seat)])
                    Host().Faces().ShowFacePanel(m_E.Seats().SeatToPos(seat), 0);
        }
        panelsDirty = 1;
        m_nSub = kWinWinnerVoice;
        return 1;
    }
    case kWinWinnerVoice:
    {
        const int winner = win.row[static_cast<std::size_t>(m_nCounter)].winner & 3;
        const int slot = m_E.Seats().GetSeatPlayer(winner);
        // A skip stops the voice instead of waiting for it.
        if (WasWaitSkipped() && m_nVoiceVariant >= 0)
            m_E.StopVoice(slot, ron ? kSerifuRon : kSerifuTsumo, m_nVoiceVariant);
        m_nSub = kWinNextWinner;
        return 1;
    }
    case kWinNextWinner:
        if (++m_nCounter < winners)
        {
            m_nSub = kWinWinner;
            return 1;
        }
        m_nSub = kWinLosers;
        return 1;
    case kWinLosers:
    {
        int total = 0;
        for (int i = 0; i < winners; ++i)
            total += win.row[static_cast<std::size_t>(i)].paymentSum;
        // The losers react to the sum of all wins, not to the largest: payments of 8000 and 3900
        // are classed as 11900.
        const int level = CGameEngine::PointsClass(total);
        // The discarder of a ron speaks for the losers, else the first liable seat.
        const std::array<bool, 4> losers = win.Losers();
        // Stays -1 on a self-draw with nobody liable. The three losers then all change their faces
        // but none of them speaks.
        int speaker = -1;
        for (int seat = 0; seat < 4; ++seat)
        {
            if (!losers[static_cast<std::size_t>(seat)])
                continue;
            Host().Faces().StartFaceAnimation(m_E.Seats().SeatToPos(seat), kFaceLoser, level);
            if (ron && seat == win.payer)
                speaker = seat;
            else if (!ron && win.AnyLiable() && speaker < 0)
                speaker = seat;
        }
        if (speaker >= 0)
            SpeakForLosers(speaker, level);
        panelsDirty = 1;
        m_nSub = kWinLosersEnd;
        return 1;
    }
    case kWinLosersEnd:
        // A skip ends the face animations first, so the test below can let the sequence move on.
        // Otherwise this step is run again until the faces have finished.
        if (WasWaitSkipped())
            Host().Faces().StopFaceAnimation(kNoPosition);
        if (Host().Faces().IsFaceAnimating(kNoPosition))
            return 1;
        m_nSub = kWinTutorial;
        // Only for a beginner-level game in which the user is seated, did not win this ron and has
        // the win tile flag set to 1.
        if (m_E.GetGameType() == kGameLevel1 && ron && user >= 0 && !win.IsWinner(user) &&
            m_E.GetWinTileFlag(user) == 1)
            Tutorial(kTutorialMultipleRon);
        return 1;
    case kWinTutorial:
        m_nSub = kWinUraDoraTutorial;
        Tutorial(ron ? kTutorialRon : kTutorialTsumo);
        return 1;
    case kWinUraDoraTutorial:
    {
        m_nSub = kWinYakumanMusic;
        // Only the shown winners are looked at, and the first with a reach is enough, so the
        // tutorial comes up at most once per win.
        for (int i = 0; i < winners; ++i)
        {
            if (ShownReachState(win.row[static_cast<std::size_t>(i)].winner & 3) != 0)
            {
                Tutorial(kTutorialUraDora);
                break;
            }
        }
        return 1;
    }
    case kWinYakumanMusic:
        // The step repeats until UpdateBgm returns 0, so the next piece does not cut off the one
        // before. Without a yakuman nothing is started here and the next step goes on to the music
        // that follows a win.
        if (m_E.UpdateBgm())
            return 1;
        if (win.AnyYakuman())
            m_E.PlayBgm(kBgmYakuman);
        m_nSub = kWinAfterMusic;
        return 1;
    case kWinAfterMusic:
        if (m_E.UpdateBgm())
            return 1;
        m_E.PlayBgm(kBgmAfterWin);
        m_nSub = kWinFlash;
        return 1;
    default:
    {
        // The result dialog, the payments and the closing line.
        std::array<int, 3> seats{};
        // Copies all three rows, so winners is passed along to tell how many of the entries count.
        for (std::size_t r = 0; r < seats.size(); ++r)
            seats[r] = win.row[r].winner;
        return StepWinResult(ron, winners, seats, panelsDirty);
    }
    }
}

int CPlayStepMachine::StepWinResult(bool ron, int winners, const std::array<int, 3>& winnerSeats,
                                    int& panelsDirty)
{
    switch (m_nSub)
    {
    case kWinFlash:
        Host().Faces().HideAllBalloons();
        StampFlash();
        panelsDirty = 1;
        m_nSub = kWinDialog;
        return 1;
    case kWinDialog:
        // m_nSub is left alone here, so the dialog is tried again on a later call once the menu is
        // closed.
        if (MenuOpen())
            return 0;
        if (FlashIfIconic())
        {
            // Unattended games skip the dialog while minimised.
            if (!AllComputer())
                return 0;
        }
        else
        {
            RunWinDialog();
        }
        m_nSub = kWinPaymentTutorial;
        return 1;
    case kWinPaymentTutorial:
        m_nSub = kWinPayments;
        Tutorial(ron ? kTutorialRonPayment : kTutorialTsumoPayment);
        return 1;
    case kWinPayments:
        for (int seat = 0; seat < 4; ++seat)
            Host().Faces().ShowSeatPopup(m_E.Seats().SeatToPos(seat), kPopupWinPayment, 0);
        panelsDirty = 1;
        m_nSub = kWinPaymentsEnd;
        if (AllComputer() || m_E.IsAutoPlay() || (InNetworkGame() && m_E.NetSeats().IsSpectator()))
            StartWait(5000);
        else if (InNetworkGame())
            StartWait(7000);
        else
            StartHold();
        // Tells whether the timed wait or the hold really took effect; if neither did, the
        // sequence goes on at once.
        return IsWaiting() ? 0 : 1;
    case kWinPaymentsEnd:
        for (int pos = 0; pos < 4; ++pos)
            Host().Faces().HideSeatPopup(pos);
        // Undoes the mode 1 that kWinStart set for the win animations.
        Host().Faces().SetFaceAnimationMode(0);
        panelsDirty = 1;
        m_nSub = kWinClosingLine;
        return 1;
    default:
    {
        // After a ron one of the winners is picked at random, so two winners give index 0 or 1; a
        // self-draw has just row 0. The pick comes before the silent test, so a silent run draws a
        // random number as well.
        const int pick = ron ? m_E.Random() % (winners > 0 ? winners : 1) : 0;
        const int winner = winnerSeats[static_cast<std::size_t>(pick)];
        if (!IsSilent())
            Host().Faces().ShowClosingLine(m_E.Seats().SeatToPos(winner), ron ? kClosingRon : kClosingTsumo);
        FinishStep(true);
        return 1;
    }
    }
}

// ---- the exhaustive draw

int CPlayStepMachine::StepHoanpai(uint32_t& layerFlags)
{
    // Seat order and payments come from this copy on each call; m_nCounter alone remembers how
    // many seats have been shown.
    const DrawView draw(m_E.GetDrawResult());
    const bool spectator = InNetworkGame() && m_E.NetSeats().IsSpectator();
    const bool unattended = AllComputer() || m_E.IsAutoPlay();
    switch (m_nSub)
    {
    case kExhaustiveTutorial:
        Host().Faces().EndSerifu();
        Host().Faces().HideAllBalloons();
        m_nSub = kExhaustiveOpen;
        Tutorial(kTutorialExhaustiveDraw);
        return 1;
    case kExhaustiveOpen:
        // Silent runs leave here, after the tutorial step, and go straight to FinishStep.
        if (IsSilent())
            break;
        Host().Faces().ShowSeatPopup(0, kPopupDrawOpen, 0);
        m_nSub = kExhaustiveOpenEnd;
        StartWait(2000);
        return m_fWait ? 0 : 1;
    case kExhaustiveOpenEnd:
        Host().Faces().HideSeatPopup(0);
        m_nSub = kExhaustiveTenpai;
        if (!WasWaitSkipped())
            StartWait(500);
        // Must be zero before kExhaustiveTenpai, which counts the four seats with it.
        m_nCounter = 0;
        return m_fWait ? 0 : 1;
    case kExhaustiveTenpai:
    {
        // One seat after another from the dealer: tenpai or noten.
        const int seat = (draw.dealer + m_nCounter) & 3;
        const int pos = m_E.Seats().SeatToPos(seat);
        const bool tenpai = draw.tenpai[static_cast<std::size_t>(seat)];
        Host().Faces().ShowSeatPopup(pos, kPopupTenpai, tenpai ? 1 : 0);
        m_E.SetHandOpenMode(pos, tenpai ? kHandOpen : kHandLaid);
        layerFlags |= kLayerHand << seat;
        m_E.PlaySoundEffect(kSeShowHand, seat);
        if (++m_nCounter < 4)
        {
            // After a skipped wait no new pause is started and 1 is returned, so the next seat
            // follows without delay.
            if (!WasWaitSkipped())
                StartWait(1500);
            return m_fWait ? 0 : 1;
        }
        m_nSub = kExhaustiveTenpaiEnd;
        // The network test comes first here, so auto play does not shorten the pause for a network
        // player, unlike in RunWinDialog.
        if (InNetworkGame())
            StartWait(spectator ? 3000 : 5000);
        else if (unattended)
            StartWait(3000);
        else
            StartHold();
        return IsWaiting() ? 0 : 1;
    }
    case kExhaustiveTenpaiEnd:
        for (int pos = 0; pos < 4; ++pos)
            Host().Faces().HideSeatPopup(pos);
        m_nSub = kExhaustivePayments;
        StartWait(500);
        return m_fWait ? 0 : 1;
    case kExhaustivePayments:
    {
        bool any = false;
        for (int seat = 0; seat < 4; ++seat)
        {
            const auto s = static_cast<std::size_t>(seat);
            // The nagashi payment is tested on its own so that a seat whose total comes to 0 still
            // gets its popup.
            if (draw.total[s] != 0 || draw.nagashi[s] != 0)
            {
                Host().Faces().ShowSeatPopup(m_E.Seats().SeatToPos(seat), kPopupDrawPayment, 0);
                any = true;
            }
        }
        m_nSub = kExhaustivePaymentsEnd;
        // With no payment at all, no popup is up and there is nothing to wait for.
        if (!any)
            return 1;
        if (InNetworkGame())
            StartWait(spectator ? 5000 : 7000);
        else if (unattended)
            StartWait(5000);
        else
            StartHold();
        return IsWaiting() ? 0 : 1;
    }
    case kExhaustivePaymentsEnd:
        for (int pos = 0; pos < 4; ++pos)
            Host().Faces().HideSeatPopup(pos);
        m_nSub = kExhaustiveNotenTutorial;
        StartWait(500);
        return m_fWait ? 0 : 1;
    case kExhaustiveNotenTutorial:
        m_nSub = kExhaustiveDone;
        Tutorial(kTutorialNotenPenalty);
        return 1;
    default:
        break;
    }
    FinishStep(true);
    return 1;
}

// ---- the abortive draw

int CPlayStepMachine::StepPinchui(uint32_t& layerFlags)
{
    const AbortView abort(m_E.GetAbortResult());
    switch (m_nSub)
    {
    case kAbortiveStart:
        // A silent run ends the sequence right here, without opening a hand or showing the dialog.
        if (IsSilent())
            break;
        Host().Faces().EndSerifu();
        Host().Faces().HideAllBalloons();
        m_nCounter = 0;
        if (abort.kind == kAbortTripleRon)
        {
            m_nSub = kAbortiveRonLine;
            return 1;
        }
        if (abort.kind == kAbortNineTerminals)
        {
            // For this kind the low two bits of value are the seat whose hand is laid open.
            const int seat = abort.value & 3;
            m_E.SetHandOpenMode(m_E.Seats().SeatToPos(seat), kHandOpen);
            layerFlags |= kLayerHand << seat;
        }
        m_nSub = kAbortiveFlash;
        return 1;
    case kAbortiveRonLine:
    {
        // Each of the three seats that called ron in turn.
        const int seat = abort.ronSeat[static_cast<std::size_t>(m_nCounter)];
        const int pos = m_E.Seats().SeatToPos(seat);
        const int slot = m_E.Seats().GetSeatPlayer(seat);
        // No payment exists for a ron that ended in a draw, so the level comes from the points
        // shown for the seat, not from PointsClass as in ShowWinner.
        const int level = CGameEngine::PointsRankOfPoints(ShownPoints(seat));
        Host().Faces().ShowFacePanel(pos, 0);
        Host().Screen().BringPanelToTop(1 + pos);
        Host().Faces().StartFaceAnimation(pos, kFaceRon, level);
        std::string line;
        m_E.PickSerifu(line, slot, kSerifuRon, level);
        Host().Faces().ShowBalloon(pos, line, 0);
        // The discarder's panel comes up once, along with the first caller.
        if (m_nCounter == 0)
            Host().Faces().ShowFacePanel(m_E.Seats().SeatToPos(abort.discarder & 3), 0);
        m_nSub = kAbortiveRonVoice;
        // Holds the voice and the open hand back for half a second after the face and the balloon.
        StartWait(500);
        return m_fWait ? 0 : 1;
    }
    case kAbortiveRonVoice:
    {
        const int seat = abort.ronSeat[static_cast<std::size_t>(m_nCounter)];
        const int slot = m_E.Seats().GetSeatPlayer(seat);
        m_E.SetHandOpenMode(m_E.Seats().SeatToPos(seat), kHandOpen);
        layerFlags |= kLayerHand << seat;
        m_E.PlaySoundEffect(kSeShowHand, seat);
        m_nVoiceVariant = m_E.PlayVoice(slot, kSerifuRon, -1);
        if (m_nVoiceVariant >= 0)
            StartVoiceWait(slot, kSerifuRon, m_nVoiceVariant);
        else
            StartWait(kNoVoiceMs);
        m_nSub = kAbortiveRonEnd;
        return 1;
    }
    case kAbortiveRonEnd:
    {
        const int seat = abort.ronSeat[static_cast<std::size_t>(m_nCounter)];
        const int pos = m_E.Seats().SeatToPos(seat);
        // A skip cuts both the voice and this seat's animation; otherwise the step repeats until
        // the face has come to rest. Just this seat is checked, as the callers are shown one at a
        // time.
        if (WasWaitSkipped())
        {
            if (m_nVoiceVariant >= 0)
                m_E.StopVoice(m_E.Seats().GetSeatPlayer(seat), kSerifuRon, m_nVoiceVariant);
            Host().Faces().StopFaceAnimation(pos);
        }
        if (Host().Faces().IsFaceAnimating(pos))
            return 1;
        Host().Faces().StartFaceAnimation(pos, kFaceNormal, -1);
        // The counter moves on only here, so the line, voice and end steps of one caller share the
        // same index. At 3 all callers are done and the flash follows.
        m_nSub = ++m_nCounter < 3 ? kAbortiveRonLine : kAbortiveFlash;
        return 1;
    }
    case kAbortiveFlash:
        Host().Faces().HideAllBalloons();
        StampFlash();
        m_nSub = kAbortiveDialog;
        return 1;
    case kAbortiveDialog:
    {
        if (MenuOpen())
            return 0;
        if (FlashIfIconic())
        {
            if (!AllComputer())
                return 0;
            // An unattended game that is minimised ends the sequence without the dialog; with a
            // person at the table the step waits.
            break;
        }
        // This value is what remains for a network player who is neither a spectator nor on auto
        // play, since no branch below covers that case.
        int autoClose = 7000;
        if (AllComputer())
            autoClose = 7000;
        else if (m_E.IsAutoPlay())
            autoClose = 5000;
        else if (!InNetworkGame())
            autoClose = 0;
        else if (m_E.NetSeats().IsSpectator())
            autoClose = 5000;
        Host().Dialogs().RunAbortDialog(abort.kind, autoClose);
        break;
    }
    default:
        break;
    }
    FinishStep(true);
    return 1;
}

// ---- the final result

int CPlayStepMachine::StepHanchanResult()
{
    // Every path that reaches FinishStep sets m_nEndChoice first, and a new way out has to do the
    // same.
    switch (m_nSub)
    {
    case kMatchResultTutorial:
        m_nSub = kMatchResultMusic;
        Tutorial(kTutorialMatchEnd);
        return 1;
    case kMatchResultMusic:
        Host().Faces().SetFaceAnimationMode(1);
        for (int pos = 0; pos < 4; ++pos)
            Host().Faces().StopFaceAnimation(pos);
        m_E.PlayBgm(kBgmFinal);
        m_nSub = kMatchResultFlash;
        Tutorial(kTutorialSettlement);
        return 1;
    case kMatchResultFlash:
        // Keeps returning to this step until the animations stopped in the step before are
        // reported as over.
        if (Host().Faces().IsFaceAnimating(kNoPosition))
            return 1;
        StampFlash();
        m_nSub = kMatchResultOpen;
        return 1;
    case kMatchResultOpen:
    {
        if (MenuOpen())
            return 0;
        if (FlashIfIconic())
        {
            if (!AllComputer())
                return 0;
            m_E.m_nEndChoice = kEndChoiceFollowUp;
            break;
        }
        int autoClose = 0;
        bool autoMark = false;
        // Network play is tested before auto play, so autoMark is set only for auto play in a
        // local game. A local game with a person playing keeps 0.
        if (AllComputer() || InNetworkGame())
            autoClose = 30000;
        else if (m_E.IsAutoPlay())
        {
            autoClose = 30000;
            autoMark = true;
        }
        if (!Host().Dialogs().OpenGameResult(m_E.GetMatchResult().Pack(), AllComputer(), autoClose, autoMark))
        {
            // The main window has not been disabled yet and m_fResultDialog is not set, so this
            // exit has nothing to undo.
            Host().App().ShowMessage(kStrNoMemory, kNoMemoryText, EngineMessageIcon::Warning);
            m_E.m_nEndChoice = kEndChoiceStop;
            break;
        }
        m_fResultDialog = 1;
        // The main window stays disabled while the result is open. The dialog is polled from the
        // default case, which enables the window again once the dialog is done.
        Host().App().EnableMainWindow(false);
        m_nSub = kMatchResultDialog;
        return 1;
    }
    default:
    {
        // State 1 means the dialog is still in use, so the step is repeated. State 3 carries on
        // with play, and any other value stops.
        const int state = Host().Dialogs().StepGameResult();
        if (state == 1)
            return 0;
        if (state == 3)
        {
            m_E.m_nEndChoice = AllComputer() ? kEndChoiceFollowUp : kEndChoicePlayOn;
        }
        else
        {
            m_E.m_nEndChoice = kEndChoiceStop;
            // At this level stopping needs a confirmation, and refusing it turns the choice back
            // into playing on.
            if (m_E.GetGameType() == kGameLevel3 && !Host().Dialogs().AskLeaveParlour())
                m_E.m_nEndChoice = kEndChoicePlayOn;
        }
        Host().App().EnableMainWindow(true);
        Host().Dialogs().CloseGameResult();
        m_fResultDialog = 0;
        break;
    }
    }
    FinishStep(true);
    return 1;
}
