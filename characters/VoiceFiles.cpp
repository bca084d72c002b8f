/*
 * Builds the WAV file name of a voice from the set's name, kind and variant, and tells how many
 * variants a kind has.
 */
#include "characters/VoiceFiles.h"

#include "characters/PdatDoc.h"

int VoiceVariantCount(int kind)
{
    if (kind == 0 || kind == 5 || kind == 7)
        return 3;
    if (kind == kVoiceSample)
        return 1;
    return kind >= 0 && kind < kVoiceKinds ? 10 : 0;
}

bool MakeVoiceFileName(std::string& out, const std::string& voiceName, int kind, int variant)
{
    out.clear();
    if (kind < 0 || kind >= kVoiceKinds || !IsPlainName(voiceName))
        return false;
    if (kind != kVoiceSample && (variant < 0 || variant > 9))
        return false;
    // Kind 5, variant 2 of a voice named abc gives abc_T2.WAV.
    static constexpr char kLetters[] = "ACPROTKFDSINZV";
    if (kind == kVoiceSample)
        out = voiceName + "_V.WAV";
    else
        out = voiceName + "_" + kLetters[kind] + static_cast<char>('0' + variant) + ".WAV";
    return true;
}
