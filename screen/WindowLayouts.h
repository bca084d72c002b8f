#pragma once

#include "records/AppSettings.h"

class CScreenPanels;

// The window layouts: where the floating windows and the movable panels 0-13
// stand, per table size. Two built-in layouts per size (-1 the standard, -2
// the alternative); slot 0 (the layout the last game ended with) and slots
// 1-3 are kept in the settings, with one z-order of panels 0-13 for all.
namespace windowlayout
{
// Pairs of the layout record.
constexpr int kTileNameWindow = 3;
constexpr int kRepeatWindow = 4;
constexpr int kAssistantWindow = 5;
constexpr int kAssistantSize = 6;
constexpr int kScoreGraphWindow = 7;
constexpr int kFirstPanel = 8;
constexpr int kPanels = 14;

// The built-in layout (-1 or -2) of a table size.
PanelPositions Builtin(int size, int layout);
// -2, -1 and 0 are always available; slots 1-3 once saved at that size.
bool IsLayoutAvailable(const CAppSettings& settings, int size, int slot);
// Stores the panels' target positions and z-order with the floating
// windows' pairs 3-7 of windows.
void SaveLayout(CAppSettings& settings, int size, int slot, const CScreenPanels& panels,
                const PanelPositions& windows);
// Sets the target positions and z-order of panels 0-13 from a layout and
// makes them current; the record applied (for the floating windows).
PanelPositions ApplyLayout(const CAppSettings& settings, int size, int slot, CScreenPanels& panels);
// Keeps a face panel (1-4) and its name plate (5-8) together: the one moved
// last takes the other along.
void AlignNamePlate(CScreenPanels& panels, int p);
// Brings a face panel forward with its name plate; the balloons being shown
// stay in front of both.
void BringFaceForward(CScreenPanels& panels, int face);
// Moves the seat-drawing banner (panel 24) of a table size to where it
// covers least: never the row of wind tiles to pick from, as little as it can
// of the shown faces and name plates and of the rest of the seat drawing,
// and of equal places the one nearest the middle of the table's upper half.
void PlaceBanner(CScreenPanels& panels, int size);
} // namespace windowlayout
