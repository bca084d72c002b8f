#pragma once

#include "engine/RecordHand.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The game record "Ridud.txt": a plain-text account of each finished hand,
// appended hand by hand. The text is Shift-JIS with CR LF line ends.

// The text of a tile byte of the game's records: the kind 0-33 in the low
// seven bits, 0x80 for the red copy, which writes the text upper-cased
// ("5M"). "1m".."9m", "1p".., "1s".., "tn" "nn" "sh" "pe" "hk" "ht" "cn";
// any other kind "?pai?".
void PaiToRecordText(std::string& out, uint8_t tile);
std::string PaiToRecordText(uint8_t tile);

// The hand's text (UTF-8, CR LF line ends).
std::string FormatRecordHand(const RecordHand& hand);

// UserData folder + "Ridud.txt".
std::filesystem::path GetRecordTextPath(const std::string& userDataDir);

// Appends the text in Shift-JIS, creating the file when there is none. A
// file error ends the writing (what was written before stays): false.
bool AppendRecordText(const std::filesystem::path& path, const std::string& utf8);

// What the window's engine host does at the end of every recorded hand.
bool WriteRecordHand(const RecordHand& hand, const std::filesystem::path& path);
