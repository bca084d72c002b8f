#pragma once

#include <array>
#include <cstddef>

// Control kinds of a player slot.
constexpr int kControlUser = 0;
constexpr int kControlComputer = 1;
constexpr int kControlRemote = 2;

// The display position and seat value "none".
constexpr int kNoPosition = 4;

// Who sits where: the player slot (the participant) and the table seat at
// each display position (0 the bottom, the local user's view, then round the
// table), and how each slot is played (the user, the computer, a remote
// player). The screen draws by position, the table plays by seat and the
// characters belong to slots; these maps turn one into the other.
class CSeatMap
{
public:
    static constexpr int kSlots = 4;

    // Every position empty; the slots' control kinds stay.
    void ClearPositions()
    {
        m_nPosPlayer.fill(kNoPosition);
        m_nPosSeat.fill(-1);
    }

    void SetPlayerAtPos(int pos, int slot)
    {
        if (IsSlot(pos))
            m_nPosPlayer[Index(pos)] = slot;
    }
    int GetPlayerAtPos(int pos) const { return IsSlot(pos) ? m_nPosPlayer[Index(pos)] : kNoPosition; }
    int PlayerToPos(int slot) const
    {
        for (int pos = 0; pos < kSlots; ++pos)
            if (m_nPosPlayer[Index(pos)] == slot)
                return pos;
        return kNoPosition;
    }

    void SetSeatAtPos(int pos, int seat)
    {
        if (IsSlot(pos))
            m_nPosSeat[Index(pos)] = seat;
    }
    int GetSeatAtPos(int pos) const { return IsSlot(pos) ? m_nPosSeat[Index(pos)] : -1; }
    int SeatToPos(int seat) const
    {
        if (!IsSlot(seat))
            return kNoPosition;
        for (int pos = 0; pos < kSlots; ++pos)
            if (m_nPosSeat[Index(pos)] == seat)
                return pos;
        return kNoPosition;
    }

    // The slot at a seat and the seat of a slot, through their position; -1
    // when the seat or the slot has no position.
    int GetSeatPlayer(int seat) const
    {
        const int pos = SeatToPos(seat);
        return pos == kNoPosition ? -1 : m_nPosPlayer[Index(pos)];
    }
    int PlayerToSeat(int slot) const
    {
        const int pos = PlayerToPos(slot);
        return pos == kNoPosition ? -1 : m_nPosSeat[Index(pos)];
    }

    // The slot's control kind (kControlUser, kControlComputer,
    // kControlRemote); -1 for a value that is not a slot.
    void SetSeatComputer(int slot, int kind)
    {
        if (IsSlot(slot))
            m_nControl[Index(slot)] = kind;
    }
    int GetControl(int slot) const { return IsSlot(slot) ? m_nControl[Index(slot)] : -1; }
    int IsComputerAtPos(int pos) const { return GetControl(GetPlayerAtPos(pos)); }
    bool AreAllSeatsComputer() const
    {
        for (int kind : m_nControl)
            if (kind != kControlComputer)
                return false;
        return true;
    }

    // Where seat a sits seen from seat b: 0 next, 1 opposite, 2 previous;
    // -1 for the same seat.
    static int GetRelativeSeat(int a, int b)
    {
        if (a > b)
            return a - b - 1;
        if (a < b)
            return a - b + 3;
        return -1;
    }

private:
    static bool IsSlot(int v) { return v >= 0 && v < kSlots; }
    static std::size_t Index(int v) { return static_cast<std::size_t>(v & 3); }

    std::array<int, kSlots> m_nPosPlayer{kNoPosition, kNoPosition, kNoPosition, kNoPosition};
    std::array<int, kSlots> m_nPosSeat{-1, -1, -1, -1};
    std::array<int, kSlots> m_nControl{};
};

// What the network marks on the player slots and on the local member: each
// slot's member id and whether its member thinks by the default character
// whatever its own (a player seated to play on for one who left); whether the
// local member watches, has asked for an assistant (the network layer opens
// the selection), or lets the computer play for it. The network role and the
// network game's menus set them; the game reads them.
class CNetSeats
{
public:
    static constexpr int kSlots = 4;

    void SetMemberId(int slot, int id) { m_nMemberId[Index(slot)] = id; }
    int GetMemberId(int slot) const { return m_nMemberId[Index(slot)]; }
    void SetPlaysDefaultChara(int slot, bool on) { m_fDefaultChara[Index(slot)] = on ? 1 : 0; }
    bool PlaysDefaultChara(int slot) const { return m_fDefaultChara[Index(slot)] != 0; }
    void ClearDefaultCharas() { m_fDefaultChara = {}; }
    void SetSpectator(int on) { m_fSpectator = on; }
    int IsSpectator() const { return m_fSpectator; }
    void SetAssistRequest(int on) { m_fAssistRequest = on; }
    int GetAssistRequest() const { return m_fAssistRequest; }
    void SetProxyPlay(int on) { m_fProxyPlay = on; }
    bool IsProxyPlay() const { return m_fProxyPlay != 0; }

private:
    static std::size_t Index(int slot) { return static_cast<std::size_t>(slot & 3); }

    std::array<int, kSlots> m_nMemberId{};
    std::array<int, kSlots> m_fDefaultChara{};
    int m_fSpectator = 0;
    int m_fAssistRequest = 0;
    int m_fProxyPlay = 0;
};
