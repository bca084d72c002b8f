#pragma once

#include "sound/SoundHost.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace soundtest
{
// One RIFF chunk: an identifier, the size written in its header (normally
// the data's size) and the data. A pad byte follows odd sizes.
struct Chunk
{
    std::string id;
    std::vector<uint8_t> data;
    std::optional<uint32_t> declaredSize;
};

// A RIFF file of the given form ("WAVE", "sfbk") around the chunks; the
// RIFF length is the true one unless given.
std::vector<uint8_t> MakeRiff(const std::string& form, const std::vector<Chunk>& chunks,
                              std::optional<uint32_t> riffLength = std::nullopt);
// A "LIST" chunk of the given type.
Chunk MakeList(const std::string& type, const std::vector<Chunk>& chunks);

// The 16-byte basic format record.
std::vector<uint8_t> FormatRecord(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits);
// PCM samples: frames of silence.
std::vector<uint8_t> Silence(uint16_t channels, uint16_t bits, uint32_t frames);
// A complete PCM WAV file.
std::vector<uint8_t> MakePcmWav(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t frames);
// A mono 16-bit WAV of the given length.
std::vector<uint8_t> MakeWavOfLength(uint32_t milliseconds);

// A standard MIDI file of one track: notes middle C, each ticksPerNote long
// (96 ticks per quarter note at 120 beats a minute: 96 ticks = 500 ms).
std::vector<uint8_t> MakeMidiFile(int notes, int ticksPerNote);

// A sound font with one preset (bank 0, program 0) on a looped sine wave:
// enough for the synthesizer to play any General MIDI file quickly.
std::vector<uint8_t> MakeTinySoundFont();

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// A folder removed with everything in it at the end of the test.
class CTempDir
{
public:
    CTempDir();
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Whether the null sound output opens (it always should).
bool NullOutputAvailable();

// The application as the sound code sees it, with folders, settings and
// answers set by the test.
class CFakeSoundHost : public sound::ISoundHost
{
public:
    std::filesystem::path systemDir;
    std::filesystem::path discSystemDir;
    std::filesystem::path voiceDir;
    std::filesystem::path midiDir;
    std::filesystem::path soundFont;
    std::set<std::filesystem::path> discFolders;
    std::map<sound::SoundSetting, int> settings{
        {sound::SoundSetting::SE, 1},      {sound::SoundSetting::SEEffect, 1}, {sound::SoundSetting::SEGuide, 1},
        {sound::SoundSetting::SEVoice, 1}, {sound::SoundSetting::SECheckCD, 0}, {sound::SoundSetting::BGM, 1},
        {sound::SoundSetting::BGMNo, 1},
    };
    std::vector<std::pair<sound::SoundSetting, int>> writes;
    std::optional<sound::SoundSwitches> dialogChoice;
    std::vector<sound::SoundSwitches> dialogShown;
    std::vector<std::string> errors;

    std::filesystem::path GetSystemDir() const override { return systemDir; }
    std::filesystem::path GetDiscSystemDir() const override { return discSystemDir; }
    std::filesystem::path GetVoiceDir() const override { return voiceDir; }
    std::filesystem::path GetMidiDir() const override { return midiDir; }
    bool IsDataDiscFolder(const std::filesystem::path& folder) const override
    {
        return discFolders.count(folder) != 0;
    }
    int GetSoundSetting(sound::SoundSetting setting) const override { return settings.at(setting); }
    void SetSoundSetting(sound::SoundSetting setting, int value) override
    {
        settings[setting] = value;
        writes.emplace_back(setting, value);
    }
    std::filesystem::path GetSoundFontSetting() const override { return soundFont; }
    // The naming rule of character voices: name, "_", the kind's letter, the
    // variant digit, ".WAV".
    std::string MakeVoiceFileName(const std::string& voiceName, int kind, int variant) const override;
    bool RunSoundDialog(sound::SoundSwitches& switches) override
    {
        dialogShown.push_back(switches);
        if (!dialogChoice)
            return false;
        switches = *dialogChoice;
        return true;
    }
    void ShowError(const std::string& text) override { errors.push_back(text); }
};
} // namespace soundtest
