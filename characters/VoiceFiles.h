#pragma once

#include <string>

// Voice files of a voice set: WAV files in the voice folder whose names begin
// with the character's voice name.
//   kinds 0-12: <voice>_<letter><variant>.WAV, the letter the kind's place in
//               "ACPROTKFDSINZV"
//   kind 13:    <voice>_V.WAV, the sample voice of the profile dialogs
// Kinds: 0 ron, 1 chi, 2 pon, 3 riichi, 4 open riichi, 5 tsumo, 6 kan,
// 7 dealing in, 8 another player's riichi, 9 match start, 10-12 match
// result 1st, 2nd or 3rd, 4th; 13 the sample.

constexpr int kVoiceKinds = 14;
constexpr int kVoiceSample = 13;

// Variants that belong to a kind: 3 for kinds 0, 5 and 7, 1 for the sample,
// 10 for the others; 0 outside 0..13.
int VoiceVariantCount(int kind);

// The file name of a voice (the sample ignores the variant). false (out
// empty) for a kind outside 0..13, a variant outside 0..9, or a voice name
// that is not a plain name: the name becomes part of a path.
bool MakeVoiceFileName(std::string& out, const std::string& voiceName, int kind, int variant);
