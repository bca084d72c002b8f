#pragma once

#include "rules/YakuData.h"
#include "ruletools/YakumanDoc.h"
#include "widgets/PalDialog.h"

#include <QString>

#include <array>
#include <filesystem>
#include <functional>

class CCharCatalog;
class CLabelStatic;
class CYakumanListCtrl;
class QPushButton;

// Dialog 182 "役満貫の記録": the history of yakuman wins with the faces of
// the winner and of the discarder of the selected win. From it the user
// views the yaku's properties (read-only) and clears the history.
class CYakumanRecDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 182;
    static constexpr int kClear = 1228;
    static constexpr int kProperties = 1052;
    static constexpr int kWinnerFace = 1225;
    static constexpr int kLoserFace = 1226;
    static constexpr int kFaceWidth = 120;
    static constexpr int kFaceHeight = 128;

    // The history file, the yaku whose properties are shown and the
    // catalogue the faces are found in.
    CYakumanRecDlg(std::filesystem::path path, const CYakuData& yaku, const CCharCatalog& catalog,
                   QWidget* parent = nullptr);

    // Scripted in tests: the messages, the OK/Cancel question and the yaku
    // property sheet (the record and its slot).
    std::function<void(const QString&)> m_MessageSink;
    std::function<bool(const QString&)> m_Ask;
    std::function<void(YakuSlotRecord&, int slot)> m_ShowYaku;

    CYakumanListCtrl* GetList() const { return m_pList; }
    QPushButton* GetPropertiesButton() const { return m_pProperties; }
    const CYakumanDoc& GetDoc() const { return m_Doc; }
    // The face files shown; empty when a face is cleared.
    const QString& GetWinnerFaceFile() const { return m_strWinnerFace; }
    const QString& GetLoserFaceFile() const { return m_strLoserFace; }

public slots:
    void OnProperties();
    void OnClear();

protected:
    bool OnInitDialog() override;

private:
    void Message(const QString& text);
    bool Ask(const QString& text);
    void OnSelectionChanged();
    // The face file of a character of the catalogue; empty when it is not
    // there.
    QString FaceFile(const std::string& name) const;
    void ShowFace(CLabelStatic* face, QString& shown, const QString& file);

    std::filesystem::path m_Path;
    const CYakuData& m_Yaku;
    const CCharCatalog& m_Catalog;
    CYakumanDoc m_Doc;
    std::array<YakuSlotRecord, 255> m_Slots{};
    CYakumanListCtrl* m_pList;
    CLabelStatic* m_pWinnerFace;
    CLabelStatic* m_pLoserFace;
    QPushButton* m_pProperties = nullptr;
    QString m_strWinnerFace;
    QString m_strLoserFace;
};
