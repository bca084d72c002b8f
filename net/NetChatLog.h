#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

// The chat log of a game group: one "name>>text" line per chat line, kept
// below 50,001 bytes (each line counted with its line end) by dropping the
// oldest lines. A log that cannot be read or written switches itself off;
// the game goes on without it.
class CNetChatLog
{
public:
    static constexpr std::size_t kLimit = 50001;

    // Opens the file (creating it when absent, keeping its lines) when on;
    // true when open or switched off.
    bool Open(const std::string& path, bool on);
    void Close();
    bool IsOn() const { return m_bOn; }
    // Why the last open failed (a file error cause of net/NetTexts.h).
    int LastCause() const { return m_nCause; }
    // Appends a line; false when writing failed (the log is then off).
    bool Append(const std::string& name, const std::string& text);

    const std::deque<std::string>& Lines() const { return m_Lines; }
    // Takes the lines of a log file's text, the newest below the limit.
    void TakeText(std::string_view text);
    std::size_t Total() const { return m_nTotal; }

private:
    // Writes every line to a temporary file and renames it over the log.
    bool Rewrite();

    bool m_bOn = false;
    std::string m_Path;
    std::deque<std::string> m_Lines;
    std::size_t m_nTotal = 0;
    int m_nCause = 0;
};
