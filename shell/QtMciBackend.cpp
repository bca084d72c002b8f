/*
 * Plays one video file at a time on a Qt media player and answers each command with a device code,
 * 0 for success. Open builds the player, its sink, the optional sound and the picture widget, and
 * blocks in a local event loop until the file is ready or has failed; Release takes all of it down
 * again. Frames run from the sink into the picture, while status, error and position signals
 * decide when a play is over. Each such ending goes through EndPlay, which posts the notification.
 * Play, resume and hold share a clock started with the play, so a film's end is judged by elapsed
 * time and not just by the player's word.
 */
#include "shell/QtMciBackend.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QEventLoop>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace
{
constexpr const char* kVideoDeviceType = "avivideo";

// Errors without a case of their own, such as a network or resource error, count as a device
// error.
int MediaErrorCode(QMediaPlayer::Error error)
{
    switch (error)
    {
    case QMediaPlayer::NoError:
        return 0;
    case QMediaPlayer::FormatError:
        return sound::kMciErrBadFile;
    case QMediaPlayer::AccessDeniedError:
        return sound::kMciErrAccess;
    default:
        return sound::kMciErrDevice;
    }
}
} // namespace

CVideoPicture::CVideoPicture(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt no longer clears the background, so paintEvent has to fill the whole rectangle: black
    // before the first frame, the scaled frame after it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CVideoPicture::SetFrame(const QVideoFrame& frame)
{
    // An invalid frame is dropped, so the last good picture stays on screen.
    if (!frame.isValid())
        return;
    m_frame = frame.toImage();
    update();
}

void CVideoPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_frame.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawImage(rect(), m_frame);
}

CQtMciBackend::CQtMciBackend(QWidget* window) : m_window(window) {}

CQtMciBackend::~CQtMciBackend()
{
    m_notify = {};
    Release();
}

void CQtMciBackend::SetNotifyTarget(std::function<void(sound::MciNotify)> target)
{
    m_notify = std::move(target);
}

int CQtMciBackend::Open(const std::string& deviceType, const std::filesystem::path& element, bool)
{
    // Whatever was open goes first, and its play gets no notification. An Open that is then
    // refused leaves nothing open.
    Release();
    if (!deviceType.empty() &&
        QString::fromStdString(deviceType).compare(QLatin1String(kVideoDeviceType), Qt::CaseInsensitive) != 0)
        return sound::kMciErrUnsupported;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(element, ec))
        return sound::kMciErrFileNotFound;

    m_player = std::make_unique<QMediaPlayer>();
    if (!m_player->isAvailable())
    {
        Release();
        return sound::kMciErrNoService;
    }
    // The sink, like the audio output below, is a child of the player and dies with it; the
    // members only point at them.
    m_sink = new QVideoSink(m_player.get());
    m_player->setVideoSink(m_sink);
    // Without an output device the film plays silently.
    if (!QMediaDevices::defaultAudioOutput().isNull())
    {
        m_audio = new QAudioOutput(m_player.get());
        m_player->setAudioOutput(m_audio);
    }
    if (m_window)
    {
        m_picture = new CVideoPicture(m_window);
        m_picture->hide();
    }
    connect(m_sink, &QVideoSink::videoFrameChanged, this,
            [this](const QVideoFrame& frame)
            {
                if (frame.isValid())
                    ++m_framesSinceResume;
                if (m_picture)
                    m_picture->SetFrame(frame);
            });
    connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, this, [this] { OnStatus(); });
    connect(m_player.get(), &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error error, const QString& text) { OnError(error, text); });
    connect(m_player.get(), &QMediaPlayer::positionChanged, this,
            [this](qint64 position) { OnPosition(position); });

    // Loaded, then paused on the first frame: the film's size comes with it.
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    // With a window, loading alone does not settle the wait: the first frame must have reached the
    // picture. Without one there is no picture to wait for, and the loaded file is enough.
    auto settled = [this]
    {
        const auto status = m_player->mediaStatus();
        return m_error != 0 || status == QMediaPlayer::InvalidMedia ||
               (status == QMediaPlayer::NoMedia && !m_player->source().isEmpty()) ||
               (m_picture && !m_picture->Frame().isNull()) ||
               (status == QMediaPlayer::LoadedMedia && !m_window);
    };
    auto check = [&]
    {
        if (settled())
            loop.quit();
    };
    connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, &loop, check);
    connect(m_player.get(), &QMediaPlayer::errorOccurred, &loop, check);
    // Queued, so that the check runs after the handler above has stored the frame in the picture.
    connect(m_sink, &QVideoSink::videoFrameChanged, &loop, check, Qt::QueuedConnection);
    // A film that loads but whose first frame does not decode soon is damaged.
    bool loaded = false;
    connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, &loop,
            [&](QMediaPlayer::MediaStatus status)
            {
                // Acts on the first load only. The timer starts afresh here: a file loaded after
                // 8000 ms has until 11000 ms to show its frame, not until 10000.
                if (status != QMediaPlayer::LoadedMedia || !m_window || loaded)
                    return;
                loaded = true;
                m_player->pause();
                timeout.start(kFirstFrameTimeoutMs);
            });
    m_player->setSource(QUrl::fromLocalFile(QString::fromStdString(element.string())));
    timeout.start(kOpenTimeoutMs);
    // Asked before the loop starts, because a quit during setSource would have come too early to
    // end it. Clicks and keys wait until the loop is over.
    if (!settled())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The waiting's own connections go with the loop; the device's stay.
    disconnect(m_player.get(), nullptr, &loop, nullptr);
    disconnect(m_sink, nullptr, &loop, nullptr);

    // The player's own error comes first, then invalid media, then the timeout, which means a bad
    // file if loading had succeeded.
    int code = m_error;
    if (code == 0 && m_player->mediaStatus() == QMediaPlayer::InvalidMedia)
        code = sound::kMciErrBadFile;
    if (code == 0 && !settled())
        code = loaded ? sound::kMciErrBadFile : sound::kMciErrTimeout;
    if (code != 0)
    {
        // Release clears the detail, so it is carried across for ErrorText to show after the
        // failed Open.
        const QString detail = m_errorDetail;
        Release();
        m_errorDetail = detail;
        return code;
    }
    return 0;
}

int CQtMciBackend::GetSource(sound::MciRect& source)
{
    if (!m_player)
        return sound::kMciErrNotOpen;
    source = {};
    if (m_picture && !m_picture->Frame().isNull())
    {
        source.width = m_picture->Frame().width();
        source.height = m_picture->Frame().height();
    }
    return 0;
}

int CQtMciBackend::PutDestination(const sound::MciRect& destination)
{
    if (!m_player)
        return sound::kMciErrNotOpen;
    if (m_picture)
        m_picture->setGeometry(destination.x, destination.y, destination.width, destination.height);
    m_placed = true;
    return 0;
}

int CQtMciBackend::Play(std::optional<uint32_t> from, std::optional<uint32_t> to)
{
    if (!m_player)
        return sound::kMciErrNotOpen;
    // An error sticks to the open file: plays are refused until Release clears it.
    if (m_error != 0)
        return m_error;
    // A new play supersedes the one that still waits for its end.
    if (m_playing)
        EndPlay(sound::MciNotify::Superseded);
    if (from)
        m_player->setPosition(*from);
    // Set after EndPlay above, which resets the end point.
    m_playTo = to;
    if (m_picture)
    {
        // Shown at the film's own size where no destination was put.
        if (!m_placed)
            m_picture->setGeometry(QRect(QPoint(0, 0), m_picture->Frame().size()));
        m_picture->show();
        m_picture->raise();
    }
    m_playing = true;
    m_holding = false;
    m_resumes = 0;
    m_framesSinceResume = 0;
    ++m_playSerial;
    // The requested start is taken as it stands, since the player may not have reported the new
    // position yet.
    m_playFrom = from ? static_cast<qint64>(*from) : m_player->position();
    m_playClock.start();
    m_player->play();
    return 0;
}

int CQtMciBackend::Seek(std::optional<uint32_t> position)
{
    if (!m_player)
        return sound::kMciErrNotOpen;
    if (m_playing)
        Stop();
    m_player->setPosition(position.value_or(0));
    return 0;
}

int CQtMciBackend::GetStatus(sound::MciStatusItem item, std::optional<uint32_t>, uint32_t& result)
{
    if (!m_player)
        return sound::kMciErrNotOpen;
    switch (item)
    {
    case sound::MciStatusItem::Length:
        result = static_cast<uint32_t>(std::max<qint64>(0, m_player->duration()));
        return 0;
    case sound::MciStatusItem::Position:
        result = static_cast<uint32_t>(std::max<qint64>(0, m_player->position()));
        return 0;
    case sound::MciStatusItem::Mode:
    {
        // Loading or stalling outranks the rest, even during a play. Without a play the mode is
        // stopped although the player itself is merely paused, and a held play still counts as
        // playing although the player has reached its end.
        const auto status = m_player->mediaStatus();
        if (status == QMediaPlayer::LoadingMedia || status == QMediaPlayer::StalledMedia)
            result = sound::kMciModeNotReady;
        else if (!m_playing)
            result = sound::kMciModeStopped;
        else if (m_holding)
            result = sound::kMciModePlaying;
        else if (m_player->playbackState() == QMediaPlayer::PlayingState)
            result = sound::kMciModePlaying;
        else if (m_player->playbackState() == QMediaPlayer::PausedState)
            result = sound::kMciModePaused;
        else
            result = sound::kMciModeStopped;
        return 0;
    }
    }
    return sound::kMciErrUnsupported;
}

int CQtMciBackend::Stop()
{
    if (!m_player)
        return sound::kMciErrNotOpen;
    // Pausing keeps the position and the picture; stopping the player would go back to the start.
    m_player->pause();
    if (m_playing)
        EndPlay(sound::MciNotify::Aborted);
    return 0;
}

int CQtMciBackend::Close()
{
    if (!m_player)
        return sound::kMciErrNotOpen;
    // The notification is posted to this object, not to the player, so it still arrives after
    // Release.
    if (m_playing)
        EndPlay(sound::MciNotify::Aborted);
    Release();
    return 0;
}

std::string CQtMciBackend::ErrorText(int code) const
{
    std::string text = sound::MciErrorText(code);
    if (!m_errorDetail.isEmpty() &&
        (code == sound::kMciErrBadFile || code == sound::kMciErrDevice || code == sound::kMciErrAccess))
        text += " (" + m_errorDetail.toStdString() + ")";
    return text;
}

void CQtMciBackend::OnStatus()
{
    if (!m_player || !m_playing || m_holding || m_player->mediaStatus() != QMediaPlayer::EndOfMedia)
        return;
    if (ResumeEarlyEnd(false))
        return;
    // A play from 2000 that has run 3000 ms is due at 5000; with its end at 8000, 3000 ms are left
    // and the play is held that long. With 250 or less it ends at once.
    const qint64 left = PlayEnd() - DuePosition();
    if (left > kEarlyEndMs)
    {
        // No more resumes: the last picture stays until the film's time is up.
        m_holding = true;
        // This timer is not cancelled by a Stop or a new play; the serial and the playing flag
        // make a late one do nothing.
        QTimer::singleShot(static_cast<int>(left), this,
                           [this, play = m_playSerial]
                           {
                               if (m_playing && m_playSerial == play)
                                   EndPlay(sound::MciNotify::Successful);
                           });
        return;
    }
    EndPlay(sound::MciNotify::Successful);
}

qint64 CQtMciBackend::DuePosition() const { return m_playFrom + m_playClock.elapsed(); }

// An end point past the film is cut to its length: 9000 in a film of 8000 gives 8000. While the
// length is unknown, the end point is taken as given.
qint64 CQtMciBackend::PlayEnd() const
{
    const qint64 length = m_player ? m_player->duration() : 0;
    if (m_playTo && (length <= 0 || static_cast<qint64>(*m_playTo) < length))
        return *m_playTo;
    return length;
}

bool CQtMciBackend::ResumeEarlyEnd(bool broken)
{
    const qint64 due = DuePosition();
    // A resume that showed nothing (a film damaged from there on, or shorter
    // than its header says) is not tried again.
    if (m_resumes >= kMaxResumes || PlayEnd() - due <= kEarlyEndMs ||
        (m_resumes > 0 && m_framesSinceResume == 0))
        return false;
    // Both counters change before the player is touched, so a signal it sends meanwhile already
    // finds them updated.
    ++m_resumes;
    m_framesSinceResume = 0;
    // A stream in error starts again from the stopped player.
    if (broken)
        m_player->stop();
    m_player->play();
    m_player->setPosition(due);
    return true;
}

void CQtMciBackend::OnError(int error, const QString& text)
{
    // A stream that breaks off in the middle of a play (the media service
    // held up too long on a loaded machine) goes on from where the clock is.
    if (m_playing && !m_holding && ResumeEarlyEnd(true))
        return;
    // The first error is kept, since later ones may only follow from it.
    if (m_error == 0)
    {
        m_error = MediaErrorCode(static_cast<QMediaPlayer::Error>(error));
        m_errorDetail = text;
    }
    if (m_playing)
        EndPlay(sound::MciNotify::Failure);
}

void CQtMciBackend::OnPosition(qint64 position)
{
    // Positions arrive in steps, so an end point of 5000 is met by a report of 5040.
    if (m_playing && m_playTo && position >= static_cast<qint64>(*m_playTo))
    {
        m_player->pause();
        EndPlay(sound::MciNotify::Successful);
    }
}

// The state is cleared at once but the target is called later from the event loop, so it may issue
// commands freely. A superseded play is therefore reported when the new one is already running.
void CQtMciBackend::EndPlay(sound::MciNotify code)
{
    m_playing = false;
    m_holding = false;
    m_playTo.reset();
    QTimer::singleShot(0, this,
                       [this, code]
                       {
                           if (m_notify)
                               m_notify(code);
                       });
}

void CQtMciBackend::Release()
{
    m_playing = false;
    m_holding = false;
    m_placed = false;
    m_playTo.reset();
    m_error = 0;
    m_errorDetail.clear();
    if (m_player)
    {
        // Disconnected before stopping, so that the player's last signals do not call back into a
        // device being taken down. The sink must be disconnected while the player that owns it
        // still exists.
        disconnect(m_player.get(), nullptr, this, nullptr);
        disconnect(m_sink, nullptr, this, nullptr);
        m_player->stop();
        m_player.reset();
    }
    m_sink = nullptr;
    m_audio = nullptr;
    delete m_picture.data();
}
