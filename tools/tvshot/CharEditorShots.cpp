// Shots of the character editors: the condition editor's five pages, the
// reading and thinking dialogs, the thinking summary page, the property and
// record sheets and the voice dialog. The editors run modally as the program
// runs them; a watcher pictures each modal window once it shows and closes it.

#include "characters/PdatDoc.h"
#include "chareditor/CharCreateDlg.h"
#include "chareditor/CharListBox.h"
#include "chareditor/CharManageDlg.h"
#include "chareditor/CharaEditing.h"
#include "chareditor/FaceSelectDlg.h"
#include "chareditor/ModalWatch.h"
#include "chareditor/MoveDlg.h"
#include "chareditor/OverwriteDlg.h"
#include "chareditor/ThinkDlg.h"
#include "chareditor/UserCharProfileDlg.h"
#include "chareditor/VoiceDlg.h"
#include "records/DataFolders.h"
#include "rules/YakuData.h"
#include "tools/tvshot/ShotContext.h"
#include "widgets/ControlId.h"
#include "widgets/PalDialog.h"
#include "widgets/PalPropertySheet.h"
#include "widgets/RadioBtn.h"
#include "widgets/WidgetHost.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
// The painted controls take their glyphs from the button graphic, which the program loads as it starts.
bool ProgramStarted(CShotContext& shots)
{
    return shots.RunUntil([] { return GetWidgetHost().GetButtonGraphic() != nullptr; }, "the button graphic");
}

// Pictures every page of a sheet (or the one window) under the names given, then closes it with Cancel.
void PictureAndClose(CShotContext& shots, QWidget* window, const std::vector<std::string>& names)
{
    QApplication::processEvents();
    if (auto* sheet = qobject_cast<CPalPropertySheet*>(window))
    {
        for (int i = 0; i < sheet->GetPageCount() && i < static_cast<int>(names.size()); ++i)
        {
            sheet->SetActivePage(i);
            QApplication::processEvents();
            if (!names[static_cast<std::size_t>(i)].empty())
                shots.SaveWidget(*sheet, names[static_cast<std::size_t>(i)]);
        }
        sheet->PressButton(IDCANCEL);
        return;
    }
    if (!names.empty())
        shots.SaveWidget(*window, names.front());
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
}

// A computer character of the condition type with two conditions in use and a played record.
CPdatDoc SampleCharacter()
{
    CPdatDoc doc;
    doc.LoadDefaultChara();
    doc.SetCharaName("東風");
    doc.SetUserChara(0);
    doc.SetAge(24);
    doc.SetSex(1);
    doc.SetProfile("東の風を読む打ち手。");
    doc.SetConditionEnabled(1, 1);
    doc.SetConditionEnabled(3, 1);
    CondRecord& three = doc.m_Conditions[2];
    three.AllLastOnly = 1;
    three.UseRank = 1;
    three.Rank = 1;
    three.UsePoints = 1;
    three.Points = 30000;
    doc.m_Counters[counter::kGames] = 12;
    doc.m_Counters[counter::kFirst] = 4;
    doc.m_Counters[counter::kFirst + 1] = 3;
    doc.m_Counters[counter::kFirst + 2] = 3;
    doc.m_Counters[counter::kFirst + 3] = 2;
    doc.m_Counters[counter::kScoreSum] = 57;
    doc.m_Counters[counter::kHands] = 120;
    doc.m_Counters[counter::kDealerWins] = 9;
    doc.m_Counters[counter::kOtherWins] = 21;
    doc.m_RecentScores = {0, 20, -30, 45, 10, 0, 0, 0, 0, 0, 0, 0, 0};
    doc.m_YakuWins[0] = 9;
    doc.m_YakuWins[1] = 5;
    return doc;
}

// The first face picture of the user or the computer faces; empty when there is none.
std::string FirstFace(bool user)
{
    std::vector<std::string> faces;
    CPdatDoc::ListFacePictures(faces, user ? GetDataFolders().GetUFaceDir() : GetDataFolders().GetCFaceDir());
    return faces.empty() ? std::string() : faces.front();
}

void ConditionEditorShots(CShotContext& shots)
{
    if (!ProgramStarted(shots))
        return;
    CPdatDoc doc = SampleCharacter();
    WhenModal(
        [&](QWidget* sheet)
        {
            PictureAndClose(shots, sheet,
                            {"cond-174-condition", "cond-176-policy", "cond-177-riichi", "cond-175-win",
                             "cond-178-fold"});
        });
    EditCondition(doc, 3, 0, false);
}

void ThinkingShots(CShotContext& shots)
{
    if (!ProgramStarted(shots))
        return;
    CPdatDoc doc = SampleCharacter();
    WhenModal([&](QWidget* dialog) { PictureAndClose(shots, dialog, {"reading-189"}); });
    EditReading(doc, false);
    WhenModal([&](QWidget* dialog) { PictureAndClose(shots, dialog, {"reading-189-readonly"}); });
    EditReading(doc, true);

    // A statistics-type character's derived values.
    CPdatDoc statistics = SampleCharacter();
    statistics.m_ThinkKind = 1;
    CThinkDlg think;
    think.m_pDoc = &statistics;
    think.m_nHanchanType = 1;
    think.show();
    QApplication::processEvents();
    shots.SaveWidget(think, "think-279");
    think.close();
}

void SheetShots(CShotContext& shots)
{
    if (!ProgramStarted(shots))
        return;
    CPdatDoc doc = SampleCharacter();
    CYakuData yaku;
    yaku.SetDefaults();
    CCharaSheetContext context;
    context.yakuData = &yaku;
    context.debugModule = true;
    context.rankOf = [](const std::string&) { return 2; };
    // The thinking summary page on condition 3.
    WhenModal(
        [&](QWidget* sheet) {
            PictureAndClose(shots, sheet, {"props-168-main", "think-169-summary", "props-277-stats"});
        });
    ShowProperties(doc, 0, 3, context);
    CPdatDoc statistics = SampleCharacter();
    statistics.m_ThinkKind = 1;
    context.debugModule = false;
    context.heldKeys = [] { return Qt::KeyboardModifiers(); };
    WhenModal([&](QWidget* sheet) { PictureAndClose(shots, sheet, {"", "props-226-statthink"}); });
    ShowProperties(statistics, 1, 0, context);
    WhenModal([&](QWidget* sheet) { PictureAndClose(shots, sheet, {"record-122-main", "record-123-yaku"}); });
    ShowRecord(doc, &yaku);

    CVoiceDlg voice;
    voice.m_strVoiceDir = GetDataFolders().GetVoiceDir();
    voice.m_strDiscVoiceDir = GetDataFolders().GetDiscVoiceDir();
    voice.m_nAge = doc.GetAge();
    voice.m_nSex = doc.GetSex();
    voice.show();
    QApplication::processEvents();
    shots.SaveWidget(voice, "voice-218");
    voice.close();
}
void ProfileShots(CShotContext& shots)
{
    if (!ProgramStarted(shots))
        return;
    // A new computer character from the management dialog, its face chosen in the face selection.
    CPdatDoc computer;
    computer.ResetData();
    WhenModal([&](QWidget* dialog) { PictureAndClose(shots, dialog, {"profile-181-new"}); });
    EditNewProfile(computer, 0, 0, 0);
    CPdatDoc existing = SampleCharacter();
    existing.SetFaceName(FirstFace(false));
    WhenModal([&](QWidget* dialog) { PictureAndClose(shots, dialog, {"profile-181"}); });
    EditProfile(existing, 0);
    CPdatDoc user;
    user.ResetData();
    user.SetUserChara(1);
    user.SetCharaName("あなた");
    user.SetFaceName(FirstFace(true));
    // The shots' modal runner confirms the user profile unseen, as it does the main menu's question
    // for a first user character: it is pictured shown, not run.
    CUserCharProfileDlg profile;
    profile.m_pDoc = &user;
    profile.show();
    QApplication::processEvents();
    shots.SaveWidget(profile, "profile-190");
    profile.close();
    CPdatDoc wizard;
    wizard.ResetData();
    WhenModal([&](QWidget* dialog) { PictureAndClose(shots, dialog, {"profile-211"}); });
    EditNewProfile(wizard, 0, 0, 1);

    CFaceSelectDlg faces;
    faces.m_nAge = 24;
    faces.m_nSex = 1;
    faces.show();
    QApplication::processEvents();
    shots.SaveWidget(faces, "face-200");
    faces.close();
}
// The transfer dialog's folder tree goes to its start folder once the folders on the way are read, in
// the background: it is pictured once every one of them from the tree's top folder down was read and
// the tree stands on the start folder, scrolled to it from the top, whatever the order in which the
// folders came.
bool SettleFolderTree(QTreeView& tree, QFileSystemModel& model, const std::string& folder,
                      const std::set<QString>& read)
{
    const QString start = QDir::cleanPath(QString::fromStdString(folder));
    const QString top = tree.rootIndex().isValid() ? model.filePath(tree.rootIndex()) : QDir::rootPath();
    std::vector<QString> onTheWay;
    for (QString at = start; !at.isEmpty() && at != top && at != QDir::rootPath();)
    {
        at = QFileInfo(at).path();
        onTheWay.push_back(at);
    }
    const auto there = [&]
    {
        return tree.currentIndex().isValid() && model.filePath(tree.currentIndex()) == start &&
               std::all_of(onTheWay.begin(), onTheWay.end(),
                           [&](const QString& at) { return read.count(at); });
    };
    // Only the events: the program's clock stands, as it does for every other dialog shot.
    QElapsedTimer waited;
    waited.start();
    while (!there() && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const bool settled = there();
    // The model sorts what it read a moment later.
    QApplication::processEvents();
    tree.verticalScrollBar()->setValue(0);
    tree.scrollTo(tree.currentIndex());
    QApplication::processEvents();
    return settled;
}

void ManagementShots(CShotContext& shots)
{
    if (!ProgramStarted(shots))
        return;
    CCharManageDlg manage;
    manage.show();
    QApplication::processEvents();
    shots.SaveWidget(manage, "manage-173-user");
    manage.SetKind(CCharManageDlg::kComputerId);
    manage.GetList()->selectAll();
    QApplication::processEvents();
    shots.SaveWidget(manage, "manage-173-computer");
    WhenModal([&](QWidget* dialog) { PictureAndClose(shots, dialog, {"delete-180"}); });
    FindControl<QPushButton>(&manage, CCharManageDlg::kDeleteId)->click();
    for (const int mode : {CMoveDlg::kTransfer, CMoveDlg::kAdd})
    {
        CMoveDlg move(mode);
        move.m_nInitialKind = 2;
        // The folders the tree read so far (it reads them in the background, from the start on).
        std::set<QString> read;
        auto* tree = FindControl<QTreeView>(&move, CMoveDlg::kFolderTreeId);
        auto* model = tree != nullptr ? qobject_cast<QFileSystemModel*>(tree->model()) : nullptr;
        if (model != nullptr)
        {
            QObject::connect(model, &QFileSystemModel::directoryLoaded, &move,
                             [&read](const QString& path) { read.insert(path); });
            // The tree starts at the run's working folder, which holds only the folders the program
            // makes there: from the file system's root it showed every folder beside those on the way,
            // which other programs add to and take from.
            if (const std::string work = GetDataFolders().GetWorkDir(); !work.empty())
                tree->setRootIndex(model->index(QDir::cleanPath(QString::fromStdString(work))));
        }
        move.show();
        QApplication::processEvents();
        move.GetList()->selectAll();
        QApplication::processEvents();
        if (model != nullptr && !SettleFolderTree(*tree, *model, move.GetFolder(), read))
            shots.Fail("the folder tree did not read the folders down to " + move.GetFolder());
        shots.SaveWidget(move, mode == CMoveDlg::kAdd ? "move-156-add" : "move-157-transfer");
        move.close();
    }
    COverwriteDlg overwrite;
    overwrite.m_strMessage = QStringLiteral("このﾌｫﾙﾀﾞにはすでに’SHOT0001.KCC’ﾌｧｲﾙが存在します。");
    overwrite.m_strExisting = QStringLiteral("/home/user/chars/SHOT0001.KCC");
    overwrite.m_strNew = QString::fromStdString(GetDataFolders().GetUserDataDir() + "SHOT0001.KCC");
    overwrite.show();
    QApplication::processEvents();
    shots.SaveWidget(overwrite, "overwrite-229");
    overwrite.close();
    manage.close();
}
void WizardShots(CShotContext& shots)
{
    if (!ProgramStarted(shots))
        return;
    // A user character to start from, with the first face of the user faces.
    CPdatDoc user;
    user.ResetData();
    user.SetUserChara(1);
    user.m_ThinkKind = 2;
    user.SetCharaName("あなた");
    user.SetFaceName(FirstFace(true));
    user.SaveChara();
    CCharCreateDlg wizard;
    wizard.show();
    wizard.GetAnswerButton(1)->SelectInGroup();
    wizard.OnNext();
    wizard.GetAnswerButton(2)->SelectInGroup();
    wizard.OnNext();
    wizard.GetAnswerButton(3)->SelectInGroup();
    QApplication::processEvents();
    shots.SaveWidget(wizard, "wizard-147-page2");
    wizard.OnBack();
    wizard.OnBack();
    wizard.GetAnswerButton(0)->SelectInGroup();
    wizard.OnNext();
    QApplication::processEvents();
    shots.SaveWidget(wizard, "wizard-147-page11");
    wizard.close();
}
} // namespace

std::vector<ShotSet> CharEditorShots()
{
    return {{"condedit", ConditionEditorShots}, {"thinking", ThinkingShots},     {"charsheets", SheetShots},
            {"profiles", ProfileShots},         {"charmanage", ManagementShots}, {"charwizard", WizardShots}};
}
