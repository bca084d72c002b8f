#pragma once

#include "ruletools/VsHumanRecord.h"
#include "widgets/PalDialog.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <string>

class CTransStatic;
class QTreeWidget;

// Dialog 153 "対人対戦記録": the tally of network matches against people
// since its period began, with "精算(&C)" (settle: a new, empty period) and
// "記録の結合(&A)" (merge a record file from another installation, which is
// then deleted).
class CVsHumanRecordDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 153;
    static constexpr int kPeriod = 1694;
    static constexpr int kList = 1695;
    static constexpr int kMerge = 1698;
    static constexpr int kSettle = 1000;

    // recordPath: the record file; installDate: the setting
    // Settings/installdate (14 digits, or empty).
    CVsHumanRecordDlg(std::filesystem::path recordPath, std::string installDate, QWidget* parent = nullptr);

    // Scripted in tests: the file chosen for a merge (empty: cancelled), the
    // messages and the OK/Cancel question.
    std::function<QString()> m_ChooseFile;
    std::function<void(const QString&)> m_MessageSink;
    std::function<bool(const QString&)> m_Ask;

    QTreeWidget* GetList() const { return m_pList; }
    QString GetPeriodText() const;

public slots:
    void OnSettle();
    void OnMerge();

protected:
    bool OnInitDialog() override;

private:
    void Reload();
    void Message(const QString& text);
    bool Ask(const QString& text);

    CVsHumanRecord m_Own;
    int m_nLoadResult = 0;
    std::string m_strInstallDate;
    CTransStatic* m_pPeriod;
    QTreeWidget* m_pList;
};
