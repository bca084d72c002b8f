/*
 * Draws the replay's control window and turns clicks on it into engine calls. SetAction, SetState
 * and the mouse handlers change fields, then Repaint composes the whole picture in m_pSurface and
 * update() has Qt show it. A click goes from OnPress, which notes the button, to OnRelease, which
 * hands it to Run; m_nMode decides there which engine call it becomes. SetAction decodes the
 * engine's last action into a first tile and red flags, so Repaint needs no candidate lists.
 * Create comes first, as Repaint does nothing without its pictures.
 */
#include "screen/RepeatPanel.h"

#include "game/Player.h"
#include "picture/DibPicture.h"
#include "screen/SurfacePainter.h"

#include <QMouseEvent>
#include <QTimer>

#include "resources/TvResources.h"

namespace
{
constexpr uint32_t kKey = 0x0000FF00;
constexpr int kTileY = 28;
// Tile codes carry the red flag in bit 7: 0x84 is tile 4, red.
constexpr int kRedBit = 0x80;
constexpr int kKindMask = 0x7F;

// The caption of each action kind: string numbers, 0 for a text of its own.
constexpr int kCaptionIds[10] = {0, 4791, 4792, 4793, 4794, 4799, 4795, 4796, 4797, 4798};
} // namespace

CRepeatPanel::CRepeatPanel(QWidget* owner) : CDragPopupWnd(owner)
{
    setWindowTitle(QStringLiteral("TvRepeatPanel"));
    setMouseTracking(true);
    m_pHoverTimer = new QTimer(this);
    connect(m_pHoverTimer, &QTimer::timeout, this, &CRepeatPanel::OnHoverTimer);
    m_Font = QFont(QStringLiteral("Noto Sans CJK JP"));
    m_Font.setPixelSize(12);
}

CRepeatPanel::~CRepeatPanel() { Destroy(); }

// Both corner points belong to the rectangle, so the step button measures 26 by 20 pixels (88 to
// 113, 71 to 90) and the two choices 54 by 22. DrawButton copies pictures of just these sizes, so
// a changed rectangle needs matching artwork.
QRect CRepeatPanel::GetButtonRect(int button)
{
    static const QRect kRects[4] = {
        QRect(QPoint(88, 71), QPoint(113, 90)), QRect(QPoint(10, 100), QPoint(25, 115)),
        QRect(QPoint(10, 123), QPoint(63, 144)), QRect(QPoint(68, 123), QPoint(121, 144))};
    return button >= kStepButton && button < kNoButton ? kRects[button] : QRect();
}

int CRepeatPanel::HitTest(const QPoint& point)
{
    for (int b = 0; b < 4; ++b)
        if (GetButtonRect(b).contains(point))
            return b;
    return kNoButton;
}

bool CRepeatPanel::Create(IRepeatEngine& engine, const platform::CResourceModule& module)
{
    m_pEngine = &engine;
    m_pCheck = std::make_unique<CDibPicture>();
    if (!CreatePictures(kPictureId, module, kWidth, kHeight))
    {
        Destroy();
        return false;
    }
    // Without the dialog picture the check box is not drawn.
    if (!m_pCheck->LoadBitmap16(kCheckPictureId, module))
        m_pCheck.reset();
    // Kind 0 has no string number, so the captions sit one place lower: kind 9 is entry 8.
    for (int kind = 1; kind < 10; ++kind)
        m_strCaption[static_cast<std::size_t>(kind - 1)] = tvres::LoadString(kCaptionIds[kind]);
    Repaint();
    resize(0, 0);
    return true;
}

void CRepeatPanel::Destroy()
{
    m_pCheck.reset();
    DestroyPictures();
}

void CRepeatPanel::Show(bool show)
{
    if (show)
        Repaint();
    // The key colour around the rounded corners is not part of the window.
    ShowKeyed(show, m_pSurface.get(), kWidth, kHeight);
}

// With show false the decoded fields keep their old values and Repaint merely leaves them out.
// With show true each kind fills m_nTile and m_bRed in its own way, and m_bTiles turns false when
// the data byte or the tile is out of range.
void CRepeatPanel::SetAction(bool show)
{
    m_bActionShown = show;
    if (show && m_pEngine != nullptr)
    {
        const RepeatAction a = m_pEngine->GetLastAction();
        const int c = a.data;
        m_bRed = {};
        m_nKind = a.kind;
        m_bTiles = true;
        const auto index = [c](std::size_t count) { return c >= 0 && static_cast<std::size_t>(c) < count; };
        switch (a.kind)
        {
        case kActionDiscard:
            m_nTile = c & kKindMask;
            m_bRed[0] = (c & kRedBit) != 0;
            break;
        case kActionKan:
            // A data byte from a peer that selects no candidate shows no tiles.
            if ((m_bTiles = index(a.kan.size())))
                m_nTile = a.kan[static_cast<std::size_t>(c)] & kKindMask;
            break;
        case kActionChi:
            if ((m_bTiles = index(a.chi.size())))
            {
                const std::array<int, 3>& chi = a.chi[static_cast<std::size_t>(c)];
                const int lower = chi[0], upper = chi[1], place = chi[2];
                // place indexes m_bRed below, so a value outside 0 to 2 must not get past this
                // point.
                if (place < 0 || place > 2)
                {
                    m_bTiles = false;
                    break;
                }
                // m_nTile is the lowest tile of the run. Own tiles 3 and 4 with the claimed one at
                // place 0 give 3 - 1 = 2; own tiles 2 and 4 with place 1 give 2.
                m_nTile = (lower & kKindMask) - (place == 0 ? 1 : 0);
                // The claimed tile's flag at its place, the own tiles' in the others.
                m_bRed[static_cast<std::size_t>(place)] = a.claimedRed;
                // own counts the places filled from the hand: the first free one takes the lower
                // tile's flag, the second the upper's. With place 1 these are places 0 and 2.
                std::size_t own = 0;
                for (int i = 0; i < 3; ++i)
                    if (i != place)
                        m_bRed[static_cast<std::size_t>(i)] = ((own++ == 0 ? lower : upper) & kRedBit) != 0;
            }
            break;
        case kActionPon:
            if ((m_bTiles = index(a.pon.size())))
            {
                const std::array<int, 2>& pon = a.pon[static_cast<std::size_t>(c)];
                m_nTile = pon[0] & kKindMask;
                m_bRed[0] = (pon[0] & kRedBit) != 0;
                m_bRed[1] = (pon[1] & kRedBit) != 0;
                m_bRed[2] = a.claimedRed;
            }
            break;
        case kActionMinkan:
            m_nTile = a.claimedTile & kKindMask;
            break;
        // These kinds have no tile. The 0 passes the range test below, so HasTiles() stays true,
        // but Repaint draws just the caption for them.
        case kActionNone:
        case kActionRiichi:
        case kActionTsumo:
        case kActionAbort:
        case kActionRon:
            m_nTile = 0;
            break;
        default:
            break;
        }
        // Drawable kinds are 0 to 33. This drops a claimedTile still at its default 34, and the -1
        // that a run starting below tile 0 would give.
        if (m_nTile < 0 || m_nTile > 33)
            m_bTiles = false;
    }
    Repaint();
    update();
}

void CRepeatPanel::SetState(int state)
{
    m_nState = state;
    Repaint();
    update();
}

// The states of the three push buttons lie in the background picture from y 152, just below the
// part shown as the window. The pressed state is one button height further down: 152 + 20 for the
// step button, 152 + 22 for the choices.
void CRepeatPanel::DrawButton(int button)
{
    const QRect r = GetButtonRect(button);
    const CDibPicture* source = m_pBackground.get();
    int sx = 0, sy = 152;
    switch (button)
    {
    case kStepButton:
        sx = 108;
        sy = !m_bActionShown ? 192 : IsPressedAndHovered(kStepButton) ? 172 : 152;
        break;
    case kOpenHandsButton:
        source = m_pCheck.get();
        sx = m_nState != 0 ? 16 : 64;
        sy = 105;
        break;
    case kAgainButton:
        sy = IsPressedAndHovered(kAgainButton) ? 174 : 152;
        break;
    default:
        sx = 54;
        sy = IsPressedAndHovered(kEndButton) ? 174 : 152;
        break;
    }
    if (source != nullptr)
        source->BltKeyed(*m_pSurface, r.x(), r.y(), sx, sy, r.width(), r.height(), kKey);
}

void CRepeatPanel::Repaint()
{
    if (!m_pBackground || !m_pSurface)
        return;
    // The end question has its own background further down the same picture; there the step button
    // and the check box are left out.
    m_pBackground->Blt(*m_pSurface, 0, 0, 0, m_nMode == 0 ? 0 : kEndQuestionY, kWidth, kHeight);
    for (int b = m_nMode == 0 ? kStepButton : kAgainButton; b < kNoButton; ++b)
        DrawButton(b);
    // Besides hiding the action, this keeps m_nKind - 1 inside the nine captions.
    if (!m_bActionShown || m_nKind < kActionNone || m_nKind > kActionRon)
        return;
    if (m_bTiles && m_pEngine != nullptr)
    {
        const auto tile = [&](int x, int kind, int red)
        { m_pEngine->DrawPaiSmall(*m_pSurface, x, kTileY, kind, m_bRed[static_cast<std::size_t>(red)]); };
        switch (m_nKind)
        {
        case kActionDiscard:
            tile(50, m_nTile, 0);
            break;
        case kActionKan:
        case kActionMinkan:
            for (int i = 0; i < 4; ++i)
                tile(14 + 24 * i, m_nTile, i);
            break;
        case kActionChi:
            // A run that would pass tile 33 is cut short: starting at 32 it draws two tiles.
            for (int i = 0; i < 3 && m_nTile + i <= 33; ++i)
                tile(26 + 24 * i, m_nTile + i, i);
            break;
        case kActionPon:
            for (int i = 0; i < 3; ++i)
                tile(26 + 24 * i, m_nTile, i);
            break;
        default:
            break;
        }
    }
    const QString caption = m_nKind == kActionNone ? QStringLiteral("なかない")
                                                   : m_strCaption[static_cast<std::size_t>(m_nKind - 1)];
    CSurfacePainter surface(*m_pSurface);
    if (!surface.IsActive())
        return;
    QPainter& p = surface.Painter();
    p.setFont(m_Font);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    // White goes first, one pixel right and down, so that the black text lies over it.
    p.setPen(Qt::white);
    p.drawText(QRect(17, 72, 66, 20), flags, caption);
    p.setPen(Qt::black);
    p.drawText(QRect(16, 71, 66, 20), flags, caption);
}

void CRepeatPanel::Run(int button)
{
    if (m_pEngine == nullptr)
        return;
    if (m_nMode == 0)
    {
        switch (button)
        {
        case kStepButton:
            m_pEngine->RepeatStep();
            break;
        case kOpenHandsButton:
            m_pEngine->ToggleRepeatOpenHands();
            break;
        case kAgainButton:
            m_pEngine->RepeatChooseAgain();
            break;
        case kEndButton:
            m_pEngine->RepeatChooseEnd();
            break;
        default:
            break;
        }
        return;
    }
    // At the end-of-replay question only the two choices act.
    if (button == kAgainButton)
        m_pEngine->AnswerRepeatAgain();
    else if (button == kEndButton)
        m_pEngine->AnswerRepeatEnd();
}

// A press beside the buttons starts dragging the window. On a button m_nHover is set too, as a
// press may arrive without a move before it and DrawButton needs both fields for the pressed
// picture.
void CRepeatPanel::OnPress(const QPoint& point, const QPoint& global)
{
    const int button = HitTest(point);
    if (button == kNoButton)
    {
        BeginDrag(global);
        return;
    }
    m_nPressed = button;
    m_nHover = button;
    m_bPressedInside = true;
    Repaint();
    update();
}

void CRepeatPanel::OnMove(const QPoint& point, const QPoint& global)
{
    const int hover = HitTest(point);
    bool changed = hover != m_nHover;
    m_nHover = hover;
    if (IsDragging())
        DragTo(global);
    else if (m_nPressed != kNoButton)
    {
        const bool inside = hover == m_nPressed;
        changed = changed || inside != m_bPressedInside;
        m_bPressedInside = inside;
    }
    else if (hover != kNoButton)
        m_pHoverTimer->start(kHoverMs);
    if (changed)
    {
        Repaint();
        update();
    }
}

void CRepeatPanel::OnRelease(const QPoint& point)
{
    if (IsDragging())
    {
        EndDrag();
        return;
    }
    if (m_nPressed == kNoButton)
        return;
    // The press is cleared before Run, so a Repaint during the engine call shows the button up
    // again. The Repaint after Run picks up what the call changed.
    const int pressed = m_nPressed;
    m_nPressed = kNoButton;
    m_bPressedInside = false;
    if (HitTest(point) == pressed)
        Run(pressed);
    Repaint();
    update();
    if (QWidget* owner = parentWidget())
        owner->activateWindow();
}

// Moves stop arriving once the pointer has left the window, so this timer looks for itself and
// corrects a stale m_nHover. A move over a button with nothing pressed restarts it; it then
// repeats every kHoverMs until the pointer is off the buttons.
void CRepeatPanel::OnHoverTimer()
{
    const int hover = HitTest(mapFromGlobal(QCursor::pos()));
    if (hover != m_nHover)
    {
        m_nHover = hover;
        Repaint();
        update();
    }
    if (hover == kNoButton)
        m_pHoverTimer->stop();
}

void CRepeatPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnPress(event->position().toPoint(), event->globalPosition().toPoint());
}

void CRepeatPanel::mouseMoveEvent(QMouseEvent* event)
{
    OnMove(event->position().toPoint(), event->globalPosition().toPoint());
}

void CRepeatPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnRelease(event->position().toPoint());
}

int CRepeatPanel::HelpTopicAt(const QPoint& point) const
{
    const int button = HitTest(point);
    return button == kNoButton ? kHelpTopic : kHelpTopic + 1 + button;
}
