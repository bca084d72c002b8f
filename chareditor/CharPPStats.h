#pragma once

#include "widgets/PalPropertyPage.h"

#include <QStringList>

#include <array>

class CPdatDoc;
class CPlayStats;
class QComboBox;
class QListWidget;

// Page 277 "統計情報": one of the 24 statistics categories of a character as
// numbers, with commands that empty the category or all of them (the
// character file is saved at once).
class CCharPPStats : public CPalPropertyPage
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 277;
    static constexpr int kCategoryId = 1746;
    static constexpr int kTurnListId = 1762;
    static constexpr int kClearOneId = 1745;
    static constexpr int kClearAllId = 1744;
    static constexpr int kValueCount = 28;

    explicit CCharPPStats(QWidget* parent = nullptr);

    CPdatDoc* m_pDoc = nullptr;
    int m_nCategory = -1;

    // The texts of a statistics record, in the order of ValueIds(), and the 19 lines of the turn list.
    static std::array<QString, kValueCount> ValueTexts(const CPlayStats& stats);
    static QStringList TurnLines(const CPlayStats& stats);
    static const std::array<int, kValueCount>& ValueIds();

    void ShowCategory(int category);

protected:
    bool OnInitDialog() override;

private:
    void Clear(bool all);

    QComboBox* m_pCategory;
    QListWidget* m_pTurns;
};
