/*
 * Turns a help context id into a help file and command, and a help file name into its folder. Map
 * tries its id ranges from the top and the first match wins, with TILVAR6.HLP taking whatever is
 * left. FolderOf accepts the file texts Map returns, window suffix included.
 */
#include "records/HelpMap.h"

#include <cctype>

namespace help
{
namespace
{
bool In(uint32_t id, uint32_t low, uint32_t high) { return id >= low && id <= high; }
} // namespace

Target Map(uint32_t id, uint32_t command, bool promptPending)
{
    Target t;
    t.id = id;
    // This test comes first so that large ids return with no file and command 0, whatever command
    // was asked.
    if (id >= kIgnoredFrom)
    {
        t.ignored = true;
        return t;
    }
    if (id == 1 || In(id, 100, 243))
        t = {false, "T6GLOSS.HLP", kContextPopup, id};
    else if (id == 2)
        t = {false, "T6YAKU.HLP", kContextPopup, id};
    else if (In(id, 500, 599))
        t = {false, "T6YAKU.HLP>sec04", kContext, id};
    else if (id == 3)
        t = {false, "T6BEGIN.HLP", command, id};
    else if (In(id, 600, 699) || id == 0x2008D || id == 0x2008F || id == 0x20114)
        t = {false, "T6BEGIN.HLP", kContext, id};
    else if (id == kMainWindow)
        t = {promptPending, "TILVAR6.HLP", kFinder, 0};
    else if (In(id, 300, 333) || In(id, kCommandBase, kDialogBase - 1))
        t = {false, "TILVAR6.HLP", kContextPopup, id};
    else
        t = {false, "TILVAR6.HLP", command, id};
    // Closing help closes it whatever file the id would choose: the
    // glossary's ids must not turn a quit into a pop-up.
    if (command == kQuit && !t.ignored)
        t.command = kQuit;
    return t;
}

std::string FolderOf(const std::string& file)
{
    // The window part goes first, so a dot inside it cannot pass for the extension:
    // "T6YAKU.HLP>sec04" becomes "t6yaku".
    std::string name = file.substr(0, file.find('>'));
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}
} // namespace help
