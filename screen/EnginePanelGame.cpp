/*
 * Answers the panel painters' questions about a display position from the running engine. A
 * position is first turned into a slot, which leads to the player's name, face and lines, or into
 * a seat, which leads to the wind, points, riichi, sticks and payments in the engine's view. Both
 * lookups give -1 without an engine or a valid position, and the callers turn that into a neutral
 * answer. The tenpai flags are the one thing held here, and SetTenpai must set them before a
 * draw's pop-up asks for them.
 */
#include "screen/EnginePanelGame.h"

#include "engine/GameEngine.h"
#include "rules/Yaku.h"
#include "screen/WinSummary.h"

using namespace screenpanel;

// A result of 0 or more also proves that the engine is set, so callers use m_pEngine after this
// check alone. The result is checked against kSlots as well, which makes it usable as an index.
int CEnginePanelGame::SlotAt(int pos) const
{
    if (m_pEngine == nullptr || pos < 0 || pos > 3)
        return -1;
    const int slot = m_pEngine->Seats().GetPlayerAtPos(pos);
    return slot >= 0 && slot < CGameEngine::kSlots ? slot : -1;
}

// Gives the same guarantee as SlotAt, but for the arrays indexed by table seat; a slot must not be
// used in its place.
int CEnginePanelGame::SeatAt(int pos) const
{
    if (m_pEngine == nullptr || pos < 0 || pos > 3)
        return -1;
    const int seat = m_pEngine->Seats().GetSeatAtPos(pos);
    return seat >= 0 && seat < 4 ? seat : -1;
}

bool CEnginePanelGame::IsSeated(int pos) const { return SlotAt(pos) >= 0; }

std::string CEnginePanelGame::NameAt(int pos) const
{
    const int slot = SlotAt(pos);
    return slot < 0 ? std::string() : m_pEngine->View().GetSlotName(slot);
}

int CEnginePanelGame::WindAt(int pos) const
{
    const int seat = SeatAt(pos);
    if (seat < 0)
        return -1;
    const int wind = m_pEngine->View().GetShownCopy().round.wind[static_cast<std::size_t>(seat)];
    return wind >= 0 && wind < 4 ? wind : -1;
}

// 0 can be a real score or an empty position; IsSeated tells whether a player is there.
int CEnginePanelGame::PointsAt(int pos) const
{
    const int seat = SeatAt(pos);
    return seat < 0 ? 0 : m_pEngine->View().GetShownPoints()[static_cast<std::size_t>(seat)];
}

bool CEnginePanelGame::IsComputerAt(int pos) const
{
    return SlotAt(pos) >= 0 && m_pEngine->Seats().IsComputerAtPos(pos) != 0;
}

int CEnginePanelGame::RiichiStateAt(int pos) const
{
    const int seat = SeatAt(pos);
    return seat < 0 ? 0 : m_pEngine->View().GetShownCopy().seat[static_cast<std::size_t>(seat)].riichi.state;
}

SticksCopy CEnginePanelGame::SticksAt(int pos) const
{
    // Tested here because the pot of all positions is read without SeatAt, which otherwise checks
    // the engine.
    if (m_pEngine == nullptr)
        return {};
    if (pos == kAllPositions)
    {
        SticksCopy pot;
        pot.value = m_pEngine->View().GetShownCopy().pot;
        return pot;
    }
    const int seat = SeatAt(pos);
    return seat < 0 ? SticksCopy{}
                    : m_pEngine->View().GetShownCopy().seat[static_cast<std::size_t>(seat)].sticks;
}

// The seat's byte counts only while the rule is on, so a byte left set shows nothing in a game
// without yakitori.
bool CEnginePanelGame::YakitoriAt(int pos) const
{
    const int seat = SeatAt(pos);
    return seat >= 0 && m_pEngine->View().GetRule().Yakitori != 0 &&
           m_pEngine->View().GetShownCopy().round.seatByte[static_cast<std::size_t>(seat)] != 0;
}

std::string CEnginePanelGame::FacePathAt(int pos) const
{
    const int slot = SlotAt(pos);
    std::string path;
    if (slot >= 0)
        m_pEngine->View().GetCharaFacePath(slot, path);
    return path;
}

std::string CEnginePanelGame::FaceAnimationPathAt(int pos) const
{
    const int slot = SlotAt(pos);
    std::string path;
    if (slot >= 0)
        m_pEngine->View().GetCharaFaceBafPath(slot, path);
    return path;
}

bool CEnginePanelGame::FaceShadowAt(int pos) const
{
    const int slot = SlotAt(pos);
    return slot >= 0 && m_pEngine->GetSlotChara(slot).m_Shadow != 0;
}

std::string CEnginePanelGame::PickLine(int pos, int event)
{
    const int slot = SlotAt(pos);
    std::string line;
    if (slot >= 0)
        m_pEngine->PickSerifu(line, slot, event, -1);
    return line;
}

int CEnginePanelGame::Random() { return m_pEngine == nullptr ? 0 : m_pEngine->Random(); }

// The meaning of the rows depends on the kind: 0 is a win, 2 the tenpai flag and 3 the payments of
// an exhaustive draw. Another kind, or an empty position for 0 and 3, gives four zeros.
std::array<int, 4> CEnginePanelGame::PopupRows(int index, int kind) const
{
    std::array<int, 4> rows{};
    if (kind == 2)
    {
        // Kind 2 works without an engine; the mask matches the one in SetTenpai, so both reach the
        // same flag.
        rows[0] = m_bTenpai[static_cast<std::size_t>(index & 3)] ? 1 : 0;
        rows[1] = -1;
        return rows;
    }
    const int seat = SeatAt(index);
    if (seat < 0 || (kind != 0 && kind != 3))
        return rows;
    if (kind == 3)
    {
        // The exhaustive draw's copy: per seat tenpai, total, noten and
        // nagashi payment after the dealer.
        const auto& draw = m_pEngine->View().GetDrawResult();
        // Joins four bytes, lowest first, as unsigned values so that no shift reaches a sign bit.
        // The bytes 18 FC FF FF give 0xFFFFFC18, which is -1000.
        const auto at = [&draw](std::size_t offset)
        {
            return static_cast<int32_t>(static_cast<uint32_t>(draw[offset]) |
                                        (static_cast<uint32_t>(draw[offset + 1]) << 8) |
                                        (static_cast<uint32_t>(draw[offset + 2]) << 16) |
                                        (static_cast<uint32_t>(draw[offset + 3]) << 24));
        };
        // Each seat has 16 bytes after the first 4: seat 2 starts at 36, so its noten payment is
        // at 44 and its nagashi payment at 48.
        const std::size_t base = 4 + 16 * static_cast<std::size_t>(seat);
        rows[0] = at(base + 8);
        rows[1] = at(base + 12);
        return rows;
    }
    // A win: what the seat won or paid over every winner's row; the riichi
    // sticks only from the rows the seat won itself.
    WinSummary win;
    if (!win.Read(m_pEngine->View().GetWinResult()))
        return rows;
    // With several winners a seat's amounts add up: -2000 points in one row and -3900 in another
    // show as -5900.
    for (int r = 0; r < win.winners; ++r)
    {
        const WinSummary::Row& row = win.row[static_cast<std::size_t>(r)];
        const WinSummary::SeatPay& pay = row.pay[static_cast<std::size_t>(seat)];
        rows[0] += pay.points;
        if (row.winner == seat)
            rows[1] += pay.sticks;
        rows[2] += pay.honba;
        rows[3] += pay.gift;
    }
    return rows;
}

std::string CEnginePanelGame::YakuName(int id) const
{
    // Ids outside 0-254 are refused before the lookup; an id without an entry also gives an empty
    // name.
    if (m_pEngine == nullptr || id < 0 || id > 254)
        return {};
    const CYaku* yaku = m_pEngine->View().GetYakuData().GetYaku(id);
    return yaku == nullptr ? std::string() : yaku->m_strName;
}
