#include "engine/GameEngine.h"
#include "screen/VirtualKeys.h"
#include "shell/LogoVideoWnd.h"
#include "shell/QtMciBackend.h"
#include "shell/TvDoc.h"
#include "sound/BgmPlayer.h"
#include "sound/SoundMgr.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMediaPlayer>
#include <QTest>
#include <QVideoSink>

#include <fstream>
#include <memory>
#include <vector>

#include "tests/shell/DocTestSupport.h"

// Qt's sound service keeps its PulseAudio context until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpulse.so\n"; }

namespace
{
using doctest::DocFixture;
using doctest::SolidPicture;
namespace fs = std::filesystem;

// The logo video the build makes.
const fs::path kShippedVideo = TV_LOGO_VIDEO;
constexpr int kPlayWaitMs = 30000;

// The device of the program with a record of the notifications it sends.
class CNotedDevice : public sound::IMciBackend
{
public:
    CNotedDevice(QWidget* window, std::shared_ptr<std::vector<sound::MciNotify>> notes)
        : m_device(window), m_notes(std::move(notes))
    {
    }

    void SetNotifyTarget(std::function<void(sound::MciNotify)> target) override
    {
        if (!target)
        {
            m_device.SetNotifyTarget({});
            return;
        }
        m_device.SetNotifyTarget(
            [notes = m_notes, target](sound::MciNotify code)
            {
                notes->push_back(code);
                target(code);
            });
    }
    int Open(const std::string& type, const fs::path& element, bool shareable) override
    {
        return m_device.Open(type, element, shareable);
    }
    int GetSource(sound::MciRect& source) override { return m_device.GetSource(source); }
    int PutDestination(const sound::MciRect& destination) override
    {
        return m_device.PutDestination(destination);
    }
    int Play(std::optional<uint32_t> from, std::optional<uint32_t> to) override
    {
        return m_device.Play(from, to);
    }
    int Seek(std::optional<uint32_t> position) override { return m_device.Seek(position); }
    int GetStatus(sound::MciStatusItem item, std::optional<uint32_t> track, uint32_t& result) override
    {
        return m_device.GetStatus(item, track, result);
    }
    int Stop() override { return m_device.Stop(); }
    int Close() override { return m_device.Close(); }
    std::string ErrorText(int code) const override { return m_device.ErrorText(code); }

private:
    CQtMciBackend m_device;
    std::shared_ptr<std::vector<sound::MciNotify>> m_notes;
};

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The notifications as numbers, for a failure's message.
std::string NotesText(const std::vector<sound::MciNotify>& notes)
{
    std::string text;
    for (const sound::MciNotify code : notes)
        text += std::to_string(static_cast<int>(code)) + " ";
    return text;
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LogoVideoDevice : public ::testing::Test
{
protected:
    LogoVideoDevice()
    {
        m_window.setAttribute(Qt::WA_DontShowOnScreen);
        m_window.resize(640, 480);
        m_window.show();
        m_device.SetNotifyTarget([this](sound::MciNotify code) { m_notes.push_back(code); });
    }

    uint32_t Status(sound::MciStatusItem item)
    {
        uint32_t value = 0;
        EXPECT_EQ(m_device.GetStatus(item, std::nullopt, value), 0);
        return value;
    }

    testsupport::TempFolder m_root;
    QWidget m_window;
    CQtMciBackend m_device{&m_window};
    std::vector<sound::MciNotify> m_notes;
};

TEST_F(LogoVideoDevice, PlaysTheShippedVideoToItsEndAndReportsSuccess)
{
    ASSERT_TRUE(fs::exists(kShippedVideo));
    ASSERT_EQ(m_device.Open("avivideo", kShippedVideo, false), 0)
        << m_device.ErrorText(sound::kMciErrBadFile);
    sound::MciRect source;
    ASSERT_EQ(m_device.GetSource(source), 0);
    EXPECT_EQ(source.width, 640);
    EXPECT_EQ(source.height, 480);
    EXPECT_NEAR(Status(sound::MciStatusItem::Length), 6000, 100);
    EXPECT_EQ(Status(sound::MciStatusItem::Mode), sound::kMciModeStopped);

    ASSERT_EQ(m_device.Play(0u, std::nullopt), 0);
    ASSERT_NE(m_device.Picture(), nullptr);
    EXPECT_TRUE(m_device.Picture()->isVisible());
    EXPECT_EQ(m_device.Picture()->geometry(), QRect(0, 0, 640, 480)) << "no destination: the film's own size";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_device.Picture()->Frame().pixelColor(320, 265).lightness() > 150; }, kPlayWaitMs))
        << "the tiles come down in the middle of the picture";
    const uint32_t mode = Status(sound::MciStatusItem::Mode);
    EXPECT_TRUE(mode == sound::kMciModePlaying || mode == sound::kMciModeNotReady) << mode;
    EXPECT_GT(Status(sound::MciStatusItem::Position), 0u);
    EXPECT_TRUE(m_notes.empty());

    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_notes.empty(); }, kPlayWaitMs));
    EXPECT_EQ(m_notes, std::vector<sound::MciNotify>{sound::MciNotify::Successful});
    EXPECT_EQ(Status(sound::MciStatusItem::Mode), sound::kMciModeStopped);
    EXPECT_EQ(m_device.Close(), 0);
    EXPECT_EQ(m_device.Picture(), nullptr);
    EXPECT_EQ(m_window.findChildren<CVideoPicture*>().size(), 0);
}

// On a loaded machine the media service, held up for a while, drops the rest
// of the film and reports its end early. The device goes on from where the
// clock is, and when it has resumed as often as it does, it keeps the last
// picture: either way the end comes when the film's time is up. The stream
// is sent to its last tenth of a second to stand for the dropped frames.
TEST_F(LogoVideoDevice, AFilmThatRunsOutEarlyEndsOnlyWhenItsTimeIsUp)
{
    for (const int jumps : {1, CQtMciBackend::kMaxResumes + 1})
    {
        SCOPED_TRACE(jumps);
        m_notes.clear();
        ASSERT_EQ(m_device.Open("avivideo", kShippedVideo, false), 0);
        const qint64 length = Status(sound::MciStatusItem::Length);
        ASSERT_GT(length, 3000);
        QElapsedTimer clock;
        clock.start();
        ASSERT_EQ(m_device.Play(0u, std::nullopt), 0);
        // Pictures since the play was last seen going on from where it was.
        int frames = 0;
        QObject counting;
        QObject::connect(m_device.Player()->videoSink(), &QVideoSink::videoFrameChanged, &counting,
                         [&] { ++frames; });
        // The device stops resuming (after its last resume, one that showed
        // nothing, or near the film's end) and then holds the last picture
        // or, when the film's time is up already, ends. The first wait sees
        // the play itself, each further one a resume; the many-jumps case
        // waits once more than the device resumes, to see it stop.
        bool stopped = false;
        int resumes = 0;
        const int waits = jumps == 1 ? 1 : CQtMciBackend::kMaxResumes + 2;
        for (int i = 0; i < waits && !stopped; ++i)
        {
            // Playing, back from the previous jump, and showing pictures again.
            bool back = false;
            ASSERT_TRUE(QTest::qWaitFor(
                [&]
                {
                    const QMediaPlayer* player = m_device.Player();
                    if (!back && player->playbackState() == QMediaPlayer::PlayingState &&
                        player->position() > 200 && player->position() < length - 600)
                    {
                        back = true;
                        frames = 0;
                    }
                    stopped = !back && player->mediaStatus() == QMediaPlayer::EndOfMedia &&
                              (m_notes.empty() || m_notes == std::vector{sound::MciNotify::Successful});
                    return stopped || (back && frames > 0);
                },
                kPlayWaitMs))
                << "jump " << i << " at " << clock.elapsed() << " ms: position "
                << m_device.Player()->position() << ", notes " << NotesText(m_notes);
            if (stopped)
                break;
            if (i > 0)
                ++resumes;
            m_device.Player()->setPosition(length - 100);
        }
        EXPECT_TRUE(jumps == 1 || stopped) << "resumed more often than it does";
        EXPECT_LE(resumes, CQtMciBackend::kMaxResumes);
        // Still playing while the film's time runs (on a slow machine the
        // jumps themselves may have taken that long).
        QTest::qWait(300);
        if (clock.elapsed() < length - 2 * CQtMciBackend::kEarlyEndMs)
        {
            EXPECT_TRUE(m_notes.empty()) << "ended " << clock.elapsed() << " ms into a film of " << length
                                         << ": " << NotesText(m_notes);
            EXPECT_EQ(Status(sound::MciStatusItem::Mode), sound::kMciModePlaying);
        }

        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_notes.empty(); }, kPlayWaitMs));
        EXPECT_GE(clock.elapsed(), length - CQtMciBackend::kEarlyEndMs);
        EXPECT_EQ(m_notes, std::vector<sound::MciNotify>{sound::MciNotify::Successful});
        EXPECT_EQ(Status(sound::MciStatusItem::Mode), sound::kMciModeStopped);
        EXPECT_EQ(m_device.Close(), 0);
    }
}

// The pictures of the film's second half are garbage behind intact chunk
// headers: the stream breaks off while playing. Going on from the clock must
// not go on for ever: the play ends once, whichever way.
TEST_F(LogoVideoDevice, AFilmDamagedInItsMiddleEndsItsPlayOnce)
{
    std::string film = ReadBytes(kShippedVideo);
    int damaged = 0;
    // The index at the end names the chunks too: it stays as it is.
    const std::size_t index = film.rfind("idx1");
    ASSERT_NE(index, std::string::npos);
    std::size_t at = film.find("00dc", film.size() / 2);
    while (at != std::string::npos && at + 8 < index)
    {
        const auto byte = [&](std::size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(film[i])); };
        const uint32_t size = byte(at + 4) | byte(at + 5) << 8 | byte(at + 6) << 16 | byte(at + 7) << 24;
        // Past the picture's own start marker, up to its end.
        for (std::size_t i = at + 8 + 4; i < at + 8 + size && i < index; ++i)
            film[i] = static_cast<char>((i * 7919) >> 3);
        ++damaged;
        at = film.find("00dc", at + 8 + size);
    }
    ASSERT_GT(damaged, 20);
    const fs::path path = m_root.Path() / "CVLOGO.AVI";
    WriteBytes(path, film);
    ASSERT_EQ(m_device.Open("avivideo", path, false), 0);
    const qint64 length = Status(sound::MciStatusItem::Length);
    ASSERT_EQ(m_device.Play(0u, std::nullopt), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_notes.empty(); }, kPlayWaitMs));
    QTest::qWait(static_cast<int>(length) / 2);
    EXPECT_EQ(m_notes.size(), 1u) << NotesText(m_notes);
    EXPECT_EQ(Status(sound::MciStatusItem::Mode), sound::kMciModeStopped);
    EXPECT_EQ(m_device.Close(), 0);
}

TEST_F(LogoVideoDevice, AStopEndsThePlayAsAbortedAndANewPlaySupersedesTheOld)
{
    ASSERT_EQ(m_device.Open("", kShippedVideo, false), 0);
    ASSERT_EQ(m_device.PutDestination({10, 20, 320, 240}), 0);
    ASSERT_EQ(m_device.Play(std::nullopt, std::nullopt), 0);
    EXPECT_EQ(m_device.Picture()->geometry(), QRect(10, 20, 320, 240));
    ASSERT_EQ(m_device.Play(0u, std::nullopt), 0);
    ASSERT_EQ(m_device.Stop(), 0);
    EXPECT_EQ(Status(sound::MciStatusItem::Mode), sound::kMciModeStopped);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_notes.size() == 2; }, kPlayWaitMs));
    EXPECT_EQ(m_notes,
              (std::vector<sound::MciNotify>{sound::MciNotify::Superseded, sound::MciNotify::Aborted}));
    // Nothing more comes: the stopped play does not end again.
    QTest::qWait(200);
    EXPECT_EQ(m_notes.size(), 2u);
}

TEST_F(LogoVideoDevice, RefusesWhatItCannotPlayWithAnErrorAndItsText)
{
    const std::string film = ReadBytes(kShippedVideo);
    ASSERT_GT(film.size(), 4096u);
    // The header intact, every frame and sound after it garbage.
    std::string scrambled = film.substr(0, 2048);
    for (std::size_t i = 2048; i < film.size(); ++i)
        scrambled.push_back(static_cast<char>((i * 7919) >> 3));
    struct Case
    {
        const char* why;
        const char* type;
        std::string bytes; // none: no file at all
        bool write;
        std::vector<int> codes;
    };
    const std::vector<Case> cases = {
        {"missing file", "avivideo", "", false, {sound::kMciErrFileNotFound}},
        {"empty file", "avivideo", "", true, {sound::kMciErrBadFile, sound::kMciErrDevice}},
        {"not a film",
         "avivideo",
         "RIFF\x10\x00\x00\x00WAVEfmt garbage",
         true,
         {sound::kMciErrBadFile, sound::kMciErrDevice}},
        {"frames damaged", "avivideo", scrambled, true, {sound::kMciErrBadFile, sound::kMciErrDevice}},
        {"another device type", "cdaudio", film, true, {sound::kMciErrUnsupported}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        const fs::path path = m_root.Path() / "CVLOGO.AVI";
        fs::remove(path);
        if (c.write)
            WriteBytes(path, c.bytes);
        const int code = m_device.Open(c.type, path, false);
        if (code == 0)
        {
            // A damaged film may load and fail only while it plays.
            ASSERT_EQ(m_device.Play(std::nullopt, std::nullopt), 0);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !m_notes.empty(); }, kPlayWaitMs));
            EXPECT_NE(m_notes.back(), sound::MciNotify::Successful);
            m_notes.clear();
            m_device.Close();
            continue;
        }
        EXPECT_NE(std::find(c.codes.begin(), c.codes.end(), code), c.codes.end()) << code;
        EXPECT_FALSE(m_device.ErrorText(code).empty());
        // Nothing is open after a refusal.
        uint32_t mode = 0;
        EXPECT_EQ(m_device.GetStatus(sound::MciStatusItem::Mode, std::nullopt, mode), sound::kMciErrNotOpen);
        EXPECT_EQ(m_device.Play(std::nullopt, std::nullopt), sound::kMciErrNotOpen);
        EXPECT_EQ(m_window.findChildren<CVideoPicture*>().size(), 0);
    }
}

class LogoVideoScreen : public DocFixture
{
protected:
    LogoVideoScreen()
    {
        m_app.AddPicture(348, *SolidPicture(640, 480, 0x00808080u), m_root.Path());
        m_app.AddPicture(140, *SolidPicture(640, 480, 0x00808080u), m_root.Path());
        m_app.mediaDevice = [notes = m_notes](QWidget* window)
        { return std::make_unique<CNotedDevice>(window, notes); };
    }

    fs::path WorkVideo() const { return fs::path(GetDataFolders().GetWorkDir()) / "CVLOGO.AVI"; }
    void ShipVideo() { fs::copy_file(kShippedVideo, WorkVideo(), fs::copy_options::overwrite_existing); }

    // Runs idle steps on the real clock of the video, letting the device's
    // events through between them.
    template <typename Pred> bool PlayUntil(Pred done)
    {
        return QTest::qWaitFor(
            [&]
            {
                m_clock.Advance(20);
                m_doc->OnIdleStep();
                return done();
            },
            kPlayWaitMs);
    }

    // From the start to the logo video, playing, in a view of the given size
    // (the window's own when empty).
    void PlayLogoVideo(QSize view = {})
    {
        ShipVideo();
        Start();
        ASSERT_TRUE(RunUntil([&] { return m_doc->Screens().GetScreen() == screenid::kLogoVideo; }, 20, 400));
        if (view.isValid())
            m_doc->GetView()->setFixedSize(view);
        m_doc->OnIdleStep();
        ASSERT_EQ(m_doc->Screens().GetLogoVideoState(), CScreensMode::kLogoVideoPlaying);
    }

    std::shared_ptr<std::vector<sound::MciNotify>> m_notes =
        std::make_shared<std::vector<sound::MciNotify>>();
};

TEST_F(LogoVideoScreen, PlaysBetweenTheLogoAndTheOpeningCentredInTheView)
{
    // The film fits the view twice over, not three times: doubled and centred.
    PlayLogoVideo(QSize(1400, 1000));
    const QList<CVideoPicture*> pictures = m_doc->GetView()->findChildren<CVideoPicture*>();
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures[0]->geometry(), QRect(60, 20, 1280, 960));
    EXPECT_TRUE(pictures[0]->isVisible());
    // The music is let go while the video plays.
    ASSERT_NE(m_doc->GetBgmPlayer(), nullptr);
    EXPECT_FALSE(m_doc->GetBgmPlayer()->IsActive());

    ASSERT_TRUE(PlayUntil([&] { return m_doc->Screens().GetScreen() != screenid::kLogoVideo; }));
    EXPECT_EQ(m_doc->Screens().GetScreen(), screenid::kOpening);
    EXPECT_EQ(*m_notes, std::vector<sound::MciNotify>{sound::MciNotify::Successful});
    EXPECT_EQ(m_doc->Screens().GetLogoVideoState(), CScreensMode::kLogoVideoFinished);
    EXPECT_EQ(m_doc->GetView()->findChildren<CVideoPicture*>().size(), 0);
    ASSERT_NE(m_doc->GetBgmPlayer(), nullptr);
    EXPECT_TRUE(m_doc->GetBgmPlayer()->IsActive());
    EXPECT_TRUE(m_app.boxes.empty());
}

TEST_F(LogoVideoScreen, AClickStopsItForTheOpeningAfterTheLogoAndForTheMainMenuAfterADemonstration)
{
    AddComputers(4);
    PlayLogoVideo();
    QTest::qWait(300);
    EXPECT_TRUE(m_doc->Input().OnMouseEvent(mouseev::kLeftDown, 320, 240, mk::kLButton, 0));
    ASSERT_TRUE(PlayUntil([&] { return m_doc->Screens().GetScreen() != screenid::kLogoVideo; }));
    EXPECT_EQ(m_doc->Screens().GetScreen(), screenid::kOpening);
    EXPECT_EQ(*m_notes, std::vector<sound::MciNotify>{sound::MciNotify::Aborted});

    // Nobody clicks the opening: a demonstration, then the video again.
    ASSERT_TRUE(ShowScreen(screenid::kOpening));
    m_clock.Advance(CScreensMode::kOpeningMs);
    ASSERT_TRUE(RunUntil([&] { return m_doc->IsGameRunning(); }));
    ASSERT_TRUE(m_doc->GetEngine().IsDemo());
    m_clock.Advance(CLocalGameMode::kDemoMs + 1);
    ASSERT_TRUE(RunUntil([&] { return m_doc->GetMode() == docmode::kScreens; }, 20, 20));
    ASSERT_TRUE(RunUntil(
        [&] { return m_doc->Screens().GetLogoVideoState() == CScreensMode::kLogoVideoPlaying; }, 20, 5));
    ASSERT_EQ(m_doc->Screens().GetScreen(), screenid::kLogoVideo);
    m_notes->clear();
    m_doc->Input().OnKeyEvent(vk::kReturn, 1, 0);
    ASSERT_TRUE(PlayUntil([&] { return m_doc->Screens().GetScreen() != screenid::kLogoVideo; }));
    EXPECT_EQ(m_doc->Screens().GetScreen(), screenid::kMainMenu);
    EXPECT_EQ(*m_notes, std::vector<sound::MciNotify>{sound::MciNotify::Aborted});
}

TEST_F(LogoVideoScreen, AVideoThatCannotPlayIsSkippedSilently)
{
    struct Case
    {
        const char* why;
        std::optional<std::string> bytes; // none: no file
        bool mediaService;
    };
    std::string damaged = ReadBytes(kShippedVideo).substr(0, 600);
    const std::vector<Case> cases = {
        {"missing", std::nullopt, true},
        {"empty", std::string(), true},
        {"damaged", damaged, true},
        {"no media service", ReadBytes(kShippedVideo), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        fs::remove(WorkVideo());
        if (c.bytes)
            WriteBytes(WorkVideo(), *c.bytes);
        if (!c.mediaService)
            m_app.mediaDevice = nullptr;
        Start();
        ASSERT_TRUE(RunUntil([&] { return m_doc->Screens().GetScreen() == screenid::kLogoVideo; }, 20, 400));
        // The screen leaves in the step that tried to start the video.
        m_doc->OnIdleStep();
        m_doc->OnIdleStep();
        EXPECT_EQ(m_doc->Screens().GetScreen(), screenid::kOpening);
        EXPECT_NE(m_doc->Screens().GetLogoVideoState(), CScreensMode::kLogoVideoPlaying);
        EXPECT_TRUE(m_app.boxes.empty());
        EXPECT_EQ(m_doc->GetView()->findChildren<CVideoPicture*>().size(), 0);
        ASSERT_NE(m_doc->GetSoundMgr(), nullptr);
        ASSERT_NE(m_doc->GetBgmPlayer(), nullptr);
        EXPECT_TRUE(m_doc->GetBgmPlayer()->IsActive());
        ASSERT_TRUE(ShowScreen(screenid::kOpening));
        m_doc.reset();
        m_frame.reset();
    }
}
} // namespace
