#pragma once

#include "sound/MidiMusic.h"
#include "sound/SoundHost.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>

namespace sound
{
class CSoundMgr;
class CSoundDevice;

// The background music: maps track numbers to MIDI files, picks the variant
// of the in-game music, and tells when a track that does not loop has
// ended. In mode 0 nothing sounds, but tracks are still timed (a track that
// does not loop ends at once), so callers behave the same with music off.
class CBgmPlayer
{
public:
    static constexpr int kTrackCount = 18;
    // The track number for "no track".
    static constexpr int kNoTrack = 18;
    // The in-game music, with five variants.
    static constexpr int kVariantTrack = 17;
    static constexpr int kVariantCount = 5;
    // The error box when MIDI cannot be switched on.
    static constexpr const char* kMidiUnavailableText = "MIDIﾃﾞﾊﾞｲｽは現在使用できません。";

    explicit CBgmPlayer(ISoundHost& host);
    ~CBgmPlayer();
    CBgmPlayer(const CBgmPlayer&) = delete;
    CBgmPlayer& operator=(const CBgmPlayer&) = delete;

    // Makes the MIDI player and tries it once (sound font and output); the
    // player is usable only when that succeeds. Always true.
    bool Open(CSoundMgr* soundMgr);
    void Close();
    // 1 asks for MIDI music (refused with an error box when it cannot start),
    // anything else turns it off (0).
    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    // 0 random, 1-5 the variant the user fixed.
    void SetFixedVariant(int n);
    int GetFixedVariant() const { return m_fixedVariant; }
    bool Activate();
    void Deactivate();
    bool IsActive() const { return m_active; }
    bool IsPlayerUsable() const { return m_playerUsable; }

    // Plays a track (0-17; 18 stops the music). variant is used by track 17
    // only: -1 picks at random, avoiding the last three random picks.
    bool Play(int track, int variant = -1);
    // Plays the current track again; the in-game music keeps its variant.
    void Restart();
    // Stops the music; with forget no track stays current.
    void Stop(bool forget);
    // Polls the music: false once a track that does not loop has ended.
    bool Update();

    int GetCurrentTrack() const { return m_currentTrack; }
    bool IsPlaying() const { return m_playing; }
    // The last three random picks (0-4), newest first; -1 when none.
    const std::array<int, 3>& GetLastPicks() const { return m_lastPicks; }

    // The file of a track (for track 17, of the variant 0-4); empty for none.
    static std::string TrackFileName(int track, int variant);
    static bool TrackLoops(int track);

private:
    CSoundDevice* SoundDevice() const;
    std::filesystem::path SoundFont() const;
    int PickRandomVariant();

    ISoundHost& m_host;
    int m_mode = 0;
    bool m_active = false;
    bool m_playing = false;
    bool m_loop = false;
    int m_currentTrack = kNoTrack;
    int m_fixedVariant = 0;
    std::array<int, 3> m_lastPicks{-1, -1, -1};
    bool m_playerUsable = false;
    std::unique_ptr<CMidiMusic> m_midi;
    CSoundMgr* m_soundMgr = nullptr;
};
} // namespace sound
