#pragma once

#include <cstdint>
#include <span>
#include <string>

// The header file of a face (NAME.FGF beside its pictures): three lines, each
// a decimal number ended by a line feed, giving the lowest and the highest
// age and the sex (0, 1, or 2 for either) that the face suits. Only its first
// bytes are read.
struct FaceHeader
{
    static constexpr std::size_t kReadSize = 63;

    int lowest = 0;
    int highest = 0;
    int sex = 0;
};

// false, leaving out as it was, when the three numbers are not there.
bool ParseFaceHeader(std::span<const uint8_t> bytes, FaceHeader& out);
// Reads the header file at path: only a regular file is read (a FIFO in its
// place must not hang the face list).
bool ReadFaceHeaderFile(const std::string& path, FaceHeader& out);
