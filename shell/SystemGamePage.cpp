/*
 * Edits the game options as check boxes over a SysGameRecord. Value maps an option number to its
 * record field, and the loops that show, read, compare and copy options all go through it.
 * OnInitDialog fills m_Values and Exchange moves it to and from the boxes; Apply and Save both
 * take their output from BuildRecord. In a network game face animation and repeat are locked off,
 * and their real values wait in m_nKeptFace and m_nKeptRepeat.
 */
#include "shell/SystemGamePage.h"

#include "engine/EngineSettingsSink.h"
#include "records/AppSettings.h"
#include "records/DataFolders.h"
#include "shell/SystemPropertySheet.h"
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/TransGroupBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "resources/TvResources.h"

namespace
{
// The options in the order of their check boxes; Value maps each to its field.
enum Option
{
    // The numbers index m_Checks and kControls and take part in arithmetic below, so a new option
    // needs its row at the same place in kControls and a case in Value.
    kSelMentsu,
    kAutomatic,
    kScore,
    kShowTenbou,
    kShowGamePass,
    kHideKawaNakare,
    kShowDiceGuide,
    kShowKeyGuide,
    kOpenNotShowYama,
    // The four animation options must stay consecutive: Value subtracts kDiceAnime to get the
    // EvtSetting index.
    kDiceAnime,
    kFaceAnime,
    kReachAnime,
    kDiscardAnime,
    kSerifu,
    kOpenRepeat,
    kCharReal,
    kCharAnime,
    kCharPhoto,
    kCharOther,
};

struct OptionControl
{
    int id;
    const char* text;
};
// Rows are matched to Option by position, not by id: the ids do not run in order. A missing row
// would still compile and leave an id of 0 and a null text.
constexpr std::array<OptionControl, CSystemGamePage::kOptionCount> kControls = {{
    {1026, "面子の選択をコンピュータにまかせる(&C)"},
    {1038, "リーチ後は自動で進める(&R)"},
    {1727, "得点を常時表示(&H)"},
    {1027, "点棒で点数表示する(&T)"},
    {1039, "一局ごとに得点状況を表示する(&1)"},
    {1040, "なかれた河牌は表示しない(&N)"},
    {1036, "ダイスガイドを表示(&D)"},
    {1042, "キーガイドを表示(&G)"},
    {1043, "牌のオープン時に山牌はオープンしない(&Y)"},
    {1030, "ダイスアニメ(&I)"},
    {1031, "顔アニメ(&F)"},
    {1033, "リーチアニメ(&E)"},
    {1034, "捨牌アニメ(&A)"},
    {1035, "セリフ(&U)"},
    {1037, "局リピート(&K)"},
    {1723, "リアル系(&J)"},
    {1724, "アニメ系(&M)"},
    {1725, "実写系(&P)"},
    {1726, "その他(&O)"},
}};

constexpr const char* kFileFilter = "ゲーム設定ファイル (*.ksf)|*.ksf||";
constexpr int kStrNoCharacters = 4802;
constexpr int kStrCannotWrite = 4732;
constexpr int kStrCannotRead = 4733;

} // namespace

CSystemGamePage::CSystemGamePage(SystemSheetContext& context, QWidget* parent)
    : CPalPropertyPage(kTemplateId, QStringLiteral("ｹﾞｰﾑ"), parent), m_Context(context)
{
    for (int i = 0; i < kOptionCount; ++i)
    {
        auto* check = new CBmpButton(QString::fromUtf8(kControls[static_cast<std::size_t>(i)].text), this);
        SetControlId(check, kControls[static_cast<std::size_t>(i)].id);
        m_Checks[static_cast<std::size_t>(i)] = check;
        connect(check, &CBmpButton::BnClicked, this, [this] { SetModified(true); });
    }
    auto* animation = new CTransGroupBox(QStringLiteral("アニメーション"), this);
    SetControlId(animation, 1716);
    auto* effects = new CTransGroupBox(QStringLiteral("演出設定"), this);
    SetControlId(effects, 1454);
    auto* characters = new CTransGroupBox(QStringLiteral("表示するキャラクター"), this);
    SetControlId(characters, 1735);
    m_pSave = new QPushButton(QStringLiteral("保存(&S)..."), this);
    SetControlId(m_pSave, kSave);
    m_pLoad = new QPushButton(QStringLiteral("呼出(&L)..."), this);
    SetControlId(m_pLoad, kLoad);
    connect(m_pSave, &QPushButton::clicked, this, &CSystemGamePage::OnSave);
    connect(m_pLoad, &QPushButton::clicked, this, &CSystemGamePage::OnLoad);

    const auto groupLayout = [](CTransGroupBox* group)
    {
        auto* layout = new QVBoxLayout(group);
        layout->setContentsMargins(10, 20, 10, 8);
        layout->setSpacing(2);
        return layout;
    };
    auto* animationLayout = groupLayout(animation);
    for (int option : {kDiceAnime, kFaceAnime, kReachAnime, kDiscardAnime})
    {
        m_Checks[static_cast<std::size_t>(option)]->setParent(animation);
        animationLayout->addWidget(m_Checks[static_cast<std::size_t>(option)]);
    }
    auto* effectsLayout = groupLayout(effects);
    for (int option : {kSerifu, kOpenRepeat})
    {
        m_Checks[static_cast<std::size_t>(option)]->setParent(effects);
        effectsLayout->addWidget(m_Checks[static_cast<std::size_t>(option)]);
    }
    auto* charactersLayout = new QGridLayout(characters);
    charactersLayout->setContentsMargins(10, 20, 10, 8);
    // Two to a row: kCharPhoto is 2 past kCharReal, so it goes to row 1, column 0.
    for (int option = kCharReal; option <= kCharOther; ++option)
    {
        m_Checks[static_cast<std::size_t>(option)]->setParent(characters);
        charactersLayout->addWidget(m_Checks[static_cast<std::size_t>(option)], (option - kCharReal) / 2,
                                    (option - kCharReal) % 2);
    }

    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    for (int option = kSelMentsu; option <= kOpenNotShowYama; ++option)
        left->addWidget(m_Checks[static_cast<std::size_t>(option)]);
    left->addStretch();
    auto* files = new QHBoxLayout;
    files->addStretch();
    files->addWidget(m_pSave);
    files->addWidget(m_pLoad);
    auto* right = new QVBoxLayout;
    right->addWidget(animation);
    right->addWidget(effects);
    right->addWidget(characters);
    right->addStretch();
    right->addLayout(files);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);
}

// Returns a reference into the record passed in, so one mapping serves both reading and writing.
// kReachAnime - kDiceAnime gives EvtSetting[2]; an option without a case falls to ShowChar, with
// the index held to 0 to 3.
int32_t& CSystemGamePage::Value(SysGameRecord& record, int option) const
{
    switch (option)
    {
    case kSelMentsu:
        return record.SelMentsu;
    case kAutomatic:
        return record.Automatic;
    case kScore:
        return record.Score;
    case kShowTenbou:
        return record.ShowTenbou;
    case kShowGamePass:
        return record.ShowGamePass;
    case kHideKawaNakare:
        return record.HideKawaNakare;
    case kShowDiceGuide:
        return record.ShowDiceGuide;
    case kShowKeyGuide:
        return record.ShowKeyGuide;
    case kOpenNotShowYama:
        return record.OpenNotShowYama;
    case kDiceAnime:
    case kFaceAnime:
    case kReachAnime:
    case kDiscardAnime:
        return record.EvtSetting[static_cast<std::size_t>(option - kDiceAnime)];
    case kSerifu:
        return record.EvtSetting[4];
    case kOpenRepeat:
        return record.OpenRepeat;
    default:
        return record.ShowChar[static_cast<std::size_t>(std::clamp(option - kCharReal, 0, 3))];
    }
}

bool CSystemGamePage::OnInitDialog()
{
    CPalPropertyPage::OnInitDialog();
    // The isNetworkGame callback, when set, decides alone; else the game is asked, and no game
    // counts as no network.
    if (m_Context.isNetworkGame)
        m_bNetwork = m_Context.isNetworkGame();
    else
        m_bNetwork = m_Context.game != nullptr && m_Context.game->IsNetworkGameRunning();
    m_Values = m_Context.settings->GetSysGameRecord();
    if (m_bNetwork)
    {
        // The stored values are put aside before the fields are zeroed, so the boxes show off
        // while BuildRecord can still write the old values back: a stored 1 shows as 0 and is
        // saved as 1.
        m_nKeptFace = m_Values.EvtSetting[1];
        m_nKeptRepeat = m_Values.OpenRepeat;
        m_Values.EvtSetting[1] = 0;
        m_Values.OpenRepeat = 0;
    }
    for (CBmpButton* check : m_Checks)
        check->SetBitmap(GetBackground());
    Exchange(false);
    m_Checks[kFaceAnime]->setEnabled(!m_bNetwork);
    m_Checks[kOpenRepeat]->setEnabled(!m_bNetwork);
    return true;
}

// With save false, any nonzero value shows as ticked. With save true the boxes are read into
// m_Values, and false is returned when all four character groups are off, with the focus put on
// the first of them; m_Values has then already taken the refused choices.
bool CSystemGamePage::Exchange(bool save)
{
    if (!save)
    {
        for (int i = 0; i < kOptionCount; ++i)
            m_Checks[static_cast<std::size_t>(i)]->SetCheck(Value(m_Values, i) != 0 ? 1 : 0);
        return true;
    }
    for (int i = 0; i < kOptionCount; ++i)
        Value(m_Values, i) = m_Checks[static_cast<std::size_t>(i)]->GetCheck();
    const bool anyGroup =
        m_Values.ShowChar[0] || m_Values.ShowChar[1] || m_Values.ShowChar[2] || m_Values.ShowChar[3];
    if (anyGroup)
        return true;
    if (m_Context.message)
        m_Context.message(this, tvres::LoadString(kStrNoCharacters), false);
    m_Checks[kCharReal]->setFocus(Qt::OtherFocusReason);
    return false;
}

// Starts from the stored record and copies over only the fields that have a check box, so
// everything else in it passes through unchanged. The kept values go into a copy, since m_Values
// must go on showing the locked options as 0.
SysGameRecord CSystemGamePage::BuildRecord() const
{
    SysGameRecord record = m_Context.settings->GetSysGameRecord();
    SysGameRecord values = m_Values;
    if (m_bNetwork)
    {
        values.EvtSetting[1] = m_nKeptFace;
        values.OpenRepeat = m_nKeptRepeat;
    }
    for (int i = 0; i < kOptionCount; ++i)
        Value(record, i) = Value(values, i);
    return record;
}

bool CSystemGamePage::OnApply()
{
    // A page that was never opened has loaded nothing, so it agrees without writing.
    if (!IsInitialised())
        return true;
    if (!Exchange(true))
        return false;
    ApplyGameOptions();
    return true;
}

void CSystemGamePage::ApplyGameOptions()
{
    // One record goes to the settings and to the game, so both get the same options; the views are
    // updated after both.
    const SysGameRecord record = BuildRecord();
    m_Context.settings->SetSysGameRecord(record);
    if (m_Context.game != nullptr)
        m_Context.game->ApplySystemGameOptions(record);
    if (m_Context.updateViews)
        m_Context.updateViews();
}

// Takes the options of a file into the page only; the settings change when the page is applied. A
// cancelled dialog, an unreadable file or a file without differences leaves m_Values as it was.
void CSystemGamePage::OnLoad()
{
    const QString path =
        m_Context.chooseFile
            ? m_Context.chooseFile(this, QString(), QString::fromStdString(GetDataFolders().GetSystemDir()),
                                   DialogFilter(QString::fromUtf8(kFileFilter)), false)
            : QString();
    if (path.isEmpty())
        return;
    SysGameRecord loaded;
    if (!ReadSysSettingsFile(loaded, path.toStdString()))
    {
        if (m_Context.message)
            m_Context.message(this, path + QLatin1Char('\n') + tvres::LoadString(kStrCannotRead), false);
        return;
    }
    // The shown values of the locked options stay 0; the file's go aside.
    SysGameRecord shown = m_Values;
    for (int i = 0; i < kOptionCount; ++i)
        Value(shown, i) = Value(loaded, i);
    int32_t keptFace = m_nKeptFace;
    int32_t keptRepeat = m_nKeptRepeat;
    if (m_bNetwork)
    {
        keptFace = shown.EvtSetting[1];
        keptRepeat = shown.OpenRepeat;
        shown.EvtSetting[1] = 0;
        shown.OpenRepeat = 0;
    }
    // The kept values are compared too: in a network game a difference there shows in no check
    // box, yet it changes what BuildRecord writes.
    bool differs = keptFace != m_nKeptFace || keptRepeat != m_nKeptRepeat;
    for (int i = 0; i < kOptionCount; ++i)
        differs = differs || Value(shown, i) != Value(m_Values, i);
    if (!differs)
        return;
    m_Values = shown;
    m_nKeptFace = keptFace;
    m_nKeptRepeat = keptRepeat;
    Exchange(false);
    SetModified(true);
}

// Writes what the boxes show, whether or not it has been applied; the stored settings are not
// changed.
void CSystemGamePage::OnSave()
{
    // Without a character group nothing is written: the message says why.
    if (!Exchange(true))
        return;
    const QString path =
        m_Context.chooseFile
            ? m_Context.chooseFile(this, QString(), QString::fromStdString(GetDataFolders().GetSystemDir()),
                                   DialogFilter(QString::fromUtf8(kFileFilter)), true)
            : QString();
    if (path.isEmpty())
        return;
    QString file = path;
    // The test ignores case: rules.ksf and rules.KSF stay as they are, while rules becomes
    // rules.KSF.
    if (!file.endsWith(QStringLiteral(".ksf"), Qt::CaseInsensitive))
        file += QStringLiteral(".KSF");
    // The write stands left of the &&, so it happens even without a message callback; swapping the
    // two would skip the file in that case.
    if (!WriteSysSettingsFile(file.toStdString(), BuildRecord()) && m_Context.message)
        m_Context.message(this, file + QLatin1Char('\n') + tvres::LoadString(kStrCannotWrite), false);
}
