#pragma once

#include "engine/EngineHost.h"
#include "picture/DibPicture.h"

#include <cstdint>
#include <memory>

// The 38 screen panels float over the table; the index fixes each one's role.
namespace screenpanel
{
constexpr int kPanelCount = 38;
// "All panels" for creation and freeing, and "no panel" for the hit test.
constexpr int kPanelAll = 38;
constexpr int kPanelNone = 38;

constexpr int kPanelSeatMap = 0;
constexpr int kPanelFace = 1;        // + display position
constexpr int kPanelNamePlate = 5;   // + display position
constexpr int kPanelSeatInfo = 9;    // + display position
constexpr int kPanelWallTiles = 13;
// The wall-tiles panel folded: only its heading tab at its top left corner.
constexpr int kWallTilesTabWidth = 56;
constexpr int kWallTilesTabHeight = 24;
constexpr int kPanelBalloon = 14;    // + display position
constexpr int kPanelPopup = 18;      // + display position; 22 the central one
constexpr int kPanelCentralPopup = 22;
constexpr int kPanelPause = 23;
constexpr int kPanelBanner = 24;
constexpr int kPanelDraggedTile = 25;
constexpr int kPanelDeposit = 26;
constexpr int kPanelReachCutIn = 27;
constexpr int kPanelTutorial = 28;
constexpr int kPanelAdvice = 29;
constexpr int kPanelBlink = 30;
constexpr int kPanelMenu2 = 31;
constexpr int kPanelMenu1 = 32;
constexpr int kPanelMenu0 = 33;
constexpr int kPanelMenuButton = 34;
constexpr int kPanelActionBar = 35;
constexpr int kPanelRoundStrip = 36;
constexpr int kPanelBottomStrip = 37;

// Panel flags.
constexpr uint32_t kPanelMovable = 0x01;
// With kPanelMovable: the whole rectangle is hit, key-coloured pixels too.
constexpr uint32_t kPanelRectHit = 0x02;
constexpr uint32_t kPanelNeverHit = 0x04;
constexpr uint32_t kPanelPinned = 0x08;
constexpr uint32_t kPanelShadow = 0x10;

// The shadow lies this far to the right of its panel; the save-under of a
// shadowed panel is this much wider.
constexpr int kPanelShadowWidth = 16;

// Colours are colour references 0x00BBGGRR; the panels' colour key is pure green.
constexpr uint32_t kPanelKeyColour = 0x0000FF00;
} // namespace screenpanel

struct PanelState
{
    bool visible = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// One screen panel: the picture it shows, where it is now (current) and where
// the next composition puts it (target), and the pixels it covers.
struct CScreenPanel
{
    uint32_t flags = screenpanel::kPanelMovable;
    PanelState current;
    PanelState target;
    bool dirty = false;
    std::unique_ptr<CDibPicture> main;
    std::unique_ptr<CDibPicture> shadow;
    // The screen pixels under the panel (and its shadow).
    std::unique_ptr<CDibPicture> saveUnder;
    // The part that holds the content; a dragged panel snaps by it.
    EngineRect content;
    bool keyEnabled = true;
    uint32_t keyColour = screenpanel::kPanelKeyColour;
    int opacity = 10000;
    // Filled with the frame colour behind the picture; empty means no fill.
    EngineRect frame;
    uint32_t frameColour = 0;
    int frameOpacity = 10000;
    // The part of the panel that is drawn; empty draws nothing.
    EngineRect visiblePart;
    // The point of the main surface shown at the visible part's top left.
    int offsetX = 0;
    int offsetY = 0;

    bool HasShadow() const { return (flags & screenpanel::kPanelShadow) != 0; }
    // The width the panel covers on the screen: with its shadow when it has one.
    int CoverWidth(const PanelState& s) const { return s.width + (HasShadow() ? screenpanel::kPanelShadowWidth : 0); }
};
