/*
 * Checks the texts a session shows or logs and the rules that pick them: status codes, exchange
 * failures, file errors, passwords and fingerprints. The first group calls the lookup functions
 * directly or through a quiet CTvCom whose scripted interface records boxes and notices. Others
 * follow the network log and the chat log through files in a temporary folder. Two more compare
 * the whole text table with a golden list and read damaged copies of it, where the fault replaces
 * the texts but the chosen actions stay the same.
 */
#include "net/NetTexts.h"

#include "net/ScriptedNetUi.h"
#include "net/TvCom.h"
#include "platform/MemorySettingsStore.h"
#include "records/Profile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/net/SessionHarness.h"
#include "tests/records/TestSupport.h"

namespace
{
using nettext::ExchangeAction;

std::string ReadAll(const std::filesystem::path& path)
{
    // Binary mode keeps the "\r\n" of the log header as it is in the file. A file that cannot be
    // opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A session that has not connected: everything it says goes to the person.
struct CQuietSession
{
    CQuietSession()
    {
        // The environment must be complete before CTvCom is constructed from it. It points at
        // members of this struct, so a copied CQuietSession would still use the first one's
        // interface and settings.
        env.ui = &ui;
        env.settings = &settings;
        env.userDataDir = dir.Path().string();
        com = std::make_unique<CTvCom>(env);
    }
    std::filesystem::path Log() const { return dir.Path() / "T6qnet.log"; }

    testsupport::TempFolder dir;
    CScriptedNetUi ui;
    platform::CMemorySettingsStore settings;
    CNetEnv env;
    // Declared last and so destroyed first, while the interface, the settings and the folder it
    // works with still exist.
    std::unique_ptr<CTvCom> com;
};

TEST(NetTexts, StatusCodesAreLoggedShownOrKeptQuiet)
{
    // `show` is what the caller asks for, `result` what GetErrorText() returns, and `boxed`
    // whether a box really appears. The three can differ: 0x887726B6 is asked to be shown, yet
    // gives false and no box.
    struct Case
    {
        uint32_t code;
        bool show;
        bool result;
        bool boxed;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0, true, true, false, "正常終了"},
        {0x887700BE, true, true, false, "受信されたメッセージはありません。"},
        {0x8877000A, true, false, true, "ゲームが満員か，間違ったパスワードが与えられました。"},
        {0x8877000A, false, false, false, "ゲームが満員か，間違ったパスワードが与えられました。"},
        {0x12345678, true, false, true, "該当するエラーコードがありません。"},
        // The failed start of the network functions is never shown.
        {0x887726B6, true, false, false, "ネットワーク機能の初期化に失敗しました。"},
        {0x887726C0, true, false, true, "ネットワーク機能が正しく初期化されていません。"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        CQuietSession s;
        // The log has to exist beforehand, because a session without a log file gets level 0 and
        // creates none.
        WriteAll(s.Log(), "LEVEL=1\r\n");
        s.com->StartLog();
        std::string text;
        EXPECT_EQ(s.com->GetErrorText("接続", c.code, c.show, &text), c.result);
        // The caller's heading and the text each end with a line break, and the output text is
        // filled even when nothing is shown.
        EXPECT_EQ(text, std::string("接続\n") + c.text + "\n");
        EXPECT_EQ(s.ui.boxes.size(), c.boxed ? 1u : 0u);
        // At this level the text is in the log exactly where the call returned true; the failures
        // go to a box or stay silent.
        const bool logged = ReadAll(s.Log()).find(c.text) != std::string::npos;
        EXPECT_EQ(logged, c.result);
    }
}

TEST(NetTexts, ExchangeFailuresByCodeAndPhase)
{
    // Per code: what phases 1, 2-5, 6 and 7 do.
    struct Row
    {
        uint32_t code;
        ExchangeAction entry, game, assistant, watching;
        const char* gameEnding;
    };
    const ExchangeAction D = ExchangeAction::kDisconnect, L = ExchangeAction::kLobby,
                         N = ExchangeAction::kNotice;
    const std::vector<Row> rows = {
        {2, D, L, N, N, "ゲームを中止します。"},         {3, D, L, N, N, "ゲームを中止します。"},
        {4, D, D, N, N, "ホストとの接続を解除します。"}, {5, D, D, N, N, "ホストとの接続を解除します。"},
        {6, D, L, N, N, "ゲームを中止します。"},         {7, D, L, N, N, "ゲームを中止します。"},
    };
    // The size is compared first, since the unsigned subtraction would wrap for a text shorter
    // than the ending.
    auto endsWith = [](const std::string& text, const std::string& end)
    { return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0; };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.code);
        // Phases 0 and 8 lie just outside an exchange, so `want` keeps its starting value kNone
        // there. Codes 4 and 5 differ from the others in phases 2 to 5 alone, where they
        // disconnect instead of going back to the lobby.
        for (int32_t phase = 0; phase <= 8; ++phase)
        {
            SCOPED_TRACE(phase);
            const nettext::ExchangeError e = nettext::ExchangeErrorOf(r.code, phase);
            ExchangeAction want = ExchangeAction::kNone;
            if (phase == 1)
                want = r.entry;
            else if (phase >= 2 && phase <= 5)
                want = r.game;
            else if (phase == 6)
                want = r.assistant;
            else if (phase == 7)
                want = r.watching;
            EXPECT_EQ(e.action, want);
            // Text and action go together: a text is given exactly when there is something to do.
            EXPECT_EQ(e.text.empty(), want == ExchangeAction::kNone);
            if (phase == 1)
            {
                EXPECT_TRUE(endsWith(e.text, "ホストとの接続を解除します。"));
            }
            if (phase >= 2 && phase <= 5)
            {
                EXPECT_TRUE(endsWith(e.text, r.gameEnding));
            }
        }
    }
    EXPECT_EQ(nettext::ExchangeErrorOf(6, 6).text,
              "ホストからの応答がありません。アシスタントは使用できません。");
    EXPECT_EQ(nettext::ExchangeErrorOf(7, 7).text, nettext::ExchangeErrorOf(7, 6).text);
    // Codes on both sides of the known range 2 to 7, and one that looks like a status code, all
    // get the same general text and a disconnect.
    for (uint32_t other : {0u, 1u, 8u, 0x88770028u})
        for (int32_t phase : {0, 1, 4, 7, 8})
        {
            SCOPED_TRACE(phase);
            const nettext::ExchangeError e = nettext::ExchangeErrorOf(other, phase);
            // Outside an exchange a result is nothing to act on.
            const bool exchanging = phase >= 1 && phase <= 7;
            EXPECT_EQ(e.action, exchanging ? ExchangeAction::kDisconnect : ExchangeAction::kNone);
            EXPECT_EQ(e.text, exchanging ? "規定外のエラーが発生しました。ホストとの接続を解除します。" : "");
        }
}

TEST(NetTexts, FileErrorCausesAsBoxOrNotice)
{
    struct Case
    {
        int cause;
        const char* text; // null: nothing is said
    };
    // The causes -1, 0 and 15 lie outside the texts, and 2 is a known cause that is passed over in
    // silence.
    const std::vector<Case> cases = {
        {0, nullptr},
        {1, "未定義エラー"},
        {2, nullptr},
        {3, "不正パス"},
        {5, "ファイル アクセス禁止"},
        {11, "SHARE.EXE 未ロードまたは共有領域ロック済み"},
        {13, "ディスク フル"},
        {14, "ファイルの終わりに到達"},
        {15, nullptr},
        {-1, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cause);
        // Each cause is tried both ways, and the list not asked for must stay empty, so a text can
        // neither appear twice nor take the wrong way.
        for (bool box : {true, false})
        {
            CQuietSession s;
            s.com->ShowFileError(c.cause, box);
            const std::vector<std::string>& said = box ? s.ui.boxes : s.ui.notices;
            const std::vector<std::string>& other = box ? s.ui.notices : s.ui.boxes;
            EXPECT_TRUE(other.empty());
            if (c.text)
            {
                EXPECT_EQ(said, std::vector<std::string>{c.text});
            }
            else
            {
                EXPECT_TRUE(said.empty());
            }
        }
    }
    // The codes are made from portable errc conditions, so the mapping is checked without causing
    // real disk errors.
    EXPECT_EQ(nettext::FileErrorCause(std::make_error_code(std::errc::no_such_file_or_directory)),
              nettext::kCauseNotFound);
    EXPECT_EQ(nettext::FileErrorCause(std::make_error_code(std::errc::permission_denied)),
              nettext::kCauseAccessDenied);
    EXPECT_EQ(nettext::FileErrorCause(std::make_error_code(std::errc::no_space_on_device)),
              nettext::kCauseDiskFull);
}

TEST(NetTexts, PasswordRulesInOrder)
{
    const std::string shortText = "ﾊﾟｽﾜｰﾄﾞは半角で4文字以上必要です。";
    const std::string charset = "ﾊﾟｽﾜｰﾄﾞとして使用できる文字は英数字(大文字小文字は区別)のみです。";
    struct Case
    {
        std::string password;
        std::string message;
    };
    // The checks run in a fixed order: empty, then fewer than four bytes, then the character set.
    // "a-" breaks the last two rules and gets the length message; "ab-12" is long enough and gets
    // the other. Sixteen characters still pass.
    const std::vector<Case> cases = {
        {"", "ﾊﾟｽﾜｰﾄﾞを入力してください。"},
        {"ab1", shortText},
        {"a-", shortText}, // length comes before the character set
        {"ab12", ""},
        {"AbCd", ""},
        {"ab-12", charset},
        {"ab 12", charset},
        {"パスワード", charset}, // counted in bytes: long enough, but not letters
        {"abcdefghijklmnop", ""},
        {"0123456789ABCDEF", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.password);
        EXPECT_EQ(nettext::CheckPassword(c.password), c.message);
    }
    // The form check alone has no message of its own for an empty password and reports it as too
    // short; the request to enter one comes from CheckPassword().
    EXPECT_EQ(nettext::CheckPasswordForm(""), shortText);
}

// A fingerprint reads aloud in groups of four after its kind; its "/" and
// "+" stay inside their groups, and a grouped text stays as it is.
TEST(NetTexts, AFingerprintReadsInGroupsOfFour)
{
    struct Case
    {
        std::string fingerprint;
        std::string readable;
    };
    // The kind up to the colon stands apart and does not count towards a group. The last group
    // takes what is left: ten letters give "abcd efgh ij", and the first case ends in a single
    // "+". A kind with nothing after it gets no trailing space.
    const std::vector<Case> cases = {
        {"SHA256:Ab3/x+Yz9k2L/QpRsTuVwXyZ0123456789abcdEF+",
         "SHA256: Ab3/ x+Yz 9k2L /QpR sTuV wXyZ 0123 4567 89ab cdEF +"},
        {"SHA256:abcd", "SHA256: abcd"},
        {"SHA256: abcd efgh", "SHA256: abcd efgh"},
        {"abcdefghij", "abcd efgh ij"},
        {"SHA256:", "SHA256:"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fingerprint);
        EXPECT_EQ(nettext::ReadableFingerprint(c.fingerprint), c.readable);
        // Reading an already grouped text must change nothing, so a fingerprint may pass through
        // the function more than once.
        EXPECT_EQ(nettext::ReadableFingerprint(c.readable), c.readable);
    }
}
TEST(NetTexts, TheNetworkLogIsLevelledAndRotated)
{
    struct Case
    {
        const char* name;
        std::string before; // null content: no log
        bool exists;
        int level;
        std::string head; // the log's content after opening
        bool rotated;     // the old log went to number 00
    };
    // A missing log stays missing and gives level 0. Three bytes are too little to keep and are
    // overwritten with a new header. Anything longer moves to number 00 and a fresh log starts
    // with its level, where the unknown digit 9 and a missing level line both become 1.
    const std::vector<Case> cases = {
        {"missing", "", false, 0, "", false},
        {"three bytes", "abc", true, 1, "LEVEL=1\r\n", false},
        {"level 3", "LEVEL=3\r\nline one\n", true, 3, "LEVEL=3\r\n", true},
        {"level 0", "LEVEL=0\r\nline\n", true, 0, "LEVEL=0\r\n", true},
        {"digit 9", "LEVEL=9\r\nline\n", true, 1, "LEVEL=1\r\n", true},
        {"no first line", "just some text", true, 1, "LEVEL=1\r\n", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CQuietSession s;
        if (c.exists)
            WriteAll(s.Log(), c.before);
        std::string path;
        EXPECT_EQ(s.com->OpenLog(path), c.level);
        // The returned path is filled exactly when a log existed, also at level 0.
        EXPECT_EQ(path.empty(), !c.exists);
        EXPECT_TRUE(s.ui.notices.empty());
        if (c.exists)
        {
            EXPECT_EQ(ReadAll(s.Log()), c.head);
        }
        const std::filesystem::path old = s.dir.Path() / "T6qnet00.log";
        EXPECT_EQ(std::filesystem::exists(old), c.rotated);
        if (c.rotated)
        {
            EXPECT_EQ(ReadAll(old), c.before);
        }
    }
}

TEST(NetTexts, RotationTakesTheFirstFreeNumberAndReplaces99)
{
    CQuietSession s;
    std::string newPath;
    // A name without a dot has no place for the number before its ending, so the call fails and
    // leaves the new path empty.
    EXPECT_FALSE(s.com->RotateLog((s.dir.Path() / "nodot").string(), newPath));
    EXPECT_TRUE(newPath.empty());

    WriteAll(s.dir.Path() / "T6qnet00.log", "zero");
    // Number 00 is taken, so the log moves to 01 and the older file is untouched.
    WriteAll(s.Log(), "LEVEL=2\r\nfirst");
    ASSERT_TRUE(s.com->RotateLog(s.Log().string(), newPath));
    EXPECT_EQ(newPath, (s.dir.Path() / "T6qnet01.log").string());
    EXPECT_EQ(ReadAll(s.dir.Path() / "T6qnet00.log"), "zero");

    // Takes all numbers from 00 to 99 and writes each file's own number into it, so the checks
    // below can tell which one was overwritten.
    for (int i = 0; i < 100; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof name, "T6qnet%02d.log", i);
        WriteAll(s.dir.Path() / name, std::to_string(i));
    }
    WriteAll(s.Log(), "LEVEL=2\r\nsecond");
    ASSERT_TRUE(s.com->RotateLog(s.Log().string(), newPath));
    EXPECT_EQ(newPath, (s.dir.Path() / "T6qnet99.log").string());
    EXPECT_EQ(ReadAll(s.dir.Path() / "T6qnet99.log"), "LEVEL=2\r\nsecond");
    EXPECT_EQ(ReadAll(s.dir.Path() / "T6qnet98.log"), "98");
    // The log was moved, not copied: the old name is free for a new one.
    EXPECT_FALSE(std::filesystem::exists(s.Log()));
}

TEST(NetTexts, TheChatLogIsOffUnlessItCanBeKept)
{
    struct Case
    {
        const char* name;
        int setting;
        bool folderExists;
        bool result;
        bool on;
        std::vector<std::string> boxes;
    };
    const std::string failed = "チャットログファイルのオープンに失敗しました。";
    // Switched off is no failure: setting 0 returns true with the log off. The names "a/b" and
    // ".." cannot serve as a file name inside the folder and are refused without a box.
    const std::vector<Case> cases = {
        {"Alice", 0, true, true, false, {}},
        {"Alice", 1, true, true, true, {}},
        {"a/b", 1, true, false, false, {}},
        {"..", 1, true, false, false, {}},
        // A folder that is not there: the missing file says nothing, the failure does.
        {"Alice", 1, false, false, false, {failed}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CQuietSession s;
        s.settings.WriteInt(regkey::SectionKey("Net"), "ChatLog", c.setting);
        if (!c.folderExists)
        {
            // The first session was built with the existing folder, so a new one is made after the
            // environment is changed.
            s.env.userDataDir = (s.dir.Path() / "gone").string();
            s.com = std::make_unique<CTvCom>(s.env);
        }
        EXPECT_EQ(s.com->OpenChatLog(c.name), c.result);
        EXPECT_EQ(s.com->GetChatLog().IsOn(), c.on);
        EXPECT_EQ(s.ui.boxes, c.boxes);
        EXPECT_TRUE(s.com->AppendChat(0, "text")); // off or on, nothing fails
    }
}

// Every text of the session as the program gives it, one line each, in the
// form of NetTextsGolden.txt: the status codes the golden list names, the
// exchange failures of codes 0-8 in phases 0-8, the file error causes -1 to
// 15 and the password rules.
std::vector<std::string> NetTextLines(const std::vector<uint32_t>& codes)
{
    // Keeps each text on one line and makes an empty one visible as "(none)". The search goes on
    // two characters further, behind the backslash and the n just put in: a break found at 1
    // continues at 3.
    auto escaped = [](std::string text)
    {
        if (text.empty())
            return std::string("(none)");
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
            text.replace(at, 1, "\\n");
        return text;
    };
    std::vector<std::string> lines;
    char head[48];
    for (uint32_t code : codes)
    {
        std::snprintf(head, sizeof head, "status %08X\t", static_cast<unsigned>(code));
        lines.push_back(head + escaped(nettext::StatusText(code)));
    }
    // Code 1 stands for a code without an entry; the golden test uses its text again as the answer
    // to unknown codes.
    lines.push_back("status other\t" + escaped(nettext::StatusText(1)));
    for (uint32_t code = 0; code <= 8; ++code)
        for (int32_t phase = 0; phase <= 8; ++phase)
        {
            const nettext::ExchangeError e = nettext::ExchangeErrorOf(code, phase);
            std::snprintf(head, sizeof head, "exchange %u %d\t%d ", static_cast<unsigned>(code),
                          static_cast<int>(phase), static_cast<int>(e.action));
            lines.push_back(head + escaped(e.text));
        }
    for (int cause = -1; cause <= 15; ++cause)
    {
        const char* text = nettext::FileErrorText(cause);
        lines.push_back("file " + std::to_string(cause) + "\t" + escaped(text ? text : ""));
    }
    for (const char* password : {"", "ab1", "ab-12", "ab12"})
        lines.push_back(std::string("password '") + password + "'\t" +
                        escaped(nettext::CheckPassword(password)));
    return lines;
}

TEST(NetTexts, EveryTextIsAsTheGoldenListHasIt)
{
    // The path is relative, so the test has to run in the folder that holds the golden list.
    std::ifstream in("NetTextsGolden.txt", std::ios::binary);
    ASSERT_TRUE(in) << "NetTextsGolden.txt is missing";
    std::vector<std::string> golden;
    std::vector<uint32_t> codes;
    for (std::string line; std::getline(in, line);)
    {
        if (line.empty() || line.front() == '#')
            continue;
        golden.push_back(line);
        // The golden list itself supplies the status codes to ask for. Eight hexadecimal digits
        // follow "status "; the line "status other" has none and is left out, since std::stoul
        // would throw on it.
        if (line.compare(0, 7, "status ") == 0 && line.compare(7, 5, "other") != 0)
            codes.push_back(static_cast<uint32_t>(std::stoul(line.substr(7, 8), nullptr, 16)));
    }
    const std::vector<std::string> lines = NetTextLines(codes);
    // Equal sizes are required before the loop, which indexes both lists with the same number.
    ASSERT_EQ(lines.size(), golden.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], golden[i]);
    // A code next to a known one is no code of the table.
    for (uint32_t code : codes)
        if (std::find(codes.begin(), codes.end(), code + 1) == codes.end())
        {
            // Codes whose successor is itself listed are skipped, as that neighbour rightly has
            // its own text.
            EXPECT_STREQ(nettext::StatusText(code + 1), nettext::StatusText(1)) << code;
        }
}

// The program's table with one change: a line replaced (or, with an empty
// line given, removed).
std::string ChangedNetTable(const std::string& line, const std::string& with)
{
    // Read anew from the program's resources for each change, relative to the folder the test runs
    // in.
    std::string table(ReadAll("../../resources/nettexts.txt"));
    const std::size_t at = table.find(line + "\n");
    // A line that is no longer in the table yields this sentence in place of a table, so an
    // outdated case does not quietly test the unchanged one.
    if (at == std::string::npos)
        return "(the line to change is not in the table: " + line + ")";
    // The line break is replaced together with the line, so a removal leaves no empty line behind.
    table.replace(at, line.size() + 1, with.empty() ? "" : with + "\n");
    return table;
}

TEST(NetTexts, ADamagedOrMissingTableSaysSoInPlaceOfEveryText)
{
    // The unchanged table must read without a fault first; otherwise the faults below would prove
    // nothing about the changes.
    EXPECT_EQ(nettext::BuiltInTexts().Error(), "");
    struct Case
    {
        std::string table;
        const char* fault;
    };
    const std::string exchange5Game = "game\t必要なメモリが不足しています。ホストとの接続を解除します。";
    // Each table has one fault, and the message must name it. A misspelt key is reported as the
    // missing "game", not as an unknown one. A code needs exactly eight hexadecimal digits, so
    // seven digits and a G both fail, and the file causes 0 and 15 lie just outside the accepted
    // range. A section head without its brackets is reported by its line.
    const std::vector<Case> cases = {
        {"", "no section [status]"},
        {ChangedNetTable("[file]", ""), "no section [file]"},
        {ChangedNetTable(exchange5Game, ""), "no text \"game\" in [exchange 5]"},
        {ChangedNetTable(exchange5Game, "gmae\tx"), "no text \"game\" in [exchange 5]"},
        {ChangedNetTable(exchange5Game, exchange5Game + "\nlobby\tx"),
         "an unknown key \"lobby\" in [exchange 5]"},
        {ChangedNetTable("00000000\t正常終了", "0000000\t正常終了"), "\"0000000\" is no code"},
        {ChangedNetTable("00000000\t正常終了", "0000000G\t正常終了"), "\"0000000G\" is no code"},
        {ChangedNetTable("1\t未定義エラー", "15\t未定義エラー"), "\"15\" is no file error cause"},
        {ChangedNetTable("1\t未定義エラー", "0\t未定義エラー"), "\"0\" is no file error cause"},
        {ChangedNetTable("[password]", "password"), "line "},
        {ChangedNetTable("empty\tﾊﾟｽﾜｰﾄﾞを入力してください。", ""), "no text \"empty\" in [password]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fault);
        const nettext::CNetTexts texts = nettext::CNetTexts::Read(c.table);
        const std::string& error = texts.Error();
        // rfind() with position 0 can match only at the start, so this tests how the message
        // begins.
        EXPECT_EQ(error.rfind("ネットワークの文章表が壊れています（", 0), 0u) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        // Every text names the fault; what the session does stays.
        EXPECT_EQ(texts.Status(0), error);
        EXPECT_EQ(texts.Status(0x8877000Au), error);
        // The actions do not come from the table: code 2 still leads to the lobby, 4 and the
        // unknown 9 behave as with an intact table, and phase 0 still asks for nothing. Only the
        // wording is replaced by the fault.
        const nettext::ExchangeError lobby = texts.Exchange(2, CTvCom::kExMasterRecv);
        EXPECT_EQ(lobby.action, ExchangeAction::kLobby);
        EXPECT_EQ(lobby.text, error);
        EXPECT_EQ(texts.Exchange(4, CTvCom::kExMasterRecv).action, ExchangeAction::kDisconnect);
        EXPECT_EQ(texts.Exchange(9, CTvCom::kExEntry).text, error);
        EXPECT_EQ(texts.Exchange(3, 0).action, ExchangeAction::kNone);
        ASSERT_NE(texts.File(nettext::kCauseDiskFull), nullptr);
        EXPECT_EQ(texts.File(nettext::kCauseDiskFull), error);
        // Silence stays silence: a cause without a text does not start to show the fault.
        EXPECT_EQ(texts.File(nettext::kCauseNone), nullptr);
        EXPECT_EQ(texts.Password(""), error);
        EXPECT_EQ(texts.Password("ab1"), error);
        EXPECT_EQ(texts.Password("ab-12"), error);
        // A valid password is still accepted, since the empty answer means no objection and is not
        // read from the table.
        EXPECT_EQ(texts.Password("ab12"), "");
    }
}

TEST(NetTexts, AHostWithoutItsOwnPlayerOpensNoWindow)
{
    const uint32_t port = nettest::FreePort();
    nettest::CMachine host("noplayer", port);
    ASSERT_TRUE(host.Host());
    // The precondition of the test: own id 0 means that this host has no player.
    ASSERT_EQ(host.com->GetOwnId(), 0u);
    // A box with just an OK button answers true without opening, so nothing waits for a person who
    // is not there. Notices, file errors and status texts stay away from the interface in the same
    // way.
    EXPECT_TRUE(host.com->MessageBox("箱", INetUi::kBoxOk));
    EXPECT_TRUE(host.com->ShowNotice("お知らせ"));
    host.com->ShowFileError(nettext::kCauseDiskFull, true);
    host.com->ShowFileError(nettext::kCauseDiskFull, false);
    host.com->GetErrorText("接続", 0x8877000A, true);
    EXPECT_TRUE(host.ui.boxes.empty());
    EXPECT_TRUE(host.ui.notices.empty());
    // A question still needs a person.
    host.ui.boxAnswers = {true};
    // The yes/no box does open, and its result is the scripted answer.
    EXPECT_TRUE(host.com->MessageBox("質問", INetUi::kBoxYesNo));
    EXPECT_EQ(host.ui.boxes, std::vector<std::string>{"質問"});
}
} // namespace
