/*
 * Runs the beginner parlour, where a host talks the user through tutorial pages and offers choices
 * that lead to other pages or a game. Enter prepares the screen, and Step then moves through a
 * short pause, the pages and a farewell, driven by elapsed time and the end of the host's voice.
 * Mouse and keyboard handlers mostly post screen events or move the highlight; Step takes the
 * events and makes the changes. Draw reads the same state, page number and highlight, and LineBar
 * supplies the geometry for both drawing and hit testing. Leave releases what Enter opened.
 */
#include "shell/BeginnerParlour.h"

#include "picture/DibPicture.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "records/AppSettings.h"
#include "records/HelpMap.h"
#include "records/TutorialPages.h"
#include "screen/SurfacePainter.h"
#include "screen/VirtualKeys.h"
#include "shell/DocApp.h"
#include "shell/ParlourHost.h"
#include "shell/TvDoc.h"

#include <QPainter>

namespace
{
constexpr unsigned kPicture = 154;
constexpr int kTrackBeginner = 2;
constexpr uint32_t kPauseMs = 1000;
// The beginner help opens at its contents.
constexpr uint32_t kBeginnerHelp = 3;
constexpr QPoint kHostAt(12, 338);
constexpr int kLineTop = 352;
constexpr int kLineStep = 32;
constexpr int kTextX = 152;
constexpr int kChoiceX = 168;
constexpr int kBarX = 166;
const QColor kBarLit(243, 161, 0);
const QColor kBar(174, 111, 0);
const QColor kChoiceText(255, 227, 169);

// Counts 8 pixels for each CP932 byte, so a half-width character takes 8 and a full-width one,
// with two bytes, takes 16.
int ByteWidth(const char* text) { return static_cast<int>(platform::Cp932Length(text)) * 8; }
} // namespace

CBeginnerParlour::CBeginnerParlour(IDocServices& doc) : m_Doc(doc) {}

void CBeginnerParlour::Enter()
{
    IDocServices& d = m_Doc;
    if (!d.OpenParlourHost(false))
        return;
    d.Screens().LoadScreenPictures(1, 1, {kPicture});
    // Read once on entry: ClearFirstVisit changes the stored option but not this member, so the
    // opening page does not depend on it afterwards.
    m_bFirstVisit = d.App().GetSettings().GetSystemOptions().Tutorial != 0;
    m_nPage = 0;
    m_nHighlight = -1;
    m_bPageDone = false;
    d.Screens().StartFadeIn();
    // A game of the parlour has ended: the host says goodbye.
    m_nSub = d.Session().tutorialReturn ? kFarewell : kWait;
    d.PlayMusic(kTrackBeginner, false);
}

// Reads the whole option record, changes one field and writes it back, so the other options
// survive. It is called when the help opens, the quiz has run or a game starts; a user who leaves
// before that is greeted as a first visitor again.
void CBeginnerParlour::ClearFirstVisit()
{
    SystemOptions options = m_Doc.App().GetSettings().GetSystemOptions();
    options.Tutorial = 0;
    m_Doc.App().GetSettings().SetSystemOptions(options);
}

QRect CBeginnerParlour::LineBar(int line) const
{
    const tutorial::Page* page = tutorial::GetPage(m_nPage);
    if (page == nullptr || line < 0 || line >= page->lineCount)
        return {};
    return QRect(kBarX, kLineTop + kLineStep * line,
                 ByteWidth(page->lines[static_cast<std::size_t>(line)].text) + 4, 20);
}

// The result is an index among all lines of the page, not among its choices, and is -1 when the
// point is on no choice.
int CBeginnerParlour::LineAt(int x, int y) const
{
    const tutorial::Page* page = tutorial::GetPage(m_nPage);
    if (page == nullptr)
        return -1;
    for (int i = 0; i < page->lineCount; ++i)
        if (tutorial::IsChoice(page->lines[static_cast<std::size_t>(i)]) && LineBar(i).contains(x, y))
            return i;
    return -1;
}

// An unknown page number leaves the current page untouched. m_nPage must be set before LineAt is
// called, because LineAt looks at the lines of that page.
void CBeginnerParlour::SetTutorialPage(int page)
{
    const tutorial::Page* p = tutorial::GetPage(page);
    if (p == nullptr)
        return;
    CParlourHost& host = m_Doc.ParlourHost();
    m_nPage = page;
    m_nHighlight = -1;
    if (tutorial::HasChoices(page))
    {
        // A choice already under the pointer is highlighted at once, without waiting for a mouse
        // move; otherwise the first choice is.
        const int under = LineAt(m_Mouse.x(), m_Mouse.y());
        m_nHighlight = under >= 0 ? under : tutorial::FirstChoice(page);
    }
    // These two kinds use the flag to do something once per showing, so it is reset each time such
    // a page comes up.
    if (p->kind == tutorial::kHelp || p->kind == tutorial::kFarewell)
        m_bPageDone = false;
    if (p->voice != 0)
    {
        host.PlayVoice(p->voice);
        host.StartSpeech(2);
    }
    m_Doc.Screens().Redraw();
}

bool CBeginnerParlour::Step()
{
    IDocServices& d = m_Doc;
    CParlourHost& host = d.ParlourHost();
    bool redraw = host.StepSpeech();
    const uint32_t now = platform::TimeGetTime();
    // Back, or a menu command that leaves the screen: the host says goodbye
    // first (the command's target follows the farewell).
    if (d.Screens().TakeScreenEvent(screenev::kBack) || d.Screens().TakeScreenEvent(screenev::kCommand))
    {
        // Relies on the states being numbered in playing order, with the farewell states after
        // kPage. Once the farewell has begun, another back or command is taken and has no effect,
        // so the goodbye does not restart.
        if (m_nSub <= kPage)
        {
            // The beginner help that the reading page opened goes with it.
            const tutorial::Page* page = tutorial::GetPage(m_nPage);
            if (m_nSub == kPage && page != nullptr && page->kind == tutorial::kHelp)
                d.App().WinHelp(0, help::kQuit);
            m_nSub = kFarewell;
            return true;
        }
    }
    switch (m_nSub)
    {
    case kWait:
        d.App().AddTimer(kPauseMs, 1);
        m_dwStart = now;
        m_nSub = kPause;
        break;
    case kPause:
        // Unsigned subtraction gives the right time even when the clock wraps: from 0xFFFFFF00 to
        // 0x00000300 it yields 0x400, that is 1024 ms, which passes the test.
        if (now - m_dwStart > kPauseMs)
        {
            m_nSub = kPage;
            SetTutorialPage(m_bFirstVisit ? tutorial::kFirstVisitPage : tutorial::kReturnPage);
            return true;
        }
        break;
    case kPage:
    {
        if (d.Screens().TakeScreenEvent(screenev::kSelect))
        {
            OnChoice();
            return true;
        }
        // Relies on m_nPage naming an existing page; SetTutorialPage keeps the old number when it
        // finds none.
        const tutorial::Page* page = tutorial::GetPage(m_nPage);
        const bool voiceDone = host.IsVoiceDone();
        switch (page->kind)
        {
        case tutorial::kSpeak:
            if (voiceDone)
            {
                host.StopSpeech();
                SetTutorialPage(page->next);
                return true;
            }
            break;
        case tutorial::kHelp:
            // The flag keeps the help from being opened again on each later step, while the page
            // stays up until the user chooses or goes back.
            if (!m_bPageDone && voiceDone)
            {
                m_bPageDone = true;
                ClearFirstVisit();
                d.App().WinHelp(kBeginnerHelp, help::kIndex);
            }
            break;
        case tutorial::kQuiz:
            // Waits for both the speech and the voice, so the quiz does not open over the host;
            // the next page follows when RunScoreQuiz returns.
            if (!host.IsSpeaking() && voiceDone)
            {
                d.RunScoreQuiz();
                ClearFirstVisit();
                SetTutorialPage(page->next);
                return true;
            }
            break;
        case tutorial::kStartGame:
            if (!host.IsSpeaking() && voiceDone)
            {
                StartGame();
                return true;
            }
            break;
        case tutorial::kFarewell:
            // The first step on this page only starts the clock. Later ones leave for the menu
            // once more than 1000 ms have passed and the voice has ended.
            if (!m_bPageDone)
            {
                m_bPageDone = true;
                m_dwStart = now;
                d.App().AddTimer(kPauseMs, 1);
            }
            else if (now - m_dwStart > kPauseMs && voiceDone)
            {
                d.Screens().LeaveForMenu();
                return true;
            }
            break;
        default:
            break;
        }
        // The speech can end before the voice does, so it is started again for as long as the
        // voice plays.
        if (!voiceDone && !host.IsSpeaking())
            host.StartSpeech(2);
        break;
    }
    // Passed through in a single step: it replaces the current speech and voice with the goodbye,
    // then hands over to the waiting state.
    case kFarewell:
        host.StopSpeech();
        host.StartSpeech(2);
        d.App().AddTimer(kPauseMs, 1);
        m_dwStart = now;
        host.PlayVoice(tutorial::kLeaveVoice);
        m_nSub = kFarewellWait;
        d.Screens().Redraw();
        return true;
    case kFarewellWait:
        // Both conditions must hold, so a short voice still leaves the text up for the pause.
        // Subtracting 1 lets exactly 1000 ms pass here, unlike the tests above.
        if (host.IsVoiceDone() && now - m_dwStart > kPauseMs - 1)
        {
            d.Screens().LeaveForMenu();
            return true;
        }
        break;
    default:
        break;
    }
    if (redraw)
        d.Screens().Redraw();
    return redraw || host.IsSpeaking();
}

void CBeginnerParlour::StartGame()
{
    ClearFirstVisit();
    m_Doc.Screens().SetNextScreen(screenid::kStartBeginner);
    m_Doc.Screens().StartFadeOut();
}

void CBeginnerParlour::OnChoice()
{
    CParlourHost& host = m_Doc.ParlourHost();
    // The outcome is worked out before anything is stopped, so an ignored select leaves the host
    // talking.
    const tutorial::Outcome outcome = tutorial::Choose(m_nPage, m_nHighlight);
    // A select from the menu bar's screen commands names no line of the page.
    if (outcome.kind == tutorial::Outcome::kIgnored)
        return;
    host.StopSpeech();
    if (!host.IsVoiceDone())
        host.StopVoice();
    const tutorial::Page* page = tutorial::GetPage(m_nPage);
    // The help is closed while m_nPage still names the page that opened it; SetTutorialPage
    // replaces the number below.
    if (page != nullptr && page->kind == tutorial::kHelp)
        m_Doc.App().WinHelp(0, help::kQuit);
    if (outcome.kind == tutorial::Outcome::kPage)
        SetTutorialPage(outcome.page);
    else
        StartGame();
}

// Redraws only when the highlight really moves; a negative result from MoveChoice leaves it where
// it is.
void CBeginnerParlour::MoveHighlight(int step)
{
    const int line = tutorial::MoveChoice(m_nPage, m_nHighlight, step);
    if (line >= 0 && line != m_nHighlight)
    {
        m_nHighlight = line;
        m_Doc.Screens().Redraw();
    }
}

// Speech and voice are stopped before the host is released. Resetting tutorialReturn matters
// because a value left there would make the next Enter start with the goodbye.
void CBeginnerParlour::Leave()
{
    CParlourHost& host = m_Doc.ParlourHost();
    host.StopSpeech();
    host.StopVoice();
    host.Release();
    m_Doc.Session().tutorialReturn = 0;
    m_Doc.StopMusic();
}

// ---------------------------------------------------------------------------
// Input

bool CBeginnerParlour::OnMouse(int event, int x, int y, int wheelStep)
{
    IDocServices& d = m_Doc;
    // Stored before any test, even while no page is up, so SetTutorialPage knows where the pointer
    // is when choices appear.
    m_Mouse = QPoint(x, y);
    // Going back is accepted in each state, but only as an event; Step decides whether it still
    // has an effect.
    if (event == mouseev::kRightDown || (event == mouseev::kLeftDown && kBackRect.contains(x, y)))
    {
        d.Screens().SetScreenEvent(screenev::kBack);
        return true;
    }
    if (m_nSub != kPage || !tutorial::HasChoices(m_nPage))
        return false;
    switch (event)
    {
    case mouseev::kLeftDown:
    {
        const int line = LineAt(x, y);
        if (line < 0)
            return false;
        m_nHighlight = line;
        d.Screens().SetScreenEvent(screenev::kSelect);
        return true;
    }
    case mouseev::kMove:
    {
        const int line = LineAt(x, y);
        if (line >= 0 && line != m_nHighlight)
        {
            m_nHighlight = line;
            d.Screens().Redraw();
        }
        return line >= 0;
    }
    case mouseev::kWheel:
        // A positive wheel step moves the highlight up, other values move it down.
        MoveHighlight(wheelStep > 0 ? -1 : 1);
        return true;
    case mouseev::kMiddleDown:
        d.Screens().SetScreenEvent(screenev::kSelect);
        return true;
    default:
        return false;
    }
}

bool CBeginnerParlour::OnKey(unsigned key)
{
    // Escape too is accepted only while a page is up, whereas the mouse can ask to go back at
    // other times.
    if (m_nSub != kPage)
        return false;
    if (key == vk::kEscape)
    {
        m_Doc.Screens().SetScreenEvent(screenev::kBack);
        return true;
    }
    if (!tutorial::HasChoices(m_nPage))
        return false;
    switch (key)
    {
    case vk::kLeft:
    case vk::kUp:
        MoveHighlight(-1);
        return true;
    case vk::kRight:
    case vk::kDown:
        MoveHighlight(1);
        return true;
    case vk::kReturn:
    case vk::kSpace:
        m_Doc.Screens().SetScreenEvent(screenev::kSelect);
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Drawing

void CBeginnerParlour::Draw(CDibSurface& surface)
{
    m_Doc.Screens().DrawScreenPicture(surface, 0);
    // Before the first page only the background is shown, without the host. This again depends on
    // the order of the states.
    if (m_nSub < kPage)
        return;
    m_Doc.ParlourHost().DrawFace(surface, 0, kHostAt.x(), kHostAt.y());
    if (m_nSub != kPage)
    {
        m_Doc.Screens().DrawTextBox(surface, {QStringLiteral("お疲れさま。また遊びに来てね。")}, kTextX, 354,
                                    kLineStep);
        return;
    }
    const tutorial::Page* page = tutorial::GetPage(m_nPage);
    if (page == nullptr)
        return;
    // The bars are filled in a pass of their own before the painter is opened, so the text lands
    // on top of them.
    for (int i = 0; i < page->lineCount; ++i)
        if (tutorial::IsChoice(page->lines[static_cast<std::size_t>(i)]))
        {
            const QRect bar = LineBar(i);
            const QColor colour = i == m_nHighlight ? kBarLit : kBar;
            // The colour is packed with red in the lowest byte: the lit bar 243, 161, 0 becomes
            // 0x00A1F3.
            surface.FillRect(bar.x(), bar.y(), bar.width(), bar.height(),
                             m_Doc.App().MakeSurfaceColor(static_cast<uint32_t>(colour.red()) |
                                                          static_cast<uint32_t>(colour.green()) << 8 |
                                                          static_cast<uint32_t>(colour.blue()) << 16),
                             10000);
        }
    CSurfacePainter painter(surface);
    if (!painter.IsActive())
        return;
    QPainter& p = painter.Painter();
    p.setFont(m_Doc.TextFont());
    // The box width is worked out from byte counts, not measured from the font, so clipping is off
    // to keep wider glyphs whole.
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip;
    for (int i = 0; i < page->lineCount; ++i)
    {
        const tutorial::Line& line = page->lines[static_cast<std::size_t>(i)];
        const bool choice = tutorial::IsChoice(line);
        const QString text = QString::fromUtf8(line.text);
        // The choice text starts 2 pixels inside its bar, and the 4 pixels LineBar adds to the
        // width leave 2 more on the right. Changing one of these numbers shifts the text against
        // its bar.
        const QRect box(choice ? kChoiceX : kTextX, kLineTop + 3 + kLineStep * i, ByteWidth(line.text), 16);
        p.setPen(Qt::black);
        // The black copy, one pixel right and down, must be drawn first so that it lies behind the
        // text as a shadow.
        p.drawText(box.translated(1, 1), flags, text);
        p.setPen(!choice || i == m_nHighlight ? QColor(Qt::white) : kChoiceText);
        p.drawText(box, flags, text);
    }
}
