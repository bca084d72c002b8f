#pragma once

#include "ruletools/RecordTime.h"

#include <array>
#include <cstdint>
#include <string>

namespace platform
{
class CSettingsStore;
}

// The expert parlour's top three: name, the money the place was won with and
// when it was won. Index 0 is place 1. The table lives in the settings
// section "System" (ExpertName1-3, ExpertScore1-3, ExpertDate1-3); it changes
// only through Insert and is written only by Save.
class CExpertRanking
{
public:
    static constexpr int kPlaces = 3;

    struct Place
    {
        std::string name;
        int32_t score = 0;
        RecordTime date;
    };

    // Loads the table at once.
    explicit CExpertRanking(platform::CSettingsStore& store);

    // Reads the three places; a missing value gives its default, a stored
    // date of another form the default date.
    void Load();
    // Writes every value; false when any write fails.
    bool Save();

    // Whether a score reaches the table: at least place 3's score.
    bool Qualifies(int32_t score) const;
    // Puts the entry directly below the lowest place whose score is strictly
    // greater (an equal score goes above), moving the places below down one
    // and dropping the old place 3; the date is now. False for an empty name
    // or a score below place 3. Nothing is written.
    bool Insert(const std::string& name, int32_t score);
    bool Insert(const std::string& name, int32_t score, const RecordTime& when);

    // false for an index outside 0-2 (out is then empty) or an empty name.
    bool GetName(int index, std::string& out) const;
    // false and 0 for an index outside 0-2.
    bool GetScore(int index, int32_t& out) const;
    // "2024/03/05 09:05:07"; false and empty for an index outside 0-2.
    bool GetDateText(int index, std::string& out) const;

    const Place& GetPlace(int index) const { return m_Places[static_cast<std::size_t>(index % kPlaces)]; }

    // The stored form of a date, and its reading: six fields split at "/",
    // "/", " ", ":" and ":", each read as a decimal number. A text longer than
    // 24 characters, with a field of more than 9 characters or without one of
    // the separators is not a stored date: false, date unchanged.
    static std::string FormatDate(const RecordTime& date);
    static bool ParseDate(const std::string& text, RecordTime& date);

    // The places of a table that was never written: the names of the three
    // strongest built-in experts (11, 10 and 9), the best first.
    static std::string DefaultName(int place);
    static constexpr std::array<int32_t, kPlaces> kDefaultScores{100000, 90000, 80000};
    static constexpr RecordTime kDefaultDate{2001, 7, 1, 0, 0, 0};

private:
    static bool IsIndex(int index) { return index >= 0 && index < kPlaces; }

    platform::CSettingsStore& m_Store;
    std::array<Place, kPlaces> m_Places;
};
