#include "tools/tvshot/ShotContext.h"

#include "engine/GameEngine.h"
#include "engine/TableCopy.h"
#include "picture/DibPicture.h"
#include "platform/Random.h"
#include "screen/MainFrame.h"
#include "screen/ScreenHost.h"
#include "screen/SurfacePainter.h"
#include "screen/TvView.h"
#include "screen/VirtualKeys.h"
#include "shell/TvApp.h"
#include "shell/TvDoc.h"
#include "widgets/ControlId.h"
#include "widgets/PalDialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

#include <ctime>
#include <iostream>

namespace
{
constexpr unsigned kUserProfileDialog = 190;
}

CShotContext::CShotContext(CTvApp& app, std::filesystem::path folder)
    : m_App(app), m_folder(std::move(folder))
{
    // A hand's wall is shuffled from the local time: it runs on the shots'
    // own clock, from a fixed day for each set, so that every run deals the
    // same walls.
    platform::SetLocalTimeSource(
        [this]
        {
            std::tm day{};
            day.tm_year = 2024 - 1900;
            day.tm_mon = 5;
            day.tm_mday = 1 + m_nSets;
            day.tm_hour = 12;
            day.tm_sec = static_cast<int>((m_clock.Now() - m_setStart) / 1000);
            const std::time_t at = ::timegm(&day);
            std::tm now{};
            ::gmtime_r(&at, &now);
            return now;
        });
    // Without a user character the main menu asks for one in the profile
    // dialog; the shots go on without making one.
    CPalDialog::SetModalRunner(
        [](CPalDialog& dialog)
        {
            if (dialog.GetTemplateId() != kUserProfileDialog)
                return dialog.exec();
            return static_cast<int>(QDialog::Accepted);
        });
    // Checked on the events, which a modal window's own loop runs.
    m_unansweredTimer = std::make_unique<QTimer>();
    m_unansweredTimer->setInterval(100);
    QObject::connect(m_unansweredTimer.get(), &QTimer::timeout, [this] { CheckUnanswered(); });
    m_unansweredTimer->start();
}

CShotContext::~CShotContext() { platform::SetLocalTimeSource({}); }

void CShotContext::CheckUnanswered()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
    {
        m_modal = nullptr;
        return;
    }
    if (modal != m_modal.data())
    {
        m_modal = modal;
        m_modalSince.start();
        return;
    }
    if (m_modalSince.elapsed() < m_unansweredLimitMs)
        return;
    QString what =
        QStringLiteral("a window waited for an answer that no one gives: \"%1\"").arg(modal->windowTitle());
    if (const auto* box = qobject_cast<QMessageBox*>(modal))
        what += QStringLiteral(" saying \"%1\"").arg(box->text());
    what.replace(QLatin1Char('\n'), QLatin1Char(' '));
    Fail(what.toStdString() + "; it was closed unanswered after " +
         std::to_string(m_unansweredLimitMs / 1000) + "." + std::to_string(m_unansweredLimitMs % 1000 / 100) +
         " s");
    m_modal = nullptr;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

CTvDoc& CShotContext::Doc() { return *m_App.GetDoc(); }

void CShotContext::UseDefaultModalRunner()
{
    // The shots run on a clock of their own that stands while a modal dialog
    // of the game would wait for it: those dialogs are answered at once.
    m_App.GetDoc()->GetScreenHost().SetModalRunner([](QDialog&) { return IDOK; });
}

CMainFrame& CShotContext::Frame() { return *m_App.GetFrame(); }

bool CShotContext::RunUntil(const std::function<bool()>& done, const std::string& what, uint32_t stepMs,
                            int limit)
{
    for (int i = 0; i < limit; ++i)
    {
        if (done())
            return true;
        Doc().OnIdleStep();
        m_clock.Advance(stepMs);
    }
    if (done())
        return true;
    Fail("did not reach " + what + " in " + std::to_string(limit) + " steps of " + std::to_string(stepMs) +
         " ms");
    return false;
}

void CShotContext::BeginSet(const std::string& name)
{
    m_set = name;
    ++m_nSets;
    // Every set starts at the same time of the program's clock too: the logo
    // video runs the clock on for as long as it really plays, and a face's
    // blink is timed from the clock.
    constexpr uint32_t kSetClockSpan = 50000000;
    const uint32_t start = 1000 + static_cast<uint32_t>(m_nSets) * kSetClockSpan;
    if (start > m_clock.Now())
        m_clock.Set(start);
    m_setStart = m_clock.Now();
    // The program seeds its generators from the time of day, and the logo
    // video plays on the real clock for as many idle steps as that takes:
    // every set starts from the same seed, so that every run plays the same
    // games and writes the same pictures.
    constexpr uint32_t kShotSeed = 20240601;
    platform::SeedRandom(kShotSeed);
    Doc().GetEngine().SeedRandom(static_cast<int>(kShotSeed));
}

void CShotContext::Fail(const std::string& what)
{
    const std::string failure = (m_set.empty() ? std::string("start-up") : m_set) + ": " + what;
    std::cerr << "tvshot: " << failure << "\n";
    m_failures.push_back(failure);
}

bool CShotContext::RunOnRealClock(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done())
    {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        Doc().OnIdleStep();
        m_clock.Advance(20);
    }
    return true;
}

bool CShotContext::ShowScreen(int screen)
{
    return RunUntil(
        [&]
        {
            return Doc().GetMode() == docmode::kScreens && Doc().Screens().GetScreen() == screen &&
                   Doc().Screens().GetScreenStep() == screenstep::kShown;
        },
        "screen " + std::to_string(screen));
}

void CShotContext::Written(bool ok, const std::filesystem::path& path)
{
    if (ok)
    {
        ++m_nWritten;
        std::cout << path.string() << "\n";
        return;
    }
    Fail("cannot write " + path.string());
}

void CShotContext::SaveBackBuffer(const std::string& name)
{
    const std::filesystem::path path = m_folder / (name + ".png");
    const QImage image = g_pScreenSurface ? CSurfacePainter::ToImage(*g_pScreenSurface) : QImage();
    Written(!image.isNull() && image.save(QString::fromStdString(path.string())), path);
}

void CShotContext::SavePicture(const std::string& name, const QImage& image)
{
    const std::filesystem::path path = m_folder / (name + ".png");
    Written(!image.isNull() && image.save(QString::fromStdString(path.string())), path);
}

void CShotContext::SaveWidget(QWidget& widget, const std::string& name)
{
    const std::filesystem::path path = m_folder / (name + ".png");
    Written(widget.grab().save(QString::fromStdString(path.string())), path);
}

void CShotContext::SaveWindow(const std::string& name)
{
    const std::filesystem::path path = m_folder / (name + ".png");
    Written(Frame().grab().save(QString::fromStdString(path.string())), path);
}

bool LeaveGame(CShotContext& c)
{
    if (!c.Doc().IsGameRunning())
        return true;
    c.Doc().BackToMenu();
    return c.RunUntil([&] { return !c.Doc().IsGameRunning(); }, "the game's end", 20, 500);
}

bool ToMainMenu(CShotContext& c)
{
    LeaveGame(c);
    for (int i = 0; i < 6 && c.Doc().Screens().GetScreen() != screenid::kMainMenu; ++i)
    {
        c.RunUntil([&] { return c.Doc().Screens().GetScreenStep() == screenstep::kShown; }, "a shown screen");
        const int screen = c.Doc().Screens().GetScreen();
        if (screen != screenid::kMainMenu)
            c.Doc().Input().OnKeyEvent(vk::kReturn, 1, 0);
        // The logo video stops on the key, but only the program's events
        // tell it that it has stopped.
        if (screen == screenid::kLogoVideo)
            c.RunOnRealClock([&] { return c.Doc().Screens().GetScreen() != screenid::kLogoVideo; }, 30000);
        for (int step = 0; step < 60; ++step)
        {
            c.Doc().OnIdleStep();
            c.Clock().Advance(20);
        }
    }
    return c.ShowScreen(screenid::kMainMenu);
}

bool StartFreeGame(CShotContext& c)
{
    constexpr int kMainMenuFreeGame = 7;
    if (c.Doc().IsGameRunning())
        return true;
    ToMainMenu(c);
    const QRect item = CScreensMode::MainMenuItemRect(kMainMenuFreeGame);
    c.Doc().Input().OnMouseEvent(mouseev::kLeftDown, item.center().x(), item.center().y(), mk::kLButton, 0);
    c.Doc().Input().OnMouseEvent(mouseev::kLeftUp, item.center().x(), item.center().y(), 0, 0);
    return c.RunUntil([&] { return c.Doc().IsGameRunning(); }, "a free game");
}

bool NewFreeGame(CShotContext& c) { return LeaveGame(c) && StartFreeGame(c); }

bool RunToSeatDrawing(CShotContext& c)
{
    if (!NewFreeGame(c))
        return false;
    const CGameEngine& engine = c.Doc().GetEngine();
    return c.RunUntil(
        [&]
        {
            return engine.View().GetTableDisplay().field[TableDisplayState::kSekigime] == 1 &&
                   engine.View().GetSekigime().pickersLeft <= 2;
        },
        "the seat drawing", 10, 2000);
}

int CountDiscards(const CGameEngine& engine)
{
    int discards = 0;
    for (const SeatCopy& seat : engine.View().GetShownCopy().seat)
        discards += seat.river.count;
    return discards;
}

void ClickControl(QWidget* control)
{
    const QPointF at(8, control->height() / 2);
    const QPointF global = control->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(control, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(control, &release);
}
