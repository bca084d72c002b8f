#pragma once

#include "shell/modes/TableMode.h"

class IDocServices;

// The network lobby: the session is opened with the connect or host dialog
// and polled once per step; the group is formed and its game started. The
// session and its steps belong to the document's network part (CDocNetModes),
// which the lobby and the network game share; the phase is the one the
// network core works with.
class CNetLobbyMode : public IDocMode
{
public:
    explicit CNetLobbyMode(IDocServices& doc) : m_Doc(doc) {}

    int Step() override;
    int GetPhase() const override { return m_nPhase; }
    void SetPhase(int phase) override { m_nPhase = phase; }
    bool OnMouse(int, int, int, int) override { return false; }
    bool OnKey(unsigned) override { return false; }

private:
    IDocServices& m_Doc;
    int m_nPhase = 0;
};

// The network game: the engine runs with the session's network role, the
// chat bar is open, and the view's input goes to the table while the game is
// shown; after the game the group goes on or breaks up.
class CNetGameMode : public CTableMode
{
public:
    // The phases in which the game's table is shown (started, and playing).
    static constexpr int kPhaseStarted = 1;
    static constexpr int kPhasePlaying = 2;

    explicit CNetGameMode(IDocServices& doc) : CTableMode(doc) {}

    int Step() override;
    int GetPhase() const override { return m_nPhase; }
    void SetPhase(int phase) override { m_nPhase = phase; }
    bool IsGameShown() const override { return m_nPhase == kPhaseStarted || m_nPhase == kPhasePlaying; }

private:
    int m_nPhase = 0;
};
