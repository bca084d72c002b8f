/*
 * Checks a three-place table of best scores kept in a settings store: its defaults, where a new
 * result goes in, and how stored text is read back. A table takes its contents from the store it
 * is constructed on, Insert changes them and Save writes them out, so a second table on the same
 * store shows what was saved. Methods number the places from 0, the stored keys from 1.
 */
#include "ruletools/ExpertRanking.h"

#include "platform/MemorySettingsStore.h"
#include "records/BuiltinCharacters.h"
#include "records/Profile.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> Names(const CExpertRanking& r)
{
    std::vector<std::string> names;
    for (int i = 0; i < CExpertRanking::kPlaces; ++i)
        names.push_back(r.GetPlace(i).name);
    return names;
}

std::vector<int32_t> Scores(const CExpertRanking& r)
{
    std::vector<int32_t> scores;
    for (int i = 0; i < CExpertRanking::kPlaces; ++i)
        scores.push_back(r.GetPlace(i).score);
    return scores;
}

// A store whose writes all fail.
class ReadOnlyStore : public platform::CMemorySettingsStore
{
public:
    // Reads still work as in the memory store, so a table can be constructed and the failure
    // appears on saving.
    bool WriteString(const std::string&, const std::string&, const std::string&) override { return false; }
};
} // namespace

TEST(ExpertRanking, AFreshTableHoldsTheDefaults)
{
    platform::CMemorySettingsStore store;
    const CExpertRanking r(store);
    // The store has no keys yet, so each field falls back on its default.
    EXPECT_EQ(Scores(r), (std::vector<int32_t>{100000, 90000, 80000}));
    for (int i = 0; i < 3; ++i)
    {
        std::string name;
        EXPECT_TRUE(r.GetName(i, name));
        // Stops the test on a null name, since the next line compares a string with it. Place 0
        // pairs with expert 11 and place 2 with expert 9.
        ASSERT_NE(GetBuiltinExpertName(11 - i), nullptr);
        EXPECT_EQ(name, GetBuiltinExpertName(11 - i)) << "the strongest built-in experts, the best first";
        std::string date;
        EXPECT_TRUE(r.GetDateText(i, date));
        EXPECT_EQ(date, "2001/07/01 00:00:00");
    }
}

TEST(ExpertRanking, InsertPlacesAScoreBelowTheLowestGreaterOne)
{
    const RecordTime when{2024, 3, 5, 9, 5, 7};
    struct Case
    {
        const char* why;
        std::string name;
        int32_t score;
        bool inserted;
        std::vector<int32_t> scores;
        // Index the new entry should have, or -1 when it is refused.
        int at;
    };
    const Case cases[] = {
        {"an equal score goes above the old one", "New", 90000, true, {100000, 90000, 90000}, 1},
        {"place 3's score still enters", "New", 80000, true, {100000, 90000, 80000}, 2},
        {"one below place 3 is not ranked", "New", 79999, false, {100000, 90000, 80000}, -1},
        {"the best score goes to place 1", "New", 250000, true, {250000, 100000, 90000}, 0},
        {"between places 1 and 2", "New", 95000, true, {100000, 95000, 90000}, 1},
        {"an empty name is not ranked", "", 500000, false, {100000, 90000, 80000}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        platform::CMemorySettingsStore store;
        CExpertRanking r(store);
        // Qualifies judges the score alone, and place 3's 80000 is enough. In the last case 500000
        // qualifies, yet Insert refuses it for the empty name.
        EXPECT_EQ(r.Qualifies(c.score), c.score >= 80000);
        EXPECT_EQ(r.Insert(c.name, c.score, when), c.inserted);
        EXPECT_EQ(Scores(r), c.scores);
        if (c.at >= 0)
        {
            EXPECT_EQ(r.GetPlace(c.at).name, c.name);
            EXPECT_EQ(r.GetPlace(c.at).date, when);
        }
    }
}

TEST(ExpertRanking, MovedPlacesKeepTheirOwnFieldsAndTheTableRoundTrips)
{
    // Outlives the first table, so the second one has just the stored text to go on.
    platform::CMemorySettingsStore store;
    {
        CExpertRanking r(store);
        // Aoi and Ren both beat the default 100000, leaving one default in place 3, which Sho's
        // score then pushes out.
        ASSERT_TRUE(r.Insert("Aoi", 120000, {2020, 1, 2, 3, 4, 5}));
        ASSERT_TRUE(r.Insert("Ren", 110000, {2021, 11, 12, 13, 14, 15}));
        // A better score moves both down a place, each with its own fields.
        ASSERT_TRUE(r.Insert("Sho", 130000, {2024, 3, 5, 9, 5, 7}));
        EXPECT_EQ(Names(r), (std::vector<std::string>{"Sho", "Aoi", "Ren"}));
        EXPECT_EQ(r.GetPlace(1).date, (RecordTime{2020, 1, 2, 3, 4, 5}));
        EXPECT_EQ(r.GetPlace(2).date, (RecordTime{2021, 11, 12, 13, 14, 15}));
        ASSERT_TRUE(r.Save());
    }
    const CExpertRanking again(store);
    EXPECT_EQ(Names(again), (std::vector<std::string>{"Sho", "Aoi", "Ren"}));
    EXPECT_EQ(Scores(again), (std::vector<int32_t>{130000, 120000, 110000}));
    std::string date;
    EXPECT_TRUE(again.GetDateText(0, date));
    EXPECT_EQ(date, "2024/03/05 09:05:07");
    // ExpertDate2 belongs to index 1, Aoi. Fields are padded with zeros.
    EXPECT_EQ(GetProfileString(store, regkey::kSystem, "ExpertDate2", ""), "2020/01/02 03:04:05");
    EXPECT_EQ(GetProfileString(store, regkey::kSystem, "ExpertScore3", ""), "110000");
}

TEST(ExpertRanking, AccessorsRefuseIndexesOutsideTheTable)
{
    platform::CMemorySettingsStore store;
    // Gives index 1 an empty name before the table is constructed, so GetName fails there although
    // the index is valid.
    WriteProfileString(store, regkey::kSystem, "ExpertName2", "");
    const CExpertRanking r(store);
    for (const int index : {-1, 3})
    {
        SCOPED_TRACE(index);
        // The non-empty start values show that a refused call clears its output.
        std::string name = "x";
        std::string date = "x";
        int32_t score = 7;
        EXPECT_FALSE(r.GetName(index, name));
        EXPECT_EQ(name, "");
        EXPECT_FALSE(r.GetScore(index, score));
        EXPECT_EQ(score, 0);
        EXPECT_FALSE(r.GetDateText(index, date));
        EXPECT_EQ(date, "");
    }
    std::string name;
    EXPECT_FALSE(r.GetName(1, name)) << "an empty stored name";
}

TEST(ExpertRanking, StoredValuesOfAnotherFormReadAsDefaultsOrPlainNumbers)
{
    struct Case
    {
        const char* why;
        std::string date;
        RecordTime expected;
    };
    const RecordTime def = CExpertRanking::kDefaultDate;
    // A wrong form gives the whole default date, while a field that is no number just becomes 0.
    // The ten-character case is exactly 24 characters long, so the field width is what refuses it,
    // not the length limit.
    const Case cases[] = {
        {"the written form", "2024/03/05 09:05:07", {2024, 3, 5, 9, 5, 7}},
        {"fields without leading zeros", "2024/3/5 9:5:7", {2024, 3, 5, 9, 5, 7}},
        {"a field that is no number reads 0", "2024/xx/05 09:05:07", {2024, 0, 5, 9, 5, 7}},
        {"longer than 24 characters", "2024/03/05 09:05:07      x", def},
        {"a field of ten characters", "2024/03/0000000005 1:2:3", def},
        {"a separator missing", "2024/03/05 09:05", def},
        {"no blank between date and time", "2024/03/05-09:05:07", def},
        {"empty", "", def},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        platform::CMemorySettingsStore store;
        WriteProfileString(store, regkey::kSystem, "ExpertDate1", c.date);
        // The leading blank is skipped and reading stops at the x, giving 123456. The score comes
        // out the same for each date, so a bad date does not spoil it.
        WriteProfileString(store, regkey::kSystem, "ExpertScore1", " 123456xyz");
        const CExpertRanking r(store);
        EXPECT_EQ(r.GetPlace(0).date, c.expected);
        EXPECT_EQ(r.GetPlace(0).score, 123456);
    }
}

TEST(ExpertRanking, SaveReportsAFailedWrite)
{
    ReadOnlyStore store;
    CExpertRanking r(store);
    // The failed writes have to reach the caller, who would otherwise take the table as stored.
    EXPECT_FALSE(r.Save());
}
