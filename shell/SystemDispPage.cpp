/*
 * Shows the stored display settings as controls, keeps the edited copy in m_Values and writes it
 * back when the sheet applies. The constructor only builds and connects widgets; OnInitDialog
 * loads the values, and ShowValues and ReadControls carry them between m_Values and the controls.
 * Table size, picture and tile designs take paths of their own, through OnTableSize, ChosenPicture
 * and the design flags. While m_bFilling is set, the handlers that test it ignore changes made by
 * code. ApplySettings tests a JPEG first, then stores the settings and passes them on.
 */
#include "shell/SystemDispPage.h"

#include "engine/EngineSettingsSink.h"
#include "picture/DibPicture.h"
#include "picture/JpegLoader.h"
#include "records/AppSettings.h"
#include "records/DataFolders.h"
#include "shell/SystemPropertySheet.h"
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/LabelStatic.h"
#include "widgets/PalSliderCtrl.h"
#include "widgets/RadioBtn.h"
#include "widgets/TileDesignListBox.h"
#include "widgets/TransGroupBox.h"
#include "widgets/TransStatic.h"
#include "widgets/WheelListBox.h"
#include "widgets/WidgetHost.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "resources/TvResources.h"

namespace
{
constexpr unsigned kDesignsPicture = 242;
constexpr int kStrNotFound = 4703;
constexpr int kStrNoMemory = 4709;
constexpr int kStrBrowseTitle = 4010;
constexpr int kStrBrowseFilter = 4394;
constexpr int kStrJpegForm = 4809;
constexpr int kStrUnusable = 4810;
constexpr int kDesignLines = 3;
constexpr int kPreviewW = 72;
constexpr int kPreviewH = 48;

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// Being a regular file is not enough: it is also opened, so one that exists but cannot be read is
// refused. A failed query goes into ec and counts as no file.
bool CanOpen(const std::filesystem::path& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    return in.is_open();
}

CRadioBtn* Radio(QWidget* parent, int id, const char* text, bool groupStart)
{
    auto* radio = new CRadioBtn(QString::fromUtf8(text), parent);
    SetControlId(radio, id);
    SetGroupStart(radio, groupStart);
    return radio;
}

CBmpButton* Check(QWidget* parent, int id, const char* text)
{
    auto* check = new CBmpButton(QString::fromUtf8(text), parent);
    SetControlId(check, id);
    SetGroupStart(check);
    return check;
}

QVBoxLayout* GroupLayout(CTransGroupBox* group)
{
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(10, 20, 10, 8);
    layout->setSpacing(3);
    return layout;
}
} // namespace

// Arranges the controls without putting any setting into them; that waits for OnInitDialog. The Qt
// parents own the widgets, so the pointers to them are not deleted here.
CSystemDispPage::CSystemDispPage(SystemSheetContext& context, QWidget* parent)
    : CPalPropertyPage(kTemplateId, QStringLiteral("表示"), parent), m_Context(context)
{
    auto* backgroundGroup = new CTransGroupBox(QStringLiteral("卓の背景(&K)"), this);
    SetControlId(backgroundGroup, 1449);
    m_pBackgrounds = new CWheelSelectListBox(backgroundGroup);
    SetControlId(m_pBackgrounds, kBackgroundList);
    m_pBackgrounds->setFixedSize(190, 92);
    m_pBrowse = new QPushButton(QStringLiteral("参照(&E)..."), backgroundGroup);
    SetControlId(m_pBrowse, kBrowse);
    auto* positionLabel = new CTransStatic(QStringLiteral("表示位置:"), backgroundGroup);
    SetControlId(positionLabel, 1479);
    m_Positions[0] = Radio(backgroundGroup, kPositions[0], "全体(&O)", true);
    m_Positions[1] = Radio(backgroundGroup, kPositions[1], "中央(&C)", false);
    auto* backgroundLayout = GroupLayout(backgroundGroup);
    backgroundLayout->addWidget(m_pBackgrounds);
    auto* positionRow = new QHBoxLayout;
    positionRow->addWidget(positionLabel);
    positionRow->addWidget(m_Positions[0]);
    positionRow->addWidget(m_Positions[1]);
    positionRow->addStretch();
    positionRow->addWidget(m_pBrowse);
    backgroundLayout->addLayout(positionRow);

    m_pHideTitle = Check(this, kHideTitle, "タイトルバーを表示しない(&H)");

    auto* colourGroup = new CTransGroupBox(QStringLiteral("ウィンドウの背景"), this);
    SetControlId(colourGroup, 1732);
    auto* colourLayout = new QGridLayout(colourGroup);
    colourLayout->setContentsMargins(10, 20, 10, 8);
    colourLayout->setVerticalSpacing(0);
    const std::array<int, 4> labelIds = {1729, 1730, 1731, 1728};
    const char* const labels[] = {"赤(&R)：", "緑(&G)：", "青(&B)：", "透明度(&A)："};
    for (std::size_t i = 0; i < m_Sliders.size(); ++i)
    {
        auto* label = new CTransStatic(QString::fromUtf8(labels[i]), colourGroup);
        SetControlId(label, labelIds[i]);
        m_Sliders[i] = new CPalSliderCtrl(colourGroup);
        SetControlId(m_Sliders[i], kSliders[i]);
        m_Sliders[i]->setRange(0, i < 3 ? displaypage::kSliderMax : 100);
        label->setBuddy(m_Sliders[i]);
        colourLayout->addWidget(label, static_cast<int>(i), 0);
        colourLayout->addWidget(m_Sliders[i], static_cast<int>(i), 1);
        connect(m_Sliders[i], &QSlider::valueChanged, this,
                [this]
                {
                    // Setting a slider from code fires valueChanged too. Past this test the order
                    // matters: UpdatePreview draws from m_Values, not from the sliders, so
                    // ReadControls comes first.
                    if (m_bFilling)
                        return;
                    ReadControls();
                    UpdatePreview();
                    SetModified(true);
                });
    }
    m_pPreviewLabel = new CLabelStatic(colourGroup);
    SetControlId(m_pPreviewLabel, kPreview);
    m_pPreviewLabel->setFixedSize(kPreviewW, kPreviewH);
    colourLayout->addWidget(m_pPreviewLabel, 0, 2, 4, 1, Qt::AlignCenter);

    auto* sizeGroup = new CTransGroupBox(QStringLiteral("卓の大きさ"), this);
    SetControlId(sizeGroup, 1450);
    auto* sizeLayout = GroupLayout(sizeGroup);
    const char* const sizeTexts[] = {"大(&L)", "中(&M)", "小(&S)"};
    for (std::size_t i = 0; i < m_Sizes.size(); ++i)
    {
        m_Sizes[i] = Radio(sizeGroup, kSizes[i], sizeTexts[i], i == 0);
        sizeLayout->addWidget(m_Sizes[i]);
        connect(m_Sizes[i], &CRadioBtn::BnClicked, this, &CSystemDispPage::OnTableSize);
    }

    auto* faceGroup = new CTransGroupBox(QStringLiteral("顔の表示"), this);
    SetControlId(faceGroup, 1451);
    auto* faceLayout = GroupLayout(faceGroup);
    const char* const faceTexts[] = {"常時(&W)", "随時(&N)", "なし(&I)"};
    auto* faceRow = new QHBoxLayout;
    for (std::size_t i = 0; i < m_Faces.size(); ++i)
    {
        m_Faces[i] = Radio(faceGroup, kFaces[i], faceTexts[i], i == 0);
        faceRow->addWidget(m_Faces[i]);
    }
    faceLayout->addLayout(faceRow);
    auto* faceSizeLabel = new CTransStatic(QStringLiteral("顔サイズ(&T):"), faceGroup);
    SetControlId(faceSizeLabel, 1480);
    m_pFaceSize = new QSpinBox(faceGroup);
    SetControlId(m_pFaceSize, kFaceSize);
    m_pFaceSize->setRange(displaypage::kFaceSizeMin, displaypage::kFaceSizeMax);
    m_pFaceSize->setSuffix(QStringLiteral(" %"));
    faceSizeLabel->setBuddy(m_pFaceSize);
    auto* faceSizeRow = new QHBoxLayout;
    faceSizeRow->addWidget(faceSizeLabel);
    faceSizeRow->addWidget(m_pFaceSize);
    faceSizeRow->addStretch();
    faceLayout->addLayout(faceSizeRow);

    auto* designGroup = new CTransGroupBox(QStringLiteral("牌の柄"), this);
    SetControlId(designGroup, 1452);
    m_pMultiple = Check(designGroup, kMultiple, "複数の柄を使用する(&U)");
    m_pDesigns = new CTileDesignListBox(designGroup);
    SetControlId(m_pDesigns, kDesignList);
    m_pRandom = Check(designGroup, kRandom, "柄をランダムに使用する(&D)");
    auto* designLayout = GroupLayout(designGroup);
    designLayout->addWidget(m_pMultiple);
    designLayout->addWidget(m_pDesigns);
    designLayout->addWidget(m_pRandom);
    designLayout->addStretch();

    auto* left = new QVBoxLayout;
    left->addWidget(backgroundGroup);
    left->addWidget(m_pHideTitle);
    left->addWidget(colourGroup);
    left->addStretch();
    auto* middle = new QVBoxLayout;
    middle->addWidget(sizeGroup);
    middle->addWidget(faceGroup);
    middle->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addLayout(left);
    layout->addLayout(middle);
    layout->addWidget(designGroup);

    connect(m_pBrowse, &QPushButton::clicked, this, &CSystemDispPage::OnBrowse);
    // Clearing and refilling the list also changes the current row; the flag keeps that from
    // marking the page as modified.
    connect(m_pBackgrounds, &QListWidget::currentRowChanged, this,
            [this]
            {
                if (!m_bFilling)
                    SetModified(true);
            });
    for (CRadioBtn* radio : {m_Positions[0], m_Positions[1], m_Faces[0], m_Faces[1], m_Faces[2]})
        connect(radio, &CRadioBtn::BnClicked, this, [this] { SetModified(true); });
    for (CBmpButton* check : {m_pHideTitle, m_pRandom})
        connect(check, &CBmpButton::BnClicked, this, [this] { SetModified(true); });
    connect(m_pMultiple, &CBmpButton::BnClicked, this, &CSystemDispPage::OnMultiple);
    connect(m_pDesigns, &CTileDesignListBox::SelChange, this, &CSystemDispPage::OnDesignsChanged);
    connect(m_pFaceSize, &QSpinBox::valueChanged, this,
            [this]
            {
                if (!m_bFilling)
                    SetModified(true);
            });
}

CSystemDispPage::~CSystemDispPage() = default;

void CSystemDispPage::Warn(int id)
{
    if (m_Context.message)
        m_Context.message(this, tvres::LoadString(id), true);
}

// Loads the pictures, then the values, then the controls, and clears the modified mark last in
// case filling has set it. When the design picture or the preview surface cannot be had, the sheet
// is closed with result 2 and false is returned.
bool CSystemDispPage::OnInitDialog()
{
    CPalPropertyPage::OnInitDialog();
    const CWidgetHost& host = GetWidgetHost();
    auto designs = std::make_unique<CDibPicture>();
    const platform::CResourceModule* module = host.GetGraphicsModule();
    if (module == nullptr || !designs->LoadBitmap16(kDesignsPicture, *module) || designs->GetHeight() <= 0)
    {
        if (GetSheet())
            GetSheet()->done(2);
        return false;
    }
    // Integer division drops a partial band: five and a half bands give 5. The height is read
    // here, before SetDesigns takes the picture over.
    m_nDesignCount = designs->GetHeight() / CTileDesignListBox::kDesignBand;
    m_Values = displaypage::ReadValues(m_Context.settings->GetDisplaySettings(), m_nDesignCount);
    m_OpenedColour = m_Values.colour;
    m_pPreview = std::make_unique<CDibPicture>();
    if (!m_pPreview->Create(kPreviewW, kPreviewH, 16))
    {
        m_pPreview.reset();
        Warn(kStrNoMemory);
        if (GetSheet())
            GetSheet()->done(2);
        return false;
    }
    for (CBmpButton* check : {m_pHideTitle, m_pMultiple, m_pRandom})
        check->SetBitmap(GetBackground());
    for (CRadioBtn* radio : findChildren<CRadioBtn*>())
        radio->SetBitmap(GetBackground());
    // A thumb that cannot be made is reported once; its slider still works.
    bool thumbs = true;
    // SetThumb stands left of the &&, so it still runs for the remaining sliders after one has
    // failed; with the operands swapped they would be left without a thumb.
    for (CPalSliderCtrl* slider : m_Sliders)
        thumbs = slider->SetThumb(host.GetAppPalette(), host.GetButtonGraphic(), GetBackground()) && thumbs;
    if (!thumbs)
        Warn(kStrNoMemory);

    // Whole lines only, and no sideways scrolling: a line is as wide as the list.
    m_pDesigns->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pDesigns->setFixedSize(200,
                             CTileDesignListBox::kLineHeight * kDesignLines + 2 * m_pDesigns->frameWidth());
    m_pDesigns->SetDesigns(std::move(designs));
    // Only the designs whose faces a riichi player reads are offered.
    for (int i = 0; i < m_pDesigns->GetCapacity(); ++i)
        m_pDesigns->setRowHidden(i, !IsRiichiTileDesign(i));
    // Hidden rows stay in the list, so a row number is still the design number, and the flag loop
    // below covers hidden designs as well.
    m_pDesigns->SetMultiple(m_Values.multiple != 0);
    for (int i = 0; i < m_pDesigns->GetCapacity(); ++i)
        m_pDesigns->SetFlag(i, std::find(m_Values.designs.begin(), m_Values.designs.end(), i) !=
                                   m_Values.designs.end());
    m_pDesigns->setCurrentRow(0);

    ShowValues();
    // UpdateTitleBarOption refreshes only the checked and enabled parts from the control, so the
    // whole state has to be set from the stored value before its first call.
    m_TitleBar = {true, m_Values.hideTitle != 0, m_Values.hideTitle != 0};
    const QSize screen = m_Context.screenSize ? m_Context.screenSize() : QSize(1024, 768);
    UpdateTitleBarOption(screen.width(), screen.height());
    // A change of the screen's size stands for the display-change message.
    if (QScreen* primary = QGuiApplication::primaryScreen())
        connect(primary, &QScreen::geometryChanged, this,
                [this](const QRect& r) { UpdateTitleBarOption(r.width(), r.height()); });
    // Has to follow ReadValues: the list is built around m_Values.picture and may shorten that
    // path to a bare name.
    FillBackgroundList();
    m_pPreviewLabel->SetLayout(kPreviewW, kPreviewH, kPreviewW, kPreviewH, m_pPreviewLabel->geometry(), true);
    UpdatePreview();
    SetModified(false);
    return true;
}

void CSystemDispPage::ShowValues()
{
    // Without the flag the first slider set would fire its handler, and ReadControls would copy
    // the sliders not yet set over m_Values: with a stored colour of 10, 20, 30 and sliders at 0,
    // setting red to 10 would leave 10, 0, 0.
    m_bFilling = true;
    CRadioBtn::SetGroupIndex(m_Positions[0], std::clamp(m_Values.position, 0, 1));
    CRadioBtn::SetGroupIndex(m_Sizes[0], m_Values.tableSize);
    CRadioBtn::SetGroupIndex(m_Faces[0], std::clamp(m_Values.faceDisplay, 0, 2));
    m_pHideTitle->SetCheck(m_Values.hideTitle ? 1 : 0);
    m_pFaceSize->setValue(m_Values.shownFaceSize);
    m_pMultiple->SetCheck(m_Values.multiple ? 1 : 0);
    m_pRandom->SetCheck(m_Values.random ? 1 : 0);
    m_pRandom->setEnabled(m_Values.multiple != 0);
    for (std::size_t i = 0; i < 3; ++i)
        m_Sliders[i]->setValue(m_Values.colour[i]);
    m_Sliders[3]->setValue(m_Values.transparency);
    m_bFilling = false;
}

// Leaves m_Values.tableSize at the old size, because OnTableSize still has to compare it with the
// chosen button and switch from it.
void CSystemDispPage::ReadControls()
{
    // An index below 0, as for a group with no button chosen, becomes 0, the first button.
    m_Values.position = std::max(0, CRadioBtn::GetGroupIndex(m_Positions[0]));
    m_Values.faceDisplay = std::max(0, CRadioBtn::GetGroupIndex(m_Faces[0]));
    m_Values.hideTitle = m_pHideTitle->GetCheck();
    m_Values.shownFaceSize = m_pFaceSize->value();
    m_Values.multiple = m_pMultiple->GetCheck();
    m_Values.random = m_pRandom->GetCheck();
    for (std::size_t i = 0; i < 3; ++i)
        m_Values.colour[i] = m_Sliders[i]->value();
    m_Values.transparency = m_Sliders[3]->value();
}

// Runs the title bar rule on what the control shows now and puts the result into both the control
// and m_Values, so the two agree. The rule uses m_Values.tableSize, so a new size must be in place
// before the call.
void CSystemDispPage::UpdateTitleBarOption(int screenWidth, int screenHeight)
{
    m_TitleBar.checked = m_pHideTitle->GetCheck() != 0;
    m_TitleBar.enabled = m_pHideTitle->isEnabled();
    displaypage::UpdateTitleBar(m_TitleBar, screenWidth, screenHeight, m_Values.tableSize);
    m_pHideTitle->setEnabled(m_TitleBar.enabled);
    m_pHideTitle->SetCheck(m_TitleBar.checked ? 1 : 0);
    m_Values.hideTitle = m_TitleBar.checked ? 1 : 0;
}

// ReadControls runs before the switch so that a face size just entered is in m_Values while the
// old table size is still current; ShowValues then shows the values of the new size. Clicking the
// size already chosen skips the switch but still runs the title bar rule.
void CSystemDispPage::OnTableSize()
{
    SetModified(true);
    ReadControls();
    const int size = std::max(0, CRadioBtn::GetGroupIndex(m_Sizes[0]));
    if (size != m_Values.tableSize)
    {
        displaypage::SwitchTableSize(m_Values, size);
        ShowValues();
    }
    const QSize screen = m_Context.screenSize ? m_Context.screenSize() : QSize(1024, 768);
    UpdateTitleBarOption(screen.width(), screen.height());
}

// The list may hold other flags after its mode has changed, so the designs are collected again at
// the end. ReadControls comes first, as the list and the random box both follow m_Values.multiple.
void CSystemDispPage::OnMultiple()
{
    SetModified(true);
    ReadControls();
    m_pDesigns->SetMultiple(m_Values.multiple != 0);
    m_pRandom->setEnabled(m_Values.multiple != 0);
    OnDesignsChanged();
}

// Turns the flags into ascending design numbers: flags 0, 1, 0, 1 give designs 1 and 3. A signal
// that leaves the result equal to m_Values.designs does not mark the page from here.
void CSystemDispPage::OnDesignsChanged()
{
    std::vector<int> flags;
    for (int i = 0; i < m_pDesigns->GetCapacity(); ++i)
        flags.push_back(m_pDesigns->GetFlag(i));
    std::vector<int32_t> designs;
    for (std::size_t i = 0; i < flags.size(); ++i)
        if (flags[i])
            designs.push_back(static_cast<int32_t>(i));
    if (designs != m_Values.designs)
    {
        m_Values.designs = designs;
        SetModified(true);
    }
}

// Row 0 means no picture; the names from both background folders follow in sorted order, with the
// current picture merged in and selected. A picture that cannot be opened brings a warning and
// leaves row 0 selected, so applying the page then stores no picture.
void CSystemDispPage::FillBackgroundList()
{
    m_bFilling = true;
    m_pBackgrounds->setUpdatesEnabled(false);
    m_pBackgrounds->clear();
    const CDataFolders& folders = GetDataFolders();
    const std::string bgDir = folders.GetBGDir();
    const std::string discDir = folders.GetDiscBGDir();
    std::vector<std::string> names;
    for (const std::string& dir : {bgDir, discDir})
    {
        std::error_code ec;
        if (dir.empty() || !std::filesystem::is_directory(dir, ec))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        {
            // The working folder is read first, and a name found again in the installed one is not
            // added, so each gathered name stands once.
            const std::string name = entry.path().filename().string();
            if (displaypage::IsBackgroundFile(name) && CanOpen(entry.path()) &&
                std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    m_strExternal.clear();
    m_nExternalRow = -1;
    int chosen = -1;
    // Finds the name or inserts it in its sorted place, which covers a picture that opens but was
    // not gathered above, such as one IsBackgroundFile refuses. chosen counts from 0 within names;
    // the list row is one more.
    const auto select = [&names, &chosen](const std::string& name)
    {
        auto found = std::find(names.begin(), names.end(), name);
        if (found == names.end())
            found = names.insert(std::upper_bound(names.begin(), names.end(), name), name);
        chosen = static_cast<int>(found - names.begin());
    };
    std::string& picture = m_Values.picture;
    if (!picture.empty())
    {
        if (displaypage::HasFolder(picture))
        {
            const std::string path = displaypage::NormalisedPath(picture);
            // When StoredPictureName returns something other than the path, that shorter form
            // replaces the path in m_Values.picture, which the reference above points to. An
            // unchanged path is treated as an external picture.
            const std::string stored = displaypage::StoredPictureName(path, {bgDir, discDir});
            if (!CanOpen(path))
                Warn(kStrNotFound);
            else if (stored != path)
            {
                picture = stored;
                select(stored);
            }
            else
            {
                const std::string file = std::filesystem::path(path).filename().string();
                // The external file is added even when a folder file has the same name, and
                // upper_bound puts it after that one. With names a.bmp and b.bmp, an external
                // b.bmp goes to index 2, so m_nExternalRow is 3 while row 2 stays the folder's
                // b.bmp.
                auto at = names.insert(std::upper_bound(names.begin(), names.end(), file), file);
                chosen = static_cast<int>(at - names.begin());
                m_strExternal = path;
                m_nExternalRow = chosen + 1;
            }
        }
        else if (CanOpen(bgDir + picture) || (!discDir.empty() && CanOpen(discDir + picture)))
            select(picture);
        else
            Warn(kStrNotFound);
    }
    m_pBackgrounds->addItem(QString::fromUtf8(kNone));
    for (const std::string& name : names)
        m_pBackgrounds->addItem(Text(name));
    m_pBackgrounds->setCurrentRow(chosen + 1);
    m_pBackgrounds->setUpdatesEnabled(true);
    m_bFilling = false;
}

void CSystemDispPage::OnBrowse()
{
    const CDataFolders& folders = GetDataFolders();
    std::string start = folders.GetLastBrowseDir();
    if (start.empty())
        start = folders.GetAppDir();
    const QString path = m_Context.chooseFile
                             ? m_Context.chooseFile(this, tvres::LoadString(kStrBrowseTitle), Text(start),
                                                    DialogFilter(tvres::LoadString(kStrBrowseFilter)), false)
                             : QString();
    if (!path.isEmpty())
        TakeBrowsedFile(path);
}

void CSystemDispPage::TakeBrowsedFile(const QString& path)
{
    SetModified(true);
    ReadControls();
    m_Values.picture = path.toStdString();
    FillBackgroundList();
    // Worked out from the argument, since FillBackgroundList may have cut m_Values.picture to a
    // bare name. /pics/a.jpg gives /pics/ with its slash; a path without a slash gives an empty
    // string, as npos + 1 wraps to 0.
    const std::string normal = displaypage::NormalisedPath(path.toStdString());
    GetDataFolders().SetLastBrowseDir(normal.substr(0, normal.rfind('/') + 1));
}

// The external row shows only its file name, so its full path comes from m_strExternal; other rows
// give the bare name. Row 0, and -1 for no current row, give an empty string.
std::string CSystemDispPage::ChosenPicture() const
{
    const int row = m_pBackgrounds->currentRow();
    if (row <= 0)
        return {};
    if (row == m_nExternalRow)
        return m_strExternal;
    const QListWidgetItem* item = m_pBackgrounds->item(row);
    return item ? item->text().toStdString() : std::string();
}

// The background is drawn anew on each call before the colour goes over it; otherwise blended
// layers would pile up in the same surface as a slider moves.
void CSystemDispPage::UpdatePreview()
{
    if (!m_pPreview)
        return;
    if (const CDibPicture* background = GetBackground())
    {
        // The background is copied from the label's own place on the page, so the preview
        // continues the pattern around it.
        const QPoint at = m_pPreviewLabel->mapTo(this, QPoint(0, 0));
        background->Blt(*m_pPreview, 0, 0, at.x(), at.y(), kPreviewW, kPreviewH);
    }
    else
        m_pPreview->FillRect(0, 0, kPreviewW, kPreviewH, 0x00C0C0C0u, 10000);
    const auto component = [this](std::size_t i)
    { return static_cast<uint32_t>(displaypage::ComponentFromSlider(m_Values.colour[i])); };
    // Red is the lowest byte: components 255, 128 and 0 give 0x000080FF.
    const uint32_t colour = component(0) | component(1) << 8 | component(2) << 16;
    // Turns the slider's percentage round and scales it to 10000 for opaque: transparency 30 gives
    // (100 - 30) * 100 = 7000, and 100 gives 0, which leaves the background showing.
    const int opacity = (100 - std::clamp(m_Values.transparency, 0, 100)) * 100;
    m_pPreview->FillRect(0, 0, kPreviewW, kPreviewH, colour, static_cast<uint32_t>(opacity));
    m_pPreviewLabel->SetPicture(m_pPreview.get());
}

// The picture is tested before anything is written, so a refusal returns -1 with the stored
// settings and the game untouched, though m_Values has taken the new choices.
int CSystemDispPage::ApplySettings()
{
    ReadControls();
    m_Values.picture = ChosenPicture();
    const std::string& name = m_Values.picture;
    if (!name.empty() && displaypage::IsJpegName(name))
    {
        // A bare name lies in the working background folder, else in the
        // installed one (the list offers both).
        std::string path = name;
        if (!displaypage::HasFolder(name))
        {
            path = GetDataFolders().GetBGDir() + name;
            const std::string disc = GetDataFolders().GetDiscBGDir();
            if (!CanOpen(path) && !disc.empty() && CanOpen(disc + name))
                path = disc + name;
        }
        CJpegLoader loader;
        CDibPicture test;
        // The picture is decoded into a scratch surface just to learn whether it can be used. A
        // load that failed over warnings gets a message of its own but is refused like the others.
        if (!loader.Load(path.c_str(), &test))
        {
            Warn(loader.GetErrorKind() == CJpegLoader::kErrorWarnings ? kStrJpegForm : kStrUnusable);
            return -1;
        }
    }
    std::vector<int> flags;
    for (int i = 0; i < m_pDesigns->GetCapacity(); ++i)
        flags.push_back(m_pDesigns->GetFlag(i));
    m_Values.designs = displaypage::DesignsInUse(flags);
    const CDisplaySettings written =
        displaypage::WriteValues(m_Context.settings->GetDisplaySettings(), m_Values, m_OpenedColour);
    m_Context.settings->SetDisplaySettings(written);
    if (m_Context.game != nullptr)
        m_Context.game->ApplyDisplaySettings(written);
    if (m_Context.setTableSize)
        m_Context.setTableSize(written.Size);
    // Full screen is switched only while a game runs; otherwise the choice is just stored.
    if (m_Context.isGameRunning && m_Context.isGameRunning() && m_Context.setFullScreen)
        m_Context.setFullScreen(written.HideMenu != 0);
    if (m_Context.updateViews)
        m_Context.updateViews();
    return 0;
}

bool CSystemDispPage::OnApply()
{
    // A page that was never opened has loaded no values, so it agrees without writing its defaults
    // over the stored settings.
    if (!IsInitialised())
        return true;
    return ApplySettings() == 0;
}
