/*
 * Reads the command line in two independent ways. Parse cuts the text into options, which
 * ParseSwitches compares as whole words to fill StartSwitches. The netswitch functions skip that
 * list and search the upper-cased raw text, taking a value from a fixed offset behind the switch.
 * JoinCommandLine builds the single text that both ways accept. Letter case is ignored throughout,
 * and a switch that is not found leaves the default result.
 */
#include "records/CmdLineOptions.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace
{
std::string Upper(std::string text)
{
    // toupper is undefined for negative values, so bytes above 127 must pass through unsigned char
    // first.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool IsDelimiter(char c)
{
    return c == ' ' || c == '/' || c == '-';
}

// The text from pos up to the first blank or "/".
std::string SwitchValue(const std::string& text, std::size_t pos)
{
    // Callers step over a separator that may not exist, so pos can lie beyond the end, where
    // substr would throw.
    if (pos >= text.size())
        return {};
    const std::size_t end = text.find_first_of(" /", pos);
    return text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
}
} // namespace

void CCmdLineOptions::Parse(const std::string& commandLine)
{
    // Each pass removes at least one character from rest, so the loop ends. "game.txt
    // /FREE-MANUAL" drops the bare word, then yields FREE and MANUAL, because "-" also ends an
    // option.
    m_options.clear();
    std::string rest = commandLine;
    for (;;)
    {
        const std::size_t start = rest.find_first_not_of(' ');
        rest.erase(0, start == std::string::npos ? rest.size() : start);
        if (rest.size() < 2)
            break;
        const auto found = std::find_if(rest.begin(), rest.end(), IsDelimiter);
        if (found == rest.end())
            break;
        std::size_t at = static_cast<std::size_t>(found - rest.begin());
        if (at == 0)
        {
            // An option starts here: it runs to the next delimiter.
            rest.erase(0, 1);
            const auto next = std::find_if(rest.begin(), rest.end(), IsDelimiter);
            // Without a further delimiter, next is the end and the option takes all the remaining
            // text.
            at = static_cast<std::size_t>(next - rest.begin());
            m_options.push_back(rest.substr(0, at));
        }
        // Otherwise the word before the delimiter is not an option.
        rest.erase(0, at);
    }
}

std::string CCmdLineOptions::GetAt(int index) const
{
    if (index < 0 || index >= GetSize())
        return {};
    return m_options[static_cast<std::size_t>(index)];
}

bool CCmdLineOptions::IsAt(int index, const std::string& text) const
{
    return index >= 0 && index < GetSize() &&
           Upper(m_options[static_cast<std::size_t>(index)]) == Upper(text);
}

bool CCmdLineOptions::Contains(const std::string& text) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (IsAt(i, text))
            return true;
    return false;
}

StartSwitches ParseSwitches(const std::string& commandLine)
{
    CCmdLineOptions options;
    options.Parse(commandLine);
    StartSwitches switches;
    // Later options overwrite earlier ones: "/free /TOP" ends with kTop.
    for (int i = 0; i < options.GetSize(); ++i)
    {
        if (options.IsAt(i, "FREE"))
            switches.StartMode = StartSwitches::kFree;
        else if (options.IsAt(i, "LOCAL"))
            switches.StartMode = StartSwitches::kLocal;
        else if (options.IsAt(i, "TOP"))
            switches.StartMode = StartSwitches::kTop;
    }
    switches.Manual = options.Contains("MANUAL") ? 1 : 0;
    return switches;
}

std::string JoinCommandLine(int argc, const char* const* argv)
{
    // Starting at 1 leaves out the program name; with no arguments the line is empty. Quoting is
    // not restored, so an argument containing blanks is split again by Parse.
    std::string line;
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    return line;
}

namespace netswitch
{
int GetShortcutLaunch(const std::string& commandLine)
{
    const std::string upper = Upper(commandLine);
    if (upper.find("/SHORTCUT_HOST") != std::string::npos)
        return 1;
    if (upper.find("/SHORTCUT_CLIENT") != std::string::npos)
        return 2;
    return 0;
}

int GetNopDelay(const std::string& commandLine)
{
    static const std::string kSwitch = "/CVNOPDELAY";
    const std::string upper = Upper(commandLine);
    const std::size_t at = upper.find(kSwitch);
    if (at == std::string::npos)
        return 0;
    // The number is read like atoi: an optional sign and the digits that
    // follow; it is capped instead of overflowing.
    const std::string value = SwitchValue(upper, at + kSwitch.size() + 1);
    // "/CVNOPDELAY=250" leaves "250" here; a switch at the very end leaves nothing and gives 0.
    std::size_t pos = value.find_first_not_of(" \t");
    if (pos == std::string::npos)
        return 0;
    bool negative = false;
    if (value[pos] == '+' || value[pos] == '-')
        negative = value[pos++] == '-';
    long long number = 0;
    while (pos < value.size() && value[pos] >= '0' && value[pos] <= '9')
    {
        // Capping after every digit keeps the next multiplication by ten well inside long long,
        // however many digits follow.
        number = std::min<long long>(number * 10 + (value[pos] - '0'), std::numeric_limits<int>::max());
        ++pos;
    }
    return negative ? 0 : static_cast<int>(number);
}

bool IsHourlyRest(const std::string& commandLine)
{
    const std::string upper = Upper(commandLine);
    const std::size_t at = upper.find("/D");
    // The offset 3 covers "/D" and one separator of any kind, so "/D:HREST" and "/d=hrest" both
    // match.
    return at != std::string::npos && SwitchValue(upper, at + 3) == "HREST";
}
} // namespace netswitch
