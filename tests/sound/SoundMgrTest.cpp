/*
 * Exercises CSoundMgr from settings to sound, with a fake host that supplies folders, switches and
 * dialog answers. The fixture lays out local and disc folders, and a test fills them with silent
 * waves, creates the manager and then loads before it plays. Settings go into the host before
 * Create, which reads them. Results are read back from states, buffer positions and the host's
 * list of writes, as nothing can be heard. Effects, announcer phrases and seat voices have
 * separate loading rules but share the master switch.
 */
#include "sound/SoundMgr.h"

#include "tests/sound/TestMedia.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace fs = std::filesystem;
using sound::CSoundMgr;
using sound::SoundSetting;

namespace
{
// Each test gets its own folder tree and host. The members are destroyed in reverse order, so the
// manager goes before the host it refers to and before the folders.
class SoundMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!soundtest::NullOutputAvailable())
            GTEST_SKIP() << "OpenAL's null output does not open";
        m_host.systemDir = m_dir.Path() / "System";
        m_host.discSystemDir = m_dir.Path() / "Disc" / "System";
        m_host.voiceDir = m_dir.Path() / "Voice";
        m_discVoiceDir = m_dir.Path() / "Disc" / "Voice";
        // Registers this folder with the host as one that belongs to the disc. A folder left out
        // of the set is refused by LoadSeatVoicesFromDisc.
        m_host.discFolders.insert(m_discVoiceDir);
        for (const fs::path& folder : {m_host.systemDir, m_host.discSystemDir, m_host.voiceDir, m_discVoiceDir})
            fs::create_directories(folder);
    }

    // The default of 4 seconds keeps a sound playing through a test's checks. Tests that only load
    // use 100 ms.
    static void Put(const fs::path& folder, const std::string& name, uint32_t ms = 4000)
    {
        soundtest::WriteFile(folder / name, soundtest::MakeWavOfLength(ms));
    }

    void PutEffects(uint32_t ms = 4000)
    {
        for (int i = 0; i < CSoundMgr::kEffectCount; ++i)
            Put(m_host.systemDir, CSoundMgr::EffectFileName(i), ms);
    }

    // Replaces the manager of an earlier call, so a reference returned before is dangling
    // afterwards. Change m_host first, because the new manager takes its switches from it here.
    CSoundMgr& Create()
    {
        m_mgr = std::make_unique<CSoundMgr>(m_host);
        m_mgr->Create();
        EXPECT_TRUE(m_mgr->IsReady());
        return *m_mgr;
    }

    soundtest::CTempDir m_dir;
    soundtest::CFakeSoundHost m_host;
    fs::path m_discVoiceDir;
    std::unique_ptr<CSoundMgr> m_mgr;
};

// Gives the position in bytes. The effect must be loaded, since GetEffectBuffer answers null for a
// freed one.
uint32_t EffectPosition(const CSoundMgr& mgr, int n)
{
    uint32_t position = 0;
    mgr.GetEffectBuffer(n)->GetCurrentPosition(position);
    return position;
}
} // namespace

// Create is never called here. Loads answer false and plays do nothing, while the two "done"
// queries answer true, so that code waiting for a sound to end does not wait forever.
TEST(SoundMgr, WithoutADeviceEveryRequestQuietlyDoesNothing)
{
    soundtest::CFakeSoundHost host;
    CSoundMgr mgr(host);
    EXPECT_FALSE(mgr.IsReady());
    EXPECT_FALSE(mgr.ApplySettings());
    EXPECT_FALSE(mgr.LoadEffects());
    EXPECT_FALSE(mgr.LoadAnnounce(0));
    EXPECT_FALSE(mgr.LoadSeatVoices(0, "ABC"));
    mgr.PlayEffect(0, 1);
    mgr.PlayAnnounce(3);
    mgr.PlayWaveSync("/nonexistent.wav");
    EXPECT_EQ(mgr.PlayVoice(0, 0, -1, 0), -1);
    EXPECT_TRUE(mgr.IsAnnounceDone());
    EXPECT_TRUE(mgr.IsVoiceDone(0, 0, 0));
    mgr.Release();
    EXPECT_FALSE(mgr.IsReady());
}

TEST_F(SoundMgrTest, CreateReadsTheSwitches)
{
    struct Case
    {
        const char* why;
        int se, effects, guide, voices, cd;
        int sound;
    };
    // The master counts as on only when its own setting is on together with at least one of
    // effects, guide and voices. With settings 1, 0, 0, 0 it comes out as 0, and with 1, 0, 1, 0
    // as 1.
    const Case cases[] = {
        {"all on", 1, 1, 1, 1, 0, 1},
        {"master off", 0, 1, 1, 1, 0, 0},
        {"effects, guide and voices off turn the master off", 1, 0, 0, 0, 1, 0},
        {"one kind on is enough", 1, 0, 1, 0, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        m_host.settings[SoundSetting::SE] = c.se;
        m_host.settings[SoundSetting::SEEffect] = c.effects;
        m_host.settings[SoundSetting::SEGuide] = c.guide;
        m_host.settings[SoundSetting::SEVoice] = c.voices;
        m_host.settings[SoundSetting::SECheckCD] = c.cd;
        CSoundMgr& mgr = Create();
        EXPECT_EQ(mgr.GetSwitches().sound, c.sound);
        EXPECT_EQ(mgr.GetSwitches().effects, c.effects);
        EXPECT_EQ(mgr.GetSwitches().guide, c.guide);
        EXPECT_EQ(mgr.GetSwitches().voices, c.voices);
        EXPECT_EQ(mgr.GetDiscSwitch(), c.cd != 0);
    }
    // A master switch turned off while reading is not written back to the settings; only the
    // dialog stores values.
    EXPECT_TRUE(m_host.writes.empty());
}

TEST_F(SoundMgrTest, LoadsEffectsLocallyAndMissingOnesFromTheDisc)
{
    // Effects 0 to 5 lie in the local folder and the rest only on the disc, so the states below
    // tell which source was used.
    for (int i = 0; i < CSoundMgr::kEffectCount; ++i)
        Put(i < 6 ? m_host.systemDir : m_host.discSystemDir, CSoundMgr::EffectFileName(i), 100);
    CSoundMgr& mgr = Create();
    // Order matters: LoadEffects makes the effect entries, and the disc load only fills those that
    // are still empty.
    EXPECT_FALSE(mgr.LoadEffectsFromDisc()) << "the effects are not made yet";
    ASSERT_TRUE(mgr.LoadEffects());
    for (int i = 0; i < CSoundMgr::kEffectCount; ++i)
        EXPECT_EQ(mgr.GetEffectState(i), i < 6 ? CSoundMgr::kStateLoaded : CSoundMgr::kStateEmpty) << i;
    EXPECT_FALSE(mgr.LoadEffectsFromDisc()) << "the disc switch is off";

    // The running manager keeps the disc switch it read, so a new one is created to pick up the
    // change.
    m_host.settings[SoundSetting::SECheckCD] = 1;
    CSoundMgr& withDisc = Create();
    ASSERT_TRUE(withDisc.LoadEffects());
    ASSERT_TRUE(withDisc.LoadEffectsFromDisc());
    for (int i = 0; i < CSoundMgr::kEffectCount; ++i)
        EXPECT_EQ(withDisc.GetEffectState(i), CSoundMgr::kStateLoaded) << i;

    withDisc.FreeEffects();
    EXPECT_EQ(withDisc.GetEffectState(0), CSoundMgr::kStateEmpty);
    // Freeing takes the buffer away as well as the state, so a buffer pointer obtained earlier
    // must not be kept across FreeEffects.
    EXPECT_EQ(withDisc.GetEffectBuffer(0), nullptr);
}

TEST_F(SoundMgrTest, EffectOverlapsOnDuplicateChannelsThenRestartsItsOwnBuffer)
{
    PutEffects();
    CSoundMgr& mgr = Create();
    ASSERT_TRUE(mgr.LoadEffects());

    // The first play uses the effect's own buffer. The next three find it busy and take duplicate
    // channels 0, 1 and 2, which leaves the others empty.
    for (int i = 0; i < 4; ++i)
        mgr.PlayEffect(8, 1);
    EXPECT_EQ(mgr.GetEffectState(8), CSoundMgr::kStateStarted);
    EXPECT_TRUE(mgr.IsEffectPlaying(8));
    for (int channel = 0; channel < CSoundMgr::kDuplicateCount; ++channel)
    {
        SCOPED_TRACE(channel);
        const bool used = channel < 3;
        EXPECT_EQ(mgr.GetDuplicateState(channel), used ? CSoundMgr::kStateStarted : CSoundMgr::kStateEmpty);
        EXPECT_EQ(mgr.IsDuplicatePlaying(channel), used);
    }

    // Three channels are in use, so five more plays fill channels 3 to 7.
    for (int i = 0; i < 5; ++i)
        mgr.PlayEffect(8, 3);
    for (int channel = 0; channel < CSoundMgr::kDuplicateCount; ++channel)
        EXPECT_TRUE(mgr.IsDuplicatePlaying(channel)) << channel;

    // With all eight channels busy the effect's own buffer starts again.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // At 8000 Hz, 16-bit mono, a millisecond is 16 bytes, so 4000 bytes are about 250 ms into a
    // sound of 64000 bytes. The deadline keeps the loop from hanging if the output stands still.
    while (EffectPosition(mgr, 8) < 4000 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const uint32_t before = EffectPosition(mgr, 8);
    ASSERT_GE(before, 4000u) << "the output does not advance";
    mgr.PlayEffect(8, 0);
    // A lower position than before proves a restart, as the sound is far too long to have reached
    // its end in the meantime.
    EXPECT_LT(EffectPosition(mgr, 8), before);
    for (int channel = 0; channel < CSoundMgr::kDuplicateCount; ++channel)
        EXPECT_TRUE(mgr.IsDuplicatePlaying(channel)) << channel;
}

TEST_F(SoundMgrTest, StoppedEffectPlaysOnItsOwnBufferAgain)
{
    PutEffects();
    CSoundMgr& mgr = Create();
    ASSERT_TRUE(mgr.LoadEffects());
    mgr.PlayEffect(2, 0);
    mgr.StopEffect(2);
    EXPECT_FALSE(mgr.IsEffectPlaying(2));
    mgr.PlayEffect(2, 0);
    EXPECT_TRUE(mgr.IsEffectPlaying(2));
    // Stopping makes the own buffer free again, so the second play takes no duplicate channel.
    EXPECT_EQ(mgr.GetDuplicateState(0), CSoundMgr::kStateEmpty);
}

TEST_F(SoundMgrTest, MasterSwitchOffKeepsEffectsLoaded)
{
    PutEffects();
    Put(m_host.systemDir, CSoundMgr::AnnounceFileName(0));
    CSoundMgr& mgr = Create();
    ASSERT_TRUE(mgr.LoadEffects());
    mgr.PlayEffect(1, 0);
    // The second play overlaps the first and so occupies duplicate channel 0, which must be given
    // up when the sound is switched off.
    mgr.PlayEffect(1, 0);
    mgr.PlayAnnounce(0);
    ASSERT_EQ(mgr.GetDuplicateState(0), CSoundMgr::kStateStarted);

    m_host.dialogChoice = sound::SoundSwitches{0, 1, 1, 1};
    mgr.DoSoundDialog();
    EXPECT_EQ(mgr.GetSwitches().sound, 0);
    EXPECT_EQ(mgr.GetAnnounceIndex(), CSoundMgr::kNoAnnounce);
    EXPECT_EQ(mgr.GetDuplicateState(0), CSoundMgr::kStateEmpty);
    // Switching off drops the duplicates and the phrase but keeps the effects' own buffers; the
    // state staying as it was shows that effect 1 was not freed.
    EXPECT_EQ(mgr.GetEffectState(1), CSoundMgr::kStateStarted);
    mgr.PlayEffect(3, 0);
    // Effect 3 is loaded, so the master switch alone keeps it silent.
    EXPECT_FALSE(mgr.IsEffectPlaying(3));

    // Back on, the effects play from memory: their files are gone.
    for (int i = 0; i < CSoundMgr::kEffectCount; ++i)
        fs::remove(m_host.systemDir / CSoundMgr::EffectFileName(i));
    m_host.dialogChoice = sound::SoundSwitches{1, 1, 1, 1};
    mgr.DoSoundDialog();
    mgr.PlayEffect(3, 0);
    EXPECT_TRUE(mgr.IsEffectPlaying(3));
    EXPECT_EQ(mgr.GetEffectState(3), CSoundMgr::kStateStarted);
}

TEST_F(SoundMgrTest, DialogStoresChangedSwitchesOnly)
{
    // An empty choice stands for a cancelled dialog. The expected writes are compared in order,
    // with the master switch first.
    struct Case
    {
        const char* why;
        std::optional<sound::SoundSwitches> choice;
        sound::SoundSwitches after;
        std::vector<std::pair<SoundSetting, int>> writes;
    };
    // In the last case the dialog answers with the master on, but with the three kinds off it is
    // turned off too, which makes four writes. Unchanged switches are not written: "effects off"
    // stores a single value.
    const std::vector<Case> cases = {
        {"cancel", std::nullopt, {1, 1, 1, 1}, {}},
        {"effects off", sound::SoundSwitches{1, 0, 1, 1}, {1, 0, 1, 1}, {{SoundSetting::SEEffect, 0}}},
        {"all three off turn sound off",
         sound::SoundSwitches{1, 0, 0, 0},
         {0, 0, 0, 0},
         {{SoundSetting::SE, 0}, {SoundSetting::SEEffect, 0}, {SoundSetting::SEGuide, 0}, {SoundSetting::SEVoice, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        m_host.writes.clear();
        m_host.dialogChoice = c.choice;
        CSoundMgr& mgr = Create();
        mgr.DoSoundDialog();
        ASSERT_EQ(m_host.dialogShown.size(), 1u);
        EXPECT_EQ(m_host.dialogShown[0].sound, 1);
        // Cleared so that the next case again finds exactly one dialog.
        m_host.dialogShown.clear();
        EXPECT_EQ(mgr.GetSwitches().sound, c.after.sound);
        EXPECT_EQ(mgr.GetSwitches().effects, c.after.effects);
        EXPECT_EQ(mgr.GetSwitches().guide, c.after.guide);
        EXPECT_EQ(mgr.GetSwitches().voices, c.after.voices);
        EXPECT_EQ(m_host.writes, c.writes);
        // Puts the switches back on and the disc check off, so that each case starts from the same
        // settings whatever the dialog stored.
        for (auto& [setting, value] : m_host.settings)
            value = setting == SoundSetting::SECheckCD ? 0 : 1;
    }
}

TEST_F(SoundMgrTest, AnnouncerHoldsOnePhraseAtATime)
{
    Put(m_host.systemDir, CSoundMgr::AnnounceFileName(4));
    Put(m_host.systemDir, CSoundMgr::AnnounceFileName(5));
    CSoundMgr& mgr = Create();
    // No separate load is needed: playing a phrase loads it first when it is not the one held.
    mgr.PlayAnnounce(4);
    EXPECT_EQ(mgr.GetAnnounceIndex(), 4);
    EXPECT_FALSE(mgr.IsAnnounceDone());

    mgr.PlayAnnounce(5);
    // Phrase 5 has taken the place of phrase 4 although that one was still playing, so starting a
    // phrase cuts off the one before.
    EXPECT_EQ(mgr.GetAnnounceIndex(), 5);
    EXPECT_EQ(mgr.GetAnnounceState(), CSoundMgr::kStateStarted);

    // The same phrase again replays the loaded one: its file is not needed.
    fs::remove(m_host.systemDir / CSoundMgr::AnnounceFileName(5));
    mgr.PlayAnnounce(5);
    EXPECT_EQ(mgr.GetAnnounceIndex(), 5);
    EXPECT_FALSE(mgr.IsAnnounceDone());
    mgr.StopAnnounce();
    EXPECT_TRUE(mgr.IsAnnounceDone());

    // A phrase that cannot be loaded leaves nothing loaded and nothing playing.
    mgr.PlayAnnounce(6);
    // The failed load does not leave phrase 5 in place, so a later request for it would have to
    // read its file again.
    EXPECT_EQ(mgr.GetAnnounceIndex(), CSoundMgr::kNoAnnounce);
    EXPECT_EQ(mgr.GetAnnounceState(), CSoundMgr::kStateEmpty);
    EXPECT_TRUE(mgr.IsAnnounceDone());
}

TEST_F(SoundMgrTest, AnnouncerNeedsTheGuideSwitchAndUsesTheDiscOnlyWhenAllowed)
{
    Put(m_host.discSystemDir, CSoundMgr::AnnounceFileName(7));
    Put(m_host.systemDir, CSoundMgr::AnnounceFileName(8));
    {
        CSoundMgr& mgr = Create();
        // Phrase 7 lies only on the disc and the disc switch is off, so it is not found.
        EXPECT_FALSE(mgr.LoadAnnounce(7));
        // The count is one past the last valid index and is refused like a missing file.
        EXPECT_FALSE(mgr.LoadAnnounce(CSoundMgr::kAnnounceCount));
    }
    {
        m_host.settings[SoundSetting::SECheckCD] = 1;
        CSoundMgr& mgr = Create();
        EXPECT_TRUE(mgr.LoadAnnounce(7));
        EXPECT_EQ(mgr.GetAnnounceIndex(), 7);
    }
    {
        m_host.settings[SoundSetting::SEGuide] = 0;
        CSoundMgr& mgr = Create();
        // Phrase 8 has a local file, so the guide switch is what refuses it here.
        mgr.PlayAnnounce(8);
        EXPECT_EQ(mgr.GetAnnounceIndex(), CSoundMgr::kNoAnnounce);
        EXPECT_TRUE(mgr.IsAnnounceDone());
    }
}

TEST(SoundMgrNames, AnnounceFilesInIndexOrder)
{
    // From index 3 the names run in groups of four numbered 1 to 4. Index 30 is 27 past the start,
    // so it is the fourth name of the seventh group, G_CHU4. The F00 names count from 0, which
    // makes index 38 F00_F7. Indices outside the list give an empty name.
    const std::pair<int, const char*> cases[] = {
        {0, "G_HSTART.WAV"}, {1, "G_HEND.WAV"},  {2, "G_BAGIME.WAV"}, {3, "G_TON1.WAV"},  {6, "G_TON4.WAV"},
        {7, "G_NAN1.WAV"},   {15, "G_PEI1.WAV"}, {19, "G_HAK1.WAV"},  {23, "G_HAT1.WAV"}, {30, "G_CHU4.WAV"},
        {31, "F00_F0.WAV"},  {38, "F00_F7.WAV"}, {39, "F00_S0.WAV"},  {46, "F00_S7.WAV"}, {47, "F00_E0.WAV"},
        {48, "M06_E0.WAV"},  {49, "M06_F0.WAV"}, {50, "M06_N0.WAV"},  {51, "M06_R0.WAV"}, {52, "M06_S0.WAV"},
        {53, "M06_L0.WAV"},  {54, ""},           {-1, ""},
    };
    for (const auto& [index, name] : cases)
        EXPECT_EQ(CSoundMgr::AnnounceFileName(index), name) << index;
    EXPECT_STREQ(CSoundMgr::EffectFileName(0), "S_ALARM.WAV");
    EXPECT_STREQ(CSoundMgr::EffectFileName(8), "S_SUTE.WAV");
    EXPECT_STREQ(CSoundMgr::EffectFileName(11), "S_TAKU.WAV");
    EXPECT_STREQ(CSoundMgr::EffectFileName(12), "");
}

TEST(SoundMgrNames, PanBySeatPosition)
{
    // Only positions 1 and 3 are moved to a side. Positions outside 0 to 3 are centred and need no
    // check by the caller.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 5000}, {2, 0}, {3, -5000}, {4, 0}, {-1, 0}};
    for (const auto& [seatPos, pan] : cases)
        EXPECT_EQ(CSoundMgr::SeatPan(seatPos), pan) << seatPos;
}

TEST_F(SoundMgrTest, LoadsEachSeatsVoicesByItsName)
{
    // The letter after the name selects the kind and the digit the variant: R is kind 3, A kind 0,
    // S kind 9 and Z kind 12. ABC_Z9 covers the highest kind and the highest variant.
    for (const char* name : {"ABC_R1.WAV", "ABC_R2.WAV", "ABC_A0.WAV", "ABC_Z9.WAV", "XYZ_S0.WAV"})
        Put(m_host.voiceDir, name, 100);
    CSoundMgr& mgr = Create();
    ASSERT_TRUE(mgr.LoadSeatVoices(0, "ABC"));
    ASSERT_TRUE(mgr.LoadSeatVoices(2, "XYZ"));
    EXPECT_FALSE(mgr.LoadSeatVoices(4, "XYZ"));

    EXPECT_EQ(mgr.GetVariantCount(0, 3), 2);
    EXPECT_EQ(mgr.GetVariantCount(0, 0), 1);
    EXPECT_EQ(mgr.GetVariantCount(0, 12), 1);
    EXPECT_EQ(mgr.GetVoiceState(0, 12, 9), CSoundMgr::kStateLoaded);
    EXPECT_EQ(mgr.GetVariantCount(0, 9), 0);
    EXPECT_EQ(mgr.GetVariantCount(2, 9), 1);
    EXPECT_EQ(mgr.GetVariantCount(2, 3), 0);
    EXPECT_FALSE(mgr.HasSeatVoices(1));

    // A seat keeps its voice set until the voices are freed.
    EXPECT_TRUE(mgr.LoadSeatVoices(0, "XYZ"));
    EXPECT_EQ(mgr.GetVariantCount(0, 3), 2);
    EXPECT_EQ(mgr.GetVariantCount(0, 9), 0);
    mgr.FreeVoices();
    EXPECT_FALSE(mgr.HasSeatVoices(0));
    EXPECT_EQ(mgr.GetVariantCount(0, 3), 0);
    EXPECT_TRUE(mgr.LoadSeatVoices(0, "XYZ"));
    EXPECT_EQ(mgr.GetVariantCount(0, 9), 1);
    EXPECT_EQ(mgr.GetVariantCount(0, 3), 0);
}

TEST_F(SoundMgrTest, VoiceFallsBackOnTheVariantTheKindPrefers)
{
    // Ron (A) and riichi (R) with variants 1 and 2, tsumo (T) with 0 and 1,
    // dealing in (F) with 0 and 1, open riichi (O) with 5 only, kan (K) none.
    for (const char* name :
         {"V_A1.WAV", "V_A2.WAV", "V_R1.WAV", "V_R2.WAV", "V_T0.WAV", "V_T1.WAV", "V_F0.WAV", "V_F1.WAV", "V_O5.WAV"})
        Put(m_host.voiceDir, name, 100);
    CSoundMgr& mgr = Create();
    ASSERT_TRUE(mgr.LoadSeatVoices(1, "V"));
    struct Case
    {
        const char* why;
        int kind;
        int requested;
        int played;
    };
    // A requested variant that is loaded is played as asked. Otherwise the choice falls on a
    // loaded variant from 0 to 2, the lowest or the highest depending on the kind. With 1 and 2
    // loaded, riichi takes 1 and ron takes 2. Open riichi has only variant 5, so it plays on
    // request but never as a fallback, and -1 reports that nothing was played.
    const Case cases[] = {
        {"riichi picks the lowest of 0-2", 3, -1, 1},
        {"ron picks the highest of 0-2", 0, -1, 2},
        {"tsumo picks the highest of 0-2", 5, -1, 1},
        {"dealing in, requested variant missing", 7, 5, 1},
        {"a loaded variant plays as asked", 3, 2, 2},
        {"out of range counts as missing", 3, 10, 1},
        {"no variant among 0-2", 4, -1, -1},
        {"a loaded variant above 2", 4, 5, 5},
        {"nothing loaded", 6, -1, -1},
        {"kind out of range", 13, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(mgr.PlayVoice(1, c.kind, c.requested, 2), c.played);
        if (c.played >= 0)
        {
            EXPECT_FALSE(mgr.IsVoiceDone(1, c.kind, c.played));
            // Stopped at once, so that a later case that picks the same variant starts it from
            // rest.
            mgr.StopVoice(1, c.kind, c.played);
            EXPECT_TRUE(mgr.IsVoiceDone(1, c.kind, c.played));
        }
    }
    EXPECT_EQ(mgr.PlayVoice(0, 3, -1, 0), -1) << "seat without voices";
    // The -1 that PlayVoice returns for "nothing played" can be passed straight on: it counts as
    // done.
    EXPECT_TRUE(mgr.IsVoiceDone(1, 3, -1));
}

TEST_F(SoundMgrTest, VoicesNeedTheMasterSwitch)
{
    Put(m_host.voiceDir, "V_R0.WAV", 100);
    m_host.settings[SoundSetting::SE] = 0;
    CSoundMgr& mgr = Create();
    // Loading succeeds with the master off and only playing is refused, so the voices are ready
    // when the sound is switched on.
    ASSERT_TRUE(mgr.LoadSeatVoices(0, "V"));
    EXPECT_EQ(mgr.GetVariantCount(0, 3), 1);
    EXPECT_EQ(mgr.PlayVoice(0, 3, 0, 0), -1);
}

TEST_F(SoundMgrTest, DiscVoicesComeOnlyFromTheInstalledData)
{
    Put(m_host.voiceDir, "V_R0.WAV", 100);
    Put(m_discVoiceDir, "V_R0.WAV", 100);
    Put(m_discVoiceDir, "V_R1.WAV", 100);
    const fs::path elsewhere = m_dir.Path() / "Elsewhere";
    fs::create_directories(elsewhere);
    // Variant 2 exists only in a folder the host does not know, so a count of 3 further down would
    // show that it was read.
    Put(elsewhere, "V_R2.WAV", 100);

    m_host.settings[SoundSetting::SECheckCD] = 1;
    CSoundMgr& mgr = Create();
    // The folder is passed as a variable because the call may empty it.
    fs::path folder = m_discVoiceDir;
    EXPECT_FALSE(mgr.LoadSeatVoicesFromDisc(0, "V", folder)) << "the seat's voices are not made yet";
    ASSERT_TRUE(mgr.LoadSeatVoices(0, "V"));

    fs::path notDisc = elsewhere;
    EXPECT_FALSE(mgr.LoadSeatVoicesFromDisc(0, "V", notDisc));
    // Emptying the caller's path marks the folder as unusable, and an empty path is itself
    // refused, as the last check shows.
    EXPECT_TRUE(notDisc.empty());
    EXPECT_EQ(mgr.GetVariantCount(0, 3), 1);

    ASSERT_TRUE(mgr.LoadSeatVoicesFromDisc(0, "V", folder));
    // Variant 0 came from the local folder and variant 1 from the disc, which makes 2.
    EXPECT_EQ(mgr.GetVariantCount(0, 3), 2) << "variant 0 was loaded locally and is not loaded twice";
    EXPECT_EQ(mgr.GetVoiceState(0, 3, 1), CSoundMgr::kStateLoaded);

    fs::path empty;
    EXPECT_FALSE(mgr.LoadSeatVoicesFromDisc(0, "V", empty));
}

TEST_F(SoundMgrTest, VoiceNamesThatLeaveTheVoiceFolderAreRefused)
{
    const fs::path outside = m_dir.Path() / "Outside";
    fs::create_directories(outside);
    Put(outside, "EVIL_R0.WAV", 100);
    CSoundMgr& mgr = Create();
    // From the voice folder this name leads to a file that does exist, so the count of 0 comes
    // from the refusal and not from a missing file. The call still answers true: a seat whose
    // voices yield no files is not an error.
    ASSERT_TRUE(mgr.LoadSeatVoices(0, "../Outside/EVIL"));
    EXPECT_EQ(mgr.GetVariantCount(0, 3), 0);
}

TEST_F(SoundMgrTest, PlayWaveSyncReturnsWhenTheSoundHasEnded)
{
    Put(m_dir.Path(), "SAMPLE.WAV", 150);
    soundtest::WriteFile(m_dir.Path() / "BAD.WAV", {'R', 'I', 'F', 'F'});
    CSoundMgr& mgr = Create();
    // The call blocks until the sound is over, so a short sample keeps the test quick. The two
    // calls after it must come back although there is nothing to play.
    mgr.PlayWaveSync(m_dir.Path() / "SAMPLE.WAV");
    mgr.PlayWaveSync(m_dir.Path() / "BAD.WAV");
    mgr.PlayWaveSync(m_dir.Path() / "MISSING.WAV");
    // The preview used a buffer of its own: nothing else was touched.
    EXPECT_EQ(mgr.GetAnnounceIndex(), CSoundMgr::kNoAnnounce);
}

TEST_F(SoundMgrTest, ReleaseLeavesTheManagerSilentUntilCreatedAgain)
{
    PutEffects(100);
    CSoundMgr& mgr = Create();
    ASSERT_TRUE(mgr.LoadEffects());
    mgr.Release();
    EXPECT_FALSE(mgr.IsReady());
    EXPECT_EQ(mgr.GetEffectState(0), CSoundMgr::kStateEmpty);
    // Must be harmless after Release, when neither a device nor an effect buffer exists.
    mgr.PlayEffect(0, 0);
    EXPECT_FALSE(mgr.LoadEffects());
    mgr.Create();
    EXPECT_TRUE(mgr.IsReady());
    // The same object can be created again, but the effects are gone and have to be loaded anew.
    EXPECT_TRUE(mgr.LoadEffects());
}
