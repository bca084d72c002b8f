#pragma once

#include "screen/AdvicePages.h"
#include "screen/DragPopupWnd.h"

#include <QFont>
#include <QPoint>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CDibPicture;
class CDibSurface;
class QTimer;

namespace platform
{
class CResourceModule;
}

// What the assistant panel asks of the game: the advice pages and the hand
// highlight its buttons hold open, the table's repaint after them, the
// small tiles, help topics and its context menu.
class IAssistantPanelEngine
{
public:
    virtual ~IAssistantPanelEngine() = default;
    // Page kind 0 the own situation, 1-3 the opponent that many seats on.
    virtual void ShowAdvicePanel(int kind) = 0;
    virtual void HideAdvicePanel() = 0;
    virtual void SetHandHighlight() = 0;
    virtual void ClearHandHighlight() = 0;
    // Composes the changed screen panels and repaints the view.
    virtual void ComposeAndRepaint() = 0;
    virtual void DrawPaiSmall(CDibSurface& surface, int x, int y, int kind, bool red) = 0;
    virtual void OpenHelpTopic(int topic) = 0;
    // The panel's context menu at a screen point ("プロパティ" of the
    // assistant); nothing where the game shows no character data.
    virtual void RunAssistantMenu(const QPoint& global) = 0;
    // The message window's colour (0x00BBGGRR) and transparency 0-100.
    virtual void GetMessageColour(uint32_t& colour, int& transparency) = 0;
};

// The assistant's window beside the table: its face and name, the hand
// state, the tiles and short advice of the decision at hand, up to six aimed
// yaku with grades, and passing messages. Held buttons open the advice pages
// or light up the own hand, show the target list, and fold the face or the
// aim section away. The panel is drawn into a 432 x 160 surface; the window
// shows the column ranges of the sections that are not folded.
class CAssistantPanel : public CDragPopupWnd
{
    Q_OBJECT

public:
    static constexpr int kWidth = 432;
    static constexpr int kHeight = 160;
    static constexpr unsigned kPictureId = 171;
    // The help topic of the panel.
    static constexpr int kHelpTopic = 317;
    static constexpr int kFaceWidth = 134;
    static constexpr int kAimWidth = 132;
    static constexpr int kButtons = 8;
    static constexpr int kNoButton = 8;
    // Hit codes: 1-8 a button (in the order 0, 1, 4, 3, 2, 5, 6, 7), 9 a link.
    static constexpr int kHitLink = 9;
    static constexpr int kHitNotPainted = -1;

    explicit CAssistantPanel(QWidget* owner = nullptr);
    ~CAssistantPanel() override;

    // Hit code <-> button number.
    static int HitToButton(int hit);
    static int ButtonToHit(int button);
    // The window width of the folded sections.
    static int WidthOf(bool faceHidden, bool aimHidden);

    bool Create(IAssistantPanelEngine& engine, const platform::CResourceModule& module);
    void Destroy();
    void Show(bool show);
    void SetPlacement(int x, int y, bool faceHidden, bool aimHidden);
    void GetPlacement(QPoint& origin, bool& faceHidden, bool& aimHidden) const;
    // Rebuilds the surface and repaints the window.
    void Repaint();
    // Forgets the advice kind and any held button's look.
    void ClearAdvice();
    bool SetPicture(const std::string& path);
    void FreePicture();
    // Drops the advice display for a new game, with the assistant's name.
    void Reset(const std::string& name);
    // Takes the advice display data; the caller repaints.
    void SetAdvice(const advicepage::AssistantData& advice);
    void ShowMessage(const std::string& text);
    void SetCompact(bool faceHidden, bool aimHidden);
    // The hit code at a point of the surface; a link's topic goes to topic.
    int HitTest(int& topic, int x, int y) const;

    // ---- the mouse, in client coordinates (the event handlers call these)
    void OnPress(const QPoint& point, const QPoint& global);
    void OnMove(const QPoint& point, const QPoint& global);
    void OnRelease(const QPoint& point);
    void OnRightPress(const QPoint& global);
    // Ends a held button (and a drag) as if the mouse were taken away.
    void CancelMode();
    // The message timer's tick: the message goes once its time has passed.
    void OnMessageTimer();

    // ---- state, for the frame and tests
    bool IsFaceHidden() const { return m_bFaceHidden; }
    bool IsAimHidden() const { return m_bAimHidden; }
    bool IsPainted() const { return m_bPainted; }
    bool IsMessageShown() const { return m_bMessageShown; }
    const std::string& GetMessage() const { return m_strMessage; }
    uint32_t GetMessageDuration() const { return m_nMessageMs; }
    int GetPressed() const { return m_nPressed; }
    bool IsPressedInside() const { return m_bPressedInside; }
    bool IsButtonEnabled(int button) const;
    int GetAdviceKind() const { return m_nKind; }
    const advicepage::AssistantData& GetData() const { return m_Data; }
    bool HasFace() const;
    // The lines the message is laid out in.
    std::vector<std::string> MessageLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPoint ToSurface(const QPoint& client) const;
    void DrawButton(int button);
    void DrawTexts();
    void DrawMessage();
    void DrawTargets();
    void FillMessageArea();
    // Ends the engine effect of a held button.
    void EndButtonEffect(int button);

    IAssistantPanelEngine* m_pEngine = nullptr;
    std::unique_ptr<CDibPicture> m_pFace;
    QFont m_Font;
    QFont m_LinkFont;
    bool m_bMessageShown = false;
    std::string m_strMessage;
    uint32_t m_nMessageStart = 0;
    uint32_t m_nMessageMs = 0;
    QTimer* m_pMessageTimer = nullptr;
    bool m_bFaceHidden = false;
    bool m_bAimHidden = false;
    std::string m_strName;
    int m_nKind = 0;
    bool m_bPainted = false;
    std::array<bool, kButtons> m_bEnabled{};
    int m_nPressed = kNoButton;
    bool m_bPressedInside = false;
    std::string m_strAim;
    advicepage::AssistantData m_Data;
};
