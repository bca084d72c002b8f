/*
 * Decides what the game does with network library events that reach it during play, and where the
 * chat bar goes. DecideNetGameEvent works only from its input and returns an action, with text for
 * some, leaving the caller to carry it out. The placement functions likewise just compute values.
 */
#include "net/NetGameEvents.h"

#include "modules/netlib/CvBlocks.h"
#include "modules/netlib/CvNet.h"

#include <algorithm>

namespace
{
uint32_t Word(std::span<const uint8_t> data, cvblock::Word field)
{
    // Reads four bytes, lowest first, so 01 02 00 00 gives 513. A field that runs past the end of
    // the data reads as 0.
    const std::size_t off = field.at;
    if (off + 4 > data.size())
        return 0;
    return static_cast<uint32_t>(data[off]) | static_cast<uint32_t>(data[off + 1]) << 8 |
           static_cast<uint32_t>(data[off + 2]) << 16 | static_cast<uint32_t>(data[off + 3]) << 24;
}
} // namespace

void PlaceChatBar(bool storedValid, int storedX, int storedY, int screenWidth, int screenHeight,
                  const NetScreenRect& window, int& x, int& y)
{
    // A stored position counts only if the whole bar fits on the present screen; one saved on a
    // larger screen may not.
    if (storedValid && storedX >= 0 && storedY >= 0 && storedX + kChatBarWidth <= screenWidth &&
        storedY + kChatBarHeight <= screenHeight)
    {
        x = storedX;
        y = storedY;
    }
    else
    {
        // Centred under the window where the screen has room, so that it
        // covers nothing of the table (the round strip's wall count lies
        // along the bottom edge); else on the window's bottom edge.
        x = window.left + (window.right - window.left - kChatBarWidth) / 2;
        y = window.bottom + kChatBarHeight <= screenHeight ? window.bottom : window.bottom - kChatBarHeight;
    }
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow;
    // on a screen smaller than the bar the position becomes 0.
    x = std::clamp(x, 0, std::max(0, screenWidth - kChatBarWidth));
    y = std::clamp(y, 0, std::max(0, screenHeight - kChatBarHeight));
}

// Anything outside 0-2 becomes 2, so both -1 and 3 give 2.
int ChatBarSizeIndex(int sizeIndex) { return sizeIndex >= 0 && sizeIndex <= 2 ? sizeIndex : 2; }

NetGameEventOutcome DecideNetGameEvent(const NetGameEventInput& input)
{
    NetGameEventOutcome out;
    switch (input.code)
    {
    case CVCMD_CHAT:
        // Chat that fails one of these tests is still consumed, just not shown.
        if (input.senderPlaying && input.gameShown && !input.chatText.empty())
        {
            out.action = NetGameEventAction::ShowChat;
            out.text = input.chatText;
        }
        else
            out.action = NetGameEventAction::Consumed;
        return out;
    case CVCMD_MASTER_SET:
    {
        const uint32_t answer = Word(input.data, cvblock::MasterRes::kAnswer);
        // Only a machine that is not the master itself goes to the lobby, and only on these two
        // answers; otherwise the outcome keeps its default action.
        if (!input.ownIsMaster && (answer == cvblock::kMasterCancelled || answer == cvblock::kMasterRefused))
            out.action = NetGameEventAction::ToLobby;
        return out;
    }
    case CVCMD_ASSIST_RES:
    {
        out.action = NetGameEventAction::Consumed;
        constexpr std::size_t kAnswerAt = cvblock::AssistRes::kAnswer.at;
        // One byte of the answer is read, so the data must reach past kAnswerAt; shorter data is
        // consumed without a message, as is an answer the switch doesn't list.
        if (input.data.size() <= kAnswerAt)
            return out;
        switch (input.data[kAnswerAt])
        {
        case cvblock::kMasterGranted:
            out.action = NetGameEventAction::ChooseAssist;
            break;
        case cvblock::kMasterBusy:
            out.action = NetGameEventAction::AssistMessage;
            out.text = "他のプレイヤーが選択処理中です。\nしばらくしてからもう一度操作してください。";
            break;
        case cvblock::kMasterTimedOut:
            out.action = NetGameEventAction::AssistMessage;
            out.text = "規定時間内に処理が完了しませんでした。\nいったん処理を中止します。";
            break;
        case cvblock::kMasterFailed:
            out.action = NetGameEventAction::AssistMessage;
            out.text = "致命的なエラーが発生したため、アシスタントは選択できません。";
            break;
        default:
            break;
        }
        return out;
    }
    default:
        return out;
    }
}
