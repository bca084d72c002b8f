/*
 * Runs the three points where play waits for a decision: drawing a seat tile, acting on a turn and
 * claiming a tile. Each step function is called repeatedly, keeps its place in m_nSub and polls
 * instead of blocking: it opens the selection, waits, then hands on the result and calls
 * FinishStep. The choice may come from the user, the thinking, a replay or a time limit, and is
 * read back from the engine whichever it was. The steps share m_dwDecisionStart and m_nCountdown,
 * so the start time must be set before LimitPassed is asked.
 */
#include "engine/GameEngine.h"
#include "engine/PlayStepMachine.h"
#include "game/TakuGame.h"
#include "platform/Clock.h"

namespace
{
// Offered turn actions.
constexpr int kOfferKan = 1;
constexpr int kOfferReach = 2;
constexpr int kOfferTsumo = 8;
// Claim option bits.
constexpr int kOptKan = 1;
constexpr int kOptPon = 2;
constexpr int kOptRon = 8;
// The banner of the seat drawing and the announcement that asks for a pick.
constexpr int kBannerSekigime = 0;
constexpr int kAnnouncePick = 2;
// The call sound and its blink.
constexpr int kSeCall = 0;
constexpr uint32_t kBlinkMs = 500;
constexpr int kBlinkSoundEvery = 59;
// The open-riichi yaku.
constexpr uint8_t kYakuOpenRiichi = 55;
// Compared with >=, so this state and every higher one count as riichi in force.
constexpr int kRiichiInForce = 3;
} // namespace

// Tells whether the time since m_dwDecisionStart has reached the limit, and on the way keeps the
// shown countdown up to date. On expiry it only zeroes the countdown; the cursor refresh is left
// to the step that called it.
bool CPlayStepMachine::LimitPassed(int limitMs)
{
    // Unsigned subtraction stays right when the millisecond clock wraps round to zero during the
    // wait.
    const uint32_t elapsed = platform::TimeGetTime() - m_dwDecisionStart;
    const uint32_t limit = static_cast<uint32_t>(limitMs);
    if (elapsed >= limit)
    {
        m_nCountdown = 0;
        return true;
    }
    const uint32_t left = limit - elapsed;
    // Rounds up, so the last second shows 1 and not 0: with 2500 ms left, (2500 + 999) / 1000
    // gives 3. Above kCountdownMs the value is 0, which means no countdown yet.
    const int seconds =
        left <= static_cast<uint32_t>(kCountdownMs) ? static_cast<int>((left + 999) / 1000) : 0;
    // The step is polled often, so the cursor is refreshed only when the number changes.
    if (seconds != m_nCountdown)
    {
        m_nCountdown = seconds;
        Host().Screen().RefreshCursor();
    }
    return false;
}

// ---- the seat drawing

int CPlayStepMachine::StepSekigimeSelect(uint32_t& layerFlags)
{
    // Opens the pick once. In auto play the first free tile is decided right away and the code
    // runs on to the end in the same call; otherwise the user is polled from the next call on.
    if (m_nSub == 0)
    {
        m_E.StartSelection(m_E.Seats().GetSeatAtPos(0), kSelectWindTile);
        // The seats are not given out yet: the pick is made at the bottom.
        m_E.m_nSelectPos = 0;
        m_E.SetSelectCursor(m_E.FirstFreeWindTile());
        Host().Screen().ShowBanner(kBannerSekigime);
        m_E.PlayAnnounce(kAnnouncePick);
        layerFlags |= kLayerWindTiles;
        m_dwDecisionStart = platform::TimeGetTime();
        m_nSub = 1;
        if (!m_E.IsAutoPlay())
            return 1;
        m_E.Decide(Decision::WindTile(m_E.FirstFreeWindTile()));
    }
    if (m_nSub == 1 && !m_E.IsCurActionDecided())
    {
        if (!InNetworkGame() || !LimitPassed(m_nPickLimit))
            return 0;
        // The pick ran out: a random free tile, else the first free one.
        int tile = -1;
        // Four draws may all hit taken tiles, so the loop is bounded and tile can stay -1. With
        // one tile free, four even draws miss it in 81 of 256 cases.
        for (int attempt = 0; attempt < 4 && tile < 0; ++attempt)
        {
            const int r = m_E.Random() % 4;
            if (m_E.IsWindTileFree(r))
                tile = r;
        }
        m_E.SetSelectCursor(tile >= 0 ? tile : m_E.FirstFreeWindTile());
    }
    // The result is read from the cursor, not from the decision, which is why the expired pick
    // above moves the cursor. A tile no longer free is replaced by the first free one.
    int tile = m_E.m_nSelectCursor;
    if (!m_E.IsWindTileFree(tile))
        tile = m_E.FirstFreeWindTile();
    m_E.DecideSekigime(tile);
    m_E.m_nSelectMode = kSelectNone;
    if (!Host().Sound().IsAnnounceDone())
        Host().Sound().StopAnnounce();
    Host().Screen().HideBanner();
    layerFlags |= kLayerWindTiles;
    m_nCountdown = 0;
    Host().Screen().RefreshCursor();
    FinishStep(false);
    return 1;
}

// ---- the turn decision

void CPlayStepMachine::DecideTurnFromThinking(int seat)
{
    // A network guest thinks nothing itself: its host's computer decides for
    // the seat.
    if (m_E.GetGameType() == kGameNetGuest)
    {
        m_E.TakeTurnDecision(Decision::Thinking());
        return;
    }
    // The thinking's choice: the tile kind, the action kind, the open flag.
    const auto& choice = m_E.GetThinkChoice(seat).value;
    // Entry 0 is the tile kind and entry 1 the action. Entry 2 is used only for riichi.
    const int tileKind = choice[0];
    int kind = choice[1];
    int value = 0;
    switch (kind)
    {
    case kDecideKan:
    {
        const auto& kan = m_E.GetTurnView().kan;
        // Turns the tile kind into an index into the kan options. If the options hold kinds 4 and
        // 20 in their second entry and the choice is 20, value becomes 1; with no match it stays
        // 0.
        for (std::size_t i = 0; i < kan.size(); ++i)
        {
            if (kan[i][1] == tileKind)
            {
                value = static_cast<int>(i);
                break;
            }
        }
        break;
    }
    case kDecideRiichi:
        value = choice[2] ? 1 : 0;
        break;
    case kDecideTsumo:
    case kDecideAbort:
        value = 0;
        break;
    // Any action not listed above becomes a discard, so the decision always has a kind this turn
    // can handle.
    default:
        kind = kDecideDiscard;
        value = ChooseDiscardPlace(seat, tileKind);
        break;
    }
    m_E.TakeTurnDecision(Decision::FromCode(kind, value));
}

int CPlayStepMachine::StepTurn(uint32_t& layerFlags)
{
    // The mask keeps the seat in 0 to 3, as it is used below as a shift count and an array index.
    const int seat = m_nParam1 & 3;
    const int slot = m_E.Seats().GetSeatPlayer(seat);
    // A seat without a player slot counts as a computer. The slot is tested first so that a
    // negative one is never passed to GetControl.
    const bool computer = slot < 0 || m_E.Seats().GetControl(slot) == kControlComputer;
    const uint32_t handLayer = 1u << seat;
    CReplayLog& log = m_E.GetReplayLog();
    const bool replay = m_E.IsReplaying() && log.AreActionsValid();
    const int kanOptions = static_cast<int>(m_E.GetTurnView().kan.size());
    switch (m_nSub)
    {
    case kTurnStageAsk:
    {
        // Must come before anything is asked, or the previous action would still count as decided
        // in the wait stage.
        m_E.ClearCurAction();
        const int offered = m_E.GetTurnView().offered;
        if (m_E.GetSysGame().Automatic && offered == 0 && ShownReachState(seat) >= kRiichiInForce)
        {
            // A riichi hand with nothing else to do lets its drawn tile go.
            m_E.TakeTurnDecision(Decision::Discard(m_E.GetDrawnTilePlace(seat)));
            StartSpeedWait();
            // Set before returning, so that when a speed wait is running the next call goes on to
            // the decided stage and does not ask again.
            m_nSub = kTurnStageDecided;
            return m_fWait ? 0 : 1;
        }
        if (computer || m_E.IsAutoPlay())
        {
            // Only computer seats take the recorded action here. A user's seat in auto play
            // follows the thinking, even during a replay.
            if (computer && replay)
                m_E.TakeTurnDecision(Decision::FromCode(m_E.GetRecordedKind(), m_E.GetRecordedValue(seat)));
            else
                DecideTurnFromThinking(seat);
            m_nSub = kTurnStageDecided;
            return 1;
        }
        m_E.StartSelection(seat, kSelectTurn);
        m_E.SetSelectCursor(FirstDiscardableAtOrBefore(seat, m_E.GetDrawnTilePlace(seat)));
        layerFlags |= handLayer;
        Host().Faces().ShowAssistant(2);
        Host().Screen().UpdateActionBar();
        Host().Screen().RefreshCursor();
        int hint = 132;
        // Tested from the highest priority down, so one hint covers several offers: offered 10 is
        // tsumo and riichi together and gives 138.
        if (offered & kOfferTsumo)
            hint = 138;
        else if (offered & kOfferReach)
            hint = 183;
        else if (offered & kOfferKan)
            hint = 135;
        Host().Screen().ShowTutorialHint(hint);
        if (hint != 132)
            Tutorial(kTutorialCallChoice);
        if (m_E.IsReplaying())
            Host().Faces().SetRepeatPanel(true, 0, 1, 0);
        // Starts the clock only after the selection is set up, so the user gets the full turn
        // limit.
        m_dwDecisionStart = platform::TimeGetTime();
        m_nSub = kTurnStageWait;
        return 1;
    }
    case kTurnStageWait:
    {
        // Auto play is tested first because it can be switched on while the user is still
        // thinking. A network turn that runs out discards the drawn tile, and the limit applies
        // only in the kSelectTurn mode.
        if (!m_E.IsCurActionDecided())
        {
            if (m_E.IsAutoPlay())
            {
                DecideTurnFromThinking(seat);
            }
            else if (InNetworkGame() && m_E.m_nSelectMode == kSelectTurn && LimitPassed(m_nTurnLimit))
            {
                m_E.TakeTurnDecision(Decision::Discard(m_E.GetDrawnTilePlace(seat)));
            }
            else if (replay && log.IsStepAsked())
            {
                // Clears the request first, so each one plays a single recorded action.
                log.SetStepAsked(false);
                m_E.TakeTurnDecision(Decision::FromCode(m_E.GetRecordedKind(), m_E.GetRecordedValue(seat)));
            }
            else
            {
                return 0;
            }
        }
        const int kind = m_E.GetCurActionKind();
        // With one option there is nothing to choose, and auto play already carries the index.
        // Otherwise the stage stays at waiting, and the next calls poll for the user's pick.
        if (kind == kDecideKan && m_E.m_nSelectMode == kSelectTurn && kanOptions >= 2 && !m_E.IsAutoPlay())
        {
            // Which kan: the user chooses among the options.
            m_E.StartSelection(seat, kSelectKan);
            layerFlags |= handLayer;
            m_nCountdown = 0;
            Host().Screen().RefreshCursor();
            return 0;
        }
        // Asked only when the rule is enabled. The answer replaces the decision, with value 1 for
        // open and 0 for closed; auto play has its flag from the thinking already.
        if (kind == kDecideRiichi && m_E.GetYakuData().GetTable().IsEnabled(kYakuOpenRiichi) &&
            !m_E.IsAutoPlay())
            m_E.TakeTurnDecision(Decision::FromCode(kDecideRiichi, Host().Dialogs().AskOpenRiichi() ? 1 : 0));
        m_E.m_nSelectMode = kSelectNone;
        Host().Faces().HideAssistantWindow();
        Host().Screen().ClearHandHighlight();
        layerFlags |= handLayer;
        Host().Screen().UpdateActionBar();
        m_nCountdown = 0;
        Host().Screen().RefreshCursor();
        Host().Screen().HideTutorial();
        m_nSub = kTurnStageDecided;
        return 1;
    }
    case kTurnStageDecided:
    {
        // Read only now, after a kan pick or the open-riichi question may have replaced the
        // decision, so the log gets the final action.
        const int kind = m_E.GetCurActionKind();
        const int value = m_E.GetCurActionValue();
        LogAction(seat, kind, value);
        m_nSub = kTurnStageDone;
        if (m_E.GetGameType() == kGameLevel1)
        {
            if (kind == kDecideRiichi)
                Tutorial(kTutorialRiichiDeclaration);
            else if (kind == kDecideDiscard && value >= 0 && value < HandCopy::kTiles)
            {
                const HandCopy& hand = m_E.GetShownCopy().seat[static_cast<std::size_t>(seat)].hand;
                // The value is a place in the shown hand, and order maps it to the entry that
                // holds the tile. If place 5 has order 9, the kind tested is kind[9]. Both indexes
                // are checked before use.
                const int entry = hand.order[static_cast<std::size_t>(value)];
                if (entry >= 0 && entry < HandCopy::kTiles &&
                    m_E.IsMarkedTile(hand.kind[static_cast<std::size_t>(entry)]))
                    Tutorial(kTutorialSwapCall);
            }
        }
        return 1;
    }
    // Reached at kTurnStageDone. A guest sends its action to the host before the step is finished.
    default:
        if (m_E.GetGameType() == kGameNetGuest)
            Host().Net().NetSendReplyCurAct(m_E.GetCurActionKind(), m_E.GetCurActionValue());
        Host().Screen().ShowTutorialHint(0);
        FinishStep(false);
        return 1;
    }
}

// ---- the claim decision

int CPlayStepMachine::StepNaki(uint32_t& layerFlags)
{
    const int seat = m_nParam1 & 3;
    const uint32_t now = platform::TimeGetTime();
    if (m_nSub == 0)
    {
        m_E.StartSelection(seat, kSelectClaim);
        const ClaimView& claims = m_E.GetClaimView();
        const int owner = claims.owner & 3;
        // Mode 1 blinks the owner's river and mode 2 the owner's hand; the layer bits below depend
        // on it.
        m_nBlinkMode = m_E.IsClaimFromRiver() ? 1 : 2;
        m_nBlinkPos = m_E.Seats().SeatToPos(owner);
        m_nBlinkTile = claims.tile;
        m_dwBlinkToggle = now;
        m_fBlinkPhase = 0;
        m_nBlinkCount = 0;
        m_dwDecisionStart = now;
        Host().Faces().ShowAssistant(3);
        m_E.PlaySoundEffect(kSeCall, kNoPosition);
        Host().Screen().UpdateActionBar();
        m_nSub = 1;
        // A guest has no choice of its own to read, so it passes on that the thinking is to
        // decide.
        if (m_E.IsAutoPlay() && m_E.GetGameType() == kGameNetGuest)
        {
            m_E.TakeClaimDecision(seat, Decision::Thinking());
        }
        else if (m_E.IsAutoPlay())
        {
            const auto& choice = m_E.GetThinkChoice(seat).value;
            m_E.TakeClaimDecision(seat, Decision::FromCode(choice[1], choice[2]));
        }
        else
        {
            const int options = m_E.GetClaimView().option[static_cast<std::size_t>(seat)];
            int hint = 133;
            if (options & kOptRon)
                hint = 137;
            else if (options & kOptKan)
                hint = 135;
            else if (options & kOptPon)
                hint = 134;
            Host().Screen().ShowTutorialHint(hint);
            Tutorial(kTutorialCallChoice);
            if (m_E.IsReplaying())
                Host().Faces().SetRepeatPanel(true, 0, 2, 0);
        }
        return 1;
    }
    // The claimed tile's owner blinks while the user decides.
    if (m_nBlinkMode != 0 && now - m_dwBlinkToggle > kBlinkMs)
    {
        m_dwBlinkToggle = now;
        m_fBlinkPhase ^= 1;
        // Counts only flips back to phase 0, so two flips make one blink. The sound repeats on the
        // 60th blink, after 120 flips or at least 60 seconds.
        if (m_fBlinkPhase == 0 && ++m_nBlinkCount > kBlinkSoundEvery)
        {
            m_E.PlaySoundEffect(kSeCall, kNoPosition);
            m_nBlinkCount = 0;
        }
        const int owner = m_E.Seats().GetSeatAtPos(m_nBlinkPos) & 3;
        // For owner 2 this sets 0x40 in mode 1 and 0x04 in mode 2.
        layerFlags |= m_nBlinkMode == 1 ? (0x10u << owner) : (1u << owner);
    }
    const CurActions& decided = m_E.GetCurActions();
    const auto s = static_cast<std::size_t>(seat);
    if (!decided.decided[s])
    {
        // A cancelled claim and an expired one both become a pass, so the step still ends in the
        // normal way with a logged decision.
        if (AreClaimsCancelled())
            m_E.TakeClaimDecision(seat, Decision::Pass());
        else if (InNetworkGame() && LimitPassed(m_nClaimLimit))
            m_E.TakeClaimDecision(seat, Decision::Pass());
        else if (m_E.IsReplaying() && m_E.GetReplayLog().IsStepAsked() &&
                 m_E.GetReplayLog().AreActionsValid())
        {
            m_E.GetReplayLog().SetStepAsked(false);
            m_E.TakeClaimDecision(seat,
                                  Decision::FromCode(m_E.GetRecordedKind(), m_E.GetRecordedValue(seat)));
        }
        else
            return 0;
    }
    int kind = decided.kind[s];
    // Runs once per claim, since m_nSub moves to 2 here; calls made while the user picks tiles
    // skip it.
    if (m_nSub == 1)
    {
        m_nBlinkMode = 0;
        m_E.StopSoundEffect(kSeCall);
        Host().Screen().ShowTutorialHint(0);
        Host().Screen().HideTutorial();
        m_nSub = 2;
        // Several sets of tiles must be possible before a pick is needed. The decision clock is
        // not restarted for it, so the pick shares the claim's time limit.
        const bool chiChoice = kind == kDecideChi && m_E.GetClaimView().chi.size() > 1;
        const bool ponChoice = kind == kDecidePon && m_E.GetClaimView().pon.size() > 1;
        if (chiChoice || ponChoice)
        {
            if (m_E.IsAutoPlay())
            {
                m_E.TakeClaimDecision(seat, Decision::FromCode(kind, m_E.GetThinkChoice(seat).value[2]));
            }
            else
            {
                m_E.StartSelection(seat, chiChoice ? kSelectChi : kSelectPon);
                // The claim is taken: its buttons go out while the user
                // picks which tiles to call with.
                Host().Screen().UpdateActionBar();
                Host().Screen().ShowTutorialHint(chiChoice ? 133 : 134);
                if (chiChoice)
                    Tutorial(kTutorialChiChoice);
                layerFlags |= 1u << seat;
                return 0;
            }
        }
    }
    // Read again, because a pick of tiles may have replaced the decision since kind was first
    // read.
    kind = decided.kind[s];
    const int value = decided.value[s];
    m_E.m_nSelectMode = kSelectNone;
    Host().Faces().HideAssistantWindow();
    m_nCountdown = 0;
    Host().Screen().RefreshCursor();
    // The call buttons go out with the decision, so none stays lit for the
    // next discard.
    Host().Screen().UpdateActionBar();
    // Comes after the pick, so the log and the guest's reply below carry the same final kind and
    // value.
    LogAction(seat, kind, value);
    if (m_E.GetGameType() == kGameNetGuest)
        Host().Net().NetSendReplyNakiAct(kind, value);
    FinishStep(false);
    return 1;
}

// The game type is tested first, so the network role is asked only in a guest's game.
bool CPlayStepMachine::AreClaimsCancelled()
{
    // Only a guest's claims can end while its user decides: the host sends
    // the cancellation.
    return m_E.GetGameType() == kGameNetGuest && Host().Net().NetCheckClaimCancel();
}
