/*
 * Links the document to the parlour games: it loads the host's resources, checks and picks
 * characters, settles finished games and opens the dialogs used there. StartParlourRun and
 * SettleParlourGame work on the same m_Parlour, while m_Session carries the parlourRun and
 * leftParlour flags between modes. The character check and the choice of opponents both call Load
 * on the shared catalogue before they read it.
 */
#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "engine/GameEngine.h"
#include "records/BuiltinCharacters.h"
#include "records/Parlour.h"
#include "ruletools/ExpertRanking.h"
#include "ruletools/ScoreQuizDlg.h"
#include "shell/DocApp.h"
#include "shell/ParlourHost.h"
#include "shell/SystemPropertySheet.h"
#include "shell/TvDoc.h"
#include "widgets/ControlId.h"
#include "widgets/LeaveParlourDlg.h"

#include <string>
#include <vector>

#include "resources/TvResources.h"

namespace
{
constexpr int kStrFacesMissing = 4755;
constexpr int kStrNoMemory = 4709;
constexpr int kCatalogSortRating = 3;
} // namespace

int CTvDoc::LoadParlourResources(bool expert)
{
    m_pParlourHost->SetSoundMgr(m_pSoundMgr.get());
    bool facesMissing = false;
    CDibPicture probe;
    // This one-pixel, 16-bit picture serves only as the argument to GetTransparentColor.
    probe.Create(1, 1, 16);
    const int result = m_pParlourHost->Load(expert, m_App.GetGraphicsModule(),
                                            m_App.GetTransparentColor(probe), facesMissing);
    // Any other result goes straight back to the caller, with no message shown here.
    if (result != CParlourHost::kReady)
        return result;
    // A host animation that could not be loaded is reported as a shortage
    // of memory; the parlour goes on with the host's face missing.
    if (!facesMissing && !m_pParlourHost->HasHostAnimation())
        m_App.MessageBox(kStrNoMemory, tvres::LoadString(kStrNoMemory), DocBox::Ok);
    // A missing animation with the faces present shows both messages, the memory one first;
    // missing faces show only this one. Either way the result is still kReady.
    if (facesMissing || !m_pParlourHost->HasHostAnimation())
        m_App.MessageBox(kStrFacesMissing, tvres::LoadString(kStrFacesMissing), DocBox::Ok);
    return result;
}

bool CTvDoc::CheckParlourCharacters(bool beginner)
{
    CCharCatalog& catalog = GetCharCatalog();
    catalog.Load(0, CCharCatalog::kModeAcceptOld, CCharCatalog::kAllTypes);
    const int count = beginner ? kBuiltinBeginnerCount : kBuiltinExpertCount;
    // The first built-in character that does not open ends the check with false and no message.
    // The user's own character comes last because that check may open dialogs.
    for (int i = 0; i < count; ++i)
    {
        CPdatDoc doc;
        if (!doc.OpenByName(beginner ? GetBuiltinBeginnerName(i) : GetBuiltinExpertName(i), 0, &catalog))
            return false;
    }
    return CheckUserCharacter();
}

// Returns 0 when the opponents were found and 2 when they were not.
int CTvDoc::StartParlourRun()
{
    parlour::StartRun(m_Parlour);
    return ChooseParlourOpponents() ? 0 : 2;
}

bool CTvDoc::ChooseParlourOpponents()
{
    CCharCatalog& catalog = GetCharCatalog();
    catalog.Load(0, CCharCatalog::kModeAcceptOld, CCharCatalog::kAllTypes);
    // The weakest first, equal ratings by name.
    catalog.Sort(kCatalogSortRating, 0, 0);
    // Names are collected in view order, so the sorting above carries through to ChooseOpponents.
    std::vector<std::string> computers;
    for (int i = 0; i < catalog.GetViewCount(); ++i)
    {
        std::string name;
        if (!catalog.GetViewName(name, i))
            continue;
        // A view position is not an entry index, so the entry is found again by name.
        const int index = catalog.Find(name);
        const CCharCatalogEntry* entry = catalog.GetEntry(index);
        if (entry != nullptr && entry->Kind == CCharCatalogEntry::kComputer)
            computers.push_back(name);
    }
    return parlour::ChooseOpponents(computers, m_Parlour);
}

CExpertRanking& CTvDoc::GetExpertRanking()
{
    // Made on first use and then kept, so later calls return the same object.
    if (!m_pRanking)
        m_pRanking = std::make_unique<CExpertRanking>(m_App.GetSettingsStore());
    return *m_pRanking;
}

void CTvDoc::SetTableSize(int size)
{
    // The window takes the table's size first, so the engine redraws into
    // the new back buffer.
    if (m_pFrame && IsGameRunning())
        m_pFrame->SetDisplayMode(size);
    // The engine gets the size even when no game runs; the window changes only during one.
    if (m_pEngine)
        m_pEngine->SetOption(EngineOption::ScreenSize, size);
}

int CTvDoc::RunLeaveParlourDialog()
{
    CLeaveParlourDlg dialog(m_pFrame);
    return dialog.DoModal();
}

void CTvDoc::RunScoreQuiz()
{
    CScoreQuizDlg quiz(m_pFrame);
    quiz.DoModal();
}

void CTvDoc::SettleParlourGame(int engineResult)
{
    m_Session.parlourRun = 1;
    const MatchResultCopy& match = m_pEngine->View().GetMatchResult();
    // The mask keeps the seat within 0 to 3, as 5 & 3 gives 1.
    const int seat = m_pEngine->Seats().PlayerToSeat(0) & 3;
    // A game left before its end has no final result: no stake and no place.
    const int32_t score = match.HasNoResult() ? 0 : match.GetFinalResult(seat);
    // Ranks count from 0 and places from 1: rank 2 becomes place 3, which leaves 0 free to mean no
    // place.
    const int place = match.HasNoResult() ? 0 : match.GetRank(seat) + 1;
    bool left = m_Session.leftParlour != 0;
    parlour::SettleGame(m_Parlour, engineResult, score, place, left);
    // The session keeps this flag as an int, so the bool is written back as 1 or 0 after settling.
    m_Session.leftParlour = left ? 1 : 0;
}

void CTvDoc::RunHostSystemSettings(IEngineSettingsSink& game)
{
    // The context borrows the settings and the game, and its callbacks capture this, so it must
    // not outlive them.
    SystemSheetContext context;
    context.settings = &m_App.GetSettings();
    context.game = &game;
    context.isGameRunning = [this] { return IsGameRunning(); };
    context.setTableSize = [this](int size) { SetTableSize(size); };
    context.setFullScreen = [this](bool on)
    {
        if (m_pFrame)
            m_pFrame->SetFullScreen(on);
    };
    context.updateViews = [this] { UpdateAllViews(); };
    CSystemPropertySheet::Run(context, m_pFrame);
}
