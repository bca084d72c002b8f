#pragma once

#include <cstdint>
#include <string>

// Which help file and command a help request goes to. Help files are folders
// of HTML pages in the data folder's help/ folder, named after the files the
// requests name ("T6GLOSS.HLP" is the folder t6gloss), one page <id>.html per
// context id and an index.html.
namespace help
{
// Help commands (the framework's values).
inline constexpr uint32_t kContext = 0x0001;
inline constexpr uint32_t kQuit = 0x0002;
inline constexpr uint32_t kIndex = 0x0003;
inline constexpr uint32_t kContextPopup = 0x0008;
inline constexpr uint32_t kFinder = 0x000B;

// Context ids the program's windows pass: menu and tool-window commands add
// kCommandBase, dialogs kDialogBase to their id.
inline constexpr uint32_t kCommandBase = 0x10000;
inline constexpr uint32_t kDialogBase = 0x20000;
// Help on the main window.
inline constexpr uint32_t kMainWindow = 0x20064;
// Ids from here on are not help requests.
inline constexpr uint32_t kIgnoredFrom = 0x30000;

struct Target
{
    bool ignored = false;
    // "TILVAR6.HLP", optionally followed by ">window".
    std::string file;
    uint32_t command = 0;
    uint32_t id = 0;
};

// Maps a request (context id, the caller's command). promptPending: a help
// prompt context is pending, which suppresses the main window's help.
Target Map(uint32_t id, uint32_t command, bool promptPending);

// The help folder of a file: the name before ".HLP" (and before any
// ">window") in lower case.
std::string FolderOf(const std::string& file);
} // namespace help
