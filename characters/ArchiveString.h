#pragma once

#include <cstddef>
#include <string>

namespace platform
{
class CByteReader;
class CByteWriter;
} // namespace platform

// The length-prefixed string form of the character and speech-line files:
//   length below 255:          one length byte, then the bytes
//   length 255 up to 65533:    0xFF, a 16-bit length, then the bytes
//   length 65534 and more:     0xFF, 0xFFFF, a 32-bit length, then the bytes
// The bytes are the file's own (CP932 text, or scrambled bytes), without a
// terminating zero.

void WriteArchiveString(platform::CByteWriter& out, const std::string& bytes);

// Reads one string. The length comes from the file, so it is checked against
// the bytes that are left before anything is allocated: a length that runs
// past the end, or the 0xFFFE prefix that this form never uses, fails the
// read (and the reader) and leaves bytes empty.
bool ReadArchiveString(platform::CByteReader& in, std::string& bytes);

// Reads one string as text into UTF-8: the byte form holds CP932 text; the
// UTF-16 form, 0xFF 0xFFFE followed by a length prefix of the same kind
// counted in 16-bit characters and the little-endian characters, is taken as
// Shift-JIS would hold it (a character CP932 lacks becomes '?'). Lengths are
// checked against the bytes left as above; a failure fails the reader and
// leaves text empty.
bool ReadArchiveText(platform::CByteReader& in, std::string& text);
