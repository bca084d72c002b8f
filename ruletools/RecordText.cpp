/*
 * Turns a finished hand into a block of text and appends it to the record file. FormatRecordHand
 * writes the heading, the four seats from the dealer on, the action log and then a result section
 * chosen by hand.result. The text stays UTF-8 until AppendRecordText converts it just before
 * writing, so column widths have to be counted in CP932 bytes while it is still being built.
 */
#include "ruletools/RecordText.h"

#include "game/TakuScoring.h"
#include "platform/Cp932.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr const char* kHonourTexts[] = {"tn", "nn", "sh", "pe", "hk", "ht", "cn"};
constexpr const char* kRoundWindNames[] = {"東", "南", "西", "北", "白", "發", "中"};
constexpr const char* kHandNumberNames[] = {"一", "二", "三", "四"};
constexpr const char* kSeatWindNames[] = {"東", "南", "西", "北"};
constexpr const char* kAbortNames[] = {"九種ヤオ九牌", "四風牌連打", "四人立直", "四開槓", "三家和"};
constexpr int kActionsPerLine = 7;
constexpr uint8_t kRedBit = 0x80;

// Action kinds of the replay log.
constexpr uint8_t kActDraw = 0xFF;
constexpr uint8_t kActDiscard = 1;
constexpr uint8_t kActKan = 2;
constexpr uint8_t kActRiichi = 3;
constexpr uint8_t kActTsumo = 4;
constexpr uint8_t kActNineTerminals = 5;
constexpr uint8_t kActChi = 6;
constexpr uint8_t kActPon = 7;
constexpr uint8_t kActKan2 = 8;
constexpr uint8_t kActRon = 9;

// An index outside the table gives an empty text, so an unexpected wind or abort reason leaves a
// gap in its line instead of reading past the array.
template <std::size_t N> const char* Item(const char* const (&names)[N], int i)
{
    return i >= 0 && static_cast<std::size_t>(i) < N ? names[i] : "";
}

// A name left-aligned in a field of 16 Shift-JIS bytes, as the file's
// columns are counted.
std::string Padded(const std::string& name)
{
    // The UTF-8 length would be wrong here: three double-byte characters fill 6 columns and get 10
    // blanks. A name of 16 bytes or more is kept whole and pushes the rest of its line to the
    // right.
    const std::size_t width = platform::Cp932Length(name);
    return width >= 16 ? name : name + std::string(16 - width, ' ');
}

std::string Format(const char* format, long value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// An action's text, empty for a kind the record does not write. The seat
// digit counts from the dealer: 1 is the dealer.
std::string ActionText(const RecordHand::Action& a, int dealer)
{
    // Adding 8 keeps the remainder from going negative: with dealer 2, seat 1 gives (1 - 2 + 8) %
    // 4 + 1 = 4, the last seat counted from the dealer.
    const std::string n = std::to_string((a.seat - dealer + 8) % 4 + 1);
    switch (a.kind)
    {
    case kActDraw:
        return n + "T" + PaiToRecordText(a.tile);
    case kActDiscard:
        return n + "S" + PaiToRecordText(a.tile);
    // Both kan kinds write the same text, and one tile is enough to name the four.
    case kActKan:
    case kActKan2:
        return n + "K" + PaiToRecordText(a.meld1);
    case kActRiichi:
        return n + "R";
    case kActTsumo:
        return n + "AT";
    case kActNineTerminals:
        return n + "A9";
    case kActChi:
        return n + "C" + PaiToRecordText(a.meld1) + PaiToRecordText(a.meld2);
    case kActPon:
        return n + "P" + PaiToRecordText(a.meld1) + PaiToRecordText(a.meld2);
    case kActRon:
        return n + "AR";
    default:
        return {};
    }
}

void AppendActions(std::string& out, const RecordHand& hand)
{
    const std::string indent = "    ";
    std::string line = indent;
    bool begun = false;
    int written = 0;
    for (const RecordHand::Action& a : hand.actions)
    {
        // Set before the text is known, so actions without text that follow a full line still
        // leave a line holding only the indent.
        begun = true;
        const std::string text = ActionText(a, hand.dealer);
        if (text.empty())
            continue;
        line += text + " ";
        // Only actions that gave a text count towards the seven: nine texts make one line of seven
        // and one of two.
        if (++written % kActionsPerLine == 0)
        {
            out += line + "\r\n";
            line = indent;
            begun = false;
        }
    }
    if (begun)
        out += line + "\r\n";
    // The blank line closes the log even when the hand has no actions.
    out += "\r\n";
}

std::string Joined(const std::vector<std::string>& names, const char* separator)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i ? separator : "") + names[i];
    return text;
}

void AppendWin(std::string& out, const RecordHand& hand)
{
    // The mask keeps the index within the four names for whatever seat number comes in.
    const auto name = [&hand](int seat) { return hand.names[static_cast<std::size_t>(seat & 3)]; };
    const int winners = std::clamp(static_cast<int>(hand.winners.size()), 0, RecordHand::kMaxWinners);
    // A win type other than 0 and 1 writes no heading, but its winners are still listed below.
    if (hand.winType == 0)
    {
        out += "ツモ和\r\n";
    }
    else if (hand.winType == 1)
    {
        out += "栄和";
        out += winners == 2 ? "(ダブル)\r\n" : (winners == 3 ? "(トリプル)\r\n" : "\r\n");
        out += "振り:";
        out += name(hand.discarder);
        out += "\r\n";
    }
    for (int w = 0; w < winners; ++w)
    {
        const RecordHand::Winner& winner = hand.winners[static_cast<std::size_t>(w)];
        out += "  ";
        out += Padded(name(winner.seat));
        out += " ";
        // Class 0 is a hand below the limits, shown by han and fu; for the other classes the
        // limit's name replaces both numbers.
        if (winner.limitClass == 0)
            out += std::to_string(winner.han) + "翻" + std::to_string(winner.fu) + "符";
        else
            out += LimitClassName(winner.limitClass);
        out += " ";
        out += std::to_string(winner.points);
        out += "点\r\n";
        out += "   ";
        for (const std::string& yaku : winner.yaku)
            out += " " + yaku;
        out += "\r\n";
    }
}

void AppendDraw(std::string& out, const RecordHand& hand)
{
    for (int i = 0; i < RecordHand::kSeats; ++i)
    {
        // Seats are listed from the dealer round: dealer 2 gives 2, 3, 0, 1, the order of the seat
        // lines in the heading.
        const std::size_t seat = static_cast<std::size_t>((hand.dealer + i) % 4);
        out += "  ";
        out += Padded(hand.names[seat]);
        out += " ";
        out += hand.tenpai[seat] ? "聴牌" : "ノー聴";
        if (!hand.drawYaku[seat].empty())
        {
            out += "（";
            out += Joined(hand.drawYaku[seat], "、");
            out += "）";
        }
        out += "\r\n";
    }
}

} // namespace

void PaiToRecordText(std::string& out, uint8_t tile)
{
    const int kind = tile & 0x7F;
    // The suited kinds run nine to a suit: kind 13 gives 13 % 9 + 1 = 5 and 13 / 9 = 1, so "5p".
    // Kinds from 27 up index the honour table.
    if (kind < 27)
        out = std::to_string(kind % 9 + 1) + "mps"[kind / 9];
    else if (kind < 34)
        out = kHonourTexts[kind - 27];
    else
        out = "?pai?";
    // Digits pass through toupper unchanged, so a suited tile changes only in its suit letter; an
    // unknown kind with the red bit reads "?PAI?".
    if (tile & kRedBit)
    {
        for (char& c : out)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
}

std::string PaiToRecordText(uint8_t tile)
{
    std::string text;
    PaiToRecordText(text, tile);
    return text;
}

std::string FormatRecordHand(const RecordHand& hand)
{
    std::string out;
    out += std::string(77, '-') + "\r\n";
    // The first name is made a std::string so that the additions join strings rather than add
    // pointers.
    out += std::string(Item(kRoundWindNames, hand.roundWind)) + Item(kHandNumberNames, hand.handNumber) +
           "局 " + std::to_string(hand.honba) + "本場 立直棒" + std::to_string(hand.reachSticks) + "本\r\n";
    for (int i = 0; i < RecordHand::kSeats; ++i)
    {
        const std::size_t seat = static_cast<std::size_t>((hand.dealer + i) % 4);
        out += std::to_string(i + 1) + " " + kSeatWindNames[i] + "家 " + Padded(hand.names[seat]) + " " +
               Format("%8ld", hand.points[seat]) + "点";
        // The dealer's line has one tile more than the others, whose last slot is left unwritten.
        const int tiles = i == 0 ? RecordHand::kHandTiles : RecordHand::kHandTiles - 1;
        for (int t = 0; t < tiles; ++t)
        {
            out += " ";
            out += PaiToRecordText(hand.tiles[seat][static_cast<std::size_t>(t)]);
        }
        out += "\r\n";
    }
    AppendActions(out, hand);
    out += std::string(32, '-') + "\r\n";
    // An unlisted result writes no section; the separator above and the blank lines below still
    // frame the hand.
    switch (hand.result)
    {
    case RecordHand::kWin:
        AppendWin(out, hand);
        break;
    case RecordHand::kExhaustiveDraw:
        AppendDraw(out, hand);
        break;
    case RecordHand::kAbortiveDraw:
        out += std::string("平局:") + Item(kAbortNames, hand.abortReason) + "\r\n";
        break;
    default:
        break;
    }
    out += "\r\n\r\n";
    return out;
}

std::filesystem::path GetRecordTextPath(const std::string& userDataDir)
{
    return std::filesystem::path(userDataDir) / "Ridud.txt";
}

bool AppendRecordText(const std::filesystem::path& path, const std::string& utf8)
{
    const std::string bytes = platform::ToCp932(utf8);
    // The record grows at the end of every hand: it is appended to only when
    // it is a regular file of its own. A link is not followed and a FIFO in
    // its place is not waited on, so no hand ever blocks on it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // The check is made on the open descriptor, not on the path, so the file tested is the very
    // one written to.
    struct stat st{};
    bool written = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    size_t done = 0;
    while (written && done < bytes.size())
    {
        // One write may take fewer bytes than asked, so done moves on by what was taken and the
        // loop sends the rest. An interrupted call is repeated; another error or a count of 0 ends
        // the loop with false.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        if (written)
            done += static_cast<size_t>(n);
    }
    // Closed in a statement of its own so that the descriptor is released after a failed write
    // too; an error reported by close also makes the result false.
    const bool closed = ::close(fd) == 0;
    return written && closed;
}

bool WriteRecordHand(const RecordHand& hand, const std::filesystem::path& path)
{
    return AppendRecordText(path, FormatRecordHand(hand));
}
