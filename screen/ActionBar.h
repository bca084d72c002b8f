#pragma once

#include "engine/EngineHost.h"

#include <array>

class CDibPicture;
class CScreenPanels;

// The action bar's buttons.
namespace actionbutton
{
constexpr int kChi = 0;
constexpr int kPon = 1;
constexpr int kKan = 2;
constexpr int kRiichi = 3;
constexpr int kWin = 4;
constexpr int kNineTerminals = 5;
constexpr int kSort = 6;
constexpr int kAssistant = 7;
constexpr int kProxy = 8;
constexpr int kPause = 9;
} // namespace actionbutton

// What decides the buttons: the game's declarations available now and
// the user's seat.
struct ActionBarState
{
    bool allComputer = false;
    // The user's slot is played at this machine.
    bool userLocal = true;
    // The declaration commands chi, pon, kan, riichi, win and nine
    // terminals are available now.
    std::array<bool, 6> command{};
    bool hasAssistant = false;
    // The assistant display setting; 2 shows it in its own window.
    int assistantDisplay = 0;
    bool manualSort = false;
    // The user picks a discard now (the hand may be sorted).
    bool choosingDiscard = false;
    bool network = false;
    // A spectating guest cannot hand its seat to the computer.
    bool spectator = false;
};

// The action bar (panel 35): up to eight buttons right-aligned along the
// bottom edge, each 36 x 24, offering exactly the declarations that apply
// now, sorting, the assistant and the pause (proxy play in network games).
class CActionBar
{
public:
    static constexpr int kMaxButtons = 8;
    static constexpr int kButtonWidth = 36;
    static constexpr int kButtonHeight = 24;

    explicit CActionBar(CScreenPanels& panels);

    void SetBarSheet(const CDibPicture* sheet) { m_pBar = sheet; }
    void SetKeyGuide(bool on) { m_bKeyGuide = on; }

    // Chooses the buttons from the state and draws the bar.
    void Update(const ActionBarState& state);
    void Clear();
    void AddButton(int id, bool enabled);
    void Draw();
    // The button's rectangle in the panel's picture.
    EngineRect GetButtonRect(int index) const;
    // The index of the button under a point of the table, or -1.
    int HitTest(int x, int y) const;

    // The left button went down: true when it pressed an enabled button.
    bool Press(int x, int y);
    // The left button came up: the id of the pressed button when the
    // pointer is still over it, else -1. The press ends either way.
    int Release(int x, int y);
    bool IsPressing() const { return m_bPressed; }

    int GetCount() const { return m_nCount; }
    int GetId(int index) const { return m_Buttons[static_cast<std::size_t>(index & 7)].id; }
    bool IsEnabled(int index) const { return m_Buttons[static_cast<std::size_t>(index & 7)].enabled; }

private:
    struct Button
    {
        int id = 0;
        bool enabled = false;
    };

    CScreenPanels& m_Panels;
    const CDibPicture* m_pBar = nullptr;
    bool m_bKeyGuide = false;
    int m_nCount = 0;
    std::array<Button, kMaxButtons> m_Buttons{};
    int m_nPressedId = -1;
    bool m_bPressed = false;
};
