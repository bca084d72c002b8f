#pragma once

#include "engine/TableCopy.h"
#include "screen/FaceAnimation.h"
#include "screen/ScreenPanels.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QFont;

// The display positions round the table, the user's at the bottom.
constexpr int kPosBottom = 0;
constexpr int kPosRight = 1;
constexpr int kPosTop = 2;
constexpr int kPosLeft = 3;
// "Every position" in the show and hide calls; the deposit in the stick calls.
constexpr int kAllPositions = 4;

namespace platform
{
class CResourceModule;
}

// What the panel painters read of the game: the players at each display
// position (0 at the bottom, then round the table) and the table's shown
// state. The window's host answers it from the engine; tests answer it
// from a table of their own.
class IPanelGame
{
public:
    virtual ~IPanelGame() = default;
    // Whether a player sits at the position.
    virtual bool IsSeated(int pos) const = 0;
    virtual std::string NameAt(int pos) const = 0;
    // The seat wind 0-3, -1 for a seat without one.
    virtual int WindAt(int pos) const = 0;
    virtual int PointsAt(int pos) const = 0;
    virtual bool IsComputerAt(int pos) const = 0;
    virtual int RiichiStateAt(int pos) const = 0;
    // The point-stick record of the position's wallet; 4: the table's deposit.
    virtual SticksCopy SticksAt(int pos) const = 0;
    // The yakitori mark of the seat at the position.
    virtual bool YakitoriAt(int pos) const = 0;
    // The path of the character's still face picture; empty when it has none.
    virtual std::string FacePathAt(int pos) const = 0;
    // Whether the character's face casts a shadow.
    virtual bool FaceShadowAt(int pos) const = 0;
    // The path of the character's face archive (its moving faces); empty
    // when it has none.
    virtual std::string FaceAnimationPathAt(int) const { return {}; }
    // An idle line of the character at the position for a speech event;
    // empty when it has none.
    virtual std::string PickLine(int pos, int event) = 0;
    // The game's random generator.
    virtual int Random() = 0;
    // The rows of a pop-up: kind 0 points, riichi deposit, honba points,
    // bonus; kind 3 the tenpai payment and the points. Kind 2: row 0 is 1
    // for tenpai, row 1 a noted yaku id (-1 none).
    virtual std::array<int, 4> PopupRows(int index, int kind) const = 0;
    // The name of a yaku id; empty for an undefined slot.
    virtual std::string YakuName(int id) const = 0;
};

// The settings the painters follow.
struct PanelOptions
{
    // Faces: 0 always shown, 1 only while speaking, 2 never.
    int faceDisplay = 0;
    // Name plates and seat panels always shown.
    bool score = true;
    // Seat panels drawn at all.
    bool pointSticks = false;
    // The face size in percent of the current screen size.
    int faceScale = 100;
    bool seatPanelsEnabled = true;
    // The beginner parlour's tutorial page is open to the panel.
    bool tutorialPage = false;
    // Faces move (the face animation switch, never in network games).
    bool faceAnimation = false;
};

// The pictures the panels are painted from (16-bit copies of the graphics
// module's sheets).
struct PanelSheets
{
    std::unique_ptr<CDibPicture> parts;
    std::unique_ptr<CDibPicture> bar;
    std::unique_ptr<CDibPicture> sticks;
    std::unique_ptr<CDibPicture> popup;
    std::unique_ptr<CDibPicture> banner;
};

// The panel kinds of the game screen: what each of the 38 screen panels
// shows, its default size, its painter and when it is shown (the seat map,
// faces, name plates, seat information and deposit, speech balloons with the
// computer players' idle chatter, pop-ups, the banner, the picture panels
// and the round strip). The menu panels and the action bar are painted
// elsewhere; this class gives them their sizes.
class CPanelPainter
{
public:
    // Idle chatter: a computer player speaks after 14-17 turns.
    static constexpr int kChatterTurns = 14;
    static constexpr int kBalloonWidth = 210;
    // Name plates; the small table's are narrower, so that each fits under
    // its own face between the tiles. A name of 16 bytes still fits.
    static constexpr int kPlateWidth = 128;
    static constexpr int kSmallPlateWidth = 96;
    static constexpr int kPlateHeight = 32;
    static constexpr int kBalloonTextWidth = 194;
    static constexpr int kBalloonLines = 3;
    // The face expression while a line is spoken and the still picture's.
    static constexpr int kExpressionSpeak = 5;

    CPanelPainter(CScreenPanels& panels, IPanelGame& game);
    ~CPanelPainter();
    CPanelPainter(const CPanelPainter&) = delete;
    CPanelPainter& operator=(const CPanelPainter&) = delete;

    // Loads the sheets from the graphics module; false when one is missing.
    bool LoadSheets(const platform::CResourceModule& module);
    const PanelSheets& GetSheets() const { return m_Sheets; }
    void SetOptions(const PanelOptions& options) { m_Options = options; }
    const PanelOptions& GetOptions() const { return m_Options; }
    // Balloons and chatter wait while the table is suppressed.
    void SetTableSuppressed(bool on) { m_bSuppressed = on; }
    // Panels 31-33 take the measured sizes of the open menus; 8 x 8 until set.
    void SetMenuSize(int level, int width, int height);

    // ---- sizes and creation
    void GetPanelDefaultSize(int p, int& width, int& height) const;
    // Creates one panel (or all with screenpanel::kPanelAll) at its default size.
    bool CreatePanels(int p);

    // ---- seat map and faces
    void DrawSeatMap();
    void SetSeatsUnassigned(bool on) { m_bSeatsUnassigned = on; }
    bool LoadSeatFace(int pos);
    // The position's still face becomes a copy of the picture (a face that
    // came over the network); false when it cannot be copied.
    bool SetSeatFace(int pos, const CDibSurface& picture);
    void FreeSeatFaces();
    void DrawFacePanel(int pos);
    void ShowFacePanel(int pos, bool bySetting);
    void HideFacePanel(int pos);
    void ResetFaceFlags();
    const CDibPicture* GetFacePicture(int pos) const;
    // The moving faces: an expression (16 the still face) with its variant,
    // -1 choosing it by the seat's points; true when the face changed.
    bool StartFaceAnimation(int pos, int expression, int variant);
    void StopFaceAnimation(int pos);
    // Whether the position's face (kAllPositions: any face) is playing.
    bool IsFaceAnimating(int pos) const;
    // Advances every face by the clock; true when one changed.
    bool StepFaceAnimations();
    void SetFaceRepeat(bool on);
    void SetFaceBlinkHold(bool on);
    // Moves a face panel for an expression that asks for a place of its own
    // in the table area (the centre, or an edge) by the alignment bits of
    // kFaceAlignMask; without them the panel goes back where it stood.
    static constexpr uint32_t kFaceAlignMask = 0x77000000;
    void AlignFacePanel(int pos, uint32_t flags);
    uint32_t GetFaceAlignment(int pos) const { return m_FaceAlign[Pos(pos)]; }
    // Where the face panel stands when no expression holds it elsewhere: the
    // place it goes back to while it is aligned, else its target place. A
    // layout keeps these, not a riichi's or a win's passing place.
    std::pair<int, int> GetFaceHome(int pos) const;
    // The face panel's rectangle at its home place, and its name plate's
    // there (empty when the plate is not shown): the plate goes with the
    // face, at the same distance from it.
    EngineRect GetFaceHomeRect(int pos) const;
    EngineRect GetPlateHomeRect(int pos) const;
    // After a layout put the faces at new places (another table size): the
    // places become the faces' homes, and a face that holds an alignment
    // takes it again in the new table area.
    void RehomeAlignedFaces();
    // The position's face archive; null when it has none.
    CFaceAnimation* GetFaceAnimation(int pos) const { return m_Anim[Pos(pos)].get(); }
    // The variant an expression plays for a seat with these points, or -1
    // when the archive has none of it.
    static int ChooseVariant(const CFaceAnimation& face, int expression, int variant, int points);

    // ---- name plates and seat information
    void DrawNamePlate(int pos);
    void ShowNamePlate(int pos, bool bySetting);
    void HideNamePlate(int pos);
    void ClearNamePlateFlags();
    void DrawSeatPanel(int pos);
    void UpdateSeatPanels(int pos, bool bySetting);
    void HideSeatPanels(int pos);
    void ClearSeatPanelFlags();
    // The size of a seat panel at a face scale (percent): its 188 x 144
    // picture at 60 % of that scale, and at least kRoomyPercent of it; a
    // table without that much room by the faces makes it smaller.
    static std::pair<int, int> SeatPanelSize(int faceScale);
    // The sizes, in percent of the full size, that the seat panels and the
    // deposit shrink to in turn where the table has no room for them.
    static constexpr std::array<int, 6> kShrinkPercent = {100, 85, 70, 55, 40, 35};
    // Where the table has room, no stick panel is smaller than this percent
    // of its 188 x 144 picture.
    static constexpr int kRoomyPercent = 50;
    // No stick panel is smaller than this percent of its 188 x 144 picture:
    // each stick is scaled on its own and keeps the edge that tells it from
    // the next, so they are still counted one by one, and the name is
    // written whole at its own size.
    static constexpr int kReadablePercent = 35;
    static std::pair<int, int> ReadableStickPanelSize();
    // The sizes a panel of w x h shrinks to in turn, none below the readable size.
    static std::vector<std::pair<int, int>> ShrunkSizes(int w, int h);
    // Where the seat panels of the four positions stand and how large they are.
    struct SeatPanelLayout
    {
        std::array<std::pair<int, int>, 4> places{};
        int width = 0;
        int height = 0;
        // A position that found no place of its own (its panel is then not
        // shown: it never covers tiles or a face, nor stands by another seat).
        std::array<bool, 4> placed{};
        // A position whose panel stands in front of its own name plate, the
        // table having no free place by that seat for it.
        std::array<bool, 4> overPlate{};
        // A position whose panel stands in front of its own face, the table
        // having no place by that seat for it, free or over its plate.
        std::array<bool, 4> overFace{};
        // Off the areas kept clear where there is room too.
        bool offSoft = false;
    };
    // A seat panel stands at most this many pixels from its own face or plate.
    static constexpr int kSeatPanelReach = 32;
    // Where the seat panels (the point sticks, w x h at full size) of the
    // four positions go: each touching or close by its own face or name
    // plate (within kSeatPanelReach), where a player reads it as that seat's
    // (ReadsAsSeats), off the tiles on the table (every hand, meld, river,
    // riichi stick and wall tile), every face and plate, the bottom bars (the
    // last barHeight rows) and the other seat panels, and off the soft areas
    // (the dice box) too where the table leaves room. Where the four find no
    // such room they shrink, down to the smallest readable size; a position
    // that has no free room by its seat even then gives way: it stands in
    // front of its own name plate (the panel carries the seat's name, and
    // its points as sticks), else in front of its own face where that
    // covers the least of the face (only the small table, late in a hand,
    // leaves no other room), never on tiles nor on another seat's face or
    // plate; only where none of that is free is it not shown.
    static SeatPanelLayout SeatPanelPlaces(const std::array<EngineRect, 4>& faces,
                                           const std::array<EngineRect, 4>& plates, int w, int h,
                                           int tableWidth, int tableHeight, int barHeight,
                                           const std::vector<EngineRect>& tiles,
                                           const std::vector<EngineRect>& soft);
    // The free places by position pos's face or plate (within
    // kSeatPanelReach, reading as that seat's) for a w x h panel off the
    // areas given, best first: the nearest to the seat, then the farthest
    // from the other seats; with overFace, the ones covering the least of
    // the seat's face first.
    static std::vector<std::pair<int, int>>
    SeatPanelCandidates(const std::array<EngineRect, 4>& faces, const std::array<EngineRect, 4>& plates,
                        int pos, int w, int h, int tableWidth, int tableHeight,
                        const std::vector<EngineRect>& keepClear, bool overFace = false);
    // A panel reads as a seat's where every other seat's face and plate
    // stand at least this many pixels farther from it than that seat's.
    static constexpr int kSeatPanelReadsApart = 8;
    // Whether a panel at r reads as position pos's: it stands nearer that
    // seat's face or name plate (empty when not shown) than any other seat's,
    // by kSeatPanelReadsApart at least.
    static bool ReadsAsSeats(const EngineRect& r, const std::array<EngineRect, 4>& faces,
                             const std::array<EngineRect, 4>& plates, int pos);
    // The free place for a w x h panel whose middle lies nearest to (cx, cy),
    // in steps of 8 pixels, off the areas given and inside the table; none
    // when the table has no such place.
    static std::optional<std::pair<int, int>> FreePlaceNear(int cx, int cy, int w, int h, int tableWidth,
                                                            int tableHeight,
                                                            const std::vector<EngineRect>& keepClear);
    // Where the deposit (w x h at full size) stands: the middle of the table
    // where that is free of the areas given, else the free place nearest to
    // it, at the largest size of kShrinkPercent that finds one; none when
    // even the smallest finds no free place.
    static std::optional<EngineRect> DepositPlace(int w, int h, int tableWidth, int tableHeight,
                                                  const std::vector<EngineRect>& keepClear);
    // Moves the seat panels shown to places off the tiles as the rivers have
    // grown and the wall changed; a panel that covers nothing stays where it
    // stands, and panels made smaller grow again once the table has room.
    // After the panels were moved by a layout, again looks for places even
    // where the table did not change.
    void KeepSeatPanelsOffTiles(bool again = false);
    // Brings a seat panel standing over its own name plate or face in front
    // of them.
    void RaiseGivenWayPanels();
    // Where the rectangles of the wall's tiles come from (kept clear like the
    // other tiles), and the areas kept clear where there is room (the dice box).
    void SetWallAreaSource(std::function<std::vector<EngineRect>()> tiles,
                           std::function<std::vector<EngineRect>()> soft)
    {
        m_WallTilesSource = std::move(tiles);
        m_SoftAreaSource = std::move(soft);
    }
    // The deposit (the sticks lying on the table during a payment): while
    // wanted, shown as long as it holds sticks, at the middle of the table
    // or the free place nearest to it, made smaller where the table has no
    // room, and hidden where it has none at all; hidden when not wanted.
    void ShowDeposit(bool wanted);
    // Shows, places or hides the deposit as above, drawn afresh when it
    // comes into view or changes its size (its layer draws it otherwise).
    void UpdateDeposit();
    bool IsDepositWanted() const { return m_bDepositWanted; }
    // Where stick i of a pile with base b lies relative to the pile's origin.
    static void StickPilePosition(int i, int base, int& x, int& y);

    // ---- balloons and chatter
    void ShowBalloon(int pos, const std::string& text, bool stay);
    void DrawBalloon(int pos, const std::string& text);
    // The size of a balloon for lines of text, the widest that wide: the
    // text with its margins, at most the full balloon.
    static std::pair<int, int> BalloonSize(int textWidth, int lines);
    // Puts the balloon of a position by its face, where the face is to be
    // shown, in front of every face and plate, at the place BalloonPlace
    // chooses.
    void PlaceBalloon(int pos);
    // Where a balloon of w x h goes by a face: the first of its places
    // around the face (beside it on the side the table has room for, then
    // the other side, above, and so on) that covers none of the kept-clear
    // areas (the tiles on the table), else the one that covers the least of
    // them. The balloon stays on the table.
    // A free place is looked for at most reach pixels from the face, and
    // only among the places allowed (all when none is given).
    static std::pair<int, int> BalloonPlace(const EngineRect& face, int w, int h, int tableWidth,
                                            int tableHeight, const std::vector<EngineRect>& keepClear,
                                            int reach = kBalloonReach,
                                            const std::function<bool(const EngineRect&)>& allowed = {});
    static constexpr int kBalloonReach = 96;
    void SetBalloonKeepClear(std::vector<EngineRect> areas) { m_BalloonKeepClear = std::move(areas); }
    // The areas a balloon placed now keeps clear.
    std::vector<EngineRect> BalloonKeepClearNow() const
    {
        return m_BalloonKeepClearSource ? m_BalloonKeepClearSource() : m_BalloonKeepClear;
    }
    // Where the areas kept clear come from each time a balloon is placed.
    void SetBalloonKeepClearSource(std::function<std::vector<EngineRect>()> source)
    {
        m_BalloonKeepClearSource = std::move(source);
    }
    // Moves the balloons being shown to their faces (after the faces moved).
    void PlaceActiveBalloons();
    bool UpdateBalloons();
    void ClearBalloon(int pos);
    void HideAllBalloons();
    bool IsAnyBalloonActive() const;
    void ExtendBalloons(uint32_t ms);
    bool IsBalloonActive(int pos) const { return m_Balloon[Pos(pos)].active; }
    uint32_t GetBalloonDuration(int pos) const { return m_Balloon[Pos(pos)].duration; }
    // How long a text stays: 100 ms per CP932 byte and a second.
    static uint32_t BalloonDuration(const std::string& text);
    // Up to three lines, each the longest rest of the text narrower than
    // maxWidth by the measure, broken between characters.
    static std::vector<std::string> BreakBalloonText(const std::string& text,
                                                     const std::function<int(const std::string&)>& measure,
                                                     int maxWidth = kBalloonTextWidth);
    void ResetChatter();
    void SetChatterTimer(bool on);
    void CountdownChatter();
    bool ChatterStep();
    bool ChatterSpeak(int pos, int event);
    void EndSerifu();
    int GetChatterCountdown() const { return m_nChatterCount; }
    bool IsLinePending() const { return m_bLinePending; }
    int GetPendingPosition() const { return m_nPendingPos; }

    // ---- pop-ups, banner, pictures and the round strip
    void ShowSeatPopup(int index, int kind, bool keepCentred);
    void HideSeatPopup(int index);
    void DrawSeatPopup(int index, int kind);
    void DrawBanner();
    void ShowBanner(bool keepHidden);
    void HideBanner();
    void DrawPausePicture();
    void DrawBlinkPicture();
    void DrawRoundStrip(int wind, int number, int sticks, int honba, int left);
    // The bar along the table's bottom edge, with a prompt in its middle
    // (none when empty). Where the table is too narrow for the prompt the
    // short form stands in its place.
    void DrawBottomStrip(const std::string& prompt, const std::string& shortPrompt = {});
    const std::string& GetBottomPrompt() const { return m_strBottomPrompt; }

private:
    struct Balloon
    {
        bool active = false;
        bool stay = false;
        bool shown = false;
        uint32_t start = 0;
        uint32_t duration = 0;
    };

    static std::size_t Pos(int pos) { return static_cast<std::size_t>(pos & 3); }
    // Whether the seat panel of a position is to be shown by the options and
    // the play steps' wishes.
    bool SeatPanelWanted(int pos) const;
    // Gives a seat panel or the deposit a size up to its picture's, drawn anew.
    void ResizeStickPanel(int p, int width, int height);
    // Every tile on the table now: the hands, melds, rivers, riichi sticks and the wall.
    std::vector<EngineRect> TilesNow() const;
    void DrawOutlined(CDibPicture& surface, const QFont& font, int x, int y, int w, int h, int flags,
                      const std::string& text, uint32_t front, uint32_t shadow, int dx, int dy);
    void FillKey(int p);
    void LoadFaceAnimation(int pos);

    CScreenPanels& m_Panels;
    IPanelGame& m_Game;
    PanelSheets m_Sheets;
    PanelOptions m_Options;
    std::string m_strBottomPrompt;
    std::string m_strBottomShortPrompt;
    bool m_bSuppressed = false;
    bool m_bSeatsUnassigned = false;
    std::array<std::pair<int, int>, 3> m_MenuSize{{{8, 8}, {8, 8}, {8, 8}}};

    std::array<std::unique_ptr<CDibPicture>, 4> m_Face;
    std::array<std::unique_ptr<CFaceAnimation>, 4> m_Anim;
    // The surface a face archive plays into, and the part that shows.
    std::array<std::unique_ptr<CDibPicture>, 4> m_Work;
    std::array<BafRect, 4> m_FaceRect{};
    // The alignment each face panel has now, and where it stood before.
    std::array<uint32_t, 4> m_FaceAlign{};
    std::array<std::pair<int, int>, 4> m_FaceHome{};
    std::array<bool, 4> m_bFaceForced{};
    std::array<bool, 4> m_bPlateForced{};
    std::array<bool, 4> m_bSeatForced{};
    std::array<Balloon, 4> m_Balloon{};
    std::vector<EngineRect> m_BalloonKeepClear;
    std::function<std::vector<EngineRect>()> m_BalloonKeepClearSource;
    std::function<std::vector<EngineRect>()> m_WallTilesSource;
    std::function<std::vector<EngineRect>()> m_SoftAreaSource;
    // The seat panels stood off the soft areas when last placed (or there
    // were none): one of those under a panel then asks for new places.
    bool m_bSeatPanelsOffSoft = true;
    // Positions whose seat panel found no free place: not shown until one is found.
    std::array<bool, 4> m_bSeatPanelRoomless{};
    // The seat panels standing in front of their own name plates, and of
    // their own faces, the table having no free place by their seats for
    // them.
    std::array<bool, 4> m_bSeatPanelOverPlate{};
    std::array<bool, 4> m_bSeatPanelOverFace{};
    // What the seat panels were last placed off.
    std::vector<EngineRect> m_SeatPanelInputs;
    bool m_bDepositWanted = false;

    bool m_bChatterOn = false;
    int m_nChatterCount = 0;
    bool m_bLinePending = false;
    int m_nPendingPos = 0;
    // The expression a spoken line interrupted.
    int m_nSavedExpression = faceexpr::kBlink;
    int m_nSavedVariant = 0;
};
