// Walks the data folder that the build assembles and reads every built-in
// file through the program's own readers.

#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "characters/SerifuDoc.h"
#include "records/BuiltinCharacters.h"
#include "records/HelpMap.h"
#include "sound/WaveFile.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const fs::path kTree = TV_CONTENT_DIR;

// A file that cannot be opened gives an empty vector and no error here. The checks notice it
// later, for example as a missing MIDI header or a page without a title.
std::vector<uint8_t> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files of a folder whose names match a prefix and an extension.
std::vector<fs::path> Files(const fs::path& folder, const std::string& prefix, const std::string& ext)
{
    std::vector<fs::path> out;
    // directory_iterator throws on a missing folder. An empty list lets the file count in the test
    // report it instead.
    if (!fs::is_directory(folder))
        return out;
    for (const auto& e : fs::directory_iterator(folder))
    {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && name.starts_with(prefix) && name.ends_with(ext))
            out.push_back(e.path());
    }
    // The order of a directory walk is not specified; sorting keeps failure reports the same from
    // run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// ---- WAV: 16-bit PCM, not silent, not longer than it should be.
std::string CheckWave(const fs::path& path, double maxSeconds)
{
    std::string error;
    const auto wave = sound::LoadWaveFile(path, &error);
    if (!wave)
        return std::string("does not load: ") + error;
    const sound::WaveFormat& f = wave->Format();
    // This must come before the samples are read, because the loop takes the bytes in pairs and
    // the duration assumes one channel.
    if (f.formatTag != sound::kWaveFormatPcm || f.bitsPerSample != 16 || f.channels != 1)
        return "not 16-bit mono PCM";
    const auto samples = wave->Samples();
    int peak = 0;
    // The low byte comes first: 0x18 0xFC makes 0xFC18, which is -1000 as a signed sample and
    // counts as 1000. The value is widened to int before abs, so -32768 has a positive
    // counterpart. An odd last byte is ignored.
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2)
        peak = std::max(peak,
                        std::abs(static_cast<int>(static_cast<int16_t>(samples[i] | (samples[i + 1] << 8)))));
    // Two bytes a sample in one channel, so 44100 bytes at 22050 samples a second last one second.
    const double seconds = static_cast<double>(samples.size()) / 2.0 / f.samplesPerSec;
    if (peak < 3000)
        return std::string("nearly silent (peak ") + std::to_string(peak) + ")";
    if (seconds < 0.05 || seconds > maxSeconds)
        return std::string("lasts ") + std::to_string(seconds) + " s";
    return {};
}

// ---- MIDI: a standard MIDI file read chunk by chunk, every length checked.
class CMidiCheck
{
public:
    explicit CMidiCheck(std::vector<uint8_t> bytes) : m_b(std::move(bytes)) {}

    // Returns an empty string when the file passes, otherwise the first problem found. Tag, Big
    // and Track all move the same position m_at, so they must be called in file order, and an
    // object can be run only once because nothing resets it.
    std::string Run()
    {
        if (!Tag("MThd") || Big(4) != 6)
            return "no MIDI header";
        // The three variables are initialised from left to right, which matches the order of the
        // fields in the header.
        const uint32_t format = Big(2), tracks = Big(2), division = Big(2);
        // When the top bit of division is set, the field gives time-code frames instead of ticks
        // per quarter, and the bar calculation below would have no meaning.
        if (format != 1 || tracks < 2 || division == 0 || (division & 0x8000) != 0)
            return "not a format-1 file with ticks per quarter";
        // Equal end ticks collapse into one element, so a size of 1 means that all tracks end
        // together.
        std::set<uint32_t> ends;
        for (uint32_t t = 0; t < tracks; ++t)
        {
            uint32_t end = 0;
            const std::string error = Track(end);
            if (!error.empty())
                return std::string("track ") + std::to_string(t) + ": " + error;
            ends.insert(end);
        }
        if (m_at != m_b.size())
            return "bytes after the last track";
        // Every track ends at the same tick, on a bar line: a loop joins without a gap.
        if (ends.size() != 1 || *ends.begin() % (4 * division) != 0 || *ends.begin() == 0)
            return "the tracks do not end together on a bar line";
        if (m_notes == 0)
            return "no notes";
        return {};
    }

private:
    // Moves on only when the four letters match; after a mismatch the position is unchanged.
    bool Tag(const char* tag)
    {
        if (m_at + 4 > m_b.size() || !std::equal(tag, tag + 4, m_b.begin() + static_cast<long>(m_at)))
            return false;
        m_at += 4;
        return true;
    }

    // Reads n bytes with the highest first, so 01 E0 gives 480. At the end of the file it stops
    // early and returns what it has, which is why callers compare lengths or tags afterwards.
    uint32_t Big(int n)
    {
        uint32_t v = 0;
        for (int i = 0; i < n && m_at < m_b.size(); ++i)
            v = (v << 8) | m_b[m_at++];
        return v;
    }

    // Reads one track chunk and leaves the position just behind it. endTick is set only when the
    // end-of-track event is reached without an error.
    std::string Track(uint32_t& endTick)
    {
        if (!Tag("MTrk"))
            return "no track chunk";
        const uint32_t length = Big(4);
        if (m_at + length > m_b.size())
            return "the chunk runs past the file";
        const std::size_t end = m_at + length;
        uint32_t tick = 0;
        // Kept from event to event, because MIDI lets an event leave out its status byte when it
        // equals the one before.
        uint8_t status = 0;
        // One counter for every key of every channel, raised by a note-on and lowered by a
        // note-off.
        std::vector<int> sounding(16 * 128, 0);
        while (m_at < end)
        {
            uint32_t delta = 0;
            for (int i = 0;; ++i)
            {
                // A delta time has seven bits a byte, with the top bit set on all but the last: 81
                // 70 is 1 * 128 + 112 = 240. A fifth byte is refused, since the format allows four
                // at most.
                if (m_at >= end || i == 4)
                    return "a bad delta time";
                const uint8_t b = m_b[m_at++];
                delta = (delta << 7) | (b & 0x7F);
                if ((b & 0x80) == 0)
                    break;
            }
            // Deltas count from the event before, so their sum is the position within the track.
            tick += delta;
            if (m_at >= end)
                return "an event without bytes";
            if (m_b[m_at] == 0xFF)
            {
                // The marker, the type and the length must lie inside the track before they are
                // read.
                if (m_at + 3 > end)
                    return "a cut meta event";
                const uint8_t type = m_b[m_at + 1];
                const uint8_t len = m_b[m_at + 2];
                m_at += 3 + static_cast<std::size_t>(len);
                if (m_at > end)
                    return "a meta event runs past the track";
                if (type == 0x2F)
                {
                    // The event has to be the very last of the chunk, otherwise the stated length
                    // and the contents disagree.
                    if (m_at != end)
                        return "events after the end of the track";
                    // Any count other than 0 fails, so a note-off that had no note-on, which
                    // leaves -1, is caught as well as a note left hanging.
                    for (const int n : sounding)
                        if (n != 0)
                            return "a note is still sounding at the end";
                    endTick = tick;
                    return {};
                }
                continue;
            }
            // With the top bit clear the byte is already data of a repeated event, so it is left
            // in place and the old status is used.
            if (m_b[m_at] & 0x80)
                status = m_b[m_at++];
            // Below 0x80 means that data came before any status, as status starts at 0. From 0xF0
            // up are system messages, which are not accepted in these files.
            if (status < 0x80 || status >= 0xF0)
                return "an unknown event";
            // Program change and channel pressure carry one data byte, the other channel events
            // two.
            const int dataBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            if (m_at + static_cast<std::size_t>(dataBytes) > end)
                return "a cut channel event";
            const uint8_t kind = status & 0xF0;
            // Channel and key form one index: channel 9 with key 36 gives 9 * 128 + 36 = 1188. It
            // is used only for note events.
            const int key = (status & 0x0F) * 128 + (m_b[m_at] & 0x7F);
            // A note-on with velocity 0 means note-off in MIDI and goes to the branch below.
            if (kind == 0x90 && m_b[m_at + 1] > 0)
            {
                ++sounding[static_cast<std::size_t>(key)];
                ++m_notes;
            }
            else if (kind == 0x80 || kind == 0x90)
                --sounding[static_cast<std::size_t>(key)];
            m_at += static_cast<std::size_t>(dataBytes);
        }
        // Reached when the events fill the chunk exactly but no end-of-track event was among them.
        return "no end-of-track event";
    }

    std::vector<uint8_t> m_b;
    std::size_t m_at = 0;
    // Counted over all tracks, so a single track without notes, such as one that only sets the
    // tempo, is allowed.
    long m_notes = 0;
};

std::string CheckMidi(const fs::path& path) { return CMidiCheck(ReadAll(path)).Run(); }

// ---- Characters: each file opens, and its speech lines hold what the game reads.
std::string CheckCharacter(const fs::path& path)
{
    CPdatDoc doc;
    if (!doc.OpenChara(path.string(), 0, 0))
        return "does not open";
    if (doc.m_ThinkKind != 0 || doc.m_PictureType != 1 || doc.IsUserChara())
        return "not a computer character of the condition type with picture type 1";
    CSerifuDoc lines;
    // The speech file is found through the voice name in the record, not through the character's
    // own file name.
    const fs::path sdf = path.parent_path() / "Voice" / (doc.m_VoiceName + ".sdf");
    if (!lines.LoadImage(ReadAll(sdf), sdf.string()))
        return "its speech file does not load";
    const CSerifuSet& set = lines.GetCurrentSet();
    for (int e = 0; e < CSerifuSet::kEventKinds; ++e)
        for (int i = 0; i < 3; ++i)
            if (set.EventLines[static_cast<std::size_t>(e)][static_cast<std::size_t>(i)].empty())
                return std::string("event ") + std::to_string(e) + " lacks line " + std::to_string(i);
    // Only rows of enabled sets need lines. A row has ten slots, and the first one, at row * 10,
    // stands for the whole row.
    for (int t = 0; t < CSerifuSet::kSituationTables; ++t)
        for (int row = 0; row < CSerifuSet::kSituationRows; ++row)
            if (doc.IsConditionEnabled(row) &&
                set.SituationLines[static_cast<std::size_t>(t)][static_cast<std::size_t>(row * 10)].empty())
                return std::string("situation ") + std::to_string(t) + " has no lines for set " +
                       std::to_string(row);
    return {};
}

// One kind of built-in file. files is a function so that the folder is read when the test runs,
// and check returns an empty string for a file that passes.
struct TreeCheck
{
    const char* what;
    std::function<std::vector<fs::path>()> files;
    std::size_t count; // how many files there must be
    std::function<std::string(const fs::path&)> check;
};
} // namespace

TEST(ContentTree, EveryBuiltinFileReadsThroughItsReader)
{
    // The 40 voices a character needs are three variants for each of the 13 events, which makes
    // 39, plus the sample.
    const TreeCheck checks[] = {
        {"characters", [] { return Files(kTree / "UserData", "", ".KCC"); }, kBuiltinCharaCount,
         CheckCharacter},
        {"sound effects", [] { return Files(kTree / "System", "S_", ".WAV"); }, 12,
         [](const fs::path& f) { return CheckWave(f, 3.0); }},
        // Variants 0-2 of every voice kind and the sample, for every character.
        {"voices", [] { return Files(kTree / "UserData" / "Voice", "", ".WAV"); }, kBuiltinCharaCount * 40,
         [](const fs::path& f) { return CheckWave(f, 8.0); }},
        // The announcer's phrases are short; the parlour hosts speak whole pages.
        {"announcer", [] { return Files(kTree / "System", "G_", ".WAV"); }, 31,
         [](const fs::path& f) { return CheckWave(f, 4.0); }},
        {"beginner host", [] { return Files(kTree / "System", "F00_", ".WAV"); }, 17,
         [](const fs::path& f) { return CheckWave(f, 20.0); }},
        {"expert master", [] { return Files(kTree / "System", "M06_", ".WAV"); }, 6,
         [](const fs::path& f) { return CheckWave(f, 30.0); }},
        {"music", [] { return Files(kTree / "Midi", "TIL6_", ".MID"); }, 22, CheckMidi},
    };
    for (const TreeCheck& c : checks)
    {
        SCOPED_TRACE(c.what);
        const std::vector<fs::path> files = c.files();
        // Without the count an empty or missing folder would pass, since the loop below would have
        // nothing to check. The mismatch is not fatal, so the files that do exist are still
        // checked.
        EXPECT_EQ(files.size(), c.count);
        for (const fs::path& f : files)
            EXPECT_EQ(c.check(f), "") << f;
    }
}

TEST(ContentTree, TheCatalogueHoldsExactlyTheBuiltinCharacters)
{
    CCharCatalog catalog;
    ASSERT_TRUE(catalog.LoadFolder((kTree / "UserData").string() + "/", 0, 0, 0xF));
    std::set<std::string> names;
    for (int i = 0; i < catalog.GetCount(); ++i)
    {
        std::string name;
        ASSERT_TRUE(catalog.GetName(name, i));
        EXPECT_EQ(catalog.GetKind(i), 1) << name;
        names.insert(name);
    }
    // Comparing sets finds missing and foreign names but swallows duplicates; the count on the
    // next line finds those.
    EXPECT_EQ(names, std::set<std::string>(kBuiltinCharaNames.begin(), kBuiltinCharaNames.end()));
    EXPECT_EQ(catalog.GetCount(), kBuiltinCharaCount);
}

TEST(ContentTree, ExpertRatingsRiseWithTheirIndexAboveTheBeginners)
{
    // The parlour fills its tables lowest rating first, so the tables get harder.
    CCharCatalog catalog;
    ASSERT_TRUE(catalog.LoadFolder((kTree / "UserData").string() + "/", 0, 0, 0xF));
    // The highest rating so far, beginners included. If the best beginner had 950, the first
    // expert would need more than 950, and each later expert more than the one before.
    int previous = 0;
    for (int i = 0; i < kBuiltinCharaCount; ++i)
    {
        CPdatDoc doc;
        ASSERT_TRUE(doc.OpenByName(kBuiltinCharaNames[static_cast<std::size_t>(i)], 0, &catalog));
        if (i < kBuiltinBeginnerCount)
            EXPECT_LT(doc.m_Rating, 1000) << doc.m_CharaName;
        else
            EXPECT_GT(doc.m_Rating, previous) << doc.m_CharaName;
        previous = std::max(previous, doc.m_Rating);
    }
}

namespace
{
// The ids of a help table of data/help: the first field of every row.
std::vector<uint32_t> TableIds(const std::string& table)
{
    std::vector<uint32_t> ids;
    std::ifstream in(fs::path(TV_SOURCE_DATA_DIR) / "help" / table);
    // Lines that do not start with a digit, such as headings, are skipped. stoul stops at the
    // first character that is not a digit, so only the leading number is taken from the row.
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] >= '0' && line[0] <= '9')
            ids.push_back(static_cast<uint32_t>(std::stoul(line)));
    return ids;
}

// Every command id of the menu resources.
std::vector<uint32_t> MenuCommandIds()
{
    std::vector<uint32_t> ids;
    // Declared as std::function and captured by reference because the lambda has to call itself by
    // name.
    const std::function<void(const QJsonArray&)> walk = [&](const QJsonArray& items)
    {
        for (const QJsonValue& item : items)
        {
            const QJsonObject o = item.toObject();
            // An item without an id reads as 0 and is skipped.
            if (const int id = o.value(QStringLiteral("id")).toInt(); id > 0)
                ids.push_back(static_cast<uint32_t>(id));
            // An item without a submenu gives an empty array, which ends the recursion.
            walk(o.value(QStringLiteral("items")).toArray());
        }
    };
    for (const fs::path& menu : Files(TV_MENU_DIR, "", ".json"))
    {
        const std::vector<uint8_t> bytes = ReadAll(menu);
        const QJsonDocument doc = QJsonDocument::fromJson(
            QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
        // After a parse failure the object is empty, so the walk adds nothing and the other menus
        // are still read.
        EXPECT_TRUE(doc.isObject()) << menu;
        walk(doc.object().value(QStringLiteral("items")).toArray());
    }
    return ids;
}
} // namespace

TEST(ContentTree, EveryHelpTopicHasItsOwnPageAndItsLinksResolve)
{
    const fs::path help = kTree / "help";
    // Starts from the extra ids and appends the range with both ends included: range(500, 555,
    // {2}) gives 2 followed by 500 to 555, 57 ids in all.
    const auto range = [](uint32_t first, uint32_t last, std::vector<uint32_t> more = {})
    {
        for (uint32_t id = first; id <= last; ++id)
            more.push_back(id);
        return more;
    };
    // Moves ids into the block of the help map that their kind uses. It changes its own copy of
    // the list.
    const auto plus = [](uint32_t base, std::vector<uint32_t> ids)
    {
        for (uint32_t& id : ids)
            id += base;
        return ids;
    };
    // Each group of topics as the program asks for them; the help map says
    // which folder holds each page.
    const std::vector<uint32_t> groups[] = {
        range(100, 243),             // glossary
        range(500, 555, {2}),        // the yaku list and one page a built-in yaku
        range(600, 605, {3}),        // beginner pages
        range(300, 333, {0x20064}),  // the screen's parts and the main window
        {0x2008D, 0x2008F, 0x20114}, // the scoring quiz's dialogs
        plus(help::kCommandBase, MenuCommandIds()),
        plus(help::kCommandBase, TableIds("commands.tsv")),
        plus(help::kDialogBase, TableIds("dialogs.tsv")),
    };
    // A set, because the same page is met more than once: several groups can name it, and the
    // folder walk below finds it again.
    std::set<fs::path> pages;
    for (const std::vector<uint32_t>& ids : groups)
    {
        // An unreadable table or an empty menu folder would otherwise pass without a single page
        // being looked at.
        EXPECT_FALSE(ids.empty());
        for (const uint32_t id : ids)
        {
            const help::Target target = help::Map(id, help::kContext, false);
            ASSERT_FALSE(target.ignored) << id;
            // The file name is the id in decimal, even for ids written in hexadecimal above:
            // 0x2008D is 131213.html.
            const fs::path page = help / help::FolderOf(target.file) / (std::to_string(id) + ".html");
            EXPECT_TRUE(fs::is_regular_file(page)) << page;
            pages.insert(page);
        }
    }
    // Every page of every folder, hand-written or generated: a title, no
    // name of the program, and links that lead to pages.
    for (const auto& e : fs::recursive_directory_iterator(help))
        if (e.path().extension() == ".html" && e.path().filename() != "index.html")
            pages.insert(e.path());
    for (const fs::path& page : pages)
    {
        SCOPED_TRACE(page.string());
        const std::vector<uint8_t> bytes = ReadAll(page);
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_NE(text.find("<title>"), std::string::npos);
        EXPECT_EQ(text.find("Tilvar"), std::string::npos) << "pages do not name the program";
        EXPECT_EQ(text.find("ティルヴァル"), std::string::npos) << "pages do not name the program";
        for (std::size_t at = text.find("href=\""); at != std::string::npos;
             at = text.find("href=\"", at + 1))
        {
            // The six characters of href=" are skipped and the text up to the next quote is taken.
            // For href="a.html" found at 10, the target starts at 16, the quote is at 22, and the
            // length is 22 - 6 - 10 = 6.
            const std::string target = text.substr(at + 6, text.find('"', at + 6) - at - 6);
            // Targets are resolved from the folder of the page itself. They must be plain relative
            // file names; a web address or a name with a # part behind it matches no file and
            // fails.
            EXPECT_TRUE(fs::is_regular_file(page.parent_path() / target)) << target;
        }
    }
}
