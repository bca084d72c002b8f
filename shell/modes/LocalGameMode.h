#pragma once

#include "shell/modes/TableMode.h"

#include <cstdint>

class IDocServices;

// A game on this machine: a free, research or local-rule game, a parlour's
// game or the demonstration game of the attract sequence. It seats the
// members, runs the engine one frame per step, settles a parlour game and,
// at the end, hands the document back to the menus, to another game or to
// the shut-down.
class CLocalGameMode : public CTableMode
{
public:
    enum class Phase
    {
        // Seats the members and starts the game.
        Start = 0,
        // The game runs.
        Play = 1,
        // The game ended: the next game or the way out is chosen.
        Ended = 2,
        // Closes the game and the table's display.
        Close = 3,
        // Hands the document to the next mode.
        Leave = 4,
    };

    // How long a demonstration game lasts when nobody clicks.
    static constexpr uint32_t kDemoMs = 90000;

    // How a game is ended on request: the shut-down follows, the menus
    // follow, or the game's own end (the parlour's settling) runs first.
    static constexpr int kEndToShutdown = 0;
    static constexpr int kEndToMenus = 1;
    static constexpr int kEndAsFinished = 2;

    explicit CLocalGameMode(IDocServices& doc) : CTableMode(doc) {}

    int Step() override;
    int GetPhase() const override { return static_cast<int>(m_Phase); }
    void SetPhase(int phase) override { m_Phase = static_cast<Phase>(phase); }
    bool IsGameShown() const override { return m_Phase == Phase::Play; }

    // Ends the game on request (kEnd...), going on in the given phase.
    void End(int kind, int phase);

private:
    int StepStart();
    int StepEnded();
    // Leaves without a game: back to the menus.
    int LeaveToMenus();
    // The started game's table in the window (a parlour's game in the
    // parlour's layout); the game runs.
    int ShowTable(bool parlourLayout);
    Phase m_Phase = Phase::Start;
    int m_nNextMode = docmode::kScreens;
};
