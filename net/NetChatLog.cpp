/*
 * Keeps a chat log both as a list of lines in memory and as a file, and limits its size by
 * dropping the oldest lines. Open fills the list from the end of the file through TakeText; Append
 * adds to both, with a plain file append while there is room and otherwise with Rewrite from the
 * shortened list. m_nTotal is the size of the list with one byte per line end and must follow each
 * change of m_Lines.
 */
#include "net/NetChatLog.h"

#include "net/NetTexts.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

void CNetChatLog::TakeText(std::string_view text)
{
    m_Lines.clear();
    m_nTotal = 0;
    while (!text.empty())
    {
        const std::size_t end = text.find('\n');
        // When no line end is found, npos as the length takes the whole rest, so an unfinished
        // last line is kept too.
        std::string line(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        m_nTotal += line.size() + 1;
        m_Lines.push_back(std::move(line));
    }
    // The log is kept below its limit; a longer file loses its oldest lines.
    while (!m_Lines.empty() && m_nTotal >= kLimit)
    {
        m_nTotal -= m_Lines.front().size() + 1;
        m_Lines.pop_front();
    }
}

bool CNetChatLog::Open(const std::string& path, bool on)
{
    m_bOn = false;
    m_Lines.clear();
    m_nTotal = 0;
    m_nCause = 0;
    if (!on)
        return true;
    m_Path = path;
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
    {
        // Only a regular file is read, and only its last kLimit bytes: the
        // log never holds more, and a FIFO or a huge file in its place must
        // neither hang nor fill the memory.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
        {
            m_nCause = nettext::FileErrorCauseOfErrno(errno ? errno : EACCES);
            return false;
        }
        struct stat st
        {
        };
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        {
            ::close(fd);
            m_nCause = nettext::FileErrorCauseOfErrno(EACCES);
            return false;
        }
        // A file of 60,000 bytes is read from offset 9,999, which leaves 50,001 bytes.
        const off_t skip =
            st.st_size > static_cast<off_t>(kLimit) ? st.st_size - static_cast<off_t>(kLimit) : 0;
        std::string text;
        char chunk[16384];
        bool ok = ::lseek(fd, skip, SEEK_SET) == skip;
        // The size bound holds even if the file grows meanwhile; a read of 0 is the end of the
        // file and counts as success.
        while (ok && text.size() < kLimit)
        {
            const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, kLimit - text.size()));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                ok = n == 0;
                break;
            }
            text.append(chunk, static_cast<std::size_t>(n));
        }
        ::close(fd);
        if (!ok)
        {
            m_nCause = nettext::kCauseHardIO;
            return false;
        }
        // A tail read from the middle of a line starts at the next one.
        std::string_view kept(text);
        if (skip > 0)
        {
            const std::size_t first = kept.find('\n');
            kept = first == std::string_view::npos ? std::string_view() : kept.substr(first + 1);
        }
        TakeText(kept);
    }
    else
    {
        // The stream need not set errno, so an old value is cleared first and EACCES stands in for
        // 0.
        errno = 0;
        std::ofstream create(path, std::ios::binary);
        if (!create)
        {
            m_nCause = nettext::FileErrorCauseOfErrno(errno ? errno : EACCES);
            return false;
        }
    }
    // Set last, so that each failed return above leaves the log off.
    m_bOn = true;
    return true;
}

void CNetChatLog::Close()
{
    m_bOn = false;
    m_Lines.clear();
    m_nTotal = 0;
}

bool CNetChatLog::Rewrite()
{
    std::string text;
    for (const std::string& line : m_Lines)
        text += line + '\n';
    return platform::ReplaceFileContents(
        m_Path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool CNetChatLog::Append(const std::string& name, const std::string& text)
{
    if (!m_bOn)
        return true;
    const std::string line = name + ">>" + text;
    bool ok = true;
    if (line.size() + m_nTotal < kLimit)
    {
        m_Lines.push_back(line);
        m_nTotal += line.size() + 1;
        std::ofstream out(m_Path, std::ios::binary | std::ios::app);
        out << line << '\n';
        // Buffered output may fail only when it is flushed, so the stream is tested afterwards.
        out.flush();
        ok = static_cast<bool>(out);
    }
    else
    {
        // Appending cannot shorten a file at its front, so the list is trimmed and the file
        // written anew. The check for an empty list ends the loop when the line alone reaches the
        // limit.
        while (!m_Lines.empty() && line.size() + m_nTotal >= kLimit)
        {
            m_nTotal -= m_Lines.front().size() + 1;
            m_Lines.pop_front();
        }
        m_Lines.push_back(line);
        m_nTotal += line.size() + 1;
        ok = Rewrite();
    }
    // A failure is reported once: with the log closed, later calls return true without writing.
    if (!ok)
        Close();
    return ok;
}
