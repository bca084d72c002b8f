#pragma once

#include "sound/SoundBuffer.h"
#include "sound/SoundDevice.h"
#include "sound/SoundHost.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>

namespace sound
{
// The owner of the game's sampled sound: the twelve table effects, one
// announcer channel for the announcer and assistant phrases, the voice sets
// of the four seats, and eight duplicate channels that let an effect overlap
// itself. Without a sound output every request quietly does nothing.
class CSoundMgr
{
public:
    static constexpr int kEffectCount = 12;
    static constexpr int kAnnounceCount = 54;
    // The announcer index when no phrase is loaded.
    static constexpr int kNoAnnounce = 54;
    static constexpr int kSeatCount = 4;
    static constexpr int kVoiceKinds = 13;
    static constexpr int kVoiceVariants = 10;
    static constexpr int kDuplicateCount = 8;

    // Buffer states.
    static constexpr int kStateEmpty = 0;
    static constexpr int kStateLoaded = 1;
    static constexpr int kStateStarted = 2;

    explicit CSoundMgr(ISoundHost& host);
    ~CSoundMgr();
    CSoundMgr(const CSoundMgr&) = delete;
    CSoundMgr& operator=(const CSoundMgr&) = delete;

    // Opens the sound output and reads the sound settings. Without an output
    // the manager stays silent (said once on stderr); nothing fails.
    void Create();
    void Release();
    bool IsReady() const { return m_ready; }
    CSoundDevice* GetDevice() { return m_device.get(); }

    // Makes (sound on) or frees (sound off) the announcer channel and the
    // duplicate channels; loaded effects and voices stay loaded.
    bool ApplySettings();
    // Lets the user change the switches and applies the choice.
    void DoSoundDialog();

    bool LoadEffects(bool fromDisc = false);
    bool LoadEffectsFromDisc() { return LoadEffects(true); }
    void FreeEffects();

    bool LoadAnnounce(int n);
    void FreeAnnounce();
    void PlayAnnounce(int n);
    void StopAnnounce();
    bool IsAnnounceDone() const;

    bool LoadSeatVoices(int seat, const std::string& voiceName);
    bool LoadSeatVoicesFromDisc(int seat, const std::string& voiceName, std::filesystem::path& discVoiceFolder);
    void FreeVoices();

    // seatPos: 0 the player, 1 right, 2 across, 3 left (the stereo side).
    void PlayEffect(int n, int seatPos);
    void StopEffect(int n);
    // The variant played, or -1.
    int PlayVoice(int seat, int kind, int variant, int seatPos);
    bool IsVoiceDone(int seat, int kind, int variant) const;
    void StopVoice(int seat, int kind, int variant);

    // Plays a file once and returns when it has ended (voice previews). The
    // wait never outlasts the sound by more than a second, even when the
    // output stops answering.
    void PlayWaveSync(const std::filesystem::path& path);

    SoundSwitches GetSwitches() const { return m_switches; }
    bool GetDiscSwitch() const { return m_disc != 0; }
    int GetEffectState(int n) const;
    int GetAnnounceState() const { return m_announceState; }
    int GetAnnounceIndex() const { return m_announceIndex; }
    bool HasSeatVoices(int seat) const;
    int GetVariantCount(int seat, int kind) const;
    int GetVoiceState(int seat, int kind, int variant) const;
    int GetDuplicateState(int channel) const;
    bool IsDuplicatePlaying(int channel) const;
    // Whether an effect's own buffer plays right now.
    bool IsEffectPlaying(int n) const;
    // An effect's own buffer; none before LoadEffects.
    const CSoundBuffer* GetEffectBuffer(int n) const;

    static const char* EffectFileName(int n);
    static std::string AnnounceFileName(int n);
    // The pan of a seat position: +5000 right (1), -5000 left (3), else 0.
    static int SeatPan(int seatPos);

private:
    using VoiceBuffers = std::array<CSoundBuffer, kVoiceKinds * kVoiceVariants>;

    bool ValidVoice(int seat, int kind, int variant) const;
    int PlayBuffer(CSoundBuffer& buffer, int& state, bool noDuplicate, int seatPos);
    void FreeDuplicates();
    int LoadVoicesFrom(int seat, const std::string& voiceName, const std::filesystem::path& folder);

    ISoundHost& m_host;
    bool m_created = false;
    bool m_ready = false;
    SoundSwitches m_switches{0, 0, 0, 0};
    int m_disc = 0;
    std::unique_ptr<CSoundDevice> m_device;
    std::unique_ptr<std::array<CSoundBuffer, kEffectCount>> m_effects;
    std::array<int, kEffectCount> m_effectStates{};
    std::unique_ptr<CSoundBuffer> m_announce;
    int m_announceState = kStateEmpty;
    int m_announceIndex = kNoAnnounce;
    std::array<std::unique_ptr<VoiceBuffers>, kSeatCount> m_voices;
    std::array<std::array<int, kVoiceKinds>, kSeatCount> m_variantCounts{};
    std::array<std::array<std::array<int, kVoiceVariants>, kVoiceKinds>, kSeatCount> m_voiceStates{};
    std::unique_ptr<std::array<CSoundBuffer, kDuplicateCount>> m_duplicates;
    std::array<int, kDuplicateCount> m_duplicateStates{};
};
} // namespace sound
