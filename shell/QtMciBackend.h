#pragma once

#include "sound/MciWnd.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class QAudioOutput;
class QMediaPlayer;
class QVideoFrame;
class QVideoSink;

// The picture of a playing video: a child of the window the video shows in,
// painting the newest frame scaled to its own rectangle. It lets clicks
// through to the window below, which decides what a click means.
class CVideoPicture : public QWidget
{
    Q_OBJECT

public:
    explicit CVideoPicture(QWidget* parent);

    void SetFrame(const QVideoFrame& frame);
    // The newest frame at the film's own size (null before the first).
    const QImage& Frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_frame;
};

// A media device over Qt Multimedia: plays a video file into a window of the
// program, with its sound on the default output when there is one. Only the
// device type "avivideo" (or none) is known. Open waits until the file is
// loaded and its first frame is decoded, so that the film's size is known;
// the waiting runs the event loop (the idle step does not run inside itself).
class CQtMciBackend : public QObject, public sound::IMciBackend
{
    Q_OBJECT

public:
    // How long Open waits for the file to load, and then for its first frame.
    static constexpr int kOpenTimeoutMs = 10000;
    static constexpr int kFirstFrameTimeoutMs = 3000;
    // A film that reports its end, or breaks off with an error, while the
    // clock says more than this is still to come ended early: the media
    // service dropped its frames, or gave up on a frame, after it was held up
    // (a loaded machine). The rest is played from where the clock has got to,
    // as long as the film showed a picture since the last resume, and at most
    // kMaxResumes times a play.
    static constexpr int kEarlyEndMs = 250;
    static constexpr int kMaxResumes = 5;

    explicit CQtMciBackend(QWidget* window);
    ~CQtMciBackend() override;

    void SetNotifyTarget(std::function<void(sound::MciNotify)> target) override;
    int Open(const std::string& deviceType, const std::filesystem::path& element, bool shareable) override;
    int GetSource(sound::MciRect& source) override;
    int PutDestination(const sound::MciRect& destination) override;
    int Play(std::optional<uint32_t> from, std::optional<uint32_t> to) override;
    int Seek(std::optional<uint32_t> position) override;
    int GetStatus(sound::MciStatusItem item, std::optional<uint32_t> track, uint32_t& result) override;
    int Stop() override;
    int Close() override;
    std::string ErrorText(int code) const override;

    // The picture widget while a file is open (for tests and screenshots).
    CVideoPicture* Picture() const { return m_picture; }
    // The player while a file is open (for tests).
    QMediaPlayer* Player() const { return m_player.get(); }

private:
    void OnStatus();
    void OnError(int error, const QString& text);
    void OnPosition(qint64 position);
    // Where the play should be by now: where it started plus the time since.
    qint64 DuePosition() const;
    // Where the play stops: its end point, or the film's length.
    qint64 PlayEnd() const;
    // Goes on playing from where the clock is after the film ended early, or
    // broke off with an error (broken); false when the play should end now.
    bool ResumeEarlyEnd(bool broken);
    // Ends the play that waits for its notification with code, from the
    // event loop (as a window message would arrive).
    void EndPlay(sound::MciNotify code);
    void Release();

    QPointer<QWidget> m_window;
    std::unique_ptr<QMediaPlayer> m_player;
    QVideoSink* m_sink = nullptr;
    QAudioOutput* m_audio = nullptr;
    QPointer<CVideoPicture> m_picture;
    std::function<void(sound::MciNotify)> m_notify;
    // A play was started and has not ended yet.
    bool m_playing = false;
    // A destination was put since the file was opened.
    bool m_placed = false;
    std::optional<uint32_t> m_playTo;
    // The clock of the play since it started, and where it started.
    QElapsedTimer m_playClock;
    qint64 m_playFrom = 0;
    int m_resumes = 0;
    // Pictures that came since the play started or last resumed.
    int m_framesSinceResume = 0;
    // Counts plays, so that a wait for the end of one does not end the next.
    int m_playSerial = 0;
    // The film ended early and the play waits for its time to run out.
    bool m_holding = false;
    // The first error of the open file, as a device error code.
    int m_error = 0;
    QString m_errorDetail;
};
