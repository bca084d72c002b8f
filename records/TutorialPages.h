#pragma once

#include <array>
#include <span>

// The beginner parlour's step-up tutorial: eighteen pages of what the host
// says, each with a kind, the page that follows, the host's recorded phrase
// and up to three lines, some of which are answers the user can choose.
namespace tutorial
{
inline constexpr int kPageCount = 18;
inline constexpr int kMaxLines = 3;
// The first page of a first visit and of a return.
inline constexpr int kFirstVisitPage = 0;
inline constexpr int kReturnPage = 9;
// The phrase of leaving with Esc or the right button.
inline constexpr int kLeaveVoice = 47;

enum PageKind
{
    kChoices = 0,   // waits for a choice
    kSpeak = 1,     // speaks, then goes on to the next page
    kHelp = 2,      // opens the beginner help and waits for "ＯＫ"
    kQuiz = 3,      // runs the scoring quiz, then goes on
    kStartGame = 4, // starts the game once the phrase has ended
    kFarewell = 5,  // says goodbye and returns to the main menu
};

enum LineKind
{
    kText = 0, // plain text
    kGoTo = 1, // a choice that opens its target page
    kPlay = 2, // a choice that starts the beginner game
};

struct Line
{
    const char* text; // UTF-8
    int kind;
    int target;
};

struct Page
{
    int kind;
    int next;  // the page after kinds 1 and 3; -1 none
    int voice; // 0 none
    int lineCount;
    std::array<Line, kMaxLines> lines;
};

// Page 0-17; nullptr outside.
const Page* GetPage(int page);
bool IsChoice(const Line& line);
// Whether the page shows its choices highlighted (kinds 0 and 2).
bool HasChoices(int page);
// The first choice of the page; -1 when it has none.
int FirstChoice(int page);
// The choice before (step -1) or after (step +1) a line, wrapping around and
// skipping plain lines; -1 when the page has no choice.
int MoveChoice(int page, int line, int step);

// Where a choice leads.
struct Outcome
{
    enum Kind
    {
        kIgnored, // not a choice line of the page
        kPage,    // to page `page`
        kGame,    // start the beginner game
    } kind;
    int page;
};
Outcome Choose(int page, int line);
} // namespace tutorial
