/*
 * Moves data between the engine, which keeps it by player slot, and the table, which keeps it by
 * seat. Before play it hands over the rule, each seat's thinking parameters and the statistics.
 * Afterwards it takes the statistics back and adds the hand's win, draw or abort to the counters
 * in m_SlotChara. The seat loops translate through m_Seats.GetSeatPlayer and skip a seat whose
 * slot fails IsSlot. The offer of a stacked deal and the list of yakuman records use the same
 * translation.
 */
#include "characters/CharaParams.h"
#include "engine/EngineTexts.h"
#include "engine/GameEngine.h"
#include "game/Player.h"
#include "game/TableRule.h"
#include "game/TakuGame.h"
#include "rules/SeatCtrl.h"

#include <cstdio>

namespace
{
constexpr int kSeats = 4;

bool HasOpenMeld(const CTaku& table, int seat)
{
    const CSeatCtrl* ctrl = table.GetPlayer(seat).GetController();
    return ctrl && ctrl->m_Naki.HasOpenMeld();
}

bool InRiichi(const CTaku& table, int seat) { return table.GetPlayer(seat).GetReachState() != kReachNone; }
} // namespace

// ---- the rule at the table

void CGameEngine::ApplyRuleToTable()
{
    // A network guest's table gets no rule or yaku table from here, since its host plays the game.
    if (!m_pTakuGame || m_nGameType == kGameNetGuest)
        return;
    ApplyRuleRecord(*m_pTakuGame, m_Rule);
    m_pTakuGame->SetYakuTable(m_pYakuData->GetTable());
}

// ---- the characters' parameters at the table

void CGameEngine::RefreshSeatParams()
{
    // The ranks come first, because ApplyCharaParams reads GetRank for every seat in the loop
    // below.
    ComputeRanks(GetShownPoints());
    for (int seat = 0; seat < kSeats; ++seat)
        ApplyCharaParams(seat);
}

void CGameEngine::ApplyCharaParams(int seat)
{
    if (!m_pTakuGame || seat < 0 || seat >= kSeats)
        return;
    const int slot = m_Seats.GetSeatPlayer(seat);
    if (!IsSlot(slot))
        return;
    // A computer plays by its own character; the thinking behind a user's or
    // a remote player's seat (advice, proxy play) is its assistant's, or the
    // default character's, as is a member seated to play on for another.
    CPdatDoc fallback;
    // The pointer starts at the slot's own character and may be turned to the assistant or to
    // fallback. That is why fallback lives at function scope: it has to outlast the branches until
    // MakeSeatParams has read it.
    const CPdatDoc* chara = &m_SlotChara[Slot(slot)];
    // Tested before the control kind, so a member marked to play the default character gets it
    // even where an assistant is set.
    if (m_NetSeats.PlaysDefaultChara(slot))
    {
        fallback.LoadDefaultChara();
        chara = &fallback;
    }
    else if (m_Seats.GetControl(slot) != kControlComputer)
    {
        if (HasAssistant(slot))
        {
            chara = &m_Assistant[Slot(slot)];
        }
        else
        {
            fallback.LoadDefaultChara();
            chara = &fallback;
        }
    }
    CPlayer& player = m_pTakuGame->GetPlayer(seat);
    player.SetThinkKind(chara->m_ThinkKind);

    const std::array<int32_t, 4> points = GetShownPoints();
    // The character picks its parameter set by the situation: hand count, dealer flag, rank, own
    // points and top points. The rank is handed over one higher than GetRank gives it, so 0 goes
    // in as 1. As these inputs change during a game, the set holds only until the next refresh.
    const int set =
        chara->SelectCondition(m_pTakuGame->GetHandCount(), seat == m_pTakuGame->GetDealer() ? 1 : 0,
                               GetRank(seat) + 1, points[static_cast<std::size_t>(seat)], m_nTopPoints);
    // Kept by slot, not seat, so GetParamSet can answer for a player wherever it sits.
    m_nParamSet[Slot(slot)] = set;
    player.SetParams(MakeSeatParams(*chara, set));
    player.SetSortRedOption(1);
    // A character that keeps its hand unsorted gets the deal and its draws
    // in the order the tiles come.
    player.GetSortOrder().SetNoSort(IsNoAutoSort(slot) != 0);
}

// ---- statistics

void CGameEngine::StatsToSeats()
{
    for (int seat = 0; seat < kSeats; ++seat)
        StatsToSeat(seat);
}

// Loads the seat's two statistics stores, user and thinking, and sets the target that tells
// StatsToCharacters which of them to read back. Run it before StatsToCharacters, which relies on
// that target.
void CGameEngine::StatsToSeat(int seat)
{
    const int slot = m_Seats.GetSeatPlayer(seat);
    if (!m_pTakuGame || !IsSlot(slot))
        return;
    CTakuGame& t = *m_pTakuGame;
    const CPdatDoc& chara = m_SlotChara[Slot(slot)];
    const auto give = [&](const CPdatDoc& from, bool userSet)
    {
        // A category without a record is passed over, so the table keeps what it holds there.
        for (int cat = 0; cat < CPdatDoc::kStatCount; ++cat)
            if (const CPlayStats* stats = from.GetStatRecord(cat))
            {
                if (userSet)
                    t.SetUserStats(seat, cat, *stats);
                else
                    t.SetThinkingStats(seat, cat, *stats);
            }
    };
    // A computer thinks with its character's statistics, but the target kStatsNowhere keeps the
    // table's figures from being written back to it.
    if (m_Seats.GetControl(slot) == kControlComputer)
    {
        give(chara, false);
        t.SetStatsTarget(seat, kStatsNowhere);
    }
    else if (HasAssistant(slot))
    {
        // The player's own record goes to the user store and the assistant's to the thinking
        // store. Only the user store returns, so play at the table leaves the assistant's record
        // as it was.
        give(chara, true);
        give(m_Assistant[Slot(slot)], false);
        t.SetStatsTarget(seat, kStatsToUser);
    }
    else
    {
        // With no assistant the player's own record fills the thinking store, and the target must
        // name that store for the record to come back.
        give(chara, false);
        t.SetStatsTarget(seat, kStatsToThinking);
    }
}

// Writes the table's statistics back into the slot's character, never into the assistant. It goes
// through every category, also those for which StatsToSeat found no record to give.
void CGameEngine::StatsToCharacters()
{
    if (!m_pTakuGame)
        return;
    for (int seat = 0; seat < kSeats; ++seat)
    {
        const int slot = m_Seats.GetSeatPlayer(seat);
        if (!IsSlot(slot))
            continue;
        const int target = m_pTakuGame->GetStatsTarget(seat);
        if (target == kStatsNowhere)
            continue;
        CPdatDoc& chara = m_SlotChara[Slot(slot)];
        for (int cat = 0; cat < CPdatDoc::kStatCount; ++cat)
            chara.SetStatRecord(cat, target == kStatsToUser ? m_pTakuGame->GetUserStats(seat, cat)
                                                            : m_pTakuGame->GetThinkingStats(seat, cat));
    }
}

// Adds what each finished hand counts for every seated player, whatever its outcome. The table
// must exist, which the callers check first. An aborted hand arrives with win false and so counts
// as a draw.
void CGameEngine::CountCommonHandStats(bool win)
{
    for (int seat = 0; seat < kSeats; ++seat)
    {
        const int slot = m_Seats.GetSeatPlayer(seat);
        if (!IsSlot(slot))
            continue;
        RecordCounters& c = m_SlotChara[Slot(slot)].m_Counters;
        ++c[counter::kHands];
        if (!win)
            ++c[counter::kDraws];
        // A concealed kan is no call.
        if (HasOpenMeld(*m_pTakuGame, seat))
            ++c[counter::kCallHands];
    }
}

// Counts the hand for all seats, then the wins row by row, then the deal-in of the payer. Several
// winners on one discard each get their own row, while the payer's deal-in is counted once.
void CGameEngine::CountWinStats()
{
    if (!StatsAreCounted() || !m_pTakuGame)
        return;
    const CTakuGame& t = *m_pTakuGame;
    const CTakuEventWin& event = *m_pWinEvent;
    CountCommonHandStats(true);
    bool riichiWinner = false;
    bool openWinner = false;
    for (int row = 0; row < event.GetWinnerCount() && row < CTakuEventWin::kRows; ++row)
    {
        const int winner = event.GetWinnerSeat(row);
        const int slot = m_Seats.GetSeatPlayer(winner);
        if (!IsSlot(slot))
            continue;
        // Gathered over all rows, because the payer's counters below depend on whether any winner
        // was in riichi or had an open hand.
        riichiWinner = riichiWinner || InRiichi(t, winner);
        openWinner = openWinner || HasOpenMeld(t, winner);
        CPdatDoc& chara = m_SlotChara[Slot(slot)];
        const bool dealer = event.IsDealer(row);
        ++chara.m_Counters[dealer ? counter::kDealerWins : counter::kOtherWins];
        chara.m_Counters[dealer ? counter::kDealerWinPoints : counter::kOtherWinPoints] +=
            event.GetPaymentSum(row, winner);
        for (int y = 0; y < event.GetYakuCount(row); ++y)
        {
            const int id = event.GetYaku(row, y).m_nId;
            // The id is used as an index into m_YakuWins, so ids outside the array are left
            // uncounted.
            if (id >= 0 && id < CPdatDoc::kYakuCount)
                ++chara.m_YakuWins[static_cast<std::size_t>(id)];
        }
    }
    const int payer = event.GetPayer();
    const int payerSlot = m_Seats.GetSeatPlayer(payer);
    // A win by self-draw ends here, as nobody dealt in.
    if (!event.IsByDiscard() || !IsSlot(payerSlot))
        return;
    RecordCounters& c = m_SlotChara[Slot(payerSlot)].m_Counters;
    ++c[counter::kDealIns];
    // The first two counters do not exclude each other. A discard that a riichi hand and an open
    // hand both win raises kDealInToRiichi and the one after it, though kDealIns rises by one. The
    // third rises only when neither kind of winner was found, as with a single concealed hand
    // without riichi.
    if (riichiWinner)
        ++c[counter::kDealInToRiichi];
    if (openWinner)
        ++c[counter::kDealInToRiichi + 1];
    if (!riichiWinner && !openWinner)
        ++c[counter::kDealInToRiichi + 2];
    // Exactly one of three neighbouring counters rises, by the payer's own state: in riichi, ready
    // without riichi, or neither. Riichi is tested first, so such a payer is not counted as merely
    // ready.
    if (InRiichi(t, payer))
        ++c[counter::kDealInInRiichi];
    else if (event.WasPayerReady())
        ++c[counter::kDealInInRiichi + 1];
    else
        ++c[counter::kDealInInRiichi + 2];
}

void CGameEngine::CountDrawStats()
{
    if (!StatsAreCounted() || !m_pTakuGame)
        return;
    CTakuEventPlayers event;
    // Without a draw event nothing is counted, not even the hand itself.
    if (!m_pTakuGame->CopyDrawEvent(event))
        return;
    CountCommonHandStats(false);
    for (int seat = 0; seat < kSeats; ++seat)
    {
        const int slot = m_Seats.GetSeatPlayer(seat);
        if (!IsSlot(slot))
            continue;
        CPdatDoc& chara = m_SlotChara[Slot(slot)];
        if (event.IsReady(seat))
            ++chara.m_Counters[counter::kDrawTenpai];
        for (int y = 0; y < event.GetYakuCount(seat); ++y)
        {
            const int id = event.GetYaku(seat, y).m_nId;
            // Yaku credited at a draw go into the same m_YakuWins as those of won hands.
            if (id >= 0 && id < CPdatDoc::kYakuCount)
                ++chara.m_YakuWins[static_cast<std::size_t>(id)];
        }
    }
}

// An abort adds only the common counters; readiness and yaku are left out.
void CGameEngine::CountAbortStats()
{
    if (!StatsAreCounted() || !m_pTakuGame)
        return;
    CountCommonHandStats(false);
}

// ---- the stacked-deal offer and the yakuman record

void CGameEngine::AskStackedDeal()
{
    if (!m_pTakuGame)
        return;
    const int yaku = m_Host.Dialogs().AskStackedYaku(m_pTakuGame->GetYakuTable());
    const int seat = m_Seats.PlayerToSeat(GetUserPlayer());
    // A negative answer means no yaku was chosen, and a user without a seat has no hand to stack.
    if (yaku < 0 || seat < 0)
        return;
    // The last argument is 2, 3 or 4 for a non-negative random number; 7, for instance, leaves 1
    // and gives 3.
    m_pTakuGame->RequestStackedDeal(seat, yaku, Random() % 3 + 2);
}

void CGameEngine::RecordYakuman()
{
    if (m_nGameType == kGameResearch || m_nGameType == kGameLevel1 || !m_pWinEvent)
        return;
    const CTakuEventWin& event = *m_pWinEvent;
    std::vector<YakumanRecordEntry> entries;
    const EngineLocalTime now = m_Host.App().GetLocalTime();
    char date[32];
    std::snprintf(date, sizeof date, "%04d/%02d/%02d", now.year, now.month, now.day);
    // A self-draw has no loser, so the name stays empty for every entry.
    const std::string loser =
        event.IsByDiscard() ? GetCharaName(m_Seats.GetSeatPlayer(event.GetPayer())) : std::string();
    for (int row = 0; row < event.GetWinnerCount() && row < CTakuEventWin::kRows; ++row)
    {
        const int cls = event.GetLimitClass(row);
        if (cls != kLimitClassYakuman && cls != kLimitClassCountedYakuman)
            continue;
        const int winner = event.GetWinnerSeat(row);
        const int slot = m_Seats.GetSeatPlayer(winner);
        YakumanRecordEntry base;
        base.winnerName = GetCharaName(slot);
        base.loserName = loser;
        base.date = date;
        base.winnerComputer = m_Seats.GetControl(slot) == kControlComputer ? 1 : 0;
        base.winnerDealer = event.IsDealer(row) ? 1 : 0;
        base.byDiscard = event.IsByDiscard() ? 1 : 0;
        // A counted yakuman becomes a single entry under a fixed name, since no one yaku of the
        // hand made it.
        if (cls == kLimitClassCountedYakuman)
        {
            base.yakuName = enginetext::kCountedYakumanText;
            entries.push_back(base);
            continue;
        }
        // Otherwise each yaku of the row gets an entry of its own, and base is reused with only
        // the name changed. A hand with two yaku adds two entries that share winner, loser and
        // date. An id the yaku data does not know still adds an entry, with an empty name.
        for (int y = 0; y < event.GetYakuCount(row); ++y)
        {
            const CYaku* yaku = m_pYakuData->GetYaku(event.GetYaku(row, y).m_nId);
            base.yakuName = yaku ? yaku->m_strName : std::string();
            entries.push_back(base);
        }
    }
    if (!entries.empty())
        m_Host.Dialogs().AddYakumanRecords(entries);
}
