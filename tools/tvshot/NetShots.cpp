// Shots of the network dialogs: connecting and hosting with remembered
// values, the network and host settings, the four password dialogs, the
// spectator selection over a lobby made up here, the opponent choice and the
// notice window.

#include "net/NetWatchList.h"
#include "net/TvCom.h"
#include "net/ui/ChangePasswordDlg.h"
#include "net/ui/HostSettingDlg.h"
#include "net/ui/NetBox.h"
#include "net/ui/NetLoginDlg.h"
#include "net/ui/NetSettingDlg.h"
#include "net/ui/NewPasswordDlg.h"
#include "net/ui/OpponentChoiceDlg.h"
#include "net/ui/PasswordDlg.h"
#include "net/ui/PlayerCheckDlg.h"
#include "net/ui/QtNetUi.h"
#include "net/ui/WatchGroupDlg.h"
#include "platform/DataProtector.h"
#include "platform/MemorySettingsStore.h"
#include "records/Profile.h"
#include "screen/MainFrame.h"
#include "screen/NoticeDlg.h"
#include "tools/tvshot/ShotContext.h"
#include "widgets/ControlId.h"

#include <QLineEdit>
#include <QTreeWidget>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace
{
// Stands in for a live lobby: the ids given out by WatchableGroups are the ones SeatedPlayers is
// asked with, so the two lists must agree on 11 and 12.
class CShotWatchList : public INetWatchList
{
public:
    std::vector<Entry> WatchableGroups() override { return {{11, "Alice"}, {12, "Eve"}}; }
    std::vector<Entry> SeatedPlayers(uint32_t group) override
    {
        // Only 11 is tested; 12 and any other id get Eve's two players.
        if (group == 11)
            return {{1, "Alice"}, {2, "Bob"}, {3, "Carol"}, {4, "Dave"}};
        return {{5, "Eve"}, {6, "Frank"}};
    }
};

// Builds the remembered values first, then takes the dialogs one after another. Each is opened
// without a modal loop, so control comes back here to picture and close it.
void NetDialogShots(CShotContext& context)
{
    QWidget* frame = &context.Frame();
    // The process id in the name keeps two runs at the same time from sharing a key file, or
    // deleting each other's; process 4242 uses tvshot-net-key-4242.
    const std::filesystem::path key =
        std::filesystem::temp_directory_path() / ("tvshot-net-key-" + std::to_string(::getpid()));
    platform::CMemorySettingsStore store;
    platform::CDataProtector protector(key);
    // These entries agree with each other: SPNum is 1 for the single entry SP1, and LastSP repeats
    // its text.
    WriteProfileInt(store, "CvNet", "SPNum", 1);
    WriteProfileString(store, "CvNet", "SP1", "TCP/IP");
    WriteProfileString(store, "CvNet", "LastSP", "TCP/IP");
    WriteProfileString(store, "CvNet", "LastHost", "192.168.1.20");
    WriteProfileString(store, "Net", "LastUserName", "Alice");
    WriteProfileString(store, "Net", "HostName", "parlour");
    WriteProfileInt(store, "Net", "PassSave", 1);
    // Saved through the same protector that env hands to the dialogs below, since a password
    // stored under another key could not be read back.
    CTvCom::SaveLastPassword(store, protector, "abcd1234");
    // env keeps plain pointers to store and protector. Both are declared before the dialogs, so
    // they are destroyed after them.
    CNetLoginEnv env;
    env.settings = &store;
    env.protector = &protector;
    // Boxes would wait for a user: the shots answer them at once.
    SetNetBoxHandler([](const QString&, INetUi::BoxKind) { return true; });

    CNetConnectDlg connect(env, frame);
    connect.show();
    context.SaveWidget(connect, "net-connect");
    connect.close();
    CNetHostDlg host(env, frame);
    host.show();
    context.SaveWidget(host, "net-host");
    host.close();

    CNetSettingDlg settings(store, frame);
    settings.show();
    context.SaveWidget(settings, "net-settings");
    settings.close();
    CHostSettingDlg hostSettings(frame);
    // Set before show() so that the dialog opens with them; the fixed key text keeps the picture
    // the same from run to run.
    hostSettings.m_bNoNewChar = false;
    hostSettings.m_strHostKey = QStringLiteral("SHA256:RkeXA6R/dbTHpsEB0rAtuYbOY074AGqquiB/fuQDQNI");
    hostSettings.show();
    context.SaveWidget(hostSettings, "net-host-settings");
    hostSettings.close();

    CPasswordDlg password(frame);
    password.SetUp(QStringLiteral("Alice"), QStringLiteral("abcd1234"));
    password.show();
    context.SaveWidget(password, "net-password");
    password.close();
    CNewPasswordDlg newPassword(frame);
    newPassword.SetProposed(QStringLiteral("abcd1234"));
    newPassword.show();
    context.SaveWidget(newPassword, "net-new-password");
    newPassword.close();
    CChangePasswordDlg change(frame);
    change.show();
    context.SaveWidget(change, "net-change-password");
    change.close();
    CPlayerCheckDlg check(frame);
    check.show();
    context.SaveWidget(check, "net-player-check");
    check.close();

    CShotWatchList lobby;
    CWatchGroupDlg watch(lobby, frame);
    // This dialog is opened by Create() instead of show(). If that fails, the picture is left out
    // and the set goes on.
    if (watch.Create())
    {
        auto* groups = FindControl<QTreeWidget>(&watch, CWatchGroupDlg::kGroupTreeId);
        auto* players = FindControl<QTreeWidget>(&watch, CWatchGroupDlg::kPlayerTreeId);
        // The group is selected before the player because players are listed per group. With rows
        // in the order of the lists above, this picks group 11 and then Bob.
        groups->setCurrentItem(groups->topLevelItem(0));
        players->setCurrentItem(players->topLevelItem(1));
        context.SaveWidget(watch, "net-watch");
        watch.close();
    }

    std::vector<CVNET_CANDIDATE> candidates;
    const char* names[] = {"Bob", "Carol", "Dave", "Yuki"};
    for (uint32_t i = 0; i < 4; ++i)
    {
        // Zeroed first, so the fields not set below hold no stray values.
        CVNET_CANDIDATE c{};
        c.id = 2 + i;
        // The last candidate differs in type from the others: i = 0 to 2 give ids 2 to 4 with type
        // 2, i = 3 gives id 5 with type 3.
        c.type = i == 3 ? 3 : 2;
        std::snprintf(c.name, sizeof c.name, "%s", names[i]);
        candidates.push_back(c);
    }
    COpponentChoiceDlg choice(candidates, 0, frame);
    choice.show();
    context.SaveWidget(choice, "net-opponents");
    choice.close();

    CQtNetUi ui(frame, {}, {});
    ui.Notice("あと 10 分でホストを停止します。\n接続は強制的に解除されます。");
    ui.Notice("ホストからの応答がありません。観戦できません。");
    // Without a notice window there is no picture, and the set does not fail.
    if (CNoticeDlg* notice = ui.GetNoticeDlg())
        context.SaveWidget(*notice, "net-notice");
    ui.CloseNotice();
    // The handler outlives this function, so it is taken out again; otherwise later sets would
    // have their boxes answered too.
    SetNetBoxHandler({});
    std::error_code ec;
    // With an error code passed in, a file that is missing or cannot be deleted raises no
    // exception, and the result is ignored.
    std::filesystem::remove(key, ec);
}
} // namespace

std::vector<ShotSet> NetShots() { return {{"net", NetDialogShots}}; }
