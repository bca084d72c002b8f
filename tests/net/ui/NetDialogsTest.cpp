/*
 * Drives the network dialogs as a user would, by typing, clicking and calling their OK and Cancel
 * handlers, then checks which boxes appeared, whether the dialog closed and what reached the
 * settings. An installed handler answers the message boxes and keeps their texts, so none waits
 * for a person. A nested modal dialog is answered by a callback that has to be armed before the
 * call that opens it, because that call returns only when the dialog ends. Table tests make their
 * settings and dialogs inside the loop, so one case leaves nothing behind for the next.
 */
#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "chareditor/ModalWatch.h"
#include "net/NetWatchList.h"
#include "net/PasswordVerifier.h"
#include "net/TvCom.h"
#include "net/ui/ChangePasswordDlg.h"
#include "net/ui/HostSettingDlg.h"
#include "net/ui/NetBox.h"
#include "net/ui/NetLoginDlg.h"
#include "net/ui/NetSettingDlg.h"
#include "net/ui/NewPasswordDlg.h"
#include "net/ui/OpponentChoiceDlg.h"
#include "net/ui/PasswordDlg.h"
#include "net/ui/QtNetUi.h"
#include "net/ui/WatchGroupDlg.h"
#include "platform/DataProtector.h"
#include "platform/MemorySettingsStore.h"
#include "records/Profile.h"
#include "screen/NoticeDlg.h"
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <deque>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "tests/records/TestSupport.h"

namespace
{
// The texts are compared exactly with what the dialogs show, half-width kana and punctuation
// included, so a change of wording in a dialog has to be made here as well.
const QString kShort = QStringLiteral("ﾊﾟｽﾜｰﾄﾞは半角で4文字以上必要です。");
const QString kCharset = QStringLiteral("ﾊﾟｽﾜｰﾄﾞとして使用できる文字は英数字(大文字小文字は区別)のみです。");
const QString kEmpty = QStringLiteral("ﾊﾟｽﾜｰﾄﾞを入力してください。");
const QString kMismatch =
    QStringLiteral("新しいﾊﾟｽﾜｰﾄﾞと再入力したﾊﾟｽﾜｰﾄﾞが一致しません。もう一度新しいﾊﾟｽﾜｰﾄﾞを確認して"
                   "入力してください。");
const QString kWrongOld = QStringLiteral("古いﾊﾟｽﾜｰﾄﾞが正しくありません。");

// Answers the network dialogs' boxes in place of the user and keeps their texts.
struct CBoxes
{
    // The handler captures this, so the object must stay where it is and be alive whenever a box
    // is shown. The destructor takes the handler away, which keeps a later test from calling into
    // a dead object.
    CBoxes()
    {
        SetNetBoxHandler(
            [this](const QString& text, INetUi::BoxKind)
            {
                texts.push_back(text);
                // Once the scripted answers run out, a box is answered yes. With answers = {false}
                // the first box is refused and the next one accepted, so a test lists answers only
                // as far as its last refusal.
                if (answers.empty())
                    return true;
                const bool answer = answers.front();
                answers.pop_front();
                return answer;
            });
    }
    ~CBoxes() { SetNetBoxHandler({}); }
    std::vector<QString> texts;
    std::deque<bool> answers;
};

// The settings and the sealed store of one user.
struct CUserSettings
{
    // Members are initialised in the order of their declaration, and protector needs a path inside
    // dir, so dir has to stay declared above it.
    CUserSettings() : protector(dir.Path() / "key") {}
    // Stores the providers as a count and entries numbered from 1: {"TCP/IP"} gives SPNum = 1 and
    // SP1 = "TCP/IP". A test that skips this call has no provider, and the protocol box is then
    // disabled.
    void Providers(std::vector<std::string> names)
    {
        WriteProfileInt(store, "CvNet", "SPNum", static_cast<int>(names.size()));
        for (std::size_t i = 0; i < names.size(); ++i)
            WriteProfileString(store, "CvNet", "SP" + std::to_string(i + 1), names[i]);
    }
    // The result holds pointers into this object, so the CUserSettings must outlive a dialog made
    // from it. The tests declare it before the dialog for that reason.
    CNetLoginEnv Env(bool shortcut = false)
    {
        CNetLoginEnv env;
        env.settings = &store;
        env.protector = &protector;
        env.shortcut = shortcut;
        return env;
    }
    // Tells a value that was never written from one written as 0 or as an empty string, which a
    // read with a default cannot do.
    bool Has(const char* section, const char* name) const
    {
        return store.ReadString(regkey::SectionKey(section), name).has_value();
    }

    testsupport::TempFolder dir;
    platform::CMemorySettingsStore store;
    platform::CDataProtector protector;
};

template <typename T> T* Find(const QWidget* dialog, int id)
{
    T* control = FindControl<T>(dialog, id);
    // A fatal assertion needs a void function, so a missing control is only reported by its id
    // here and null is returned. Where a control may be absent, FindControl is called directly.
    EXPECT_NE(control, nullptr) << id;
    return control;
}

void Type(QWidget* dialog, int id, const QString& text)
{
    auto* edit = Find<QLineEdit>(dialog, id);
    edit->clear();
    // Keys rather than setText, so that textEdited fires as it does for a user. An empty text
    // sends no keys and leaves the edit cleared.
    QTest::keyClicks(edit, text);
}

// Ends the next modal dialog after filling its edits.
void AnswerNext(std::vector<std::pair<int, QString>> edits, int result)
{
    // The callback runs later, from inside the opened dialog, so edits and result are captured by
    // value. Call this before the line that opens the dialog, since that line blocks until the
    // dialog has ended.
    WhenModal(
        [edits, result](QWidget* modal)
        {
            // An id the dialog does not have is skipped, and an empty list just presses OK or
            // Cancel.
            for (const auto& [id, text] : edits)
                if (auto* edit = FindControl<QLineEdit>(modal, id))
                    edit->setText(text);
            auto* dialog = qobject_cast<CPalDialog*>(modal);
            if (dialog && result == IDOK)
                dialog->OnOK();
            else if (dialog)
                dialog->OnCancel();
        });
}

TEST(NetConnectDlg, PasswordsAreOptionalButKeepTheRules)
{
    struct Case
    {
        const char* name;
        QString password;
        QString user;
        bool providers;
        bool closes;
        std::vector<QString> boxes;
    };
    // The first two rows close the dialog: an empty password is accepted here, and so is a store
    // with no provider. The others keep it open with one box. "ab1" is one character short,
    // "ab-12" is long enough but holds a hyphen, and the last row has a good password and no name.
    const std::vector<Case> cases = {
        {"empty password", QString(), QStringLiteral("Alice"), true, true, {}},
        {"no provider", QStringLiteral("abcd"), QStringLiteral("Alice"), false, true, {}},
        {"short", QStringLiteral("ab1"), QStringLiteral("Alice"), true, false, {kShort}},
        {"symbol", QStringLiteral("ab-12"), QStringLiteral("Alice"), true, false, {kCharset}},
        {"no user",
         QStringLiteral("abcd"),
         QString(),
         true,
         false,
         {QStringLiteral("ﾕｰｻﾞｰ名が入力されていません。")}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CBoxes boxes;
        CUserSettings user;
        if (c.providers)
        {
            user.Providers({"TCP/IP"});
            WriteProfileString(user.store, "CvNet", "LastSP", "TCP/IP");
        }
        CNetConnectDlg dlg(user.Env());
        dlg.show();
        EXPECT_EQ(Find<QComboBox>(&dlg, CNetLoginDlg::kProtocolId)->isEnabled(), c.providers);
        Type(&dlg, CNetLoginDlg::kUserId, c.user);
        Type(&dlg, CNetLoginDlg::kPasswordId, c.password);
        dlg.OnOK();
        EXPECT_EQ(dlg.isVisible(), !c.closes);
        EXPECT_EQ(boxes.texts, c.boxes);
        // A refused dialog is still open and has neither a result nor saved values, so the rest
        // applies only to rows that close.
        if (!c.closes)
            continue;
        EXPECT_EQ(dlg.result(), IDOK);
        EXPECT_EQ(dlg.m_strProtocol, c.providers ? QStringLiteral("TCP/IP") : QString());
        EXPECT_EQ(GetProfileString(user.store, "Net", "LastUserName", ""), "Alice");
        // An empty password box writes nothing about passwords.
        EXPECT_EQ(user.Has("Net", "PassSave"), !c.password.isEmpty());
        EXPECT_EQ(user.Has("Net", "LastUserPass"), !c.password.isEmpty());
        EXPECT_EQ(dlg.m_strPassword, c.password);
    }
}

TEST(NetConnectDlg, ANewUserNameThrowsThePasswordsAway)
{
    CBoxes boxes;
    CUserSettings user;
    user.Providers({"TCP/IP"});
    WriteProfileInt(user.store, "Net", "PassSave", 1);
    WriteProfileString(user.store, "Net", "LastUserName", "Alice");
    // The password is kept sealed, so it goes in through CTvCom with the same protector the dialog
    // gets in its Env; a plain profile string would not do. With PassSave at 1 the dialog comes up
    // with it filled in.
    CTvCom::SaveLastPassword(user.store, user.protector, "Secret1");
    CNetConnectDlg dlg(user.Env());
    dlg.show();
    auto* password = Find<QLineEdit>(&dlg, CNetLoginDlg::kPasswordId);
    EXPECT_EQ(password->text(), QStringLiteral("Secret1"));
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Find<CBmpButton>(&dlg, CNetLoginDlg::kPassSaveId)->GetCheck(), 1);

    // A change through dialog 258, then another name: the change is gone.
    AnswerNext({{CChangePasswordDlg::kOldId, QStringLiteral("Secret1")},
                {CChangePasswordDlg::kNewId, QStringLiteral("Newer22")},
                {CChangePasswordDlg::kConfirmId, QStringLiteral("Newer22")}},
               IDOK);
    dlg.OnChangePassword();
    EXPECT_EQ(dlg.m_strPassword, QStringLiteral("Newer22"));
    // After the change the two fields differ: m_strPassword is the new password, and
    // m_strRegistered is still the one known before. Both belong to the old user name, so both
    // have to go when the name changes.
    EXPECT_EQ(dlg.m_strRegistered, QStringLiteral("Secret1"));
    EXPECT_EQ(password->text(), QStringLiteral("Newer22"));
    // A single typed key makes it another name. The box and both fields are emptied at once,
    // without waiting for OK.
    QTest::keyClicks(Find<QLineEdit>(&dlg, CNetLoginDlg::kUserId), QStringLiteral("x"));
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_TRUE(dlg.m_strPassword.isEmpty());
    EXPECT_TRUE(dlg.m_strRegistered.isEmpty());
}

// On a fresh install the first-start character exists but no name has been
// used on the network yet: both dialogs offer the person's own character, so
// that hosting or joining does not make a second one under a typed name.
TEST(NetLoginDlg, TheFirstNetworkGameOffersThePersonsOwnCharacter)
{
    struct Case
    {
        const char* why;
        const char* lastUsed; // the name last used on the network
        const char* current;  // the settings' current user
        const char* offered;
    };
    // The name last used wins over the current user, as the Alice row shows. A current user is
    // offered only if the folder has a character of that name saved with remote 0: Guest was saved
    // with 1, and Gone has no file, so the edit stays empty for both.
    const std::vector<Case> cases = {
        {"fresh install", "", "ユーザー", "ユーザー"},
        {"a name used before", "Alice", "ユーザー", "Alice"},
        {"a current user that is a network player's", "", "Guest", ""},
        {"a current user that is gone", "", "Gone", ""},
    };
    for (const Case& c : cases)
        for (const bool host : {true, false})
        {
            SCOPED_TRACE(std::string(c.why) + (host ? ", host" : ", join"));
            CUserSettings user;
            user.Providers({"TCP/IP"});
            WriteProfileString(user.store, "Net", "LastUserName", c.lastUsed);
            const std::filesystem::path folder = user.dir.Path() / "chars";
            std::filesystem::create_directories(folder);
            // ASSERT_TRUE leaves only the lambda, which has to return void for it. A failed save
            // is reported, and the test still goes on to load the folder.
            const auto save = [&folder](const char* name, const char* title, int remote)
            {
                CPdatDoc doc;
                doc.SetCharaName(name);
                doc.SetUserChara(1);
                doc.SetRemote(remote);
                ASSERT_TRUE(doc.SaveAs((folder / title).string()));
            };
            save("ユーザー", "USER0000.KUC", 0);
            save("Guest", "GUEST000.KUC", 1);
            CCharCatalog catalog;
            // The folder is read here, so the characters must be saved before this. The catalogue
            // is declared above dlg, which holds its address through env, and so is destroyed
            // after it.
            ASSERT_TRUE(catalog.LoadFolder(folder.string() + "/", 0, 0, -1));
            CNetLoginEnv env = user.Env();
            env.catalog = &catalog;
            env.currentUser = c.current;
            std::unique_ptr<CNetLoginDlg> dlg;
            if (host)
                dlg = std::make_unique<CNetHostDlg>(env);
            else
                dlg = std::make_unique<CNetConnectDlg>(env);
            dlg->show();
            EXPECT_EQ(Find<QLineEdit>(dlg.get(), CNetLoginDlg::kUserId)->text(),
                      QString::fromUtf8(c.offered));
        }
}

TEST(NetLoginDlg, TheShortcutConfirmsCompleteValues)
{
    struct Case
    {
        const char* name;
        bool host;
        const char* user;
        const char* password;
        const char* hostName;
        int hostPlay;
        bool confirms;
        std::vector<QString> boxes;
    };
    // Unlike the dialog shown normally, the shortcut refuses an empty password, with kEmpty. A
    // client without a name is turned down with no box. With hostPlay 0 only the host name counts,
    // so "host without player" passes although its name and password are empty; with hostPlay 1,
    // "abc" fails for being one character short of four.
    const std::vector<Case> cases = {
        {"client complete", false, "Alice", "abcd", "", 1, true, {}},
        {"client without name", false, "", "abcd", "", 1, false, {}},
        {"client bad password", false, "Alice", "ab", "", 1, false, {kShort}},
        {"client no password", false, "Alice", "", "", 1, false, {kEmpty}},
        {"host complete", true, "Alice", "abcd", "lobby", 1, true, {}},
        {"host without player", true, "", "", "lobby", 0, true, {}},
        {"host without host name",
         true,
         "Alice",
         "abcd",
         "",
         1,
         false,
         {QStringLiteral("ﾎｽﾄ名が入力されていません。")}},
        {"host bad password", true, "Alice", "abc", "lobby", 1, false, {kShort}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CBoxes boxes;
        CUserSettings user;
        user.Providers({"TCP/IP"});
        WriteProfileString(user.store, "Net", "LastUserName", c.user);
        WriteProfileString(user.store, "Net", "HostName", c.hostName);
        WriteProfileInt(user.store, "Net", "HostPlay", c.hostPlay);
        WriteProfileInt(user.store, "Net", "PassSave", 1);
        CTvCom::SaveLastPassword(user.store, user.protector, c.password);
        std::unique_ptr<CNetLoginDlg> dlg;
        if (c.host)
            dlg = std::make_unique<CNetHostDlg>(user.Env(true));
        else
            dlg = std::make_unique<CNetConnectDlg>(user.Env(true));
        // The dialog is never shown in this test, so its stored values have to be brought in by
        // this call before ConfirmShortcut can judge them.
        dlg->EnsureInitialised();
        EXPECT_EQ(dlg->ConfirmShortcut(), c.confirms);
        EXPECT_EQ(boxes.texts, c.boxes);
    }
}

TEST(NetHostDlg, AskForAHostNameAndGreyThePlayerWhenNotPlaying)
{
    CBoxes boxes;
    CUserSettings user;
    user.Providers({"TCP/IP"});
    WriteProfileInt(user.store, "Net", "HostPlay", 0);
    CNetHostDlg dlg(user.Env());
    dlg.show();
    auto* play = Find<CBmpButton>(&dlg, CNetLoginDlg::kHostPlayId);
    auto* name = Find<QLineEdit>(&dlg, CNetLoginDlg::kUserId);
    EXPECT_EQ(play->GetCheck(), 0);
    // These four controls belong to the host's own player and are off while the host does not
    // play. The host name is not among them: it is needed either way, and the OK below asks for
    // it.
    for (int id : {CNetLoginDlg::kUserId, CNetLoginDlg::kPasswordId, CNetLoginDlg::kPassSaveId,
                   CNetLoginDlg::kChangeId})
        EXPECT_FALSE(FindControl<QWidget>(&dlg, id)->isEnabled()) << id;
    dlg.OnOK();
    EXPECT_EQ(boxes.texts, std::vector<QString>{QStringLiteral("ﾎｽﾄ名が入力されていません。")});
    EXPECT_TRUE(dlg.isVisible());

    // A mouse click goes through the button's own handling, which flips the check and also
    // switches the player's controls back on. The name and password can be typed only after that.
    QTest::mouseClick(play, Qt::LeftButton, {}, QPoint(8, play->height() / 2));
    EXPECT_EQ(play->GetCheck(), 1);
    EXPECT_TRUE(name->isEnabled());
    Type(&dlg, CNetLoginDlg::kUserId, QStringLiteral("Alice"));
    Type(&dlg, CNetLoginDlg::kPasswordId, QStringLiteral("abcd"));
    Type(&dlg, CNetLoginDlg::kHostNameId, QStringLiteral("parlour"));
    dlg.OnOK();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(GetProfileInt(user.store, "Net", "HostPlay", 0), 1);
    EXPECT_EQ(GetProfileString(user.store, "Net", "HostName", ""), "parlour");
    // The password is kept only when asked to.
    EXPECT_EQ(CTvCom::LoadLastPassword(user.store, user.protector), "");
}

// A change of password checks the old one against the character's. Where the
// character's password file is missing or cannot be read there is nothing to
// check it against (the file's own field holds no password): the dialog says
// why, as hosting does, and asks for no old password.
TEST(NetHostDlg, AChangeOfPasswordSaysWhyTheOldOneCannotBeChecked)
{
    struct Case
    {
        const char* why;
        // Gets the path of the password file. It runs after the file was written and before the
        // catalogue is loaded and the dialog opened.
        std::function<void(const std::filesystem::path&)> damage;
        const char* cause; // nullptr: nothing to say, the change is asked for
    };
    const std::vector<Case> cases = {
        {"kept", [](const std::filesystem::path&) {}, nullptr},
        {"missing", [](const std::filesystem::path& kept) { std::filesystem::remove(kept); },
         " is missing: the character file holds no password"},
        {"a folder",
         [](const std::filesystem::path& kept)
         {
             std::filesystem::remove(kept);
             // The path of the password file becomes a folder with another folder inside. The
             // inner one is looked for at the end: if it is still there, the dialog has not
             // cleared the path away.
             std::filesystem::create_directories(kept / "inside");
         },
         " cannot be read: it is a folder"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        CBoxes boxes;
        CUserSettings user;
        user.Providers({"TCP/IP"});
        const std::filesystem::path folder = user.dir.Path() / "chars";
        std::filesystem::create_directories(folder);
        CPdatDoc carol;
        carol.SetCharaName("Carol");
        carol.SetUserChara(1);
        carol.SetRemote(1);
        std::string why;
        // KeepPassword comes before SaveAs, so whatever it sets in carol is part of the saved
        // file.
        ASSERT_TRUE(entryproof::KeepPassword(carol, folder, "Carol", "carol1", &why)) << why;
        ASSERT_TRUE(carol.SaveAs((folder / "CAROL000.KUC").string()));
        const std::filesystem::path kept = entryproof::CVerifierStore(folder).FileOf("Carol");
        c.damage(kept);
        CCharCatalog catalog;
        ASSERT_TRUE(catalog.LoadFolder(folder.string() + "/", 0, 0, -1));
        CNetLoginEnv env = user.Env();
        env.catalog = &catalog;
        CNetHostDlg dlg(env);
        dlg.show();
        Type(&dlg, CNetLoginDlg::kUserId, QStringLiteral("Carol"));
        Type(&dlg, CNetLoginDlg::kPasswordId, QStringLiteral("carol1"));
        bool asked = false;
        // The change dialog is only noted and cancelled, because the test asks whether it opens
        // and not what it does. The callback refers to the local asked, so it must have fired
        // before this pass of the loop ends.
        WhenModal(
            [&asked](QWidget* modal)
            {
                asked = true;
                if (auto* change = qobject_cast<CPalDialog*>(modal))
                    change->OnCancel();
            });
        dlg.OnChangePassword();
        // Copied first, because the dialog opened below to end the watch fires the same callback
        // and sets asked to true.
        const bool changeAsked = asked;
        if (!changeAsked)
        {
            // The watch waits still: a dialog of its own ends it.
            CChangePasswordDlg drain;
            drain.Run({});
        }
        EXPECT_NE(dlg.m_strRegistered.toStdString(), carol.GetPassword())
            << "the file's field is no password";
        EXPECT_EQ(changeAsked, c.cause == nullptr);
        if (!c.cause)
        {
            EXPECT_TRUE(boxes.texts.empty());
            continue;
        }
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_TRUE(boxes.texts[0].startsWith(QStringLiteral("ﾌｧｲﾙの読み込みに失敗しました。\n")))
            << boxes.texts[0].toStdString();
        // The box gives the full path of the password file directly followed by the cause, which
        // is why the causes in the table begin with a space.
        EXPECT_TRUE(boxes.texts[0].contains(QString::fromStdString(kept.string() + c.cause)))
            << boxes.texts[0].toStdString();
        if (std::string(c.why) == "a folder")
        {
            EXPECT_TRUE(std::filesystem::is_directory(kept / "inside")) << "nothing kept is touched";
        }
    }
}

// Dialog 249 whose host settings are answered by a function.
class CScriptedNetSettingDlg : public CNetSettingDlg
{
public:
    using CNetSettingDlg::CNetSettingDlg;
    // Set this before the host button is clicked, since calling an empty std::function throws. The
    // function takes the place of the modal run: it shows the dialog if it needs to, works the
    // controls and returns the result, all within that click.
    std::function<int(CHostSettingDlg&)> answer;

protected:
    int RunHostSettings(CHostSettingDlg& dialog) override { return answer(dialog); }
};

TEST(NetSettingDlg, RangesAreCheckedAndCancelWritesNothing)
{
    struct Case
    {
        const char* search;
        const char* noCom;
        bool accepted;
    };
    // The rows sit on the edges: the search time passes from 1 to 20 and the other value from 1 to
    // 10. A refused row has just one value out of range, so the single box it expects has a single
    // cause.
    const std::vector<Case> cases = {
        {"21", "3", false}, {"0", "3", false},  {"5", "0", false},
        {"5", "11", false}, {"20", "10", true}, {"1", "1", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.search) + "/" + c.noCom);
        CBoxes boxes;
        CUserSettings user;
        // The 7 is there to survive a refusal. The key has to be spelled as the dialog spells it,
        // or the dialog would not find the value.
        WriteProfileInt(user.store, "Net", "HostSerachTime", 7);
        CNetSettingDlg dlg(user.store);
        dlg.show();
        // QSpinBox::setValue clamps to the range of the box, so a 21 might never reach the check
        // in OnOK. Text put into its edit can be out of range.
        SpinText(Find<QSpinBox>(&dlg, CNetSettingDlg::kSearchId))->setText(QString::fromLatin1(c.search));
        SpinText(Find<QSpinBox>(&dlg, CNetSettingDlg::kNoComId))->setText(QString::fromLatin1(c.noCom));
        dlg.OnOK();
        EXPECT_EQ(dlg.isVisible(), !c.accepted);
        EXPECT_EQ(boxes.texts.size(), c.accepted ? 0u : 1u);
        EXPECT_EQ(GetProfileInt(user.store, "Net", "HostSerachTime", 0),
                  c.accepted ? std::atoi(c.search) : 7);
        EXPECT_EQ(user.Has("Net", "NoComTime"), c.accepted);
    }

    CUserSettings user;
    WriteProfileInt(user.store, "Net", "HostSerachTime", 9);
    WriteProfileInt(user.store, "Net", "ChatLog", 1);
    CNetSettingDlg dlg(user.store);
    dlg.show();
    // Reset touches only the controls. The box shows 3 and the chat log is off, while the store
    // keeps 9 and 1 because Cancel follows.
    FindControl<QPushButton>(&dlg, CNetSettingDlg::kResetId)->click();
    EXPECT_EQ(FindControl<QSpinBox>(&dlg, CNetSettingDlg::kSearchId)->text(), QStringLiteral("3"));
    EXPECT_EQ(FindControl<CBmpButton>(&dlg, CNetSettingDlg::kChatLogId)->GetCheck(), 0);
    dlg.OnCancel();
    EXPECT_EQ(GetProfileInt(user.store, "Net", "HostSerachTime", 0), 9);
    EXPECT_EQ(GetProfileInt(user.store, "Net", "ChatLog", 0), 1);
}

// The host's own key is shown for its owner to read out, in the groups of
// four its players are shown; the new-character
// limit is kept, and stands still while new characters are barred.
TEST(HostSettingDlg, ShowsTheHostKeyAndKeepsTheNewCharacterLimit)
{
    CBoxes boxes;
    CUserSettings user;
    WriteProfileString(user.store, "Net", "HostKey", "SHA256:abcDEF123");
    WriteProfileInt(user.store, "Net", "NoNewCharCreate", 0);
    CScriptedNetSettingDlg dlg(user.store);
    dlg.show();
    dlg.answer = [&](CHostSettingDlg& host)
    {
        host.show();
        auto* key = Find<QLineEdit>(&host, CHostSettingDlg::kHostKeyId);
        // Only the part after the colon is grouped. The nine characters abcDEF123 become abcD,
        // EF12 and a last group of one.
        EXPECT_EQ(key->text(), QStringLiteral("SHA256: abcD EF12 3"));
        EXPECT_TRUE(key->isReadOnly());
        auto* perHour = Find<QSpinBox>(&host, CHostSettingDlg::kNewPerHourId);
        // No limit is stored for this user, so 10 is what the dialog starts from.
        EXPECT_EQ(perHour->value(), 10);
        EXPECT_TRUE(perHour->isEnabled());
        // The first click bars new characters and greys the limit. The second allows them again,
        // and the limit is free to be changed.
        Find<QCheckBox>(&host, CHostSettingDlg::kNoNewCharId)->click();
        EXPECT_FALSE(perHour->isEnabled());
        Find<QCheckBox>(&host, CHostSettingDlg::kNoNewCharId)->click();
        SpinText(perHour)->setText(QStringLiteral("3"));
        host.OnOK();
        return host.result();
    };
    // click() returns only after the answer function has run. The new limit is in the store by
    // then, although OK was never pressed on the outer dialog.
    FindControl<QPushButton>(&dlg, CNetSettingDlg::kHostId)->click();
    EXPECT_EQ(GetProfileInt(user.store, "Net", "NewCharPerHour", 0), 3);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST(HostSettingDlg, ThePauseKeepsItsStoredTimeWhileOff)
{
    CBoxes boxes;
    CUserSettings user;
    WriteProfileInt(user.store, "Net", "HRHour", 4);
    WriteProfileInt(user.store, "Net", "HRInter", 30);
    CScriptedNetSettingDlg dlg(user.store);
    dlg.show();

    // A length of 0 is refused and the dialog stays; then the pause is
    // switched off with another hour typed in, and confirmed.
    dlg.answer = [&](CHostSettingDlg& host)
    {
        host.show();
        auto* pause = Find<QCheckBox>(&host, CHostSettingDlg::kPauseId);
        // Nothing is stored under HRUse, and the pause comes up switched on.
        EXPECT_TRUE(pause->isChecked());
        EXPECT_EQ(Find<QSpinBox>(&host, CHostSettingDlg::kHourId)->value(), 4);
        Find<QLineEdit>(&host, CHostSettingDlg::kLengthId)->setText(QStringLiteral("0"));
        host.OnOK();
        EXPECT_TRUE(host.isVisible());
        // 45 is within 1 to 720, so the second OK shows no box. Since the pause is then off,
        // neither 45 nor the hour 9 is stored, and the old 30 and 4 stay.
        Find<QLineEdit>(&host, CHostSettingDlg::kLengthId)->setText(QStringLiteral("45"));
        SpinText(Find<QSpinBox>(&host, CHostSettingDlg::kHourId))->setText(QStringLiteral("9"));
        pause->click();
        EXPECT_FALSE(Find<QSpinBox>(&host, CHostSettingDlg::kHourId)->isEnabled());
        Find<QCheckBox>(&host, CHostSettingDlg::kNoCharInfoId)->setChecked(false);
        host.OnOK();
        EXPECT_FALSE(host.isVisible());
        return host.result();
    };
    FindControl<QPushButton>(&dlg, CNetSettingDlg::kHostId)->click();
    EXPECT_EQ(boxes.texts, std::vector<QString>{QStringLiteral("  1 から 720 迄の整数を入力してください。")});
    // The default passed to these reads differs from the value expected, so a key that is missing
    // from the store fails the check instead of passing by chance.
    EXPECT_EQ(GetProfileInt(user.store, "Net", "HRUse", 1), 0);
    EXPECT_EQ(GetProfileInt(user.store, "Net", "HRHour", 0), 4);
    EXPECT_EQ(GetProfileInt(user.store, "Net", "HRInter", 0), 30);
    EXPECT_EQ(GetProfileInt(user.store, "Net", "NoSendCharInfo", 1), 0);

    // Cancelling the host settings writes nothing.
    dlg.answer = [](CHostSettingDlg&) { return IDCANCEL; };
    // This store starts with nothing in it, so an HRUse found afterwards could only have been
    // written by the cancelled dialog.
    CUserSettings other;
    CScriptedNetSettingDlg second(other.store);
    second.answer = dlg.answer;
    second.show();
    FindControl<QPushButton>(&second, CNetSettingDlg::kHostId)->click();
    EXPECT_FALSE(other.Has("Net", "HRUse"));
    EXPECT_TRUE(second.isVisible());
}

TEST(PasswordDlg, OnlyTheRegisteredPasswordEndsIt)
{
    CBoxes boxes;
    CPasswordDlg dlg;
    dlg.SetUp(QStringLiteral("Alice"), QStringLiteral("abcd"));
    dlg.show();
    auto* edit = Find<QLineEdit>(&dlg, CPasswordDlg::kPasswordId);
    EXPECT_EQ(Find<QWidget>(&dlg, CPasswordDlg::kPromptId)->property("text").toString(),
              QStringLiteral("「Alice」は登録されています。登録ﾊﾟｽﾜｰﾄﾞを入力してください。"));

    // A wrong password shows 259: "再入力" keeps it, "中止" empties it; 257 stays open.
    edit->setText(QStringLiteral("abce"));
    AnswerNext({}, IDOK);
    dlg.OnOK();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("abce"));
    AnswerNext({}, IDCANCEL);
    dlg.OnOK();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(edit->text().isEmpty());
    // "ab" already fails the length rule and gets a message box. Dialog 259 does not come up for
    // it, so no answer is armed.
    edit->setText(QStringLiteral("ab"));
    dlg.OnOK();
    EXPECT_EQ(boxes.texts, std::vector<QString>{kShort});

    // After a change OK ends it at once.
    AnswerNext({{CChangePasswordDlg::kOldId, QStringLiteral("abcd")},
                {CChangePasswordDlg::kNewId, QStringLiteral("wxyz9")},
                {CChangePasswordDlg::kConfirmId, QStringLiteral("wxyz9")}},
               IDOK);
    // The old password given is the registered "abcd". From here on "wxyz9" counts as registered,
    // so the OK that follows matches and needs no answer for dialog 259.
    dlg.OnChange();
    EXPECT_EQ(edit->text(), QStringLiteral("wxyz9"));
    dlg.OnOK();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), IDOK);
    EXPECT_EQ(dlg.m_strPassword, dlg.m_strRegistered);

    // Without a registered password the host judges: a password that keeps the rules ends it.
    CPasswordDlg entry;
    entry.SetUp(QStringLiteral("Bob"), QString());
    entry.show();
    // isVisible() is false for a control of a hidden dialog whatever its own state, so this check
    // says something only after show().
    EXPECT_FALSE(Find<QPushButton>(&entry, CPasswordDlg::kChangeId)->isVisible());
    Find<QLineEdit>(&entry, CPasswordDlg::kPasswordId)->setText(QStringLiteral("Pass1"));
    entry.OnOK();
    EXPECT_EQ(entry.result(), IDOK);
    EXPECT_EQ(entry.m_strPassword, QStringLiteral("Pass1"));
}

TEST(ChangePasswordDlg, ChecksInOrder)
{
    struct Case
    {
        const char* name;
        QString registered, oldText, newText, confirm;
        std::vector<QString> boxes;
        bool accepted;
        bool oldCleared, newCleared;
    };
    const QString r = QStringLiteral("abcd");
    // A missing entry clears nothing. A bad new password or a mismatch clears the new one, and a
    // bad old password clears the old one but leaves the new. "a!" breaks the length and the
    // character rule yet gets only kShort, so length is checked first, and kWrongOld follows it.
    // With nothing registered the old entry is not compared, and "zzzz" passes.
    const std::vector<Case> cases = {
        {"no new",
         r,
         r,
         {},
         {},
         {QStringLiteral("新しいﾊﾟｽﾜｰﾄﾞが入力されていません。")},
         false,
         false,
         false},
        {"new too short", r, r, QStringLiteral("ab"), QStringLiteral("ab"), {kShort}, false, false, true},
        {"confirm differs in case",
         r,
         r,
         QStringLiteral("Wxyz1"),
         QStringLiteral("wxyz1"),
         {kMismatch},
         false,
         false,
         true},
        {"no old",
         r,
         {},
         QStringLiteral("wxyz1"),
         QStringLiteral("wxyz1"),
         {QStringLiteral("古いﾊﾟｽﾜｰﾄﾞが入力されていません。")},
         false,
         false,
         false},
        {"old breaks the rules",
         r,
         QStringLiteral("a!"),
         QStringLiteral("wxyz1"),
         QStringLiteral("wxyz1"),
         {kShort, kWrongOld},
         false,
         true,
         false},
        {"old is wrong",
         r,
         QStringLiteral("abce"),
         QStringLiteral("wxyz1"),
         QStringLiteral("wxyz1"),
         {kWrongOld},
         false,
         true,
         false},
        {"right", r, r, QStringLiteral("wxyz1"), QStringLiteral("wxyz1"), {}, true, false, false},
        {"nothing registered",
         {},
         QStringLiteral("zzzz"),
         QStringLiteral("wxyz1"),
         QStringLiteral("wxyz1"),
         {},
         true,
         false,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CBoxes boxes;
        CChangePasswordDlg dlg;
        dlg.m_strRegistered = c.registered;
        dlg.show();
        Find<QLineEdit>(&dlg, CChangePasswordDlg::kOldId)->setText(c.oldText);
        Find<QLineEdit>(&dlg, CChangePasswordDlg::kNewId)->setText(c.newText);
        Find<QLineEdit>(&dlg, CChangePasswordDlg::kConfirmId)->setText(c.confirm);
        dlg.OnOK();
        EXPECT_EQ(boxes.texts, c.boxes);
        EXPECT_EQ(!dlg.isVisible(), c.accepted);
        // An edit the row left blank is empty anyway. Without the second half of the condition,
        // "no old" would fail although the dialog cleared nothing.
        EXPECT_EQ(Find<QLineEdit>(&dlg, CChangePasswordDlg::kOldId)->text().isEmpty(),
                  c.oldCleared || c.oldText.isEmpty());
        EXPECT_EQ(Find<QLineEdit>(&dlg, CChangePasswordDlg::kNewId)->text().isEmpty(),
                  c.newCleared || c.newText.isEmpty());
        if (c.accepted)
        {
            EXPECT_EQ(dlg.m_strNew, c.newText);
        }
    }
}

TEST(NewPasswordDlg, TypedTwiceAndKeepingTheRules)
{
    struct Case
    {
        QString password, confirm;
        std::vector<QString> boxes;
        bool accepted;
        bool cleared;
    };
    // "ABCD" against "abcd" shows that case counts in the comparison. "ab cd" is long enough, so
    // only its space is wrong. Apart from the row with nothing typed, a refusal empties both
    // edits, and the password has to be typed twice again.
    const std::vector<Case> cases = {
        {{}, {}, {QStringLiteral("新しいﾊﾟｽﾜｰﾄﾞが入力されていません。")}, false, false},
        {QStringLiteral("abcd"), QStringLiteral("ABCD"), {kMismatch}, false, true},
        {QStringLiteral("abc"), QStringLiteral("abc"), {kShort}, false, true},
        {QStringLiteral("ab cd"), QStringLiteral("ab cd"), {kCharset}, false, true},
        {QStringLiteral("abcd"), QStringLiteral("abcd"), {}, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.password.toStdString());
        CBoxes boxes;
        CNewPasswordDlg dlg;
        // The proposed password is set before show() and fills only the first edit; the
        // confirmation still has to be entered.
        dlg.SetProposed(c.password);
        dlg.show();
        EXPECT_EQ(Find<QLineEdit>(&dlg, CNewPasswordDlg::kPasswordId)->text(), c.password);
        Find<QLineEdit>(&dlg, CNewPasswordDlg::kConfirmId)->setText(c.confirm);
        dlg.OnOK();
        EXPECT_EQ(boxes.texts, c.boxes);
        EXPECT_EQ(!dlg.isVisible(), c.accepted);
        if (c.cleared)
        {
            EXPECT_TRUE(Find<QLineEdit>(&dlg, CNewPasswordDlg::kPasswordId)->text().isEmpty());
            EXPECT_TRUE(Find<QLineEdit>(&dlg, CNewPasswordDlg::kConfirmId)->text().isEmpty());
        }
    }
}

// A lobby with groups to watch.
class CFakeWatchList : public INetWatchList
{
public:
    std::vector<Entry> WatchableGroups() override { return groups; }
    // Matches come back in the order of players, and a group without any gives an empty list.
    std::vector<Entry> SeatedPlayers(uint32_t group) override
    {
        std::vector<Entry> out;
        for (const auto& [g, p] : players)
            if (g == group)
                out.push_back(p);
        return out;
    }
    std::vector<Entry> groups;
    std::vector<std::pair<uint32_t, Entry>> players;
};

void Focus(QWidget* widget)
{
    // The event is sent straight to the widget, so its focus handling runs even if the window
    // system never makes the test window active.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(widget, &in);
}

TEST(WatchGroupDlg, PicksAGroupAndAViewpoint)
{
    CBoxes boxes;
    CFakeWatchList none;
    CWatchGroupDlg empty(none);
    // With no group to watch, Create shows a box and returns false. The dialog stays hidden and
    // its result is already kCancelled, so nobody has to close it.
    EXPECT_FALSE(empty.Create());
    EXPECT_EQ(empty.GetResult(), CWatchGroupDlg::kCancelled);
    EXPECT_FALSE(empty.isVisible());
    EXPECT_EQ(boxes.texts, std::vector<QString>{QStringLiteral("現在、観戦可能なｸﾞﾙｰﾌﾟは存在しません。")});

    CFakeWatchList lobby;
    lobby.groups = {{10, "East"}, {20, "West"}};
    lobby.players = {{10, {1, "Alice"}}, {10, {2, "Bob"}}, {20, {3, "Carol"}}};
    CWatchGroupDlg dlg(lobby);
    ASSERT_TRUE(dlg.Create());
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.isModal());
    auto* groups = Find<QTreeWidget>(&dlg, CWatchGroupDlg::kGroupTreeId);
    auto* players = Find<QTreeWidget>(&dlg, CWatchGroupDlg::kPlayerTreeId);
    auto* ok = Find<QPushButton>(&dlg, IDOK);
    EXPECT_EQ(groups->topLevelItemCount(), 2);
    EXPECT_FALSE(ok->isEnabled());

    groups->setCurrentItem(groups->topLevelItem(0));
    EXPECT_EQ(players->topLevelItemCount(), 2);
    EXPECT_FALSE(ok->isEnabled());
    players->setCurrentItem(players->topLevelItem(1));
    EXPECT_TRUE(ok->isEnabled());
    // Going back to the group tree turns OK off although a player is still chosen, and returning
    // to the players turns it on again.
    Focus(groups);
    EXPECT_FALSE(ok->isEnabled());
    Focus(players);
    EXPECT_TRUE(ok->isEnabled());

    // Another group empties the players: nothing to take until one is chosen again.
    groups->setCurrentItem(groups->topLevelItem(1));
    EXPECT_EQ(players->topLevelItemCount(), 1);
    EXPECT_FALSE(ok->isEnabled());
    Focus(players);
    EXPECT_FALSE(ok->isEnabled());
    // OnOK is called directly while the button is disabled, so it has to check the choice itself
    // instead of relying on the button.
    dlg.OnOK();
    EXPECT_EQ(boxes.texts.back(), QStringLiteral("ｸﾞﾙｰﾌﾟまたはﾌﾟﾚｲﾔｰが選択されていません。"));
    EXPECT_TRUE(dlg.isVisible());

    // Cancel at the confirmation keeps the dialog and its choice.
    players->setCurrentItem(players->topLevelItem(0));
    // Just one refusal is queued. The second OnOK below finds the queue empty, is answered yes and
    // ends with group 20 and player 3.
    boxes.answers = {false};
    dlg.OnOK();
    EXPECT_EQ(boxes.texts.back(),
              QStringLiteral("ｸﾞﾙｰﾌﾟ  'West' のﾌﾟﾚｲﾔｰ 'Carol' の立場で観戦します。\nよろしいですか？"));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.GetResult(), CWatchGroupDlg::kOpen);
    EXPECT_EQ(players->currentItem(), players->topLevelItem(0));
    dlg.OnOK();
    EXPECT_EQ(dlg.GetResult(), CWatchGroupDlg::kChosen);
    EXPECT_EQ(dlg.GetGroupId(), 20u);
    EXPECT_EQ(dlg.GetPlayerId(), 3u);

    CWatchGroupDlg cancelled(lobby);
    ASSERT_TRUE(cancelled.Create());
    cancelled.OnCancel();
    EXPECT_EQ(cancelled.GetResult(), CWatchGroupDlg::kCancelled);
}

std::vector<CVNET_CANDIDATE> Candidates()
{
    std::vector<CVNET_CANDIDATE> list;
    // Four candidates are one more than can be checked, so the limit shows. Id 8 gets another type
    // than the rest, which puts both types in the list.
    for (uint32_t id : {5u, 6u, 7u, 8u})
    {
        CVNET_CANDIDATE c{};
        c.id = id;
        c.type = id == 8 ? 3 : 2;
        std::snprintf(c.name, sizeof c.name, "P%u", id);
        list.push_back(c);
    }
    return list;
}

TEST(OpponentChoiceDlg, UpToThreeAndATimeOut)
{
    COpponentChoiceDlg dlg(Candidates(), 0);
    dlg.show();
    auto* list = Find<QListWidget>(&dlg, COpponentChoiceDlg::kListId);
    ASSERT_EQ(list->count(), 4);
    for (int i = 0; i < 3; ++i)
        list->item(i)->setCheckState(Qt::Checked);
    // setCheckState works from code even on a disabled item, so the limit is read from the item's
    // flags and not by trying a fourth check.
    EXPECT_FALSE(list->item(3)->flags() & Qt::ItemIsEnabled);
    list->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(list->item(3)->flags() & Qt::ItemIsEnabled);
    list->item(3)->setCheckState(Qt::Checked);
    dlg.OnOK();
    EXPECT_EQ(dlg.GetAnswer(), COpponentChoiceDlg::kChosen);
    // Item 0, id 5, was unchecked again, which leaves items 1 to 3.
    EXPECT_EQ(dlg.Checked(), (std::vector<uint32_t>{6, 7, 8}));

    COpponentChoiceDlg waiting(Candidates(), 20);
    std::vector<uint32_t> chosen;
    // Nobody answers this dialog, so Choose has to end by itself when its time of 20 runs out, and
    // it leaves chosen empty.
    EXPECT_EQ(waiting.Choose(chosen), COpponentChoiceDlg::kTimedOut);
    EXPECT_TRUE(chosen.empty());
}

TEST(QtNetUi, NoticesQueueInOneWindowAndStatusGoesToTheFrame)
{
    QWidget frame;
    QString status;
    CQtNetUi ui(&frame, [&](const QString& text) { status = text; }, {});
    EXPECT_TRUE(ui.Notice("一つ目"));
    CNoticeDlg* notice = ui.GetNoticeDlg();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(ui.Notice("二つ目"));
    EXPECT_EQ(ui.GetNoticeDlg(), notice);
    // The queue counts the notice on show, so it holds 2 while only the first text can be seen.
    EXPECT_EQ(notice->GetQueue().size(), 2);
    EXPECT_EQ(notice->GetShownText(), QStringLiteral("一つ目"));
    // Closing drops the waiting notice as well: the window is gone although the second text was
    // never shown.
    ui.CloseNotice();
    EXPECT_EQ(ui.GetNoticeDlg(), nullptr);
    EXPECT_FALSE(ui.IsNoticeActive());
    ui.StatusText("待っています");
    EXPECT_EQ(status, QStringLiteral("待っています"));
}

// OK, Enter and the window's close button each acknowledge the notice shown;
// the session's next poll closes the window once none is left, and keeps it
// while another waits.
TEST(QtNetUi, TheSessionsPollClosesTheNoticeOnceEveryNoticeWasAcknowledged)
{
    QWidget frame;
    CQtNetUi ui(&frame, {}, {});
    CNetEnv env;
    env.ui = &ui;
    CTvCom com(env);
    CVNETMSG msg{};
    const std::vector<std::pair<const char*, std::function<void(CNoticeDlg&)>>> ways = {
        {"OK", [](CNoticeDlg& notice) { Find<QPushButton>(&notice, IDOK)->click(); }},
        {"Enter", [](CNoticeDlg& notice) { QTest::keyClick(&notice, Qt::Key_Return); }},
        {"close button", [](CNoticeDlg& notice) { notice.close(); }},
    };
    // The passes share one com and one ui, so a pass must end with the window closed before the
    // next one shows its own two notices.
    for (const auto& [name, acknowledge] : ways)
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(com.ShowNotice(
            "観戦を開始します。観戦を中止する場合はメニューから「ゲーム終了」を選択してください。"));
        ASSERT_TRUE(com.ShowNotice("次の半荘を開始します。"));
        CNoticeDlg* notice = ui.GetNoticeDlg();
        ASSERT_NE(notice, nullptr);
        com.Poll(msg);
        EXPECT_EQ(ui.GetNoticeDlg(), notice) << "nothing acknowledged yet";
        acknowledge(*notice);
        com.Poll(msg);
        // ASSERT, because notice is used right after this and would be invalid if the poll had
        // closed the window.
        ASSERT_EQ(ui.GetNoticeDlg(), notice) << "the second notice waits";
        EXPECT_EQ(notice->GetShownText(), QStringLiteral("次の半荘を開始します。"));
        // This matters most for the close button, since close() hides a Qt window unless the event
        // is refused; the second notice must be on screen all the same.
        EXPECT_TRUE(notice->isVisible());
        acknowledge(*notice);
        // The last notice is acknowledged, so this poll gives the window up. The notice pointer
        // must not be used after it.
        com.Poll(msg);
        EXPECT_EQ(ui.GetNoticeDlg(), nullptr);
    }
}
} // namespace
