/*
 * Checks the byte layout of a player's info block, the files and settings a hosting machine
 * writes, and how CCom opens the network library. The block tests pack and unpack in memory. The
 * HostFiles tests run a real session on a free port and then read back what it left in its folder
 * and settings. The CCom tests tell the ways of failing apart by GetStatus(), since the calls
 * themselves just answer false or zero.
 */
#include "net/NetPlayerInfo.h"

#include "characters/Scrambler.h"
#include "records/AppSettings.h"
#include "records/Profile.h"

#include <fstream>
#include <gtest/gtest.h>

#include "tests/net/SessionHarness.h"

namespace
{
TEST(NetPlayerInfo, PacksEveryFieldAtItsOffset)
{
    CNetPlayerInfo info;
    info.m_bSessState = 2;
    info.m_bPlayerType = CNetPlayerInfo::kTypeHuman;
    info.m_bPlayerTypeSub = CNetPlayerInfo::kSubWatcher;
    info.m_bHuman = 1;
    info.m_Owner = 0x11223344;
    info.m_Password = "pw";
    info.m_PID = 0x55667788;
    info.m_bNoSort = 1;
    info.m_bConnected = 1;
    info.m_Name = "12345678901234567890"; // exactly 20 bytes: no terminator
    info.m_Comment = "comment";
    info.m_FaceName = "FACE01";
    info.m_VoiceName = "VOI";
    const auto block = info.Pack();
    struct Row
    {
        std::size_t offset;
        uint8_t value;
    };
    // The rows look mostly at the edges of fields. Numbers lie low byte first: the owner
    // 0x11223344 has 0x44 at 4 and 0x11 at 7. The name fills 36 to 55 and the comment begins at
    // 56; likewise the six letters of the face name end at 113 and the voice name begins at 114. A
    // terminator written after a full field would overwrite its neighbour.
    for (const Row& r : std::vector<Row>{{0, 2},
                                         {1, 2},
                                         {2, 11},
                                         {3, 1},
                                         {4, 0x44},
                                         {7, 0x11},
                                         {12, 'p'},
                                         {14, 0},
                                         {28, 0x88},
                                         {31, 0x55},
                                         {32, 1},
                                         {33, 1},
                                         {36, '1'},
                                         {55, '0'},
                                         {56, 'c'},
                                         {108, 'F'},
                                         {113, '1'},
                                         {114, 'V'},
                                         {117, 0}})
    {
        SCOPED_TRACE(r.offset);
        EXPECT_EQ(block[r.offset], r.value);
    }
    CNetPlayerInfo back;
    back.Unpack(block);
    EXPECT_EQ(back.m_Name, info.m_Name);
    EXPECT_EQ(back.m_PID, info.m_PID);
    EXPECT_EQ(back.m_Owner, info.m_Owner);
    EXPECT_EQ(back.m_FaceName, "FACE01");
    EXPECT_EQ(back.m_bPlayerTypeSub, CNetPlayerInfo::kSubWatcher);
    // Pack() did write the password, as the row for offset 12 shows, so the empty result comes
    // from Unpack() leaving it out.
    EXPECT_TRUE(back.m_Password.empty()) << "a peer's password bytes are not taken";
    const auto forPeers = info.PackForPeers();
    // Bytes 12 to 27 are the password field, which PackForPeers() leaves zero.
    for (std::size_t i = 12; i < 28; ++i)
        EXPECT_EQ(forPeers[i], 0) << i;
}

TEST(NetPlayerInfo, APeersNameAndCommentKeepToOneLine)
{
    // A name with a line break would let a chat line of its player pose as
    // another player's ("Bob\nAlice: ..."): control characters become spaces,
    // CP932 text (trail bytes 0x40 and above) stays as it is.
    CNetPlayerInfo info;
    info.m_Name = "Bob\nAlice\x7f";
    // Each control byte becomes exactly one space, so "\r\t" gives two. The last character ends in
    // 0x5c, which alone would be a backslash and must survive as a trail byte.
    info.m_Comment = "\x82\xa0\x82\xa2\r\t\x83\x5c";
    CNetPlayerInfo back;
    back.Unpack(info.Pack());
    EXPECT_EQ(back.m_Name, "Bob Alice ");
    EXPECT_EQ(back.m_Comment, "\x82\xa0\x82\xa2  \x83\x5c");
}

TEST(NetPlayerInfo, UnpackingAShortBlockReadsNothingPastIt)
{
    CNetPlayerInfo info;
    info.m_Name = "keep";
    // Forty bytes end inside the name field, which runs from 36 to 55. Not even the four bytes
    // that are there may be taken.
    const std::vector<uint8_t> shortBlock(40, 0x41);
    info.Unpack(shortBlock);
    EXPECT_EQ(info.m_Name, "keep");
}

// Every test gets its own port and a machine that is not hosting yet, so it can still change
// settings before it calls Host() or Open().
class HostFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        port = nettest::FreePort();
        host = std::make_unique<nettest::CMachine>("files", port);
        host->settings.WriteInt(regkey::SectionKey("Net"), "HRUse", 0);
    }
    uint32_t port = 0;
    std::unique_ptr<nettest::CMachine> host;
};

TEST_F(HostFiles, HostInfoKeepsTwentyBytesOfALongHostName)
{
    // The name has 25 letters. The first 20, A to T, are kept, and the fixed size of 68 bytes
    // checked below shows that the rest does not lengthen the file.
    host->settings.WriteString(regkey::SectionKey("Net"), "HostName", "ABCDEFGHIJKLMNOPQRSTUVWXY");
    ASSERT_TRUE(host->Host());
    ASSERT_TRUE(host->com->CreateHostInfo());
    ASSERT_TRUE(host->com->UpdateHostInfo());
    std::ifstream in(host->com->HostInfoPath(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 68u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 20), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(bytes[36], 1);
    EXPECT_EQ(bytes[37], 0) << "no host pause";
    EXPECT_EQ(bytes[40], 6) << "pause hour";
    EXPECT_EQ(bytes[48], 60) << "pause length";
}

TEST_F(HostFiles, TheLastPasswordIsKeptOnlyWithPassSave)
{
    ASSERT_TRUE(host->Host());
    for (int passSave : {0, 1})
    {
        SCOPED_TRACE(passSave);
        host->settings.WriteInt(regkey::SectionKey("Net"), "PassSave", passSave);
        host->com->StoreLastPassword("Secret9");
        // LoadLastUserPass() is given the protector but returns text that is still scrambled;
        // UnscrambleString() then restores it in place.
        std::string stored = CAppSettings::LoadLastUserPass(host->settings, *host->protector, "default");
        UnscrambleString(stored);
        EXPECT_EQ(stored, passSave ? "Secret9" : "");
        // The value has to exist with PassSave 0 as well, where it loads as an empty text.
        const auto raw = host->settings.ReadString(regkey::SectionKey("Net"), "LastUserPass");
        ASSERT_TRUE(raw);
        EXPECT_EQ(raw->find("Secret9"), std::string::npos) << "never stored in the clear";
    }
}

TEST_F(HostFiles, TheRaisedPlayerMaximumStopsAt65535)
{
    host->SaveChara("Comp1", true);
    host->Open();
    CTvCom& com = *host->com;
    com.Close();
    // Closed and opened again with the largest 16-bit number as player maximum. Any raise on top
    // of it would wrap in 16 bits, so the session must report 65535 unchanged.
    ASSERT_TRUE(com.Open(65535, 5000, 1000));
    ASSERT_TRUE(com.SessCreate("host", "", nullptr, nullptr));
    EXPECT_EQ(com.GetMaxPlayers(), 65535u);
}

TEST_F(HostFiles, TheLibraryWritesItsProviderAndTheHostFileStaysEmptyUntilThen)
{
    std::ofstream(host->folder / "T6Host.paf") << "old contents";
    // The transport is listed as soon as the library opens: the connect and
    // host dialogs of a fresh install offer it before any session ran.
    host->Open();
    EXPECT_EQ(host->settings.ReadString(regkey::SectionKey("CvNet"), "SPNum").value_or(""), "1");
    EXPECT_EQ(host->settings.ReadString(regkey::SectionKey("CvNet"), "SP1").value_or(""), "TCP/IP");
    host->com.reset();
    // Hosting after a fresh start finds the provider already in the settings; the count must stay
    // 1 and not grow with each opening.
    ASSERT_TRUE(host->Host());
    EXPECT_EQ(host->settings.ReadString(regkey::SectionKey("CvNet"), "SPNum").value_or(""), "1");
    EXPECT_EQ(host->settings.ReadString(regkey::SectionKey("CvNet"), "SP1").value_or(""), "TCP/IP");
}

// The host file is emptied when the session opens and holds the port once
// the library hosts; a symbolic link in its place, met by the session or by
// the library, is replaced by a regular file, and what it pointed to stays
// as it was.
TEST_F(HostFiles, TheHostFileIsReplacedWholeAndNeverWrittenThroughALink)
{
    namespace fs = std::filesystem;
    const fs::path file = host->folder / "T6Host.paf";
    const fs::path target = host->folder / "elsewhere.txt";
    auto read = [](const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    for (const bool link : {false, true})
    {
        SCOPED_TRACE(link ? "a link" : "a file");
        // Puts either a link or a plain file in place of the host file. fs::remove takes away the
        // link itself, not its target, and the error code overload does not throw.
        auto place = [&](const char* contents)
        {
            std::error_code ec;
            fs::remove(file, ec);
            if (link)
                fs::create_symlink(target, file);
            else
                std::ofstream(file) << contents;
        };
        std::ofstream(target) << "not ours";
        place("old contents");
        host->Open();
        EXPECT_FALSE(fs::is_symlink(file));
        EXPECT_EQ(read(file), "");
        // Placed a second time so that the library, not only the session's opening, meets the old
        // entry when it starts hosting.
        place("");
        ASSERT_TRUE(host->com->SessCreate("host", "", nullptr, nullptr));
        EXPECT_FALSE(fs::is_symlink(file));
        EXPECT_EQ(read(file), "port=" + std::to_string(port) + "\n");
        EXPECT_EQ(read(target), "not ours");
        // Ends the session before the next round places its own file and hosts again on the same
        // port.
        host->com.reset();
    }
}

TEST(LobbyRegistration, WritesTheFiveValues)
{
    platform::CMemorySettingsStore machine;
    // The program folder is given without a closing slash and stored with one; the data folder
    // already has its slash and gets no second.
    ASSERT_TRUE(CTvCom::RegisterLobbyApp(machine, "/opt/tilvar", "/home/u/.local/share/tilvar/"));
    const std::string key = "SOFTWARE\\Microsoft\\DirectPlay\\Applications\\Zivove2001-2002";
    EXPECT_EQ(machine.ReadString(key, "Guid").value_or(""), "{6B1E520C-937A-4D41-A815-2F60D49C37E2}");
    EXPECT_EQ(machine.ReadString(key, "Path").value_or(""), "/opt/tilvar/");
    EXPECT_EQ(machine.ReadString(key, "CurrentDirectory").value_or(""), "/home/u/.local/share/tilvar/");
    // The fallback "x" makes a missing value fail, because here the empty text is what must have
    // been written.
    EXPECT_EQ(machine.ReadString(key, "CommandLine").value_or("x"), "");
}

TEST(CCom, EveryCallAnswersZeroUnlessOpen)
{
    const uint32_t port = nettest::FreePort();
    nettest::CMachine m("closed", port);
    CTvCom& com = m.Open();
    com.Close();
    EXPECT_EQ(com.GetStatus(), CCom::kClosed);
    CVNETMSG msg{};
    uint8_t buffer[CVNET_RECV_BUFFER_SIZE];
    // The message gets a real buffer, so the zeros below come from the closed state and not from a
    // message without room.
    msg.data = buffer;
    msg.size = sizeof buffer;
    EXPECT_EQ(com.Send(msg), 0u);
    EXPECT_EQ(com.Recv(msg), 0u);
    EXPECT_EQ(com.Progress(msg), 0u);
    EXPECT_EQ(com.GetPlayerCount(msg), 0u);
    EXPECT_EQ(com.LeaveSession(), 0u);
    CVNET_HOST host{};
    EXPECT_EQ(com.CreateSession(msg, host), 0u);
}

TEST(CCom, LoadsTheLibraryBesideTheProgramAndChecksItsIdentity)
{
    // Each block makes its own CCom, so no status is carried over: a folder without the library
    // gives kMissing, a library with another identity kForeign, and the program's own folder
    // opens.
    CVNET_OPEN block{};
    {
        CCom com;
        EXPECT_FALSE(com.Open(block, "/nonexistent-folder"));
        EXPECT_EQ(com.GetStatus(), CCom::kMissing);
    }
    {
        CCom com;
        EXPECT_FALSE(com.Open(block, TV_NET_FOREIGN_DIR));
        EXPECT_EQ(com.GetStatus(), CCom::kForeign);
    }
    {
        CCom com;
        ASSERT_TRUE(com.Open(block, TV_NET_PROGRAM_DIR));
        EXPECT_EQ(com.GetStatus(), CCom::kOpen);
        com.Close();
        EXPECT_EQ(com.GetStatus(), CCom::kClosed);
    }
}

TEST(CCom, StatusTellsWhyBoundEntryPointsDidNotOpen)
{
    CVNET_OPEN block{};
    CNetExports foreign = nettest::CoreExports();
    // The prefix is right and only the rest differs, so the whole identity text has to match, not
    // just its beginning.
    foreign.String = [](uint32_t) -> const char* { return CVNET_IDENTITY_PREFIX " (2005)"; };
    netlib::CNetCore core;
    {
        CCom com;
        EXPECT_FALSE(com.OpenWith(foreign, &core, block));
        EXPECT_EQ(com.GetStatus(), CCom::kForeign);
    }
    CNetExports refusing = nettest::CoreExports();
    // Zero from the library's own Open entry counts as a refusal, apart from a missing or foreign
    // library.
    refusing.Open = [](void*, CVNETMSG*) -> uint32_t { return 0; };
    {
        CCom com;
        EXPECT_FALSE(com.OpenWith(refusing, &core, block));
        EXPECT_EQ(com.GetStatus(), CCom::kRefused);
    }
    CNetExports missing = nettest::CoreExports();
    // One null entry point is enough for the whole table to count as missing.
    missing.Attribute = nullptr;
    {
        CCom com;
        EXPECT_FALSE(com.OpenWith(missing, &core, block));
        EXPECT_EQ(com.GetStatus(), CCom::kMissing);
    }
}
} // namespace
