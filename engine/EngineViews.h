#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The decided actions of the seats: entry 0 is the turn action of the seat
// to move; entry s also holds the claim decision of seat s.
struct CurActions
{
    std::array<int32_t, 4> kind{};
    std::array<int32_t, 4> value{};
    std::array<int32_t, 4> decided{};
};

// Decided action kinds. Turn: 1 discard (the place in the shown order),
// 2 kan (option index), 3 riichi (1 open), 4 tsumo, 5 nine-terminals abort;
// claims: 0 pass, 6 chi, 7 pon, 8 open kan, 9 ron; 11 the seat's thinking
// decides. The vs-human record question uses 1 save, 2 do not save, 3 pass
// the question on.
constexpr int kDecidePass = 0;
constexpr int kDecideDiscard = 1;
constexpr int kDecideKan = 2;
constexpr int kDecideRiichi = 3;
constexpr int kDecideTsumo = 4;
constexpr int kDecideAbort = 5;
constexpr int kDecideChi = 6;
constexpr int kDecidePon = 7;
constexpr int kDecideMinkan = 8;
constexpr int kDecideRon = 9;
constexpr int kDecideThinking = 11;

// What a seat decides, named: the kinds keep the codes above, which the
// table, the replay records and the network messages carry.
enum class DecisionKind : int32_t
{
    Pass = kDecidePass,
    Discard = kDecideDiscard,
    Kan = kDecideKan,
    Riichi = kDecideRiichi,
    Tsumo = kDecideTsumo,
    Abort = kDecideAbort,
    Chi = kDecideChi,
    Pon = kDecidePon,
    OpenKan = kDecideMinkan,
    Ron = kDecideRon,
    Thinking = kDecideThinking,
    // The local user's pick of a wind tile at the seating; the engine keeps
    // it as the turn entry's kind 0 with the tile as its value.
    WindTile = 100,
    // The local user's move of a tile of its own hand to another place (a
    // drag while the hand is arranged); the tiles between close up. Only the
    // order changes: on the screen, and in the table's hand for a character
    // that keeps its hand unsorted.
    HandOrder = 101,
};

// One decision and its tile place (discard), option index (kan, chi, pon),
// open flag (riichi) or wind tile.
struct Decision
{
    // The places of a hand order decision share its value: from times this
    // plus to.
    static constexpr int kHandOrderPlaces = 32;

    DecisionKind kind = DecisionKind::Pass;
    int32_t value = 0;

    static constexpr Decision Discard(int place) { return {DecisionKind::Discard, place}; }
    static constexpr Decision WindTile(int tile) { return {DecisionKind::WindTile, tile}; }
    static constexpr Decision Pass() { return {DecisionKind::Pass, 0}; }
    static constexpr Decision Thinking() { return {DecisionKind::Thinking, 0}; }
    // A hand tile moved from one place of the shown hand to another; a
    // negative place is none.
    static constexpr Decision MoveHandTile(int from, int to)
    {
        return {DecisionKind::HandOrder, from < 0 || to < 0 ? -1 : from * kHandOrderPlaces + to};
    }
    constexpr int MovedFrom() const { return value < 0 ? -1 : value / kHandOrderPlaces; }
    constexpr int MovedTo() const { return value < 0 ? -1 : value % kHandOrderPlaces; }
    // A decision as the table, a record or a message codes it.
    static constexpr Decision FromCode(int kind, int value)
    {
        return {static_cast<DecisionKind>(kind), value};
    }
    constexpr int32_t Code() const { return static_cast<int32_t>(kind); }
    constexpr bool IsClaim() const
    {
        return kind == DecisionKind::Pass || kind == DecisionKind::Chi || kind == DecisionKind::Pon ||
               kind == DecisionKind::OpenKan || kind == DecisionKind::Ron;
    }
};

// Input kinds of the local user's decisions.
constexpr int kSelectNone = 0;
constexpr int kSelectWindTile = 1;
constexpr int kSelectTurn = 2;
constexpr int kSelectKan = 3;
constexpr int kSelectClaim = 4;
constexpr int kSelectChi = 5;
constexpr int kSelectPon = 6;

// The decision the local user is asked for: its input kind (kSelect...),
// the display position and table seat of the deciding seat, the cursor
// (hand place, option or wind tile) and, while an option is chosen, how
// many options there are.
struct PendingDecision
{
    int mode = kSelectNone;
    int pos = 4;
    int seat = -1;
    int cursor = 0;
    int options = 0;
};

// A riichi discard candidate and the kinds it waits on.
struct RiichiCandidate
{
    uint8_t kind = 34;
    uint8_t waitCount = 0;
    std::array<uint8_t, 13> waits{};
};

// What the seat to move may do, as its player sees it.
struct TurnView
{
    int32_t seat = 4;
    // Bit 1 kan, 2 riichi, 4 nine-terminals abort, 8 tsumo.
    int32_t offered = 0;
    std::vector<int32_t> forbidden;
    std::vector<RiichiCandidate> riichi;
    // Per kan option: 1 concealed (or added to a pon), and the tile kind.
    std::vector<std::array<int32_t, 2>> kan;
    std::vector<int32_t> marked;
};

// The claims on a discard (or on a kan being robbed).
struct ClaimView
{
    // Per seat: bit 0 open kan, 1 pon, 2 chi, 3 ron.
    std::array<int32_t, 4> option{};
    // Two tile codes (0x80 red) and the shape of each chi option.
    std::vector<std::array<int32_t, 3>> chi;
    std::vector<std::array<int32_t, 2>> pon;
    int32_t owner = 4;
    int32_t fromRiver = 1;
    int32_t tile = 34;
};

// What a seat's thinking chose: the tile kind, then the seven values of the
// decision (action kind, open flag, advice, no-advice code, target, target
// state, voice for a turn; call kind, option and advice values for a claim).
struct ThinkChoice
{
    std::array<int32_t, 8> value{34, 0, 0, 186, 186, 0, 0, -1};
};

// A seat's waits: kind and count per entry, up to 32.
struct SeatWaits
{
    std::vector<std::array<uint8_t, 2>> entry;
    int32_t handClass = 0;
    int32_t waiting = 0;
};

// The assistant's advice about a seat.
struct OwnAdvice
{
    int32_t standing = 186;
    int32_t plan = 186;
    std::vector<int> details;
    int32_t list = 0;
};

struct PairAdvice
{
    int32_t attitude = 186;
    int32_t tenpai = 186;
    std::vector<int> likely;
    std::vector<int> suspected;
    int32_t value = 186;
    int32_t discards = 186;
    int32_t state = 4;
};

struct AdviceNote
{
    int32_t code = 186;
    int32_t seat = 4;
    int32_t arg = 0;
};
