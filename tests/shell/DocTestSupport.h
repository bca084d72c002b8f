#pragma once

#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "modules/graphics/GfxTable.h"
#include "modules/graphics/GraphicsModule.h"
#include "picture/DibPicture.h"
#include "platform/Clock.h"
#include "platform/MemorySettingsStore.h"
#include "platform/ResourceModule.h"
#include "records/AppSettings.h"
#include "records/CmdLineOptions.h"
#include "records/DataFolders.h"
#include "screen/MainFrame.h"
#include "screen/TableGraphics.h"
#include "shell/DocApp.h"
#include "shell/MemberChoice.h"
#include "shell/TvDoc.h"
#include "sound/MciWnd.h"
#include "sound/SoundHost.h"
#include "widgets/ControlId.h"
#include "widgets/PalDialog.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/records/TestSupport.h"

namespace doctest
{
// The bytes of a bitmap resource: a BMP file without its 14-byte file header.
inline std::vector<uint8_t> ResourceBytes(const CDibSurface& surface, const std::filesystem::path& scratch)
{
    const std::filesystem::path file = scratch / "picture.bmp";
    std::filesystem::remove(file);
    EXPECT_EQ(surface.SaveFile(file.c_str(), 1), 0);
    std::vector<uint8_t> bytes = testsupport::ReadBytes(file);
    bytes.erase(bytes.begin(),
                bytes.begin() + std::min<std::ptrdiff_t>(14, static_cast<std::ptrdiff_t>(bytes.size())));
    return bytes;
}

// A picture of one colour (a colour reference 0x00BBGGRR) at 32 bits.
inline std::unique_ptr<CDibPicture> SolidPicture(int w, int h, uint32_t colour)
{
    auto p = std::make_unique<CDibPicture>();
    EXPECT_TRUE(p->Create(w, h, 32));
    p->FillRect(0, 0, w, h, colour, 10000);
    return p;
}

// The palette picture: 8 bits with a grey ramp and pure green.
inline std::unique_ptr<CDibPicture> PalettePicture()
{
    std::vector<RgbQuad> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[static_cast<std::size_t>(i)] =
            RgbQuad{static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0};
    colours[250] = RgbQuad{0, 255, 0, 0};
    auto p = std::make_unique<CDibPicture>();
    EXPECT_TRUE(p->CreateSection(16, 16, 8, 256, colours.data()));
    return p;
}

// A sound host whose folders hold nothing.
class NullSoundHost : public sound::ISoundHost
{
public:
    std::filesystem::path GetSystemDir() const override { return "/nonexistent"; }
    std::filesystem::path GetDiscSystemDir() const override { return {}; }
    std::filesystem::path GetVoiceDir() const override { return "/nonexistent"; }
    std::filesystem::path GetMidiDir() const override { return "/nonexistent"; }
    bool IsDataDiscFolder(const std::filesystem::path&) const override { return false; }
    int GetSoundSetting(sound::SoundSetting) const override { return 0; }
    void SetSoundSetting(sound::SoundSetting, int) override {}
    std::filesystem::path GetSoundFontSetting() const override { return "/nonexistent.sf2"; }
    std::string MakeVoiceFileName(const std::string&, int, int) const override { return {}; }
    bool RunSoundDialog(sound::SoundSwitches&) override { return false; }
    void ShowError(const std::string&) override {}
};

// The test's own pictures over the program's table pictures: the document
// loads the table's sheets, digits and riichi cut-ins at start-up, and the
// test pictures hold none of them. Only those come from the program's
// module, so that a screen picture a test leaves out stays missing.
class CTablePicturesBeneath : public platform::CResourceModule
{
public:
    explicit CTablePicturesBeneath(const platform::CMemoryResourceModule& own) : m_own(own) {}

    std::span<const uint8_t> FindResource(const platform::ResourceName& type,
                                          const platform::ResourceName& name) const override
    {
        const std::span<const uint8_t> own = m_own.FindResource(type, name);
        if (!own.empty() || !tablePictures || !IsTablePicture(type, name))
            return own;
        const platform::CResourceModule* program = Program();
        return program != nullptr ? program->FindResource(type, name) : own;
    }

    // Cleared, the table pictures are missing as well.
    bool tablePictures = true;

private:
    static bool IsTablePicture(const platform::ResourceName& type, const platform::ResourceName& name)
    {
        if (!type.IsId())
            return !name.IsId() && name.Text() == "REACH";
        if (type.Id() != platform::kResourceTypeBitmap || !name.IsId())
            return false;
        for (const unsigned id : CTableGraphics::kSheetIds)
            if (name.Id() == id)
                return true;
        for (const gfx::DigitFont& font : gfx::DigitFonts())
            if (name.Id() == font.picture)
                return true;
        return false;
    }
    static const platform::CResourceModule* Program()
    {
        static std::unique_ptr<CGraphicsModule> module;
        static const bool opened =
            CGraphicsModule::Open(TV_GRAPHICS_MODULE, module) == CGraphicsModule::OpenResult::Ok;
        return opened ? module.get() : nullptr;
    }

    const platform::CMemoryResourceModule& m_own;
};

// The application as the document sees it: settings in memory, a graphics
// module of test pictures, and message boxes that are recorded and answered
// as set.
class FakeDocApp : public IDocApp
{
public:
    struct Box
    {
        int id;
        QString text;
        DocBox kind;
    };

    FakeDocApp() { settings.Load(store, SettingsEnvironment{}); }

    CAppSettings& GetSettings() override { return settings; }
    platform::CSettingsStore& GetSettingsStore() override { return store; }
    int GetStartMode() override { return startMode; }
    void SetStartMode(int mode) override { startMode = mode; }
    int GetManualFlag() override { return manual; }
    std::string GetCommandLineText() override { return commandLine; }
    const platform::CResourceModule* GetGraphicsModule() override { return graphics ? graphics : &pictures; }
    bool CreateAppPalette() override
    {
        CDibPicture picture;
        hasPalette = picture.LoadResource(129, module);
        return hasPalette;
    }
    bool CreateDigitFonts() override { return true; }
    void FreeDigitFonts() override {}
    bool LoadCursors() override { return true; }
    void DeleteGdiObjects() override {}
    bool CreateButtonGraphic() override { return true; }
    void FreeButtonGraphic() override {}
    void RestoreArrowCursor() override {}
    void SetBusyCursor() override { ++helpPicks; }
    int AddTimer(uint32_t intervalMs, int) override
    {
        timers.push_back(intervalMs);
        return static_cast<int>(timers.size()) - 1;
    }
    bool StartTimer() override
    {
        timerRunning = true;
        return true;
    }
    void StopTimer() override { timerRunning = false; }
    uint32_t MakeSurfaceColor(uint32_t colour) override { return colour & 0xF8F8F8u; }
    uint32_t GetTransparentColor(const CDibSurface&) override { return 0x0000FF00u; }
    void WinHelp(uint32_t contextId, unsigned command) override { help.push_back({contextId, command}); }
    int Random() override { return 0; }
    bool IsShiftHeld() override { return shift; }
    sound::ISoundHost& GetSoundHost() override { return soundHost; }
    std::unique_ptr<sound::IMciBackend> CreateMediaDevice(QWidget* window) override
    {
        return mediaDevice ? mediaDevice(window) : nullptr;
    }
    int MessageBox(int id, const QString& text, DocBox kind) override
    {
        boxes.push_back({id, text, kind});
        if (onBox)
            onBox(text);
        if (auto answer = answers.find(id); answer != answers.end())
            return answer->second;
        return kind == DocBox::RetryCancel ? kAnswerCancel : kind == DocBox::Ok ? kAnswerOk : kAnswerNo;
    }

    // Adds a picture to the graphics module.
    void AddPicture(unsigned id, const CDibSurface& picture, const std::filesystem::path& scratch)
    {
        module.Add(platform::kResourceTypeBitmap, id, ResourceBytes(picture, scratch));
    }

    platform::CMemorySettingsStore store;
    CAppSettings settings;
    // Answers of message boxes by string id; the others as above.
    std::map<int, int> answers;
    // Runs while a box is up, before it is answered.
    std::function<void(const QString&)> onBox;
    bool shift = false;
    int startMode = StartSwitches::kNone;
    int manual = 0;
    std::string commandLine;
    platform::CMemoryResourceModule module;
    // The test pictures over the program's table pictures.
    CTablePicturesBeneath pictures{module};
    // The program's graphics module, for tests that draw the game screen.
    const platform::CResourceModule* graphics = nullptr;
    bool hasPalette = false;
    bool timerRunning = false;
    std::vector<uint32_t> timers;
    std::vector<std::pair<uint32_t, unsigned>> help;
    int helpPicks = 0;
    std::vector<Box> boxes;
    NullSoundHost soundHost;
    // Makes the media devices; none by default (no media service).
    std::function<std::unique_ptr<sound::IMciBackend>(QWidget*)> mediaDevice;
};

// A working folder, a test clock, the application, the main window and the
// document, and the means to run idle steps.
class DocFixture : public ::testing::Test
{
protected:
    DocFixture()
        : m_homeEnv("TILVAR_HOME", (m_root.Path() / "home").c_str()),
          m_dataEnv("TILVAR_DATA", (m_root.Path() / "disc").c_str()),
          m_configEnv("XDG_CONFIG_HOME", (m_root.Path() / "config").c_str()), m_clock(100000)
    {
        EXPECT_TRUE(GetDataFolders().CheckFolders());
        // The catalogue is the program's one: it starts with this test's empty folder.
        GetCharCatalog().Load(0, CCharCatalog::kModeAcceptOld, CCharCatalog::kAllTypes);
        CMainFrame::SetScreenSizeOverride(QSize(1280, 1024));
        m_app.AddPicture(129, *PalettePicture(), m_root.Path());
        // The first user character's profile (dialog 190) opens on the main
        // menu without user characters: it is confirmed as it stands.
        CPalDialog::SetModalRunner(
            [this](CPalDialog& dialog)
            {
                if (dialog.GetTemplateId() != kUserProfileDialog)
                    return dialog.exec();
                ++m_nProfileDialogs;
                return static_cast<int>(QDialog::Accepted);
            });
    }
    ~DocFixture() override
    {
        m_doc.reset();
        m_frame.reset();
        CPalDialog::SetModalRunner({});
        CMainFrame::SetScreenSizeOverride(std::nullopt);
    }

    static constexpr unsigned kUserProfileDialog = 190;

    // Computer characters made from the default character.
    void AddComputers(int count)
    {
        static const char* const kNames[] = {"Alba", "Bruno", "Celia", "Dario", "Elsa", "Fabio"};
        for (int i = 0; i < count; ++i)
        {
            CPdatDoc doc;
            doc.LoadDefaultChara();
            doc.SetCharaName(kNames[i]);
            doc.SetUserChara(0);
            ASSERT_TRUE(doc.SaveAs(GetDataFolders().GetUserDataDir() + "COMP000" + std::to_string(i) + "." +
                                   CPdatDoc::kComputerExt));
        }
    }

    // The four computer characters stored as the member choice with nobody
    // playing for the user: a free game started by a switch is watched.
    void WatchComputers()
    {
        memberchoice::StoredChoice choice;
        choice.names = {"Alba", "Bruno", "Celia", "Dario"};
        choice.compOnly = 1;
        memberchoice::SaveChoice(m_app.store, choice);
    }

    // A free game of four computer characters that nobody plays for the
    // user, started by the switch FREE, running.
    void StartWatchedFreeGame()
    {
        AddComputers(4);
        WatchComputers();
        m_app.startMode = StartSwitches::kFree;
        Start();
        ASSERT_TRUE(RunUntil([&] { return m_doc->IsGameRunning(); }, 20, 10));
    }

    void AddUsers(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            CPdatDoc doc;
            doc.LoadDefaultChara();
            doc.SetCharaName("User" + std::to_string(i + 1));
            doc.SetUserChara(1);
            ASSERT_TRUE(doc.SaveAs(GetDataFolders().GetUserDataDir() + "USER000" + std::to_string(i) + "." +
                                   CPdatDoc::kUserExt));
        }
        GetCharCatalog().Load(0, CCharCatalog::kModeAcceptOld, CCharCatalog::kAllTypes);
    }

    // Makes the window and the document; the document then runs its
    // start-up step.
    virtual void Start()
    {
        m_frame = std::make_unique<CMainFrame>();
        m_frame->setAttribute(Qt::WA_DontShowOnScreen);
        m_frame->show();
        m_doc = MakeDoc();
        // The clock stands while a modal dialog of the game would run: each is answered at once.
        m_doc->GetScreenHost().SetModalRunner(m_hostModal);
        m_doc->SetFrame(m_frame.get());
        m_doc->OnNewDocument();
        m_doc->OnIdleStep();
    }

    virtual std::unique_ptr<CTvDoc> MakeDoc() { return std::make_unique<CTvDoc>(m_app); }

    // Runs idle steps, advancing the clock by stepMs before each, until the
    // condition holds; false when it did not within the limit.
    template <typename Pred> bool RunUntil(Pred done, uint32_t stepMs = 20, int limit = 20000)
    {
        for (int i = 0; i < limit; ++i)
        {
            if (done())
                return true;
            m_clock.Advance(stepMs);
            m_doc->OnIdleStep();
        }
        return done();
    }

    // Runs until the screen is shown and waiting.
    bool ShowScreen(int screen)
    {
        return RunUntil(
            [&]
            {
                return m_doc->GetMode() == docmode::kScreens && m_doc->Screens().GetScreen() == screen &&
                       m_doc->Screens().GetScreenStep() == screenstep::kShown;
            },
            125);
    }

    testsupport::TempFolder m_root;
    testsupport::ScopedEnv m_homeEnv;
    testsupport::ScopedEnv m_dataEnv;
    // The settings folder (keys, pinned host keys) is the test's own too.
    testsupport::ScopedEnv m_configEnv;
    platform::CManualClock m_clock;
    FakeDocApp m_app;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CTvDoc> m_doc;
    // How often the first user character's profile was asked for.
    int m_nProfileDialogs = 0;
    // Answers the game's own dialogs and message boxes (the engine's
    // questions among them) in the documents Start makes.
    std::function<int(QDialog&)> m_hostModal = [](QDialog&) { return 1; };
};
} // namespace doctest
