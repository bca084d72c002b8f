/*
 * Draws two text pages and tells which part of them a point falls on. For both pages an Open call
 * stores the state, the draw call places the text items from left to right and records their
 * rectangles, and the hit test reads those rectangles back, so drawing has to come between opening
 * and testing. Text width is not measured from the font but reckoned as a fixed number of pixels
 * per CP932 byte. Titles, items and rules are painted twice, first as a dark copy one pixel off,
 * then in their own colours.
 */
#include "screen/TutorialPages.h"

#include "picture/DibPicture.h"
#include "platform/Cp932.h"
#include "screen/AdviceTexts.h"
#include "screen/SurfacePainter.h"

#include "resources/TvResources.h"

#include <string>

using namespace advicetext;

namespace
{
constexpr uint32_t kKey = 0x0000FF00;
constexpr int kFooterId = 4759;
// Page pixels per CP932 byte of the page's text.
constexpr int kByteWidth = 8;
constexpr int kTitleByteWidth = 12;
// These places serve both the drawing and the hit tests, so a control and its sensitive area move
// together.
const QRect kClose(448, 276, 90, 23);
const QRect kCheck(24, 280, 16, 16);
constexpr int kFooterX = 48;
constexpr int kFooterY = 278;

// A full-width character is two CP932 bytes, so the byte count is also a width in half-width
// cells: two kanji are 4 bytes, 32 pixels at kByteWidth.
int Bytes(const std::string& text) { return static_cast<int>(platform::Cp932Length(text)); }

// EngineRect's right and bottom lie just outside the area, while a QRect built from two points
// includes the second one. Left 40 and right 72 thus give a width of 32.
QRect RectOf(const EngineRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

QFont PageFont(int pixels, bool bold, bool underline)
{
    QFont font(QStringLiteral("Noto Sans Mono CJK JP"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

QRect FooterRect(const std::string& footer)
{
    // A footer of 10 bytes spans x 48 to 131, four pixels more than its text is reckoned to need.
    // HitTestTutorial counts this area as part of the check box.
    return QRect(QPoint(kFooterX, kFooterY), QPoint(52 + kByteWidth * Bytes(footer) - 1, 297));
}
} // namespace

CTutorialPages::CTutorialPages()
    : m_Text(PageFont(16, false, false)), m_Emphasis(PageFont(16, true, false)),
      m_Link(PageFont(16, false, true)), m_LinkEmphasis(PageFont(16, true, true)),
      m_Bold(PageFont(20, true, false)), m_strFooter(tvres::LoadStdString(kFooterId))
{
}

CTutorialPages::~CTutorialPages() = default;

bool CTutorialPages::LoadPictures(const platform::CResourceModule& module)
{
    const auto load = [&](std::unique_ptr<CDibPicture>& picture, unsigned id)
    {
        picture = std::make_unique<CDibPicture>();
        // A picture that fails is dropped, because the drawing methods take a null pointer as the
        // sign to do without it.
        if (!picture->LoadBitmap16(id, module))
            picture.reset();
        return picture != nullptr;
    };
    // The results are kept apart until all three loads have run; joining the calls with && would
    // skip the later pictures after a first failure.
    const bool page = load(m_pBackground, kPagePictureId);
    const bool buttons = load(m_pButtons, kButtonPictureId);
    const bool checks = load(m_pChecks, kCheckPictureId);
    return page && buttons && checks;
}

void CTutorialPages::DrawBackground(CDibPicture& page) const
{
    if (m_pBackground)
        m_pBackground->Blt(page, 0, 0, 0, 0, kWidth, kHeight);
    else
        page.FillRect(0, 0, kWidth, kHeight, 0x00302018, 10000);
}

void CTutorialPages::DrawCloseButton(CDibPicture& page, bool pressed) const
{
    // The sheet's cell that reads "閉じる".
    constexpr int kCloseCellX = 180;
    // The pressed look is the cell directly below the released one, one button height (23 pixels)
    // down the sheet.
    if (m_pButtons)
        m_pButtons->BltKeyed(page, kClose.x(), kClose.y(), kCloseCellX, pressed ? kClose.height() : 0,
                             kClose.width(), kClose.height(), kKey);
}

// ---- tutorial page

void CTutorialPages::OpenTutorial(int topic)
{
    // Only the topic is stored here. The title and items stay those of the page drawn before until
    // DrawTutorialPage fetches the new ones.
    m_nTopic = topic;
    m_bChecked = true;
    m_bTutorialPressed = false;
}

void CTutorialPages::DrawTutorialPage(CDibPicture& page)
{
    GetTutorialTitle(m_strTitle, m_nTopic);
    m_Tutorial.clear();
    std::string text;
    for (int k = 0;; ++k)
    {
        // Pieces are fetched by rising index until one returns 0. The first "%d" of a piece that
        // is no link is filled in before the layout, since it changes the width: "%d" is 2 bytes
        // or 16 pixels, "25000" is 5 bytes or 40.
        const uint32_t v = GetTutorialText(text, m_nTopic, k);
        if (v == 0)
            break;
        // A page speaks of the table's own starting points, which the rule sets.
        if (const std::size_t at = text.find("%d"); at != std::string::npos && !IsLink(v))
            text.replace(at, 2, std::to_string(m_nStartingPoints));
        CCaptionItem item;
        item.Set(text, v);
        m_Tutorial.push_back(std::move(item));
    }
    DrawBackground(page);
    if (m_pChecks)
        m_pChecks->BltKeyed(page, kCheck.x(), kCheck.y(), m_bChecked ? 16 : 64, 105, 16, 16, kKey);
    DrawCloseButton(page, m_bTutorialPressed);
    // The pictures are already in place, so the text comes out on top of them. On a surface the
    // painter can't use, the page keeps its pictures but gets no text, and the items get no
    // rectangles.
    CSurfacePainter surface(page);
    if (!surface.IsActive())
        return;
    QPainter& p = surface.Painter();
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    // A black shadow one pixel down and right, then the white text.
    for (int n = 1; n >= 0; --n)
    {
        const QColor plain = n == 1 ? QColor(Qt::black) : QColor(Qt::white);
        const QColor link = n == 1 ? QColor(0, 0x40, 0) : QColor(0, 0xF7, 0);
        p.setFont(m_Bold);
        p.setPen(plain);
        p.drawText(
            QRect(QPoint(24 + n, 23 + n), QPoint(28 + n + kTitleByteWidth * Bytes(m_strTitle) - 1, 50 + n)),
            flags, QString::fromStdString(m_strTitle));
        p.setPen(n == 1 ? QColor(0x20, 0x20, 0x20) : QColor(0xE0, 0xD8, 0xC0));
        p.drawLine(24 + n, 52 + n, 534 + n, 52 + n);
        int x = 40 + n, top = 66 + n;
        for (CCaptionItem& item : m_Tutorial)
        {
            // The flag breaks the line before its item, not after it. If the first item carries
            // it, the text starts at 88 instead of 66. Nothing wraps by itself, so a line too long
            // for the page runs on to the right.
            if ((item.value & kNewLine) != 0)
            {
                top += 22;
                x = 40 + n;
            }
            // Both passes set the rectangle and the later one, n = 0, wins, so the hit test works
            // with the unshifted places. A 6-byte item at x 40 ends at 88, where the next one
            // begins.
            item.SetRect({x, top, x + kByteWidth * Bytes(item.text), top + 20});
            const bool emphasis = (item.value & kEmphasis) != 0;
            if (IsLink(item.value))
            {
                p.setFont(emphasis ? m_LinkEmphasis : m_Link);
                p.setPen(link);
            }
            else
            {
                p.setFont(emphasis ? m_Emphasis : m_Text);
                p.setPen(plain);
            }
            p.drawText(RectOf(item.rect), flags, QString::fromStdString(item.text));
            x = item.rect.right;
        }
        p.setPen(n == 1 ? QColor(0x20, 0x20, 0x20) : QColor(0xE0, 0xD8, 0xC0));
        p.drawLine(24 + n, 264 + n, 534 + n, 264 + n);
    }
    // The footer beside its check box, drawn once like the box.
    p.setFont(m_Text);
    p.setPen(Qt::black);
    p.drawText(FooterRect(m_strFooter).translated(1, 1), flags, QString::fromStdString(m_strFooter));
    p.setPen(Qt::white);
    p.drawText(FooterRect(m_strFooter), flags, QString::fromStdString(m_strFooter));
}

int CTutorialPages::HitTestTutorial(int& link, int x, int y) const
{
    // The check box and the close button go before the links. link is written only when kHitLink
    // is returned; otherwise the caller's value stays.
    if (kCheck.contains(x, y) || FooterRect(m_strFooter).contains(x, y))
        return kHitCheck;
    if (kClose.contains(x, y))
        return kHitClose;
    for (const CCaptionItem& item : m_Tutorial)
        if (IsLink(item.value) && RectOf(item.rect).contains(x, y))
        {
            link = LinkTopic(item.value);
            return kHitLink;
        }
    return kHitNothing;
}

// ---- advice page

void CTutorialPages::OpenAdvice(int kind, CaptionList items, const std::string& header, bool closeShown)
{
    m_nAdviceKind = kind;
    m_Advice = std::move(items);
    m_strHeader = header;
    // Without the close button its area is dead too: HitTestAdvice checks this flag before kClose.
    m_bAdviceClose = closeShown;
    m_bAdvicePressed = false;
}

void CTutorialPages::DrawAdvicePage(CDibPicture& page)
{
    DrawBackground(page);
    if (m_bAdviceClose)
        DrawCloseButton(page, m_bAdvicePressed);
    CSurfacePainter surface(page);
    if (!surface.IsActive())
        return;
    QPainter& p = surface.Painter();
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    for (int n = 1; n >= 0; --n)
    {
        const QColor plain = n == 1 ? QColor(Qt::black) : QColor(Qt::white);
        const QColor link = n == 1 ? QColor(0, 0x40, 0) : QColor(0, 0xF7, 0);
        int top = 23 + n;
        // The own situation (kind 0) has no header, and its text starts at 23 instead of 57.
        if (m_nAdviceKind != 0)
        {
            p.setFont(m_Bold);
            p.setPen(plain);
            p.drawText(QRect(QPoint(24 + n, 23 + n), QPoint(535 + n, 48 + n)), flags,
                       QString::fromStdString(m_strHeader));
            p.setPen(n == 1 ? QColor(0x20, 0x20, 0x20) : QColor(0xE0, 0xD8, 0xC0));
            p.drawLine(24 + n, 53 + n, 536 + n, 53 + n);
            top = 57 + n;
        }
        int x = 24 + n;
        for (CCaptionItem& item : m_Advice)
        {
            if ((item.value & kNewLine) != 0)
            {
                top += 18;
                x = 24 + n;
            }
            // Lines are 18 pixels apart here, against 22 on the tutorial page, and kEmphasis has
            // no effect. As there, the unshifted second pass leaves the rectangles that the hit
            // test uses.
            item.SetRect({x, top, x + kByteWidth * Bytes(item.text), top + 18});
            p.setFont(IsLink(item.value) ? m_Link : m_Text);
            p.setPen(IsLink(item.value) ? link : plain);
            p.drawText(RectOf(item.rect), flags, QString::fromStdString(item.text));
            x = item.rect.right;
        }
    }
}

int CTutorialPages::HitTestAdvice(int& link, int x, int y) const
{
    // kHitAdviceLink has the same value as the tutorial's kHitCheck, so a result means something
    // only together with the test that gave it.
    if (m_bAdviceClose && kClose.contains(x, y))
        return kHitClose;
    for (const CCaptionItem& item : m_Advice)
        if (IsLink(item.value) && RectOf(item.rect).contains(x, y))
        {
            link = LinkTopic(item.value);
            return kHitAdviceLink;
        }
    return kHitNothing;
}
