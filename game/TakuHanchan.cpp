/*
 * Runs a whole match as a state machine on top of CTakuRound, which plays the single hands. Step
 * dispatches on m_nMatchState, and each handler uses m_nMatchSubStep to report an event on one
 * call and move on at a later one. Points travel in a circle: StepStartHand copies the match
 * wallets to the seats, EndOfHand copies them back, and StepAfterHand decides between a replay,
 * another hand and the final result. Entering a state goes through SetMatchState, which also saves
 * a snapshot when snapshots are kept. LoadSnapshot resumes from such a snapshot and sets the match
 * fields only once the checks have passed.
 */
#include "game/TakuHanchan.h"

#include "platform/ByteIO.h"

#include <algorithm>

namespace
{
constexpr uint32_t kChangeAllSticks = 0xFu << 12;
constexpr uint32_t kChangeRoundInfo = kChangeRound | kChangeReachDeposit | kChangeHandStart;
constexpr uint32_t kChangeAllYakitori = 0xFu << 24;
// The points every seat's score is measured from.
constexpr int kReturnPoints = 30000;
// Extension rounds end at the latest when this many winds have been played.
constexpr int kLastWindIndex = 6;
// The sub-steps after a hand: its end reported, a repeat or the next hand,
// the extension question and its answer, the next hand or the match's end.
enum AfterHandSubStep : int
{
    kAfterHandReport = 0,
    kAfterHandRepeat = 1,
    kAfterHandExtension = 2,
    // Entered only after kEvExtensionQuestion was returned; the match stays here until
    // m_bEngineAnswer is set.
    kAfterHandAnswer = 3,
    kAfterHandNext = 4,
};

// Integer division drops the remainder toward zero, so 1999 gives 1 and -1500 gives -1, not -2.
int TowardZeroThousands(int v) { return v / 1000; }

// The field order and widths must match ReadCopy exactly, because the flat form carries no tags. A
// field added to CHandCopy needs a place in both, and in TakeCopy and RestoreCopy.
void WriteCopy(platform::CByteWriter& w, const CTakuHanchan::CHandCopy& c)
{
    w.I32(c.m_nDealerCounter);
    w.I32(c.m_nHandCount);
    w.I32(c.m_nHandsPlayed);
    w.I32(c.m_nRoundWind);
    c.m_Deposit.SaveFlat(w);
    w.I32(c.m_nHonba);
    w.I32(c.m_nDealerWins);
    for (const CTenbou& wallet : c.m_Wallet)
        wallet.SaveFlat(w);
    for (const uint8_t flag : c.m_bYakitori)
        w.U8(flag);
}

// Fills c even when it returns false, so the caller has to discard c on failure.
bool ReadCopy(platform::CByteReader& r, CTakuHanchan::CHandCopy& c)
{
    c.m_nDealerCounter = r.I32();
    c.m_nHandCount = r.I32();
    c.m_nHandsPlayed = r.I32();
    c.m_nRoundWind = r.I32();
    bool ok = c.m_Deposit.LoadFlat(r);
    c.m_nHonba = r.I32();
    c.m_nDealerWins = r.I32();
    // LoadFlat stands before "&& ok" so that it runs even after an earlier failure and the reader
    // keeps its place for the fields that follow.
    for (CTenbou& wallet : c.m_Wallet)
        ok = wallet.LoadFlat(r) && ok;
    for (uint8_t& flag : c.m_bYakitori)
        flag = r.U8();
    // The wind must be 0 to 3 because GetRoundWind reduces it modulo 4 before it is stored.
    ok = ok && r.Ok() && c.m_nDealerCounter >= 0 && c.m_nDealerCounter < CTaku::kMaxSeats &&
         c.m_nHandCount >= 0 && c.m_nHandsPlayed >= 0 && c.m_nRoundWind >= 0 && c.m_nRoundWind < 4 &&
         c.m_nHonba >= 0 && c.m_nDealerWins >= 0;
    for (const uint8_t flag : c.m_bYakitori)
        ok = ok && flag <= 1;
    return ok;
}
} // namespace

CTakuHanchan::CTakuHanchan(const SeatThinkMaker& makeThink) : CTakuRound(makeThink) {}

// The body runs before the base class is torn down, so ClearEvent and a possible snapshot still
// find a whole table.
CTakuHanchan::~CTakuHanchan() { StopMatch(); }

CTenbou& CTakuHanchan::GetSeatWallet(int seat) { return CTaku::GetSeatWallet(seat); }

// ---- rules

void CTakuHanchan::SetStartingPoints(int points) { m_nStartingPoints.fill(points); }

// At least 1, since the hand count is divided by this value in GetWindIndex, GetRoundWind and
// StepAfterHand.
void CTakuHanchan::SetHandsPerWind(int n) { m_nHandsPerWind = std::max(1, n); }

void CTakuHanchan::SetFixedUma(int first, int second, int third, int fourth)
{
    m_nFixedUma = {first, second, third, fourth};
}

// The twelve values are three rows of four ranks. Row 0 serves a match where one seat ends at
// 30000 or more, row 1 two seats, row 2 three; values[5] is thus the second place's uma when two
// seats got there.
void CTakuHanchan::SetVariableUma(const std::array<int, 12>& values)
{
    for (std::size_t row = 0; row < 3; ++row)
        for (std::size_t rank = 0; rank < kMaxSeats; ++rank)
            m_nVariableUma[row][rank] = values[row * kMaxSeats + rank];
}

// Derives the two riichi flags from the bust rule, so it must run again whenever the rule or the
// override changes. The override only loosens riichi; IsBust still goes by m_nBustRule.
void CTakuHanchan::ApplyBustRule()
{
    if (m_bRiichiOverride || m_nBustRule == 0)
    {
        m_bRiichiAt1000 = 1;
        m_bRiichiBelow1000 = 1;
    }
    else if (m_nBustRule == 1)
    {
        // A seat at 0 is bust: riichi needs more than 1000 points.
        m_bRiichiAt1000 = 0;
        m_bRiichiBelow1000 = 0;
    }
    else
    {
        // Under this rule a seat is bust only below 0, so paying the last 1000 points and standing
        // at exactly 0 is allowed.
        m_bRiichiAt1000 = 1;
        m_bRiichiBelow1000 = 0;
    }
}

void CTakuHanchan::SetBustRule(int type)
{
    m_nBustRule = type;
    ApplyBustRule();
}

void CTakuHanchan::SetRiichiOverride(bool on)
{
    m_bRiichiOverride = on ? 1 : 0;
    ApplyBustRule();
}

// Moves the dealer along with the hand count, the same way StepAfterHand advances both together.
// With four seats, first dealer 2 and n = 3 the dealer becomes (2 + 3) % 4 = 1.
void CTakuHanchan::SetHandCount(int n)
{
    m_nHandCount = n;
    const int first = IsSeat(m_nFirstDealer) ? m_nFirstDealer : 0;
    m_nDealerCounter = (first + n) % m_nSeatCount;
}

// ---- queries

int CTakuHanchan::GetWindIndex() const
{
    // Match type 1 jumps from wind 0 to wind 3: with four hands per wind, hand counts 0 to 3 give
    // 0, and 4 to 7 give 1 + 2 = 3.
    int wind = m_nHandCount / m_nHandsPerWind;
    if (wind > 0 && m_nMatchType == 1)
        wind += 2;
    return wind;
}

// Match type 2 stays in wind 0 throughout, though handInWind is still filled. In type 1 with four
// hands per wind, hand count 8 gives index 4 and so wraps to wind 0.
int CTakuHanchan::GetRoundWind(int* handInWind) const
{
    if (handInWind)
        *handInWind = m_nHandCount % m_nHandsPerWind;
    if (m_nMatchType == 2)
        return 0;
    // Extension rounds run on past the north wind; the wind starts over
    // rather than leaving the four winds.
    return GetWindIndex() % 4;
}

// True on the last hand of a wind after the first. With four hands per wind that is hand counts 7,
// 11, 15 and so on, but not 3.
bool CTakuHanchan::IsLateLastHand() const
{
    return m_nHandCount > m_nHandsPerWind && m_nHandCount % m_nHandsPerWind == m_nHandsPerWind - 1;
}

// Scans the match wallets starting at the dealer and replaces the leader only on a strictly higher
// total, so a tie goes to the seat that comes first from the dealer. With dealer 2 and seats 1 and
// 2 level at 32000, the order is 2, 3, 0, 1: topSeat is 2 and sharedTop is true.
void CTakuHanchan::GetStandings(int* atTop, bool* sharedTop, int* below30000, int* topSeat) const
{
    int best = 0;
    int top = 0;
    bool shared = false;
    int reached = 0;
    int below = 0;
    const int first = IsSeat(m_nDealer) ? m_nDealer : 0;
    for (int k = 0; k < m_nSeatCount; ++k)
    {
        const int s = (first + k) % m_nSeatCount;
        const int total = m_MatchWallet[static_cast<std::size_t>(s)].GetTotal();
        if (total > best)
        {
            best = total;
            top = s;
            // A new leader voids a tie found earlier, since that tie was for a lower total.
            shared = false;
        }
        else if (total == best && best > 0)
            shared = true;
        if (total >= m_nTopPoints)
            ++reached;
        if (total < kReturnPoints)
            ++below;
    }
    if (atTop)
        *atTop = reached;
    if (sharedTop)
        *sharedTop = shared;
    if (below30000)
        *below30000 = below;
    if (topSeat)
        *topSeat = top;
}

// Without the extension rule a tie for the top is enough, because the scan in GetStandings begins
// with the dealer. With it, some seat must also have reached m_nTopPoints and the top must not be
// shared.
bool CTakuHanchan::IsDealerOnTop() const
{
    int atTop = 0;
    bool shared = false;
    int top = 0;
    GetStandings(&atTop, &shared, nullptr, &top);
    return top == m_nDealer && (!m_bExtensionRule || (atTop > 0 && !shared));
}

// Each reason for an extension has its own switch; the third one needs every seat to be below
// 30000.
bool CTakuHanchan::IsExtensionDue() const
{
    int atTop = 0;
    bool shared = false;
    int below = 0;
    GetStandings(&atTop, &shared, &below, nullptr);
    return m_bExtensionRule && ((m_bExtensionNoTop && atTop == 0) || (m_bExtensionSharedTop && shared) ||
                                (m_bExtensionBelow30000 && below == m_nSeatCount));
}

// Unlike IsExtensionDue this ignores the three switches, so a match can end with no extension due
// and still lack a proper winner. ComputeFinalResult then marks it as no result.
bool CTakuHanchan::HasProperWinner() const
{
    int atTop = 0;
    bool shared = false;
    int below = 0;
    GetStandings(&atTop, &shared, &below, nullptr);
    return !m_bExtensionRule || (atTop > 0 && !shared && below < m_nSeatCount);
}

// Reads the match wallets, so it sees a hand's payments only after EndOfHand has run. A total of
// exactly 0 is bust under rule 1 but not under rule 2, and rule 0 never busts a seat.
bool CTakuHanchan::IsBust() const
{
    for (int s = 0; s < m_nSeatCount; ++s)
    {
        const int total = m_MatchWallet[static_cast<std::size_t>(s)].GetTotal();
        if ((m_nBustRule == 1 && total <= 0) || (m_nBustRule == 2 && total < 0))
            return true;
    }
    return false;
}

// A player gives advice only while a hand is in play. Otherwise the two codes become kNoAdvice and
// details is emptied, while list is not written.
void CTakuHanchan::GetPlanAdvice(int* standing, int* plan, std::vector<int>* details, int* list, int seat)
{
    if (m_nMatchState == kMatchPlay && IsSeat(seat))
    {
        GetPlayer(seat).GetPlanAdvice(standing, plan, details, list);
        return;
    }
    if (standing)
        *standing = kNoAdvice;
    if (plan)
        *plan = kNoAdvice;
    if (details)
        details->clear();
}

// Needs a hand in play and both the asking and the judged seat to be valid; otherwise the
// requested outputs are set to their no-reading values.
void CTakuHanchan::GetSeatReading(int* attitude, int* tenpai, std::vector<int>* likely,
                                  std::vector<int>* suspected, int* value, int* discards, int* state,
                                  int judged, int seat)
{
    if (m_nMatchState == kMatchPlay && IsSeat(seat) && IsSeat(judged))
    {
        GetPlayer(seat).GetSeatReading(attitude, tenpai, likely, suspected, value, discards, state, judged,
                                       this);
        return;
    }
    for (int* code : {attitude, tenpai, value, discards})
        if (code)
            *code = kNoAdvice;
    if (likely)
        likely->clear();
    if (suspected)
        suspected->clear();
    if (state)
        *state = 4;
}

// ---- match control

bool CTakuHanchan::StartMatch(uint32_t* changes)
{
    // The change bits are added to *changes with OR, so bits the caller already holds survive.
    m_nDealerCounter = IsSeat(m_nFirstDealer) ? m_nFirstDealer : 0;
    m_nHandCount = 0;
    m_nHandsPlayed = 0;
    m_nHonba = 0;
    m_nDealerWins = 0;
    m_ReachDeposit.Clear();
    // Covers all kMaxSeats entries, even at a smaller table, because the snapshot writes the full
    // arrays; unused seats get an empty wallet.
    for (int s = 0; s < kMaxSeats; ++s)
    {
        m_MatchWallet[static_cast<std::size_t>(s)].Clear();
        if (s < m_nSeatCount)
            m_MatchWallet[static_cast<std::size_t>(s)].InitForTotal(
                m_nStartingPoints[static_cast<std::size_t>(s)]);
        // The flag means the seat has not won yet; EndOfHand clears it at the seat's first win.
        m_bYakitori[static_cast<std::size_t>(s)] = 1;
    }
    m_nFreeingSeat = kNoSeat;
    m_nFreeingCount = 0;
    m_nFreeingBits = 0;
    m_bRepeatRequest = 0;
    // Without this the first StepStartHand would restore m_HandStart from an earlier match instead
    // of taking a new copy.
    m_bReplaying = 0;
    m_Result.Reset();
    if (changes)
        *changes |= kChangeAllSticks | kChangeRoundInfo | kChangeAllYakitori;
    // Comes last because SetMatchState may save a snapshot, which must hold the values just reset.
    SetMatchState(kMatchOpening);
    return true;
}

// The sub-step is zeroed before the snapshot is taken, so a saved state resumes at its beginning.
void CTakuHanchan::SetMatchState(int state)
{
    m_nMatchState = state;
    m_nMatchSubStep = 0;
    if (IsSnapshotKept())
        SaveMatchSnapshot();
}

// Returns 0 so that a handler can pass the result straight on as its own event value.
int CTakuHanchan::GoToMatch(int state, int* stateChanged)
{
    SetMatchState(state);
    *stateChanged = 1;
    return 0;
}

// The return to sub-step 0 makes StepStartHand run StartRound again rather than go on to play.
void CTakuHanchan::RestartHand()
{
    if (m_nMatchState == kMatchPlay)
        ClearEvent();
    SetMatchState(kMatchStartHand);
}

void CTakuHanchan::SkipToHandEnd()
{
    if (m_nMatchState == kMatchPlay)
        ClearEvent();
    // A request left standing would make StepAfterHand replay the hand instead of going on.
    m_bRepeatRequest = 0;
    SetMatchState(kMatchAfterHand);
}

// Leaves the match idle, where Step does nothing but return 0 until StartMatch is called.
void CTakuHanchan::StopMatch()
{
    ClearEvent();
    SetMatchState(kMatchIdle);
}

// Outputs are cleared on entry, then handlers run in a loop for as long as they return
// kEvContinue. Anything else ends the call, so the caller sees one event at a time.
int CTakuHanchan::Step(int* value, uint32_t* changes, int* stateChanged)
{
    int dummyValue = 0;
    uint32_t dummyChanges = 0;
    int dummyChanged = 0;
    if (!value)
        value = &dummyValue;
    if (!changes)
        changes = &dummyChanges;
    if (!stateChanged)
        stateChanged = &dummyChanged;
    *value = 0;
    *changes = 0;
    *stateChanged = 0;
    for (;;)
    {
        int event = 0;
        switch (m_nMatchState)
        {
        case kMatchOpening:
            event = StepOpening(value, changes, stateChanged);
            break;
        case kMatchStartHand:
            event = StepStartHand(value, changes, stateChanged);
            break;
        case kMatchPlay:
            event = StepPlayHand(value, changes, stateChanged);
            break;
        case kMatchAfterHand:
            event = StepAfterHand(value, changes, stateChanged);
            break;
        case kMatchFinalResult:
            event = StepFinalResult(value, changes, stateChanged);
            break;
        case kMatchStop:
            // The state turns idle before the event is returned, so kEvMatchOver is reported only
            // once per match.
            StopMatch();
            *stateChanged = 1;
            return kEvMatchOver;
        default:
            return 0;
        }
        if (event != kEvContinue)
            return event;
    }
}

// The first call announces the match and the second moves on, which gives the caller a chance to
// act on the event in between.
int CTakuHanchan::StepOpening(int*, uint32_t*, int* stateChanged)
{
    if (m_nMatchSubStep == 0)
    {
        m_nMatchSubStep = 1;
        return kEvMatchBegins;
    }
    return GoToMatch(kMatchStartHand, stateChanged);
}

// Holds the values a replay must put back. Results and the freeing fields are not part of it.
CTakuHanchan::CHandCopy CTakuHanchan::TakeCopy() const
{
    CHandCopy c;
    c.m_nDealerCounter = m_nDealerCounter;
    c.m_nHandCount = m_nHandCount;
    c.m_nHandsPlayed = m_nHandsPlayed;
    c.m_nRoundWind = m_nRoundWind;
    c.m_Deposit = m_ReachDeposit;
    c.m_nHonba = m_nHonba;
    c.m_nDealerWins = m_nDealerWins;
    c.m_Wallet = m_MatchWallet;
    c.m_bYakitori = m_bYakitori;
    return c;
}

void CTakuHanchan::RestoreCopy(const CHandCopy& c)
{
    m_nDealerCounter = c.m_nDealerCounter;
    m_nHandCount = c.m_nHandCount;
    m_nHandsPlayed = c.m_nHandsPlayed;
    m_nRoundWind = c.m_nRoundWind;
    m_ReachDeposit = c.m_Deposit;
    m_nHonba = c.m_nHonba;
    m_nDealerWins = c.m_nDealerWins;
    m_MatchWallet = c.m_Wallet;
    m_bYakitori = c.m_bYakitori;
}

// Prepares the hand and reports it at sub-step 0; the following call changes to play.
int CTakuHanchan::StepStartHand(int*, uint32_t* changes, int* stateChanged)
{
    if (m_nMatchSubStep != 0)
        return GoToMatch(kMatchPlay, stateChanged);
    // A replay restores m_HandStart and does not take it anew, so any number of replays begin from
    // the same position.
    if (m_bReplaying)
    {
        RestoreCopy(m_HandStart);
        *changes |= kChangeAllSticks | kChangeRoundInfo | kChangeAllYakitori;
    }
    else
    {
        m_HandStart = TakeCopy();
        *changes |= kChangeAllSticks | kChangeRoundInfo;
    }
    SetDealer(m_nDealerCounter, kNoSeat);
    m_nStartSeat = kNoSeat;
    // Must follow the restore above, since the wind is computed from the hand count.
    m_nRoundWind = GetRoundWind(nullptr);
    // With m_nTwoHanHonba at 5, honba 4 still needs one han and honba 5 needs two.
    m_nMinHan = m_bTwoHanRule && m_nHonba >= m_nTwoHanHonba ? 2 : 1;
    // The seats hold their match wallets before the hand starts, so the
    // standings each seat starts its hand with are the match's.
    for (int s = 0; s < m_nSeatCount; ++s)
        GetSeatWallet(s) = m_MatchWallet[static_cast<std::size_t>(s)];
    StartRound(changes, stateChanged, m_bReplaying != 0);
    // The last hand's values have to survive the after-hand steps, because ComputeFinalResult
    // reads them; they are cleared only once another hand starts.
    m_nFreeingSeat = kNoSeat;
    m_nFreeingCount = 0;
    m_nFreeingBits = 0;
    m_nMatchSubStep = 1;
    return kEvHandStarts;
}

// Carries the outcome of a hand over to the match: wallets first, then who deals next, the honba
// and the yakitori flags. It only records the decisions in m_bDealerMoves and m_bHonbaReset;
// StepAfterHand applies them.
void CTakuHanchan::EndOfHand(uint32_t* changes)
{
    for (int s = 0; s < m_nSeatCount; ++s)
    {
        m_MatchWallet[static_cast<std::size_t>(s)] = GetSeatWallet(s);
        CPlayer& player = GetPlayer(s);
        player.GetHandStats().OnHandEnd(player);
    }
    // With both at 0 the dealer stays and the honba grows, which is what remains after a dealer
    // win or an end that is neither win nor draw.
    m_bDealerMoves = 0;
    m_bHonbaReset = 0;
    if (const CTakuEventWin* win = GetWinEvent())
    {
        // Only a win by discard can have several winners; otherwise the first row alone is read.
        const int rows = win->IsByDiscard() ? win->GetWinnerCount() : 1;
        bool dealerWon = false;
        bool otherWon = false;
        for (int r = 0; r < rows; ++r)
        {
            if (win->GetWinnerSeat(r) == m_nDealer)
                dealerWon = true;
            else
                otherWon = true;
        }
        // A dealer win counts even when another seat wins on the same discard: the dealer stays
        // and the honba is not reset.
        if (dealerWon)
            ++m_nDealerWins;
        else
        {
            m_nDealerWins = 0;
            if (otherWon)
            {
                m_bDealerMoves = 1;
                m_bHonbaReset = 1;
            }
        }
        m_nFreeingSeat = kNoSeat;
        m_nFreeingCount = 0;
        m_nFreeingBits = 0;
        for (int r = 0; r < rows; ++r)
        {
            const int s = win->GetWinnerSeat(r);
            // Only a seat's first win frees it. If seats 1 and 3 both win for the first time, the
            // count is 2 and the bits are 2 + 8 = 10.
            if (!IsSeat(s) || !m_bYakitori[static_cast<std::size_t>(s)])
                continue;
            m_bYakitori[static_cast<std::size_t>(s)] = 0;
            *changes |= kChangeYakitori << s;
            ++m_nFreeingCount;
            m_nFreeingBits |= 1 << s;
        }
        // After a self-drawn win the seat stays kNoSeat, and ComputeFinalResult then charges no
        // yakibuta.
        if (m_nFreeingCount > 0 && win->IsByDiscard())
            m_nFreeingSeat = win->GetPayer();
    }
    else if (const CTakuEventPlayers* draw = GetDrawEvent())
    {
        // m_bHonbaReset stays 0 on a draw, so the honba grows even if the dealer moves.
        m_nDealerWins = 0;
        if (IsSeat(m_nDealer) && !draw->IsReady(m_nDealer))
        {
            // A dealer who is not ready loses the deal under rule 0 in any hand, under rule 1 only
            // in the first wind, and under other rules except on the last hand of a later wind. A
            // ready dealer keeps it under all of them.
            if (m_nRenchanRule == 0)
                m_bDealerMoves = 1;
            else if (m_nRenchanRule == 1)
                m_bDealerMoves = m_nHandCount < m_nHandsPerWind ? 1 : 0;
            else
                m_bDealerMoves = IsLateLastHand() ? 0 : 1;
        }
    }
    else
        m_nDealerWins = 0;
}

// The round reports its end twice. kEvHandEnd updates the match wallets through EndOfHand; only at
// the later kEvHandEndAgain is the dealer's right to stop judged, so IsDealerOnTop sees the totals
// after payment.
int CTakuHanchan::StepPlayHand(int* value, uint32_t* changes, int* stateChanged)
{
    int roundChanged = 0;
    const int event = CTakuRound::Step(value, changes, &roundChanged);
    if (event == kEvHandEnd)
    {
        EndOfHand(changes);
        return kEvHandEnd;
    }
    if (event == kEvHandEndAgain)
    {
        m_bAgariYame = 0;
        if (m_bAgariYameRule)
            if (const CTakuEventWin* win = GetWinEvent())
            {
                const int rows = win->IsByDiscard() ? win->GetWinnerCount() : 1;
                for (int r = 0; r < rows; ++r)
                    if (win->GetWinnerSeat(r) == m_nDealer)
                        m_bAgariYame = IsDealerOnTop() ? 1 : 0;
            }
        // Must come after the win event has been read above.
        ClearEvent();
        return GoToMatch(kMatchAfterHand, stateChanged);
    }
    if (roundChanged)
        *stateChanged = 1;
    return event;
}

int CTakuHanchan::StepAfterHand(int*, uint32_t* changes, int* stateChanged)
{
    // Hand counts start at 0, so four hands per wind give 7, the last hand of the second wind.
    const int lastHand = 2 * m_nHandsPerWind - 1;
    const bool lastOfWind = m_nHandCount % m_nHandsPerWind == m_nHandsPerWind - 1;
    switch (m_nMatchSubStep)
    {
    case kAfterHandReport:
        // The repeat request is looked at on the next call, so it can still be made after this
        // event is returned.
        m_nMatchSubStep = kAfterHandRepeat;
        return kEvHandEndAgain;
    case kAfterHandRepeat:
        if (m_bRepeatRequest)
        {
            // Only the first replay saves the position after the hand; later ones must not
            // overwrite it with their own outcome.
            if (!m_bReplaying)
            {
                m_PostHand = TakeCopy();
                m_bReplaying = 1;
                *changes |= kChangeAllSticks | kChangeRoundInfo;
            }
            return GoToMatch(kMatchStartHand, stateChanged);
        }
        // The replays are over: the copied match values return to what they were before the first
        // one.
        if (m_bReplaying)
        {
            RestoreCopy(m_PostHand);
            m_bReplaying = 0;
            *changes |= kChangeAllSticks | kChangeRoundInfo;
        }
        m_nMatchSubStep = kAfterHandExtension;
        // A dealer who won and leads ends the match here, before the extension is considered.
        if (m_nHandCount >= lastHand && lastOfWind && m_bAgariYame)
            return GoToMatch(kMatchFinalResult, stateChanged);
        return 0;
    case kAfterHandExtension:
        m_nMatchSubStep = kAfterHandNext;
        // The question is put only at the last regular hand; later extension winds are decided
        // below without asking.
        if (m_bDealerMoves && m_nHandCount == lastHand && IsExtensionDue())
        {
            // Clears an earlier answer, which would otherwise be taken as the reply to this
            // question.
            ClearEngineAnswer();
            m_nMatchSubStep = kAfterHandAnswer;
            return kEvExtensionQuestion;
        }
        return 0;
    case kAfterHandAnswer:
        // Nothing changes while the answer is outstanding, so Step can be called repeatedly.
        if (!m_bEngineAnswer)
            return 0;
        m_nMatchSubStep = kAfterHandNext;
        [[fallthrough]];
    default:
    {
        bool end = false;
        // At the end of a wind after the first, the match ends unless an extension is due. At the
        // last regular hand an answer of 0 also ends it, and later the wind limit or a bust does.
        // At other times only a bust ends the match.
        if (m_nHandCount > m_nHandsPerWind && m_bDealerMoves && lastOfWind)
        {
            if (!IsExtensionDue())
                end = true;
            else if (m_nHandCount == lastHand)
                end = m_nEngineAnswer == 0;
            else
                end = GetWindIndex() >= kLastWindIndex || IsBust();
        }
        else
            end = IsBust();
        if (end)
            return GoToMatch(kMatchFinalResult, stateChanged);
        if (m_bDealerMoves)
        {
            m_nDealerCounter = (m_nDealerCounter + 1) % m_nSeatCount;
            ++m_nHandCount;
        }
        // The honba grows after a dealer win or a draw and falls to 0 when only other seats won.
        m_nHonba = m_bHonbaReset ? 0 : m_nHonba + 1;
        // Counts repeats by the same dealer too: if a dealer stays twice and then moves, this
        // rises by 3 but m_nHandCount by 1.
        ++m_nHandsPlayed;
        return GoToMatch(kMatchStartHand, stateChanged);
    }
    }
}

int CTakuHanchan::StepFinalResult(int*, uint32_t*, int* stateChanged)
{
    if (m_nMatchSubStep == 0)
    {
        // Must run only once per match, since it pays the yakitori out of the match wallets.
        ComputeFinalResult();
        m_nMatchSubStep = 1;
        return kEvFinalResult;
    }
    return GoToMatch(kMatchStop, stateChanged);
}

// ---- final result

void CTakuHanchan::ComputeFinalResult()
{
    const int seats = m_nSeatCount;
    m_Result.Reset();
    std::array<int, kMaxSeats> points{};
    for (int s = 0; s < seats; ++s)
    {
        points[static_cast<std::size_t>(s)] = m_MatchWallet[static_cast<std::size_t>(s)].GetTotal();
        m_Result.m_nPoints[static_cast<std::size_t>(s)] = points[static_cast<std::size_t>(s)];
    }
    // Judged before the yakitori payments, which therefore cannot create or remove a proper
    // winner.
    const bool proper = HasProperWinner();

    if (proper && m_bYakitoriRule)
    {
        int flagged = 0;
        for (int s = 0; s < seats; ++s)
            flagged += m_bYakitori[static_cast<std::size_t>(s)] != 0;
        if (flagged > 0)
        {
            // Each seat that never won pays the amount to every other seat.
            m_Result.m_bYakitori = 1;
            m_Settle.SetSeats(seats, IsSeat(m_nDealer) ? m_nDealer : 0);
            for (int s = 0; s < seats; ++s)
            {
                const std::size_t i = static_cast<std::size_t>(s);
                // A flagged seat pays seats - 1 others and receives from the other flagged seats.
                // With four seats, an amount of 3000 and one flagged seat, that seat gets 3000 *
                // (0 - 3) = -9000 and the others 3000 each. The amounts sum to zero.
                const int amount = m_bYakitori[i] ? m_nYakitoriAmount * ((flagged - 1) - (seats - 1))
                                                  : m_nYakitoriAmount * flagged;
                m_Result.m_nYakitori[i] = amount;
                m_Settle.GetWallet(s) = m_MatchWallet[i];
                m_Settle.SetAmount(s, amount);
            }
            m_Settle.Start(true);
            m_Settle.RunToEnd(m_ReachDeposit);
            for (int s = 0; s < seats; ++s)
            {
                const std::size_t i = static_cast<std::size_t>(s);
                m_MatchWallet[i] = m_Settle.GetWallet(s);
                // Ranks and scores below use the totals after the yakitori payments.
                points[i] = m_MatchWallet[i].GetTotal();
            }
        }
    }

    std::array<int, kMaxSeats> rank{};
    // Ranks begin in seat order from the start seat, so tied seats keep that order unless an
    // exchange moves them. With four seats and start 2, seats 2, 3, 0, 1 get ranks 0 to 3.
    const int start = IsSeat(m_nStartSeat) ? m_nStartSeat : (IsSeat(m_nDealer) ? m_nDealer : 0);
    for (int k = 0; k < seats; ++k)
        rank[static_cast<std::size_t>((start + k) % seats)] = k;
    int atLeast30000 = 0;
    if (proper)
        for (int s = 0; s < seats; ++s)
            atLeast30000 += points[static_cast<std::size_t>(s)] >= kReturnPoints;
    m_Result.m_bNoResult = proper ? 0 : 1;

    // The exchange order of the ranks: equal points never exchange, but an
    // exchange with a third seat can still move one of them behind the other.
    for (int i = 0; i < seats - 1; ++i)
        for (int j = i + 1; j < seats;)
        {
            const std::size_t a = static_cast<std::size_t>(i);
            const std::size_t b = static_cast<std::size_t>(j);
            const std::size_t behind = rank[a] > rank[b] ? a : b;
            const std::size_t ahead = behind == a ? b : a;
            if (points[behind] > points[ahead])
            {
                std::swap(rank[a], rank[b]);
                // Seat i now has another rank, so it is compared again with all later seats. With
                // start 0 and points 20000, 30000, 25000, 25000, the ranks go from 0,1,2,3 over
                // 1,0,2,3 and 2,0,1,3 to 3,0,1,2.
                j = i + 1;
                continue;
            }
            ++j;
        }
    for (int s = 0; s < seats; ++s)
    {
        const std::size_t i = static_cast<std::size_t>(s);
        m_Result.m_nRank[i] = rank[i];
        m_Result.m_nFinalPoints[i] = points[i];
    }
    m_Result.m_bAgariYame = m_bAgariYame;

    std::array<int, kMaxSeats> uma{};
    if (proper && m_nUmaType != 0)
    {
        // With four seats at 30000 or more, as with none, the fixed row applies.
        const std::array<int, kMaxSeats>& row =
            m_nUmaType == 2 && atLeast30000 >= 1 && atLeast30000 <= 3
                ? m_nVariableUma[static_cast<std::size_t>(atLeast30000 - 1)]
                : m_nFixedUma;
        // For a row of 0, 10, -10, -20 with four seats the others sum to -20, so the top seat gets
        // 20 whatever the row holds for it.
        int others = 0;
        for (int s = 0; s < seats; ++s)
        {
            const std::size_t i = static_cast<std::size_t>(s);
            uma[i] = row[static_cast<std::size_t>(rank[i])];
            if (rank[i] != 0)
                others += uma[i];
        }
        // The top seat's uma balances the others', so the uma sums to zero
        // whatever the rule's rows hold.
        for (int s = 0; s < seats; ++s)
            if (rank[static_cast<std::size_t>(s)] == 0)
                uma[static_cast<std::size_t>(s)] = -others;
    }

    std::array<int, kMaxSeats> score{};
    int sum = 0;
    int top = 0;
    for (int s = 0; s < seats; ++s)
    {
        const std::size_t i = static_cast<std::size_t>(s);
        if (rank[i] == 0)
        {
            top = s;
            continue;
        }
        int v = points[i];
        // Up to 500 rounds down and 600 rounds up: 25500 becomes 25000 and scores -5, while
        // without rounding it scores -4. For negative totals, -1400 becomes -1000 and -1500
        // becomes -2000.
        if (m_nRounding)
            v = TowardZeroThousands(v >= 0 ? v + 400 : v - 500) * 1000;
        score[i] = TowardZeroThousands(v - kReturnPoints);
        sum += score[i];
    }
    // The top seat takes the balance, so scores sum to zero. With rounding, 40000, 30600, 20000
    // and 9400 give the lower seats 1, -10 and -21, and the top 30.
    score[static_cast<std::size_t>(top)] = -sum;

    if (m_bYakibutaRule && IsSeat(m_nFreeingSeat))
    {
        m_Result.m_nYakibutaSeat = m_nFreeingSeat;
        const std::size_t payer = static_cast<std::size_t>(m_nFreeingSeat);
        // The payer of the last hand pays once for each seat that hand freed, and each freed seat
        // receives one amount, so the sum stays zero. This moves score, not table points.
        score[payer] -= m_nFreeingCount * m_nYakibutaAmount;
        m_Result.m_nYakibuta[payer] -= m_nFreeingCount * m_nYakibutaAmount;
        for (int s = 0; s < seats; ++s)
            if (m_nFreeingBits & (1 << s))
            {
                score[static_cast<std::size_t>(s)] += m_nYakibutaAmount;
                m_Result.m_nYakibuta[static_cast<std::size_t>(s)] += m_nYakibutaAmount;
            }
    }
    if (proper && m_nUmaType != 0)
    {
        m_Result.m_bUma = 1;
        for (int s = 0; s < seats; ++s)
        {
            const std::size_t i = static_cast<std::size_t>(s);
            m_Result.m_nUma[i] = uma[i];
            score[i] += uma[i];
        }
    }
    // Without a proper winner every score is 0, though ranks and points are still filled in.
    for (int s = 0; s < seats; ++s)
        m_Result.m_nScore[static_cast<std::size_t>(s)] = proper ? score[static_cast<std::size_t>(s)] : 0;
}

// ---- snapshot

void CTakuHanchan::SaveMatchSnapshot()
{
    // The table part is refreshed only in the hand states; LoadSnapshot tests the same range, so
    // the two must change together.
    if (m_nMatchState >= kMatchStartHand && m_nMatchState <= kMatchAfterHand)
        KeepSnapshot();
    // The order of writes from here on must be repeated exactly by the reads in LoadSnapshot.
    platform::CByteWriter w(m_Snapshot.Part(CTakuSnapshot::kMatch, CTakuSnapshot::kMatchSize));
    w.I32(m_nMatchState);
    w.I32(m_nMatchSubStep);
    w.I32(m_nDealerCounter);
    w.I32(m_nHandsPlayed);
    for (const CTenbou& wallet : m_MatchWallet)
        wallet.SaveFlat(w);
    for (const uint8_t flag : m_bYakitori)
        w.U8(flag);
    w.I32(m_nFreeingSeat);
    w.I32(m_nFreeingCount);
    w.I32(m_nFreeingBits);
    m_Result.SaveFlat(w);
    w.U8(m_bDealerMoves);
    w.U8(m_bHonbaReset);
    // Fills the two flag bytes up to four, matched by Skip(2) when loading.
    w.Zeros(2);
    WriteCopy(w, m_HandStart);
    w.U8(m_bReplaying);
    w.Zeros(3);
    WriteCopy(w, m_PostHand);

    // The deposit, honba and dealer-win count also stand in the table part.
    platform::CByteWriter deposit(m_Snapshot.Part(CTakuSnapshot::kDeposit, CTenbou::kFlatSize));
    m_ReachDeposit.SaveFlat(deposit);
    platform::CByteWriter counters(m_Snapshot.Part(CTakuSnapshot::kRoundCounters, 8));
    counters.I32(m_nHonba);
    counters.I32(m_nDealerWins);
}

// Reads everything into locals first, so a rejected snapshot leaves the match fields as they were.
bool CTakuHanchan::LoadSnapshot(const CTakuSnapshot& snapshot)
{
    platform::CByteReader r(snapshot.Part(CTakuSnapshot::kMatch, CTakuSnapshot::kMatchSize));
    const int state = r.I32();
    const int sub = r.I32();
    const int dealerCounter = r.I32();
    const int handsPlayed = r.I32();
    std::array<CTenbou, kMaxSeats> wallets{};
    bool ok = true;
    for (CTenbou& wallet : wallets)
        ok = wallet.LoadFlat(r) && ok;
    std::array<uint8_t, kMaxSeats> yakitori{};
    for (uint8_t& flag : yakitori)
        flag = r.U8();
    const int freeingSeat = r.I32();
    const int freeingCount = r.I32();
    const int freeingBits = r.I32();
    CTakuResult result;
    ok = result.LoadFlat(r) && ok;
    const uint8_t dealerMoves = r.U8();
    const uint8_t honbaReset = r.U8();
    r.Skip(2);
    CHandCopy handStart;
    ok = ReadCopy(r, handStart) && ok;
    const uint8_t replaying = r.U8();
    r.Skip(3);
    CHandCopy postHand;
    ok = ReadCopy(r, postHand) && ok;

    platform::CByteReader dr(snapshot.Part(CTakuSnapshot::kDeposit, CTenbou::kFlatSize));
    CTenbou deposit;
    ok = deposit.LoadFlat(dr) && ok;
    platform::CByteReader cr(snapshot.Part(CTakuSnapshot::kRoundCounters, 8));
    const int honba = cr.I32();
    const int dealerWins = cr.I32();

    // kNoSeat is allowed as the freeing seat because it stands for none, and 4 is the highest
    // after-hand sub-step.
    ok = ok && r.Ok() && cr.Ok() && state >= kMatchIdle && state <= kMatchStop && sub >= 0 && sub <= 4 &&
         dealerCounter >= 0 && dealerCounter < kMaxSeats && handsPlayed >= 0 && freeingSeat >= 0 &&
         freeingSeat <= kNoSeat && freeingCount >= 0 && freeingCount <= kMaxSeats && freeingBits >= 0 &&
         freeingBits <= 0xF && dealerMoves <= 1 && honbaReset <= 1 && replaying <= 1 && honba >= 0 &&
         dealerWins >= 0;
    for (const uint8_t flag : yakitori)
        ok = ok && flag <= 1;
    if (!ok)
        return false;
    // In a hand the table itself is restored too; it checks its own part.
    if (state >= kMatchStartHand && state <= kMatchAfterHand && !CTaku::LoadSnapshot(snapshot))
        return false;
    ReplaceSnapshot(snapshot);
    // Assigned directly because SetMatchState would set the sub-step back to 0 and could save over
    // the snapshot just taken in.
    m_nMatchState = state;
    m_nMatchSubStep = sub;
    m_nDealerCounter = dealerCounter;
    m_nHandsPlayed = handsPlayed;
    m_MatchWallet = wallets;
    m_bYakitori = yakitori;
    m_nFreeingSeat = freeingSeat;
    m_nFreeingCount = freeingCount;
    m_nFreeingBits = freeingBits;
    m_Result = result;
    m_bDealerMoves = dealerMoves;
    m_bHonbaReset = honbaReset;
    m_HandStart = handStart;
    m_bReplaying = replaying;
    m_PostHand = postHand;
    m_ReachDeposit = deposit;
    m_nHonba = honba;
    m_nDealerWins = dealerWins;
    return true;
}

// Adds up all points on the table. During a hand the seats' wallets are current and the match
// wallets lag until EndOfHand, so only one set is counted, together with the deposit and the
// settlement's pot.
int CTakuHanchan::GetTablePoints() const
{
    int sum = GetReachDeposit().GetTotal();
    const bool inHand = GetRoundState() != kRoundStateNone;
    for (int s = 0; s < GetSeatCount(); ++s)
        sum += inHand ? GetPlayer(s).GetWallet().GetTotal() : GetMatchWallet(s).GetTotal();
    if (inHand)
        sum += GetSettlement().GetPot().GetTotal();
    return sum;
}
