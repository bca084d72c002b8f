/*
 * Lets the computer seats' thinking work on the running game through the IThinkTable interface.
 * The constructor fixes what a view can do: built from const objects it only answers queries,
 * built from mutable ones it can also run CheckRiichi. Results are looked up in the table and the
 * seats on each call, so both objects must outlive the view.
 */
#pragma once

#include "characters/ThinkContext.h"

// Names are enough here because the class holds only references and pointers to these types.
class CPlayer;
class CTaku;

// The game's table and one of its seats as that seat's thinking reads them. Built on the
// stack for one decision; it keeps references only.
class CThinkTakuView final : public IThinkTable
{
public:
    // A view for queries: the riichi judgement answers FALSE through it.
    CThinkTakuView(const CTaku& taku, const CPlayer& own);
    // A view for decisions, through which the own seat's riichi judgement may run.
    CThinkTakuView(CTaku& taku, CPlayer& own);

    int GetSeatCount() const override;
    int GetOwnSeat() const override;
    int GetDealer() const override;
    int GetTurnSeat() const override;
    int GetRoundWind() const override;
    int GetStage() const override;
    const CYakuTable& GetYakuTable() const override;
    std::span<const uint8_t> GetYakuOrder() const override;
    int GetUnseenCount(int kind) const override;
    CPai GetLatestDiscard() const override;
    bool IsDiscardedSinceLastOf(int seat, int kind) const override;
    int GetHonba() const override;
    int GetHonbaUnit() const override;
    int GetReachStickCount() const override;
    int GetHandCount() const override;
    bool IsManganKiriage() const override;
    int GetRankOfSeat(int seat) const override;
    int GetSeatOfRank(int rank) const override;
    int CalcWinPoints(int han, int fu, int mangan, int winner, int payer, bool tsumo) const override;

    int GetRiichiState(int seat) const override;
    bool IsOpenRiichi(int seat) const override;
    bool IsIppatsuChance(int seat) const override;
    int GetSeatWind(int seat) const override;
    int GetPoints(int seat) const override;
    const CSeatCtrl* GetController(int seat) const override;
    const CKawa& GetKawa(int seat) const override;
    bool IsFuritenPai(int seat, const CPai& tile) const override;
    int GetFlushSuitGuess(int seat) const override;
    bool IsYakuOutOfReach(int seat, int yakuId) const override;
    int JudgeYakuPercent(const CYaku& yaku, int seat, const CTehai& tiles) const override;
    const ISeatCtrlSeat& GetCtrlSeat(int seat) const override;
    const ISeatCtrlTable& GetCtrlTable() const override;

    const ThinkSettings& GetSettings() const override;
    int GetFlushReading(int level) const override;
    int GetTanyaoReading(int level) const override;
    int GetChantaReading(int level) const override;
    int GetYakumanReading(int level) const override;
    int GetStrongYakumanReading(int level) const override;
    int GetGuessReading(int level) const override;
    int GetDoraReading() const override;
    int GetWallReading() const override;
    // False means either that the judgement advised against riichi or that it could not run at
    // all; the caller cannot tell the two apart.
    bool CheckRiichi(const CSeatCtrl& waiting) const override;

private:
    const CPlayer& Seat(int seat) const;

    // Reference members also rule out assignment, so a view stays tied to the table and seat it
    // was built with.
    const CTaku& m_Taku;
    const CPlayer& m_Own;
    // Set together with m_pMutableOwn by the mutable constructor, and otherwise both null. When
    // set, they point to the same objects as the two references above.
    CTaku* m_pMutableTaku = nullptr;
    CPlayer* m_pMutableOwn = nullptr;
};
