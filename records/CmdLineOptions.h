#pragma once

#include <string>
#include <vector>

// The options of a command line: every word introduced by "/" or "-", without
// that character. Bare words (a file name given by the shell) are skipped.
class CCmdLineOptions
{
public:
    // Replaces the options by those of the text.
    void Parse(const std::string& commandLine);

    int GetSize() const { return static_cast<int>(m_options.size()); }
    // A copy of option index; empty when index is out of range.
    std::string GetAt(int index) const;
    // true when option index equals text, ignoring case.
    bool IsAt(int index, const std::string& text) const;
    // true when any option equals text, ignoring case.
    bool Contains(const std::string& text) const;

private:
    std::vector<std::string> m_options;
};

// The start switches of the program.
struct StartSwitches
{
    // Start modes: where start-up leads.
    static constexpr int kFree = 0;  // straight into a free game
    static constexpr int kLocal = 1; // the local-rule screen
    static constexpr int kTop = 2;   // the expert parlour
    static constexpr int kNone = 3;

    int StartMode = kNone;
    // 1 when the option MANUAL is given: the first new-game setup after a
    // start switch lets the user choose the members.
    int Manual = 0;
};

// The start mode and the manual flag of a command line: FREE, LOCAL and TOP
// set the mode (the last one given wins), MANUAL the flag.
StartSwitches ParseSwitches(const std::string& commandLine);

// The command line of a run: the arguments after the program name, joined by
// blanks.
std::string JoinCommandLine(int argc, const char* const* argv);

// The network switches are searched as plain text in the upper-cased command
// line, not as options, so they also match inside a longer word.
namespace netswitch
{
// Network start by a shortcut: 1 host ("/SHORTCUT_HOST", looked for first),
// 2 guest ("/SHORTCUT_CLIENT"), 0 neither.
int GetShortcutLaunch(const std::string& commandLine);
// The start delay of the network library in milliseconds: the number that
// begins one character after "/CVNOPDELAY", cut at the first blank or "/";
// 0 when the switch is missing or the number is not above 0.
int GetNopDelay(const std::string& commandLine);
// true when "/D" is followed by one separator character and "HREST" (the text
// cut at the first blank or "/"): the hourly rest of a hosted session starts
// at the next full hour.
bool IsHourlyRest(const std::string& commandLine);
} // namespace netswitch
