#pragma once

#include <cstdint>
#include <span>
#include <string>

// The document's part of a network game, without windows: where the chat bar
// goes and what the document does with the session commands that concern it.

inline constexpr int kChatBarWidth = 473;
inline constexpr int kChatBarHeight = 32;

struct NetScreenRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The chat bar's screen position: the stored one of the screen size when it
// is valid, not negative and the bar fits on the screen; otherwise centred
// under the main window, or on its bottom edge where the screen has no room
// below it. Either is then kept on the screen.
void PlaceChatBar(bool storedValid, int storedX, int storedY, int screenWidth, int screenHeight,
                  const NetScreenRect& window, int& x, int& y);

// The screen-size index whose chat position is used (outside 0-2: 2).
int ChatBarSizeIndex(int sizeIndex);

enum class NetGameEventAction
{
    NotHandled,    // the network-game mode handles the command itself
    ShowChat,      // the sender's balloon shows the text
    Consumed,      // taken, nothing shown
    ToLobby,       // close the chat bar and go back to the lobby
    ChooseAssist,  // the assistant selection dialog
    AssistMessage, // the session's message box with the text
};

struct NetGameEventOutcome
{
    NetGameEventAction action = NetGameEventAction::NotHandled;
    std::string text;
};

// What the session says in a network game, as the document sees it.
struct NetGameEventInput
{
    uint32_t code = 0;
    // The command's block as the poll left it.
    std::span<const uint8_t> data;
    bool ownIsMaster = false;
    // The sender plays in this group (a spectator does not).
    bool senderPlaying = false;
    bool gameShown = false;
    // The chat line the poll copied from this notification.
    std::string chatText;
};

// Code 16 a chat line, shown only from a playing member while a game is
// shown; 23 the master's decision on the group (CVCMD_MASTER_SET): a released
// group (answer 4 or 10) sends a non-master back to the lobby; 26 the
// assistant request's answer (CVCMD_ASSIST_RES) by its state byte.
NetGameEventOutcome DecideNetGameEvent(const NetGameEventInput& input);
