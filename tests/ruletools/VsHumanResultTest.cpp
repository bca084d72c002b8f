/*
 * Checks that AddVsHumanResults adds the results of a game to the record file, and that it leaves
 * alone whatever it cannot read as a record. Each test works in a folder named after the process
 * id and looks at the file itself afterwards. Only a file that does not exist may be replaced by a
 * new set.
 */
#include "ruletools/VsHumanResult.h"

#include "ruletools/VsHumanRecord.h"

#include <array>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
TEST(VsHumanResult, ResultsAreAddedToTheRecordFileAndABadFileIsLeftAlone)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tv_vshuman_result_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = GetVsHumanRecordPath(dir.string());
    // Names and values belong together by index.
    const std::array<std::string, 4> names{"Alice", "Bob", "Carol", "Dave"};
    const std::array<int32_t, 4> values{30, -10, -5, -15};
    ASSERT_TRUE(AddVsHumanResults(names, values, file)) << "a missing file starts a new set";
    ASSERT_TRUE(AddVsHumanResults(names, values, file));
    CVsHumanRecord record(file);
    ASSERT_EQ(record.Load(), CVsHumanRecord::kOk);
    ASSERT_EQ(record.GetCount(), 4);
    // Each call adds to what the file holds, so two equal games give 30 + 30 = 60.
    EXPECT_EQ(record.GetEntry(0), (VsHumanEntry{"Alice", 60}));
    EXPECT_EQ(record.GetEntry(3), (VsHumanEntry{"Dave", -30}));

    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the next call reads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a record";
    EXPECT_FALSE(AddVsHumanResults(names, values, file));
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a record");
    std::filesystem::remove_all(dir);
}

// A record that cannot be read is not a missing one: a link that leads
// nowhere (the record on a drive not mounted) and a FIFO are refused at once
// and left in place, never replaced by a new record.
TEST(VsHumanResult, ARecordThatCannotBeReadIsNeverReplaced)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tv_vshuman_unreadable_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = GetVsHumanRecordPath(dir.string());
    const std::array<std::string, 4> names{"Alice", "Bob", "Carol", "Dave"};
    const std::array<int32_t, 4> values{30, -10, -5, -15};
    for (const bool link : {true, false})
    {
        SCOPED_TRACE(link ? "link to nowhere" : "FIFO");
        // The link can be created although its target does not exist.
        if (link)
            std::filesystem::create_symlink(dir / "unmounted" / "record", file);
        else
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        // Opening a FIFO for reading normally waits for a writer, so Load must recognise it
        // without such a wait.
        CVsHumanRecord record(file);
        EXPECT_EQ(record.Load(), CVsHumanRecord::kDamaged);
        EXPECT_FALSE(AddVsHumanResults(names, values, file));
        // symlink_status looks at the link itself; status would follow it and find nothing.
        const auto type = std::filesystem::symlink_status(file).type();
        EXPECT_EQ(type, link ? std::filesystem::file_type::symlink : std::filesystem::file_type::fifo);
        // Removes the link, not its target, and frees the name for the FIFO of the next pass.
        std::filesystem::remove(file);
    }
    std::filesystem::remove_all(dir);
}
} // namespace
