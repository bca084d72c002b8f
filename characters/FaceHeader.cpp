#include "characters/FaceHeader.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// The decimal number at the start of a line; false when the line holds none.
bool ParseFaceHeaderLine(const std::string& line, int& value)
{
    const char* begin = line.c_str();
    char* end = nullptr;
    const long number = std::strtol(begin, &end, 10);
    if (end == begin || number < -1000000 || number > 1000000)
        return false;
    value = static_cast<int>(number);
    return true;
}
} // namespace

bool ParseFaceHeader(std::span<const uint8_t> bytes, FaceHeader& out)
{
    // Three numbers, each ended by a line feed (a carriage return before it is part of the line end).
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < bytes.size() && i < FaceHeader::kReadSize && lines.size() < 3; ++i)
    {
        const char c = static_cast<char>(bytes[i]);
        if (c == '\n')
        {
            lines.push_back(line);
            line.clear();
        }
        else if (c != '\r')
        {
            line.push_back(c);
        }
    }
    if (lines.size() < 3)
        return false;
    int values[3] = {};
    for (std::size_t i = 0; i < 3; ++i)
        if (!ParseFaceHeaderLine(lines[i], values[i]))
            return false;
    out.lowest = values[0];
    out.highest = values[1];
    out.sex = values[2];
    return true;
}

bool ReadFaceHeaderFile(const std::string& path, FaceHeader& out)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    uint8_t bytes[FaceHeader::kReadSize] = {};
    ssize_t size = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        size = ::read(fd, bytes, sizeof bytes);
    ::close(fd);
    return size >= 0 && ParseFaceHeader(std::span<const uint8_t>(bytes, static_cast<std::size_t>(size)), out);
}
