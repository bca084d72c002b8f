// The system settings sheet on a headless engine: the display page's list,
// sizes, title bar, colours and designs, the game page's lock, files and
// check, and what Apply pushes into a running game.

#include "platform/MemorySettingsStore.h"
#include "records/AppSettings.h"
#include "records/DataFolders.h"
#include "shell/SystemDispPage.h"
#include "shell/SystemGamePage.h"
#include "shell/SystemPropertySheet.h"
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/PalSliderCtrl.h"
#include "widgets/RadioBtn.h"
#include "widgets/TileDesignListBox.h"
#include "widgets/WheelListBox.h"

#include <QApplication>
#include <QImage>
#include <QSpinBox>
#include <QTest>

#include <fstream>

#include "tests/engine/EngineTestSupport.h"

namespace
{
// Runs the system settings sheet on an in-memory store and a real engine, with message boxes and
// file choosers replaced by callbacks that record what they were asked. Open builds the sheet and
// both pages from m_context, so a test prepares settings, context, screen size and game before it.
// The test then works the controls by id, and OK or Apply carries their values to m_settings and
// on to the engine's view. The recording members show what else the pages asked for: table sizes,
// view updates, messages and folders.
class SystemSheet : public enginetest::EngineFixture
{
protected:
    // Loading from the empty store gives the settings their defaults. The callbacks capture this
    // and read the members when they are called, so a test can change m_screen or m_chosen after
    // the context is filled.
    SystemSheet()
    {
        m_settings.Load(m_store, SettingsEnvironment{});
        m_context.settings = &m_settings;
        m_context.game = m_engine.get();
        m_context.isGameRunning = [this] { return m_engine->IsRunning(); };
        m_context.setTableSize = [this](int size) { m_tableSizes.push_back(size); };
        m_context.setFullScreen = [this](bool on) { m_fullScreen.push_back(on); };
        m_context.updateViews = [this] { ++m_updates; };
        m_context.screenSize = [this] { return m_screen; };
        m_context.message = [this](QWidget*, const QString& text, bool) { m_messages.push_back(text); };
        // Returns at once with whatever m_chosen holds, so a test sets the path before it calls
        // OnSave or OnLoad. Of the arguments only the folder is kept.
        m_context.chooseFile = [this](QWidget*, const QString&, const QString& folder, const QString&, bool)
        {
            m_dialogFolders.push_back(folder);
            return m_chosen;
        };
    }

    // The sheet with both pages, shown and initialised.
    void Open(int page = 0)
    {
        m_sheet = std::make_unique<CSystemPropertySheet>(nullptr, page);
        m_disp = std::make_unique<CSystemDispPage>(m_context);
        m_game = std::make_unique<CSystemGamePage>(m_context);
        m_sheet->AddPage(m_disp.get());
        m_sheet->AddPage(m_game.get());
        m_sheet->setAttribute(Qt::WA_DontShowOnScreen);
        m_sheet->show();
        // Both pages are initialised whichever one the sheet opens on, so a test can reach the
        // controls of the page that is not in front.
        m_disp->EnsureInitialised();
        m_game->EnsureInitialised();
    }
    // Takes the sheet down before its pages; plain member destruction would run in reverse order
    // of declaration and destroy the pages first. The check for null lets it run twice, as when a
    // test closes the sheet itself and the destructor calls this again.
    void Close()
    {
        if (m_sheet)
            m_sheet->hide();
        m_sheet.reset();
        m_disp.reset();
        m_game.reset();
    }
    ~SystemSheet() override { Close(); }

    template <typename T> T* Control(QWidget* page, int id) { return FindControl<T>(page, id); }
    static void Click(QWidget* control)
    {
        // A fatal failure here leaves just this helper, not the calling test, but it keeps the
        // null control from being used below.
        ASSERT_NE(control, nullptr);
        // Hits the control 8 pixels from its left edge at half height, where QTest would by
        // default click the centre.
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(8, control->height() / 2));
    }
    void ClickRadio(int id) { Click(Control<CRadioBtn>(m_disp.get(), id)); }
    void ClickCheck(QWidget* page, int id) { Click(Control<CBmpButton>(page, id)); }
    QStringList ListTexts()
    {
        QStringList texts;
        auto* list = Control<CWheelSelectListBox>(m_disp.get(), CSystemDispPage::kBackgroundList);
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    QString Selected()
    {
        auto* list = Control<CWheelSelectListBox>(m_disp.get(), CSystemDispPage::kBackgroundList);
        return list->currentItem() ? list->currentItem()->text() : QString();
    }
    static void WriteJpeg(const std::string& path)
    {
        // The format is named in save(), so the content is a real JPEG whatever the spelling of
        // the extension.
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(QString::fromStdString(path), "JPG"));
    }
    void SetBackground(const std::string& name)
    {
        // Changes a copy of the whole record and stores it back, so the other display settings
        // keep their values.
        CDisplaySettings display = m_settings.GetDisplaySettings();
        display.BGBmp = name;
        m_settings.SetDisplaySettings(display);
    }
    void Press(int id) { m_sheet->PressButton(id); }

    // A network game (of the engine's game type) that the engine runs.
    void StartGame(int type)
    {
        // The cast, the game type and the four slots are all in place before StartNewGame, which
        // comes last.
        AddStandardCast();
        m_engine->SetGameType(type, {}, {}, {});
        const char* names[4] = {"Alice", "Bob", "Carol", "Dave"};
        for (int slot = 0; slot < 4; ++slot)
            ASSERT_TRUE(m_engine->SetPlayerSlot(slot, names[slot], slot == 0, {}));
        ASSERT_TRUE(m_engine->StartNewGame(1));
    }

    platform::CMemorySettingsStore m_store;
    CAppSettings m_settings;
    // The initialiser runs before the constructor's body, which hands the raw engine pointer to
    // m_context. The settings and the engine are declared ahead of the context and the pages, so
    // they outlive them.
    std::unique_ptr<CGameEngine> m_engine = MakeEngine();
    SystemSheetContext m_context;
    QSize m_screen{1280, 1024};
    QString m_chosen;
    std::vector<QString> m_messages;
    std::vector<QString> m_dialogFolders;
    std::vector<int> m_tableSizes;
    std::vector<bool> m_fullScreen;
    int m_updates = 0;
    std::unique_ptr<CSystemPropertySheet> m_sheet;
    std::unique_ptr<CSystemDispPage> m_disp;
    std::unique_ptr<CSystemGamePage> m_game;
};

TEST_F(SystemSheet, BackgroundListOffersTheFoldersAndKeepsStoredNames)
{
    // Nothing in the background folders: "(なし)" only, and a stored
    // picture that is not there is reported.
    Open();
    EXPECT_EQ(ListTexts(), QStringList{QStringLiteral("(なし)")});
    EXPECT_EQ(Selected(), QStringLiteral("(なし)"));
    ASSERT_EQ(m_messages.size(), 1u);
    Close();

    const std::string bg = GetDataFolders().GetBGDir();
    WriteJpeg(bg + "b.JPG");
    WriteJpeg(bg + "a.jpg");
    std::ofstream(bg + "notes.txt") << "x";
    struct Case
    {
        std::string stored;
        QString selected;
        int externalRow;
        std::string applied;
        const char* why;
    };
    const std::string outside = (m_root.Path() / "pictures").string();
    std::filesystem::create_directories(outside);
    WriteJpeg(outside + "/c.jpg");
    // Rows are the none entry at 0, then a.jpg and b.JPG from the folder, so a picture from
    // elsewhere is added as row 3; -1 means no such row was needed. Applying shortens a path
    // inside the folder to its bare name but keeps an outside path whole.
    const Case cases[] = {
        {"b.JPG", QStringLiteral("b.JPG"), -1, "b.JPG", "a bare name"},
        {bg + "a.jpg", QStringLiteral("a.jpg"), -1, "a.jpg", "a full path inside the folder"},
        {outside + "/c.jpg", QStringLiteral("c.jpg"), 3, outside + "/c.jpg", "a picture of another folder"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        SetBackground(c.stored);
        // Drops the message of the earlier round, so that the check after Open sees this round's
        // alone.
        m_messages.clear();
        Open();
        EXPECT_TRUE(m_messages.empty());
        EXPECT_EQ(Selected(), c.selected);
        EXPECT_EQ(m_disp->GetExternalRow(), c.externalRow);
        EXPECT_EQ(m_disp->ApplySettings(), 0);
        EXPECT_EQ(m_settings.GetDisplaySettings().BGBmp, c.applied);
        EXPECT_EQ(m_engine->View().GetBackgroundName(), c.applied);
        EXPECT_FALSE(ListTexts().contains(QStringLiteral("notes.txt")));
        Close();
    }
}

TEST_F(SystemSheet, ABrokenJpegIsRefused)
{
    const std::string bg = GetDataFolders().GetBGDir();
    std::ofstream(bg + "broken.jpg") << "not a picture";
    SetBackground("broken.jpg");
    Open();
    EXPECT_EQ(m_disp->ApplySettings(), -1);
    // The file exists and has the right extension, so it is the unreadable content that makes
    // ApplySettings fail. One message in total covers both opening and applying.
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_engine->View().GetBackgroundName(), "broken.jpg");
}

TEST_F(SystemSheet, FaceSizeStaysWithItsTableSize)
{
    Open();
    auto* faceSize = Control<QSpinBox>(m_disp.get(), CSystemDispPage::kFaceSize);
    EXPECT_EQ(faceSize->value(), 100);
    faceSize->setValue(90);
    ClickRadio(1025);
    // Each table size has a face size of its own: 90 is set under 1023, 1025 brings up its own 60,
    // and going back shows 90 again. OK then stores both, not just the one on display.
    EXPECT_EQ(faceSize->value(), 60);
    ClickRadio(1023);
    EXPECT_EQ(faceSize->value(), 90);
    Press(IDOK);
    EXPECT_EQ(m_settings.GetDisplaySettings().StretchL, 90);
    EXPECT_EQ(m_settings.GetDisplaySettings().StretchS, 60);
    EXPECT_EQ(m_tableSizes, std::vector<int>{0});
}

TEST_F(SystemSheet, TheSmallestScreenHidesTheTitleBarWithTheSmallTable)
{
    m_screen = QSize(640, 480);
    Open();
    auto* hide = Control<CBmpButton>(m_disp.get(), CSystemDispPage::kHideTitle);
    EXPECT_TRUE(hide->isEnabled());
    EXPECT_EQ(hide->GetCheck(), 0);
    ClickRadio(1025);
    // On a 640 by 480 screen the small table forces the tick and locks the box. The forced tick is
    // not taken for the user's choice: moving to 1024 brings back the unticked state.
    EXPECT_FALSE(hide->isEnabled());
    EXPECT_EQ(hide->GetCheck(), 1);
    ClickRadio(1024);
    EXPECT_TRUE(hide->isEnabled());
    EXPECT_EQ(hide->GetCheck(), 0);
    // The screen growing lets the small table keep the user's choice.
    ClickRadio(1025);
    // The new size is passed in directly, as m_screen still says 640 by 480.
    m_disp->UpdateTitleBarOption(800, 600);
    EXPECT_TRUE(hide->isEnabled());
    EXPECT_EQ(hide->GetCheck(), 0);
}

TEST_F(SystemSheet, SlidersWriteOnlyTheComponentsThatMoved)
{
    Open();
    Control<CPalSliderCtrl>(m_disp.get(), 1724)->setValue(31);
    Control<CPalSliderCtrl>(m_disp.get(), 1725)->setValue(16);
    Press(IDOK);
    const CDisplaySettings& d = m_settings.GetDisplaySettings();
    // Slider position 31 is stored as 255 and 16 as 132. The third slider was not moved, so its
    // component keeps the exact stored 58 and is not recalculated from a slider position.
    EXPECT_EQ(d.WCR, 255);
    EXPECT_EQ(d.WCG, 132);
    EXPECT_EQ(d.WCB, 58);
}

TEST_F(SystemSheet, NoDesignFlaggedStoresTheFirst)
{
    Open();
    auto* designs = Control<CTileDesignListBox>(m_disp.get(), CSystemDispPage::kDesignList);
    auto* multiple = Control<CBmpButton>(m_disp.get(), CSystemDispPage::kMultiple);
    auto* random = Control<CBmpButton>(m_disp.get(), CSystemDispPage::kRandom);
    // Without this the loop below could run zero times and the test would prove nothing about
    // clearing flags.
    ASSERT_GT(designs->GetCapacity(), 0);
    for (int i = 0; i < designs->GetCapacity(); ++i)
        designs->SetFlag(i, 0);
    Click(multiple);
    EXPECT_FALSE(random->isEnabled());
    Press(IDOK);
    // With no design flagged, OK falls back to design 0, so the stored list is not left empty, and
    // the multiple option is stored as off.
    EXPECT_EQ(m_settings.GetDisplaySettings().PBList, std::vector<int32_t>{0});
    EXPECT_EQ(m_settings.GetDisplaySettings().PBMul, 0);
}

TEST_F(SystemSheet, OnlyRiichiTileDesignsAreOffered)
{
    Open();
    auto* designs = Control<CTileDesignListBox>(m_disp.get(), CSystemDispPage::kDesignList);
    // Designs 1 to 3 are hidden rather than removed, so a row number stays equal to its design
    // number. Six lines guarantee some offered designs after the hidden ones.
    ASSERT_GE(designs->GetCapacity(), 6);
    for (int i = 0; i < designs->GetCapacity(); ++i)
        EXPECT_EQ(designs->isRowHidden(i), i >= 1 && i <= 3) << "design " << i;
    // A toggle over a selection of every line flags only the offered designs.
    for (int i = 0; i < designs->GetCapacity(); ++i)
        designs->SetFlag(i, 0);
    designs->selectAll();
    designs->Toggle(3);
    EXPECT_EQ(designs->GetFlag(3), 0);
    designs->Toggle(0);
    // Builds the expected list from the rows not hidden; with a capacity of 6 it would be 0, 4, 5.
    std::vector<int32_t> offered;
    for (int i = 0; i < designs->GetCapacity(); ++i)
        if (i == 0 || i > 3)
            offered.push_back(i);
    Press(IDOK);
    EXPECT_EQ(m_settings.GetDisplaySettings().PBList, offered);
}

TEST_F(SystemSheet, NetworkGameLocksTwoOptionsAndKeepsThem)
{
    SysGameRecord stored = m_settings.GetSysGameRecord();
    stored.EvtSetting[1] = 1;
    stored.OpenRepeat = 1;
    m_settings.SetSysGameRecord(stored);
    // Set before Open, so that the page finds the network game when it is initialised.
    m_context.isNetworkGame = [] { return true; };
    Open(1);
    EXPECT_TRUE(m_game->IsNetworkLocked());
    // Both options are stored as 1 yet shown unticked while locked. Saving and OK must therefore
    // take these two from the stored record, or the displayed 0 would overwrite the player's
    // setting.
    for (int id : {1031, 1037})
    {
        auto* check = Control<CBmpButton>(m_game.get(), id);
        EXPECT_FALSE(check->isEnabled());
        EXPECT_EQ(check->GetCheck(), 0);
    }
    const std::string file = GetDataFolders().GetSystemDir() + "net.ksf";
    m_chosen = QString::fromStdString(file);
    m_game->OnSave();
    SysGameRecord saved;
    ASSERT_TRUE(ReadSysSettingsFile(saved, file));
    EXPECT_EQ(saved.EvtSetting[1], 1);
    EXPECT_EQ(saved.OpenRepeat, 1);
    EXPECT_EQ(m_dialogFolders.back().toStdString(), GetDataFolders().GetSystemDir());
    // An option outside the lock is changed as well, to show that OK still stores the rest of the
    // page.
    ClickCheck(m_game.get(), 1042);
    Press(IDOK);
    EXPECT_EQ(m_settings.GetSysGameRecord().EvtSetting[1], 1);
    EXPECT_EQ(m_settings.GetSysGameRecord().OpenRepeat, 1);
    EXPECT_EQ(m_settings.GetSysGameRecord().ShowKeyGuide, 1);
}

TEST_F(SystemSheet, LoadingMarksThePageOnlyWhenSomethingDiffers)
{
    Open(1);
    const std::string same = GetDataFolders().GetSystemDir() + "same.ksf";
    ASSERT_TRUE(WriteSysSettingsFile(same, m_settings.GetSysGameRecord()));
    m_chosen = QString::fromStdString(same);
    m_game->OnLoad();
    EXPECT_FALSE(m_game->IsModified());

    SysGameRecord other = m_settings.GetSysGameRecord();
    other.ShowDiceGuide = 1;
    other.ScoreStatShow = 1;
    const std::string different = GetDataFolders().GetSystemDir() + "other.ksf";
    ASSERT_TRUE(WriteSysSettingsFile(different, other));
    m_chosen = QString::fromStdString(different);
    m_game->OnLoad();
    EXPECT_TRUE(m_game->IsModified());
    EXPECT_EQ(Control<CBmpButton>(m_game.get(), 1036)->GetCheck(), 1);
    // Loading fills the controls and marks the page; the settings themselves stay as they were
    // until OK or Apply.
    EXPECT_EQ(m_settings.GetSysGameRecord().ShowDiceGuide, 0);

    // A file that is no settings file changes nothing.
    const std::string bad = GetDataFolders().GetSystemDir() + "bad.ksf";
    std::ofstream(bad) << "nothing";
    m_chosen = QString::fromStdString(bad);
    const std::size_t before = m_messages.size();
    m_game->OnLoad();
    EXPECT_EQ(m_messages.size(), before + 1);
}

TEST_F(SystemSheet, NoCharacterGroupRefusesOkAndSave)
{
    Open(1);
    for (int id : {1723, 1724, 1725, 1726})
        ClickCheck(m_game.get(), id);
    // Opening may already have reported a missing background picture, so the checks count from
    // here rather than from zero.
    const std::size_t before = m_messages.size();
    Press(IDOK);
    ASSERT_EQ(m_messages.size(), before + 1);
    EXPECT_TRUE(m_sheet->isVisible());
    // The refused OK leaves the sheet open with the focus on the first of the four group boxes,
    // and the stored groups are untouched.
    EXPECT_EQ(m_sheet->focusWidget(), Control<CBmpButton>(m_game.get(), 1723));
    EXPECT_EQ(m_settings.GetSysGameRecord().ShowChar, (std::array<int32_t, 4>{1, 1, 1, 1}));

    const std::string file = GetDataFolders().GetSystemDir() + "none.ksf";
    m_chosen = QString::fromStdString(file);
    m_game->OnSave();
    EXPECT_EQ(m_messages.size(), before + 2);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SystemSheet, ApplyReachesTheRunningGameAtOnce)
{
    StartGame(kGameFree);
    // The table is shown once the game's first steps ran.
    for (int i = 0; i < 400 && m_host.GetOptionChanges().empty(); ++i)
    {
        int redrawn = 0;
        int ended = 0;
        m_engine->RunFrame(redrawn, ended);
        // The value alternates 0, 1, 0, so there is a fresh change after each frame for the engine
        // to report. The loop ends at the first report to the host, or after 400 frames, when the
        // assertion below fails.
        m_engine->SetOption(EngineOption::ShowDiceGuide, i % 2);
    }
    ASSERT_FALSE(m_host.GetOptionChanges().empty());
    // The warm-up loop has already left entries in the list, so the search further down starts at
    // this count and cannot be satisfied by one of them.
    const std::size_t before = m_host.GetOptionChanges().size();
    Open(1);
    ClickCheck(m_game.get(), 1042);
    m_sheet->PressButton(CPalPropertySheet::ID_APPLY_NOW);
    EXPECT_TRUE(m_sheet->isVisible());
    EXPECT_EQ(m_engine->View().GetSysGame().ShowKeyGuide, 1);
    const auto& changes = m_host.GetOptionChanges();
    EXPECT_NE(std::find(changes.begin() + static_cast<std::ptrdiff_t>(before), changes.end(),
                        EngineDisplayOption::ShowKeyGuide),
              changes.end());
    EXPECT_GT(m_updates, 0);
}
} // namespace

// The input is a row of label|pattern pairs closed by ||, while Qt wants "label (patterns)"
// entries joined by ;; with the patterns separated by spaces.
TEST(SystemSheetFilter, DialogFiltersTakeQtsForm)
{
    EXPECT_EQ(DialogFilter(QStringLiteral("ゲーム設定ファイル (*.ksf)|*.ksf||")),
              QStringLiteral("ゲーム設定ファイル (*.ksf)"));
    // The brackets are filled from the pattern part, not from the label: "(*bmp)" with the pattern
    // *.bmp becomes "(*.bmp)", and "*.jpg;*.jpe" becomes "*.jpg *.jpe".
    EXPECT_EQ(DialogFilter(QStringLiteral(
                  "ビットマップ ファイル (*bmp)|*.bmp|JPEG ファイル (*.jpg;*.jpe)|*.jpg;*.jpe||")),
              QStringLiteral("ビットマップ ファイル (*.bmp);;JPEG ファイル (*.jpg *.jpe)"));
}
