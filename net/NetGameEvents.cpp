#include "net/NetGameEvents.h"

#include "modules/netlib/CvNet.h"

#include <algorithm>

namespace
{
uint32_t Word(std::span<const uint8_t> data, std::size_t off)
{
    if (off + 4 > data.size())
        return 0;
    return static_cast<uint32_t>(data[off]) | static_cast<uint32_t>(data[off + 1]) << 8 |
           static_cast<uint32_t>(data[off + 2]) << 16 | static_cast<uint32_t>(data[off + 3]) << 24;
}

constexpr uint32_t kReleased = 4;
constexpr uint32_t kRefused = 10;
} // namespace

void PlaceChatBar(bool storedValid, int storedX, int storedY, int screenWidth, int screenHeight,
                  const NetScreenRect& window, int& x, int& y)
{
    if (storedValid && storedX >= 0 && storedY >= 0 && storedX + kChatBarWidth <= screenWidth &&
        storedY + kChatBarHeight <= screenHeight)
    {
        x = storedX;
        y = storedY;
    }
    else
    {
        x = window.left + (window.right - window.left - kChatBarWidth) / 2;
        y = window.bottom - kChatBarHeight;
    }
    x = std::clamp(x, 0, std::max(0, screenWidth - kChatBarWidth));
    y = std::clamp(y, 0, std::max(0, screenHeight - kChatBarHeight));
}

int ChatBarSizeIndex(int sizeIndex) { return sizeIndex >= 0 && sizeIndex <= 2 ? sizeIndex : 2; }

NetGameEventOutcome DecideNetGameEvent(const NetGameEventInput& input)
{
    NetGameEventOutcome out;
    switch (input.code)
    {
    case CVCMD_CHAT:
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
        const uint32_t answer = Word(input.data, 44);
        if (!input.ownIsMaster && (answer == kReleased || answer == kRefused))
            out.action = NetGameEventAction::ToLobby;
        return out;
    }
    case CVCMD_ASSIST_RES:
    {
        out.action = NetGameEventAction::Consumed;
        if (input.data.size() <= 24)
            return out;
        switch (input.data[24])
        {
        case 0:
            out.action = NetGameEventAction::ChooseAssist;
            break;
        case 1:
            out.action = NetGameEventAction::AssistMessage;
            out.text = "他のプレイヤーが選択処理中です。\nしばらくしてからもう一度操作してください。";
            break;
        case 5:
            out.action = NetGameEventAction::AssistMessage;
            out.text = "規定時間内に処理が完了しませんでした。\nいったん処理を中止します。";
            break;
        case 9:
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
