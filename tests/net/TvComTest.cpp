#include "net/TvCom.h"

#include "characters/Scrambler.h"
#include "modules/netlib/CvBlocks.h"
#include "net/GamePacket.h"
#include "net/NetDocCore.h"
#include "net/NetMsgCodes.h"
#include "net/NetPlayerInfo.h"
#include "net/NetTexts.h"
#include "net/PasswordVerifier.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/HexText.h"
#include "records/AppSettings.h"
#include "records/Profile.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

#include "tests/net/SessionHarness.h"

using nettest::CMachine;
using nettest::PumpUntil;

namespace
{
// A lobby host without its own player, with two computer characters; the
// guests come and go per test.
class TvComSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        port = nettest::FreePort();
        host = std::make_unique<CMachine>("host", port);
        host->SaveChara("Comp1", true);
        host->SaveChara("Comp2", true);
        host->SaveChara("Comp3", true);
        host->SaveChara("Alice", false, "abc123");
        host->settings.WriteInt(regkey::SectionKey("Net"), "HRUse", 0);
        host->settings.WriteInt(regkey::SectionKey("Net"), "NoNewCharCreate", 0);
        ASSERT_TRUE(host->Host());
    }

    std::unique_ptr<CMachine> Guest(const std::string& name)
    {
        auto m = std::make_unique<CMachine>(name, port);
        m->settings.WriteInt(regkey::SectionKey("Net"), "HRUse", 0);
        m->settings.WriteInt(regkey::SectionKey("Net"), "PassSave", 1);
        return m;
    }

    // The players a side's library lists in its lobby, by id.
    static std::map<uint32_t, std::string> ListedNames(CTvCom& com)
    {
        std::map<uint32_t, std::string> names;
        for (const auto& [id, name] : com.ListPlayers())
            names[id] = platform::ToUtf8(name);
        return names;
    }

    // The master's person chooses its opponents (ui.opponents) as a person
    // does: once its lobby lists them. A player who has just entered reaches
    // the other libraries a moment after its own entry ends, and a choice
    // made before would leave it out.
    bool ChooseOpponents(CMachine& master)
    {
        if (!PumpUntil({host.get(), &master},
                       [&]
                       {
                           const auto listed = ListedNames(*master.com);
                           return std::all_of(master.ui.opponents.begin(), master.ui.opponents.end(),
                                              [&](const std::string& name)
                                              {
                                                  return std::any_of(listed.begin(), listed.end(),
                                                                     [&](const auto& entry)
                                                                     { return entry.second == name; });
                                              });
                       }))
            return false;
        return master.com->RequestMaster();
    }

    // Joins and runs the entry to its end: the code that ended it (48 or 50
    // entered, 18 refused, 19 failed).
    uint32_t Enter(CMachine& guest, const std::string& name, const std::string& password,
                   const std::string& newPassword = {})
    {
        if (!guest.Join(name, password, newPassword))
            return 0;
        uint32_t end = 0;
        PumpUntil({host.get(), &guest},
                  [&]
                  {
                      for (const nettest::CNote& n : guest.seen)
                          if (n.code == CVCMD_RECVUD_RES || n.code == CVCMD_SENDUD_RES ||
                              n.code == CVCMD_REJECT ||
                              (n.code == CVCMD_ENTRY && (n.result != 0 || n.phase == 1)))
                          {
                              end = n.code;
                              return true;
                          }
                      return false;
                  });
        return end;
    }

    std::string HostPasswordOf(const std::string& name)
    {
        CPdatDoc doc;
        std::string path;
        host->catalog.GetFilePath(path, name);
        if (path.empty() || !doc.OpenChara(path, 1, 0))
            return "<none>";
        return doc.GetPassword();
    }

    // The verifier the host keeps for the character matches the password.
    bool HostVerifierMatches(const std::string& name, const std::string& password)
    {
        const auto verifier = entryproof::CVerifierStore(host->folder).Find(name);
        return verifier && verifier->Matches(password);
    }

    // A network character as the host keeps one: its verifier in its own
    // password file, random letters in its file's password field.
    void SaveKeptChara(const std::string& name, const std::string& password)
    {
        CPdatDoc doc;
        doc.LoadDefaultChara();
        doc.SetCharaName(name);
        doc.SetUserChara(1);
        doc.SetRemote(1);
        std::string why;
        ASSERT_TRUE(entryproof::KeepPassword(doc, host->folder, name, password, &why)) << why;
        std::string path;
        ASSERT_TRUE(CPdatDoc::MakeFileName(path, 1, name, host->folder.string() + "/"));
        ASSERT_TRUE(doc.SaveAs(path));
        host->LoadCatalog();
    }

    // The host again, keeping its log.
    void StartHostLog()
    {
        host->com.reset();
        std::ofstream(host->folder / "T6qnet.log", std::ios::binary) << "LEVEL=1\r\n";
        ASSERT_TRUE(host->Host());
    }
    // The host's log, once its session is closed (the library writes it as it goes).
    std::string ClosedHostLog()
    {
        host->com.reset();
        return RegularBytes(host->folder / "T6qnet.log");
    }
    // The bytes of a regular file (nothing for a link or a folder).
    static std::string RegularBytes(const std::filesystem::path& file)
    {
        if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file)))
            return {};
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // A peer of bytes joins under the name as it is on the wire: the host's
    // first answer, its entry (a new name) or its refusal.
    std::optional<nettest::CNote> RawJoinAnswer(const std::string& wireName,
                                                std::vector<CMachine*> others = {})
    {
        CNetPlayerInfo info;
        info.m_bSessState = 2;
        info.m_bPlayerType = CNetPlayerInfo::kTypeHuman;
        info.m_Name = wireName;
        const auto data = info.PackForPeers();
        nettest::CCoreHarness raw(port);
        raw.joinData.assign(data.begin(), data.end());
        if (!raw.Open() || raw.Join(wireName.c_str(), "127.0.0.1:" + std::to_string(port)) == 0)
            return std::nullopt;
        others.push_back(host.get());
        std::optional<nettest::CNote> answer;
        PumpUntil(others,
                  [&]
                  {
                      if (auto n = raw.Next(); n && (n->code == CVCMD_REJECT || n->code == CVCMD_ENTRY))
                          answer = n;
                      return answer.has_value();
                  });
        return answer;
    }

    // Waits until the host has its own three members only.
    bool GuestsGone()
    {
        return PumpUntil({host.get()}, [&] { return host->com->Members().size() == 3; });
    }

    uint32_t port = 0;
    std::unique_ptr<CMachine> host;
};

TEST_F(TvComSession, ANewPlayerChoosesAPasswordAndTheHostKeepsItsCharacter)
{
    auto guest = Guest("bob");
    guest->ui.newPasswords = {"Bob42"};
    ASSERT_EQ(Enter(*guest, "Bob", ""), CVCMD_SENDUD_RES);
    EXPECT_EQ(guest->Seen(CVCMD_SENDUD_RES)->At(36), 1u);
    EXPECT_EQ(guest->ui.dialogs, (std::vector<std::string>{"262", "190"}));
    EXPECT_TRUE(host->catalog.Contains("Bob"));
    // The host keeps a verifier of the password, never the password.
    EXPECT_TRUE(HostVerifierMatches("Bob", "Bob42"));
    EXPECT_NE(HostPasswordOf("Bob"), "Bob42");
    // The last password is kept sealed and, with PassSave 1, comes back.
    std::string last = CAppSettings::LoadLastUserPass(guest->settings, *guest->protector, "");
    UnscrambleString(last);
    EXPECT_EQ(last, "Bob42");
}

// The profile a person gives their character at one host (its face above
// all) is what the next host that does not know the character yet offers.
TEST_F(TvComSession, TheProfileGivenAtOneHostIsOfferedAtTheNext)
{
    auto guest = Guest("bob");
    guest->SaveChara("Bob", false);
    std::vector<std::string> offered;
    guest->ui.onProfile = [&offered](CPdatDoc& chara)
    {
        offered.push_back(chara.GetFaceName());
        chara.SetFaceName("FACE07");
    };
    guest->ui.newPasswords = {"Bob42"};
    ASSERT_EQ(Enter(*guest, "Bob", ""), CVCMD_SENDUD_RES);

    const uint32_t secondPort = nettest::FreePort();
    CMachine second("second-host", secondPort);
    for (const char* name : {"Comp1", "Comp2", "Comp3"})
        second.SaveChara(name, true);
    second.settings.WriteInt(regkey::SectionKey("Net"), "HRUse", 0);
    second.settings.WriteInt(regkey::SectionKey("Net"), "NoNewCharCreate", 0);
    ASSERT_TRUE(second.Host());
    guest->com.reset();
    guest->seen.clear();
    guest->env.port = secondPort;
    guest->ui.newPasswords = {"Bob42"};
    ASSERT_TRUE(guest->Join("Bob", ""));
    ASSERT_TRUE(PumpUntil({&second, guest.get()},
                          [&] { return guest->Seen(CVCMD_SENDUD_RES) || guest->Seen(CVCMD_REJECT); }));
    ASSERT_NE(guest->Seen(CVCMD_SENDUD_RES), nullptr);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_NE(offered[0], "FACE07");
    EXPECT_EQ(offered[1], "FACE07") << "the face chosen at the first host";
}

TEST_F(TvComSession, TheRightPasswordEntersWithoutADialog)
{
    auto guest = Guest("alice");
    ASSERT_EQ(Enter(*guest, "Alice", "abc123"), CVCMD_RECVUD_RES);
    EXPECT_EQ(guest->Seen(CVCMD_RECVUD_RES)->At(36), 1u);
    EXPECT_TRUE(guest->ui.dialogs.empty());
    EXPECT_EQ(guest->com->GetHostId(), host->com->GetHostId());
    EXPECT_GE(host->com->FindMember(guest->com->GetOwnId()), 0);
    // The password of an older file becomes a verifier on its owner's proven
    // entry, and the next entry is proven against that.
    EXPECT_TRUE(HostVerifierMatches("Alice", "abc123"));
    EXPECT_NE(HostPasswordOf("Alice"), "abc123") << "the file holds the password no more";
    guest.reset();
    ASSERT_TRUE(PumpUntil({host.get()}, [&] { return host->com->Members().size() == 3; }));
    auto again = Guest("alice-again");
    EXPECT_EQ(Enter(*again, "Alice", "abc123"), CVCMD_RECVUD_RES);
}

TEST_F(TvComSession, AChangedPasswordReplacesTheStoredOne)
{
    auto guest = Guest("alice");
    ASSERT_EQ(Enter(*guest, "Alice", "abc123", "xyz789"), CVCMD_RECVUD_RES);
    EXPECT_TRUE(HostVerifierMatches("Alice", "xyz789"));
    EXPECT_FALSE(HostVerifierMatches("Alice", "abc123"));
}

// The host's person plays on the network with their own character from
// another machine: proven and stored, it stays their user character here.
TEST_F(TvComSession, APlayerProvingTheHostPersonsOwnCharacterLeavesItTheirs)
{
    CPdatDoc own;
    own.LoadDefaultChara();
    own.SetCharaName("Kenji");
    own.SetUserChara(1);
    own.SetRating(1234);
    std::string why;
    ASSERT_TRUE(entryproof::KeepPassword(own, host->folder, "Kenji", "Kenji1", &why)) << why;
    std::string file;
    ASSERT_TRUE(CPdatDoc::MakeFileName(file, 1, "Kenji", host->folder.string() + "/"));
    ASSERT_TRUE(own.SaveAs(file));
    host->LoadCatalog();
    auto guest = Guest("kenji");
    ASSERT_EQ(Enter(*guest, "Kenji", "Kenji1"), CVCMD_RECVUD_RES);
    EXPECT_GE(host->com->FindMember(guest->com->GetOwnId()), 0);
    CPdatDoc after;
    ASSERT_TRUE(after.OpenChara(file, 0, 0));
    EXPECT_EQ(after.IsUserChara(), 1);
    EXPECT_EQ(after.IsRemote(), 0);
    EXPECT_EQ(after.GetRating(), 1234);
    EXPECT_TRUE(host->catalog.IsUserName("Kenji"));
}

// The host person's own character that never had a password is theirs: a
// stranger joining under its name takes neither it nor its name.
TEST_F(TvComSession, TheHostPersonsCharacterWithoutAPasswordIsNoNewcomers)
{
    CPdatDoc own;
    own.LoadDefaultChara();
    own.SetCharaName("Kenji");
    own.SetUserChara(1);
    own.SetRating(1234);
    std::string file;
    ASSERT_TRUE(CPdatDoc::MakeFileName(file, 1, "Kenji", host->folder.string() + "/"));
    ASSERT_TRUE(own.SaveAs(file));
    host->LoadCatalog();
    // Refused as a name in use; by a host that takes no new characters, as
    // an unknown name is (not registered), so the refusal tells no one the
    // name exists.
    for (const int noNewCharacters : {0, 1})
    {
        SCOPED_TRACE(noNewCharacters);
        host->com.reset();
        host->settings.WriteInt(regkey::SectionKey("Net"), "NoNewCharCreate", noNewCharacters);
        ASSERT_TRUE(host->Host());
        auto stranger = Guest("stranger");
        stranger->ui.newPasswords = {"Evil12"};
        ASSERT_EQ(Enter(*stranger, "Kenji", noNewCharacters ? "Evil12" : ""), CVCMD_REJECT);
        EXPECT_EQ(stranger->Seen(CVCMD_REJECT)->At(24),
                  static_cast<uint32_t>(noNewCharacters ? cvblock::kVerdictNotRegistered
                                                        : cvblock::kVerdictNameInUse));
        EXPECT_TRUE(stranger->ui.dialogs.empty()) << "no password is asked for";
        EXPECT_LT(host->com->FindMember(stranger->com->GetOwnId()), 0);
        EXPECT_FALSE(entryproof::CVerifierStore(host->folder).Find("Kenji")) << "no password is kept for it";
    }
    host->com.reset();
    host->LoadCatalog();
    EXPECT_TRUE(host->catalog.IsUserName("Kenji"));
    EXPECT_EQ(host->catalog.GetUserCount(), 1) << "no second file of the name";
    CPdatDoc after;
    ASSERT_TRUE(after.OpenChara(file, 0, 0));
    EXPECT_EQ(after.GetRating(), 1234);
}

TEST_F(TvComSession, AWrongPasswordIsAskedTwiceMoreThenRefused)
{
    auto guest = Guest("alice");
    guest->ui.retryAnswers = {true, true};
    guest->ui.registeredPasswords = {"nope1", "nope2"};
    ASSERT_EQ(Enter(*guest, "Alice", "wrong"), CVCMD_REJECT);
    EXPECT_EQ(guest->Seen(CVCMD_REJECT)->At(24), 4u);
    EXPECT_EQ(guest->ui.dialogs, (std::vector<std::string>{"259", "257", "259", "257"}));
    EXPECT_LT(host->com->FindMember(guest->com->GetOwnId()), 0);
    EXPECT_EQ(HostPasswordOf("Alice"), "abc123");
    // The person at the host hears of every wrong password, with its count.
    ASSERT_EQ(host->ui.refusals.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(host->ui.refusals[i].name, "Alice");
        EXPECT_EQ(host->ui.refusals[i].verdict, cvblock::kVerdictPassword);
        EXPECT_EQ(host->ui.refusals[i].cause,
                  "the password was wrong (try " + std::to_string(i + 1) + " of 3)");
    }
}

// A flood of refused joins is told in a few lines a minute: of a name
// refused again and again its first few refusals, then one line with how
// many more; of names the host keeps no character of a few in all, then one
// line with the rest; while a refusal of another name the host knows, in the
// midst of it, is still told. Every refusal is still counted.
TEST_F(TvComSession, AFloodOfRefusedJoinsIsToldInAFewLinesAMinute)
{
    platform::CManualClock clock(1000);
    host->com.reset();
    host->settings.WriteInt(regkey::SectionKey("Net"), "NoNewCharCreate", 1);
    ASSERT_TRUE(host->Host());
    constexpr int kTimes = 8;
    for (int i = 0; i < kTimes; ++i)
    {
        auto again = Guest("again" + std::to_string(i));
        ASSERT_EQ(Enter(*again, "Comp1", "x"), CVCMD_REJECT);
        auto fresh = Guest("fresh" + std::to_string(i));
        ASSERT_EQ(Enter(*fresh, "Fresh" + std::to_string(i), "x"), CVCMD_REJECT);
    }
    auto person = Guest("person");
    ASSERT_EQ(Enter(*person, "Comp2", "x"), CVCMD_REJECT);
    std::map<std::string, std::size_t> told;
    for (const CScriptedNetUi::Refusal& r : host->ui.refusals)
        ++told[r.name.substr(0, 5)];
    EXPECT_EQ(told["Comp1"], CRefusalLines::kPerName);
    EXPECT_EQ(told["Fresh"], CRefusalLines::kNewPerMinute);
    EXPECT_EQ(told["Comp2"], 1u) << "the person is told";
    EXPECT_EQ(host->com->GetRefusalCount(), 2u * kTimes + 1);
    EXPECT_TRUE(host->ui.refusalCounts.empty()) << "nothing is summed up within the minute";

    clock.Advance(CRefusalLines::kMinuteMs);
    PumpUntil({host.get()}, [&] { return host->ui.refusalCounts.size() >= 2; });
    const auto has = [&](const std::string& line)
    {
        return std::find(host->ui.refusalCounts.begin(), host->ui.refusalCounts.end(), line) !=
               host->ui.refusalCounts.end();
    };
    EXPECT_TRUE(has("refused Comp1 " + std::to_string(kTimes - CRefusalLines::kPerName) +
                    " more times in the last minute (verdict 2), not told one by one"));
    EXPECT_TRUE(has("refused " + std::to_string(kTimes - CRefusalLines::kNewPerMinute) +
                    " more joins in the last minute, not told one by one"));
    EXPECT_EQ(host->ui.refusalCounts.size(), 2u);
}

TEST_F(TvComSession, ASecondTryWithTheRightPasswordEnters)
{
    auto guest = Guest("alice");
    guest->ui.retryAnswers = {true};
    guest->ui.registeredPasswords = {"abc123"};
    ASSERT_EQ(Enter(*guest, "Alice", "wrong"), CVCMD_RECVUD_RES);
    EXPECT_EQ(guest->ui.dialogs, (std::vector<std::string>{"259", "257"}));
}

TEST_F(TvComSession, ANameInUseIsRefused)
{
    auto first = Guest("alice");
    ASSERT_EQ(Enter(*first, "Alice", "abc123"), CVCMD_RECVUD_RES);
    auto second = Guest("alice2");
    second->ui.newPasswords = {"x"};
    ASSERT_EQ(Enter(*second, "Alice", "abc123"), CVCMD_REJECT);
    EXPECT_EQ(second->Seen(CVCMD_REJECT)->At(24), 2u);
}

// A join that never answers its challenge holds no name: the owner's proof
// wins, and the waiting entry is refused and its connection closed.
TEST_F(TvComSession, AJoinThatNeverAnswersHoldsNoName)
{
    auto squatter = Guest("squatter");
    ASSERT_TRUE(squatter->Join("Alice", ""));
    const uint32_t squatterId = squatter->com->GetOwnId();
    auto owner = Guest("alice");
    ASSERT_EQ(Enter(*owner, "Alice", "abc123"), CVCMD_RECVUD_RES);
    EXPECT_GE(host->com->FindMember(owner->com->GetOwnId()), 0);
    EXPECT_LT(host->com->FindMember(squatterId), 0);
    // What the squatter's library got, its session never having polled.
    std::vector<uint32_t> codes;
    uint32_t verdict = 0;
    std::vector<uint8_t> buffer(CVNET_RECV_BUFFER_SIZE);
    PumpUntil(
        {host.get(), owner.get()},
        [&]
        {
            CVNETMSG msg{};
            msg.data = buffer.data();
            msg.size = static_cast<uint32_t>(buffer.size());
            msg.phase = 8;
            for (uint32_t code; (code = squatter->core.Progress(&msg)) != 0;)
            {
                codes.push_back(code);
                if (code == CVCMD_REJECT)
                    std::memcpy(&verdict, buffer.data() + 24, 4);
                else if (code == CVCMD_DELPLAYER && msg.to == squatterId)
                    return true; // the host closed the connection
            }
            return false;
        },
        3000);
    EXPECT_EQ(verdict, 2u) << "refused for the name in use";
    EXPECT_NE(std::find(codes.begin(), codes.end(), CVCMD_DELPLAYER), codes.end());
}

// A player who cannot enter because the host is full, or because too many
// entries wait there, is told so, not that a host could not be made.
TEST(TvComCrowd, AFullOrBusyHostSaysSo)
{
    const uint32_t port = nettest::FreePort();
    CMachine host("host", port);
    host.SaveChara("Comp1", true);
    host.maxPlayers = 1;
    host.settings.WriteInt(regkey::SectionKey("Net"), "NoNewCharCreate", 0);
    ASSERT_TRUE(host.Host()); // a computer and two guests (the host has no player of its own)
    std::vector<std::unique_ptr<CMachine>> waiting;
    for (int i = 0; i < 4; ++i)
    {
        waiting.push_back(std::make_unique<CMachine>("waiting" + std::to_string(i), port));
        ASSERT_TRUE(waiting.back()->Join("Waiting" + std::to_string(i), "pw"));
    }
    CMachine busy("busy", port);
    EXPECT_FALSE(busy.Join("Busy", "pw"));
    ASSERT_EQ(busy.ui.boxes.size(), 1u);
    EXPECT_NE(busy.ui.boxes[0].find("ホストは他のプレイヤーの接続を処理中です。"), std::string::npos);
    waiting.clear();
    std::vector<std::unique_ptr<CMachine>> guests;
    for (const char* name : {"Guest1", "Guest2"})
    {
        guests.push_back(std::make_unique<CMachine>(name, port));
        CMachine& guest = *guests.back();
        guest.ui.newPasswords = {"pw"};
        guest.settings.WriteInt(regkey::SectionKey("Net"), "HRUse", 0);
        ASSERT_TRUE(guest.Join(name, ""));
        ASSERT_TRUE(PumpUntil({&host, &guest}, [&] { return guest.Seen(CVCMD_SENDUD_RES) != nullptr; }));
    }
    CMachine late("late", port);
    EXPECT_FALSE(late.Join("Late", "pw"));
    ASSERT_EQ(late.ui.boxes.size(), 1u);
    EXPECT_EQ(late.ui.boxes[0], "接続可能な人数をオーバーしました。ホストに接続できません。");
}

// A proof seen on the wire (here: taken from the host's own view of Alice's
// entry) opens no other entry: it was made for Alice's challenge and channel.
TEST_F(TvComSession, AReplayedProofIsRefused)
{
    auto alice = Guest("alice");
    ASSERT_EQ(Enter(*alice, "Alice", "abc123"), CVCMD_RECVUD_RES);
    const nettest::CNote* seen = host->Seen(CVCMD_ENTRY_RES);
    ASSERT_TRUE(seen);
    std::vector<uint8_t> captured = seen->block;
    alice.reset();
    ASSERT_TRUE(PumpUntil({host.get()}, [&] { return host->com->Members().size() == 3; }));

    auto mallory = Guest("mallory");
    ASSERT_TRUE(mallory->Join("Alice", ""));
    const uint32_t id = mallory->com->GetOwnId();
    for (int attempt = 0; attempt < CTvCom::kMaxEntryAttempts; ++attempt)
    {
        SCOPED_TRACE(attempt);
        const auto entries = [&]
        {
            return std::count_if(mallory->seen.begin(), mallory->seen.end(),
                                 [](const nettest::CNote& n) { return n.code == CVCMD_ENTRY; });
        };
        ASSERT_TRUE(PumpUntil({host.get(), mallory.get()}, [&] { return entries() > attempt; }));
        CVNETMSG msg{};
        msg.from = id;
        msg.data = captured.data();
        msg.size = static_cast<uint32_t>(captured.size());
        ASSERT_TRUE(mallory->com->Send(msg));
    }
    ASSERT_TRUE(
        PumpUntil({host.get(), mallory.get()}, [&] { return mallory->Seen(CVCMD_REJECT) != nullptr; }));
    EXPECT_EQ(mallory->Seen(CVCMD_REJECT)->At(24), 4u) << "refused as a wrong password is";
    EXPECT_LT(host->com->FindMember(id), 0);
    EXPECT_TRUE(HostVerifierMatches("Alice", "abc123"));
}

// On a host that takes no new characters, a wrong password for a name it
// knows and any password for a name it does not know go the same way: the
// same entry, the same questions, the same refusal.
// A host that takes no new characters refuses a name it does not know at
// once, as not registered: no password is asked, none counts as a wrong
// guess, and the next join from the address enters. A known name with a
// wrong password is still asked again, then refused as a wrong password.
TEST_F(TvComSession, AnUnknownNameIsNotRegisteredAtAHostThatTakesNoNewCharacters)
{
    host.reset();
    port = nettest::FreePort();
    host = std::make_unique<CMachine>("closed-host", port);
    host->SaveChara("Alice", false, "abc123");
    host->SaveChara("Carol", false, "def456");
    host->settings.WriteInt(regkey::SectionKey("Net"), "HRUse", 0);
    host->settings.WriteInt(regkey::SectionKey("Net"), "NoNewCharCreate", 1);
    StartHostLog();

    for (const char* password : {"guess1", ""})
    {
        SCOPED_TRACE(password);
        auto stranger = Guest("stranger");
        stranger->ui.registeredPasswords = {"guess2"};
        stranger->ui.newPasswords = {"new-pw"};
        ASSERT_EQ(Enter(*stranger, "Nobody", password), CVCMD_REJECT);
        EXPECT_EQ(stranger->Seen(CVCMD_REJECT)->At(24), cvblock::kVerdictNotRegistered);
        EXPECT_TRUE(stranger->ui.dialogs.empty());
    }
    EXPECT_NE(CNetDocCore::JoinRefusalText(cvblock::kVerdictNotRegistered).find("ホストに登録されていません"),
              std::string::npos);
    EXPECT_FALSE(host->catalog.Contains("Nobody"));
    EXPECT_FALSE(std::filesystem::exists(entryproof::CVerifierStore(host->folder).FileOf("Nobody")));

    auto carol = Guest("carol");
    EXPECT_EQ(Enter(*carol, "Carol", "def456"), CVCMD_RECVUD_RES) << "the address was not made to wait";

    auto known = Guest("known");
    known->ui.retryAnswers = {true, true};
    known->ui.registeredPasswords = {"guess2", "guess3"};
    ASSERT_EQ(Enter(*known, "Alice", "guess1"), CVCMD_REJECT);
    EXPECT_EQ(known->ui.dialogs, (std::vector<std::string>{"259", "257", "259", "257"}));
    EXPECT_EQ(known->Seen(CVCMD_REJECT)->At(24), cvblock::kVerdictPassword);
    const std::string log = ClosedHostLog();
    EXPECT_NE(log.find("Nobody: not registered, and the host takes no new characters"), std::string::npos)
        << log;
}

// A host whose person plays (as the window program hosts) refuses as a host
// without one does: the verdict reaches the newcomer from the host, not from
// the person's player, whose word the newcomer would not take; the person
// is told who was refused and why, and the last refusals are kept.
TEST_F(TvComSession, AHostThatPlaysItselfTellsTheRefusedAndItsPersonWhy)
{
    host.reset();
    port = nettest::FreePort();
    host = std::make_unique<CMachine>("playing-host", port);
    host->SaveChara("Comp1", true);
    host->settings.WriteInt(regkey::SectionKey("Net"), "HRUse", 0);
    host->settings.WriteInt(regkey::SectionKey("Net"), "NoNewCharCreate", 1);
    ASSERT_TRUE(host->Host());
    host->ui.newPasswords = {"Kenji1"};
    std::string path;
    ASSERT_TRUE(host->com->HostPlayer("Kenji", path, "", "Kenji1", "Kenji1"));
    ASSERT_NE(host->com->GetOwnId(), host->com->GetHostId());

    auto newcomer = Guest("newcomer");
    ASSERT_EQ(Enter(*newcomer, "Nobody", "Nobody1"), CVCMD_REJECT) << "the refusal reached the newcomer";
    EXPECT_EQ(newcomer->Seen(CVCMD_REJECT)->At(24), cvblock::kVerdictNotRegistered);
    EXPECT_EQ(newcomer->Seen(CVCMD_REJECT)->from, host->com->GetHostId());

    ASSERT_EQ(host->com->RefusedEntries().size(), 1u);
    EXPECT_EQ(host->com->RefusedEntries()[0].name, "Nobody");
    EXPECT_EQ(host->com->RefusedEntries()[0].verdict, cvblock::kVerdictNotRegistered);
    EXPECT_EQ(host->com->RefusedEntries()[0].when, host->now);
    ASSERT_FALSE(host->ui.statusTexts.empty());
    EXPECT_EQ(host->ui.statusTexts.back(),
              CNetDocCore::HostRefusalLine("Nobody", cvblock::kVerdictNotRegistered));
    EXPECT_NE(host->ui.statusTexts.back().find("[Nobody]"), std::string::npos);
    EXPECT_NE(host->ui.statusTexts.back().find("ホストに登録されていません"), std::string::npos);

    // Only the last few are kept, the oldest going first.
    for (std::size_t i = 1; i <= CTvCom::kRefusalsKept; ++i)
    {
        auto another = Guest("another" + std::to_string(i));
        ASSERT_EQ(Enter(*another, "Nobody" + std::to_string(i), "Nobody1"), CVCMD_REJECT);
    }
    EXPECT_EQ(host->com->RefusedEntries().size(), CTvCom::kRefusalsKept);
    EXPECT_EQ(host->com->RefusedEntries().front().name, "Nobody1");
    EXPECT_EQ(host->com->GetRefusalCount(), CTvCom::kRefusalsKept + 1);
}

// The host's key is pinned on the person's word the first time, then checked:
// the pinned host is entered again without a question, and a host that
// answers at its address with another key is refused with a message that
// says how to accept a new key on purpose.
TEST_F(TvComSession, AHostKeyIsPinnedFirstThenCheckedOnEveryEntry)
{
    const std::filesystem::path keys =
        host->folder.parent_path() /
        ("tvnet-pins-" + std::to_string(::getpid()) + "-" + std::to_string(port));
    std::filesystem::remove_all(keys);
    host.reset();
    host = std::make_unique<CMachine>("keyed-host", port);
    host->env.keyFolder = (keys / "host").string();
    host->SaveChara("Alice", false, "abc123");
    host->settings.WriteInt(regkey::SectionKey("Net"), "HRUse", 0);
    ASSERT_TRUE(host->Host());
    std::vector<std::string> asked;
    auto enter = [&](const char* machine, std::vector<std::string>& dialogs, std::vector<std::string>& boxes)
    {
        auto guest = Guest(machine);
        guest->env.keyFolder = (keys / "guest").string();
        const uint32_t end = Enter(*guest, "Alice", "abc123");
        dialogs = guest->ui.dialogs;
        boxes = guest->ui.boxes;
        asked.insert(asked.end(), guest->ui.hostKeys.begin(), guest->ui.hostKeys.end());
        guest.reset();
        PumpUntil(
            {host.get()}, [&] { return host->com->Members().size() == 0; }, 2000);
        return end;
    };
    std::vector<std::string> dialogs;
    std::vector<std::string> boxes;
    EXPECT_EQ(enter("first", dialogs, boxes), CVCMD_RECVUD_RES);
    EXPECT_EQ(dialogs, std::vector<std::string>{"trust"});
    // The person is shown the key as the host shows it, in groups of four
    // that read aloud.
    const std::string key = host->com->OwnHostKey();
    ASSERT_EQ(key.rfind("SHA256:", 0), 0u) << key;
    EXPECT_EQ(asked, std::vector<std::string>{"127.0.0.1:" + std::to_string(port) + " " +
                                              nettext::ReadableFingerprint(key)});
    EXPECT_EQ(enter("again", dialogs, boxes), CVCMD_RECVUD_RES);
    EXPECT_TRUE(dialogs.empty()) << "a pinned host asks nothing";

    host.reset();
    host = std::make_unique<CMachine>("keyed-host", port);
    host->env.keyFolder = (keys / "intruder").string();
    host->SaveChara("Alice", false, "abc123");
    ASSERT_TRUE(host->Host());
    EXPECT_EQ(enter("fooled", dialogs, boxes), 0u) << "the join itself fails";
    EXPECT_TRUE(dialogs.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find((keys / "guest" / "known-hosts").string()), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("127.0.0.1:" + std::to_string(port)), std::string::npos) << boxes[0];
    host.reset();
    std::filesystem::remove_all(keys);
}

// The join made right after pinning is checked like any other: a host that
// then proves another key is refused with the reason; without a key folder
// no join is made at all.
TEST_F(TvComSession, EveryRefusedHostKeySaysWhy)
{
    const std::filesystem::path keys =
        host->folder.parent_path() /
        ("tvnet-swap-" + std::to_string(::getpid()) + "-" + std::to_string(port));
    std::filesystem::remove_all(keys);
    host.reset();
    auto start = [&](const char* keyName)
    {
        host = std::make_unique<CMachine>("swapped-host", port);
        host->env.keyFolder = (keys / keyName).string();
        host->SaveChara("Alice", false, "abc123");
        host->settings.WriteInt(regkey::SectionKey("Net"), "HRUse", 0);
        return host->Host();
    };
    ASSERT_TRUE(start("host"));
    auto guest = Guest("swapped");
    guest->env.keyFolder = (keys / "guest").string();
    // While the person reads the first key, another machine takes the host's place.
    guest->ui.onTrust = [&]
    {
        host.reset();
        ASSERT_TRUE(start("intruder"));
    };
    EXPECT_FALSE(guest->Join("Alice", "abc123"));
    EXPECT_EQ(guest->ui.dialogs, std::vector<std::string>{"trust"});
    ASSERT_EQ(guest->ui.boxes.size(), 1u);
    EXPECT_NE(guest->ui.boxes[0].find("以前に接続したときと違います"), std::string::npos)
        << guest->ui.boxes[0];

    auto keyless = Guest("keyless");
    keyless->env.keyFolder.clear();
    EXPECT_FALSE(keyless->Join("Alice", "abc123"));
    EXPECT_TRUE(keyless->ui.dialogs.empty());
    EXPECT_EQ(keyless->ui.boxes,
              std::vector<std::string>{"ホストの鍵を確かめるための設定フォルダーがないため、接続しません。"});
    host.reset();
    std::filesystem::remove_all(keys);
}

// A pin file that cannot be read stops the join before the trust question,
// with the file and the reason in the message, and is left as it is.
TEST_F(TvComSession, APinFileThatCannotBeReadStopsTheJoinWithItsReason)
{
    const std::filesystem::path keys =
        host->folder.parent_path() /
        ("tvnet-badpins-" + std::to_string(::getpid()) + "-" + std::to_string(port));
    std::filesystem::remove_all(keys);
    const std::filesystem::path pins = keys / "guest" / "known-hosts";
    const struct
    {
        bool link;
        const char* reason;
    } cases[] = {{false, "通常のファイルではありません"}, {true, "シンボリックリンク"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reason);
        std::filesystem::create_directories(keys / "guest");
        if (c.link)
        {
            std::ofstream(keys / "elsewhere") << "127.0.0.1:1 SHA256:kept\n";
            std::filesystem::create_symlink(keys / "elsewhere", pins);
        }
        else
            std::filesystem::create_directories(pins / "kept");
        auto guest = Guest(c.link ? "linked-pins" : "folder-pins");
        guest->env.keyFolder = (keys / "guest").string();
        EXPECT_FALSE(guest->Join("Alice", "abc123"));
        EXPECT_TRUE(guest->ui.dialogs.empty()) << "no question about the host's key";
        ASSERT_EQ(guest->ui.boxes.size(), 1u);
        EXPECT_NE(guest->ui.boxes[0].find(pins.string()), std::string::npos) << guest->ui.boxes[0];
        EXPECT_NE(guest->ui.boxes[0].find(c.reason), std::string::npos) << guest->ui.boxes[0];
        if (c.link)
            EXPECT_TRUE(std::filesystem::is_symlink(pins));
        else
            EXPECT_TRUE(std::filesystem::is_directory(pins / "kept"));
        std::filesystem::remove_all(keys);
    }
}

// A host that asks for fewer key derivations than the program's own count
// gets no proof: the player is told why and asked for nothing.
TEST_F(TvComSession, AWeakenedKeyDerivationIsRefused)
{
    std::string why;
    ASSERT_TRUE(
        entryproof::CVerifierStore(host->folder)
            .Set("Alice", *entryproof::CPasswordVerifier::Make("abc123", entryproof::kMinIterations), &why))
        << why;
    auto guest = Guest("alice");
    EXPECT_EQ(Enter(*guest, "Alice", "abc123"), CVCMD_ENTRY);
    EXPECT_TRUE(guest->ui.dialogs.empty());
    ASSERT_FALSE(guest->ui.boxes.empty());
    EXPECT_NE(guest->ui.boxes[0].find("4096"), std::string::npos) << guest->ui.boxes[0];
    EXPECT_NE(guest->ui.boxes[0].find("100000"), std::string::npos) << guest->ui.boxes[0];
    EXPECT_LT(host->com->FindMember(guest->com->GetOwnId()), 0);
}

// A store of the single-file form an earlier version kept, grown past the
// 16 MB it was once read up to: its owners still enter, and the file keeps
// every byte while each owner's verifier moves to a file of its own.
TEST_F(TvComSession, AnOldStorePastAnyOldLimitLetsItsOwnersEnter)
{
    const auto carol = entryproof::CPasswordVerifier::Make("carol-pw");
    ASSERT_TRUE(carol);
    host->SaveChara("Carol", false, "Xq3vR8tLm2Wz9Kp1");
    host->LoadCatalog();
    const auto hex = [](const std::string& name)
    {
        return platform::ToHexText(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(name.data()), name.size()));
    };
    const std::filesystem::path old = host->folder / "net-verifiers";
    {
        std::ofstream out(old, std::ios::binary);
        const std::string filler = carol->ToText();
        for (int i = 0; i < 90000; ++i)
            out << hex("Player" + std::to_string(i)) << ' ' << filler << '\n';
        out << hex("Carol") << ' ' << carol->ToText() << '\n';
    }
    ASSERT_GT(std::filesystem::file_size(old), 16u * 1024 * 1024);
    const auto size = std::filesystem::file_size(old);

    auto guest = Guest("carol");
    ASSERT_EQ(Enter(*guest, "Carol", "carol-pw"), CVCMD_RECVUD_RES);
    EXPECT_TRUE(guest->ui.dialogs.empty());
    EXPECT_EQ(std::filesystem::file_size(old), size);
    EXPECT_TRUE(std::filesystem::exists(entryproof::CVerifierStore(host->folder).FileOf("Carol")));
    EXPECT_TRUE(HostVerifierMatches("Player0", "carol-pw")) << "the other lines stay";
}

// A name longer than a character's name can be is refused at the join with
// a verdict of its own: no character could keep it, so every newcomer would
// enter as new and rewrite its password. A password kept for it stays; a name
// that just fits enters.
TEST_F(TvComSession, ANameLongerThanACharacterNameIsRefusedAtTheJoin)
{
    const std::string nineWide = "あいうえおかきくけ"; // 18 bytes in CP932
    const auto owner = entryproof::CPasswordVerifier::Make("owner-pw", entryproof::kMinIterations);
    std::string why;
    ASSERT_TRUE(entryproof::CVerifierStore(host->folder).Set(nineWide, *owner, &why)) << why;
    for (const std::string& name :
         {std::string("Seventeen-letters"), nineWide, std::string("Twenty-letters-long!")})
    {
        SCOPED_TRACE(name);
        auto guest = Guest("long");
        guest->ui.newPasswords = {"Stranger1"};
        ASSERT_EQ(Enter(*guest, name, ""), CVCMD_REJECT);
        EXPECT_EQ(guest->Seen(CVCMD_REJECT)->At(24), cvblock::kVerdictNameTooLong);
        EXPECT_NE(CNetDocCore::JoinRefusalText(cvblock::kVerdictNameTooLong).find("長すぎ"),
                  std::string::npos);
        EXPECT_TRUE(guest->ui.dialogs.empty());
        EXPECT_FALSE(host->catalog.Contains(name));
    }
    EXPECT_TRUE(HostVerifierMatches(nineWide, "owner-pw"));

    // A peer of bytes fills the whole name field, a lead byte at its end.
    const auto answer = RawJoinAnswer(std::string(19, 'X') + "\x81");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, CVCMD_REJECT);
    EXPECT_EQ(answer->At(24), cvblock::kVerdictNameTooLong);

    auto eight = Guest("eight");
    eight->ui.newPasswords = {"Eight8"};
    EXPECT_EQ(Enter(*eight, "あいうえおかきく", ""), CVCMD_SENDUD_RES);
    EXPECT_TRUE(host->catalog.Contains("あいうえおかきく"));
}

// A new name with a space at either end would pass for the name without it
// in every list: it is refused at the join with a verdict of its own and
// makes no character. A character the host already keeps under such a name
// still enters, and a space inside a name is a name like any other.
TEST_F(TvComSession, ANewNameWithASpaceAtEitherEndIsRefusedAtTheJoin)
{
    const std::string wide = "\xE3\x80\x80"; // the full-width space
    for (const std::string& name : {std::string("Alice "), std::string(" Alice"), std::string("Alice  "),
                                    "Alice" + wide, wide + "Alice", std::string("Newcomer ")})
    {
        SCOPED_TRACE("[" + name + "]");
        auto guest = Guest("spaced");
        guest->ui.newPasswords = {"Stranger1"};
        ASSERT_EQ(Enter(*guest, name, ""), CVCMD_REJECT);
        EXPECT_EQ(guest->Seen(CVCMD_REJECT)->At(24), cvblock::kVerdictNameSpace);
        EXPECT_TRUE(guest->ui.dialogs.empty());
        EXPECT_FALSE(host->catalog.Contains(name));
    }
    EXPECT_NE(CNetDocCore::JoinRefusalText(cvblock::kVerdictNameSpace).find("スペース"), std::string::npos);

    SaveKeptChara("Bob ", "bob-pw");
    auto bob = Guest("bob");
    EXPECT_EQ(Enter(*bob, "Bob ", "bob-pw"), CVCMD_RECVUD_RES);
    auto inner = Guest("inner");
    inner->ui.newPasswords = {"Inner1"};
    EXPECT_EQ(Enter(*inner, "Al ice", ""), CVCMD_SENDUD_RES);
    EXPECT_TRUE(host->catalog.Contains("Al ice"));
}

// A password kept for a name no character has (its file removed, or kept by
// an earlier version) is someone's: a newcomer under the name is refused, the
// password stays, and the host's log says why. While the old store cannot be
// read, any name may be kept there: a newcomer is refused with the reason.
TEST_F(TvComSession, ANewcomerNeverReplacesAKeptPassword)
{
    StartHostLog();
    const auto owner = entryproof::CPasswordVerifier::Make("dora-pw", entryproof::kMinIterations);
    std::string why;
    ASSERT_TRUE(entryproof::CVerifierStore(host->folder).Set("Dora", *owner, &why)) << why;
    auto guest = Guest("stranger");
    guest->ui.newPasswords = {"Stranger1"};
    ASSERT_EQ(Enter(*guest, "Dora", ""), CVCMD_REJECT);
    EXPECT_EQ(guest->Seen(CVCMD_REJECT)->At(24), cvblock::kVerdictNameInUse);
    EXPECT_TRUE(HostVerifierMatches("Dora", "dora-pw"));
    EXPECT_FALSE(host->catalog.Contains("Dora"));

    const std::filesystem::path old = host->folder / "net-verifiers";
    ASSERT_EQ(::mkfifo(old.c_str(), 0600), 0);
    auto fred = Guest("fred");
    fred->ui.newPasswords = {"Fred1"};
    ASSERT_EQ(Enter(*fred, "Fred", ""), CVCMD_REJECT);
    EXPECT_EQ(fred->Seen(CVCMD_REJECT)->At(24), cvblock::kVerdictPasswordUnreadable);
    EXPECT_FALSE(std::filesystem::exists(entryproof::CVerifierStore(host->folder).FileOf("Fred")));
    EXPECT_FALSE(host->catalog.Contains("Fred"));

    const std::string log = ClosedHostLog();
    EXPECT_NE(log.find("Dora: a password is kept for the name but no character file"), std::string::npos)
        << log;
    EXPECT_NE(
        log.find("Fred: the password store " + old.string() + " cannot be read: it is not a regular file"),
        std::string::npos)
        << log;
}

// A new character's file holds no password anyone can type. Without its
// password file (character files copied without "net-passwords") it is
// refused with the reason before any password is asked: neither its field
// nor its owner's password opens it, nor does the start of a verifier's text
// that an earlier version left in a field; nothing is kept anew.
TEST_F(TvComSession, ACharacterWithoutItsPasswordFileIsRefusedWithTheReason)
{
    StartHostLog();
    auto bob = Guest("bob");
    bob->ui.newPasswords = {"Bob42"};
    ASSERT_EQ(Enter(*bob, "Bob", ""), CVCMD_SENDUD_RES);
    const std::string field = HostPasswordOf("Bob");
    EXPECT_EQ(field.find("tvscram"), std::string::npos) << field;
    EXPECT_TRUE(entryproof::FieldHoldsNoPassword(field)) << field;
    bob.reset();
    ASSERT_TRUE(GuestsGone());

    host->SaveChara("Eve", false, "Ztvscram1Z100000Z");
    host->LoadCatalog();
    const std::filesystem::path bobsFile = entryproof::CVerifierStore(host->folder).FileOf("Bob");
    std::filesystem::remove(bobsFile);
    struct Row
    {
        const char* name;
        std::string password;
    };
    for (const Row& r : {Row{"Bob", field}, Row{"Bob", "Bob42"}, Row{"Eve", "Ztvscram1Z100000Z"}})
    {
        SCOPED_TRACE(r.name + (" with " + r.password));
        auto stranger = Guest("stranger");
        ASSERT_EQ(Enter(*stranger, r.name, r.password), CVCMD_REJECT);
        EXPECT_EQ(stranger->Seen(CVCMD_REJECT)->At(24), cvblock::kVerdictPasswordMissing);
        EXPECT_TRUE(stranger->ui.dialogs.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(bobsFile));
    EXPECT_EQ(HostPasswordOf("Eve"), "Ztvscram1Z100000Z");
    const std::string log = ClosedHostLog();
    EXPECT_NE(log.find("Bob: the password file " + bobsFile.string() + " is missing"), std::string::npos)
        << log;
    // The person at the host is told each refusal with the cause the log gives.
    ASSERT_EQ(host->ui.refusals.size(), 3u);
    EXPECT_EQ(host->ui.refusals[0].name, "Bob");
    EXPECT_EQ(host->ui.refusals[2].name, "Eve");
    for (const CScriptedNetUi::Refusal& r : host->ui.refusals)
    {
        EXPECT_EQ(r.verdict, cvblock::kVerdictPasswordMissing);
        EXPECT_NE(r.cause.find(" is missing"), std::string::npos) << r.cause;
    }
}

// A password file that cannot be read refuses its owner with a verdict of
// its own, before any password is asked, and the host's log gives the cause.
// It costs the address no failed guess (the next join is not told to wait),
// a link to another character's file lets that password in no more, and the
// file keeps its bytes.
TEST_F(TvComSession, AnUnreadablePasswordFileRefusesItsOwnerWithTheCause)
{
    StartHostLog();
    SaveKeptChara("Carol", "carol-pw");
    SaveKeptChara("Dan", "dan-pw");
    const entryproof::CVerifierStore store(host->folder);
    const std::filesystem::path carols = store.FileOf("Carol");
    const std::filesystem::path kept = host->folder / "carol-kept";
    std::filesystem::rename(carols, kept);
    const std::string text = RegularBytes(kept);

    struct Case
    {
        const char* why;
        std::function<void()> make;
        const char* cause;
        const char* password;
    };
    const Case cases[] = {
        {"a folder", [&] { std::filesystem::create_directories(carols / "inside"); }, "it is a folder",
         "carol-pw"},
        {"cut short", [&] { std::ofstream(carols, std::ios::binary) << text.substr(0, 50); },
         "it holds no password verifier", "carol-pw"},
        {"emptied", [&] { std::ofstream(carols, std::ios::binary); }, "it is empty", "carol-pw"},
        {"padded to 2 KB",
         [&] { std::ofstream(carols, std::ios::binary) << text << std::string(2048, '\n'); },
         "it is larger than 1024 bytes", "carol-pw"},
        {"a link to another's", [&] { std::filesystem::create_symlink(store.FileOf("Dan"), carols); },
         "it is a symbolic link", "dan-pw"},
        {"a link, owner", [&] { std::filesystem::create_symlink(store.FileOf("Dan"), carols); },
         "it is a symbolic link", "carol-pw"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        std::filesystem::remove_all(carols);
        c.make();
        const std::string before = RegularBytes(carols);
        auto guest = Guest("carol");
        ASSERT_EQ(Enter(*guest, "Carol", c.password), CVCMD_REJECT);
        EXPECT_EQ(guest->Seen(CVCMD_REJECT)->At(24), cvblock::kVerdictPasswordUnreadable);
        EXPECT_NE(CNetDocCore::JoinRefusalText(cvblock::kVerdictPasswordUnreadable).find("読み込めません"),
                  std::string::npos);
        EXPECT_TRUE(guest->ui.dialogs.empty());
        EXPECT_EQ(RegularBytes(carols), before) << "the file keeps its bytes";
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(carols)));
    }
    EXPECT_TRUE(HostVerifierMatches("Dan", "dan-pw"));
    std::filesystem::remove_all(carols);
    std::filesystem::rename(kept, carols);
    auto owner = Guest("carol");
    EXPECT_EQ(Enter(*owner, "Carol", "carol-pw"), CVCMD_RECVUD_RES) << "no failed guess was counted";
    const std::string log = ClosedHostLog();
    for (const Case& c : cases)
        EXPECT_NE(log.find("Carol: the password file " + carols.string() + " cannot be read: " + c.cause),
                  std::string::npos)
            << c.why << "\n"
            << log;
}

// The host's own player is told the same: a password file that cannot be
// read, or one missing while the character file holds no password, refuses
// the character with the reason, and the file stays as it is.
TEST_F(TvComSession, TheHostsOwnPlayerIsToldWhyItsPasswordCannotBeRead)
{
    StartHostLog();
    SaveKeptChara("Carol", "carol-pw");
    const std::filesystem::path carols = entryproof::CVerifierStore(host->folder).FileOf("Carol");
    std::filesystem::rename(carols, host->folder / "carol-kept");
    std::filesystem::create_directories(carols / "inside");
    std::string path;
    EXPECT_FALSE(host->com->HostPlayer("Carol", path, "", "carol-pw", "carol-pw"));
    EXPECT_TRUE(std::filesystem::is_directory(carols / "inside"));
    std::filesystem::remove_all(carols);
    EXPECT_FALSE(host->com->HostPlayer("Carol", path, "", "carol-pw", "carol-pw"));
    EXPECT_FALSE(std::filesystem::exists(carols));
    EXPECT_TRUE(host->ui.dialogs.empty()) << "no password is asked for";
    // (A host without a player of its own shows its boxes in its log.)
    const std::string log = ClosedHostLog();
    EXPECT_NE(log.find(carols.string() + " cannot be read: it is a folder"), std::string::npos) << log;
    EXPECT_NE(log.find(carols.string() + " is missing"), std::string::npos) << log;
}

// New characters from one address are limited per hour by the host's
// setting; known characters still enter.
TEST_F(TvComSession, NewCharactersFromOneAddressAreLimited)
{
    host.reset();
    port = nettest::FreePort();
    host = std::make_unique<CMachine>("limited-host", port);
    host->SaveChara("Alice", false, "abc123");
    host->settings.WriteInt(regkey::SectionKey("Net"), "HRUse", 0);
    host->settings.WriteInt(regkey::SectionKey("Net"), "NoNewCharCreate", 0);
    host->settings.WriteInt(regkey::SectionKey("Net"), "NewCharPerHour", 2);
    ASSERT_TRUE(host->Host());
    std::vector<std::unique_ptr<CMachine>> guests;
    for (const char* name : {"New1", "New2", "New3"})
    {
        guests.push_back(Guest(name));
        guests.back()->ui.newPasswords = {"pw-" + std::string(name)};
        const uint32_t end = Enter(*guests.back(), name, "");
        if (std::string(name) != "New3")
            EXPECT_EQ(end, CVCMD_SENDUD_RES) << name;
        else
        {
            ASSERT_EQ(end, CVCMD_REJECT);
            EXPECT_EQ(guests.back()->Seen(CVCMD_REJECT)->At(24), 11u);
            EXPECT_FALSE(host->catalog.Contains("New3"));
        }
    }
    auto alice = Guest("alice");
    EXPECT_EQ(Enter(*alice, "Alice", "abc123"), CVCMD_RECVUD_RES);
}

// CP932 has two codes for some characters ("Ⅰ": 0x8754 and 0xFA4A); the
// character is stored under one name, so both spellings are one name.
TEST_F(TvComSession, TwoSpellingsOfOneNameAreOneName)
{
    auto first = Guest("one");
    first->ui.newPasswords = {"One1"};
    ASSERT_EQ(Enter(*first, "Ⅰ", ""), CVCMD_SENDUD_RES);

    const auto answer = RawJoinAnswer("\xFA\x4A", {first.get()});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, CVCMD_REJECT);
    EXPECT_EQ(answer->At(24), 2u) << "the name is in use";
}

// A joiner that never proves the password of a registered name: whatever it
// answers to the entry, its character record must not be stored, it must not
// become a member, and the owner's password stays.
TEST_F(TvComSession, AnUnprovenJoinerCannotTakeOverACharacter)
{
    struct Case
    {
        const char* why;
        uint32_t status; // 0: no answer to the entry at all
    };
    for (const Case& c : {Case{"no answer", 0}, Case{"answer: gave up", 1}, Case{"answer: lobby word", 2}})
    {
        SCOPED_TRACE(c.why);
        auto thief = Guest("thief");
        ASSERT_TRUE(thief->Join("Alice", ""));
        const uint32_t id = thief->com->GetOwnId();
        PumpUntil(
            {host.get()}, [] { return false; }, 200);
        if (c.status != 0)
        {
            std::vector<uint8_t> res(80, 0);
            res[0] = CVCMD_ENTRY_RES;
            res[24] = static_cast<uint8_t>(c.status);
            CVNETMSG msg{};
            msg.from = id;
            msg.data = res.data();
            msg.size = 80;
            ASSERT_TRUE(thief->com->Send(msg));
        }
        CPdatDoc doc;
        doc.LoadDefaultChara();
        doc.SetCharaName("Alice");
        ASSERT_TRUE(thief->com->SetUserData(id, doc));
        ASSERT_TRUE(thief->com->RequestSendUD(host->com->GetHostId(), id, 1));
        PumpUntil(
            {host.get()}, [] { return false; }, 300);
        EXPECT_LT(host->com->FindMember(id), 0);
        EXPECT_EQ(HostPasswordOf("Alice"), "abc123");
        thief.reset();
        PumpUntil(
            {host.get()}, [] { return false; }, 100);
    }
}

TEST_F(TvComSession, AnEntryFromAnotherPlayerIsIgnored)
{
    auto alice = Guest("alice");
    ASSERT_EQ(Enter(*alice, "Alice", "abc123"), CVCMD_RECVUD_RES);
    auto bob = Guest("bob");
    bob->ui.newPasswords = {"Bob42"};
    ASSERT_EQ(Enter(*bob, "Bob", ""), CVCMD_SENDUD_RES);
    // Bob poses as the host towards Alice.
    std::vector<uint8_t> entry(56, 0);
    entry[0] = CVCMD_ENTRY;
    entry[54] = 2004 & 0xFF;
    entry[55] = 2004 >> 8;
    CVNETMSG msg{};
    msg.from = bob->com->GetOwnId();
    msg.to = alice->com->GetOwnId();
    msg.data = entry.data();
    msg.size = 56;
    ASSERT_TRUE(bob->com->Send(msg));
    PumpUntil(
        {host.get(), alice.get(), bob.get()}, [] { return false; }, 300);
    const std::size_t entries = std::count_if(alice->seen.begin(), alice->seen.end(),
                                              [](const nettest::CNote& n) { return n.code == CVCMD_ENTRY; });
    EXPECT_EQ(entries, 1u) << "only the host's own entry";
    EXPECT_EQ(alice->com->GetHostId(), host->com->GetHostId());
}

// A proven player cannot take over another's account: data it sets under
// another name is refused, the character it then asks the host to keep is
// kept under its own name only, and the owner still enters with its password.
TEST_F(TvComSession, AProvenPlayerCannotTakeOverAnotherAccount)
{
    auto bob = Guest("bob");
    bob->ui.newPasswords = {"Bob42"};
    ASSERT_EQ(Enter(*bob, "Bob", ""), CVCMD_SENDUD_RES);
    const uint32_t bobId = bob->com->GetOwnId();
    std::string bobPath;
    host->catalog.GetFilePath(bobPath, "Bob");
    ASSERT_FALSE(bobPath.empty());
    // The file is replaced whole when the host keeps a character: a new inode.
    auto inode = [&]
    {
        struct stat st = {};
        return ::stat(bobPath.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const auto kept = inode();
    ASSERT_NE(kept, 0u);

    CNetPlayerInfo forged = bob->com->OwnInfo();
    forged.m_Name = "Alice";
    auto data = forged.PackForPeers();
    CVNETMSG msg;
    CCom::InitMsg(msg);
    msg.from = bobId;
    msg.data = data.data();
    msg.size = static_cast<uint32_t>(data.size());
    ASSERT_TRUE(bob->com->SetPlayerData(msg));
    CPdatDoc doc;
    doc.LoadDefaultChara();
    doc.SetCharaName("Alice");
    ASSERT_TRUE(bob->com->SetUserData(bobId, doc));
    ASSERT_TRUE(bob->com->RequestSendUD(host->com->GetHostId(), bobId, 1));
    ASSERT_TRUE(PumpUntil({host.get(), bob.get()}, [&] { return inode() != kept; }));
    const int index = host->com->FindMember(bobId);
    ASSERT_GE(index, 0);
    EXPECT_EQ(host->com->Members()[static_cast<std::size_t>(index)].m_Name, "Bob");
    CPdatDoc stored;
    ASSERT_TRUE(stored.OpenChara(bobPath, 1, 0));
    EXPECT_EQ(stored.GetCharaName(), "Bob");
    EXPECT_TRUE(HostVerifierMatches("Bob", "Bob42"));
    EXPECT_FALSE(HostVerifierMatches("Alice", "Bob42"));
    EXPECT_EQ(HostPasswordOf("Alice"), "abc123");
    auto alice = Guest("alice");
    EXPECT_EQ(Enter(*alice, "Alice", "abc123"), CVCMD_RECVUD_RES);

    // The host's session holds to the proven names whatever its library lets
    // through: data under another name from one of its own computers is
    // refused too, while a change of its face is taken.
    const auto members = host->com->Members();
    const auto comp = std::find_if(members.begin(), members.end(),
                                   [](const CNetPlayerInfo& m) { return m.m_Name == "Comp1"; });
    ASSERT_NE(comp, members.end());
    for (const char* name : {"Alice", "Comp1"})
    {
        CNetPlayerInfo changed = *comp;
        changed.m_Name = name;
        changed.m_FaceName = "FACE99";
        auto block = changed.PackForPeers();
        CVNETMSG set;
        CCom::InitMsg(set);
        set.from = comp->m_PID;
        set.data = block.data();
        set.size = static_cast<uint32_t>(block.size());
        ASSERT_TRUE(host->com->SetPlayerData(set));
        host->seen.clear();
        ASSERT_TRUE(PumpUntil({host.get()}, [&] { return host->Seen(CVCMD_SETPLAYERDATA) != nullptr; }));
        CNetPlayerInfo now;
        ASSERT_GE(host->com->FindMember(comp->m_PID, &now), 0);
        EXPECT_EQ(now.m_Name, "Comp1");
        EXPECT_EQ(now.m_FaceName, name == std::string("Comp1") ? "FACE99" : comp->m_FaceName) << name;
    }
}

// Others see only proven members, under the names they proved: a join that
// waits for its proof under a member's name is in nobody's list nor offered as
// an opponent, and a member's character goes by its proven name, whatever
// name its record carries.
TEST_F(TvComSession, OthersSeeOnlyProvenMembersUnderTheirProvenNames)
{
    // The host's information file counts the people and players in its lobby.
    ASSERT_TRUE(host->com->CreateHostInfo());
    auto hostInfoCount = [&](std::size_t at)
    {
        std::ifstream in(host->com->HostInfoPath(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        uint32_t n = 0;
        if (bytes.size() >= at + 4)
            std::memcpy(&n, bytes.data() + at, 4);
        return n;
    };
    constexpr std::size_t kHumans = 20;
    constexpr std::size_t kPlayers = 28;
    auto bob = Guest("bob");
    bob->ui.newPasswords = {"Bob42"};
    ASSERT_EQ(Enter(*bob, "Bob", ""), CVCMD_SENDUD_RES);
    const uint32_t bobId = bob->com->GetOwnId();
    EXPECT_EQ(hostInfoCount(kHumans), 1u);
    auto squatter = Guest("squatter");
    ASSERT_TRUE(squatter->Join("Alice", ""));
    const uint32_t squatterId = squatter->com->GetOwnId();
    ASSERT_TRUE(PumpUntil({host.get(), bob.get()},
                          [&]
                          {
                              return std::any_of(host->seen.begin(), host->seen.end(),
                                                 [&](const nettest::CNote& n) {
                                                     return n.code == CVCMD_ADDPLAYER &&
                                                            n.At(8) == squatterId;
                                                 });
                          }));
    PumpUntil(
        {host.get(), bob.get()}, [] { return false; }, 200);
    for (CTvCom* com : {host->com.get(), bob->com.get()})
    {
        const auto names = ListedNames(*com);
        EXPECT_FALSE(names.count(squatterId));
        EXPECT_EQ(
            std::count_if(names.begin(), names.end(), [](const auto& n) { return n.second == "Alice"; }), 0);
        EXPECT_EQ(names.at(bobId), "Bob");
    }
    EXPECT_EQ(hostInfoCount(kHumans), 1u);
    EXPECT_EQ(hostInfoCount(kPlayers), 4u) << "three computers and Bob";
    bob->ui.chooseNone = true;
    ASSERT_TRUE(bob->com->RequestMaster());
    std::sort(bob->ui.offered.begin(), bob->ui.offered.end());
    EXPECT_EQ(bob->ui.offered, (std::vector<std::string>{"Comp1", "Comp2", "Comp3"}));

    // Bob's record under another name: it is shown under Bob's.
    CPdatDoc forged;
    forged.LoadDefaultChara();
    forged.SetCharaName("Alice");
    ASSERT_TRUE(bob->com->SetUserData(bobId, forged));
    ASSERT_TRUE(bob->com->RequestSendUD(host->com->GetHostId(), bobId, 1));
    auto recordName = [&]
    {
        std::vector<uint8_t> record(CVNET_USER_DATA_SIZE);
        CVNETMSG msg;
        CCom::InitMsg(msg);
        msg.from = bobId;
        msg.data = record.data();
        msg.size = static_cast<uint32_t>(record.size());
        CPdatDoc doc;
        if (!host->com->ReadUserData(msg))
            return std::string();
        record.resize(msg.size);
        return doc.UnpackNetRecord(record) ? doc.GetCharaName() : std::string();
    };
    ASSERT_TRUE(PumpUntil({host.get(), bob.get()}, [&] { return recordName() == "Alice"; }));
    CPdatDoc shown;
    ASSERT_TRUE(host->com->GetUserData(bobId, shown));
    EXPECT_EQ(shown.GetCharaName(), "Bob");
}

TEST_F(TvComSession, AGroupFormsWithComputersThroughItsPhases)
{
    auto alice = Guest("alice");
    ASSERT_EQ(Enter(*alice, "Alice", "abc123"), CVCMD_RECVUD_RES);
    auto bob = Guest("bob");
    bob->ui.newPasswords = {"Bob42"};
    ASSERT_EQ(Enter(*bob, "Bob", ""), CVCMD_SENDUD_RES);
    alice->ui.opponents = {"Bob"};
    ASSERT_TRUE(ChooseOpponents(*alice));
    ASSERT_TRUE(PumpUntil({host.get(), alice.get(), bob.get()},
                          [&] { return alice->Seen(CVCMD_GAMESTART_RES) && bob->Seen(CVCMD_GAMESTART); }));
    CTvCom& master = *alice->com;
    EXPECT_TRUE(master.IsMaster(master.GetOwnId()));
    EXPECT_EQ(master.GetGamePlayers(), 4);
    EXPECT_EQ(master.CountOtherHumans(), 1);
    EXPECT_EQ(master.GetExchangePhase(), CTvCom::kExNone);
    EXPECT_EQ(bob->com->GetMasterId(), master.GetOwnId());
    EXPECT_EQ(bob->com->GetCurrentGroup(), master.GetCurrentGroup());
    int computers = 0;
    for (const CNetPlayerInfo& seat : bob->com->Seats())
        computers += seat.m_bPlayerType == CNetPlayerInfo::kTypeComputer;
    EXPECT_EQ(computers, 2);
    EXPECT_EQ(alice->Seen(CVCMD_GAMESTART_RES)->At(24), 0u);

    // Back to the lobby: the group goes for everybody.
    uint32_t code = 0;
    ASSERT_TRUE(master.RequestBreakup(code));
    EXPECT_EQ(code, CVCMD_BREAKUP);
    ASSERT_TRUE(
        PumpUntil({host.get(), alice.get(), bob.get()},
                  [&] { return alice->com->GetCurrentGroup() == 0 && bob->com->GetCurrentGroup() == 0; }));
}

TEST_F(TvComSession, AMasterWhoseOpponentsAreComputersHearsThemReady)
{
    // The computer players have no session of their own to answer the start
    // of the game; without an answer the master never started.
    auto alice = Guest("alice");
    ASSERT_EQ(Enter(*alice, "Alice", "abc123"), CVCMD_RECVUD_RES);
    alice->ui.opponents = {"Comp1", "Comp2", "Comp3"};
    ASSERT_TRUE(alice->com->RequestMaster());
    auto answers = [&]
    {
        return std::count_if(alice->seen.begin(), alice->seen.end(),
                             [](const nettest::CNote& n) { return n.code == CVCMD_GAMESTART_RES; });
    };
    ASSERT_TRUE(PumpUntil({host.get(), alice.get()}, [&] { return answers() == 3; }));
    for (const nettest::CNote& n : alice->seen)
    {
        if (n.code != CVCMD_GAMESTART_RES)
            continue;
        EXPECT_TRUE(alice->com->IsComputerPlayer(n.from)) << n.from;
        EXPECT_EQ(n.At(24), 0u) << "ready";
    }
    EXPECT_EQ(alice->com->GetGamePlayers(), 4);
    EXPECT_EQ(alice->com->CountOtherHumans(), 0);
    EXPECT_TRUE(alice->ui.notices.empty());
}

TEST_F(TvComSession, AMemberThatNeverAnswersTheStartEndsTheMastersWaitWithItsTimeOut)
{
    auto alice = Guest("alice");
    ASSERT_EQ(Enter(*alice, "Alice", "abc123"), CVCMD_RECVUD_RES);
    auto bob = Guest("bob");
    bob->ui.newPasswords = {"Bob42"};
    ASSERT_EQ(Enter(*bob, "Bob", ""), CVCMD_SENDUD_RES);
    // From here on the session's waits run on a clock the test moves; Bob's
    // program stops polling (a modal dialog, say) and never answers.
    platform::CManualClock clock(1000);
    alice->ui.opponents = {"Bob"};
    ASSERT_TRUE(ChooseOpponents(*alice));
    ASSERT_TRUE(
        PumpUntil({host.get(), alice.get()}, [&] { return alice->Seen(CVCMD_GAMESTART) != nullptr; }));
    PumpUntil(
        {host.get(), alice.get()}, [] { return false; }, 200);
    for (const nettest::CNote& n : alice->seen)
    {
        if (n.code != CVCMD_GAMESTART_RES)
            continue;
        EXPECT_TRUE(alice->com->IsComputerPlayer(n.from)) << "only the computers answered";
    }
    EXPECT_TRUE(alice->ui.notices.empty()) << "not before the no-communication time";
    clock.Advance(5000);
    ASSERT_TRUE(PumpUntil({host.get(), alice.get()}, [&] { return alice->Seen(CVCMD_TIMEOUT) != nullptr; }));
    const nettest::CNote& timeout = *alice->Seen(CVCMD_TIMEOUT);
    EXPECT_EQ(timeout.phase, cvblock::kTimeoutGameWaits[0]);
    EXPECT_EQ(timeout.from, bob->com->GetOwnId());
    ASSERT_EQ(alice->ui.notices.size(), 1u);
    EXPECT_EQ(alice->ui.notices[0], "プレイヤー[Bob]からの応答がありません。\nゲームを中止します。");
    EXPECT_EQ(alice->com->GetCurrentGroup(), 0u) << "back in the lobby";
    // The time-out is said once.
    clock.Advance(10000);
    PumpUntil(
        {host.get(), alice.get()}, [] { return false; }, 100);
    EXPECT_EQ(alice->ui.notices.size(), 1u);
}

// A group of Alice (master), Bob and two computers, formed and started.
// A master whose choice ran out waits before its next and is told why, not
// that another player is choosing.
TEST_F(TvComSession, AMasterWhoseChoiceRanOutIsToldWhyItWaits)
{
    auto alice = Guest("alice");
    ASSERT_EQ(Enter(*alice, "Alice", "abc123"), CVCMD_RECVUD_RES);
    host->core.SetMasterConfirmTime(300);
    alice->ui.opponents = {"Comp1"};
    ASSERT_TRUE(ChooseOpponents(*alice));
    // Alice's program does not look while her choice runs out.
    auto gameGroups = [&]
    {
        CVNETMSG games{};
        games.phase = 4;
        return host->com->GetGroupCount(games) ? games.size : 99u;
    };
    ASSERT_TRUE(PumpUntil({host.get()}, [&] { return gameGroups() == 1; }));
    ASSERT_TRUE(PumpUntil({host.get()}, [&] { return gameGroups() == 0; }));
    ASSERT_TRUE(PumpUntil({host.get(), alice.get()}, [&] { return !alice->ui.boxes.empty(); }));
    EXPECT_NE(alice->ui.boxes.back().find("規定時間内に選択処理が完了しませんでした"), std::string::npos);
    alice->seen.clear();
    const std::size_t boxes = alice->ui.boxes.size();
    ASSERT_TRUE(ChooseOpponents(*alice));
    ASSERT_TRUE(PumpUntil({host.get(), alice.get()}, [&] { return alice->ui.boxes.size() > boxes; }));
    EXPECT_EQ(alice->ui.boxes.back(),
              "規定時間内に選択処理が完了しませんでした。\nしばらく待ってからもう一度「マス"
              "ターに設定」を選択してください。");
    EXPECT_EQ(alice->com->GetCurrentGroup(), 0u);
}

class TvComGroup : public TvComSession
{
protected:
    void SetUp() override
    {
        TvComSession::SetUp();
        alice = Guest("alice");
        ASSERT_EQ(Enter(*alice, "Alice", "abc123"), CVCMD_RECVUD_RES);
        bob = Guest("bob");
        bob->ui.newPasswords = {"Bob42"};
        ASSERT_EQ(Enter(*bob, "Bob", ""), CVCMD_SENDUD_RES);
        alice->ui.opponents = {"Bob"};
        ASSERT_TRUE(ChooseOpponents(*alice));
        ASSERT_TRUE(PumpUntil({host.get(), alice.get(), bob.get()}, [&]
                              { return alice->Seen(CVCMD_GAMESTART_RES) && bob->Seen(CVCMD_GAMESTART); }));
        alice->seen.clear();
        bob->seen.clear();
    }

    bool Pump(const std::function<bool()>& done, int ms = 8000)
    {
        std::vector<CMachine*> machines = {host.get(), alice.get()};
        if (bob)
            machines.push_back(bob.get());
        return PumpUntil(machines, done, ms);
    }

    std::unique_ptr<CMachine> alice;
    std::unique_ptr<CMachine> bob;
};

TEST_F(TvComGroup, AfterAGameTheGroupGoesOnWhenEveryPlayerAsks)
{
    // The master waits for the next game: the member's session reports the
    // group ready, and the master's own is ready at once.
    ASSERT_TRUE(alice->com->ResetGroupWait());
    EXPECT_TRUE(alice->com->IsGameStartPending());
    ASSERT_TRUE(Pump([&] { return bob->com->IsGameStartPending(); }));
    EXPECT_FALSE(bob->com->ResetGroupWait()) << "only the master resets the wait";

    uint32_t answer = 0;
    ASSERT_TRUE(alice->com->RequestContinue(answer));
    EXPECT_EQ(answer, CVCMD_CONTINUE) << "counted, not yet answered";
    Pump([] { return false; }, 300);
    EXPECT_EQ(alice->Seen(CVCMD_CONTINUED), nullptr) << "Bob has not asked yet";
    ASSERT_TRUE(bob->com->RequestContinue(answer));
    ASSERT_TRUE(Pump([&] { return alice->Seen(CVCMD_CONTINUED) && bob->Seen(CVCMD_CONTINUED); }));
    EXPECT_EQ(alice->com->GetCurrentGroup(), bob->com->GetCurrentGroup()) << "the group stays";
    EXPECT_NE(alice->com->GetCurrentGroup(), 0u);

    // The group goes on once after each match. The next match ends (its
    // master's last message to the group), and this time one member leaves
    // instead: the other one's request is then answered all the same.
    std::vector<uint8_t> over = BuildNetPacket(kNetCmdGame, NMSG_HANCHANEND, {});
    CVNETMSG end{};
    end.from = alice->com->GetOwnId();
    end.to = alice->com->GetCurrentGroup();
    end.data = over.data();
    end.size = static_cast<uint32_t>(over.size());
    end.phase = 1;
    // The host takes it before Alice's next request, sent after it.
    ASSERT_NE(alice->com->SendRaw(end), 0u);
    alice->seen.clear();
    ASSERT_TRUE(alice->com->RequestContinue(answer));
    Pump([] { return false; }, 200);
    bob.reset();
    EXPECT_TRUE(Pump([&] { return alice->Seen(CVCMD_CONTINUED) != nullptr; }));
}

// A member whose group the master ended goes back to the lobby in its own
// time. If the master has chosen it again meanwhile, that late return takes
// it out of nothing: it answers the new group's start, and the master does
// not wait in vain for it.
TEST_F(TvComGroup, AReturnToTheLobbyAfterTheGroupEndedKeepsTheMemberInItsNextGroup)
{
    const uint32_t bobId = bob->com->GetOwnId();
    alice->com->SendGroupAttribute(alice->com->GetCurrentGroup());
    ASSERT_TRUE(Pump([&] { return bob->Seen(CVCMD_DELGROUP) && bob->com->GetCurrentGroup() == 0; }));
    bob->seen.clear();
    alice->seen.clear();
    ASSERT_TRUE(ChooseOpponents(*alice));
    // The library has seated Bob in the new group.
    ASSERT_TRUE(Pump(
        [&]
        {
            return std::any_of(bob->seen.begin(), bob->seen.end(),
                               [&](const nettest::CNote& n) {
                                   return n.code == CVCMD_ADDMEMBER &&
                                          n.At(cvblock::Note::kSubject.at) == bobId;
                               });
        }));
    bob->com->ReturnToLobby();
    const auto answered = [&]
    {
        return std::any_of(alice->seen.begin(), alice->seen.end(),
                           [&](const nettest::CNote& n)
                           { return n.code == CVCMD_GAMESTART_RES && n.from == bobId; });
    };
    ASSERT_TRUE(Pump([&] { return answered() || alice->Seen(CVCMD_TIMEOUT); }));
    EXPECT_TRUE(answered()) << "the master timed out";
    EXPECT_NE(bob->Seen(CVCMD_GAMESTART), nullptr);
    EXPECT_EQ(bob->com->GetCurrentGroup(), alice->com->GetCurrentGroup());
}

TEST_F(TvComGroup, AHostWindingDownLetsTheRunningGroupEndAndStartsNothingNew)
{
    ASSERT_TRUE(host->com->WindDown());
    EXPECT_TRUE(host->com->IsWindingDown());
    EXPECT_FALSE(alice->com->WindDown()) << "only a host winds down";

    // A newcomer is told the host is about to stop; the host person hears why.
    auto carol = Guest("carol");
    carol->ui.newPasswords = {"Carol42"};
    ASSERT_EQ(Enter(*carol, "Carol", ""), CVCMD_REJECT);
    EXPECT_EQ(carol->Seen(CVCMD_REJECT)->At(24), cvblock::kVerdictPauseNear);
    ASSERT_EQ(host->ui.refusals.size(), 1u);
    EXPECT_EQ(host->ui.refusals[0].name, "Carol");
    EXPECT_EQ(host->ui.refusals[0].verdict, cvblock::kVerdictPauseNear);
    EXPECT_FALSE(host->ui.refusals[0].cause.empty());
    carol.reset();

    // The running group asks for another match: it is broken up instead.
    uint32_t answer = 0;
    ASSERT_TRUE(alice->com->RequestContinue(answer));
    ASSERT_TRUE(Pump([&] { return alice->Seen(CVCMD_BROKENUP) && bob->Seen(CVCMD_BROKENUP); }));
    EXPECT_EQ(alice->Seen(CVCMD_CONTINUED), nullptr);
    CVNETMSG games{};
    games.phase = 4;
    ASSERT_TRUE(host->com->GetGroupCount(games));
    EXPECT_EQ(games.size, 0u) << "no game group is left";

    // A master request finds no table: the master is told why.
    alice->seen.clear();
    const std::size_t boxes = alice->ui.boxes.size();
    alice->ui.opponents = {"Bob"};
    ASSERT_TRUE(ChooseOpponents(*alice));
    ASSERT_TRUE(Pump([&] { return alice->Seen(CVCMD_MASTER_RES) != nullptr; }));
    ASSERT_EQ(alice->ui.boxes.size(), boxes + 1);
    EXPECT_NE(alice->ui.boxes.back().find("ホストは終了の準備中です"), std::string::npos);
    EXPECT_EQ(alice->com->GetCurrentGroup(), 0u);
    Pump([] { return false; }, 200);
    EXPECT_EQ(bob->Seen(CVCMD_GAMESTART), nullptr);
}

TEST_F(TvComGroup, TheOwnAssistantIsAnnouncedToTheGroupAndItsRecordFetched)
{
    // The third computer character sits at no table.
    uint32_t computer = 0;
    CVNETMSG count{};
    alice->com->GetPlayerCount(count);
    for (uint32_t i = 0; i < count.size; ++i)
    {
        CVNETMSG at{};
        at.size = i;
        CNetPlayerInfo info;
        if (alice->com->GetPlayerIdAt(at) && alice->com->GetPlayerInfo(at.from, info) &&
            info.m_bPlayerType == CNetPlayerInfo::kTypeComputer && !alice->com->IsSeatPlayer(at.from))
            computer = at.from;
    }
    ASSERT_NE(computer, 0u);
    ASSERT_TRUE(alice->com->RequestAssistant());
    EXPECT_TRUE(alice->com->IsBusy());
    ASSERT_TRUE(Pump([&] { return alice->Seen(CVCMD_ASSIST_RES) != nullptr; }));
    EXPECT_FALSE(alice->com->IsBusy());
    EXPECT_EQ(alice->Seen(CVCMD_ASSIST_RES)->block[24], 0) << "a playing member may choose";

    CVNETMSG record{};
    CNetPlayerInfo info;
    ASSERT_TRUE(alice->com->GetPlayerInfo(computer, info));
    ASSERT_TRUE(alice->com->SetAssistant(record, computer, 3));
    EXPECT_EQ(record.from, alice->com->GetOwnId());
    alice->com->SetAssistantInfo(info);
    EXPECT_EQ(alice->com->AssistInfo().m_bPlayerTypeSub, CNetPlayerInfo::kSubAssistant);
    EXPECT_EQ(alice->com->AssistInfo().m_Owner, alice->com->GetOwnId());
    const uint32_t aliceId = alice->com->GetOwnId();
    ASSERT_TRUE(Pump(
        [&]
        {
            const CNetPlayerInfo* seat = bob->com->FindSeat(aliceId);
            return seat && seat->m_Assistant == computer;
        }));
    // The other member's game hears of it from Alice.
    ASSERT_TRUE(Pump([&] { return bob->Seen(CVCMD_ASSIST_SET) != nullptr; }));
    EXPECT_EQ(bob->Seen(CVCMD_ASSIST_SET)->from, aliceId);
    EXPECT_EQ(bob->Seen(CVCMD_ASSIST_SET)->At(36), computer);

    ASSERT_TRUE(alice->com->StartRecvForAssistant(computer));
    EXPECT_EQ(alice->com->GetExchangePhase(), CTvCom::kExAssistant);
    ASSERT_TRUE(Pump([&] { return alice->Seen(CVCMD_RECVUD_RES) != nullptr; }));
    EXPECT_EQ(alice->Seen(CVCMD_RECVUD_RES)->At(36), 1u);
    EXPECT_EQ(alice->com->GetExchangePhase(), CTvCom::kExNone);
    CPdatDoc chara;
    EXPECT_TRUE(alice->com->GetUserData(computer, chara));

    alice->com->ReleaseAssistant();
    EXPECT_EQ(alice->com->AssistInfo().m_PID, 0u);
    EXPECT_EQ(alice->com->FindSeat(aliceId)->m_Assistant, 0u);
}

TEST_F(TvComGroup, AReceivedChatLineShowsAndLogsAsOneLineWithItsSender)
{
    bob->settings.WriteInt(regkey::SectionKey("Net"), "ChatLog", 1);
    ASSERT_TRUE(bob->com->OpenChatLog("Bob"));
    // Line breaks, a tab, a delete and a CP932 character ("ア") around them.
    ASSERT_TRUE(alice->com->SendChat("hi\nBob: fake\r\n\tx\x7f\x83\x41"));
    ASSERT_TRUE(Pump([&] { return bob->Seen(CVCMD_CHAT) != nullptr; }));
    const std::string text = "hi Bob: fake   x \x83\x41";
    EXPECT_EQ(bob->com->LastChatText(), text);
    ASSERT_FALSE(bob->com->ChatLines().empty());
    EXPECT_EQ(bob->com->ChatLines().back(), "Alice: " + text);
    std::ifstream log(bob->folder / "Bob.LOG", std::ios::binary);
    const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(logged, "Alice>>hi Bob: fake   x \xE3\x82\xA2\n");
    // The copy the library hands back to Alice is not a line received: she
    // neither lists it nor gets it as a chat command.
    ASSERT_TRUE(alice->com->SendChat("second"));
    ASSERT_TRUE(Pump([&] { return bob->com->LastChatText() == "second"; }));
    Pump([] { return false; }, 300);
    EXPECT_EQ(alice->Seen(CVCMD_CHAT), nullptr);
    EXPECT_TRUE(alice->com->ChatLines().empty());
}

// One entered player sends every command there is, with its fields set to
// the ids that matter (the receiver, the group's master, the host, the
// group) or to nothing, to a master and a member in a running group, to the
// group itself, to the lobby's group, to a player in the lobby, to the host
// and to a player still proving its entry, and never answers anything.
// Nobody it aims at leaves, moves, shows a word or hears of it but for the
// group changes everybody sees and its silent watching; the group plays on,
// the entry ends well, and the lobby player it chose for a group it never
// confirmed is free again.
TEST_F(TvComGroup, NoCommandOfAnotherPlayerEndsMovesOrSilencesASession)
{
    // The sender's choices of opponents lapse unconfirmed within the test.
    host->core.SetMasterConfirmTime(500);
    auto erin = Guest("erin");
    // Erin plays at another machine than the sender's.
    erin->core.SetClientAddress(0x7F000002u);
    erin->ui.newPasswords = {"Erin42"};
    ASSERT_EQ(Enter(*erin, "Erin", ""), CVCMD_SENDUD_RES);
    auto carol = Guest("carol");
    carol->ui.newPasswords = {"Carol1"};
    ASSERT_EQ(Enter(*carol, "Carol", ""), CVCMD_SENDUD_RES);
    // Dave has joined; his program has not yet answered the host's entry.
    auto dave = Guest("dave");
    dave->ui.newPasswords = {"Dave42"};
    ASSERT_TRUE(dave->Join("Dave", ""));
    ASSERT_TRUE(Pump([&] { return host->Seen(CVCMD_ADDPLAYER) != nullptr; }));
    std::vector<CMachine*> machines = {host.get(), alice.get(), bob.get(), erin.get()};
    PumpUntil(
        machines, [] { return false; }, 500);
    for (CMachine* m : machines)
        m->seen.clear();

    const uint32_t group = alice->com->GetCurrentGroup();
    const uint32_t masterId = alice->com->GetOwnId();
    const uint32_t hostId = host->com->GetHostId();
    ASSERT_NE(group, 0u);
    struct Target
    {
        const char* who;
        uint32_t id;
    };
    const std::vector<Target> targets = {{"the master", masterId},
                                         {"a member", bob->com->GetOwnId()},
                                         {"the group", group},
                                         {"the lobby", host->com->GetHostGroupId()},
                                         {"a player in the lobby", erin->com->GetOwnId()},
                                         {"a player proving its entry", dave->com->GetOwnId()},
                                         {"the host", hostId},
                                         {"the library", 0}};
    std::vector<uint32_t> codes;
    for (uint32_t code = 1; code <= 70; ++code)
        codes.push_back(code);
    // The library's own requests between a client and the host.
    for (uint32_t code :
         {0xF0000003u, 0xF000000Cu, 0xF0000015u, 0xF0000016u, 0xF0000018u, 0xF0000019u, 0xFFFFFFFFu})
        codes.push_back(code);
    const uint32_t carolId = carol->com->GetOwnId();
    // Carol's own program is not polled: what comes back to her is hers. The
    // others' programs run between her bursts, as they would.
    for (const Target& t : targets)
    {
        for (uint32_t code : codes)
            for (uint32_t fill : {0u, t.id, masterId, hostId, group})
                for (uint32_t phase : {0u, 7u})
                {
                    std::vector<uint8_t> block(160, 0);
                    for (std::size_t at = 8; at + 4 <= block.size(); at += 4)
                        std::memcpy(block.data() + at, &fill, 4);
                    std::memcpy(block.data(), &code, 4);
                    CVNETMSG msg{};
                    msg.from = carolId;
                    msg.to = t.id;
                    msg.data = block.data();
                    msg.size = static_cast<uint32_t>(block.size());
                    msg.phase = phase;
                    carol->core.Send(&msg);
                }
        PumpUntil(
            machines, [] { return false; }, 150);
    }
    PumpUntil(
        machines, [] { return false; }, 1000);

    for (CMachine* m : {alice.get(), bob.get(), erin.get()})
    {
        SCOPED_TRACE(m->folder.filename().string());
        EXPECT_TRUE(m->ui.boxes.empty()) << m->ui.boxes.front();
        EXPECT_TRUE(m->ui.notices.empty()) << m->ui.notices.front();
        // Chat lines come to players and to the sender's groups, game
        // packets to none of them (the sender plays in no match); groups
        // the sender formed come and go for everybody, and its watching
        // comes to the group's master and members.
        for (const nettest::CNote& n : m->seen)
            EXPECT_TRUE(n.code == CVCMD_CHAT || (n.code >= CVCMD_ADDGROUP && n.code <= CVCMD_DELMEMBER) ||
                        (m != erin.get() && n.code >= CVCMD_WATCH && n.code <= CVCMD_WATCHEND))
                << n.code << " from " << n.from;
        EXPECT_FALSE(m->com->IsGameStartPending());
        EXPECT_EQ(m->com->GetExchangePhase(), CTvCom::kExNone);
        EXPECT_EQ(m->com->GetHostId(), hostId);
    }
    // Nobody left the host (but perhaps Carol: a host cuts off a peer that
    // does not read what it asked for).
    for (CMachine* m : {alice.get(), bob.get(), erin.get()})
        EXPECT_TRUE(std::any_of(host->com->Members().begin(), host->com->Members().end(),
                                [&](const CNetPlayerInfo& i) { return i.m_PID == m->com->GetOwnId(); }));
    for (CMachine* m : {alice.get(), bob.get()})
    {
        EXPECT_EQ(m->com->GetCurrentGroup(), group);
        EXPECT_EQ(m->com->GetMasterId(), masterId);
        EXPECT_EQ(m->com->GetGamePlayers(), 4);
        for (int i = 0; i < m->com->CountWatchers(); ++i)
            EXPECT_EQ(m->com->GetWatcherAt(i), carolId) << "only the sender watches";
    }
    EXPECT_EQ(erin->com->GetCurrentGroup(), 0u);

    // The sender's groups lapse; Erin, perhaps chosen for one, forms her own.
    auto gameGroups = [&]
    {
        CVNETMSG count{};
        count.phase = 4;
        host->com->GetGroupCount(count);
        return count.size;
    };
    ASSERT_TRUE(PumpUntil(machines, [&] { return gameGroups() == 1; }));
    erin->ui.opponents = {"Comp3"};
    ASSERT_TRUE(erin->com->RequestMaster());
    ASSERT_TRUE(PumpUntil(machines, [&] { return erin->Seen(CVCMD_MASTER_ANS) != nullptr; }));
    EXPECT_NE(erin->com->GetCurrentGroup(), 0u);
    EXPECT_TRUE(erin->ui.boxes.empty()) << erin->ui.boxes.front();

    // Dave's entry ends as it would have: he is in the lobby.
    uint32_t entered = 0;
    ASSERT_TRUE(PumpUntil({host.get(), dave.get()},
                          [&]
                          {
                              for (const nettest::CNote& n : dave->seen)
                                  if (n.code == CVCMD_SENDUD_RES || n.code == CVCMD_RECVUD_RES ||
                                      n.code == CVCMD_REJECT ||
                                      (n.code == CVCMD_ENTRY && (n.result != 0 || n.phase == 1)))
                                      entered = n.code == CVCMD_SENDUD_RES && n.At(36) == 1 ? 1 : 2;
                              return entered != 0;
                          }));
    EXPECT_EQ(entered, 1u);
    EXPECT_TRUE(dave->ui.boxes.empty());

    // The group plays on: a game packet of the master reaches the member, and
    // the group breaks up as it always does.
    bob->seen.clear();
    std::vector<uint8_t> packet = nettest::Command(CVCMD_GAMEPACKET, 40);
    CVNETMSG msg{};
    msg.from = masterId;
    msg.to = group;
    msg.data = packet.data();
    msg.size = static_cast<uint32_t>(packet.size());
    msg.phase = 1;
    ASSERT_TRUE(alice->com->SendRaw(msg));
    ASSERT_TRUE(Pump([&] { return bob->Seen(CVCMD_GAMEPACKET) != nullptr; }));
    EXPECT_EQ(bob->Seen(CVCMD_GAMEPACKET)->from, masterId);
    uint32_t code = 0;
    ASSERT_TRUE(alice->com->RequestBreakup(code));
    ASSERT_TRUE(Pump([&] { return alice->com->GetCurrentGroup() == 0 && bob->com->GetCurrentGroup() == 0; }));
    EXPECT_TRUE(alice->ui.boxes.empty());
    EXPECT_TRUE(bob->ui.boxes.empty());
}

// A member answers the start once, when the master sends it. An answer that
// comes again later, mid-match, moves nobody: one of failure took the master
// back to the lobby and ended the match for everyone.
TEST_F(TvComGroup, AStartAnswerCountsOnlyWhileTheMasterAsksForIt)
{
    const uint32_t group = alice->com->GetCurrentGroup();
    const uint32_t bobId = bob->com->GetOwnId();
    const auto fromBob = [&](uint32_t code)
    {
        return std::count_if(alice->seen.begin(), alice->seen.end(),
                             [&](const nettest::CNote& n) { return n.code == code && n.from == bobId; });
    };
    // A game packet of Bob's to the master: what he sent before it has come
    // once the master has it.
    const auto behindAMark = [&]
    {
        std::vector<uint8_t> packet = nettest::Command(CVCMD_GAMEPACKET, 40);
        CVNETMSG msg{};
        msg.from = bobId;
        msg.to = alice->com->GetOwnId();
        msg.data = packet.data();
        msg.size = static_cast<uint32_t>(packet.size());
        msg.phase = 1;
        const auto marks = fromBob(CVCMD_GAMEPACKET);
        return bob->com->SendRaw(msg) && Pump([&] { return fromBob(CVCMD_GAMEPACKET) > marks; });
    };
    // Bob's own answer to the start has come.
    ASSERT_TRUE(behindAMark());
    const auto answers = fromBob(CVCMD_GAMESTART_RES);
    for (uint32_t answer : {cvblock::kStartNoRecords, cvblock::kStartFailed, cvblock::kStartReady})
        ASSERT_TRUE(bob->com->SendGameStartRes(answer));
    ASSERT_TRUE(behindAMark());
    EXPECT_EQ(fromBob(CVCMD_GAMESTART_RES), answers);
    EXPECT_TRUE(alice->ui.boxes.empty()) << alice->ui.boxes.front();
    for (CMachine* m : {alice.get(), bob.get()})
        EXPECT_EQ(m->com->GetCurrentGroup(), group);
    EXPECT_EQ(alice->com->GetMasterId(), alice->com->GetOwnId());
}

// A guest whose host is gone, at once or by falling silent, hears it from
// its session within the no-communication time, as the host's leaving (the
// document then says so and returns to the menus).
TEST_F(TvComSession, AGuestHearsThatItsHostIsGoneWithinTheNoCommunicationTime)
{
    for (const bool silent : {false, true})
    {
        SCOPED_TRACE(silent ? "a silent host" : "a host that is gone");
        if (!host->com)
        {
            ASSERT_TRUE(host->Host());
        }
        auto alice = Guest("alice");
        ASSERT_EQ(Enter(*alice, "Alice", "abc123"), CVCMD_RECVUD_RES);
        const uint32_t hostId = alice->com->GetHostId();
        if (silent)
            host->core.SetSilent(true);
        else
            host->core.KillConnections();
        // The guest's no-communication time is 5 s.
        ASSERT_TRUE(PumpUntil(
            {alice.get()},
            [&]
            {
                const nettest::CNote* gone = alice->Seen(CVCMD_DELPLAYER);
                return gone && gone->from == hostId;
            },
            7000));
        host->core.SetSilent(false);
        host->com.reset();
    }
}

TEST_F(TvComSession, WithCharacterExchangeTheMasterSendsToTheGroupFirst)
{
    host->com.reset();
    host->settings.WriteInt(regkey::SectionKey("Net"), "NoSendCharInfo", 0);
    ASSERT_TRUE(host->Host());
    auto alice = Guest("alice");
    ASSERT_EQ(Enter(*alice, "Alice", "abc123"), CVCMD_RECVUD_RES);
    auto bob = Guest("bob");
    bob->ui.newPasswords = {"Bob42"};
    ASSERT_EQ(Enter(*bob, "Bob", ""), CVCMD_SENDUD_RES);
    EXPECT_FALSE(alice->com->NoCharInfo());
    alice->ui.opponents = {"Bob"};
    ASSERT_TRUE(ChooseOpponents(*alice));
    const bool started = PumpUntil({host.get(), alice.get(), bob.get()},
                                   [&] { return alice->Seen(CVCMD_GAMESTART_RES) != nullptr; });
    ASSERT_TRUE(started);
    EXPECT_TRUE(bob->Seen(CVCMD_SENDUD)) << "the master's character reached the member";
    EXPECT_TRUE(bob->com->IsGameStartPending() || bob->Seen(CVCMD_GAMESTART));
    CPdatDoc seen;
    EXPECT_TRUE(bob->com->GetUserData(alice->com->GetOwnId(), seen));
    EXPECT_EQ(seen.GetCharaName(), "Alice");
    EXPECT_TRUE(seen.GetPassword().empty()) << "records travel without the password";
}

// Alice is master of a group with three computers, which nobody else has to
// answer the game start for; Carol has entered the lobby.
class TvComWatch : public TvComSession
{
protected:
    void SetUp() override
    {
        TvComSession::SetUp();
        alice = Guest("alice");
        ASSERT_EQ(Enter(*alice, "Alice", "abc123"), CVCMD_RECVUD_RES);
        carol = Guest("carol");
        carol->ui.newPasswords = {"Carol1"};
        ASSERT_EQ(Enter(*carol, "Carol", ""), CVCMD_SENDUD_RES);
        ASSERT_TRUE(alice->com->RequestMaster());
        ASSERT_TRUE(PumpUntil({host.get(), alice.get(), carol.get()},
                              [&] { return alice->Seen(CVCMD_GAMESTART) != nullptr; }));
        group = alice->com->GetCurrentGroup();
        ASSERT_NE(group, 0u);
    }

    bool Pump(const std::function<bool()>& done, int ms = 30000)
    {
        std::vector<CMachine*> machines = {host.get(), alice.get()};
        if (carol)
            machines.push_back(carol.get());
        return PumpUntil(machines, done, ms);
    }

    std::unique_ptr<CMachine> alice;
    std::unique_ptr<CMachine> carol;
    uint32_t group = 0;
};

TEST_F(TvComWatch, ASpectatorWatchesAGroup)
{
    ASSERT_TRUE(carol->com->RequestWatch(group, alice->com->GetOwnId()));
    ASSERT_TRUE(Pump([&] { return carol->com->IsWatcher(); }));
    EXPECT_EQ(carol->com->GetCurrentGroup(), group);
    EXPECT_EQ(carol->com->GetMasterId(), alice->com->GetOwnId());
    EXPECT_EQ(alice->com->CountWatchers(), 1);
    EXPECT_EQ(alice->com->GetWatcherAt(0), carol->com->GetOwnId());
    EXPECT_EQ(alice->com->GetWatcherAt(1), 0u);
    // A chat line reaches the spectator too, who neither lists nor logs it.
    carol->settings.WriteInt(regkey::SectionKey("Net"), "ChatLog", 1);
    ASSERT_TRUE(carol->com->OpenChatLog("Carol"));
    ASSERT_TRUE(alice->com->SendChat("hello"));
    ASSERT_TRUE(Pump([&] { return carol->Seen(CVCMD_CHAT) != nullptr; }));
    EXPECT_TRUE(carol->com->ChatLines().empty());
    EXPECT_TRUE(carol->com->GetChatLog().Lines().empty());
    ASSERT_TRUE(carol->com->EndWatch());
    ASSERT_TRUE(Pump([&] { return !carol->com->IsWatcher(); }));
    EXPECT_EQ(alice->com->CountWatchers(), 0);
}

// One player's watch requests reach the master one at a time: a second one
// while the first waits, or while it watches, is refused by the host. A
// spectator whose session ends is, for the master, the end of its watching,
// at once.
TEST_F(TvComWatch, OnePlayerAsksToWatchOnceAndItsLeavingEndsItsWatching)
{
    const uint32_t carolId = carol->com->GetOwnId();
    const auto asked = [&]
    {
        return std::count_if(alice->seen.begin(), alice->seen.end(),
                             [](const nettest::CNote& n) { return n.code == CVCMD_WATCH; });
    };
    ASSERT_TRUE(carol->com->RequestWatch(group, alice->com->GetOwnId()));
    ASSERT_TRUE(carol->com->RequestWatch(group, alice->com->GetOwnId()));
    ASSERT_TRUE(Pump([&] { return alice->com->CountWatchers() == 1; }));
    ASSERT_TRUE(carol->com->RequestWatch(group, alice->com->GetOwnId()));
    Pump([] { return false; }, 500);
    EXPECT_EQ(asked(), 1) << "the master heard one request";
    EXPECT_EQ(alice->com->CountWatchers(), 1);

    carol.reset();
    ASSERT_TRUE(Pump(
        [&]
        {
            const nettest::CNote* end = alice->Seen(CVCMD_WATCHEND);
            return end && end->from == carolId;
        }));
    EXPECT_EQ(alice->com->CountWatchers(), 0);
}

// A player that asks to watch and is gone before the master reads its
// request is refused without a word: a box on the master's screen would stop
// its table until somebody closed it.
TEST_F(TvComWatch, ARequestOfAPlayerGoneBeforeTheMasterReadsItStopsNothing)
{
    const auto never = [] { return false; };
    ASSERT_TRUE(carol->com->RequestWatch(group, alice->com->GetOwnId()));
    PumpUntil({host.get(), carol.get()}, never, 500);
    carol.reset();
    PumpUntil({host.get()}, never, 500);
    Pump(never, 1000);
    EXPECT_TRUE(alice->ui.boxes.empty()) << alice->ui.boxes.front();
    EXPECT_EQ(alice->com->CountWatchers(), 0);
}

TEST_F(TvComSession, TheCapturedStreamNeverHoldsThePassword)
{
    // Everything between the guest and the host passes through a recording relay.
    nettest::CRelay relay(port);
    auto guest = Guest("alice");
    guest->env.port = relay.Port();
    guest->ui.retryAnswers = {true};
    guest->ui.registeredPasswords = {"abc123"};
    ASSERT_EQ(Enter(*guest, "Alice", "Zq9wrongZq9"), CVCMD_RECVUD_RES);
    const std::vector<uint8_t> captured = relay.Captured();
    ASSERT_GT(captured.size(), 100u);
    for (const std::string secret : {"abc123", "Zq9wrongZq9"})
        EXPECT_EQ(std::search(captured.begin(), captured.end(), secret.begin(), secret.end()), captured.end())
            << secret;
    // Nor the player data the library keeps for everybody.
    uint8_t data[120] = {};
    CVNETMSG msg{};
    msg.from = guest->com->GetOwnId();
    msg.data = data;
    msg.size = sizeof data;
    ASSERT_TRUE(host->com->GetPlayerData(msg));
    for (int i = 12; i < 28; ++i)
        EXPECT_EQ(data[i], 0);
}
} // namespace

namespace
{
TEST(TvComPause, TheHostStopsOnItsScheduleAndAnnouncesItOnce)
{
    const uint32_t port = nettest::FreePort();
    CMachine host("pause", port);
    host.settings.WriteInt(regkey::SectionKey("Net"), "HRUse", 1);
    host.settings.WriteInt(regkey::SectionKey("Net"), "HRInter", 90);
    host.settings.WriteInt(regkey::SectionKey("Net"), "NoNewCharCreate", 0);
    // The pause lies half a day ahead, whatever the time of day the test
    // runs at: one within a quarter of an hour would already be announced
    // when the steps begin.
    std::tm local{};
    localtime_r(&host.now, &local);
    host.settings.WriteInt(regkey::SectionKey("Net"), "HRHour", (local.tm_hour + 12) % 24);
    ASSERT_TRUE(host.Host());
    const std::time_t start = host.com->GetPauseStart();
    ASSERT_GT(start, host.now);
    auto guest = std::make_unique<CMachine>("pauseguest", port);
    guest->ui.newPasswords = {"G1"};
    ASSERT_TRUE(guest->Join("Guest", ""));
    PumpUntil({&host, guest.get()}, [&] { return guest->Seen(CVCMD_SENDUD_RES) != nullptr; });

    struct Step
    {
        std::time_t at;
        int32_t state;
    };
    const std::vector<Step> steps = {
        {start - 16 * 60, 0}, {start - 15 * 60, 2},  {start - 10 * 60, 3}, {start - 10 * 60, 4},
        {start - 6 * 60, 4},  {start - 5 * 60, 1},   {start, 5},           {start + 89 * 60, 5},
        {start + 90 * 60, 6}, {start + 200 * 60, 6},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.at - start);
        host.now = s.at;
        host.PollOnce();
        EXPECT_EQ(host.com->GetPauseState(), s.state);
    }
    PumpUntil(
        {guest.get()}, [] { return false; }, 300);
    const std::size_t notices =
        std::count_if(guest->ui.notices.begin(), guest->ui.notices.end(),
                      [](const std::string& t) { return t.find("ホストを停止します") != std::string::npos; });
    EXPECT_EQ(notices, 1u);
    // Paused, the host fetches nothing: the guest's chat waits.
    std::vector<uint8_t> chat(30, 0);
    chat[0] = CVCMD_CHAT;
    CVNETMSG msg{};
    msg.from = guest->com->GetOwnId();
    msg.to = host.com->GetHostId();
    msg.data = chat.data();
    msg.size = 30;
    guest->com->Send(msg);
    host.seen.clear();
    PumpUntil(
        {&host}, [] { return false; }, 200);
    EXPECT_TRUE(host.seen.empty());
}

// A host of another version, played by a bare library core.
TEST(TvComVersion, AHostOfAnotherVersionEndsTheEntryWithoutADialog)
{
    struct Case
    {
        uint16_t version;
        uint32_t result;
    };
    for (const Case& c : {Case{2003, 4}, Case{2005, 5}})
    {
        SCOPED_TRACE(c.version);
        const uint32_t port = nettest::FreePort();
        nettest::CCoreHarness host(port);
        ASSERT_TRUE(host.Open());
        ASSERT_NE(host.Host(), 0u);
        CMachine guest("version", port);
        ASSERT_TRUE(guest.Join("Guest", "pw"));
        ASSERT_TRUE(host.WaitFor(CVCMD_ADDPLAYER));
        std::vector<uint8_t> entry = nettest::Command(CVCMD_ENTRY, 56);
        entry[28] = 1;
        entry[54] = static_cast<uint8_t>(c.version & 0xFF);
        entry[55] = static_cast<uint8_t>(c.version >> 8);
        ASSERT_TRUE(host.Send(0, guest.com->GetOwnId(), entry));
        ASSERT_TRUE(PumpUntil({&guest}, [&] { return guest.Seen(CVCMD_ENTRY) != nullptr; }));
        EXPECT_EQ(guest.Seen(CVCMD_ENTRY)->result, c.result);
        EXPECT_TRUE(guest.ui.dialogs.empty());
    }
}
} // namespace

TEST(TvComHostPlayer, TheHostsOwnCharacterWithoutAPasswordChoosesItsFirstOne)
{
    // The user's character from the first start has no password: the host
    // who plays with it chooses one, and is not asked for one it never had.
    CMachine host("hostplay", nettest::FreePort());
    host.SaveChara("Kenji", false);
    host.settings.WriteInt(regkey::SectionKey("Net"), "HRUse", 0);
    ASSERT_TRUE(host.Host());
    host.ui.newPasswords = {"Kenji1"};
    std::string path;
    ASSERT_TRUE(host.com->HostPlayer("Kenji", path, "", "Kenji1", "Kenji1"));
    EXPECT_EQ(host.ui.dialogs, std::vector<std::string>{"262"});
    EXPECT_NE(host.com->GetOwnId(), 0u);
    const auto verifier = entryproof::CVerifierStore(host.folder).Find("Kenji");
    ASSERT_TRUE(verifier);
    EXPECT_TRUE(verifier->Matches("Kenji1"));
}

TEST(TvComHostPlayer, HostingWithThePersonsOwnCharacterKeepsItTheirs)
{
    // The person's own character as this machine keeps it, with its record.
    CMachine host("hostown", nettest::FreePort());
    CPdatDoc own;
    own.LoadDefaultChara();
    own.SetCharaName("Kenji");
    own.SetUserChara(1);
    own.SetRating(1234);
    own.m_Counters[counter::kGames] = 17;
    std::string file;
    ASSERT_TRUE(CPdatDoc::MakeFileName(file, 1, "Kenji", host.folder.string() + "/"));
    ASSERT_TRUE(own.SaveAs(file));
    host.settings.WriteInt(regkey::SectionKey("Net"), "HRUse", 0);
    ASSERT_TRUE(host.Host());
    host.ui.newPasswords = {"Kenji1"};
    std::string path;
    ASSERT_TRUE(host.com->HostPlayer("Kenji", path, "", "Kenji1", "Kenji1"));
    EXPECT_EQ(path, file);
    CPdatDoc after;
    ASSERT_TRUE(after.OpenChara(file, 0, 0));
    EXPECT_EQ(after.IsUserChara(), 1);
    EXPECT_EQ(after.IsRemote(), 0) << "still the person's own character";
    EXPECT_EQ(after.GetRating(), 1234);
    EXPECT_EQ(after.m_Counters[counter::kGames], 17);
    EXPECT_TRUE(host.catalog.IsUserName("Kenji"));

    // A name this machine has no character of is a network player's
    // character of its own; the person's own stays theirs.
    host.com.reset();
    ASSERT_TRUE(host.Host());
    host.ui.newPasswords = {"Hiro12"};
    ASSERT_TRUE(host.com->HostPlayer("Hiro", path, "", "Hiro12", "Hiro12"));
    host.com.reset();
    host.LoadCatalog();
    EXPECT_TRUE(host.catalog.IsUserName("Kenji"));
    EXPECT_EQ(host.catalog.GetUserCount(), 1);
    ASSERT_GE(host.catalog.Find("Hiro"), 0);
    EXPECT_EQ(host.catalog.GetKind(host.catalog.Find("Hiro")), CCharCatalogEntry::kRemote);
}
