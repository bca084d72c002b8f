#pragma once

#include <cstdint>
#include <string>

// The scrambled form in which character files keep a character's network
// password (and in which it travels to the host). Passwords are made of the
// 62 characters 0-9, A-Z and a-z; the scrambled form of an n-character
// password (n at most 17) is n bytes, some with the high bit set. Scrambling
// mixes in the current time, so the same password scrambles differently from
// one second to the next; unscrambling needs nothing but the scrambled bytes.
// This is an obfuscation shared with peers and stored files, not encryption.

// Replaces text with its scrambled form (only its first 17 bytes are kept).
void ScrambleString(std::string& text);
// The same with a given calendar time in seconds, for reproducible results.
void ScrambleString(std::string& text, uint64_t now);
// Replaces a scrambled text with the plain text.
void UnscrambleString(std::string& text);

// The scrambler's fixed seed; every build that reads the others' scrambled
// texts uses the same one.
constexpr uint32_t kScramblerSeed = 0x5C1A7E93u;
// Longest text that is scrambled; longer texts are cut.
constexpr std::size_t kScrambleMaxLength = 17;
