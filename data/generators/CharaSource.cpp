/*
 * Parses the text source of a character into a CharaSource and stops at the first broken rule.
 * ReadCharaSource clears the output, runs the parser over the lines, and after success sets the
 * title of the lines and fills blank situation rows. A section head sets the current part and
 * index, and these decide where the key lines after it are stored. Limits on a single value are
 * checked as it is read; rules about the whole source wait until the last line. After a failure
 * the output holds whatever was stored up to then, so it must not be used.
 */
#include "data/generators/CharaSource.h"

#include "characters/CharaRecords.h"
#include "platform/Cp932.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace
{
// The position of a key is its event number, which indexes EventLines, Readings and the event
// counts. Reordering the keys would send lines to other events and break kEventOfVoiceKind.
constexpr std::array<const char*, CSerifuSet::kEventKinds> kEventKeys = {
    "chi",    "pon",         "kan",   "tsumo", "ron",    "riichi", "openriichi",
    "dealin", "otherriichi", "start", "first", "middle", "last",
};
// The position of a key is the table number in SituationLines and in the situation counts.
constexpr std::array<const char*, CSerifuSet::kSituationTables> kSituationKeys = {
    "talk", "inriichi", "riichi1", "riichi2", "riichi3", "aftertsumo", "afterron",
};
// Voice kinds 0-12 (ron, chi, pon, riichi, open riichi, tsumo, kan, dealing in, another's riichi,
// match start, results) by speech event.
constexpr std::array<int, CSerifuSet::kEventKinds> kEventOfVoiceKind = {4, 0, 1, 5,  6,  3, 2,
                                                                        7, 8, 9, 10, 11, 12};

// Carriage returns go too, so a source with CRLF line ends reads the same. A text of nothing but
// blanks gives an empty string.
std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// The whole text must be one decimal number: an empty text, "12x", "+5" or a value too large for
// int is refused. With "12x" out has already become 12, so use it only after true.
bool ParseInt(const std::string& text, int& out)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end;
}

// A text that survives the trip to CP932 and back.
bool HasCp932Form(const std::string& text)
{
    const auto cp = platform::Cp932FromUtf8(text);
    if (!cp)
        return false;
    // The way back catches a text that converts but returns changed.
    const auto back = platform::Utf8FromCp932(*cp);
    return back && *back == text;
}

// Decodes the UTF-8 by hand and stops at the first character outside the accepted ranges. An empty
// text passes, which is why Voiced tests for that first.
bool IsKana(const std::string& text)
{
    // Hiragana, katakana, the long-vowel mark and Japanese punctuation: the
    // Japanese voice of the speech synthesiser reads these and no kanji.
    for (std::size_t i = 0; i < text.size();)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        // ASCII passes as it is, so spaces, digits and Latin letters are accepted in a reading.
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        // The accepted ranges all lie where UTF-8 takes three bytes, so any other lead byte fails.
        // The length test keeps the two reads below inside the text when a sequence is cut short.
        if ((c & 0xF0) != 0xE0 || i + 2 >= text.size())
            return false;
        // Four bits come from the lead byte and six from each of the others: E3 81 82 gives 0x3000
        // | 0x40 | 0x02 = 0x3042, a hiragana letter.
        const uint32_t cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                            (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
        // The last range holds the full-width forms of ASCII. Half-width katakana start at 0xFF61
        // and are refused.
        const bool kana = (cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x3000 && cp <= 0x303F) ||
                          (cp >= 0xFF01 && cp <= 0xFF5E);
        if (!kana)
            return false;
        i += 3;
    }
    return true;
}

// The allowed range of parameter-set value i.
std::pair<int, int> PolicyRange(int i)
{
    switch (i)
    {
    case 0:
        return {0, 2};
    case 1:
        return {0, 10};
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 13:
        return {-10, 10};
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
        return {0, 4};
    case 21:
    case 27:
    case 43:
    case 44:
    case 45:
        return {0, 30};
    case 22:
    case 33:
    case 35:
        return {0, 100000};
    case 36:
        return {0, 500000};
    // A value without a case above takes 0 or 1, so a new field with a wider range needs its own
    // case.
    default:
        return {0, 1};
    }
}

// The allowed range of condition value i, both ends included; i is the position that
// CondRecord::FindField returns.
std::pair<int, int> ConditionRange(int i)
{
    switch (i)
    {
    case 1:
        return {0, 15};
    case 5:
        return {1, 4};
    case 6:
        return {0, 2};
    case 8:
    case 11:
        return {0, 200000};
    default:
        return {0, 1};
    }
}

// Serves one source: the counts and the current section are not reset, so a second Run would go on
// from the first. It writes straight into the caller's CharaSource, which must outlive it.
class CParser
{
public:
    CParser(const std::string& path, CharaSource& out) : m_path(path), m_out(out) {}

    bool Run(std::string& error)
    {
        std::ifstream in(m_path);
        if (!in)
            return Fail(error, "cannot open the file");
        std::string raw;
        while (std::getline(in, raw))
        {
            ++m_line;
            // Trimming comes before the tests, so indented heads and comments are recognised as
            // well.
            const std::string line = Trim(raw);
            if (line.empty() || line[0] == '#')
                continue;
            if (line.front() == '[')
            {
                // A lone "[" already fails the first test, so size() - 2 cannot wrap below zero
                // here.
                if (line.back() != ']' || !Section(line.substr(1, line.size() - 2)))
                    return Fail(error, std::string("unknown section ") + line);
                continue;
            }
            // The first "=" splits the line, so a value may contain more of them.
            const auto eq = line.find('=');
            if (eq == std::string::npos)
                return Fail(error, "a line without \"=\"");
            const std::string key = Trim(line.substr(0, eq));
            const std::string value = Trim(line.substr(eq + 1));
            // Checked here once for all sections, so the handlers below need not test the encoding
            // themselves.
            if (!HasCp932Form(value))
                return Fail(error, std::string("a text without a CP932 form: ") + value);
            std::string why;
            if (!Value(key, value, why))
                return Fail(error, key + ": " + why);
        }
        // What Complete finds belongs to no single line; zero makes Fail leave the line number
        // out.
        m_line = 0;
        std::string why;
        if (!Complete(why))
            return Fail(error, why);
        return true;
    }

private:
    // The section that key lines belong to. None lasts until the first head, and Value refuses
    // keys during it.
    enum class Part
    {
        None,
        Profile,
        Reading,
        Set,
        Condition,
        Voice,
        Face,
        Lines
    };

    // Builds "path:12: Age: not a number", or "path: ..." when the line number is 0. It returns
    // false so that callers can fail in one statement.
    bool Fail(std::string& error, const std::string& what) const
    {
        error = m_path;
        if (m_line > 0)
        {
            error += ':';
            error += std::to_string(m_line);
        }
        error += ": ";
        error += what;
        return false;
    }

    // Takes the head without its brackets, so "Set 2" gives the word "Set" and n = 2. False means
    // an unknown word or a number outside the section's range.
    bool Section(const std::string& head)
    {
        std::istringstream s(head);
        std::string word;
        s >> word;
        // A head without a number leaves -1 here, which the tests for Set and Condition refuse.
        int n = -1;
        s >> n;
        // Kept as written: sets count from 0 and conditions from 1, so Value subtracts 1 for a
        // condition.
        m_index = n;
        if (word == "Profile")
            m_part = Part::Profile;
        else if (word == "Reading")
            m_part = Part::Reading;
        else if (word == "Set" && n >= 0 && n < CPdatDoc::kParamSetCount)
            m_part = Part::Set;
        else if (word == "Condition" && n >= 1 && n <= CPdatDoc::kConditionCount)
            m_part = Part::Condition;
        else if (word == "Voice")
            m_part = Part::Voice;
        else if (word == "Face")
            m_part = Part::Face;
        else if (word == "Lines")
            m_part = Part::Lines;
        else
            return false;
        return true;
    }

    // Both bounds are allowed, and out changes on success alone. With bounds 0 and 10, "11" gives
    // the message "out of range 0..10".
    static bool Number(const std::string& value, int lo, int hi, int32_t& out, std::string& why)
    {
        int v = 0;
        if (!ParseInt(value, v))
        {
            why = "not a number";
            return false;
        }
        if (v < lo || v > hi)
        {
            why = std::string("out of range ") + std::to_string(lo) + ".." + std::to_string(hi);
            return false;
        }
        out = v;
        return true;
    }

    // The limit counts CP932 bytes, not characters or UTF-8 bytes: a kanji takes two there but
    // three in UTF-8, so eight kanji count as 16.
    static bool Name(const std::string& value, std::size_t max, std::string& out, std::string& why)
    {
        if (platform::Cp932Length(value) > max)
        {
            why = std::string("longer than ") + std::to_string(max) + " CP932 bytes";
            return false;
        }
        out = value;
        return true;
    }

    // Sends a key line to the section the last head opened. A case that breaks out of the switch
    // falls through to the shared "unknown key" message.
    bool Value(const std::string& key, const std::string& value, std::string& why)
    {
        CPdatDoc& d = m_out.Doc;
        switch (m_part)
        {
        case Part::None:
            why = "outside a section";
            return false;
        case Part::Profile:
            return ProfileValue(key, value, why);
        case Part::Reading:
        {
            const int i = ReadingRecord::FindField(key);
            // The first three reading values take 0 or 1, the later ones 0 to 10.
            if (i >= 0)
                return Number(value, 0, i < 3 ? 1 : 10, d.m_Reading[i], why);
            break;
        }
        case Part::Set:
            return PolicyValue(key, value, why);
        case Part::Condition:
        {
            const int i = CondRecord::FindField(key);
            if (i >= 0)
            {
                const auto [lo, hi] = ConditionRange(i);
                return Number(value, lo, hi, d.m_Conditions[static_cast<std::size_t>(m_index - 1)][i], why);
            }
            break;
        }
        case Part::Voice:
            return VoiceValue(key, value, why);
        case Part::Face:
            // Any key is accepted here, so a misspelt one raises no error. A repeated key keeps
            // its last value.
            m_out.Face[key] = value;
            return true;
        case Part::Lines:
            return Line(key, value, why);
        }
        why = "unknown key";
        return false;
    }

    // Stores one key of the character record; a repeated key replaces the earlier value. Required
    // names are checked later in Complete.
    bool ProfileValue(const std::string& key, const std::string& value, std::string& why)
    {
        CPdatDoc& d = m_out.Doc;
        if (key == "FileTitle")
        {
            // No dot is allowed because ContentWriter adds the dot and the extension to this
            // title.
            if (!IsPlainName(value) || value.find('.') != std::string::npos)
            {
                why = "not a plain file title";
                return false;
            }
            return Name(value, CPdatDoc::kFileTitleMax, d.m_FileTitle, why);
        }
        if (key == "CharaName")
            return Name(value, CPdatDoc::kCharaNameMax, d.m_CharaName, why);
        if (key == "FaceName" || key == "VoiceName")
        {
            // The voice name becomes part of file names in ContentWriter, so it must pass the
            // plain-name test.
            if (!IsPlainName(value))
            {
                why = "not a plain name";
                return false;
            }
            return key == "FaceName" ? Name(value, CPdatDoc::kFaceNameMax, d.m_FaceName, why)
                                     : Name(value, CPdatDoc::kVoiceNameMax, d.m_VoiceName, why);
        }
        if (key == "Profile")
        {
            d.m_Profile = value;
            return true;
        }
        if (key == "Sex")
            return Number(value, 0, 2, d.m_Sex, why);
        if (key == "Age")
            return Number(value, -1, 150, d.m_Age, why);
        if (key == "Rating")
            return Number(value, 0, 100000, d.m_Rating, why);
        if (key == "PictureType")
            return Number(value, 0, CPdatDoc::kPictureTypes - 1, d.m_PictureType, why);
        if (key == "ThinkKind")
            return Number(value, 0, 1, d.m_ThinkKind, why);
        if (key == "NoSort")
            return Number(value, 0, 1, d.m_NoSort, why);
        if (key == "Shadow")
            return Number(value, 0, 1, d.m_Shadow, why);
        why = "unknown key";
        return false;
    }

    // A key of a policy set; "From" copies a set before it is changed.
    bool PolicyValue(const std::string& key, const std::string& value, std::string& why)
    {
        CPdatDoc& d = m_out.Doc;
        // Section has already checked m_index against kParamSetCount, so no test is needed here.
        PolicyRecord& p = d.m_Policies[static_cast<std::size_t>(m_index)];
        if (key == "From")
        {
            int32_t from = 0;
            if (!Number(value, 0, CPdatDoc::kParamSetCount - 1, from, why))
                return false;
            // Copies the whole record as read so far. Keys given earlier in this section are lost,
            // so "From" belongs first, and set M must be filled before the set that copies it.
            p = d.m_Policies[static_cast<std::size_t>(from)];
            return true;
        }
        const int i = PolicyRecord::FindField(key);
        if (i >= 0)
        {
            const auto [lo, hi] = PolicyRange(i);
            return Number(value, lo, hi, p[i], why);
        }
        why = "unknown key";
        return false;
    }

    bool VoiceValue(const std::string& key, const std::string& value, std::string& why)
    {
        if (key == "Variant")
        {
            m_out.VoiceVariant = value;
            return IsPlainName(value);
        }
        if (key == "Pitch")
        {
            int32_t v = 0;
            const bool ok = Number(value, 0, 99, v, why);
            // After a refused value v is still 0 and is stored, but the false result ends the run.
            m_out.VoicePitch = v;
            return ok;
        }
        if (key == "Speed")
        {
            int32_t v = 0;
            const bool ok = Number(value, 80, 400, v, why);
            m_out.VoiceSpeed = v;
            return ok;
        }
        if (key == "Sample")
            return Voiced(value, m_out.SampleText, m_out.SampleReading, why);
        why = "unknown key";
        return false;
    }

    // Splits "text | reading" at the first bar and trims both halves. Without a bar the text is
    // its own reading and must therefore pass IsKana itself.
    static bool Voiced(const std::string& value, std::string& text, std::string& reading, std::string& why)
    {
        const auto bar = value.find('|');
        text = Trim(value.substr(0, bar));
        reading = bar == std::string::npos ? text : Trim(value.substr(bar + 1));
        if (text.empty() || reading.empty())
        {
            why = "an empty voiced line";
            return false;
        }
        if (!IsKana(reading))
        {
            why = std::string("the reading is not kana: ") + reading;
            return false;
        }
        return true;
    }

    // Stores one entry of the lines section. The order in the source decides the slot: the next
    // free one of the event, or of the row in the situation table.
    bool Line(const std::string& key, const std::string& value, std::string& why)
    {
        CSerifuSet& set = m_out.Lines;
        if (key == "SetName")
        {
            set.Name = value;
            return true;
        }
        if (key == "Description")
        {
            set.Description = value;
            return true;
        }
        if (key == "MinAge")
            return Number(value, -1, 150, set.MinAge, why);
        if (key == "MaxAge")
            return Number(value, -1, 150, set.MaxAge, why);
        if (key == "Sex")
            return Number(value, 0, 2, set.Sex, why);
        for (int e = 0; e < CSerifuSet::kEventKinds; ++e)
        {
            if (key != kEventKeys[static_cast<std::size_t>(e)])
                continue;
            // The count before this line is its slot, so the third "ron" line gets n = 2.
            const int n = m_eventCount[static_cast<std::size_t>(e)]++;
            if (n >= CSerifuSet::EventLineCount(e))
            {
                why = "more lines than the event holds";
                return false;
            }
            std::string& line = set.EventLines[static_cast<std::size_t>(e)][static_cast<std::size_t>(n)];
            // Slots 0 to 2 are the ones ContentWriter lists for synthesis, so they need a reading.
            // Later lines are kept whole, including any bar.
            if (n < 3)
                return Voiced(value, line,
                              m_out.Readings[static_cast<std::size_t>(e)][static_cast<std::size_t>(n)], why);
            line = value;
            return true;
        }
        // "talk.2" gives the base "talk" and row 2. Without a dot, substr takes the whole key and
        // the row stays 0.
        const auto dot = key.find('.');
        const std::string base = key.substr(0, dot);
        int row = 0;
        if (dot != std::string::npos &&
            (!ParseInt(key.substr(dot + 1), row) || row < 0 || row >= CSerifuSet::kSituationRows))
        {
            why = "a row outside 0-4";
            return false;
        }
        for (int t = 0; t < CSerifuSet::kSituationTables; ++t)
        {
            if (base != kSituationKeys[static_cast<std::size_t>(t)])
                continue;
            int& count = m_situationCount[static_cast<std::size_t>(t)][static_cast<std::size_t>(row)];
            if (count >= CSerifuSet::kSituationColumns)
            {
                why = "more than ten lines in a row";
                return false;
            }
            // A table is one flat array, row after row. With ten columns the second line of row 2
            // goes to 2 * 10 + 1 = 21, and the count rises after its use.
            set.SituationLines[static_cast<std::size_t>(t)]
                              [static_cast<std::size_t>(row * CSerifuSet::kSituationColumns + count++)] =
                value;
            return true;
        }
        why = "unknown line key";
        return false;
    }

    // Checks what only the finished source can show and reports the first gap. Run calls it after
    // the last line.
    bool Complete(std::string& why) const
    {
        const CPdatDoc& d = m_out.Doc;
        if (d.m_FileTitle.empty() || d.m_CharaName.empty() || d.m_FaceName.empty() || d.m_VoiceName.empty())
        {
            why = "FileTitle, CharaName, FaceName and VoiceName are required";
            return false;
        }
        for (int s = 0; s < CPdatDoc::kParamSetCount; ++s)
        {
            PolicyRecord p = d.m_Policies[static_cast<std::size_t>(s)];
            // Sorting a copy makes the test simple, since a permutation ends up with k at position
            // k. {3,0,4,1,2} passes, while {0,1,1,3,4} fails at k = 2. Sets without a section are
            // tested too, with the order they have by default.
            std::array<int32_t, PolicyRecord::kWaryCriteria> order = p.WaryOrder;
            std::sort(order.begin(), order.end());
            for (int k = 0; k < PolicyRecord::kWaryCriteria; ++k)
                if (order[static_cast<std::size_t>(k)] != k)
                {
                    why = std::string("the wariness order of set ") + std::to_string(s) +
                          " is not a permutation of 0-4";
                    return false;
                }
        }
        // ContentWriter reads three readings for each event it voices, so fewer would leave empty
        // entries in the voice list.
        for (int e = 0; e < CSerifuSet::kEventKinds; ++e)
            if (m_eventCount[static_cast<std::size_t>(e)] < 3)
            {
                why = std::string("the event \"") + kEventKeys[static_cast<std::size_t>(e)] +
                      "\" needs at least three voiced lines";
                return false;
            }
        // FillSituationRows copies row 0 into blank rows, so that row must hold something to copy.
        for (int t = 0; t < CSerifuSet::kSituationTables; ++t)
            if (m_situationCount[static_cast<std::size_t>(t)][0] == 0)
            {
                why = std::string("the situation \"") + kSituationKeys[static_cast<std::size_t>(t)] +
                      "\" has no lines in row 0";
                return false;
            }
        // Pitch and speed have defaults, these two have none. A stored sample text implies a
        // reading, because Voiced refuses an empty one.
        if (m_out.VoiceVariant.empty() || m_out.SampleText.empty())
        {
            why = "the voice needs a Variant and a Sample";
            return false;
        }
        return true;
    }

    std::string m_path;
    CharaSource& m_out;
    // Counts from 1 while reading; 0 means that a message has no line to name.
    int m_line = 0;
    Part m_part = Part::None;
    // The number in the last head, or -1 when it had none.
    int m_index = -1;
    // Lines met so far for each event, which is also the slot of the next one.
    std::array<int, CSerifuSet::kEventKinds> m_eventCount{};
    // The same count for each row of each situation table.
    std::array<std::array<int, CSerifuSet::kSituationRows>, CSerifuSet::kSituationTables> m_situationCount{};
};
} // namespace

// Turns a voice kind into an index of kEventKeys: kind 0 gives 4, "ron". A kind outside the table
// gives -1, so a caller that uses the result as an index must stay in range.
int SpeechEventOfVoiceKind(int voiceKind)
{
    if (voiceKind < 0 || voiceKind >= CSerifuSet::kEventKinds)
        return -1;
    return kEventOfVoiceKind[static_cast<std::size_t>(voiceKind)];
}

bool ReadCharaSource(const std::string& path, CharaSource& out, std::string& error)
{
    // Starts from a fresh object, so nothing of an earlier source remains in a reused one.
    out = CharaSource();
    out.Doc.m_UserChara = 0;
    out.Doc.m_Valid = 1;
    out.Lines.Title = "";
    CParser parser(path, out);
    if (!parser.Run(error))
        return false;
    // The voice name is known only after the run, and it is the title the lines are stored under.
    out.Lines.Title = out.Doc.m_VoiceName;
    // Comes after the run because Complete has then made sure that row 0 has an entry in each
    // table.
    FillSituationRows(out);
    return true;
}

void FillSituationRows(CharaSource& source)
{
    constexpr int kColumns = CSerifuSet::kSituationColumns;
    // Row 0 is the one copied from, so the loop starts at 1; the row number also serves as the
    // condition number.
    for (int row = 1; row < CSerifuSet::kSituationRows; ++row)
    {
        if (!source.Doc.IsConditionEnabled(row))
            continue;
        for (auto& table : source.Lines.SituationLines)
        {
            // A row counts as blank only when all its columns are empty. One line of its own keeps
            // the row as the source gave it.
            const bool empty =
                std::all_of(table.begin() + row * kColumns, table.begin() + (row + 1) * kColumns,
                            [](const std::string& s) { return s.empty(); });
            // With ten columns, row 2 receives entries 0-9 in places 20-29. The ranges cannot
            // overlap, as row is at least 1.
            if (empty)
                std::copy(table.begin(), table.begin() + kColumns, table.begin() + row * kColumns);
        }
    }
}
