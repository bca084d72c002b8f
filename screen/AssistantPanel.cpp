/*
 * Draws the assistant's panel onto an off-screen surface of fixed size and copies the sections
 * that are not folded away to a small draggable window. Create hands over the engine and loads the
 * pictures. SetAdvice then stores new display data and marks the panel unpainted, and the next
 * Repaint draws it and sets the text rectangles that HitTest reads. The mouse handlers turn a
 * point into a button, a help link or a drag, and share m_nPressed and m_bPressedInside with the
 * drawing. What a press starts in the engine ends on release, on a right click or when the window
 * hides.
 */
#include "screen/AssistantPanel.h"

#include "picture/DibPicture.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "screen/AdviceTexts.h"
#include "screen/SurfacePainter.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

#include "resources/TvResources.h"

using namespace advicetext;

namespace
{
// The colour key: pixels of this green are left out when the face and the buttons are copied.
constexpr uint32_t kKey = 0x0000FF00;
// Panel-surface pixels per CP932 byte of text.
constexpr int kByteWidth = 6;
constexpr int kAimStringId = 4768;
// The face picture fills x 12-131 and y 21-148, inside the face section's columns 3-136, so
// folding that section hides it whole.
constexpr int kFaceX = 12;
constexpr int kFaceY = 21;
constexpr int kFaceW = 120;
constexpr int kFaceH = 128;
constexpr int kTileY = 50;
// The message area, shared by the passing message and the target list.
constexpr int kMessageX = 137;
// Columns 137-296 are exactly the centre section, the one that never folds, so a message shows in
// every state of the panel.
constexpr int kMessageY = 32;
constexpr int kMessageW = 160;
constexpr int kMessageH = 88;
constexpr int kMessageTextWidth = 153;
// Message lines start at y 38, so the tops are 38, 60, 82 and 104. The fourth line ends at 120,
// the bottom of the area; nothing cuts off a fifth.
constexpr int kMessageLineStep = 22;
constexpr int kMessageBaseMs = 2000;
constexpr int kMessageMsPerByte = 200;

// A button's place on the panel and the place of its images in the picture.
struct Button
{
    // It is also where DrawButton puts the image, so moving it moves both.
    QRect hit;   // the surface rectangle that hits it
    int srcX;    // its column in picture 171
    // Distance between the state images, which lie one below the other: normal, pressed, off.
    int rowStep; // 22 for the wide buttons, 20 for the small ones
};

// Buttons 0-7: target list, own situation, opponents 1-3, own hand,
// face section, aim section.
const std::array<Button, CAssistantPanel::kButtons> kButtonTable = {{
    {QRect(244, 6, 46, 22), 92, 22},
    {QRect(194, 6, 46, 22), 46, 22},
    {QRect(232, 130, 26, 20), 216, 20},
    {QRect(204, 130, 26, 20), 190, 20},
    {QRect(176, 130, 26, 20), 164, 20},
    {QRect(144, 6, 46, 22), 0, 22},
    {QRect(144, 130, 26, 20), 242, 20},
    {QRect(264, 130, 26, 20), 138, 20},
}};
// Top row of the state images. A wide button has them at 160, 182 and 204, a small one at 160, 180
// and 200.
constexpr int kButtonRow = 160;
// The two fold buttons show the other arrow while their section is folded.
constexpr int kFoldedSrcX[2] = {138, 242};

// Hit codes 1-8 name the buttons in this order.
constexpr std::array<int, 8> kHitOrder = {0, 1, 4, 3, 2, 5, 6, 7};

// Red is in the lowest byte: 0x80FFC0 gives red 0xC0, green 0xFF, blue 0x80.
QColor FromRef(uint32_t ref) { return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF); }

QRect RectOf(int left, int top, int right, int bottom)
{
    // Right and bottom are exclusive here, while QRect's corner points are inclusive, hence the
    // -1. RectOf(310, 5, 344, 18) is 34 wide and 13 high.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}
QRect RectOf(const EngineRect& r) { return RectOf(r.left, r.top, r.right, r.bottom); }

// The width is counted from bytes and not measured, so layout and link rectangles don't depend on
// font metrics. Two double-byte characters are 4 bytes, so 24 pixels.
int ByteWidth(const std::string& text) { return kByteWidth * static_cast<int>(platform::Cp932Length(text)); }

// The text up to the first character that CP932 cannot hold.
std::string Cp932Prefix(const std::string& text)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size())
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length of the UTF-8 character. If the text ends in the middle of
        // one, substr returns the bytes there are, and the loop ends after them.
        const std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        const std::string ch = text.substr(i, n);
        const auto bytes = platform::Cp932FromUtf8(ch);
        // The conversion may put "?" in place of a character it lacks, so a "?" counts as a
        // failure unless the text itself has one there.
        if (!bytes || (*bytes == "?" && ch != "?"))
            break;
        out += ch;
        i += n;
    }
    return out;
}

// The last whole UTF-8 character dropped.
void DropLastChar(std::string& text)
{
    std::size_t at = text.size();
    // Continuation bytes (10xxxxxx) are stepped over first, then the resize takes the lead byte
    // too. For "aあ", 4 bytes, at stops at 2 and 1 byte stays. An empty text stays empty.
    while (at > 0 && (static_cast<unsigned char>(text[at - 1]) & 0xC0) == 0x80)
        --at;
    text.resize(at > 0 ? at - 1 : 0);
}
} // namespace

CAssistantPanel::CAssistantPanel(QWidget* owner) : CDragPopupWnd(owner)
{
    setWindowTitle(QStringLiteral("TvAssistantPanel"));
    setMouseTracking(true);
    // A help-pick click anywhere on the panel opens the panel's page.
    SetHelpTopic(kHelpTopic);
    m_pMessageTimer = new QTimer(this);
    m_pMessageTimer->setSingleShot(true);
    connect(m_pMessageTimer, &QTimer::timeout, this, &CAssistantPanel::OnMessageTimer);
    m_Font = QFont(QStringLiteral("Noto Sans Mono CJK JP"));
    // In this fixed-width font a double-byte character is 12 pixels wide, which matches kByteWidth
    // * 2. Another size or a proportional font would part the drawn text from its rectangles.
    m_Font.setPixelSize(12);
    m_LinkFont = m_Font;
    m_LinkFont.setUnderline(true);
    // The two fold buttons work without any advice. Reset sets them again in the same way.
    m_bEnabled[6] = m_bEnabled[7] = true;
}

CAssistantPanel::~CAssistantPanel() { Destroy(); }

int CAssistantPanel::HitToButton(int hit)
{
    // The order isn't the button number: hit 3 is button 4 and hit 5 is button 2. Always convert
    // with this function and ButtonToHit.
    return hit >= 1 && hit <= 8 ? kHitOrder[static_cast<std::size_t>(hit - 1)] : kNoButton;
}

int CAssistantPanel::ButtonToHit(int button)
{
    for (std::size_t i = 0; i < kHitOrder.size(); ++i)
        if (kHitOrder[i] == button)
            return static_cast<int>(i) + 1;
    // Hit codes start at 1, so 0 stands for a number that isn't in the order.
    return 0;
}

int CAssistantPanel::WidthOf(bool faceHidden, bool aimHidden)
{
    // By the columns listed in paintEvent, the face section takes 134 and the aim section 132 of
    // 432. That gives 432, 300 without aim, 298 without face, and 166 without both. paintEvent has
    // to fill exactly these widths.
    return (aimHidden ? 0 : kAimWidth) + (faceHidden ? kWidth - kAimWidth - kFaceWidth : kWidth - kAimWidth);
}

bool CAssistantPanel::Create(IAssistantPanelEngine& engine, const platform::CResourceModule& module)
{
    // Only the pointer is kept, so the engine must stay alive until Destroy clears it.
    m_pEngine = &engine;
    m_pFace = std::make_unique<CDibPicture>();
    if (!CreatePictures(kPictureId, module, kWidth, kHeight))
    {
        m_pFace.reset();
        return false;
    }
    m_strAim = tvres::LoadStdString(kAimStringId);
    Repaint();
    // The window keeps no size until Show or SetPlacement gives it one.
    resize(0, 0);
    return true;
}

void CAssistantPanel::Destroy()
{
    // The engine may be gone before the frame deletes the window.
    m_pEngine = nullptr;
    m_pFace.reset();
    // Stopped so that no timeout repaints a panel without pictures. The timer is a child of this
    // window, so it still exists when the destructor calls here.
    m_pMessageTimer->stop();
    DestroyPictures();
}

void CAssistantPanel::Show(bool show)
{
    if (show)
    {
        // Redrawn before it appears, because SetPlacement may have changed the fold flags without
        // touching the surface and the fold arrows depend on them.
        Repaint();
        resize(WidthOf(m_bFaceHidden, m_bAimHidden), kHeight);
        this->show();
    }
    else
    {
        // Hiding a visible window brings hideEvent, which lets go of a held button through
        // CancelMode.
        hide();
        resize(0, 0);
    }
}

void CAssistantPanel::SetPlacement(int x, int y, bool faceHidden, bool aimHidden)
{
    m_bFaceHidden = faceHidden;
    m_bAimHidden = aimHidden;
    setGeometry(x, y, WidthOf(faceHidden, aimHidden), kHeight);
}

void CAssistantPanel::GetPlacement(QPoint& origin, bool& faceHidden, bool& aimHidden) const
{
    origin = pos();
    faceHidden = m_bFaceHidden;
    aimHidden = m_bAimHidden;
}

void CAssistantPanel::ClearAdvice()
{
    // Only the pressed look and the kind go. m_nPressed stays, so a button still held ends its
    // effect on release, and m_Data stays, so its texts are drawn until it is replaced. With kind
    // 0 the advice links no longer react.
    m_bPressedInside = false;
    m_nKind = 0;
}

bool CAssistantPanel::SetPicture(const std::string& path)
{
    if (!m_pFace)
        m_pFace = std::make_unique<CDibPicture>();
    // A failed load also drops the previous face, after which HasFace is false. The panel shows
    // the change at the next Repaint.
    if (!m_pFace->LoadConvert16(path.c_str()))
    {
        m_pFace->Destroy();
        return false;
    }
    return true;
}

void CAssistantPanel::FreePicture()
{
    if (m_pFace)
        m_pFace->Destroy();
}

bool CAssistantPanel::HasFace() const { return m_pFace && m_pFace->GetBitmap() != nullptr; }

bool CAssistantPanel::IsButtonEnabled(int button) const
{
    return button >= 0 && button < kButtons && m_bEnabled[static_cast<std::size_t>(button)];
}

void CAssistantPanel::Reset(const std::string& name)
{
    m_strName = name;
    // The kind outlives the reset, both here and in m_nKind; ClearAdvice is what sets it to 0.
    const int kind = m_nKind;
    m_Data = advicepage::AssistantData{};
    m_Data.kind = kind;
    for (int b = 0; b < 6; ++b)
        m_bEnabled[static_cast<std::size_t>(b)] = false;
    m_bEnabled[6] = m_bEnabled[7] = true;
    // Until the next repaint every click on the panel drags it.
    m_bPainted = false;
    update();
}

void CAssistantPanel::SetAdvice(const advicepage::AssistantData& advice)
{
    // Clears the old state and leaves the panel unpainted. The new items get their rectangles only
    // when DrawTexts runs, so a link can't be hit before the caller has had the panel repainted.
    Reset(m_strName);
    m_Data = advice;
    m_nKind = advice.kind;
    // The four page values belong to buttons 1-4: own situation first, then the three opponents.
    for (std::size_t i = 0; i < 4; ++i)
        m_bEnabled[i + 1] = advice.values[i] != 0;
    // Only an own turn (2) or a claim chance (3) has a target list, and only an own turn enables
    // the own-hand button.
    if (m_nKind == 2 || m_nKind == 3)
    {
        m_bEnabled[0] = true;
        m_bEnabled[5] = m_nKind == 2;
    }
    update();
}

void CAssistantPanel::ShowMessage(const std::string& text)
{
    m_strMessage = text;
    // A new message replaces the one showing and starts its time afresh.
    m_pMessageTimer->stop();
    m_bMessageShown = false;
    m_nMessageStart = platform::TimeGetTime();
    // Longer texts stay longer: 10 double-byte characters are 20 bytes, so 2000 + 20 * 200 = 6000
    // ms.
    m_nMessageMs = kMessageBaseMs + kMessageMsPerByte * static_cast<uint32_t>(platform::Cp932Length(text));
    m_pMessageTimer->start(static_cast<int>(m_nMessageMs));
    m_bMessageShown = true;
    Repaint();
}

void CAssistantPanel::OnMessageTimer()
{
    if (!m_bMessageShown)
        return;
    // The unsigned 32-bit difference stays right when the clock wraps round: from 0xFFFFFF00 to
    // 0x100 is 512 ms.
    const uint32_t elapsed = platform::TimeGetTime() - m_nMessageStart;
    if (elapsed < m_nMessageMs)
    {
        // The window timer ran ahead of the game's clock: wait for the rest.
        m_pMessageTimer->start(static_cast<int>(m_nMessageMs - elapsed));
        return;
    }
    m_bMessageShown = false;
    m_pMessageTimer->stop();
    Repaint();
}

void CAssistantPanel::SetCompact(bool faceHidden, bool aimHidden)
{
    // setLeft and setRight move one edge and leave the other. Folding the face of a panel at x 100
    // puts its left edge at 234, while the right edge stays.
    QRect r = geometry();
    // The sections that stay keep their place on the screen.
    if (m_bFaceHidden != faceHidden)
        r.setLeft(r.left() + (faceHidden ? kFaceWidth : -kFaceWidth));
    if (m_bAimHidden != aimHidden)
        r.setRight(r.right() + (aimHidden ? -kAimWidth : kAimWidth));
    m_bFaceHidden = faceHidden;
    m_bAimHidden = aimHidden;
    setGeometry(r);
    // This shows the new sections but doesn't redraw the surface. The fold arrows change with the
    // Repaint that OnRelease does afterwards.
    update();
}

// Takes surface coordinates, so client points must go through ToSurface first. topic is written
// only when the result is kHitLink.
int CAssistantPanel::HitTest(int& topic, int x, int y) const
{
    if (!m_bPainted)
        return kHitNotPainted;
    // A button that is off is passed over, so a press on it drags the panel like the bare
    // background.
    for (int hit = 1; hit <= 8; ++hit)
    {
        const int b = HitToButton(hit);
        if (m_bEnabled[static_cast<std::size_t>(b)] &&
            kButtonTable[static_cast<std::size_t>(b)].hit.contains(x, y))
            return hit;
    }
    if (m_nKind == 2 || m_nKind == 3)
        for (const CCaptionItem& item : m_Data.advice)
            if (IsLink(item.value) && RectOf(item.rect).contains(x, y))
            {
                topic = LinkTopic(item.value);
                return kHitLink;
            }
    return 0;
}

QPoint CAssistantPanel::ToSurface(const QPoint& client) const
{
    // Without the face section, client column 3 shows surface column 137, so the shift is the
    // section's width. A folded aim section needs none, since it lies right of the centre.
    return m_bFaceHidden ? client + QPoint(kFaceWidth, 0) : client;
}

// ---- drawing

void CAssistantPanel::DrawButton(int button)
{
    const Button& b = kButtonTable[static_cast<std::size_t>(button)];
    int srcX = b.srcX;
    int state = 0;
    // A held button looks pressed only while m_bPressedInside says the mouse is over it.
    const bool pressed = m_nPressed == button && m_bPressedInside;
    if (button == 6)
    {
        srcX = m_bFaceHidden ? kFoldedSrcX[0] : kFoldedSrcX[1];
        state = m_bFaceHidden && !HasFace() ? 2 : pressed ? 1 : 0;
    }
    else if (button == 7)
    {
        srcX = m_bAimHidden ? kFoldedSrcX[1] : kFoldedSrcX[0];
        state = pressed ? 1 : 0;
    }
    else
    {
        state = !m_bEnabled[static_cast<std::size_t>(button)] ? 2 : pressed ? 1 : 0;
    }
    // A pressed own-hand button, for example, comes from column 0, row 160 + 1 * 22 = 182.
    m_pBackground->BltKeyed(*m_pSurface, b.hit.x(), b.hit.y(), srcX, kButtonRow + state * b.rowStep,
                            b.hit.width(), b.hit.height(), kKey);
}

// Draws from back to front: background, face, tiles, buttons, texts, message, target list. Later
// steps cover earlier ones, so the order matters.
void CAssistantPanel::Repaint()
{
    m_bPainted = true;
    if (m_pSurface && m_pBackground && m_pSurface->GetBitmap() != nullptr)
    {
        m_pBackground->Blt(*m_pSurface, 0, 0, 0, 0, kWidth, kHeight);
        if (HasFace())
            m_pFace->BltKeyed(*m_pSurface, kFaceX, kFaceY, 0, 0, kFaceW, kFaceH, kKey);
        // Kinds 0-33 are tiles; the default 34 means there is none to show.
        if (m_pEngine != nullptr && m_Data.tile >= 0 && m_Data.tile <= 33)
        {
            const int t = m_Data.tile;
            const auto tile = [&](int x, int kind)
            { m_pEngine->DrawPaiSmall(*m_pSurface, x, kTileY, kind, false); };
            // The tiles stand 24 pixels apart with the row's middle fixed: one at 206, three at
            // 182-230, four at 170-242.
            switch (m_Data.tileDisplay)
            {
            case advicepage::AssistantData::kOneTile:
                tile(206, t);
                break;
            case advicepage::AssistantData::kRunOfThree:
                // The run stops at kind 33, so no number past the last tile reaches the engine.
                for (int i = 0; i < 3 && t + i <= 33; ++i)
                    tile(182 + 24 * i, t + i);
                break;
            case advicepage::AssistantData::kThreeAlike:
                for (int i = 0; i < 3; ++i)
                    tile(182 + 24 * i, t);
                break;
            case advicepage::AssistantData::kFourAlike:
                for (int i = 0; i < 4; ++i)
                    tile(170 + 24 * i, t);
                break;
            default:
                break;
            }
        }
        for (int b : kHitOrder)
            DrawButton(b);
        DrawTexts();
        if (m_bMessageShown && !m_strMessage.empty())
            DrawMessage();
        // Button 0 shows the target list only while it is held with the mouse over it. The list
        // comes last and so covers a message in the same area.
        if (m_nPressed == 0 && m_bPressedInside)
            DrawTargets();
    }
    update();
}

void CAssistantPanel::DrawTexts()
{
    CSurfacePainter surface(*m_pSurface);
    if (!surface.IsActive())
        return;
    QPainter& p = surface.Painter();
    const int single = Qt::TextSingleLine;
    // A light pass one pixel down and right, then the dark pass.
    for (int pass = 0; pass < 2; ++pass)
    {
        // The light pass is moved by n = 1 and the dark one by 0, so each text gets a light edge
        // at its lower right.
        const int n = pass == 0 ? 1 : 0;
        const QColor plain = pass == 0 ? QColor(Qt::white) : QColor(Qt::black);
        const QColor link = FromRef(pass == 0 ? 0x80FFC0 : 0x006000);
        const auto draw = [&](const QRect& r, int flags, const std::string& text, uint32_t value)
        {
            p.setFont(IsLink(value) ? m_LinkFont : m_Font);
            p.setPen(IsLink(value) ? link : plain);
            p.drawText(r.translated(n, n), flags | single, QString::fromStdString(text));
        };
        draw(RectOf(380, 7, 423, 26), Qt::AlignCenter, m_Data.caption.text, m_Data.caption.value);
        draw(RectOf(310, 5, 344, 18), Qt::AlignCenter, m_strAim, kPlain);
        // aimedCount must not exceed AssistantData::kAimed, the size of both arrays; nothing
        // checks it here.
        for (int i = 0; i < m_Data.aimedCount; ++i)
        {
            CCaptionItem& item = m_Data.aimed[static_cast<std::size_t>(i)];
            const int top = 30 + 16 * i;
            item.SetRect({310, top, 310 + ByteWidth(item.text), top + 16});
            draw(RectOf(item.rect), Qt::AlignLeft | Qt::AlignVCenter, item.text, item.value);
            draw(RectOf(310, top, 402, top + 16), Qt::AlignRight | Qt::AlignVCenter,
                 m_Data.grades[static_cast<std::size_t>(i)], kPlain);
        }
        draw(RectOf(150, 29, 278, 49), Qt::AlignLeft | Qt::AlignVCenter, m_strName, kPlain);
        // The items run on like words in a line: each starts where the one before ended, and a
        // kNewLine item goes back to x 150, 16 pixels lower.
        int x = 150, top = 90;
        for (CCaptionItem& item : m_Data.advice)
        {
            if ((item.value & kNewLine) != 0)
            {
                top += 16;
                x = 150;
            }
            // HitTest finds the links by this rectangle. Both passes set the same values.
            item.SetRect({x, top, x + ByteWidth(item.text), top + 16});
            draw(RectOf(item.rect), Qt::AlignLeft | Qt::AlignVCenter, item.text, item.value);
            x = item.rect.right;
        }
    }
}

void CAssistantPanel::FillMessageArea()
{
    // These values hold when there is no engine; otherwise it may replace both.
    uint32_t colour = 0x003A4153;
    int transparency = 50;
    if (m_pEngine != nullptr)
        m_pEngine->GetMessageColour(colour, transparency);
    // The last argument is the opacity in ten-thousandths: 50 percent transparency gives 10000 -
    // 5000 = 5000. The clamp keeps percentages outside 0-100 within range.
    m_pSurface->FillRect(kMessageX, kMessageY, kMessageW, kMessageH, colour,
                         static_cast<uint32_t>(std::clamp(10000 - 100 * transparency, 0, 10000)));
}

// Cuts the message into lines by measured width. Breaks fall between characters, with no regard to
// words.
std::vector<std::string> CAssistantPanel::MessageLines() const
{
    std::vector<std::string> lines;
    const QFontMetrics metrics(m_Font);
    // A character that CP932 cannot hold ends the message.
    std::string rest = Cp932Prefix(m_strMessage);
    while (!rest.empty())
    {
        // Each line starts as the whole rest and loses characters from its end until it fits. At
        // least one character stays, so the rest shrinks each time and the loop ends.
        std::string piece = rest;
        while (metrics.horizontalAdvance(QString::fromStdString(piece)) > kMessageTextWidth)
        {
            std::string shorter = piece;
            DropLastChar(shorter);
            // A piece keeps one character however wide it is.
            if (shorter.empty())
                break;
            piece = shorter;
        }
        lines.push_back(piece);
        rest.erase(0, piece.size());
    }
    return lines;
}

void CAssistantPanel::DrawMessage()
{
    FillMessageArea();
    CSurfacePainter surface(*m_pSurface);
    if (!surface.IsActive())
        return;
    QPainter& p = surface.Painter();
    p.setFont(m_Font);
    int top = 38;
    for (const std::string& line : MessageLines())
    {
        const QString text = QString::fromStdString(line);
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        // Black one pixel down and right, then white on top, which keeps the text readable on
        // whatever colour the engine gives.
        p.setPen(Qt::black);
        p.drawText(RectOf(141, top + 1, 292, top + 17), flags, text);
        p.setPen(Qt::white);
        p.drawText(RectOf(140, top, 291, top + 16), flags, text);
        top += kMessageLineStep;
    }
}

// Lays the items out as DrawTexts does the advice, but from x 140 and light on dark. Their links
// are only drawn: HitTest looks through m_Data.advice alone.
void CAssistantPanel::DrawTargets()
{
    FillMessageArea();
    CSurfacePainter surface(*m_pSurface);
    if (!surface.IsActive())
        return;
    QPainter& p = surface.Painter();
    int x = 140, top = 38;
    for (CCaptionItem& item : m_Data.targets)
    {
        if ((item.value & kNewLine) != 0)
        {
            top += 16;
            x = 140;
        }
        item.SetRect({x, top, x + ByteWidth(item.text), top + 16});
        const bool link = IsLink(item.value);
        p.setFont(link ? m_LinkFont : m_Font);
        const QString text = QString::fromStdString(item.text);
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        p.setPen(link ? FromRef(0x004000) : QColor(Qt::black));
        p.drawText(RectOf(item.rect).translated(1, 1), flags, text);
        p.setPen(link ? FromRef(0x00F900) : QColor(Qt::white));
        p.drawText(RectOf(item.rect), flags, text);
        x = item.rect.right;
    }
}

void CAssistantPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Before Create and after Destroy there is no surface, so the window is plain black.
    if (!m_pSurface || m_pSurface->GetBitmap() == nullptr)
    {
        p.fillRect(rect(), Qt::black);
        return;
    }
    const QImage image = CSurfacePainter::ToImage(*m_pSurface);
    // The left border, the sections that show, the right border.
    const auto copy = [&](int from, int to, int x)
    { p.drawImage(x, 0, image, from, 0, to - from + 1, kHeight); };
    // Columns: left border 0-2, face 3-136, centre 137-296, aim 297-428,
    // right border 429-431.
    constexpr int kCentre = 137, kAim = 297, kRightBorder = 429;
    if (!m_bFaceHidden && !m_bAimHidden)
    {
        copy(0, kWidth - 1, 0);
    }
    else if (!m_bFaceHidden)
    {
        copy(0, kAim - 1, 0);
        copy(kRightBorder, kWidth - 1, kAim);
    }
    else if (!m_bAimHidden)
    {
        copy(0, 2, 0);
        copy(kCentre, kWidth - 1, 3);
    }
    else
    {
        copy(0, 2, 0);
        copy(kCentre, kAim - 1, 3);
        // Without both sections the right border goes to 3 + 297 - 137 = 163 and ends at column
        // 165, the last one of the width WidthOf gives.
        copy(kRightBorder, kWidth - 1, 3 + kAim - kCentre);
    }
}

// ---- the mouse

void CAssistantPanel::EndButtonEffect(int button)
{
    // Undoes what OnPress began in the engine: a page for buttons 1-4, the hand highlight for 5.
    // The other buttons start nothing there, so they need no new picture. After Destroy there is
    // no engine to tell.
    if (m_pEngine == nullptr)
        return;
    if (button >= 1 && button <= 4)
        m_pEngine->HideAdvicePanel();
    else if (button == 5)
        m_pEngine->ClearHandHighlight();
    else
        return;
    m_pEngine->ComposeAndRepaint();
}

void CAssistantPanel::OnPress(const QPoint& point, const QPoint& global)
{
    const QPoint at = ToSurface(point);
    int topic = -1;
    const int hit = HitTest(topic, at.x(), at.y());
    // A miss or a panel not yet painted starts a drag, so m_nPressed stays as it is.
    if (hit <= 0)
    {
        BeginDrag(global);
        return;
    }
    if (hit == kHitLink)
    {
        // A link acts at once on the press. No button is noted, so the release that follows does
        // nothing.
        if (m_pEngine != nullptr)
            m_pEngine->OpenHelpTopic(topic);
        return;
    }
    const int button = HitToButton(hit);
    m_nPressed = button;
    m_bPressedInside = true;
    Repaint();
    if (m_pEngine != nullptr && button >= 1 && button <= 5)
    {
        // Pages count from 0: button 1 asks for page 0, buttons 2-4 for pages 1-3.
        if (button == 5)
            m_pEngine->SetHandHighlight();
        else
            m_pEngine->ShowAdvicePanel(button - 1);
        m_pEngine->ComposeAndRepaint();
    }
}

void CAssistantPanel::OnMove(const QPoint& point, const QPoint& global)
{
    if (IsDragging())
    {
        DragTo(global);
        return;
    }
    // Buttons 1-4 hold their page wherever the mouse goes.
    if (m_nPressed == kNoButton || (m_nPressed >= 1 && m_nPressed <= 4))
        return;
    const QPoint at = ToSurface(point);
    int topic = -1;
    // True only over the button that was pressed; other buttons don't react while it is held. For
    // button 5 only its look changes, as the highlight lasts until the release.
    const bool inside = HitTest(topic, at.x(), at.y()) == ButtonToHit(m_nPressed);
    if (inside != m_bPressedInside)
    {
        m_bPressedInside = inside;
        Repaint();
    }
}

void CAssistantPanel::OnRelease(const QPoint& point)
{
    if (IsDragging())
    {
        EndDrag();
        return;
    }
    if (m_nPressed == kNoButton)
        return;
    const int pressed = m_nPressed;
    // Converted before any folding below, because SetCompact changes the shift that ToSurface
    // applies.
    const QPoint at = ToSurface(point);
    int topic = -1;
    const int hit = HitTest(topic, at.x(), at.y());
    // The effect ends wherever the mouse is let go, even off the button.
    EndButtonEffect(pressed);
    m_nPressed = kNoButton;
    m_bPressedInside = false;
    // A fold button acts only when released over itself.
    if (pressed == 6 && hit == ButtonToHit(6))
        SetCompact(!m_bFaceHidden, m_bAimHidden);
    else if (pressed == 7 && hit == ButtonToHit(7))
        SetCompact(m_bFaceHidden, !m_bAimHidden);
    // Draws the button as released and, after a fold, with its other arrow.
    Repaint();
    if (QWidget* owner = parentWidget())
        owner->activateWindow();
}

void CAssistantPanel::OnRightPress(const QPoint& global)
{
    if (IsDragging())
        return;
    // A button held with the left mouse button is let go before the menu opens, so its page or
    // highlight doesn't stay behind. The left release that follows then finds nothing pressed.
    if (m_nPressed != kNoButton)
    {
        EndButtonEffect(m_nPressed);
        m_nPressed = kNoButton;
        m_bPressedInside = false;
        Repaint();
    }
    if (m_pEngine != nullptr)
        m_pEngine->RunAssistantMenu(global);
}

// Ends a drag or a held button without acting on it: unlike OnRelease, it never folds a section.
// With neither under way it does nothing, so it may be called at any time.
void CAssistantPanel::CancelMode()
{
    if (IsDragging())
        EndDrag();
    if (m_nPressed == kNoButton)
        return;
    EndButtonEffect(m_nPressed);
    m_nPressed = kNoButton;
    m_bPressedInside = false;
    Repaint();
}

void CAssistantPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnPress(event->position().toPoint(), event->globalPosition().toPoint());
    else if (event->button() == Qt::RightButton)
        OnRightPress(event->globalPosition().toPoint());
}

void CAssistantPanel::mouseMoveEvent(QMouseEvent* event)
{
    OnMove(event->position().toPoint(), event->globalPosition().toPoint());
}

void CAssistantPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnRelease(event->position().toPoint());
}

void CAssistantPanel::hideEvent(QHideEvent* event)
{
    // A hidden window holds no button: the page or highlight it held ends.
    CancelMode();
    CDragPopupWnd::hideEvent(event);
}
