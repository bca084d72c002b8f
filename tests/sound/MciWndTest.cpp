/*
 * Drives CMciWnd against a backend that only logs the commands it gets, so no media is opened.
 * Each test scripts the backend, calls the window and compares the log, the return codes or the
 * error texts that come out. Notifications enter either straight through OnNotify or through the
 * callback that the window hands to the backend. The log and the error list grow through a test,
 * so the tests clear the log or count on from earlier entries.
 */
#include "sound/MciWnd.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Records the commands; a command named in failing answers error 263.
class CRecordingBackend : public sound::IMciBackend
{
public:
    std::vector<std::string> calls;
    // Compared with the start of a recorded call, so "play" also fails "play 1500 9000". While it
    // is empty no command fails.
    std::string failing;
    std::string errorText = "The file cannot be played.";

    // Holds whatever target the window last registered; an empty function means that no window is
    // listening.
    std::function<void(sound::MciNotify)> notify;

    void SetNotifyTarget(std::function<void(sound::MciNotify)> target) override
    {
        notify = std::move(target);
    }
    int GetSource(sound::MciRect& source) override
    {
        source = {0, 0, 320, 240};
        return Record("where");
    }
    int PutDestination(const sound::MciRect& d) override
    {
        return Record("put " + std::to_string(d.x) + "," + std::to_string(d.y) + " " +
                      std::to_string(d.width) + "x" + std::to_string(d.height));
    }
    int Open(const std::string& deviceType, const std::filesystem::path& element, bool) override
    {
        return Record("open " + deviceType + " " + element.string());
    }
    int Play(std::optional<uint32_t> from, std::optional<uint32_t> to) override
    {
        return Record("play " + Position(from) + " " + Position(to));
    }
    int Seek(std::optional<uint32_t> position) override { return Record("seek " + Position(position)); }
    int GetStatus(sound::MciStatusItem, std::optional<uint32_t>, uint32_t& result) override
    {
        // The result is written even when the command is about to fail, so a caller that must keep
        // its old value on failure cannot pass its own variable straight through.
        result = sound::kMciModeStopped;
        return Record("status");
    }
    int Stop() override { return Record("stop"); }
    int Close() override { return Record("close"); }
    std::string ErrorText(int) const override { return errorText; }

private:
    static std::string Position(std::optional<uint32_t> p) { return p ? std::to_string(*p) : "-"; }
    int Record(const std::string& call)
    {
        calls.push_back(call);
        // rfind with position 0 is a starts-with test. An empty prefix matches every string, hence
        // the extra check that failing is not empty.
        return call.rfind(failing, 0) == 0 && !failing.empty() ? 263 : 0;
    }
};

// The opening video's window: remembers how its play ended.
class CNotedWnd : public sound::CMciWnd
{
public:
    using CMciWnd::CMciWnd;
    // 0 until a notification arrives, then 1 after a successful end and 2 after an abort; a later
    // notification overwrites an earlier one.
    int notify = 0;

protected:
    int OnNotifySuccess() override
    {
        // The base handler does the looping replay, so an override that left it out would stop a
        // looping window after one pass.
        CMciWnd::OnNotifySuccess();
        notify = 1;
        return 0;
    }
    int OnNotifyAborted() override
    {
        notify = 2;
        return 0;
    }
};
} // namespace

TEST(MciWnd, LoopingPlayStartsAgainAfterEachSuccessfulEnd)
{
    struct Case
    {
        const char* why;
        bool loop;
        std::optional<uint32_t> from;
        std::optional<uint32_t> to;
        std::vector<std::string> afterEnd;
    };
    // Without a start position the replay needs a seek before the play. With one, the range itself
    // rewinds the device: from 1500 to 9000 gives the single command "play 1500 9000".
    const std::vector<Case> cases = {
        {"plays once", false, std::nullopt, std::nullopt, {}},
        {"loops from the start", true, std::nullopt, std::nullopt, {"seek -", "play - -"}},
        {"loops from a remembered position", true, 1500u, 9000u, {"play 1500 9000"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        CRecordingBackend backend;
        sound::CMciWnd wnd(backend);
        ASSERT_TRUE(wnd.Create());
        ASSERT_EQ(wnd.Open("avivideo", "CVLOGO.AVI"), 0);
        ASSERT_EQ(wnd.Play(c.loop, c.from, c.to), 0);
        // Drops the open and the first play, so that the comparison below sees the replay commands
        // alone.
        backend.calls.clear();
        wnd.OnNotify(sound::MciNotify::Successful);
        EXPECT_EQ(backend.calls, c.afterEnd);
        backend.calls.clear();
        wnd.OnNotify(sound::MciNotify::Aborted);
        wnd.OnNotify(sound::MciNotify::Superseded);
        wnd.OnNotify(sound::MciNotify::Failure);
        EXPECT_TRUE(backend.calls.empty()) << "only a successful end replays";
    }
}

TEST(MciWnd, NotificationsReachTheWindowsHandlers)
{
    // Declared outside the block so that it outlives the window and its callback can still be
    // inspected afterwards.
    CRecordingBackend backend;
    {
        CNotedWnd wnd(backend);
        wnd.Open("avivideo", "CVLOGO.AVI");
        wnd.Play(false);
        ASSERT_TRUE(backend.notify);
        backend.notify(sound::MciNotify::Aborted);
        EXPECT_EQ(wnd.notify, 2);
        backend.notify(sound::MciNotify::Successful);
        EXPECT_EQ(wnd.notify, 1);
        uint32_t mode = 0;
        EXPECT_EQ(wnd.GetStatus(sound::MciStatusItem::Mode, std::nullopt, mode), 0);
        EXPECT_EQ(mode, sound::kMciModeStopped);
    }
    EXPECT_FALSE(backend.notify) << "a window that is gone is no longer notified";
}

TEST(MciWnd, DeviceTracksOpeningAndShowsErrorsWhenAsked)
{
    CRecordingBackend backend;
    sound::CMciWnd wnd(backend);
    std::vector<std::string> shown;
    wnd.Device().SetErrorSink([&](const std::string& text) { shown.push_back(text); });

    backend.failing = "open";
    EXPECT_EQ(wnd.Open("avivideo", "CVLOGO.AVI"), 263);
    EXPECT_FALSE(wnd.Device().IsOpen());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], backend.errorText);

    backend.failing.clear();
    EXPECT_EQ(wnd.Open("avivideo", "CVLOGO.AVI"), 0);
    EXPECT_TRUE(wnd.Device().IsOpen());

    // A failed status leaves the answer as it was.
    backend.failing = "status";
    // Any value other than kMciModeStopped would do, because the backend writes that one even when
    // it fails.
    uint32_t mode = 7;
    EXPECT_EQ(wnd.GetStatus(sound::MciStatusItem::Mode, std::nullopt, mode), 263);
    EXPECT_EQ(mode, 7u);

    wnd.Device().SetShowErrors(false);
    backend.failing = "play";
    // The error code still comes back. The count stays at 2, made up of the failed open and the
    // failed status above.
    EXPECT_EQ(wnd.Play(false), 263);
    EXPECT_EQ(shown.size(), 2u) << "errors are not shown when switched off";

    wnd.Device().SetShowErrors(true);
    // A long text shows that the sink gets exactly kMaxErrorText characters of it.
    backend.errorText = std::string(300, 'x');
    backend.failing = "stop";
    EXPECT_EQ(wnd.Stop(), 263);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].size(), sound::CMciDevice::kMaxErrorText);

    backend.failing.clear();
    EXPECT_EQ(wnd.Close(), 0);
    EXPECT_FALSE(wnd.Device().IsOpen());
}
