/*
 * Walks the tutorial's page graph and compares it with a second copy of the table kept here. For
 * each page it checks the stored data, then tries each line as a choice and looks at where that
 * leads. A separate test covers moving the selection, which must pass over plain text lines and
 * wrap at the ends. Indexes outside the table must give harmless results.
 */
#include "records/TutorialPages.h"

#include <gtest/gtest.h>

namespace
{
// One row for each page, found by its index; next is -1 where no following page is set.
struct Expected
{
    int kind;
    int voice;
    int next;
    // Where each line leads: -1 plain text, -2 the game, else the page.
    std::array<int, 3> lines;
};

// The page table as the tutorial must run, written out independently.
constexpr int T = -1;
constexpr int G = -2;
constexpr std::array<Expected, tutorial::kPageCount> kExpected = {{
    {0, 31, -1, {T, 3, 1}},
    {1, 32, 2, {T, T, T}},
    {2, 0, -1, {T, T, 5}},
    {0, 33, -1, {T, 4, 6}},
    {0, 34, -1, {T, G, 8}},
    {0, 35, -1, {T, 6, 8}},
    {3, 36, 7, {T, T, T}},
    {0, 37, -1, {T, G, 8}},
    {5, 38, -1, {T, T, T}},
    {0, 39, -1, {T, 12, 10}},
    {1, 40, 11, {T, T, T}},
    {2, 0, -1, {T, T, 14}},
    {0, 41, -1, {T, 13, 15}},
    {0, 42, -1, {T, G, 17}},
    {0, 43, -1, {T, 15, 17}},
    {3, 44, 16, {T, T, T}},
    {0, 45, -1, {T, G, 17}},
    {5, 46, -1, {T, T, T}},
}};
} // namespace

TEST(TutorialPages, EveryChoiceOfEveryPageLeadsWhereTheTableSays)
{
    for (int page = 0; page < tutorial::kPageCount; ++page)
    {
        SCOPED_TRACE(page);
        const tutorial::Page* p = tutorial::GetPage(page);
        ASSERT_NE(p, nullptr);
        const Expected& e = kExpected[static_cast<std::size_t>(page)];
        EXPECT_EQ(p->kind, e.kind);
        EXPECT_EQ(p->voice, e.voice);
        EXPECT_EQ(p->next, e.next);
        for (int line = 0; line < tutorial::kMaxLines; ++line)
        {
            SCOPED_TRACE(line);
            const tutorial::Outcome o = tutorial::Choose(page, line);
            const int want = e.lines[static_cast<std::size_t>(line)];
            // The page number is compared just for kPage outcomes; the other two kinds carry no
            // expectation for it.
            if (want == T)
                EXPECT_EQ(o.kind, tutorial::Outcome::kIgnored);
            else if (want == G)
                EXPECT_EQ(o.kind, tutorial::Outcome::kGame);
            else
            {
                EXPECT_EQ(o.kind, tutorial::Outcome::kPage);
                EXPECT_EQ(o.page, want);
            }
        }
        EXPECT_EQ(tutorial::HasChoices(page), e.kind == tutorial::kChoices || e.kind == tutorial::kHelp);
    }
    // Pages run from 0 to 17, so 18 is the first index past the end.
    EXPECT_EQ(tutorial::GetPage(18), nullptr);
    EXPECT_EQ(tutorial::Choose(18, 1).kind, tutorial::Outcome::kIgnored);
    EXPECT_EQ(tutorial::Choose(0, -1).kind, tutorial::Outcome::kIgnored);
}

TEST(TutorialPages, MovingBetweenChoicesWrapsAndSkipsText)
{
    struct Case
    {
        int page, line, step, result;
    };
    const Case cases[] = {
        {0, 1, 1, 2},  {0, 2, 1, 1},   {0, 1, -1, 2},
        {0, 2, -1, 1}, {2, 2, 1, 2},   {2, 2, -1, 2}, // the help page has one choice
        {1, 0, 1, -1}, {6, 0, -1, -1},                // pages without choices
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " line " << c.line << " step " << c.step);
        EXPECT_EQ(tutorial::MoveChoice(c.page, c.line, c.step), c.result);
    }
    EXPECT_EQ(tutorial::FirstChoice(0), 1);
    EXPECT_EQ(tutorial::FirstChoice(11), 2);
    // Page 8 has text lines only, so there is no first choice to give.
    EXPECT_EQ(tutorial::FirstChoice(8), -1);
}
