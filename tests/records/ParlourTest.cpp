/*
 * Checks the rules of a parlour run and the texts that go with it. A run starts with money, pays a
 * fee to join a table, and settles each game into money, rank points and a count of finished
 * games; those numbers then decide which tables are open, which greeting is given and how strong
 * the opponents are. The whole state is in ParlourState, which the functions take and change. The
 * last two tests compare the texts with a golden list and read damaged copies of the text table;
 * both open files by relative path, so the working directory matters.
 */
#include "records/Parlour.h"

#include "records/BuiltinCharacters.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Builds a state from the few numbers a case cares about; whatever is not named stays at zero or
// at its default.
ParlourState RunState(int32_t money, std::array<int32_t, 4> plays = {}, int32_t games = 0,
                      int32_t rankPoints = 0)
{
    ParlourState s;
    s.money = money;
    s.plays = plays;
    s.games = games;
    s.rankPoints = rankPoints;
    return s;
}

// Names in the order of their built-in numbers, which the opponents test turns round to stand for
// the catalogue.
std::vector<std::string> Experts()
{
    std::vector<std::string> names;
    for (int i = 0; i < parlour::kExperts; ++i)
        names.emplace_back(GetBuiltinExpertName(i));
    return names;
}
} // namespace

TEST(Parlour, TableJoinsWhileVisitsAndMoneyAllow)
{
    struct Case
    {
        ParlourState state;
        int table;
        bool joinable;
        const char* why;
    };
    // Each limit is tried on both sides: 1000 G is enough for table 0 and 999 is not, and four
    // visits leave room for a fifth while five do not. Tables count from 0, so index 3 is the one
    // called table 4.
    const Case cases[] = {
        {RunState(1000), 0, true, "exactly the fee"},
        {RunState(999), 0, false, "one G short of the fee"},
        {RunState(1000, {4, 0, 0, 0}), 0, true, "the fifth visit"},
        {RunState(1000, {5, 0, 0, 0}), 0, false, "five visits used"},
        {RunState(9999), 3, false, "table 4 costs 10000"},
        {RunState(10000, {0, 0, 0, 5}), 3, false, "table 4 visited five times"},
        {RunState(50000), 4, false, "no fifth table"},
        {RunState(50000), -1, false, "no table before the first"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(parlour::CanJoin(c.state, c.table), c.joinable);
    }
    // Table 0 is used up and 1000 G pays for no other. With 3000 G the next table comes within
    // reach, so the run can go on.
    EXPECT_FALSE(parlour::AnyTableJoinable(RunState(1000, {5, 0, 0, 0})));
    EXPECT_TRUE(parlour::AnyTableJoinable(RunState(3000, {5, 0, 0, 0})));
}

TEST(Parlour, GreetingFollowsTheFirstCaseThatHolds)
{
    struct Case
    {
        int32_t games;
        bool left, noTable, firstVisit;
        parlour::Greeting greeting;
        int voice;
    };
    using G = parlour::Greeting;
    // Rows with several conditions set fix the order of the tests: 20 games beat everything,
    // having left beats having no table, no table beats games played, and games played beat the
    // first visit. 19 and 20 games mark the edge of a finished run.
    const Case cases[] = {
        {20, true, true, true, G::RunOver, 53},      {25, false, false, false, G::RunOver, 53},
        {19, true, true, true, G::Left, 48},         {3, false, true, true, G::NoTable, 51},
        {1, false, false, true, G::GamesPlayed, 50}, {0, false, false, true, G::FirstVisit, 49},
        {0, false, false, false, G::Return, 52},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.voice);
        // Whether a table is open is passed in as noTable and not worked out from the money here;
        // the NoTable row has 50000 G.
        const G g = parlour::ChooseGreeting(RunState(50000, {}, c.games), c.left, c.noTable, c.firstVisit);
        EXPECT_EQ(g, c.greeting);
        EXPECT_EQ(parlour::GreetingVoice(g), c.voice);
    }
    EXPECT_EQ(parlour::GreetingLines(G::RunOver).size(), 4u);
    EXPECT_EQ(parlour::GreetingLines(G::NoTable).front(), "はっはっは。勝負は時の運とも言うからの。");
    EXPECT_EQ(parlour::GreetingLines(G::Return).back(), "心ゆくまで精進してゆけぃ");
}

TEST(Parlour, StrengthIsTheAverageRankPointsPerGame)
{
    struct Case
    {
        int32_t games, rankPoints;
        int strength;
    };
    // An average below 4 gives strength 0, from 4 to below 8 gives 1, and 8 or more gives 2: 7
    // points in 2 games are 3.5 and stay at 0, while 15 in 2 are 7.5 and stay at 1. With no games
    // there is nothing to divide by, and the strength is 1 whatever the points.
    const Case cases[] = {
        {0, 0, 1}, {0, 50, 1}, {1, 2, 0}, {2, 7, 0}, {1, 4, 1}, {2, 15, 1}, {1, 8, 2}, {3, 42, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rankPoints << " points in " << c.games << " games");
        EXPECT_EQ(parlour::Strength(RunState(0, {}, c.games, c.rankPoints)), c.strength);
    }
    EXPECT_EQ(parlour::OpponentGreeting(0, 1), "楽しませてもらおうかの。");
    EXPECT_EQ(parlour::OpponentGreeting(11, 2), "そろそろ、本気を出すとするかのぉ。");
    // Opponents are numbered 0 to 11; a number beyond them gives an empty text.
    EXPECT_EQ(parlour::OpponentGreeting(12, 0), "");
}

TEST(Parlour, StartRunResetsTheRunButKeepsTheOpponents)
{
    ParlourState s = RunState(120, {5, 5, 2, 1}, 20, 90);
    // StartRun must leave this alone, because the opponents are chosen by ChooseOpponents in a
    // step of its own.
    s.opponents[4] = 7;
    parlour::StartRun(s);
    EXPECT_EQ(s.money, 50000);
    EXPECT_EQ(s.games, 0);
    EXPECT_EQ(s.rankPoints, 0);
    EXPECT_EQ(s.plays, (std::array<int32_t, 4>{}));
    EXPECT_EQ(s.opponents[4], 7);
}

TEST(Parlour, OpponentsFollowTheCatalogueOrder)
{
    // The catalogue lists the weakest first and holds other characters too.
    std::vector<std::string> names = {"Someone"};
    const std::vector<std::string> experts = Experts();
    // Adds the experts from 11 down to 0, with strangers at the front and in the middle. Strangers
    // must be skipped without taking up a slot.
    for (int i = parlour::kExperts - 1; i >= 0; --i)
    {
        names.push_back(experts[static_cast<std::size_t>(i)]);
        if (i == 6)
            names.push_back("Another");
    }
    ParlourState s;
    ASSERT_TRUE(parlour::ChooseOpponents(names, s));
    // Slots follow the catalogue, not the built-in numbers: the first expert met is number 11 and
    // goes to slot 0.
    for (int i = 0; i < parlour::kExperts; ++i)
        EXPECT_EQ(s.opponents[static_cast<std::size_t>(i)], parlour::kExperts - 1 - i);
    // Table 1, place 2 is slot 1 * 3 + 2 = 5, which holds expert 11 - 5 = 6.
    EXPECT_EQ(parlour::OpponentAt(s, 1, 2), 6);

    // One expert missing: only eleven are found.
    names.erase(names.begin() + 3);
    ParlourState missing;
    EXPECT_FALSE(parlour::ChooseOpponents(names, missing));
}

TEST(Parlour, SettlementPaysTheStakeAndCountsFinishedGames)
{
    struct Case
    {
        int table, result;
        int32_t score;
        int place;
        int32_t money, games, rankPoints;
        bool left;
        const char* why;
    };
    // The score is multiplied by the table's rate: 35 * 100 at table 0 adds 3500, -42 * 1000 at
    // table 3 takes 42000 and leaves 8000, and 5 * 300 at table 1 adds 1500. Places 1 to 4 earn
    // 14, 6, 2 and 0 rank points. Money and points are booked even for results 0 and 3, which
    // leave the parlour and do not count as a game.
    const Case cases[] = {
        {0, 1, 35, 1, 53500, 1, 14, false, "a win at table 1"},
        {3, 2, -42, 4, 8000, 1, 0, false, "fourth place pays but earns no points"},
        {1, 0, 5, 2, 51500, 0, 6, true, "an abandoned game does not count"},
        {2, 3, 0, 3, 50000, 0, 2, true, "result 3 leaves the parlour too"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        ParlourState s = RunState(50000);
        s.table = c.table;
        // Starts as the opposite of what is expected, so SettleGame has to set the flag in both
        // directions, not just raise it.
        bool left = !c.left;
        parlour::SettleGame(s, c.result, c.score, c.place, left);
        EXPECT_EQ(s.money, c.money);
        EXPECT_EQ(s.games, c.games);
        EXPECT_EQ(s.rankPoints, c.rankPoints);
        EXPECT_EQ(left, c.left);
    }
    // The fee of table 2 is exactly the 5000 G at hand, so the money ends at 0, and the visit is
    // counted in the same step.
    ParlourState s = RunState(5000);
    s.table = 2;
    parlour::PayTableFee(s);
    EXPECT_EQ(s.money, 0);
    EXPECT_EQ(s.plays[2], 1);
}

TEST(Parlour, PagesWrapAndLinesReadAsShown)
{
    // There are five pages, 0 to 4, and a step past either end comes out at the other.
    EXPECT_EQ(parlour::StepPage(0, -1), 4);
    EXPECT_EQ(parlour::StepPage(4, 1), 0);
    EXPECT_EQ(parlour::StepPage(2, 1), 3);
    EXPECT_EQ(parlour::StepPage(2, -1), 1);
    // The index counts from 0 and the text from 1. The second number is the rate that the
    // settlement uses.
    EXPECT_EQ(parlour::TableTermsLine(3), "第４卓  参加料 10000G   レート 1000点につき 1000G です。");
    // The amount is padded on the left, so 1000 has four spaces before it.
    EXPECT_EQ(parlour::MoneyLine(1000), "現在の持ち金は、    1000G です。");
    // Five visits less the three made leave two. The line looks at visits alone: the state has no
    // money, yet two more are offered.
    EXPECT_EQ(parlour::VisitsLine(RunState(0, {3, 5, 0, 0}), 0), "あと 2 回参加できます。");
    EXPECT_EQ(parlour::VisitsLine(RunState(0, {3, 5, 0, 0}), 1), "この卓には、参加できません。");
}

// Every text of the parlour as the program gives it, one line each, in the
// form of ParlourTextsGolden.txt.
std::vector<std::string> ParlourTextLines()
{
    using parlour::Greeting;
    // Makes an empty answer visible in the list, so an out-of-range number that suddenly produced
    // a text would be noticed.
    const auto orNone = [](const std::string& text) { return text.empty() ? std::string("(none)") : text; };
    std::vector<std::string> lines;
    // The golden list knows the greetings by their position in this array, so changing the order
    // changes the expected lines.
    const Greeting greetings[] = {Greeting::RunOver,     Greeting::Left,       Greeting::NoTable,
                                  Greeting::GamesPlayed, Greeting::FirstVisit, Greeting::Return};
    for (std::size_t g = 0; g < std::size(greetings); ++g)
    {
        const std::vector<std::string> said = parlour::GreetingLines(greetings[g]);
        for (std::size_t k = 0; k < said.size(); ++k)
            lines.push_back("greeting " + std::to_string(g) + " " + std::to_string(k) + "\t" + said[k]);
    }
    // Runs one step past the valid numbers at both ends, for opponents as well as strengths, so
    // the list also records what bad input gives: 14 opponents with 5 strengths each, 70 lines.
    for (int opponent = -1; opponent <= parlour::kExperts; ++opponent)
        for (int strength = -1; strength <= 3; ++strength)
            lines.push_back("opponent " + std::to_string(opponent) + " " + std::to_string(strength) + "\t" +
                            orNone(parlour::OpponentGreeting(opponent, strength)));
    // Tables get the same treatment, from -1 up to the first number past the last table.
    for (int table = -1; table <= parlour::kTables; ++table)
        lines.push_back("table " + std::to_string(table) + "\t" + orNone(parlour::TableTermsLine(table)));
    return lines;
}

TEST(Parlour, EveryTextIsAsTheGoldenListHasIt)
{
    std::ifstream in("ParlourTextsGolden.txt", std::ios::binary);
    ASSERT_TRUE(in) << "ParlourTextsGolden.txt is missing";
    std::vector<std::string> golden;
    // Blank lines and lines starting with '#' in the golden file are not texts and are skipped
    // before counting.
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.front() != '#')
            golden.push_back(line);
    const std::vector<std::string> lines = ParlourTextLines();
    // The loop below indexes both lists with one counter, so a difference in length has to stop
    // the test here.
    ASSERT_EQ(lines.size(), golden.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], golden[i]);
}

TEST(Parlour, ADamagedOrMissingTableSaysSoInPlaceOfEveryText)
{
    // The table built into the program must read without a fault before damaged copies of it say
    // anything.
    EXPECT_EQ(parlour::BuiltInParlourTexts().Error(), "");
    std::ifstream in("../../resources/parlour.txt", std::ios::binary);
    const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(table.empty());
    // Gives a copy of the table with the first match of a line replaced, or taken out together
    // with its line end when the replacement is empty. A line that is not found leaves the copy
    // intact, and the case then fails because the expected fault does not appear.
    const auto changed = [&table](const std::string& line, const std::string& with)
    {
        std::string text = table;
        const std::size_t at = text.find(line + "\n");
        if (at != std::string::npos)
            text.replace(at, line.size() + 1, with.empty() ? "" : with + "\n");
        return text;
    };
    struct Case
    {
        std::string table;
        const char* fault;
    };
    // Each row damages one thing and names a part of the message it must cause. Without its
    // "[tables]" heading that section's keys run into the one before and repeat keys there. A key
    // with nothing after the tab counts as no text, like a missing line. The row with an empty
    // fault is a change the reader has to accept.
    const std::vector<Case> cases = {
        {"", "no section [greeting runover]"},
        {changed("[tables]", ""), "a key given twice"},
        {changed("[expert 4]", "[expert 4]\n3\tone too many"), "[expert 4]: \"3\" is no key"},
        {changed("2\t日を改めて、また来るがいい", ""), ""},
        {changed("0\tまたですか・・・。", "0\t"), "[expert 10]: no text 0"},
        {changed("[greeting left]", "greeting left"), "line "},
        {changed("1\tがんばっておるな。わしも負けられんわい！", ""), "[greeting played]: no text 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fault);
        const parlour::CParlourTexts texts = parlour::CParlourTexts::Read(c.table);
        if (*c.fault == '\0')
        {
            // A greeting may have fewer lines.
            EXPECT_EQ(texts.Error(), "");
            // One of the two lines of this greeting was taken out, and the remaining one still
            // makes a valid section.
            EXPECT_EQ(texts.Greeting(parlour::Greeting::NoTable).size(), 1u);
            continue;
        }
        const std::string& error = texts.Error();
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix; the detail may stand anywhere after it.
        EXPECT_EQ(error.rfind("雀荘の文章表が壊れています（", 0), 0u) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        // One fault anywhere replaces every valid text, including those of undamaged sections, so
        // the damage cannot go unseen.
        EXPECT_EQ(texts.Greeting(parlour::Greeting::FirstVisit), std::vector<std::string>{error});
        EXPECT_EQ(texts.Opponent(11, 2), error);
        // Numbers out of range stay empty even with a damaged table: opponent 12 and table 4 do
        // not exist, so there is no text for the error to replace.
        EXPECT_EQ(texts.Opponent(12, 0), "");
        EXPECT_EQ(texts.Table(3), error);
        EXPECT_EQ(texts.Table(4), "");
    }
}
