/*
 * Converts a CPdatDoc to either of two fixed-size byte records and back, and builds the built-in
 * character's image through the same packing. Packing writes at absolute offsets into a
 * zero-filled buffer, so gaps, unused bytes and text endings are zero without being written.
 * Unpacking compares the exact size first, because the helpers do not check their offsets against
 * the record's length. It then fills a copy of the document and assigns it back only once the
 * statistics and the indices have passed, so a refused record changes nothing. The Put and Get
 * helpers share offsets and place tables, which keeps the two directions in step.
 */
#include "characters/PdatDoc.h"
#include "platform/ByteIO.h"
#include "platform/Cp932.h"

#include <algorithm>
#include <memory>

// The two network records of a character, little-endian, fixed layout:
//
// Short record (15,972 bytes): the profile head (0-195), tutorial topics at
// 196 (32 bits) and 200 (16 bits), 2 reserved bytes, recent scores at 204,
// counters at 256, yaku wins at 360, the 24 statistics records at 1380.
//
// Full record (16,792 bytes): the profile head (0-195), reading values 0-2 as
// bytes at 196, 1 reserved byte, reading values 3-12 at 200, the conditions
// (4 x 40 bytes) at 240, the parameter sets (5 x 124 bytes) at 400, recent
// scores at 1020, counters at 1072, yaku wins at 1176, ThinkKind at 2196, the
// statistics records at 2200.

namespace
{
// Profile head.
constexpr std::size_t kOffUserChara = 0;
constexpr std::size_t kOffRemote = 1;
constexpr std::size_t kOffName = 2;
constexpr std::size_t kNameField = 17;
constexpr std::size_t kOffFace = 19;
constexpr std::size_t kFaceField = 9;
constexpr std::size_t kOffVoice = 28;
constexpr std::size_t kVoiceField = 6;
constexpr std::size_t kOffProfile = 34;
constexpr std::size_t kProfileField = 122;
constexpr std::size_t kOffSex = 156;
constexpr std::size_t kOffAge = 160;
constexpr std::size_t kOffRating = 164;
constexpr std::size_t kOffPassword = 168;
constexpr std::size_t kPasswordField = 17;
// Follows the password field directly (168 + 17 = 185). PutHead leaves bytes 186-191 unwritten, so
// the next integer starts on a multiple of four.
constexpr std::size_t kOffNoSort = 185;
constexpr std::size_t kOffPictureType = 192;

// Short record.
constexpr std::size_t kOffTutorial = 196;
constexpr std::size_t kOffTutorial2 = 200;
// From here the blocks touch: 204 to 256 holds 13 integers, 256 to 360 the 26 counters, 360 to
// 1380 another 255 integers. An array that changes its length moves every offset after it and the
// record size.
constexpr std::size_t kOffShortScores = 204;
constexpr std::size_t kOffShortCounters = 256;
constexpr std::size_t kOffShortYakuWins = 360;
constexpr std::size_t kOffShortStats = 1380;

// Full record.
constexpr std::size_t kOffReadingBytes = 196;
constexpr std::size_t kOffReadingInts = 200;
constexpr std::size_t kOffConditions = 240;
constexpr std::size_t kConditionSize = 40;
constexpr std::size_t kOffPolicies = 400;
constexpr std::size_t kPolicySize = 124;
// The parameter sets end here: 400 + 5 * 124 = 1020. Scores, counters and yaku wins lie 816 bytes
// further on than in the short record; the statistics lie 820 further, since ThinkKind comes
// before them.
constexpr std::size_t kOffFullScores = 1020;
constexpr std::size_t kOffFullCounters = 1072;
constexpr std::size_t kOffFullYakuWins = 1176;
constexpr std::size_t kOffThinkKind = 2196;
constexpr std::size_t kOffFullStats = 2200;

// Where each value of a condition or parameter-set record lies: offset and
// width (1: the low byte, read back as 0..255; 4: the whole value).
struct FieldPlace
{
    // Counted from the start of the condition or parameter set, not of the whole record. The
    // largest in use is 120, so a byte is enough.
    uint8_t offset;
    uint8_t width;
};

// Entry i places value i of the CondRecord. Four-byte values start on multiples of four: value 4
// is the byte at 10, byte 11 is a gap, and value 5 starts at 12.
constexpr FieldPlace kConditionPlaces[CondRecord::kCount] = {
    {0, 4},  {4, 4},  {8, 1},  {9, 1},  {10, 1}, {12, 4}, {16, 4},
    {20, 1}, {24, 4}, {28, 1}, {29, 1}, {32, 4}, {36, 1},
};

// Entry i places value i of the PolicyRecord. The signed sliders (values 2-6 and 13) need the
// four-byte width, because a one-byte place would turn -7 into 249. Example: value 14 of set 2
// lies at 400 + 2 * 124 + 56 = 704.
constexpr FieldPlace kPolicyPlaces[PolicyRecord::kCount] = {
    {0, 4},   {4, 4},   {8, 4},   {12, 4},  {16, 4},  {20, 4},  {24, 4},                    // 0-6
    {28, 4},  {32, 4},  {36, 4},  {40, 4},  {44, 4},                                        // 7-11
    {48, 1},  {52, 4},                                                                      // 12-13
    {56, 1},  {57, 1},  {58, 1},  {59, 1},  {60, 1},  {61, 1},  {62, 1},                    // 14-20
    {64, 4},  {68, 4},                                                                      // 21-22
    {72, 1},  {73, 1},  {74, 1},  {75, 1},  {76, 4},                                        // 23-27
    {80, 1},  {81, 1},  {82, 1},  {83, 1},  {84, 1},  {88, 4},  {92, 1}, {96, 4}, {100, 4}, // 28-36
    {104, 1}, {105, 1}, {106, 1}, {107, 1}, {108, 1}, {109, 1},                             // 37-42
    {112, 4}, {116, 4}, {120, 4},                                                           // 43-45
};

// A text field: the text cut to leave room for the terminating zero, never
// splitting a character.
void PutText(uint8_t* record, std::size_t offset, std::size_t field, const std::string& utf8)
{
    // The limit counts CP932 bytes, not characters: the 17-byte name field takes at most 16. No
    // terminator is written, so the target must already be zero. The second limit in the copy
    // keeps it inside the field whatever length the conversion returns.
    const std::string bytes = platform::ToCp932(platform::Cp932Truncate(utf8, field - 1));
    std::copy_n(bytes.begin(), std::min(bytes.size(), field - 1), record + offset);
}

// A text field of a peer's record: whatever it holds, the text ends at the
// field's last byte at the latest.
std::string GetText(std::span<const uint8_t> record, std::size_t offset, std::size_t field)
{
    const uint8_t* begin = record.data() + offset;
    // The search leaves out the field's last byte. With no zero among the first 16 bytes of a
    // 17-byte field, find returns the end and the text is those 16 bytes.
    const uint8_t* end = std::find(begin, begin + field - 1, uint8_t{0});
    return platform::ToUtf8(std::string(begin, end));
}

void PutI32(uint8_t* record, std::size_t offset, int32_t value)
{
    platform::CByteWriter(record + offset, 4).I32(value);
}

int32_t GetI32(std::span<const uint8_t> record, std::size_t offset)
{
    return platform::CByteReader(record.data() + offset, 4).I32();
}

// The array's type decides how many bytes are written, 4 * N from offset on; nothing here compares
// that with the start of the next block.
template <std::size_t N>
void PutInts(uint8_t* record, std::size_t offset, const std::array<int32_t, N>& values)
{
    for (std::size_t i = 0; i < N; ++i)
        PutI32(record, offset + 4 * i, values[i]);
}

template <std::size_t N>
void GetInts(std::span<const uint8_t> record, std::size_t offset, std::array<int32_t, N>& values)
{
    for (std::size_t i = 0; i < N; ++i)
        values[i] = GetI32(record, offset + 4 * i);
}

// N comes from the place table, which must have one entry for each index of the Record type, as
// both tables here do.
template <class Record, std::size_t N>
void PutPlaced(uint8_t* record, std::size_t offset, const Record& values, const FieldPlace (&places)[N])
{
    for (std::size_t i = 0; i < N; ++i)
    {
        const int32_t v = values[static_cast<int>(i)];
        // Only the low byte survives: 1 comes back as 1, but 300 comes back as 44 and -1 as 255. A
        // value that can be negative or above 255 needs width 4.
        if (places[i].width == 1)
            record[offset + places[i].offset] = static_cast<uint8_t>(v);
        else
            PutI32(record, offset + places[i].offset, v);
    }
}

template <class Record, std::size_t N>
void GetPlaced(std::span<const uint8_t> record, std::size_t offset, Record& values,
               const FieldPlace (&places)[N])
{
    for (std::size_t i = 0; i < N; ++i)
    {
        values[static_cast<int>(i)] = places[i].width == 1 ? record[offset + places[i].offset]
                                                           : GetI32(record, offset + places[i].offset);
    }
}

// One writer runs through the whole block, so each SaveFlat continues where the previous one
// stopped and the records lie in array order.
void PutStats(uint8_t* record, std::size_t offset, const std::array<CPlayStats, CPdatDoc::kStatCount>& stats)
{
    platform::CByteWriter out(record + offset, CPdatDoc::kStatCount * CPlayStats::kFlatSize);
    for (const CPlayStats& s : stats)
        s.SaveFlat(out);
}

// Stops at the first record that fails to load, leaving the earlier ones already overwritten. The
// callers therefore pass the statistics of a temporary document. The subspan needs the full block
// to be present, which their size check ensures.
bool GetStats(std::span<const uint8_t> record, std::size_t offset,
              std::array<CPlayStats, CPdatDoc::kStatCount>& stats)
{
    platform::CByteReader in(record.subspan(offset, CPdatDoc::kStatCount * CPlayStats::kFlatSize));
    for (CPlayStats& s : stats)
    {
        if (!s.LoadFlat(in))
            return false;
    }
    return in.Ok();
}
} // namespace

namespace
{
// Writes the part common to both records. The target must be zero-filled, because the text fields
// and the password field rely on bytes that are not written here.
void PutHead(uint8_t* r, const CPdatDoc& doc)
{
    r[kOffUserChara] = static_cast<uint8_t>(doc.m_UserChara);
    r[kOffRemote] = static_cast<uint8_t>(doc.m_Remote);
    PutText(r, kOffName, kNameField, doc.m_CharaName);
    PutText(r, kOffFace, kFaceField, doc.m_FaceName);
    PutText(r, kOffVoice, kVoiceField, doc.m_VoiceName);
    PutText(r, kOffProfile, kProfileField, doc.m_Profile);
    PutI32(r, kOffSex, doc.m_Sex);
    PutI32(r, kOffAge, doc.m_Age);
    PutI32(r, kOffRating, doc.m_Rating);
    // The password field stays zero: the password guards editing the
    // character on its own machine and never leaves it.
    r[kOffNoSort] = static_cast<uint8_t>(doc.m_NoSort);
    PutI32(r, kOffPictureType, doc.m_PictureType);
}

// Reads the common part without judging the values; the only test after it is the caller's
// HasValidIndices.
void GetHead(std::span<const uint8_t> r, CPdatDoc& doc)
{
    doc.m_UserChara = r[kOffUserChara];
    doc.m_Remote = r[kOffRemote];
    doc.m_CharaName = GetText(r, kOffName, kNameField);
    doc.m_FaceName = GetText(r, kOffFace, kFaceField);
    doc.m_VoiceName = GetText(r, kOffVoice, kVoiceField);
    doc.m_Profile = GetText(r, kOffProfile, kProfileField);
    doc.m_Sex = GetI32(r, kOffSex);
    doc.m_Age = GetI32(r, kOffAge);
    doc.m_Rating = GetI32(r, kOffRating);
    // Replaces the text the document held before with what the field carries, even though PutHead
    // writes nothing there.
    doc.m_Password = GetText(r, kOffPassword, kPasswordField);
    doc.m_NoSort = r[kOffNoSort];
    doc.m_PictureType = GetI32(r, kOffPictureType);
}
} // namespace

// Leaves out the reading values, conditions, parameter sets and ThinkKind; PackNetRecordFull
// carries those, but not the tutorial flags.
std::vector<uint8_t> CPdatDoc::PackNetRecord() const
{
    std::vector<uint8_t> record(kNetRecordSize, 0);
    uint8_t* r = record.data();
    PutHead(r, *this);
    platform::CByteWriter(r + kOffTutorial, 4).U32(m_TutorialFlags);
    // Two bytes only, so 202 and 203 stay zero and the scores start at 204.
    platform::CByteWriter(r + kOffTutorial2, 2).U16(m_TutorialFlags2);
    PutInts(r, kOffShortScores, m_RecentScores);
    PutInts(r, kOffShortCounters, m_Counters);
    PutInts(r, kOffShortYakuWins, m_YakuWins);
    PutStats(r, kOffShortStats, m_Stats);
    return record;
}

std::vector<uint8_t> CPdatDoc::PackNetRecordFull() const
{
    std::vector<uint8_t> record(kNetRecordFullSize, 0);
    uint8_t* r = record.data();
    PutHead(r, *this);
    for (int i = 0; i < 3; ++i)
        r[kOffReadingBytes + static_cast<std::size_t>(i)] = static_cast<uint8_t>(m_Reading[i]);
    // Values 3 to 12 start again from zero in the integer block: value 3 goes to 200 and value 12
    // to 236, ending at 240 where the conditions begin.
    for (int i = 3; i < ReadingRecord::kCount; ++i)
        PutI32(r, kOffReadingInts + 4 * static_cast<std::size_t>(i - 3), m_Reading[i]);
    for (std::size_t n = 0; n < m_Conditions.size(); ++n)
        PutPlaced(r, kOffConditions + n * kConditionSize, m_Conditions[n], kConditionPlaces);
    for (std::size_t n = 0; n < m_Policies.size(); ++n)
        PutPlaced(r, kOffPolicies + n * kPolicySize, m_Policies[n], kPolicyPlaces);
    PutInts(r, kOffFullScores, m_RecentScores);
    PutInts(r, kOffFullCounters, m_Counters);
    PutInts(r, kOffFullYakuWins, m_YakuWins);
    PutI32(r, kOffThinkKind, m_ThinkKind);
    PutStats(r, kOffFullStats, m_Stats);
    return record;
}

// Returns false, with the document untouched, on a wrong size, on statistics that do not load or
// on invalid indices.
bool CPdatDoc::UnpackNetRecord(std::span<const uint8_t> record)
{
    if (record.size() != kNetRecordSize)
        return false;
    // Starting from a copy keeps what the short record does not carry and this method does not
    // reset, such as ThinkKind.
    auto doc = std::make_unique<CPdatDoc>(*this);
    GetHead(record, *doc);
    doc->m_TutorialFlags = platform::CByteReader(record.data() + kOffTutorial, 4).U32();
    doc->m_TutorialFlags2 = platform::CByteReader(record.data() + kOffTutorial2, 2).U16();
    GetInts(record, kOffShortScores, doc->m_RecentScores);
    GetInts(record, kOffShortCounters, doc->m_Counters);
    GetInts(record, kOffShortYakuWins, doc->m_YakuWins);
    if (!GetStats(record, kOffShortStats, doc->m_Stats))
        return false;
    // The short record carries no thinking: a character unpacked from it has
    // no usable parameter sets.
    doc->m_Reading.SetZero();
    for (CondRecord& condition : doc->m_Conditions)
        condition.SetZero();
    for (PolicyRecord& policy : doc->m_Policies)
        policy.SetZero();
    // Must come after the sets are zeroed; otherwise the sets of the previous character would be
    // tested instead.
    if (!doc->HasValidIndices())
        return false;
    // These describe the document and not the record, so they are set here. The file title of the
    // previous character must not stay with the new content.
    doc->m_CurrentVersion = 1;
    doc->m_Valid = 1;
    doc->m_FileTitle.clear();
    *this = *doc;
    return true;
}

// Fails under the same conditions as UnpackNetRecord, but takes the thinking from the record
// instead of zeroing it.
bool CPdatDoc::UnpackNetRecordFull(std::span<const uint8_t> record)
{
    if (record.size() != kNetRecordFullSize)
        return false;
    auto doc = std::make_unique<CPdatDoc>(*this);
    GetHead(record, *doc);
    // The full record has no room for the tutorial flags; without this the copy would keep those
    // of the previous character.
    doc->m_TutorialFlags = 0;
    doc->m_TutorialFlags2 = 0;
    for (int i = 0; i < 3; ++i)
        doc->m_Reading[i] = record[kOffReadingBytes + static_cast<std::size_t>(i)];
    for (int i = 3; i < ReadingRecord::kCount; ++i)
        doc->m_Reading[i] = GetI32(record, kOffReadingInts + 4 * static_cast<std::size_t>(i - 3));
    for (std::size_t n = 0; n < doc->m_Conditions.size(); ++n)
        GetPlaced(record, kOffConditions + n * kConditionSize, doc->m_Conditions[n], kConditionPlaces);
    for (std::size_t n = 0; n < doc->m_Policies.size(); ++n)
        GetPlaced(record, kOffPolicies + n * kPolicySize, doc->m_Policies[n], kPolicyPlaces);
    GetInts(record, kOffFullScores, doc->m_RecentScores);
    GetInts(record, kOffFullCounters, doc->m_Counters);
    GetInts(record, kOffFullYakuWins, doc->m_YakuWins);
    doc->m_ThinkKind = GetI32(record, kOffThinkKind);
    // The indices come from the record here, so this test keeps an aim or wariness position out of
    // range from reaching code that indexes with it.
    if (!GetStats(record, kOffFullStats, doc->m_Stats) || !doc->HasValidIndices())
        return false;
    doc->m_CurrentVersion = 1;
    doc->m_Valid = 1;
    doc->m_FileTitle.clear();
    *this = *doc;
    return true;
}

// ---- the built-in default character

namespace
{
// In ReadingRecord index order: three on/off rules, then the ten strengths.
constexpr int32_t kDefaultReading[ReadingRecord::kCount] = {1, 1, 1, 5, 10, 7, 7, 0, 6, 7, 0, 4, 0};

// In CondRecord index order; row n belongs to parameter set n + 1. Row 0 reads: from round 6
// (South 3), place 2 or lower, less than 8000 behind the top. Row 1 differs only in its last
// value, which turns the gap test into 8000 or more.
constexpr int32_t kDefaultConditions[CPdatDoc::kConditionCount][CondRecord::kCount] = {
    {1, 6, 0, 0, 1, 2, 1, 0, 0, 0, 1, 8000, 0},
    {1, 6, 0, 0, 1, 2, 1, 0, 0, 0, 1, 8000, 1},
    {1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0},
    {1, 6, 0, 0, 1, 1, 2, 0, 0, 0, 0, 0, 0},
};

// In PolicyRecord index order, with the second line of each set starting at index 23. Values 7-11
// are wariness positions and must stay within 0-4; in these sets each is a permutation, such as 2,
// 1, 0, 4, 3.
constexpr int32_t kDefaultPolicies[CPdatDoc::kParamSetCount][PolicyRecord::kCount] = {
    {2, 10, 0, -7, 0,  7, 0, 2, 1, 0, 4, 3, 0, 7,      1, 0, 1, 0, 0, 0, 0, 3, 0,
     1, 1,  1, 1,  10, 1, 1, 0, 0, 0, 0, 0, 0, 500000, 0, 1, 1, 0, 0, 0, 0, 0, 0},
    {2, 10, -2, -7, 2,  7, -1, 2, 1, 0, 4,    3, 0, 5,      0, 0, 1, 1, 0, 0, 0, 3, 0,
     1, 1,  1,  1,  10, 1, 0,  0, 0, 0, 8000, 1, 0, 500000, 0, 1, 1, 0, 0, 0, 0, 0, 0},
    {1, 0, 2, 2, 5,  10, 0, 0, 1, 2, 3,    4, 0, 3,      1, 0, 1, 0, 0, 0, 0, 1, 3900,
     1, 1, 1, 1, 18, 0,  0, 0, 0, 0, 8000, 1, 0, 500000, 0, 1, 1, 0, 0, 0, 1, 2, 3},
    {0, 0, 5, -3, 3,  10, -6, 0, 1, 2, 3, 4, 0, 5,      1, 0, 1, 0, 0, 1, 0, 1, 0,
     1, 1, 1, 1,  10, 1,  1,  0, 0, 0, 0, 0, 0, 500000, 0, 1, 1, 0, 0, 0, 1, 2, 3},
    {0, 0, -10, 10, 10, 10, 10, 2, 1, 0, 4,    3, 0, -10,    0, 0, 0, 0, 0, 0, 0, 3, 0,
     0, 0, 0,   0,  18, 0,  1,  0, 0, 0, 8000, 1, 0, 500000, 0, 1, 1, 0, 1, 1, 3, 5, 7},
};

// Fields not assigned here keep what the CPdatDoc constructor gives them. The bytes come from
// PackNetRecordFull, so a change to the full layout changes this image too.
std::vector<uint8_t> BuildDefaultCharaImage()
{
    auto doc = std::make_unique<CPdatDoc>();
    doc->m_CharaName = "Daiuchi";
    doc->m_FaceName = "TEST0";
    doc->m_Sex = 2;
    doc->m_Age = -1;
    doc->m_Rating = 1025;
    doc->m_PictureType = 0;
    doc->m_NoSort = 0;
    doc->m_ThinkKind = 0;
    for (int i = 0; i < ReadingRecord::kCount; ++i)
        doc->m_Reading[i] = kDefaultReading[i];
    for (int n = 0; n < CPdatDoc::kConditionCount; ++n)
    {
        for (int i = 0; i < CondRecord::kCount; ++i)
            doc->m_Conditions[static_cast<std::size_t>(n)][i] = kDefaultConditions[n][i];
    }
    for (int n = 0; n < CPdatDoc::kParamSetCount; ++n)
    {
        for (int i = 0; i < PolicyRecord::kCount; ++i)
            doc->m_Policies[static_cast<std::size_t>(n)][i] = kDefaultPolicies[n][i];
    }
    std::vector<uint8_t> image = doc->PackNetRecordFull();
    // The image's statistics are all zero bytes, not cleared records (a
    // cleared record holds a fold-turn sum of 20).
    std::fill(image.begin() + kOffFullStats, image.end(), uint8_t{0});
    return image;
}
} // namespace

const std::vector<uint8_t>& CPdatDoc::GetDefaultCharaImage()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The language makes this initialisation happen once even with several threads.
    static const std::vector<uint8_t> image = BuildDefaultCharaImage();
    return image;
}
