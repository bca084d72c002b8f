#pragma once

#include "characters/PdatDoc.h"
#include "characters/SerifuDoc.h"

#include <array>
#include <map>
#include <string>
#include <vector>

// One built-in character as its text source in data/characters/ describes it:
// the character record, its speech lines, the readings of the voiced lines,
// its voice and its face.
//
// A source is UTF-8 text of "key = value" lines under section heads; "#"
// starts a comment line. Sections:
//   [Profile]        FileTitle, CharaName, Profile, FaceName, VoiceName, Sex,
//                    Age, Rating, PictureType, ThinkKind, NoSort, Shadow
//   [Reading]        the reading values by their record names
//   [Set N]          parameter set N (0-4) by the record's names; a line
//                    "From = M" first copies set M
//   [Condition N]    condition N (1-4) by the record's names
//   [Voice]          Variant (an espeak-ng voice variant), Pitch (0-99),
//                    Speed (words a minute), Sample ("text | reading")
//   [Face]           free keys for the face generator
//   [Lines]          SetName, Description, MinAge, MaxAge, Sex; then one
//                    line per entry: an event key (chi, pon, kan, tsumo,
//                    ron, riichi, openriichi, dealin, otherriichi, start,
//                    first, middle, last) or a situation key (talk,
//                    inriichi, riichi1, riichi2, riichi3, aftertsumo,
//                    afterron) with an optional ".row"; the value is the
//                    displayed text, and for the first three lines of an
//                    event " | " and its reading in kana.
struct CharaSource
{
    CPdatDoc Doc;
    CSerifuSet Lines;
    // The kana readings of the first three lines of every speech event.
    std::array<std::array<std::string, 3>, CSerifuSet::kEventKinds> Readings;
    std::string VoiceVariant;
    int VoicePitch = 50;
    int VoiceSpeed = 160;
    std::string SampleText;
    std::string SampleReading;
    std::map<std::string, std::string> Face;
};

// The speech event that a voice kind (0-12) voices.
int SpeechEventOfVoiceKind(int voiceKind);

// Reads a source; false with a message naming the file and line. Every limit
// of the record and the speech file is checked: the names fit their fields,
// every text has a CP932 form, every value is in its range, every event has
// its voiced lines and every situation table has lines in row 0.
bool ReadCharaSource(const std::string& path, CharaSource& out, std::string& error);

// Fills the situation rows of the enabled parameter sets that the source
// leaves empty with the lines of row 0, so that every set in use has lines.
void FillSituationRows(CharaSource& source);
