#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "chareditor/CharaEditing.h"
#include "engine/GameEngine.h"
#include "records/AppSettings.h"
#include "records/CmdLineOptions.h"
#include "records/Profile.h"
#include "shell/AssistSelectDlg.h"
#include "shell/DocApp.h"
#include "shell/MemberChoice.h"
#include "shell/MemberSelectDlg.h"
#include "shell/TvDoc.h"
#include "shell/UserCharaSelectDlg.h"
#include "sound/BgmPlayer.h"
#include "widgets/ControlId.h"

#include "resources/TvResources.h"

namespace
{
constexpr int kStrNoUser = 4704;
constexpr int kStrChooseUser = 4705;
constexpr int kStrNoComputersNorUser = 4729;
constexpr int kStrNoComputers = 4730;
constexpr int kTrackMemberSelect = 6;
constexpr uint32_t kDemoCloseMs = 3000;
constexpr uint32_t kFollowUpCloseMs = 8000;

CTvDoc::NewProfileEditor& ProfileEditor()
{
    static CTvDoc::NewProfileEditor editor;
    return editor;
}

// The settings value that records that the reclaim below has run.
constexpr const char* kUserReclaimedKey = "UserReclaimed";

// The character the settings name as the user's is the person's own: an
// earlier version marked it as a network player's when they hosted a lobby
// with it, and the program then asked for a new user character under a name
// that was taken. It is made the user's again, with all it holds, once: at
// the first start that knows of it. After that a network player's character
// of that name is a guest's, who may have registered the name after the
// person's own character was deleted, and it stays the guest's.
void ReclaimCurrentUser(CCharCatalog& catalog, platform::CSettingsStore& store, const std::string& user)
{
    if (GetProfileInt(store, regkey::kSystem, kUserReclaimedKey, 0) != 0)
        return;
    if (!user.empty() && !catalog.IsUserName(user))
        catalog.ReclaimUserChara(user);
    WriteProfileInt(store, regkey::kSystem, kUserReclaimedKey, 1);
}

// Whether the selection fills the table: three names beside the user, or
// four when nobody plays for the user.
bool FillsTable(const MemberSelection& members)
{
    if (members.userPlays < 0)
        return false;
    return members.count >= (members.userPlays ? memberchoice::kMembers : memberchoice::kMembers + 1);
}
} // namespace

void CTvDoc::SetNewProfileEditor(NewProfileEditor editor) { ProfileEditor() = std::move(editor); }

int CTvDoc::RunMemberSelectDialog(CMemberSelectDlg& dialog) { return dialog.DoModal(); }

int CTvDoc::RunUserSelectDialog(bool mustChoose)
{
    CUserCharaSelectDlg dialog(m_App.GetSettings(), m_pFrame);
    dialog.m_bMustChoose = mustChoose;
    return dialog.DoModal();
}

int CTvDoc::RunAssistSelectDialog(CAssistSelectDlg& dialog) { return dialog.DoModal(); }

int CTvDoc::EditNewProfile(CPdatDoc& doc, int hanchanType)
{
    if (ProfileEditor())
        return ProfileEditor()(doc, 1, hanchanType, 0, m_pFrame);
    return 0;
}

void CTvDoc::ShowCharaProperties(CPdatDoc& doc, int gameType, QWidget* parent)
{
    CCharaSheetContext context;
    context.yakuData = m_pYakuData.get();
    context.debugModule = m_Host.GetDebugModule().IsLoaded();
    ::ShowProperties(doc, gameType, 0, context, parent);
}

bool CTvDoc::RunHostAssistantSelect(std::string& name, int& mode, int hanchanType)
{
    CAssistSelectDlg dialog(m_pFrame);
    dialog.m_strName = name;
    dialog.m_nMode = mode;
    dialog.m_nGameType = hanchanType;
    dialog.m_ShowProperties = [this](CPdatDoc& doc, int gameType, QWidget* parent)
    { ShowCharaProperties(doc, gameType, parent); };
    if (RunAssistSelectDialog(dialog) != IDOK)
        return false;
    name = dialog.m_strName;
    mode = dialog.m_nMode;
    return true;
}

bool CTvDoc::SetupNewGame()
{
    CMemberSelectDlg dialog(m_App.GetSettingsStore(), m_Members, m_pFrame);
    dialog.m_Random = [this] { return m_App.Random(); };
    dialog.m_ShowProperties = [this](const std::string& name, int gameType, QWidget* parent)
    {
        CPdatDoc doc;
        std::string path;
        if (GetCharCatalog().GetFilePath(path, name) && doc.OpenChara(path, 0, 0))
            ShowCharaProperties(doc, gameType, parent);
    };
    const int startSwitch = m_App.GetStartMode();
    m_App.SetStartMode(StartSwitches::kNone);
    const bool switchGiven = startSwitch != StartSwitches::kNone && !m_App.GetManualFlag();

    CCharCatalog& catalog = GetCharCatalog();
    int users = catalog.GetUserCount();
    dialog.m_nGameType = m_pEngine->GetHanchanType();
    bool automatic = false;
    if (m_Session.attract)
    {
        dialog.m_bDemo = true;
        dialog.m_bRandomPick = true;
        dialog.m_bAutoClose = true;
        dialog.m_nDelay = kDemoCloseMs;
        dialog.m_bUserNeeded = false;
        automatic = true;
    }
    else
    {
        if (m_pEngine->GetGameType() == kGameFree && m_Session.followUp)
        {
            dialog.m_bAutoClose = true;
            dialog.m_nDelay = kFollowUpCloseMs;
        }
        m_Session.followUp = 0;
        dialog.m_bRandomPick = m_App.GetSettings().GetSysGameRecord().SelMentsu != 0;
        dialog.m_bUserNeeded = users > 0;
        automatic = switchGiven || m_App.IsShiftHeld();
    }

    const int computers = catalog.GetComputerCount();
    if (dialog.m_bUserNeeded ? computers < memberchoice::kMembers : computers < memberchoice::kMembers + 1)
    {
        const int id = dialog.m_bUserNeeded ? kStrNoComputers : kStrNoComputersNorUser;
        m_App.MessageBox(id, tvres::LoadString(id), DocBox::Ok);
        return false;
    }

    if (!m_Session.attract && users == 0)
    {
        // A first start that goes straight to a game: the player's own
        // character is made first, so that the player takes a seat instead
        // of watching four computers.
        EnsureUserCharacter();
        users = catalog.GetUserCount();
        dialog.m_bUserNeeded = users > 0;
    }

    bool showDialog = !automatic;
    if (automatic)
    {
        bool chosen = dialog.SelectAutomatically();
        if (!chosen && switchGiven && !m_Session.attract)
        {
            dialog.m_bRandomPick = true;
            chosen = dialog.SelectAutomatically();
            showDialog = !chosen;
        }
        // Nothing stored yet and nothing picked: ask rather than start with
        // empty seats.
        if (!showDialog && !FillsTable(m_Members))
            showDialog = true;
    }
    int track = -1;
    if (showDialog)
    {
        track = m_pBgm ? m_pBgm->GetCurrentTrack() : -1;
        PlayMusic(kTrackMemberSelect, false);
        if (RunMemberSelectDialog(dialog) != IDOK)
        {
            if (track >= 0)
                PlayMusic(track, false);
            return false;
        }
    }
    if (m_Members.userPlays == 0 || CheckUserCharacter())
        return true;
    if (showDialog && track >= 0)
        PlayMusic(track, false);
    return false;
}

bool CTvDoc::CheckUserCharacter()
{
    CCharCatalog& catalog = GetCharCatalog();
    catalog.Load(0, CCharCatalog::kModeAcceptOld, CCharCatalog::kAllTypes);
    ReclaimCurrentUser(catalog, m_App.GetSettingsStore(), m_App.GetSettings().GetCurrentUser());
    if (catalog.GetUserCount() == 0)
    {
        m_App.MessageBox(kStrNoUser, tvres::LoadString(kStrNoUser), DocBox::Ok);
        return false;
    }
    for (;;)
    {
        const std::string user = m_App.GetSettings().GetCurrentUser();
        if (user.empty())
        {
            if (m_App.MessageBox(kStrChooseUser, tvres::LoadString(kStrChooseUser), DocBox::YesNoError) !=
                kAnswerYes)
                return false;
            if (RunUserSelectDialog(false) != IDOK)
                return false;
            // A dialog that chose nothing would ask again for ever.
            if (m_App.GetSettings().GetCurrentUser().empty())
                return false;
            continue;
        }
        if (catalog.IsUserName(user))
            return true;
        m_App.GetSettings().SetCurrentUser({});
    }
}

void CTvDoc::ForgetMissingCurrentUser()
{
    const std::string user = m_App.GetSettings().GetCurrentUser();
    if (user.empty())
        return;
    CCharCatalog& catalog = GetCharCatalog();
    catalog.Load(0, CCharCatalog::kModeAcceptOld, CCharCatalog::kAllTypes);
    if (!catalog.Contains(user))
        m_App.GetSettings().SetCurrentUser({});
}

void CTvDoc::EnsureUserCharacter()
{
    CCharCatalog& catalog = GetCharCatalog();
    ReclaimCurrentUser(catalog, m_App.GetSettingsStore(), m_App.GetSettings().GetCurrentUser());
    if (catalog.GetUserCount() > 0)
    {
        const std::string user = m_App.GetSettings().GetCurrentUser();
        if (user.empty() || !catalog.IsUserName(user))
            RunUserSelectDialog(true);
        return;
    }
    CPdatDoc doc;
    doc.SetCharaName("ユーザー");
    doc.SetSex(0);
    doc.SetFaceName("U02");
    doc.SetUserChara(1);
    if (EditNewProfile(doc, m_pEngine->GetHanchanType()) != 0 || !doc.SaveChara())
        return;
    catalog.Add(doc);
    m_App.GetSettings().SetCurrentUser(doc.GetCharaName());
}
