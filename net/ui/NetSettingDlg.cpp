/*
 * Edits the network settings: how long to search for hosts, how long silence is watched, and
 * whether chat is saved. OnInitDialog reads the settings into members, ShowValues puts them in the
 * controls, and OnOK checks the controls and writes them back. OnReset changes only members and
 * controls, so nothing is stored until OK. OnHostSettings fills a CHostSettingDlg from the same
 * settings and writes its values as soon as that dialog is accepted, independently of this one.
 */
#include "net/ui/NetSettingDlg.h"

#include "net/NewCharacterLimit.h"
#include "net/ui/HostSettingDlg.h"
#include "net/ui/NetDialogParts.h"
#include "records/Profile.h"
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/TransStatic.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace
{
// Seconds for the search and minutes for the silence; used both when nothing is stored and by the
// reset button.
constexpr int kSearchDefault = 3;
constexpr int kNoComDefault = 3;

} // namespace

CNetSettingDlg::CNetSettingDlg(platform::CSettingsStore& settings, QWidget* parent)
    : CPalDialog(kTemplateId, parent), m_Settings(settings), m_pSearch(Named(new QSpinBox(this), kSearchId)),
      m_pNoCom(Named(new QSpinBox(this), kNoComId)),
      m_pChatLog(Named(new CBmpButton(QStringLiteral("チャットの内容を保存(&C)"), this), kChatLogId))
{
    setWindowTitle(QStringLiteral("ネットワーク"));
    // OnOK repeats the ranges 1 to 20 and 1 to 10 for its own check, so change both places
    // together.
    m_pSearch->setRange(1, 20);
    m_pNoCom->setRange(1, 10);
    for (QSpinBox* spin : {m_pSearch, m_pNoCom})
        spin->setFixedWidth(60);
    auto* grid = new QGridLayout;
    auto* searchLabel = Named(new CTransStatic(QStringLiteral("ホスト検索時間(&S):"), this), 1257);
    searchLabel->setBuddy(m_pSearch);
    auto* noComLabel = Named(new CTransStatic(QStringLiteral("無通信状態監視時間(&O):"), this), 1261);
    noComLabel->setBuddy(m_pNoCom);
    grid->addWidget(searchLabel, 0, 0);
    grid->addWidget(m_pSearch, 0, 1);
    grid->addWidget(Named(new CTransStatic(QStringLiteral("秒"), this), 1273), 0, 2);
    grid->addWidget(noComLabel, 1, 0);
    grid->addWidget(m_pNoCom, 1, 1);
    grid->addWidget(Named(new CTransStatic(QStringLiteral("分"), this), 1274), 1, 2);
    grid->setColumnStretch(3, 1);
    auto* reset = Named(new QPushButton(QStringLiteral("初期設定に戻す"), this), kResetId);
    auto* host = Named(new QPushButton(QStringLiteral("ﾎｽﾄの設定"), this), kHostId);
    // Keeps Enter in a field from resetting the values or opening the host dialog.
    for (QPushButton* b : {reset, host})
        b->setAutoDefault(false);
    auto* side = new QHBoxLayout;
    side->addWidget(reset);
    side->addWidget(host);
    side->addStretch();
    QHBoxLayout* buttons =
        ButtonRow({AddButton(IDOK, QStringLiteral("OK")), AddButton(IDCANCEL, QStringLiteral("ｷｬﾝｾﾙ"))});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->addLayout(grid);
    layout->addWidget(m_pChatLog);
    layout->addSpacing(4);
    layout->addLayout(side);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    connect(reset, &QPushButton::clicked, this, &CNetSettingDlg::OnReset);
    connect(host, &QPushButton::clicked, this, &CNetSettingDlg::OnHostSettings);
}

bool CNetSettingDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    m_pChatLog->SetBitmap(GetBackground());
    // OnOK writes under these same keys. Keep the spelling identical in both places, or stored
    // values would be passed over for the defaults.
    m_nSearchTime = GetProfileInt(m_Settings, "Net", "HostSerachTime", kSearchDefault);
    m_nNoComTime = GetProfileInt(m_Settings, "Net", "NoComTime", kNoComDefault);
    m_bChatLog = GetProfileInt(m_Settings, "Net", "ChatLog", 0) != 0;
    ShowValues();
    setFixedSize(sizeHint());
    return true;
}

void CNetSettingDlg::ShowValues()
{
    // The fields show the stored numbers as they are, so that OK can refuse
    // one outside its range instead of quietly moving it.
    m_pSearch->setValue(m_nSearchTime);
    // setValue moves the number into range and rewrites the text, so the raw text must be set
    // after it. A stored 45 gives the value 20 but shows "45".
    SpinText(m_pSearch)->setText(QString::number(m_nSearchTime));
    m_pNoCom->setValue(m_nNoComTime);
    SpinText(m_pNoCom)->setText(QString::number(m_nNoComTime));
    m_pChatLog->SetCheckState(m_bChatLog ? 1 : 0);
}

// Reads the text rather than value(), which would already be in range: a shown "45" is refused
// here, where value() would pass as 20. Both fields go into locals first, so a refusal of either
// leaves the members and settings untouched, and the second is not checked once the first has
// failed.
void CNetSettingDlg::OnOK()
{
    int search = 0;
    int noCom = 0;
    if (!TakeRangedInt(this, m_pSearch->text(), 1, 20, search) ||
        !TakeRangedInt(this, m_pNoCom->text(), 1, 10, noCom))
        return;
    m_nSearchTime = search;
    m_nNoComTime = noCom;
    m_bChatLog = m_pChatLog->GetCheck() != 0;
    WriteProfileInt(m_Settings, "Net", "HostSerachTime", m_nSearchTime);
    WriteProfileInt(m_Settings, "Net", "NoComTime", m_nNoComTime);
    WriteProfileInt(m_Settings, "Net", "ChatLog", m_bChatLog ? 1 : 0);
    CPalDialog::OnOK();
}

// Cancel after a reset keeps the stored values, and the host's settings are not touched.
void CNetSettingDlg::OnReset()
{
    m_nSearchTime = kSearchDefault;
    m_nNoComTime = kNoComDefault;
    m_bChatLog = false;
    ShowValues();
}

int CNetSettingDlg::RunHostSettings(CHostSettingDlg& dialog) { return dialog.DoModal(); }

// The values are stored on the inner dialog's OK, so cancelling this dialog afterwards does not
// undo them.
void CNetSettingDlg::OnHostSettings()
{
    CHostSettingDlg dialog(this);
    // The fallbacks for the pause and the three switches repeat the initial values of
    // CHostSettingDlg (on, 6:00, length 60); keep the two in step.
    dialog.m_bPause = GetProfileInt(m_Settings, "Net", "HRUse", 1) != 0;
    dialog.m_nHour = GetProfileInt(m_Settings, "Net", "HRHour", 6);
    dialog.m_nMinute = GetProfileInt(m_Settings, "Net", "HRMin", 0);
    dialog.m_nLength = GetProfileInt(m_Settings, "Net", "HRInter", 60);
    dialog.m_bHostRule = GetProfileInt(m_Settings, "Net", "HRuleUse", 1) != 0;
    dialog.m_bNoNewChar = GetProfileInt(m_Settings, "Net", "NoNewCharCreate", 1) != 0;
    dialog.m_bNoCharInfo = GetProfileInt(m_Settings, "Net", "NoSendCharInfo", 1) != 0;
    dialog.m_nNewPerHour = GetProfileInt(m_Settings, "Net", "NewCharPerHour",
                                         static_cast<int32_t>(CNewCharacterLimit::kDefaultPerHour));
    // The host key is only passed in for the dialog and is not written back below.
    dialog.m_strHostKey =
        QString::fromStdString(GetProfileString(m_Settings, "Net", "HostKey", std::string()));
    if (RunHostSettings(dialog) != IDOK)
        return;
    // If the pause is switched off with 6:00 and 60 stored, only this flag becomes 0, and the same
    // time is offered again when the dialog is next opened.
    WriteProfileInt(m_Settings, "Net", "HRUse", dialog.m_bPause ? 1 : 0);
    // The pause's time stays as it was while the pause is off.
    if (dialog.m_bPause)
    {
        WriteProfileInt(m_Settings, "Net", "HRHour", dialog.m_nHour);
        WriteProfileInt(m_Settings, "Net", "HRMin", dialog.m_nMinute);
        WriteProfileInt(m_Settings, "Net", "HRInter", dialog.m_nLength);
    }
    WriteProfileInt(m_Settings, "Net", "HRuleUse", dialog.m_bHostRule ? 1 : 0);
    WriteProfileInt(m_Settings, "Net", "NoNewCharCreate", dialog.m_bNoNewChar ? 1 : 0);
    WriteProfileInt(m_Settings, "Net", "NoSendCharInfo", dialog.m_bNoCharInfo ? 1 : 0);
    WriteProfileInt(m_Settings, "Net", "NewCharPerHour", dialog.m_nNewPerHour);
}
