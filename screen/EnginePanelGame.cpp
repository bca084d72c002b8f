#include "screen/EnginePanelGame.h"

#include "game/engine/GameEngine.h"
#include "rules/Yaku.h"

using namespace screenpanel;

namespace
{
// The stick kinds of a point-stick record, largest first.
constexpr std::array<int, 4> kStickValue = {10000, 5000, 1000, 100};
} // namespace

int CEnginePanelGame::SlotAt(int pos) const
{
    if (m_pEngine == nullptr || pos < 0 || pos > 3)
        return -1;
    const int slot = m_pEngine->GetPlayerAtPos(pos);
    return slot >= 0 && slot < CGameEngine::kSlots ? slot : -1;
}

int CEnginePanelGame::SeatAt(int pos) const
{
    if (m_pEngine == nullptr || pos < 0 || pos > 3)
        return -1;
    const int seat = m_pEngine->GetSeatAtPos(pos);
    return seat >= 0 && seat < 4 ? seat : -1;
}

bool CEnginePanelGame::IsSeated(int pos) const
{
    return SlotAt(pos) >= 0;
}

std::string CEnginePanelGame::NameAt(int pos) const
{
    const int slot = SlotAt(pos);
    return slot < 0 ? std::string() : m_pEngine->GetSlotName(slot);
}

int CEnginePanelGame::WindAt(int pos) const
{
    const int seat = SeatAt(pos);
    if (seat < 0)
        return -1;
    const int wind = m_pEngine->GetShownCopy().round.wind[static_cast<std::size_t>(seat)];
    return wind >= 0 && wind < 4 ? wind : -1;
}

int CEnginePanelGame::PointsAt(int pos) const
{
    const int seat = SeatAt(pos);
    return seat < 0 ? 0 : m_pEngine->GetShownPoints()[static_cast<std::size_t>(seat)];
}

bool CEnginePanelGame::IsComputerAt(int pos) const
{
    return SlotAt(pos) >= 0 && m_pEngine->IsComputerAtPos(pos) != 0;
}

int CEnginePanelGame::RiichiStateAt(int pos) const
{
    const int seat = SeatAt(pos);
    return seat < 0 ? 0 : m_pEngine->GetShownCopy().seat[static_cast<std::size_t>(seat)].riichi.state;
}

SticksCopy CEnginePanelGame::SticksAt(int pos) const
{
    if (m_pEngine == nullptr)
        return {};
    if (pos == kAllPositions)
    {
        SticksCopy pot;
        pot.value = m_pEngine->GetShownCopy().pot;
        return pot;
    }
    const int seat = SeatAt(pos);
    return seat < 0 ? SticksCopy{} : m_pEngine->GetShownCopy().seat[static_cast<std::size_t>(seat)].sticks;
}

bool CEnginePanelGame::YakitoriAt(int pos) const
{
    const int seat = SeatAt(pos);
    return seat >= 0 && m_pEngine->GetRule().Yakitori != 0 &&
           m_pEngine->GetShownCopy().round.seatByte[static_cast<std::size_t>(seat)] != 0;
}

std::string CEnginePanelGame::FacePathAt(int pos) const
{
    const int slot = SlotAt(pos);
    std::string path;
    if (slot >= 0)
        m_pEngine->GetCharaFacePath(slot, path);
    return path;
}

std::string CEnginePanelGame::FaceAnimationPathAt(int pos) const
{
    const int slot = SlotAt(pos);
    std::string path;
    if (slot >= 0)
        m_pEngine->GetCharaFaceBafPath(slot, path);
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

int CEnginePanelGame::Random()
{
    return m_pEngine == nullptr ? 0 : m_pEngine->Random();
}

std::array<int, 4> CEnginePanelGame::PopupRows(int index, int kind) const
{
    std::array<int, 4> rows{};
    if (kind == 2)
    {
        rows[0] = m_bTenpai[static_cast<std::size_t>(index & 3)] ? 1 : 0;
        rows[1] = -1;
        return rows;
    }
    if (kind != 0 && kind != 3)
        return rows;
    // The points that move are the sticks about to arrive or leave.
    const SticksCopy sticks = SticksAt(index);
    int change = 0;
    for (std::size_t k = 0; k < 4; ++k)
        change += sticks.value[2 + 2 * k] * kStickValue[k];
    rows[0] = change;
    return rows;
}

std::string CEnginePanelGame::YakuName(int id) const
{
    if (m_pEngine == nullptr || id < 0 || id > 254)
        return {};
    const CYaku* yaku = m_pEngine->GetYakuData().GetYaku(id);
    return yaku == nullptr ? std::string() : yaku->m_strName;
}
