#pragma once

#include "screen/PanelPainter.h"

#include <array>

class CGameEngine;

// The panel painters' view of a running game: the engine's players at each
// display position and its shown copy of the table.
class CEnginePanelGame : public IPanelGame
{
public:
    void SetEngine(CGameEngine* engine) { m_pEngine = engine; }
    // The tenpai flag a draw's pop-up of the position shows.
    void SetTenpai(int pos, bool tenpai) { m_bTenpai[static_cast<std::size_t>(pos & 3)] = tenpai; }

    bool IsSeated(int pos) const override;
    std::string NameAt(int pos) const override;
    int WindAt(int pos) const override;
    int PointsAt(int pos) const override;
    bool IsComputerAt(int pos) const override;
    int RiichiStateAt(int pos) const override;
    SticksCopy SticksAt(int pos) const override;
    bool YakitoriAt(int pos) const override;
    std::string FacePathAt(int pos) const override;
    bool FaceShadowAt(int pos) const override;
    std::string FaceAnimationPathAt(int pos) const override;
    std::string PickLine(int pos, int event) override;
    int Random() override;
    std::array<int, 4> PopupRows(int index, int kind) const override;
    std::string YakuName(int id) const override;

private:
    // The slot and seat at a position; -1 when there is none.
    int SlotAt(int pos) const;
    int SeatAt(int pos) const;

    CGameEngine* m_pEngine = nullptr;
    std::array<bool, 4> m_bTenpai{};
};
