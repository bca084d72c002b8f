#include "engine/GameEngine.h"
#include "platform/ByteIO.h"
#include "platform/SafeFile.h"
#include "records/DataFolders.h"
#include "shell/DocApp.h"
#include "shell/TvDoc.h"

#include <QCoreApplication>
#include <QFileDialog>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "resources/TvResources.h"

namespace
{
constexpr int kStrCreateFolder = 4713;
constexpr int kStrNotGameFile = 4716;
constexpr int kStrSaveFatal = 4719;
constexpr int kStrBadFile = 4723;
constexpr int kStrWriteFailed = 4735;
constexpr int kStrCannotReplace = 4783;
constexpr int kStrSaveTitle = 4009;
constexpr int kStrSaveFilter = 4392;
constexpr const char* kSavedText = "ゲームを保存しました。\n「再開」で続きから遊べます。";
constexpr int kStrNotAvailable = 0;
// WriteGameFile's cause when the engine could not write the game's body.
constexpr int kBodyNotWritten = -1;

// Expert-parlour screens whose state a suspend keeps.
bool IsParlourScreen(int screen)
{
    return screen == screenid::kExpertParlour || screen == screenid::kStartExpert;
}

QString WithPath(int id, const std::string& path)
{
    return tvres::LoadString(id).replace(QStringLiteral("%s"), QString::fromStdString(path));
}
} // namespace

std::string CTvDoc::GameFilePath(const std::string& name) const
{
    return GetDataFolders().GetSystemDir() + name + "." + gamefile::kExtension;
}

bool CTvDoc::ProbeSaveTarget(const std::string& path)
{
    namespace fs = std::filesystem;
    for (;;)
    {
        std::error_code ec;
        const fs::path target(path);
        const fs::path folder = target.parent_path();
        if (!folder.empty() && !fs::is_directory(folder, ec))
        {
            if (m_App.MessageBox(kStrCreateFolder, tvres::LoadString(kStrCreateFolder), DocBox::YesNo) !=
                kAnswerYes)
                return false;
            fs::create_directories(folder, ec);
            if (!fs::is_directory(folder, ec))
            {
                m_App.MessageBox(kStrSaveFatal, tvres::LoadString(kStrSaveFatal), DocBox::OkError);
                return false;
            }
            continue;
        }
        if (fs::is_directory(target, ec))
        {
            m_App.MessageBox(kStrSaveFatal, tvres::LoadString(kStrSaveFatal), DocBox::OkError);
            return false;
        }
        if (!fs::exists(target, ec))
            return true;
        // An existing file must be replaceable.
        std::FILE* f = std::fopen(path.c_str(), "r+b");
        if (f != nullptr)
        {
            std::fclose(f);
            return true;
        }
        if (errno != EACCES && errno != EPERM && errno != EROFS && errno != ETXTBSY)
        {
            m_App.MessageBox(kStrSaveFatal, tvres::LoadString(kStrSaveFatal), DocBox::OkError);
            return false;
        }
        if (m_App.MessageBox(kStrCannotReplace, WithPath(kStrCannotReplace, path), DocBox::RetryCancel) !=
            kAnswerRetry)
            return false;
    }
}

bool CTvDoc::WriteGameFile(const std::string& path, int& cause)
{
    int kind = gamefile::kKindParlourScreen;
    if (m_nMode == docmode::kLocalGame)
        kind = m_pEngine->GetGameType() == kGameLevel3 ? gamefile::kKindParlourGame : gamefile::kKindGame;
    std::vector<uint8_t> bytes = gamefile::MakeHeader(kind, m_Parlour);
    if (kind != gamefile::kKindParlourScreen && m_pEngine->IsRunning())
    {
        platform::CByteWriter out(bytes);
        m_pEngine->SaveGame(out);
        if (!out.Ok())
        {
            cause = kBodyNotWritten;
            return false;
        }
    }
    // The bytes go to a temporary file beside the target, which then takes
    // the target's place: a failed save leaves the old file as it was.
    cause = 0;
    return platform::ReplaceFileContents(path, bytes, nullptr, &cause);
}

bool CTvDoc::SaveGameFile(const std::string& path)
{
    if (!ProbeSaveTarget(path))
        return false;
    int cause = 0;
    if (!WriteGameFile(path, cause))
    {
        // A body the engine could not write is refused without a word.
        if (cause == kBodyNotWritten)
            return false;
        m_App.MessageBox(
            kStrWriteFailed,
            tvres::LoadString(kStrWriteFailed) +
                QString::fromUtf8("\n［ %1 ］: %2")
                    .arg(QString::fromStdString(path), QString::fromStdString(DescribeFileError(cause))),
            DocBox::Ok);
        return false;
    }
    return true;
}

int CTvDoc::LoadGameFile(const std::string& path, int& nextMode, int& nextPhase, bool resumeFile)
{
    std::string fault;
    const int result = ReadGameFile(path, nextMode, nextPhase, fault, resumeFile);
    if (result == -2)
        m_App.MessageBox(kStrNotGameFile, tvres::LoadString(kStrNotGameFile), DocBox::Ok);
    // Something that cannot be read stands in the file's place: it is named
    // with its cause (a missing file says nothing).
    std::error_code ec;
    if (result == -1 && std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
        m_App.MessageBox(kStrBadFile,
                         WithPath(kStrBadFile, path) + QStringLiteral("\n") + QString::fromStdString(fault) +
                             QStringLiteral("。"),
                         DocBox::OkError);
    return result;
}

int CTvDoc::ReadGameFile(const std::string& path, int& nextMode, int& nextPhase, std::string& fault,
                         bool resumeFile)
{
    std::vector<uint8_t> bytes;
    std::string error;
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec && ec.value() != ENOENT && ec.value() != ENOTDIR)
    {
        // A link that loops, a folder that may not be searched.
        fault = DescribeFileError(ec.value());
        return -1;
    }
    if (!std::filesystem::exists(status))
    {
        fault = std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))
                    ? "リンク先がありません"
                    : DescribeFileError(ENOENT);
        return -1;
    }
    // Only a regular file is opened: a FIFO would hold the program until
    // something writes to it.
    if (!std::filesystem::is_regular_file(status))
    {
        fault = "通常のファイルではありません";
        return -1;
    }
    if (std::filesystem::file_size(path, ec) > gamefile::kMaxFileSize)
    {
        fault = "ゲーム記録ファイルとしては大きすぎます";
        return -2;
    }
    errno = 0;
    if (!platform::ReadFileContents(path, gamefile::kMaxFileSize, bytes, &error))
    {
        fault = DescribeFileError(errno);
        return -1;
    }
    gamefile::Header header;
    if (gamefile::ReadHeader(bytes, header) != gamefile::HeaderResult::Ok)
    {
        fault = "ゲーム記録ファイルではありません";
        return -2;
    }
    if (header.kind == gamefile::kKindParlourScreen)
    {
        const int table = m_Parlour.table;
        m_Parlour = header.parlour;
        m_Parlour.table = table;
        nextMode = docmode::kScreens;
        nextPhase = 0;
        m_Session.parlourRun = 1;
        m_bDeleteParlourResume = 1;
        return 0;
    }
    m_pEngine->SetDemo(0);
    m_Session.attract = 0;
    platform::CByteReader body(std::span<const uint8_t>(bytes).subspan(header.bodyOffset));
    // Only the resume file is deleted once its game goes on; the save slot
    // and other files are the user's own.
    if (!m_pEngine->LoadGame(body, resumeFile))
    {
        if (!m_pEngine->IsLoadFaultInFile())
            return -3;
        fault = "ゲームの内容が壊れています";
        return -2;
    }
    nextMode = docmode::kLocalGame;
    nextPhase = 1;
    if (header.kind == gamefile::kKindParlourGame)
    {
        const int table = m_Parlour.table;
        m_Parlour = header.parlour;
        m_Parlour.table = table;
        for (int slot = 0; slot < CGameEngine::kSlots; ++slot)
            if (m_pEngine->Seats().GetControl(slot) == kControlComputer)
            {
                m_Parlour.table =
                    gamefile::RecoverTable(m_Parlour.opponents, m_pEngine->View().GetCharaName(slot), table);
                break;
            }
    }
    m_Screens.ReleaseScreenPictures();
    ApplyGameDisplay();
    m_Host.ApplyLayout(0);
    if (m_pFrame)
        m_pFrame->LockClientOrigin(true);
    return 0;
}

int CTvDoc::ResumeNameExists(const std::string& name)
{
    // Whatever stands in the file's place counts, and nothing is opened: a
    // FIFO, a dangling link or a file that may not be read is named when the
    // game is loaded, instead of hanging the start or being passed over.
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(GameFilePath(name), ec)) ? 0 : -1;
}

bool CTvDoc::ResumeFileExists(int kind)
{
    const char* name = gamefile::ResumeName(kind);
    return name != nullptr && ResumeNameExists(name) == 0;
}

bool CTvDoc::LoadResumeFile(int& nextMode, int& nextPhase, int kind)
{
    const char* name = gamefile::ResumeName(kind);
    if (name == nullptr || ResumeNameExists(name) != 0)
        return false;
    const std::string path = GameFilePath(name);
    std::string fault;
    const int result = ReadGameFile(path, nextMode, nextPhase, fault, true);
    if (result == 0)
        return true;
    // A sound file whose game could not start stays to be resumed later; the
    // engine has said why.
    if (result == -3)
        return false;
    // A file that cannot be resumed is not offered again, but it is the
    // player's only copy of the game: it is kept aside, never deleted.
    QString text = WithPath(kStrBadFile, path) + QStringLiteral("\n") + QString::fromStdString(fault) +
                   QStringLiteral("。\n");
    std::filesystem::path aside;
    std::string moveError;
    if (platform::MoveAside(path, &aside, &moveError))
        text += QString::fromUtf8("ファイルは［ %1 ］として残しました。新しく始めます。")
                    .arg(QString::fromStdString(aside.string()));
    else
        text += QString::fromUtf8("ファイルを移せませんでした（%1）。新しく始めます。")
                    .arg(QString::fromStdString(moveError));
    m_App.MessageBox(kStrBadFile, text, DocBox::OkError);
    return false;
}

void CTvDoc::DeleteResumeFile(const std::string& name)
{
    std::error_code ec;
    std::filesystem::remove(GameFilePath(name), ec);
    if (name == gamefile::ResumeName(gamefile::kResumeExpert))
        m_bDeleteParlourResume = 0;
}

std::string CTvDoc::SuspendFileName()
{
    if (m_nMode == docmode::kNetLobby || m_nMode == docmode::kNetGame)
        return {};
    if (m_nMode == docmode::kScreens && IsParlourScreen(m_Screens.GetScreen()))
        return gamefile::ResumeName(gamefile::kResumeExpert);
    if (IsGameRunning() && !m_pEngine->IsDemo())
        return gamefile::ResumeNameOfGame(m_pEngine->GetGameType(), m_pEngine->IsLocalRuleGame());
    return {};
}

void CTvDoc::OnSuspendExit()
{
    if (m_nMode == docmode::kNetLobby || m_nMode == docmode::kNetGame)
        return;
    const std::string name = SuspendFileName();
    // The resume file is written before anything closes: when it cannot be
    // written the program keeps running and the game is not lost.
    if (!name.empty() && !SaveGameFile(GameFilePath(name)))
        return;
    ForgetSessionKeep();
    EndAtOnce();
}

void CTvDoc::EndAtOnce()
{
    m_bQuitting = 1;
    if (m_pFrame)
        m_pFrame->HideAllWindows();
    EndAll(1);
    // A hidden window that closes is not the last window closing: the
    // program is told to end.
    QCoreApplication::quit();
}

bool CTvDoc::SuspendAtEndSignal()
{
    const std::string name = SuspendFileName();
    if (name.empty())
        return false;
    const std::string path = GameFilePath(name);
    int cause = 0;
    if (WriteGameFile(path, cause))
    {
        // The program ends now: the file is the game kept for the next start.
        ForgetSessionKeep();
        return true;
    }
    std::fprintf(stderr, "tilvar: the game could not be kept in %s: %s\n", path.c_str(),
                 cause == kBodyNotWritten ? "the game's state could not be written" : std::strerror(cause));
    return false;
}

bool CTvDoc::OnUpdateSave()
{
    return m_nMode == docmode::kLocalGame && IsGameRunning() && m_pEngine->GetGameType() == kGameFree &&
           !m_pEngine->IsLocalRuleGame();
}

void CTvDoc::OnSave()
{
    // The player is told that the game is kept: nothing on the table shows it.
    if (OnUpdateSave() && SaveGameFile(GameFilePath(gamefile::kManualSlot)))
        m_App.MessageBox(0, QString::fromUtf8(kSavedText), DocBox::Ok);
}

bool CTvDoc::OnUpdateResume() { return IsInScreenMode() && ResumeNameExists(gamefile::kManualSlot) == 0; }

void CTvDoc::OnResume()
{
    if (!OnUpdateResume())
        return;
    // The screen on show leaves first as its own way out does (a parlour
    // says goodbye, and during a run records the money); the saved game is
    // loaded once it has left.
    m_Screens.ScreenCommand(-1, screenid::kResumeSaved);
}

bool CTvDoc::LoadSavedGame(int& nextMode, int& nextPhase)
{
    return LoadGameFile(GameFilePath(gamefile::kManualSlot), nextMode, nextPhase) == 0;
}

std::string CTvDoc::ChooseSaveAsPath()
{
    QString filter = tvres::LoadString(kStrSaveFilter);
    // "text|pattern||" → "text (pattern)" as Qt lists filters.
    const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (parts.size() >= 2)
        filter = parts[0];
    QFileDialog dialog(m_pFrame, tvres::LoadString(kStrSaveTitle),
                       QString::fromStdString(GetDataFolders().GetWorkDir()), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QString::fromLatin1(gamefile::kExtension));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front().toStdString();
}

void CTvDoc::OnSaveAs()
{
    if (!(m_nMode == docmode::kLocalGame && IsGameRunning()))
        return;
    const std::string path = ChooseSaveAsPath();
    if (!path.empty())
        SaveGameFile(path);
}
