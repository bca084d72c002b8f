// tvcontent: writes the built-in characters from their text sources.
//
//   tvcontent OUT_DIR VOICE_LIST SOURCE...
//
// For every source it writes OUT_DIR/UserData/<FileTitle>.KCC (the character
// file) and OUT_DIR/UserData/Voice/<VoiceName>.sdf (its speech lines), and it
// lists every voice file to synthesise in VOICE_LIST, one per line:
// file name, voice variant, pitch, speed and the kana to speak, separated by
// tabs. Two sources with the same name, file title, face or voice are refused.

#include "characters/PdatDoc.h"
#include "characters/SerifuDoc.h"
#include "characters/VoiceFiles.h"
#include "platform/SafeFile.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data/generators/CharaSource.h"

namespace
{
bool Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    if (platform::ReplaceFileContents(path, bytes))
        return true;
    std::fprintf(stderr, "tvcontent: cannot write %s\n", path.string().c_str());
    return false;
}

std::string VoiceListLine(const std::string& file, const CharaSource& s, const std::string& kana)
{
    return file + "\t" + s.VoiceVariant + "\t" + std::to_string(s.VoicePitch) + "\t" +
           std::to_string(s.VoiceSpeed) + "\t" + kana + "\n";
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: tvcontent OUT_DIR VOICE_LIST SOURCE...\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::filesystem::path userData = out / "UserData";
    const std::filesystem::path voice = userData / "Voice";
    std::error_code ec;
    std::filesystem::create_directories(voice, ec);
    if (ec)
    {
        std::fprintf(stderr, "tvcontent: cannot make %s\n", voice.string().c_str());
        return 1;
    }
    std::set<std::string> names, titles, faces, voices;
    std::string voiceList;
    for (int i = 3; i < argc; ++i)
    {
        CharaSource s;
        std::string error;
        if (!ReadCharaSource(argv[i], s, error))
        {
            std::fprintf(stderr, "tvcontent: %s\n", error.c_str());
            return 1;
        }
        const CPdatDoc& d = s.Doc;
        if (!names.insert(d.m_CharaName).second || !titles.insert(UpperAscii(d.m_FileTitle)).second ||
            !faces.insert(d.m_FaceName).second || !voices.insert(d.m_VoiceName).second)
        {
            std::fprintf(stderr, "tvcontent: %s: a name, file title, face or voice is used twice\n", argv[i]);
            return 1;
        }
        const std::filesystem::path kcc = userData / (d.m_FileTitle + "." + CPdatDoc::kComputerExt);
        CSerifuDoc lines;
        lines.GetCurrentSet() = s.Lines;
        if (!Write(kcc, d.StoreImage()) || !Write(voice / (d.m_VoiceName + ".sdf"), lines.StoreImage()))
            return 1;
        // Variants 0-2 of every kind speak the first three lines of its event.
        std::string file;
        for (int kind = 0; kind < kVoiceSample; ++kind)
        {
            const auto& readings = s.Readings[static_cast<std::size_t>(SpeechEventOfVoiceKind(kind))];
            for (int v = 0; v < 3; ++v)
            {
                MakeVoiceFileName(file, d.m_VoiceName, kind, v);
                voiceList += VoiceListLine(file, s, readings[static_cast<std::size_t>(v)]);
            }
        }
        MakeVoiceFileName(file, d.m_VoiceName, kVoiceSample, 0);
        voiceList += VoiceListLine(file, s, s.SampleReading);
    }
    const std::vector<uint8_t> list(voiceList.begin(), voiceList.end());
    return Write(argv[2], list) ? 0 : 1;
}
