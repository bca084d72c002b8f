#pragma once

#include "engine/TableCopy.h"
#include "screen/GameScreen.h"

#include <QFont>

#include <array>
#include <functional>
#include <memory>
#include <string>

class CFaceAnimation;
class CDibPicture;
class CDibSurface;
class CTableGraphics;

// What the result dialogs show of the game besides their own records: the
// players by slot (names, still faces, face archives, who is the user), the
// map from table seats to slots, the hands of the last hand with the fu
// breakdown of each winner, and the tiles they are drawn with. The window's
// host fills it from the engine; tests and screenshots fill it by hand.
class CResultTable
{
public:
    static constexpr int kSlots = 4;
    static constexpr int kWinners = 3;

    struct Player
    {
        std::string name;
        // The still face (no expression); null without one.
        std::shared_ptr<const CDibSurface> face;
        // The face picture file, read where the still face is not enough.
        std::string facePath;
        // The face player lent for the end-of-game expressions; null in
        // network games and for players without a face archive.
        CFaceAnimation* animation = nullptr;
        bool user = false;
    };

    std::array<Player, kSlots> player;
    // The player slot at each table seat; -1 for none.
    std::array<int, kSlots> seatPlayer{0, 1, 2, 3};
    int gameType = 0;
    // The rule's starting points.
    int startPoints = 25000;
    // The round index as the game shows it (the rule's kind of match).
    std::function<int(int)> adjustRound;
    // Plays a voice of a slot's character (kind of the voice table).
    std::function<void(int slot, int kind)> playVoice;

    // The hands of the last hand by table seat, and each winner row's fu
    // breakdown with the hand it was read from.
    std::array<HandCopy, kSlots> hand{};
    std::array<MeldsCopy, kSlots> melds{};
    std::array<HandBreakdown, kWinners> breakdown{};
    std::array<int, kWinners> breakdownSeat{4, 4, 4};
    // The table's tiles; without them no hand is drawn.
    const CTableGraphics* tiles = nullptr;
    int tileDesign = 0;
    // The text font of the dialogs and the font of the fu figures.
    QFont font;

    // The text font of the result pages: the fixed-pitch gothic at 13 pixels.
    static QFont DefaultFont();

    std::string GetCharaName(int slot) const;
    int GetSeatPlayer(int seat) const;
    // The seat of a slot; -1 when the slot sits nowhere.
    int PlayerToSeat(int slot) const;
    const CDibSurface* GetFacePicture(int slot) const;
    CFaceAnimation* GetFaceAnimation(int slot) const;
    std::string GetCharaFacePath(int slot) const;
    bool IsUserPlayer(int slot) const;
    bool IsNetworkGame() const;
    int AdjustByRule(int round) const { return adjustRound ? adjustRound(round) : round; }
    void PlayVoice(int slot, int kind) const
    {
        if (playVoice)
            playVoice(slot, kind);
    }

    // A seat's hand lying face up, its tiles sorted by code, with its melds
    // to the right, in the win dialog's hand row.
    void DrawResultHand(CDibSurface& dst, int seat) const;
    // The same row standing in the hand's shown order (sorted: lying face
    // up and sorted); false for an empty hand.
    bool DrawHandRow(CDibSurface& dst, int seat, bool sorted) const;
    // A winner row's blocks with their fu and its melds, in the fu
    // breakdown dialog's layout: win lays the winning block face up, colour
    // takes the light scheme of the fu figures. False without a pair.
    bool DrawResultBlocks(CDibSurface& dst, int winner, bool win = true, bool colour = false) const;

    // Where the hand row and the breakdown stand in their pages.
    static constexpr int kHandX = 22;
    static constexpr int kHandY = 166;
    static constexpr int kHandRight = 434;
    // The space before the winning tile at the end of a winning hand.
    static constexpr int kWinTileGap = 8;
    static constexpr int kBlocksX = 20;
    static constexpr int kBlocksY = 92;

private:
    // The melds of a seat right-aligned to right, standing on bottom.
    void DrawMelds(CDibSurface& dst, const MeldsCopy& row, int seat, int right, int bottom) const;
};

// The breakdown of a winner's hand as the result pictures draw it, on tiles
// of the small set: the pair and the blocks with each one's fu above it, and
// the called melds' fu further right (see CGameScreen::DrawHandBreakdown).
bool DrawBreakdownTiles(const CTableGraphics& tiles, int design, const QFont& font, CDibSurface& dst, int x,
                        int y, const HandBreakdown& blocks, const HandCopy& hand, const MeldsCopy& melds,
                        bool win, bool colour);
