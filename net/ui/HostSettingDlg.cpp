/*
 * Shows and edits the settings of a network host. The caller's values sit in public-style members:
 * OnInitDialog copies them into the controls, and OnOK copies them back once all numbers have
 * passed their range checks, so a refused or cancelled dialog leaves them unchanged. The pause
 * check box governs the time controls, and the ban on new characters governs the hourly limit.
 */
#include "net/ui/HostSettingDlg.h"

#include "net/NetTexts.h"
#include "net/ui/NetBox.h"
#include "net/ui/NetDialogParts.h"
#include "widgets/ControlId.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// Reads a whole number from text, ignoring blanks around it, and accepts both limits: with 1 to
// 720, " 45 " gives 45, while "0", "721" and an empty text bring up the box. On failure out keeps
// its value.
bool TakeRangedInt(QWidget* parent, const QString& text, int low, int high, int& out)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < low || value > high)
    {
        NetBox(parent, QString::asprintf("%3d から %3d 迄の整数を入力してください。", low, high));
        return false;
    }
    out = value;
    return true;
}

// Finds the line edit that Qt places inside a spin box as its child; the spin box still owns it.
QLineEdit* SpinText(QSpinBox* spin) { return spin->findChild<QLineEdit*>(); }

namespace
{
QSpinBox* NewSpin(QWidget* parent, int id, int low, int high)
{
    // The parent owns the spin box, so nobody has to delete it.
    auto* spin = Named(new QSpinBox(parent), id);
    spin->setRange(low, high);
    spin->setFixedWidth(56);
    return spin;
}
} // namespace

CHostSettingDlg::CHostSettingDlg(QWidget* parent)
    : CPalDialog(kTemplateId, parent),
      m_pHostRule(Named(new QCheckBox(QStringLiteral("ﾎｽﾄのﾙｰﾙ､役を使用する"), this), kHostRuleId)),
      m_pNoNewChar(Named(new QCheckBox(QStringLiteral("新規ｷｬﾗｸﾀの作成を禁止する"), this), kNoNewCharId)),
      m_pNoCharInfo(Named(new QCheckBox(QStringLiteral("ｷｬﾗｸﾀ情報を送信しない"), this), kNoCharInfoId)),
      m_pPause(Named(new QCheckBox(QStringLiteral("ﾎｽﾄの一時停止機能を使用する"), this), kPauseId)),
      m_pHour(NewSpin(this, kHourId, 0, 23)), m_pMinute(NewSpin(this, kMinuteId, 0, 59)),
      m_pLength(Named(new QLineEdit(this), kLengthId)), m_pNewPerHour(NewSpin(this, kNewPerHourId, 0, 999)),
      m_pHostKey(Named(new QLineEdit(this), kHostKeyId))
{
    m_nBackgroundId = 0;
    setWindowTitle(QStringLiteral("ﾎｽﾄ機能設定"));
    // The validator only keeps out what is no number of up to four digits. The real range, 1 to
    // 720, is checked in OnOK.
    m_pLength->setValidator(new QIntValidator(0, 9999, m_pLength));
    m_pLength->setFixedWidth(56);
    auto* hourLabel = Named(new QLabel(QStringLiteral("時"), this), 1345);
    auto* minuteLabel = Named(new QLabel(QStringLiteral("分 から"), this), 1346);
    auto* lengthLabel = Named(new QLabel(QStringLiteral("分間"), this), 1348);
    // Labels are included so that OnPause greys the whole row; the order here is also the order
    // from left to right.
    m_PauseControls = {m_pHour, hourLabel, m_pMinute, minuteLabel, m_pLength, lengthLabel};
    auto* time = new QHBoxLayout;
    time->setContentsMargins(22, 0, 0, 0);
    for (QWidget* w : m_PauseControls)
        time->addWidget(w);
    time->addStretch();
    auto* newPerHour = new QHBoxLayout;
    newPerHour->setContentsMargins(22, 0, 0, 0);
    auto* newPerHourLabel =
        Named(new QLabel(QStringLiteral("1つのｱﾄﾞﾚｽから1時間に作れる新規ｷｬﾗｸﾀ:"), this), 1354);
    newPerHourLabel->setBuddy(m_pNewPerHour);
    m_pNewPerHour->setToolTip(QStringLiteral("0 は制限なし"));
    newPerHour->addWidget(newPerHourLabel);
    newPerHour->addWidget(m_pNewPerHour);
    newPerHour->addStretch();
    // The owner reads this out to players who are asked to trust the host.
    m_pHostKey->setReadOnly(true);
    // Makes room for 62 wide letters, so that the fingerprint can be read without scrolling.
    m_pHostKey->setMinimumWidth(m_pHostKey->fontMetrics().horizontalAdvance(QString(62, QLatin1Char('M'))));
    auto* hostKeyLabel = Named(new QLabel(QStringLiteral("このﾎｽﾄの鍵の指紋:"), this), 1355);
    hostKeyLabel->setBuddy(m_pHostKey);
    QHBoxLayout* buttons =
        ButtonRow({AddButton(IDOK, QStringLiteral("OK")), AddButton(IDCANCEL, QStringLiteral("ｷｬﾝｾﾙ"))});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->addWidget(m_pHostRule);
    layout->addWidget(m_pNoNewChar);
    layout->addLayout(newPerHour);
    layout->addWidget(m_pNoCharInfo);
    layout->addSpacing(6);
    layout->addWidget(m_pPause);
    layout->addLayout(time);
    layout->addSpacing(6);
    layout->addWidget(hostKeyLabel);
    layout->addWidget(m_pHostKey);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // clicked comes from the user alone, not from setChecked, which is why OnInitDialog calls
    // OnPause itself.
    connect(m_pPause, &QCheckBox::clicked, this, &CHostSettingDlg::OnPause);
    // toggled also follows setChecked, but only when the state changes.
    connect(m_pNoNewChar, &QCheckBox::toggled, m_pNewPerHour, &QWidget::setDisabled);
}

bool CHostSettingDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    m_pHostRule->setChecked(m_bHostRule);
    m_pNoNewChar->setChecked(m_bNoNewChar);
    m_pNoCharInfo->setChecked(m_bNoCharInfo);
    m_pPause->setChecked(m_bPause);
    m_pHour->setValue(m_nHour);
    m_pMinute->setValue(m_nMinute);
    m_pLength->setText(QString::number(m_nLength));
    m_pNewPerHour->setValue(m_nNewPerHour);
    // Set explicitly because loading a check box with the state it already has sends no toggled
    // signal.
    m_pNewPerHour->setEnabled(!m_bNoNewChar);
    // Without a key yet, the field says that the fingerprint appears once the host has been
    // started.
    m_pHostKey->setText(m_strHostKey.isEmpty() ? QStringLiteral("（ﾎｽﾄを一度開始すると表示されます）")
                                               : QString::fromStdString(nettext::ReadableFingerprint(
                                                     m_strHostKey.toStdString())));
    OnPause();
    setFixedSize(sizeHint());
    return true;
}

void CHostSettingDlg::OnPause()
{
    // Disabled controls keep their values, so switching the pause off and on again loses nothing.
    for (QWidget* w : m_PauseControls)
        w->setEnabled(m_pPause->isChecked());
}

void CHostSettingDlg::OnOK()
{
    int hour = 0;
    int minute = 0;
    int length = 0;
    int newPerHour = 0;
    // The checks stop at the first bad field, so the user sees one box at a time. The time fields
    // are checked even while the pause is off.
    if (!TakeRangedInt(this, m_pHour->text(), 0, 23, hour) ||
        !TakeRangedInt(this, m_pMinute->text(), 0, 59, minute) ||
        !TakeRangedInt(this, m_pLength->text(), 1, 720, length) ||
        !TakeRangedInt(this, m_pNewPerHour->text(), 0, 999, newPerHour))
        return;
    // From here on nothing can fail, so the settings are taken over as a whole or not at all.
    m_nNewPerHour = newPerHour;
    m_nHour = hour;
    m_nMinute = minute;
    m_nLength = length;
    m_bPause = m_pPause->isChecked();
    m_bHostRule = m_pHostRule->isChecked();
    m_bNoNewChar = m_pNoNewChar->isChecked();
    m_bNoCharInfo = m_pNoCharInfo->isChecked();
    CPalDialog::OnOK();
}
