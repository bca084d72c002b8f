#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Text is UTF-8 in memory; files and network records keep Shift-JIS (code
// page 932) bytes. These convert at that boundary. Byte limits of fixed
// fields are measured in CP932 bytes, so the length helpers count those.

namespace platform
{
// UTF-8 to CP932 bytes. A character CP932 cannot hold becomes '?'; invalid
// UTF-8 input answers nullopt.
std::optional<std::string> Cp932FromUtf8(const std::string& utf8);
// CP932 bytes to UTF-8. Undecodable bytes answer nullopt.
std::optional<std::string> Utf8FromCp932(const std::string& cp932);
// Lenient forms for display: what cannot be converted becomes '?' (or U+FFFD).
std::string ToCp932(const std::string& utf8);
std::string ToUtf8(const std::string& cp932);

// The length of a UTF-8 string once encoded in CP932.
std::size_t Cp932Length(const std::string& utf8);
// The longest prefix of a UTF-8 string whose CP932 form fits in maxBytes,
// never splitting a character.
std::string Cp932Truncate(const std::string& utf8, std::size_t maxBytes);
} // namespace platform
