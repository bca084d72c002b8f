/*
 * Plays numbered music tracks through a CMidiMusic and keeps a playing state that callers poll.
 * Open comes first: it creates the MIDI player and sets m_playerUsable, without which SetMode(1)
 * falls back to mode 0. Activate then starts the output for the chosen mode, and Update answers
 * false until it has succeeded. Play turns a track and variant into a file in the host's MIDI
 * directory, and Update later clears m_playing when the track has ended.
 */
#include "sound/BgmPlayer.h"

#include "platform/Random.h"
#include "sound/SoundMgr.h"

#include <cstdio>

namespace sound
{
namespace
{
// Bounds the draws in PickRandomVariant; if they ran out, the last draw would be kept even as a
// repeat.
constexpr int kMaxDraws = 1000;
} // namespace

std::string CBgmPlayer::TrackFileName(int track, int variant)
{
    // Files are numbered 01-22: tracks 0-6 use 01-07, the five variants of
    // the in-game music 08-12, and tracks 7-16 the files 13-22.
    int number = 0;
    // Track 9 gives number 15 and so TIL6_15.MID; track 17 with variant 2 gives TIL6_10.MID.
    if (track >= 0 && track <= 6)
        number = track + 1;
    else if (track >= 7 && track <= 16)
        number = track + 6;
    else if (track == kVariantTrack && variant >= 0 && variant < kVariantCount)
        number = 8 + variant;
    else
        return std::string();
    char name[16];
    std::snprintf(name, sizeof name, "TIL6_%02d.MID", number);
    return name;
}

bool CBgmPlayer::TrackLoops(int track)
{
    // Tracks 0 and 11 to 13 play once.
    return (track >= 1 && track <= 10) || (track >= 14 && track <= 17);
}

CBgmPlayer::CBgmPlayer(ISoundHost& host) : m_host(host) {}

CBgmPlayer::~CBgmPlayer()
{
    // Must come before Close, which destroys the m_midi that Deactivate closes.
    Deactivate();
    Close();
}

CSoundDevice* CBgmPlayer::SoundDevice() const
{
    return m_soundMgr ? m_soundMgr->GetDevice() : nullptr;
}

std::filesystem::path CBgmPlayer::SoundFont() const
{
    return CMidiMusic::FindSoundFont(m_host.GetSoundFontSetting());
}

bool CBgmPlayer::Open(CSoundMgr* soundMgr)
{
    m_midi = std::make_unique<CMidiMusic>();
    m_soundMgr = soundMgr;
    // A trial start: music is possible only with a sound font and an output.
    m_playerUsable = m_midi->Init(SoundDevice(), SoundFont());
    m_midi->CloseAll();
    return true;
}

void CBgmPlayer::Close()
{
    m_playerUsable = false;
    m_midi.reset();
    m_soundMgr = nullptr;
}

void CBgmPlayer::SetMode(int mode)
{
    // A player that failed its trial in Open goes to mode 0 without the error box; the box appears
    // only when a usable player fails to start now.
    if (mode == 1 && m_playerUsable && m_midi)
    {
        const bool started = m_midi->Init(SoundDevice(), SoundFont());
        m_midi->CloseAll();
        if (started)
        {
            m_mode = 1;
            return;
        }
        m_host.ShowError(kMidiUnavailableText);
    }
    m_mode = 0;
}

void CBgmPlayer::SetFixedVariant(int n)
{
    m_fixedVariant = (n >= 1 && n <= kVariantCount) ? n : 0;
}

bool CBgmPlayer::Activate()
{
    if (m_mode == 1)
    {
        if (!m_midi || !m_midi->Init(SoundDevice(), SoundFont()))
            return false;
    }
    m_active = true;
    return true;
}

void CBgmPlayer::Deactivate()
{
    if (!m_active)
        return;
    if (m_mode == 1 && m_midi)
        m_midi->CloseAll();
    m_active = false;
}

int CBgmPlayer::PickRandomVariant()
{
    int pick = 0;
    for (int draw = 0; draw < kMaxDraws; ++draw)
    {
        pick = platform::NextRandom() % kVariantCount;
        // With last picks {2, 0, 4} only 1 or 3 ends the draws, and a 3 leaves {3, 2, 0}. The
        // initial -1 entries match no draw.
        if (pick != m_lastPicks[0] && pick != m_lastPicks[1] && pick != m_lastPicks[2])
            break;
    }
    m_lastPicks = {pick, m_lastPicks[0], m_lastPicks[1]};
    return pick;
}

bool CBgmPlayer::Play(int track, int variant)
{
    if (m_playing)
        Stop(false);
    // kNoTrack passes this check and counts as success, while a number outside 0-18 fails.
    if (track < 0 || track > kNoTrack)
    {
        m_currentTrack = kNoTrack;
        return false;
    }
    m_currentTrack = track;
    if (track == kNoTrack)
        return true;
    m_loop = TrackLoops(track);

    // The random pick is drawn and remembered whatever the track; only the
    // in-game music uses it.
    if (m_fixedVariant != 0)
        variant = m_fixedVariant - 1;
    else if (variant < 0 || variant >= kVariantCount)
        variant = PickRandomVariant();

    if (m_mode == 0)
    {
        m_playing = true;
        return true;
    }
    const std::filesystem::path path = m_host.GetMidiDir() / TrackFileName(track, variant);
    if (m_midi && m_midi->Play(path, m_loop))
    {
        m_playing = true;
        return true;
    }
    m_currentTrack = kNoTrack;
    return false;
}

void CBgmPlayer::Restart()
{
    // A valid newest pick passed as the variant keeps Play from drawing another and shifting the
    // history.
    if (m_currentTrack == kVariantTrack && m_fixedVariant == 0)
        Play(m_currentTrack, m_lastPicks[0]);
    else
        Play(m_currentTrack, -1);
}

void CBgmPlayer::Stop(bool forget)
{
    if (forget)
        m_currentTrack = kNoTrack;
    if (m_mode == 1 && m_midi)
        m_midi->Stop();
    m_playing = false;
}

bool CBgmPlayer::Update()
{
    if (!m_active)
        return false;
    if (m_mode == 1)
    {
        if (m_playing && !(m_midi && m_midi->IsPlaying()))
        {
            if (m_midi)
                m_midi->Stop();
            m_playing = false;
        }
    }
    else if (m_playing)
    {
        // With no sound there is no end to wait for: a looping track stays playing, and any other
        // ends at this first poll.
        m_playing = m_loop;
    }
    return m_playing;
}
} // namespace sound
