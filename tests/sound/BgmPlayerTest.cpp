#include "sound/BgmPlayer.h"

#include "platform/Random.h"
#include "sound/MidiMusic.h"
#include "sound/SoundMgr.h"
#include "tests/sound/TestMedia.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace fs = std::filesystem;
using sound::CBgmPlayer;

namespace
{
class BgmPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_host.midiDir = m_dir.Path() / "Midi";
        fs::create_directories(m_host.midiDir);
        m_host.soundFont = m_dir.Path() / "Tiny.sf2";
        soundtest::WriteFile(m_host.soundFont, soundtest::MakeTinySoundFont());
        // A fixed seed makes draws from the platform generator repeat from run to run.
        platform::SeedRandom(20240601);
    }

    // Music through the null output: the sound manager's device and the
    // small sound font of the test.
    void StartMidi()
    {
        if (!soundtest::NullOutputAvailable())
            GTEST_SKIP() << "OpenAL's null output does not open";
        m_mgr.Create();
        ASSERT_TRUE(m_mgr.IsReady());
        // The order matters: the player opens on a manager that is already created, and mode 1 is
        // refused until the player is usable, so SetMode has to follow Open.
        ASSERT_TRUE(m_player.Open(&m_mgr));
        ASSERT_TRUE(m_player.IsPlayerUsable());
        m_player.SetMode(1);
        ASSERT_EQ(m_player.GetMode(), 1);
        ASSERT_TRUE(m_player.Activate());
        EXPECT_TRUE(m_host.errors.empty());
    }

    // The name comes from the player's own TrackFileName, so the file lands where Play will look
    // for it. Variants count from 0 and change the name only for kVariantTrack.
    void PutTrack(int track, int variant, int notes = 1, int ticks = 48)
    {
        soundtest::WriteFile(m_host.midiDir / CBgmPlayer::TrackFileName(track, variant),
                             soundtest::MakeMidiFile(notes, ticks));
    }

    // Polls the player as the screens do until it reports the end.
    bool EndsWithin(std::chrono::seconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // The deadline is checked only after an Update that still reports playing, so an end seen
        // on a late poll counts as success. If nothing plays, the first poll returns true at once.
        while (m_player.Update())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // Declaration order matters: the manager and the player are built from m_host, and destruction
    // in reverse order removes the player before the manager it was opened on.
    soundtest::CTempDir m_dir;
    soundtest::CFakeSoundHost m_host;
    sound::CSoundMgr m_mgr{m_host};
    CBgmPlayer m_player{m_host};
};
} // namespace

TEST(BgmTracks, FilesAndLoopingByTrack)
{
    struct Case
    {
        int track;
        int variant;
        const char* file;
        bool loops;
    };
    // File numbers run one ahead of the track up to track 6, then six ahead from track 7, because
    // 08 to 12 belong to the variants of track 17: variant 2 gives 8 + 2 = 10. A variant outside 0
    // to 4 yields an empty name but still loops, since looping depends on the track alone.
    const Case cases[] = {
        {0, 0, "TIL6_01.MID", false},  {1, 0, "TIL6_02.MID", true},  {6, 0, "TIL6_07.MID", true},
        {7, 0, "TIL6_13.MID", true},   {10, 0, "TIL6_16.MID", true}, {11, 0, "TIL6_17.MID", false},
        {13, 0, "TIL6_19.MID", false}, {14, 0, "TIL6_20.MID", true}, {16, 0, "TIL6_22.MID", true},
        {17, 0, "TIL6_08.MID", true},  {17, 2, "TIL6_10.MID", true}, {17, 4, "TIL6_12.MID", true},
        {17, 5, "", true},             {17, -1, "", true},           {18, 0, "", false},
        {-1, 0, "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.track) + "/" + std::to_string(c.variant));
        EXPECT_EQ(CBgmPlayer::TrackFileName(c.track, c.variant), c.file);
        EXPECT_EQ(CBgmPlayer::TrackLoops(c.track), c.loops);
    }
}

TEST_F(BgmPlayerTest, WithMusicOffTracksAreOnlyTimed)
{
    EXPECT_FALSE(m_player.Update()) << "not active";
    ASSERT_TRUE(m_player.Activate());
    // No track file exists here, yet Play succeeds, because in mode 0 the player only keeps
    // account of the track.
    EXPECT_TRUE(m_player.Play(0));
    EXPECT_EQ(m_player.GetCurrentTrack(), 0);
    EXPECT_FALSE(m_player.Update()) << "a track that plays once ends at once";

    EXPECT_TRUE(m_player.Play(1));
    EXPECT_TRUE(m_player.Update());
    EXPECT_TRUE(m_player.Update()) << "a looping track plays on";

    // kNoTrack is a valid request that clears the current track, unlike the unknown number 19
    // below, which makes Play return false.
    EXPECT_TRUE(m_player.Play(CBgmPlayer::kNoTrack));
    EXPECT_EQ(m_player.GetCurrentTrack(), CBgmPlayer::kNoTrack);
    EXPECT_FALSE(m_player.IsPlaying());
    EXPECT_FALSE(m_player.Update());

    EXPECT_TRUE(m_player.Play(5));
    // Stop(false) ends playing but remembers the track number; Stop(true) forgets it as well.
    m_player.Stop(false);
    EXPECT_EQ(m_player.GetCurrentTrack(), 5);
    EXPECT_FALSE(m_player.IsPlaying());
    m_player.Stop(true);
    EXPECT_EQ(m_player.GetCurrentTrack(), CBgmPlayer::kNoTrack);

    EXPECT_FALSE(m_player.Play(19));
    EXPECT_EQ(m_player.GetCurrentTrack(), CBgmPlayer::kNoTrack);
    m_player.Deactivate();
    EXPECT_FALSE(m_player.IsActive());
}

TEST_F(BgmPlayerTest, RandomVariantNeverRepeatsOneOfTheLastThreePicks)
{
    ASSERT_TRUE(m_player.Activate());
    std::vector<int> picks;
    for (int i = 0; i < 300; ++i)
    {
        // Every track draws a variant, though only the in-game music uses it.
        ASSERT_TRUE(m_player.Play(i % 3 == 0 ? 4 : CBgmPlayer::kVariantTrack, -1));
        // The newest pick stands first, so last[1] must equal the pick of the round before.
        const auto& last = m_player.GetLastPicks();
        ASSERT_GE(last[0], 0);
        ASSERT_LT(last[0], CBgmPlayer::kVariantCount);
        picks.push_back(last[0]);
        const std::size_t n = picks.size();
        // Compares the newest pick with up to three before it: with n = 5, picks[4] is checked
        // against picks[3], picks[2] and picks[1]. The test back <= n keeps the unsigned index
        // from wrapping below zero.
        for (std::size_t back = 2; back <= 4 && back <= n; ++back)
            ASSERT_NE(picks[n - 1], picks[n - back]) << "pick " << n;
        if (n >= 2)
        {
            EXPECT_EQ(last[1], picks[n - 2]);
        }
    }
    // With three picks excluded only two variants remain, and both come up.
    EXPECT_NE(std::count(picks.begin(), picks.end(), picks[10]), 300);
}

TEST_F(BgmPlayerTest, FixedOrGivenVariantDrawsNothing)
{
    ASSERT_TRUE(m_player.Activate());
    // Fixed variants count from 1 and 0 means none, whereas the argument of Play counts from 0 and
    // -1 asks for a draw.
    m_player.SetFixedVariant(3);
    ASSERT_TRUE(m_player.Play(CBgmPlayer::kVariantTrack, -1));
    m_player.SetFixedVariant(0);
    ASSERT_TRUE(m_player.Play(CBgmPlayer::kVariantTrack, 2));
    // The history still holds its initial -1 entries, so neither call recorded a pick.
    EXPECT_EQ(m_player.GetLastPicks(), (std::array<int, 3>{-1, -1, -1}));
    m_player.SetFixedVariant(9);
    EXPECT_EQ(m_player.GetFixedVariant(), 0);
}

TEST_F(BgmPlayerTest, FixedVariantThreePlaysItsFile)
{
    StartMidi();
    // Only the file of variant 2 exists, so Play can succeed only if fixed variant 3 overrides the
    // 0 passed to it.
    PutTrack(CBgmPlayer::kVariantTrack, 2);
    m_player.SetFixedVariant(3);
    EXPECT_TRUE(m_player.Play(CBgmPlayer::kVariantTrack, 0));
    EXPECT_EQ(m_player.GetCurrentTrack(), CBgmPlayer::kVariantTrack);
    EXPECT_TRUE(m_player.Update());

    // Another fixed variant names a file that is not there.
    m_player.SetFixedVariant(2);
    EXPECT_FALSE(m_player.Play(CBgmPlayer::kVariantTrack, -1));
    // A failed Play also drops the track that was current before it.
    EXPECT_EQ(m_player.GetCurrentTrack(), CBgmPlayer::kNoTrack);
}

TEST_F(BgmPlayerTest, RestartOfTheInGameMusicKeepsItsVariant)
{
    StartMidi();
    for (int variant = 0; variant < CBgmPlayer::kVariantCount; ++variant)
        PutTrack(CBgmPlayer::kVariantTrack, variant);
    ASSERT_TRUE(m_player.Play(CBgmPlayer::kVariantTrack, -1));
    // Taken as a copy, so the later comparison is with the history as it was before Restart.
    const auto picks = m_player.GetLastPicks();
    // With every other variant's file gone, a Restart that drew afresh would have to leave the
    // last pick and would find no file.
    for (int variant = 0; variant < CBgmPlayer::kVariantCount; ++variant)
    {
        if (variant != picks[0])
            fs::remove(m_host.midiDir / CBgmPlayer::TrackFileName(CBgmPlayer::kVariantTrack, variant));
    }
    m_player.Restart();
    EXPECT_EQ(m_player.GetCurrentTrack(), CBgmPlayer::kVariantTrack);
    EXPECT_TRUE(m_player.IsPlaying());
    EXPECT_EQ(m_player.GetLastPicks(), picks);
}

TEST_F(BgmPlayerTest, MidiTrackThatPlaysOnceEndsAndALoopingOneGoesOn)
{
    StartMidi();
    PutTrack(0, 0, 1, 48);
    PutTrack(1, 0, 1, 48);
    ASSERT_TRUE(m_player.Play(0));
    EXPECT_TRUE(m_player.IsPlaying());
    EXPECT_TRUE(EndsWithin(std::chrono::seconds(10)));
    // A track that ends by itself stays current; only its playing stops.
    EXPECT_EQ(m_player.GetCurrentTrack(), 0);

    ASSERT_TRUE(m_player.Play(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    EXPECT_TRUE(m_player.Update()) << "played past its length and still going";
    m_player.Stop(false);
    EXPECT_FALSE(m_player.Update());

    // Shutting down: stop, poll to the end, deactivate, close.
    m_player.Stop(true);
    EXPECT_TRUE(EndsWithin(std::chrono::seconds(1)));
    m_player.Deactivate();
    m_player.Close();
    EXPECT_FALSE(m_player.IsPlayerUsable());
}

TEST_F(BgmPlayerTest, TrackThatCannotPlayLeavesNoTrackCurrent)
{
    StartMidi();
    // Track 2 has no file at all, while track 3 has one with the right name but WAV content. Both
    // must fail without reporting an error to the host.
    soundtest::WriteFile(m_host.midiDir / CBgmPlayer::TrackFileName(3, 0), soundtest::MakeWavOfLength(10));
    EXPECT_FALSE(m_player.Play(2));
    EXPECT_EQ(m_player.GetCurrentTrack(), CBgmPlayer::kNoTrack);
    EXPECT_FALSE(m_player.Play(3)) << "not a MIDI file";
    EXPECT_FALSE(m_player.IsPlaying());
    EXPECT_TRUE(m_host.errors.empty());
}

TEST_F(BgmPlayerTest, MidiModeIsRefusedWhileThePlayerIsNotUsable)
{
    // The player was never opened here, so mode 1 is turned down silently and mode 0 stays; 2 is
    // not accepted either.
    m_player.SetMode(1);
    EXPECT_EQ(m_player.GetMode(), 0);
    EXPECT_TRUE(m_host.errors.empty());
    m_player.SetMode(2);
    EXPECT_EQ(m_player.GetMode(), 0);
}

TEST(MidiMusic, PrefersTheChosenSoundFont)
{
    soundtest::CTempDir dir;
    const fs::path chosen = dir.Path() / "Mine.sf2";
    soundtest::WriteFile(chosen, soundtest::MakeTinySoundFont());
    EXPECT_EQ(sound::CMidiMusic::FindSoundFont(chosen), chosen);
    // Only requires that a missing path is not handed back, leaving open what is found instead.
    EXPECT_NE(sound::CMidiMusic::FindSoundFont(dir.Path() / "Gone.sf2"), dir.Path() / "Gone.sf2");
}

TEST(MidiMusic, RefusesWhatItCannotPlay)
{
    if (!soundtest::NullOutputAvailable())
        GTEST_SKIP() << "OpenAL's null output does not open";
    soundtest::CTempDir dir;
    soundtest::WriteFile(dir.Path() / "Tiny.sf2", soundtest::MakeTinySoundFont());
    soundtest::WriteFile(dir.Path() / "NotAFont.sf2", soundtest::MakeWavOfLength(10));
    soundtest::WriteFile(dir.Path() / "A.MID", soundtest::MakeMidiFile(1, 48));
    // Just the four-byte tag that starts a MIDI header, with no length or data after it.
    soundtest::WriteFile(dir.Path() / "Short.MID", {'M', 'T', 'h', 'd'});

    sound::CMidiMusic music;
    EXPECT_FALSE(music.Play(dir.Path() / "A.MID", false)) << "not started";
    EXPECT_FALSE(music.Init(nullptr, dir.Path() / "Missing.sf2"));
    EXPECT_FALSE(music.Init(nullptr, dir.Path() / "NotAFont.sf2"));
    // Failed attempts leave the object uninitialised but reusable, as the successful Init below
    // shows.
    EXPECT_FALSE(music.IsInitialised());

    // Without a sound device of its own caller, the player opens the output itself.
    ASSERT_TRUE(music.Init(nullptr, dir.Path() / "Tiny.sf2"));
    EXPECT_FALSE(music.Play(dir.Path() / "Missing.MID", false));
    EXPECT_FALSE(music.Play(dir.Path() / "Short.MID", false));
    EXPECT_FALSE(music.Play(dir.Path() / "Tiny.sf2", false));
    // Looping keeps the one-note file from ending before IsPlaying is checked.
    EXPECT_TRUE(music.Play(dir.Path() / "A.MID", true));
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(music.Stop());
    EXPECT_FALSE(music.IsPlaying());
    music.CloseAll();
    EXPECT_FALSE(music.IsInitialised());
}
