/*
 * Checks which folders CDataFolders resolves from the environment, how files in them are looked
 * up, and what a start does with the temporaries and journals of an interrupted save. Most tests
 * build throwaway folders, point TILVAR_HOME and related variables at them, and only then call
 * CheckFolders, because the working paths stay empty until it has run. The tests that play a
 * program start go through the shared object behind GetDataFolders(), so each of them calls
 * CheckFolders again to move that object to its own folder. They then call
 * RemoveStaleSaveTemporaries and compare its count and the files left on disk.
 */
#include "records/DataFolders.h"

#include "platform/MemorySettingsStore.h"
#include "platform/SafeFile.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/records/TestSupport.h"

namespace fs = std::filesystem;
using testsupport::ScopedEnv;
using testsupport::TempFolder;

namespace
{
// The folder getters return their path with a trailing slash, so the expected paths get one before
// the comparison.
std::string Slash(const fs::path& p) { return p.string() + "/"; }

// Makes missing parent folders and writes the single byte 1. The value matters in the sweep test,
// whose measure of a whole character accepts only the byte 2.
void Touch(const fs::path& p)
{
    fs::create_directories(p.parent_path());
    testsupport::WriteBytes(p, {1});
}
} // namespace

TEST(DataFolders, WorkingFolderIsCreatedWithItsTree)
{
    TempFolder home;
    // Neither "new" nor "tilvar" exists yet, so the check has to create the parent as well as the
    // folder itself.
    const fs::path work = home.Path() / "new" / "tilvar";
    ScopedEnv env("TILVAR_HOME", work.c_str());
    CDataFolders folders;
    EXPECT_TRUE(folders.GetSystemDir().empty()) << "nothing before the check";
    ASSERT_TRUE(folders.CheckFolders());
    // The getters run while this table is built, so it must stand after CheckFolders; before it
    // they would yield empty strings.
    const struct
    {
        std::string got;
        fs::path expected;
    } cases[] = {
        {folders.GetWorkDir(), work},
        {folders.GetSystemDir(), work / "System"},
        {folders.GetUserDataDir(), work / "UserData"},
        {folders.GetUFaceDir(), work / "UserData" / "UFACE"},
        {folders.GetCFaceDir(), work / "UserData" / "CFACE"},
        {folders.GetVoiceDir(), work / "UserData" / "Voice"},
        {folders.GetBGDir(), work / "BG"},
        {folders.GetMidiDir(), work / "Midi"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.got, Slash(c.expected));
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
    // With true the same folder comes back without the trailing slash.
    EXPECT_EQ(folders.GetUserDataDir(true), (work / "UserData").string());
    EXPECT_FALSE(folders.GetAppDir().empty());
    EXPECT_EQ(folders.GetAppDir().back(), '/');
    // No folder has been browsed yet, so the last browse folder starts out as the program's own.
    EXPECT_EQ(folders.GetLastBrowseDir(), folders.GetAppDir());
}

TEST(DataFolders, DefaultWorkingFolderFollowsTheDataHome)
{
    TempFolder home;
    ScopedEnv noHome("TILVAR_HOME", nullptr);
    {
        // The inner block restores XDG_DATA_HOME before the second half overrides it again, so the
        // two ScopedEnv objects for one variable never overlap.
        ScopedEnv dataHome("XDG_DATA_HOME", home.Path().c_str());
        CDataFolders folders;
        ASSERT_TRUE(folders.CheckFolders());
        EXPECT_EQ(folders.GetWorkDir(), Slash(home.Path() / "tilvar"));
    }
    ScopedEnv dataHome("XDG_DATA_HOME", nullptr);
    // With neither TILVAR_HOME nor XDG_DATA_HOME given, the folder is built from HOME as
    // .local/share/tilvar, and the whole tree is made below it.
    ScopedEnv userHome("HOME", home.Path().c_str());
    CDataFolders folders;
    ASSERT_TRUE(folders.CheckFolders());
    EXPECT_EQ(folders.GetWorkDir(), Slash(home.Path() / ".local" / "share" / "tilvar"));
    EXPECT_TRUE(fs::is_directory(home.Path() / ".local" / "share" / "tilvar" / "UserData" / "Voice"));
}

TEST(DataFolders, NoWorkingFolderFailsTheCheck)
{
    TempFolder home;
    // A regular file stands where the working folder should be. No directory can be made at that
    // path, so the check has to report failure.
    const fs::path blocker = home.Path() / "file";
    Touch(blocker);
    ScopedEnv env("TILVAR_HOME", blocker.c_str());
    CDataFolders folders;
    EXPECT_FALSE(folders.CheckFolders());
}

TEST(DataFolders, DiscFoldersOnlyWhileTheDiscFolderExists)
{
    TempFolder home;
    TempFolder discRoot;
    // Only the path is chosen here; the folder is made further down, after the getters have been
    // asked once without it.
    const fs::path disc = discRoot.Path() / "share" / "tilvar";
    ScopedEnv work("TILVAR_HOME", home.Path().c_str());
    ScopedEnv data("TILVAR_DATA", disc.c_str());
    CDataFolders folders;
    ASSERT_TRUE(folders.CheckFolders());
    // A missing disc folder gives empty strings from the getters but does not fail CheckFolders,
    // so the program can start without it.
    for (const std::string& got :
         {folders.GetDiscDir(), folders.GetDiscSystemDir(), folders.GetDiscUserDataDir(),
          folders.GetDiscUFaceDir(), folders.GetDiscCFaceDir(), folders.GetDiscVoiceDir(),
          folders.GetDiscBGDir(), folders.FindDataDisc()})
        EXPECT_EQ(got, "");

    // CheckFolders is not called again after this. The getters have to notice the new folder by
    // themselves, so a result from the first round must not be kept.
    fs::create_directories(disc);
    // Only the top folder exists. The paths below it are still returned, since they are joined
    // from names without testing each subfolder.
    const struct
    {
        std::string got;
        fs::path expected;
    } cases[] = {
        {folders.GetDiscDir(), disc},
        {folders.GetDiscSystemDir(), disc / "System"},
        {folders.GetDiscUserDataDir(), disc / "UserData"},
        {folders.GetDiscUFaceDir(), disc / "UserData" / "UFACE"},
        {folders.GetDiscCFaceDir(), disc / "UserData" / "CFACE"},
        {folders.GetDiscVoiceDir(), disc / "UserData" / "Voice"},
        {folders.GetDiscBGDir(), disc / "BG"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.got, Slash(c.expected));
    }
    EXPECT_FALSE(fs::exists(disc / "System")) << "the disc is never written";
}

TEST(DataFolders, RunFromTheBuildUsesTheSourceData)
{
    TempFolder home;
    ScopedEnv work("TILVAR_HOME", home.Path().c_str());
    // Without TILVAR_DATA the disc folder falls back to the path compiled in as
    // TV_SOURCE_DATA_DIR.
    ScopedEnv data("TILVAR_DATA", nullptr);
    CDataFolders folders;
    ASSERT_TRUE(folders.CheckFolders());
    const fs::path source = fs::path(TV_SOURCE_DATA_DIR);
    // The tests may run where the source tree is gone; the expected value is then the empty
    // string, as for any other missing disc folder.
    EXPECT_EQ(folders.GetDiscDir(), fs::is_directory(source) ? Slash(source) : std::string());
}

TEST(DataFolders, FaceFilesAreLookedUpLocallyThenOnTheDisc)
{
    TempFolder home;
    TempFolder disc;
    ScopedEnv work("TILVAR_HOME", home.Path().c_str());
    ScopedEnv data("TILVAR_DATA", disc.Path().c_str());
    CDataFolders folders;
    ASSERT_TRUE(folders.CheckFolders());
    Touch(home.Path() / "UserData" / "UFACE" / "both.baf");
    Touch(disc.Path() / "UserData" / "UFACE" / "both.baf");
    Touch(disc.Path() / "UserData" / "UFACE" / "disc.baf");
    Touch(disc.Path() / "UserData" / "CFACE" / "comp.baf");
    // This file really exists one level above UFACE, so "../secret.baf" would reach it if the name
    // were simply joined to the folder. The empty result therefore comes from refusing the name,
    // not from a missing file.
    Touch(home.Path() / "UserData" / "secret.baf");
    // An empty expected path also means that the lookup must return false, so one column serves
    // both checks.
    const struct
    {
        const char* name;
        bool user;
        std::string expected;
        const char* why;
    } cases[] = {
        {"both.baf", true, (home.Path() / "UserData/UFACE/both.baf").string(), "the local copy comes first"},
        {"disc.baf", true, (disc.Path() / "UserData/UFACE/disc.baf").string(), "only on the disc"},
        {"comp.baf", false, (disc.Path() / "UserData/CFACE/comp.baf").string(), "computer faces"},
        {"comp.baf", true, "", "computer faces are not user faces"},
        {"none.baf", true, "", "nowhere"},
        {"../secret.baf", true, "", "a name that leaves the folder"},
        {"", true, "", "no name"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        // A failed lookup has to clear the path. Starting from a non-empty value shows that it
        // does not leave the caller's old one in place.
        std::string path = "stale";
        EXPECT_EQ(folders.FindFaceFile(path, c.name, c.user), !c.expected.empty());
        EXPECT_EQ(path, c.expected);
    }
}

TEST(DataFolders, OldEditionFolderIsCutFromItsUninstallText)
{
    // The folder runs from the letter before the last colon up to the last backslash. In the
    // quoted command the colon is at index 2, so the cut starts at the D at index 1, which drops
    // the opening quote; stopping at the last backslash drops the program name and "/remove". The
    // final row has its last colon behind the last backslash, which leaves nothing to cut.
    const struct
    {
        const char* text;
        const char* folder;
        const char* why;
    } cases[] = {
        {"C:\\GAMES\\TILVAR5\\UNINST.EXE", "C:\\GAMES\\TILVAR5", "a plain path"},
        {"\"D:\\Program Files\\TILVAR4\\UNINST.EXE\" /remove", "D:\\Program Files\\TILVAR4",
         "a quoted command"},
        {"UNINST.EXE", "", "no drive"},
        {":\\x", "", "a colon without a letter before it"},
        {"C:UNINST.EXE", "", "no backslash"},
        {"C:\\TILVAR\\x.exe E:", "", "the last colon after the last backslash"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CDataFolders::CutOldEditionDir(c.text), c.folder);
    }

    platform::CMemorySettingsStore store;
    // An edition with nothing stored gives an empty folder rather than an error.
    EXPECT_EQ(CDataFolders::GetOldEditionDir(store, 2), "");
    // GetOldEditionDir reads the text under the edition's key and cuts it as above, so
    // "C:\T3\UNINST.EXE" becomes "C:\T3". The editions beside it stay empty.
    ASSERT_TRUE(store.WriteString(CDataFolders::GetOldEditionKey(2), "", "C:\\T3\\UNINST.EXE"));
    EXPECT_EQ(CDataFolders::GetOldEditionDir(store, 2), "C:\\T3");
    EXPECT_EQ(CDataFolders::GetOldEditionDir(store, 1), "");
    EXPECT_EQ(CDataFolders::GetOldEditionDir(store, 5), "");
    // The value is 3 + 3000 + 6 = 3009 characters long. It has to be dropped whole, because a
    // truncated text could still be cut into a plausible but wrong folder.
    ASSERT_TRUE(store.WriteString(CDataFolders::GetOldEditionKey(0), "",
                                  "C:\\" + std::string(3000, 'x') + "\\u.exe"));
    EXPECT_EQ(CDataFolders::GetOldEditionDir(store, 0), "") << "a value longer than the buffer is not read";
}

TEST(DataFolders, FileExistsOnlyForFiles)
{
    TempFolder folder;
    Touch(folder.Path() / "a.txt");
    EXPECT_TRUE(FileExists((folder.Path() / "a.txt").string()));
    EXPECT_FALSE(FileExists((folder.Path() / "b.txt").string()));
    // A folder exists on disk too, yet it does not count as a file.
    EXPECT_FALSE(FileExists(folder.Path().string()));
    EXPECT_FALSE(FileExists(""));
}

namespace
{
// Counts the renames made through the hook. Only the forked child installs it, so the parent's
// copy stays at zero.
int g_renames = 0;
// The program is killed right before the second rename of a set.
int KilledAtTheSecondRename(const char* from, const char* to)
{
    // _exit runs no destructors and no exit handlers, so the set cannot tidy up after itself, just
    // as in a real kill. Status 0 tells the parent that this point was reached.
    if (++g_renames == 2)
        ::_exit(0);
    return ::rename(from, to);
}
} // namespace

TEST(DataFolders, AStartFinishesASetOfCharacterFilesBeforeItSweepsTemporaries)
{
    TempFolder home;
    ScopedEnv work("TILVAR_HOME", home.Path().c_str());
    // RemoveStaleSaveTemporaries is given no data folder, so the shared object must be pointed at
    // this test's folder first.
    ASSERT_TRUE(GetDataFolders().CheckFolders());
    const fs::path a = fs::path(GetDataFolders().GetUserDataDir()) / "A0000000.KCC";
    const fs::path b = fs::path(GetDataFolders().GetUserDataDir()) / "B0000000.KCC";
    const std::vector<uint8_t> before = {1};
    const std::vector<uint8_t> after = {2};
    ASSERT_TRUE(platform::ReplaceFileContents(a, before));
    ASSERT_TRUE(platform::ReplaceFileContents(b, before));
    // The child plays the run that dies in the middle of a commit; the parent then plays the next
    // start on the same files.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Set after the fork, so the hook exists in the child's memory alone and the parent's
        // recovery renames normally.
        platform::CFileSetReplacement::SetRenameForTests(KilledAtTheSecondRename);
        platform::CFileSetReplacement set;
        // Both files are staged before Commit starts to replace them. If staging fails or Commit
        // returns, the child falls through to status 3 and the parent's check of the exit status
        // fails.
        if (set.Stage(a, after) && set.Stage(b, after))
            set.Commit();
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that ended by a signal or with status 3 never reached the planned kill, and the rest
    // of the test would prove nothing.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // EXPECT is used because ASSERT returns without a value, which does not compile in a lambda
    // that returns the bytes.
    const auto read = [](const fs::path& file)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(platform::ReadFileContents(file, 16, bytes));
        return bytes;
    };
    // The old content shows that the commit was really cut short. Without this, the final checks
    // could pass with no recovery having taken place.
    ASSERT_EQ(read(b), before) << "the kill came after the second file was replaced";
    // The start finishes the set: its temporary files are not swept as
    // leftovers.
    EXPECT_EQ(RemoveStaleSaveTemporaries([](const std::string& name) { return name.ends_with(".KCC"); }), 0);
    // Both files must hold the new byte: the interrupted set is carried forward, not rolled back,
    // and never left half old and half new.
    EXPECT_EQ(read(a), after);
    EXPECT_EQ(read(b), after);
}

// The start sweeps the temporary files of the program's own files where it
// writes them and nothing else: files of the user's named like temporary
// files stay, in the data folder and in the program's folders alike, and so
// does a whole character whose file is gone (its last copy).
TEST(DataFolders, AStartSweepsOnlyTheTemporariesOfItsOwnFiles)
{
    TempFolder home;
    // The data and settings folders are siblings below the temporary folder, so sweeping one
    // cannot reach the other by accident.
    ScopedEnv work("TILVAR_HOME", (home.Path() / "data").c_str());
    ScopedEnv config("XDG_CONFIG_HOME", (home.Path() / "config").c_str());
    ASSERT_TRUE(GetDataFolders().CheckFolders());
    const fs::path data = home.Path() / "data";
    const fs::path settings = home.Path() / "config" / "tilvar";
    // The rows pair names with places. "report.txt.tmpAB12cd" has the right ending but not a name
    // of the program's, so it stays everywhere; "SEAT0000.KCC.tmpAb12Cd" is swept in UserData but
    // stays in "notes". "ours" means that the sweep must delete the file.
    const struct
    {
        fs::path file;
        bool ours;
    } cases[] = {
        {data / "System" / "!ResumF.TVG.tmpAb12Cd", true},
        {data / "UserData" / "SEAT0000.KCC.tmpAb12Cd", true},
        {data / "UserData" / "TVLREC.DAT.tmpAb12Cd", true},
        {data / "UserData" / "tilvar-save.journal.tmpAb12Cd", true},
        {data / "UserData" / "Voice" / "bob.sdf.tmpAb12Cd", true},
        {data / "UserData" / "net-passwords" / "426f62.tmpAb12Cd", true},
        {settings / "tilvar.ini.tmpAb12Cd", true},
        {settings / "tilvar.ini.tmpCd34Ef.Gh56Ij", true},
        {data / "report.txt.tmpAB12cd", false},
        {data / "notes" / "report.txt.tmpAB12cd", false},
        {data / "notes" / "SEAT0000.KCC.tmpAb12Cd", false},
        {data / "System" / "report.txt.tmpAB12cd", false},
        {data / "UserData" / "report.txt.tmpAB12cd", false},
        {data / "UserData" / "net-passwords" / "report.txt.tmpAB12cd", false},
        {settings / "report.txt.tmpAB12cd", false},
        {data / "UserData" / "ALONE000.KCC.tmpBBBBBB", false},
        {data / "UserData" / "SEAT0001.KCC.tmpBBBBBB", true},
        // The settings store's working copy leaves these, and only in its
        // folder: elsewhere a file named so is the user's.
        {settings / "tilvar.ini.tmpCd34Ef.lock", true},
        {data / "UserData" / "EXP04.KCC.tmpAB12cd.backup", false},
        {data / "UserData" / "EXP04.KCC.tmpAB12cd.lock", false},
        {data / "System" / "!ResumF.TVG.tmpAb12Cd.Gh56Ij", false},
        {data / "UserData" / "net-passwords" / "426f62.tmpAb12Cd.lock", false},
    };
    // Each file gets the byte 1, which is not a whole character here. That is why
    // SEAT0000.KCC.tmpAb12Cd is swept although no SEAT0000.KCC stands beside it.
    for (const auto& c : cases)
        Touch(c.file);
    // Whole characters, by this test's measure: the last copy of one whose
    // file is gone, and a leftover of one whose file stands.
    const std::vector<uint8_t> whole = {2};
    // Overwrites the byte 1 with 2, making both copies whole. Only the presence of the real file
    // now separates them: ALONE000.KCC is missing, so its copy stays, while SEAT0001.KCC is
    // created below, so its copy goes.
    testsupport::WriteBytes(data / "UserData" / "ALONE000.KCC.tmpBBBBBB", whole);
    testsupport::WriteBytes(data / "UserData" / "SEAT0001.KCC.tmpBBBBBB", whole);
    Touch(data / "UserData" / "SEAT0001.KCC");
    // The callbacks tell the sweep which names are character files and which contents are a whole
    // character. The result counts deleted files and must equal the number of rows marked true,
    // here ten, so a new row of that kind raises it.
    EXPECT_EQ(RemoveStaleSaveTemporaries([](const std::string& name) { return name.ends_with(".KCC"); },
                                         settings.string(),
                                         [](std::span<const uint8_t> bytes, std::string*)
                                         { return bytes.size() == 1 && bytes[0] == 2; }),
              10);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file.string());
        EXPECT_EQ(fs::exists(c.file), !c.ours);
    }
}

// A journal that a start sets aside keeps the files it names at that very
// start, and the files it would have put in place are not put there: a
// person decides what becomes of them. A character here is two bytes, 2 and
// whose it is; the older form of one, a single byte, is not taken for whole.
TEST(DataFolders, AStartKeepsTheFilesOfAJournalItSetsAside)
{
    TempFolder home;
    ScopedEnv work("TILVAR_HOME", home.Path().c_str());
    ASSERT_TRUE(GetDataFolders().CheckFolders());
    const fs::path users = home.Path() / "UserData";
    // Accepts exactly two bytes starting with 2 and reports the second as the owner, so {2, '4'}
    // belongs to "4". The owner is written only when the caller passes a string for it.
    const auto whole = [](std::span<const uint8_t> bytes, std::string* whose)
    {
        if (bytes.size() != 2 || bytes[0] != 2)
            return false;
        if (whose)
            *whose = std::string(1, static_cast<char>(bytes[1]));
        return true;
    };
    const std::vector<uint8_t> four = {2, '4'};
    const std::vector<uint8_t> five = {2, '5'};
    // A journal starts with its direction, then has tab-separated lines: the new file, its target,
    // the kept copy of the old one and, optionally, the target's character in hexadecimal (35 is
    // '5'). The tmpAAAAAA file is never created, so the rows that name it describe a set whose new
    // file is gone.
    const struct
    {
        const char* what;
        bool target;               // EXP05.KCC stands, holding five's
        std::vector<uint8_t> kept; // what EXP05.KCC.tmpBBBBBB holds
        const char* journal;
    } rows[] = {
        {"another character's copy where the target is gone", false, four,
         "forward\nEXP05.KCC.tmpAAAAAA\tEXP05.KCC\tEXP05.KCC.tmpBBBBBB\n"},
        {"another character's copy, the line saying whose the target is", false, four,
         "forward\nEXP05.KCC.tmpAAAAAA\tEXP05.KCC\tEXP05.KCC.tmpBBBBBB\t35\n"},
        {"the same character's copy in the older form",
         true,
         {'5'},
         "undo\nEXP05.KCC.tmpAAAAAA\tEXP05.KCC\tEXP05.KCC.tmpBBBBBB\n"},
        {"another character's copy where the target stands", true, four,
         "undo\nEXP05.KCC.tmpAAAAAA\tEXP05.KCC\tEXP05.KCC.tmpBBBBBB\n"},
        // The line says the target is of the copy's character ('4', 34 in
        // hexadecimal), whose own file stands.
        {"another character's copy, the line saying it is the target's", false, four,
         "forward\nEXP05.KCC.tmpAAAAAA\tEXP05.KCC\tEXP05.KCC.tmpBBBBBB\t34\n"},
        {"another character's copy to put back in an undo, the line saying it is the target's", false, four,
         "undo\nEXP05.KCC.tmpAAAAAA\tEXP05.KCC\tEXP05.KCC.tmpBBBBBB\t34\n"},
        {"another character's new file, the line saying it is the target's", false, four,
         "forward\nEXP05.KCC.tmpBBBBBB\tEXP05.KCC\t\t34\n"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Each row needs an empty folder. The ".bad" journal of the row before would otherwise
        // satisfy the check below even if this journal were not set aside.
        fs::remove_all(users);
        fs::create_directories(users);
        // Character '4' has a file of its own in every row. Putting its copy in place as EXP05.KCC
        // would make the same character appear twice.
        testsupport::WriteBytes(users / "EXP04.KCC", four);
        if (row.target)
            testsupport::WriteBytes(users / "EXP05.KCC", five);
        testsupport::WriteBytes(users / "EXP05.KCC.tmpBBBBBB", row.kept);
        const std::string journal = row.journal;
        // The journal is written as raw bytes, as a run that stopped midway would have left it.
        testsupport::WriteBytes(users / platform::kFileSetJournalName,
                                std::vector<uint8_t>(journal.begin(), journal.end()));
        RemoveStaleSaveTemporaries([](const std::string& name) { return name.ends_with(".KCC"); }, {}, whole);
        // Setting aside means that the journal lives on under its name plus ".bad", so a person
        // can still read which files it was about.
        EXPECT_TRUE(fs::exists(users / (std::string(platform::kFileSetJournalName) + ".bad")));
        // The named copy survives this very start with its bytes unchanged, even where the target
        // stands and the copy would otherwise look like a leftover.
        EXPECT_EQ(testsupport::ReadBytes((users / "EXP05.KCC.tmpBBBBBB").string()), row.kept);
        // A missing target stays missing and a standing one stays: neither direction of the
        // journal is carried out.
        EXPECT_EQ(fs::exists(users / "EXP05.KCC"), row.target);
        if (row.target)
        {
            EXPECT_EQ(testsupport::ReadBytes((users / "EXP05.KCC").string()), five);
        }
        EXPECT_EQ(testsupport::ReadBytes((users / "EXP04.KCC").string()), four);
    }
}
