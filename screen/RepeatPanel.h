#pragma once

#include "screen/DragPopupWnd.h"

#include <QFont>
#include <QRect>

#include <array>
#include <memory>
#include <vector>

class CDibPicture;
class CDibSurface;
class QTimer;

namespace platform
{
class CResourceModule;
}

// The action the hand repeat shows: its kind (0 no call, 1 discard, 2 kan
// from the own tiles, 3 riichi, 4 self-draw win, 5 nine terminals, 6 chi,
// 7 pon, 8 kan on a discard, 9 ron) and data byte (a discard's tile with
// the red flag in bit 7, else the index of the chosen candidate), the
// candidates of the moment (tiles with the red flag in bit 7) and the
// discard claimed last.
struct RepeatAction
{
    int kind = 0;
    int data = 0;
    // The tile of each kan candidate.
    std::vector<int> kan;
    // The lower and the upper own tile and the claimed tile's place 0-2.
    std::vector<std::array<int, 3>> chi;
    // The two own tiles.
    std::vector<std::array<int, 2>> pon;
    int claimedTile = 34;
    bool claimedRed = false;
};

// What the repeat panel reads and runs.
class IRepeatEngine
{
public:
    virtual ~IRepeatEngine() = default;
    virtual RepeatAction GetLastAction() = 0;
    virtual void RepeatStep() = 0;
    virtual void ToggleRepeatOpenHands() = 0;
    virtual void RepeatChooseAgain() = 0;
    virtual void RepeatChooseEnd() = 0;
    virtual void AnswerRepeatAgain() = 0;
    virtual void AnswerRepeatEnd() = 0;
    // A small tile face up at (x, y) of the surface.
    virtual void DrawPaiSmall(CDibSurface& surface, int x, int y, int kind, bool red) = 0;
};

// The control window of the hand repeat: while a finished hand is replayed
// it shows the replay's last action with its tiles, a step button, a check
// box for showing all hands open and the choices "again" and "end"; at the
// end of the replay only the two choices.
class CRepeatPanel : public CDragPopupWnd
{
    Q_OBJECT

public:
    static constexpr int kWidth = 131;
    static constexpr int kHeight = 152;
    static constexpr unsigned kPictureId = 336;
    static constexpr unsigned kCheckPictureId = 142;
    // The buttons: step, show all hands (a check box), again, end.
    enum Button : int
    {
        kStepButton,
        kOpenHandsButton,
        kAgainButton,
        kEndButton,
        kNoButton,
    };
    static constexpr int kHoverMs = 2000;
    static constexpr int kEndQuestionY = 218;

    explicit CRepeatPanel(QWidget* owner = nullptr);
    ~CRepeatPanel() override;

    // The client rectangle of button 0-3 (step, open hands, again, end).
    static QRect GetButtonRect(int button);
    // The first button holding the point, else 4.
    static int HitTest(const QPoint& point);
    // The help topic of the button under the point: 330-333, 329 elsewhere.
    static constexpr int kHelpTopic = 329;
    int HelpTopicAt(const QPoint& point) const override;

    bool Create(IRepeatEngine& engine, const platform::CResourceModule& module);
    void Destroy();
    void Show(bool show);
    // 0 during a replay, non-zero at the end-of-replay question.
    void SetMode(int mode) { m_nMode = mode; }
    int GetMode() const { return m_nMode; }
    // Shows (or clears) the engine's last action.
    void SetAction(bool show);
    // The open-hands check box.
    void SetState(int state);
    void SetFont(const QFont& font) { m_Font = font; }

    // The tiles the shown action draws: first kind, red flags 1-4; none when
    // its candidate does not exist.
    int GetTile() const { return m_nTile; }
    const std::array<bool, 4>& GetRedFlags() const { return m_bRed; }
    bool HasTiles() const { return m_bTiles; }
    bool IsActionShown() const { return m_bActionShown; }
    int GetPressed() const { return m_nPressed; }

    // The mouse in client coordinates (the event handlers call these).
    void OnPress(const QPoint& point, const QPoint& global);
    void OnMove(const QPoint& point, const QPoint& global);
    void OnRelease(const QPoint& point);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Repaint();
    void DrawButton(int button);
    void Run(int button);
    void OnHoverTimer();
    bool IsPressedAndHovered(int button) const { return m_nPressed == button && m_nHover == button; }

    std::unique_ptr<CDibPicture> m_pCheck;
    std::array<QString, 9> m_strCaption;
    int m_nMode = 0;
    bool m_bActionShown = false;
    int m_nState = 0;
    int m_nHover = kNoButton;
    int m_nPressed = kNoButton;
    bool m_bPressedInside = false;
    QTimer* m_pHoverTimer = nullptr;
    IRepeatEngine* m_pEngine = nullptr;
    QFont m_Font;
    int m_nKind = 0;
    int m_nTile = 0;
    std::array<bool, 4> m_bRed{};
    bool m_bTiles = false;
};
