#pragma once

#include "chareditor/CharaEditing.h"
#include "widgets/PalDialog.h"

#include <QString>

#include <functional>

class CCharCatalog;
class CPdatDoc;
class CRankingListCtrl;
class QPushButton;

// Dialog 179 "ランキング": every character of the catalogue with its rank and
// record, sortable by any column. From it the user opens a character's
// property sheet and clears the records of the selected or of all
// characters; cleared records are written to the character files at once.
class CRankingDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 179;
    static constexpr int kClear = 1228;
    static constexpr int kClearAll = 1227;
    static constexpr int kProperties = 1052;

    explicit CRankingDlg(CCharCatalog& catalog, QWidget* parent = nullptr);

    // The game type the property sheet names the hands by (the hanchan type
    // of the current rule) and what the sheet needs of the program.
    int m_nGameType = 0;
    CCharaSheetContext m_SheetContext;
    // Scripted in tests: the OK/Cancel question and the property sheet.
    std::function<bool(const QString&)> m_Ask;
    std::function<void(CPdatDoc&, int gameType)> m_ShowProperties;

    CRankingListCtrl* GetList() const { return m_pList; }
    QPushButton* GetPropertiesButton() const { return m_pProperties; }

public slots:
    void OnProperties();
    void OnClear();
    void OnClearAll();

protected:
    bool OnInitDialog() override;

private:
    bool Ask(const QString& text);
    void UpdatePropertiesButton();

    CCharCatalog& m_Catalog;
    CRankingListCtrl* m_pList;
    QPushButton* m_pProperties = nullptr;
};
