#include "ruletools/YakumanDoc.h"

#include "engine/EngineHost.h"
#include "platform/ByteIO.h"
#include "platform/Cp932.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/records/TestSupport.h"

namespace fs = std::filesystem;

namespace
{
CYakumanRecord Record(const std::string& yaku, const std::string& winner, const std::string& loser,
                      const std::string& date, int computer = 1, int notDealer = 1, int ron = -1)
{
    return {yaku, winner, loser, date, computer, notDealer, ron < 0 ? (loser.empty() ? 0 : 1) : ron};
}

// Builds files string by string in any of the archive's string forms.
class FileBuilder
{
public:
    FileBuilder& Count(uint32_t n)
    {
        m_out.U32(n);
        return *this;
    }
    FileBuilder& Int(int32_t v)
    {
        m_out.I32(v);
        return *this;
    }
    // Length prefix of the given width (1, 2 or 4 bytes) and CP932 bytes.
    FileBuilder& Narrow(const std::string& utf8, int width = 1)
    {
        const std::string bytes = platform::ToCp932(utf8);
        Prefix(bytes.size(), width);
        m_out.Bytes(bytes.data(), bytes.size());
        return *this;
    }
    // The UTF-16 form: 0xFF 0xFFFE, then the length in characters.
    FileBuilder& Wide(const std::u16string& text, int width = 1)
    {
        m_out.U8(0xFF);
        m_out.U16(0xFFFE);
        Prefix(text.size(), width);
        for (const char16_t c : text)
            m_out.U16(c);
        return *this;
    }
    FileBuilder& Raw(std::initializer_list<uint8_t> bytes)
    {
        for (const uint8_t b : bytes)
            m_out.U8(b);
        return *this;
    }
    std::vector<uint8_t> Bytes() const { return m_bytes; }

private:
    void Prefix(std::size_t n, int width)
    {
        if (width == 1)
        {
            m_out.U8(static_cast<uint8_t>(n));
        }
        else if (width == 2)
        {
            m_out.U8(0xFF);
            m_out.U16(static_cast<uint16_t>(n));
        }
        else
        {
            m_out.U8(0xFF);
            m_out.U16(0xFFFF);
            m_out.U32(static_cast<uint32_t>(n));
        }
    }

    std::vector<uint8_t> m_bytes;
    platform::CByteWriter m_out{m_bytes};
};

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes)
{
    bytes.resize(bytes.size() - 2);
    return bytes;
}
} // namespace

TEST(YakumanDoc, RecordsRoundTripInEveryStringForm)
{
    CYakumanDoc doc;
    doc.Add(Record("国士無双", "東風 太郎", "", "2024/03/05", 1, 0, 0));
    doc.Add(Record("四暗刻", std::string(300, 'a'), "ﾛﾝ相手", "2024/03/06", 0, 1, 1));
    doc.Add(Record("数え役満", std::string(70000, 'b'), "x", "2024/03/07"));
    CYakumanDoc again;
    ASSERT_TRUE(again.LoadImage(doc.StoreImage())) << again.GetError();
    EXPECT_EQ(again.GetRecords(), doc.GetRecords());

    // The same records written with the longer prefixes and the UTF-16 form,
    // as another writer of the format may have done.
    const std::vector<uint8_t> bytes = FileBuilder()
                                           .Count(2)
                                           .Wide(u"国士無双")
                                           .Narrow("東風 太郎", 2)
                                           .Wide(u"", 2)
                                           .Int(1)
                                           .Narrow("2024/03/05", 4)
                                           .Int(0)
                                           .Int(0)
                                           .Wide(u"大三元", 4)
                                           .Wide(u"漢\U0001F600"
                                                 u"é")
                                           .Narrow("")
                                           .Int(0)
                                           .Narrow("2024/03/06")
                                           .Int(1)
                                           .Int(0)
                                           .Bytes();
    CYakumanDoc mixed;
    ASSERT_TRUE(mixed.LoadImage(bytes)) << mixed.GetError();
    ASSERT_EQ(mixed.GetCount(), 2);
    EXPECT_EQ(mixed.GetRecords()[0], Record("国士無双", "東風 太郎", "", "2024/03/05", 1, 0, 0));
    // Characters that Shift-JIS lacks read as '?', as the file's own code page
    // holds them.
    EXPECT_EQ(mixed.GetRecords()[1], Record("大三元", "漢??", "", "2024/03/06", 0, 1, 0));
}

TEST(YakumanDoc, TheFileKeepsTheLastFifty)
{
    CYakumanDoc doc;
    for (int i = 0; i < 51; ++i)
        doc.Add(Record("大三元", std::string("p").append(std::to_string(i)), "", "2024/01/01"));
    CYakumanDoc again;
    ASSERT_TRUE(again.LoadImage(doc.StoreImage()));
    ASSERT_EQ(again.GetCount(), 50);
    EXPECT_EQ(again.GetRecords().front().winnerName, "p1");
    EXPECT_EQ(again.GetRecords().back().winnerName, "p50");
}

TEST(YakumanDoc, HostileFilesAreRefusedAndChangeNothing)
{
    const auto oneRecord = [](FileBuilder b)
    { return b.Narrow("a").Narrow("b").Narrow("").Int(1).Narrow("2024/01/01").Int(1).Int(0).Bytes(); };
    struct Case
    {
        const char* why;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"a short count", {1, 0}},
        {"a count beyond the bytes", oneRecord(FileBuilder().Count(2))},
        {"a huge count", oneRecord(FileBuilder().Count(0xFFFFFFFF))},
        {"a string length past the end", FileBuilder().Count(1).Raw({200, 'a'}).Bytes()},
        {"a 16-bit length past the end", FileBuilder().Count(1).Raw({0xFF, 0xFD, 0xFF, 'a'}).Bytes()},
        {"a 32-bit length past the end",
         FileBuilder().Count(1).Raw({0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80}).Bytes()},
        {"a UTF-16 length past the end", FileBuilder().Count(1).Raw({0xFF, 0xFE, 0xFF, 3, 'a', 0}).Bytes()},
        {"a UTF-16 marker twice",
         FileBuilder().Count(1).Raw({0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0}).Bytes()},
        {"a record cut in its flags", Cut(oneRecord(FileBuilder().Count(1)))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        CYakumanDoc doc;
        doc.Add(Record("大三元", "kept", "", "2024/01/01"));
        EXPECT_FALSE(doc.LoadImage(c.bytes));
        EXPECT_FALSE(doc.GetError().empty());
        ASSERT_EQ(doc.GetCount(), 1);
        EXPECT_EQ(doc.GetRecords()[0].winnerName, "kept");
    }
}

TEST(YakumanDoc, EngineLinesAreAppendedToTheFile)
{
    testsupport::TempFolder dir;
    const fs::path path = GetYakumanDocPath(dir.Path().string());
    YakumanRecordEntry line;
    line.yakuName = "四槓子";
    line.winnerName = "Bob";
    line.loserName = "Alice";
    line.date = "2025/03/09";
    line.winnerComputer = 1;
    line.winnerDealer = 1;
    line.byDiscard = 1;
    std::string error;
    ASSERT_TRUE(AppendYakumanRecords(path, {line}, &error)) << error;
    line.winnerDealer = 0;
    line.byDiscard = 0;
    line.loserName.clear();
    ASSERT_TRUE(AppendYakumanRecords(path, {line, line}, &error)) << error;

    CYakumanDoc doc;
    ASSERT_TRUE(doc.Load(path)) << doc.GetError();
    ASSERT_EQ(doc.GetCount(), 3);
    // The engine says whether the winner was the dealer, the file whether not.
    EXPECT_EQ(doc.GetRecords()[0], Record("四槓子", "Bob", "Alice", "2025/03/09", 1, 0, 1));
    EXPECT_EQ(doc.GetRecords()[2], Record("四槓子", "Bob", "", "2025/03/09", 1, 1, 0));

    // A damaged history is left alone, and so is one that cannot be read:
    // a link that leads nowhere is no missing history.
    testsupport::WriteBytes(path, {9, 9, 9});
    EXPECT_FALSE(AppendYakumanRecords(path, {line}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(fs::file_size(path), 3u);
    fs::remove(path);
    fs::create_symlink(dir.Path() / "unmounted" / "history", path);
    EXPECT_FALSE(AppendYakumanRecords(path, {line}, &error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_symlink(path));
}

TEST(YakumanDoc, SortOrdersFollowTheirKeysAndDirections)
{
    // Records named by letters for the checks.
    const std::vector<CYakumanRecord> records{
        Record("B", "w2", "", "2024/01/02", 1, 1, 0),   // a
        Record("A", "w1", "l2", "2024/01/03", 0, 0, 1), // b
        Record("B", "w1", "l1", "2024/01/01", 1, 1, 1), // c
        Record("A", "w2", "", "2024/01/03", 0, 1, 0),   // d
        Record("B", "w1", "l1", "2024/01/01", 1, 0, 1), // e: equal to c but for the dealer flag
    };
    const auto order = [&](std::vector<CYakumanRecord> sorted)
    {
        std::string names;
        for (const CYakumanRecord& r : sorted)
        {
            for (std::size_t i = 0; i < records.size(); ++i)
            {
                if (records[i] == r)
                    names += static_cast<char>('a' + i);
            }
        }
        return names;
    };
    struct Case
    {
        int column;
        const char* ascending;
        const char* descending;
    };
    const Case cases[] = {
        {0, "bdcea", "aecdb"}, // yaku, date, winner
        {1, "cebad", "dabec"}, // winner, date, yaku
        {2, "bdcea", "aecdb"}, // computer, date, yaku, winner
        {3, "ceabd", "dbaec"}, // date, yaku, winner
        {4, "ebcad", "dacbe"}, // non-dealer, date, yaku, winner
        {5, "adceb", "becda"}, // ron, date, yaku, winner
        {6, "cebda", "adbec"}, // discarder first, by discarder, yaku, winner
    };
    // c and e tie in every column but 4: equal records are never swapped, but
    // a swap past them can change their order, as the list's sort does. Each
    // descending sort starts from the ascending order.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.column);
        std::vector<CYakumanRecord> sorted = records;
        SortYakumanRecords(sorted, c.column, 0);
        EXPECT_EQ(order(sorted), c.ascending);
        SortYakumanRecords(sorted, c.column, 1);
        EXPECT_EQ(order(sorted), c.descending);
    }
}
