#pragma once

#include <filesystem>
#include <string>

namespace sound
{
// The user's sound switches (settings of the "System" section).
struct SoundSwitches
{
    int sound = 1;   // SE: master switch
    int effects = 1; // SEEffect: table sound effects
    int guide = 1;   // SEGuide: announcer and assistant phrases
    int voices = 1;  // SEVoice: character voices
};

// Settings values the sound manager and the music player read and write.
enum class SoundSetting
{
    SE,
    SEEffect,
    SEGuide,
    SEVoice,
    SECheckCD,
    BGM,
    BGMNo,
};

// What the sound manager and the music player need of the application:
// the data folders, the settings, voice file names, the sound dialog and
// the error box. The application implements it; tests use a fake.
class ISoundHost
{
public:
    virtual ~ISoundHost() = default;

    // Effects and announcer phrases.
    virtual std::filesystem::path GetSystemDir() const = 0;
    // The same folder of the installed data; empty when there is none.
    virtual std::filesystem::path GetDiscSystemDir() const = 0;
    // Character voices.
    virtual std::filesystem::path GetVoiceDir() const = 0;
    // Music.
    virtual std::filesystem::path GetMidiDir() const = 0;
    // Whether a folder lies in the installed data (the voice fallback reads
    // only from there).
    virtual bool IsDataDiscFolder(const std::filesystem::path& folder) const = 0;

    virtual int GetSoundSetting(SoundSetting setting) const = 0;
    virtual void SetSoundSetting(SoundSetting setting, int value) = 0;
    // A General MIDI sound font chosen by the user; empty for the
    // distribution's default font.
    virtual std::filesystem::path GetSoundFontSetting() const = 0;

    // The file name of a voice: kind 0-12, variant 0-9. Empty when none.
    virtual std::string MakeVoiceFileName(const std::string& voiceName, int kind, int variant) const = 0;

    // Shows the sound settings dialog with the switches; true on OK with the
    // user's choice in switches.
    virtual bool RunSoundDialog(SoundSwitches& switches) = 0;
    // Shows an error box with the text.
    virtual void ShowError(const std::string& text) = 0;
};
} // namespace sound
