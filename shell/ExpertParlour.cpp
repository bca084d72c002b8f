/*
 * Runs the expert parlour as a small state machine: a pause, the host's greeting, the pages of
 * ranking and tables, then the opponents of the chosen table. Enter must come first, since it
 * loads the pictures, the ranking texts and the slide buffer that later calls use; Leave gives the
 * buffers and the host's resources back. Clicks and the select, back and page keys are stored as
 * screen events, and Step takes them up on its next call, so OnSelect, OnBack and StartSlide run
 * from there. Money, chosen table and run flags live in the document's parlour state and session,
 * so they outlast one visit to the screen.
 */
#include "shell/ExpertParlour.h"

#include "picture/DibPicture.h"
#include "platform/Clock.h"
#include "records/AppSettings.h"
#include "records/BuiltinCharacters.h"
#include "records/CmdLineOptions.h"
#include "ruletools/ExpertRanking.h"
#include "screen/SurfacePainter.h"
#include "screen/VirtualKeys.h"
#include "shell/DocApp.h"
#include "shell/ParlourHost.h"
#include "shell/TvDoc.h"
#include "widgets/ControlId.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdio>

namespace
{
// The screen's pictures: the ranking page and the four tables, the page
// buttons.
constexpr std::array<unsigned, 6> kPictures = {161, 162, 165, 167, 339, 174};
// An index into kPictures, not a picture number: entries 0 to 4 are the backgrounds by page
// number, entry 5 is the button sheet. A picture put in before the last entry would shift this
// index.
constexpr int kPictureButtons = 5;
constexpr int kTrackExpert = 3;
constexpr int kScreenW = 640;
constexpr int kScreenH = 480;
constexpr uint32_t kOpaque = 10000;
constexpr uint32_t kPauseMs = 1000;
constexpr int kButtonW = 80;
constexpr int kButtonH = 24;
constexpr int kTextX = 136;
constexpr int kTextY = 354;
constexpr int kTextSpacing = 32;
constexpr QPoint kHostAt(8, 338);
// The opponents' faces on a table page and their name boxes.
constexpr std::array<QPoint, 3> kFaceAt = {QPoint(29, 65), QPoint(261, 33), QPoint(493, 65)};
// Each name box starts 4 pixels left of its face in kFaceAt: 29 gives 25, 261 gives 257, 493 gives
// 489. Move both together.
constexpr std::array<int, 3> kNameLeft = {25, 257, 489};
constexpr int kNameW = 130;
constexpr int kNameH = 18;
constexpr int kProfileW = 129;
constexpr int kProfileStep = 18;
// The side columns run beside the page buttons, the middle one stops above them.
constexpr int kProfileBottom = 330;
// The middle column crosses the page buttons, whose top edge is at y 296, so its text has to end
// before that.
constexpr int kMiddleProfileBottom = 292;
constexpr const char* kSaveFailed = "スコアはセーブできませんでした。";

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// Text with the one-pixel black shadow of the screens.
void ShadowText(QPainter& p, const QRect& box, int flags, const QString& text, const QColor& colour)
{
    // The shadow goes down first, one pixel right and down, so that the coloured text covers it
    // where the two overlap.
    p.setPen(Qt::black);
    p.drawText(box.translated(1, 1), flags, text);
    p.setPen(colour);
    p.drawText(box, flags, text);
}

} // namespace

// Adds one character at a time and measures the whole line again with it, so the width includes
// what the font does between neighbours. The text is cut before the character that would pass the
// limit, with no regard for words.
std::vector<QString> WrapByWidth(const QString& text, const QFontMetrics& metrics, int width)
{
    std::vector<QString> lines;
    QString line;
    for (int i = 0; i < text.size(); ++i)
    {
        QString glyph(text[i]);
        // A character outside the basic plane takes two QChars. Both are taken as one glyph here,
        // so a line break cannot part them.
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            glyph += text[++i];
        if (glyph == QStringLiteral("\n") || glyph == QStringLiteral("\r"))
        {
            // CR followed by LF counts as one break; without the skip the LF would add an empty
            // line.
            if (glyph == QStringLiteral("\r") && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            lines.push_back(line);
            line.clear();
            continue;
        }
        // The test for an empty line lets a glyph wider than the column stand alone on its line
        // instead of pushing an empty line before it.
        if (!line.isEmpty() && metrics.horizontalAdvance(line + glyph) > width)
        {
            lines.push_back(line);
            line.clear();
        }
        line += glyph;
    }
    // A break at the very end adds no empty last line: "a\n" gives one line, while "a\n\nb" gives
    // three, the second empty. An empty text gives no lines.
    if (!line.isEmpty())
        lines.push_back(line);
    return lines;
}

CExpertParlour::CExpertParlour(IDocServices& doc) : m_Doc(doc) {}

// Defined here rather than in the header, where CDibPicture is only declared: deleting the
// unique_ptr members needs the complete type.
CExpertParlour::~CExpertParlour() = default;

// Drawing and the mouse test both take the buttons from here, so the clickable areas follow the
// pictures. The buttons start 96 pixels apart, which leaves gaps of 16.
std::array<QRect, 3> CExpertParlour::ButtonRects()
{
    return {QRect(184, 296, kButtonW, kButtonH), QRect(280, 296, kButtonW, kButtonH),
            QRect(376, 296, kButtonW, kButtonH)};
}

// Worked out anew on each call from the parlour state and flags, so the voice started in Step and
// the lines shown by Draw follow the same choice as long as these do not change.
parlour::Greeting CExpertParlour::GetGreeting() const
{
    return parlour::ChooseGreeting(m_Doc.Parlour(), m_Doc.Session().leftParlour != 0, m_bNoTable,
                                   m_bFirstVisit);
}

// Looks the seat up at the table held in the parlour state, so it is meaningful for the opponents'
// step once OnSelect has stored the chosen table.
int CExpertParlour::Opponent(int seat) const
{
    return parlour::OpponentAt(m_Doc.Parlour(), m_Doc.Parlour().table, seat);
}

// Prepares a visit from the saved state. If the host cannot be opened it returns before any
// picture is loaded or the fade-in starts.
void CExpertParlour::Enter()
{
    IDocServices& d = m_Doc;
    d.App().SetStartMode(StartSwitches::kNone);
    if (!d.OpenParlourHost(true))
        return;
    CExpertRanking& ranking = d.ExpertRanking();
    // The rows are read before RecordMoney below may insert a new one. The old rows do not come to
    // view then, because a finished run leaves from the greeting and never reaches the ranking
    // page.
    for (int i = 0; i < CExpertRanking::kPlaces; ++i)
    {
        std::string name;
        std::string date;
        int32_t score = 0;
        ranking.GetName(i, name);
        ranking.GetDateText(i, date);
        ranking.GetScore(i, score);
        char money[32];
        // Pads the amount to 12 places so the figures line up on the right in a fixed-width font:
        // 25000 becomes seven blanks and "25000G". An int32_t needs at most 11 characters, so the
        // buffer is ample.
        std::snprintf(money, sizeof money, "%12ldG", static_cast<long>(score));
        m_Ranking[static_cast<std::size_t>(i)] = {Text(name), QString::fromLatin1(money), Text(date)};
    }
    d.Screens().LoadScreenPictures(static_cast<int>(kPictures.size()), static_cast<int>(kPictures.size()),
                                   std::vector<unsigned>(kPictures.begin(), kPictures.end()));
    m_pScratch = std::make_unique<CDibPicture>();
    // The buffer holds the incoming page during a slide. Without it the parlour still works:
    // StartSlide then changes the page at once.
    if (!m_pScratch->Create(kScreenW, kScreenH, 16))
        m_pScratch.reset();
    m_nSlideDir = 0;
    m_nPage = 0;
    m_nShown = 0;
    d.Parlour().table = 0;
    m_bNoTable = false;
    // A finished run is recorded on entry, and EndRun skips it later so it is not entered twice.
    // Otherwise the tables are checked, and if none can be joined the greeting itself ends the
    // run.
    if (parlour::IsRunOver(d.Parlour()))
        RecordMoney();
    else
        m_bNoTable = !parlour::AnyTableJoinable(d.Parlour());
    if (d.IsParlourResumePending())
        d.DeleteResumeFile(gamefile::ResumeName(gamefile::kResumeExpert));
    // Drops an event still stored from before, which Step could otherwise take as a click on the
    // greeting.
    d.Screens().SetScreenEvent(screenev::kNone);
    m_nSub = kWait;
    // Kept as a copy for this visit: OnSelect clears the stored option when a table is chosen,
    // while the greeting of the current visit stays the same.
    m_bFirstVisit = d.App().GetSettings().GetSystemOptions().Expert != 0;
    d.Screens().StartFadeIn();
    d.PlayMusic(kTrackExpert, false);
}

// Puts the current money into the ranking if it earns a place. When saving fails the user is told,
// and the inserted row stays in the ranking in memory.
void CExpertParlour::RecordMoney()
{
    CExpertRanking& ranking = m_Doc.ExpertRanking();
    const int32_t money = m_Doc.Parlour().money;
    if (!ranking.Qualifies(money))
        return;
    ranking.Insert(m_Doc.PlayerUserName(), money);
    if (!ranking.Save())
        m_Doc.App().MessageBox(0, QString::fromUtf8(kSaveFailed), DocBox::Ok);
}

// Does one turn of the screen's work. Back and menu commands come before the sub-step's own
// events; the result is true when something was handled or redrawn or the host is still speaking.
bool CExpertParlour::Step()
{
    IDocServices& d = m_Doc;
    CParlourHost& host = d.ParlourHost();
    bool redraw = host.StepSpeech();
    bool busy = false;
    if (d.Screens().TakeScreenEvent(screenev::kBack))
    {
        OnBack();
        return true;
    }
    // A menu command waits for a page slide to end.
    if (m_nSlideDir == 0 && d.Screens().TakeScreenEvent(screenev::kCommand))
    {
        OnCommand();
        return true;
    }
    switch (m_nSub)
    {
    case kWait:
        m_dwStart = platform::TimeGetTime();
        d.App().AddTimer(kPauseMs, 1);
        m_nSub = kPause;
        break;
    case kPause:
        if (platform::TimeGetTime() - m_dwStart > kPauseMs)
        {
            m_nSub = kGreeting;
            host.StartSpeech(2);
            host.PlayVoice(parlour::GreetingVoice(GetGreeting()));
            redraw = true;
        }
        break;
    case kGreeting:
        // The speech can end before the voice does. It is started again while the voice lasts, so
        // the host does not fall silent in the picture first.
        if (!host.IsVoiceDone() && !host.IsSpeaking())
            host.StartSpeech(2);
        if (d.Screens().TakeScreenEvent(screenev::kSelect))
        {
            OnSelect();
            return true;
        }
        break;
    case kPages:
        // A running slide takes the whole turn, so a page or select event waits until the new page
        // stands still.
        if (m_nSlideDir != 0)
        {
            StepSlide();
            return true;
        }
        // The event is looked at without being taken, because two values matter here; it must then
        // be cleared by hand, or the next turn would turn the page again.
        if (d.Screens().GetScreenEvent() == kPrevious || d.Screens().GetScreenEvent() == kNext)
        {
            const int step = d.Screens().GetScreenEvent() == kPrevious ? -1 : 1;
            d.Screens().SetScreenEvent(screenev::kNone);
            StartSlide(step);
            return true;
        }
        // Select is handled alike for pages and opponents; OnSelect tells them apart by the
        // sub-step.
        [[fallthrough]];
    case kOpponents:
        if (d.Screens().TakeScreenEvent(screenev::kSelect))
        {
            OnSelect();
            return true;
        }
        break;
    default:
        break;
    }
    busy = host.IsSpeaking();
    if (redraw)
        d.Screens().Redraw();
    return busy || redraw;
}

// Moves the screen forward by one click: from the greeting to the pages or out, from a table page
// to its opponents, and from the last opponent to the game.
void CExpertParlour::OnSelect()
{
    IDocServices& d = m_Doc;
    CParlourHost& host = d.ParlourHost();
    ParlourState& state = d.Parlour();
    switch (m_nSub)
    {
    case kGreeting:
        host.StopSpeech();
        host.StopVoice();
        if (!GreetingEndsRun())
        {
            m_nSub = kPages;
            m_nPage = 0;
            d.Screens().Redraw();
            return;
        }
        EndRun();
        return;
    case kPages:
        // The middle button has two meanings: on the ranking page it is the exit, on a table page
        // it chooses that table.
        if (m_nPage == 0)
        {
            Exit();
            return;
        }
        // Page 0 is the ranking, so page 3 stands for table 2. The number is stored because
        // Opponent reads it from the state; a table that cannot be joined leaves the page showing.
        state.table = m_nPage - 1;
        if (!parlour::CanJoin(state, state.table))
            return;
        {
            SystemOptions options = d.App().GetSettings().GetSystemOptions();
            // Choosing a table ends the first-visit state, so the next Enter sets m_bFirstVisit to
            // false. The options are fetched, changed and set back as a whole to keep the other
            // settings.
            options.Expert = 0;
            d.App().GetSettings().SetSystemOptions(options);
        }
        m_nShown = 0;
        m_nSub = kOpponents;
        d.Screens().Redraw();
        return;
    case kOpponents:
        // Each click shows the next opponent. With three at the table, m_nShown goes 0, 1, 2, and
        // the click on 2 starts the game.
        if (m_nShown + 1 < parlour::kOpponentsPerTable)
        {
            ++m_nShown;
            d.Screens().Redraw();
            return;
        }
        {
            // Seats the user against the experts of this table and clears the assistant, so that
            // nothing chosen for another kind of game carries over into this one.
            MemberSelection& members = d.Members();
            members.userPlays = 1;
            members.assistantOn = 0;
            members.assistantName.clear();
            members.count = parlour::kOpponentsPerTable;
            for (int i = 0; i < parlour::kOpponentsPerTable; ++i)
                members.names[static_cast<std::size_t>(i)] = GetBuiltinExpertName(Opponent(i));
        }
        d.Screens().SetNextScreen(screenid::kStartExpert);
        d.Screens().StartFadeOut();
        return;
    default:
        return;
    }
}

// Tested both by the click on the greeting and by a menu command, so the two ways out agree on
// whether the run is finished here.
bool CExpertParlour::GreetingEndsRun() const
{
    return parlour::IsRunOver(m_Doc.Parlour()) || m_Doc.Session().leftParlour || m_bNoTable;
}

void CExpertParlour::EndRun()
{
    // After twenty games the ranking was updated when the parlour opened.
    if (!parlour::IsRunOver(m_Doc.Parlour()))
        RecordMoney();
    m_Doc.Screens().LeaveForMenu();
}

// Leaving during a run takes two visits. The first sets leftParlour and names this same screen as
// the next; Leave then keeps the flags, Enter opens the parlour again, GreetingEndsRun is true,
// and the click on that greeting goes to EndRun, which records the money.
void CExpertParlour::Exit()
{
    IDocServices& d = m_Doc;
    if (d.RunLeaveParlourDialog() != IDYES)
    {
        // The exit may have been asked for by a menu command; after a refusal that command must
        // not stay pending.
        d.Screens().ForgetCommand();
        return;
    }
    // During a run the host says farewell first, and that greeting's click
    // records the money.
    if (d.Session().parlourRun)
    {
        d.Session().leftParlour = 1;
        d.Screens().SetNextScreen(screenid::kExpertParlour);
        d.Screens().StartFadeOut();
        return;
    }
    d.Screens().LeaveForMenu();
}

void CExpertParlour::OnCommand()
{
    // The menu bar's メインメニュー (or a game of another kind) leaves the
    // parlour as its own exit does; where the host's greeting already ends
    // the run, as that greeting's click does.
    m_Doc.ParlourHost().StopSpeech();
    m_Doc.ParlourHost().StopVoice();
    // Relies on the numeric order of the sub-steps: kWait, kPause and kGreeting all come before
    // the pages. In those steps the run may already be ending, and the user is then not asked
    // again.
    if (m_nSub <= kGreeting && GreetingEndsRun())
        EndRun();
    else
        Exit();
}

void CExpertParlour::OnBack()
{
    IDocServices& d = m_Doc;
    d.ParlourHost().StopSpeech();
    d.ParlourHost().StopVoice();
    // During a run, back silences the host and does nothing more; the run is left by the exit
    // button or the menu, which lead through the farewell.
    if (d.Session().parlourRun)
        return;
    if (d.RunLeaveParlourDialog() == IDYES)
        d.Screens().LeaveForMenu();
}

void CExpertParlour::StartSlide(int step)
{
    CDibSurface* screen = g_pScreenSurface;
    const int to = parlour::StepPage(m_nPage, step);
    // Without a screen surface or buffer there is nothing to slide, so the page simply changes.
    // The same happens below when the copy of the old page cannot be made.
    if (screen == nullptr || !m_pScratch)
    {
        m_nPage = to;
        m_Doc.Screens().Redraw();
        return;
    }
    m_pOldPage = std::make_unique<CDibPicture>();
    if (!m_pOldPage->Create(kScreenW, kScreenH, 16))
    {
        m_pOldPage.reset();
        m_nPage = to;
        m_Doc.Screens().Redraw();
        return;
    }
    // Keeps the old page as it stands on the screen, since Draw may need it to rebuild a
    // half-finished slide. The new page is painted whole into the other buffer.
    screen->Blt(*m_pOldPage, 0, 0, 0, 0, kScreenW, kScreenH);
    m_pScratch->FillRect(0, 0, kScreenW, kScreenH, 0, kOpaque);
    DrawPage(*m_pScratch, to, true);
    m_nSlideFrom = m_nPage;
    m_nPage = to;
    m_nSlideDir = step < 0 ? -1 : 1;
    m_nSlideDone = 0;
    m_dwSlideStart = platform::TimeGetTime();
}

// Moves the slide by the clock, not by the number of calls, so slow steps make bigger jumps but
// the slide still takes kSlideMs.
bool CExpertParlour::StepSlide()
{
    CDibSurface* screen = g_pScreenSurface;
    const uint32_t elapsed = platform::TimeGetTime() - m_dwSlideStart;
    // At 250 ms the distance is 250 * 640 / 500 = 320 pixels, half the screen. A late call at 600
    // ms would give 768 and is held at 640.
    const int distance = static_cast<int>(std::min<uint32_t>(kScreenW, elapsed * kScreenW / kSlideMs));
    // The screen already shows the earlier moves, so it is scrolled by the difference alone: going
    // from 192 to 320 scrolls by 128, and then the new page's 320 uncovered columns are copied in.
    const int delta = distance - m_nSlideDone;
    if (delta > 0 && screen != nullptr)
    {
        // Previous pages come in from the left, next pages from the right:
        // the screen moves on and the uncovered strip shows the new page.
        screen->Scroll(m_nSlideDir < 0 ? delta : -delta, 0);
        if (m_nSlideDir < 0)
            m_pScratch->Blt(*screen, 0, 0, kScreenW - distance, 0, distance, kScreenH);
        else
            m_pScratch->Blt(*screen, kScreenW - distance, 0, 0, 0, distance, kScreenH);
        m_nSlideDone = distance;
        m_Doc.UpdateViews();
        // repaint paints at once, where a plain update would wait for the event loop and could
        // merge several steps of the slide into one.
        if (CTvView* view = m_Doc.View())
            view->repaint();
    }
    if (distance < kScreenW)
        return true;
    // Setting the direction to 0 lets input and menu commands through again and makes Draw return
    // to the ordinary page; the redraw then replaces the scrolled picture.
    m_nSlideDir = 0;
    m_pOldPage.reset();
    m_Doc.Screens().Redraw();
    return true;
}

void CExpertParlour::Leave()
{
    IDocServices& d = m_Doc;
    d.ParlourHost().StopSpeech();
    d.ParlourHost().StopVoice();
    d.ParlourHost().Release();
    m_pScratch.reset();
    m_pOldPage.reset();
    m_nSlideDir = 0;
    // The next screen must be set before this runs. Going back into the parlour for the farewell
    // keeps the run flags; any other screen clears them, so a later visit does not start with an
    // old farewell.
    if (d.Screens().GetNextScreen() != screenid::kExpertParlour)
    {
        d.Session().parlourRun = 0;
        d.Session().leftParlour = 0;
    }
    d.StopMusic();
}

// ---------------------------------------------------------------------------
// Input

bool CExpertParlour::OnMouse(int event, int x, int y, int wheelStep)
{
    IDocServices& d = m_Doc;
    // Input during a slide is refused, not stored, so quick clicks do not queue up further page
    // turns.
    if (m_nSlideDir != 0)
        return false;
    // Going back is accepted in each sub-step, even during the opening pause, where a left click
    // does nothing.
    if (event == mouseev::kRightDown)
    {
        d.Screens().SetScreenEvent(screenev::kBack);
        return true;
    }
    if (m_nSub == kPages)
    {
        const std::array<QRect, 3> buttons = ButtonRects();
        switch (event)
        {
        case mouseev::kLeftDown:
            if (buttons[0].contains(x, y))
                d.Screens().SetScreenEvent(kPrevious);
            else if (buttons[1].contains(x, y))
                d.Screens().SetScreenEvent(screenev::kSelect);
            else if (buttons[2].contains(x, y))
                d.Screens().SetScreenEvent(kNext);
            else
                return false;
            return true;
        case mouseev::kWheel:
            d.Screens().SetScreenEvent(wheelStep > 0 ? kPrevious : kNext);
            return true;
        case mouseev::kMiddleDown:
            d.Screens().SetScreenEvent(screenev::kSelect);
            return true;
        default:
            return false;
        }
    }
    // Here there are no buttons to hit: a click anywhere on the screen goes on.
    if ((m_nSub == kGreeting || m_nSub == kOpponents) &&
        (event == mouseev::kLeftDown || event == mouseev::kMiddleDown))
    {
        d.Screens().SetScreenEvent(screenev::kSelect);
        return true;
    }
    return false;
}

bool CExpertParlour::OnKey(unsigned key)
{
    IDocServices& d = m_Doc;
    if (m_nSlideDir != 0)
        return false;
    if (key == vk::kEscape)
    {
        d.Screens().SetScreenEvent(screenev::kBack);
        return true;
    }
    const bool select = key == vk::kReturn || key == vk::kSpace;
    const bool previous = key == vk::kLeft || key == vk::kUp;
    const bool next = key == vk::kRight || key == vk::kDown;
    if (m_nSub == kPages)
    {
        if (select)
            d.Screens().SetScreenEvent(screenev::kSelect);
        else if (previous)
            d.Screens().SetScreenEvent(kPrevious);
        else if (next)
            d.Screens().SetScreenEvent(kNext);
        else
            return false;
        return true;
    }
    if (m_nSub == kGreeting || m_nSub == kOpponents)
    {
        if (select)
        {
            d.Screens().SetScreenEvent(screenev::kSelect);
            return true;
        }
        if (m_nSub == kOpponents && (previous || next))
        {
            m_nShown = m_nShown == 0 ? 1 : 0;
            d.Screens().Redraw();
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Drawing

void CExpertParlour::Draw(CDibSurface& surface)
{
    // A full redraw in mid-slide is built from the two buffers and matches what StepSlide has
    // scrolled. With 320 pixels done towards the next page, the old page's columns from 320 on lie
    // at the left and the new page's first 320 at the right.
    if (m_nSlideDir != 0 && m_pOldPage && m_pScratch)
    {
        const int done = m_nSlideDone;
        if (m_nSlideDir < 0)
        {
            m_pOldPage->Blt(surface, done, 0, 0, 0, kScreenW - done, kScreenH);
            m_pScratch->Blt(surface, 0, 0, kScreenW - done, 0, done, kScreenH);
        }
        else
        {
            m_pOldPage->Blt(surface, 0, 0, done, 0, kScreenW - done, kScreenH);
            m_pScratch->Blt(surface, kScreenW - done, 0, 0, 0, done, kScreenH);
        }
        return;
    }
    switch (m_nSub)
    {
    case kPages:
        DrawPage(surface, m_nPage, true);
        return;
    case kOpponents:
        m_Doc.Screens().DrawScreenPicture(surface, 0);
        DrawOpponent(surface);
        return;
    default:
        m_Doc.Screens().DrawScreenPicture(surface, 0);
        // During the wait and the pause only the background is shown; host and text appear when
        // the voice starts.
        if (m_nSub == kGreeting)
        {
            DrawHost(surface);
            std::vector<QString> lines;
            for (const std::string& line : parlour::GreetingLines(GetGreeting()))
                lines.push_back(Text(line));
            m_Doc.Screens().DrawTextBox(surface, lines, kTextX, kTextY, kTextSpacing);
        }
        return;
    }
}

void CExpertParlour::DrawHost(CDibSurface& surface)
{
    m_Doc.ParlourHost().DrawFace(surface, 0, kHostAt.x(), kHostAt.y());
}

void CExpertParlour::DrawPage(CDibSurface& surface, int page, bool buttons)
{
    // The page number serves directly as the picture index; the clamp keeps it away from the
    // button sheet behind the table pictures.
    m_Doc.Screens().DrawScreenPicture(surface, std::clamp(page, 0, parlour::kTables));
    if (page == 0)
        DrawRankingPage(surface);
    else
        DrawTablePage(surface, page - 1);
    if (buttons)
        DrawButtons(surface);
    m_Doc.Screens().DrawTextBox(surface, PageLines(page), kTextX, kTextY, kTextSpacing);
}

std::vector<QString> CExpertParlour::PageLines(int page) const
{
    const ParlourState& state = m_Doc.Parlour();
    std::vector<QString> lines;
    if (page == 0)
    {
        lines.push_back(QStringLiteral("上位の記録です。"));
        // The text follows the same flag as Exit: during a run, leaving makes the present money
        // the final record, otherwise it just returns to the menu.
        if (m_Doc.Session().parlourRun)
        {
            lines.push_back(QStringLiteral("退出をクリックすると、現在の持ち金を最終記録として"));
            lines.push_back(QStringLiteral("雀荘「トップ」を出ます。（持ち金は次回には持ち越せません）"));
        }
        else
            lines.push_back(QStringLiteral("退出をクリックすると、メインメニューに戻ります。"));
    }
    else
    {
        const int table = page - 1;
        lines.push_back(Text(parlour::TableTermsLine(table)));
        QString members = QStringLiteral("この卓の面子は");
        for (int seat = 0; seat < parlour::kOpponentsPerTable; ++seat)
            members +=
                QStringLiteral("、") + Text(GetBuiltinExpertName(parlour::OpponentAt(state, table, seat)));
        lines.push_back(members + QStringLiteral("です。"));
        lines.push_back(Text(parlour::VisitsLine(state, table)));
    }
    lines.push_back(Text(parlour::MoneyLine(state.money)));
    return lines;
}

void CExpertParlour::DrawRankingPage(CDibSurface& surface)
{
    DrawHost(surface);
    surface.FillRect(108, 104, 456, 102, 0, 2500);
    CSurfacePainter painter(surface);
    if (!painter.IsActive())
        return;
    QPainter& p = painter.Painter();
    p.setFont(m_Doc.TextFont());
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip;
    for (int i = 0; i < CExpertRanking::kPlaces; ++i)
    {
        // The rows lie at y 128, 152 and 176, each 16 high, inside the panel filled above, which
        // reaches from 104 to 206.
        const int y = 128 + 24 * i;
        const auto& row = m_Ranking[static_cast<std::size_t>(i)];
        ShadowText(p, QRect(128, y, 120, 16), flags, row[0], Qt::white);
        ShadowText(p, QRect(256, y, 120, 16), flags, row[1], Qt::white);
        ShadowText(p, QRect(384, y, 170, 16), flags, row[2], Qt::white);
    }
}

// Works in two passes: faces and line breaking first, then the text through one painter. The first
// pass decides how many profile lines fit, the second draws just those.
void CExpertParlour::DrawTablePage(CDibSurface& surface, int table)
{
    const CParlourHost& host = m_Doc.ParlourHost();
    const ParlourState& state = m_Doc.Parlour();
    const QFontMetrics metrics(m_Doc.TextFont());
    // Each opponent's name and profile, the lines that fit its column.
    std::array<std::vector<QString>, 3> profiles;
    std::array<QRect, 3> nameBoxes;
    for (int seat = 0; seat < parlour::kOpponentsPerTable; ++seat)
    {
        const auto s = static_cast<std::size_t>(seat);
        const int opponent = parlour::OpponentAt(state, table, seat);
        const QPoint at = kFaceAt[s];
        // Face 0 is the host's, as DrawHost shows, so the opponents' faces are numbered from 1.
        host.DrawFace(surface, opponent + 1, at.x(), at.y());
        nameBoxes[s] = QRect(kNameLeft[s], at.y() + 132, kNameW, kNameH);
        const int bottom = seat == 1 ? kMiddleProfileBottom : kProfileBottom;
        if (const CPdatDoc* doc = host.GetExpert(opponent))
            for (const QString& line : WrapByWidth(Text(doc->GetProfile()), metrics, kProfileW))
            {
                // For the outer seats the name box is at 65 + 132 = 197 and the profile starts at
                // 221, so six lines end by 330. The middle seat starts at 189 and has room for
                // five before 292.
                const int y = nameBoxes[s].top() + 24 + kProfileStep * static_cast<int>(profiles[s].size());
                if (y + kProfileStep > bottom)
                    break;
                profiles[s].push_back(line);
            }
    }
    CSurfacePainter painter(surface);
    if (!painter.IsActive())
        return;
    QPainter& p = painter.Painter();
    p.setFont(m_Doc.TextFont());
    for (int seat = 0; seat < parlour::kOpponentsPerTable; ++seat)
    {
        const auto s = static_cast<std::size_t>(seat);
        const int opponent = parlour::OpponentAt(state, table, seat);
        ShadowText(p, nameBoxes[s], Qt::AlignCenter | Qt::TextDontClip, Text(GetBuiltinExpertName(opponent)),
                   Qt::white);
        // The start and step must stay equal to those in the first pass, or the lines kept there
        // would no longer fit.
        int y = nameBoxes[s].top() + 24;
        for (const QString& line : profiles[s])
        {
            ShadowText(p, QRect(nameBoxes[s].left(), y, kProfileW + 8, 16), Qt::AlignLeft | Qt::AlignVCenter,
                       line, Qt::white);
            y += kProfileStep;
        }
    }
}

void CExpertParlour::DrawButtons(CDibSurface& surface)
{
    const CDibPicture* sheet = m_Doc.Screens().GetScreenPicture(kPictureButtons);
    if (sheet == nullptr)
        return;
    const std::array<QRect, 3> at = ButtonRects();
    // The sheet holds four faces of 80 pixels in a row. The middle button takes the fourth on the
    // ranking page and the second on a table page, in line with its two meanings in OnSelect.
    const int middle = m_nPage == 0 ? 240 : 80;
    const uint32_t key = m_Doc.App().GetTransparentColor(*sheet);
    sheet->BltKeyed(surface, at[0].x(), at[0].y(), 0, 0, kButtonW, kButtonH, key);
    sheet->BltKeyed(surface, at[1].x(), at[1].y(), middle, 0, kButtonW, kButtonH, key);
    sheet->BltKeyed(surface, at[2].x(), at[2].y(), 160, 0, kButtonW, kButtonH, key);
}

void CExpertParlour::DrawOpponent(CDibSurface& surface)
{
    const CParlourHost& host = m_Doc.ParlourHost();
    const int opponent = Opponent(m_nShown);
    if (const CDibPicture* face = host.GetFace(opponent + 1))
    {
        // Doubled pixel for pixel and laid on keyed: the key colour becomes
        // transparent first.
        QImage image = CSurfacePainter::ToImage(*face).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
        {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            // Matches near-pure green rather than one exact value: (0, 248, 0) becomes
            // transparent, (0, 240, 0) stays. The ARGB32 conversion above is what lets the row be
            // read as QRgb.
            for (int x = 0; x < image.width(); ++x)
                if (qRed(row[x]) < 8 && qGreen(row[x]) > 247 && qBlue(row[x]) < 8)
                    row[x] = 0;
        }
        // Fast scaling copies pixels without smoothing, so the cleared background does not blend
        // into the edge of the face. A missing face leaves out the picture, and the text below is
        // still drawn.
        const QImage scaled = image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                  .scaled(240, 256, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        CSurfacePainter painter(surface);
        if (painter.IsActive())
            painter.Painter().drawImage(200, 41, scaled);
    }
    const std::vector<QString> lines = {
        Text(GetBuiltinExpertName(opponent)),
        QStringLiteral("「") + Text(parlour::OpponentGreeting(opponent, parlour::Strength(m_Doc.Parlour()))) +
            QStringLiteral("」")};
    m_Doc.Screens().DrawTextBox(surface, lines, kTextX, kTextY, kTextSpacing);
    // A second painter is opened because the first ended with its block, before DrawTextBox drew
    // on the same surface.
    CSurfacePainter painter(surface);
    if (!painter.IsActive())
        return;
    QPainter& p = painter.Painter();
    p.setFont(m_Doc.TextFont());
    ShadowText(p, QRect(136, 450, 300, 16), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
               QStringLiteral("クリックしてください"), QColor(255, 255, 0));
}
