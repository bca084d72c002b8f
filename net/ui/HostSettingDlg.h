#pragma once

#include "widgets/PalDialog.h"

#include <QList>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QLabel;

// Takes an integer from a field's text; a text that is no number within
// [low, high] shows the standard range message and answers false.
bool TakeRangedInt(QWidget* parent, const QString& text, int low, int high, int& out);
// The text field of a spin box.
QLineEdit* SpinText(QSpinBox* spin);

// Dialog 267 "ﾎｽﾄ機能設定": the lobby host's functions. The caller fills the
// values before running it and reads them after IDOK.
class CHostSettingDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 267;
    static constexpr int kHostRuleId = 1349;
    static constexpr int kNoNewCharId = 1350;
    static constexpr int kNoCharInfoId = 1351;
    static constexpr int kPauseId = 1337;
    static constexpr int kHourId = 1341;
    static constexpr int kMinuteId = 1343;
    static constexpr int kLengthId = 1347;
    static constexpr int kNewPerHourId = 1352;
    static constexpr int kHostKeyId = 1353;

    explicit CHostSettingDlg(QWidget* parent = nullptr);

    bool m_bPause = true;
    int m_nHour = 6;
    int m_nMinute = 0;
    int m_nLength = 60;
    bool m_bHostRule = true;
    bool m_bNoNewChar = true;
    bool m_bNoCharInfo = true;
    // New characters one address may begin within an hour (0: no limit).
    int m_nNewPerHour = 10;
    // The fingerprint of this machine's host key (empty: it has not hosted yet).
    QString m_strHostKey;

public slots:
    void OnOK() override;
    void OnPause();

protected:
    bool OnInitDialog() override;

private:
    QCheckBox* m_pHostRule;
    QCheckBox* m_pNoNewChar;
    QCheckBox* m_pNoCharInfo;
    QCheckBox* m_pPause;
    QSpinBox* m_pHour;
    QSpinBox* m_pMinute;
    QLineEdit* m_pLength;
    QSpinBox* m_pNewPerHour;
    QLineEdit* m_pHostKey;
    QList<QWidget*> m_PauseControls;
};
