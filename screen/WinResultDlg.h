#pragma once

#include "engine/EngineHost.h"
#include "records/RuleRecord.h"
#include "rules/YakuData.h"
#include "screen/PageDialog.h"
#include "screen/WinSummary.h"
#include "widgets/HeldKeys.h"

#include <QTimer>

#include <array>
#include <memory>
#include <vector>

class CCellButton;
class CCellSelectStatic;
class CResultTable;
class CTransGroupBox;
class CWinYakuListBox;

// The win result (dialog 207), one modal run after each won hand: the
// paying side's and the winners' faces and names, the selected winner's
// hand and yaku, the han and fu or the limit, the points and deposits, and
// the wareme seat. The winner selector pages between up to three winners of
// one discard; "詳細" opens the fu breakdown. With a delay the dialog closes
// itself, unless the user opened the details or a yaku's definition.
class CWinResultDlg : public CPageDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplate = 207;
    static constexpr int kWidth = 455;
    static constexpr int kHeight = 400;
    static constexpr int kIdYakuList = 1221;
    static constexpr int kIdDetails = 1222;
    static constexpr int kIdYakuProperty = 1223;
    static constexpr int kIdSelector = 1224;
    static constexpr int kIdGroup = 1738;

    CWinResultDlg(const CResultTable& table, QWidget* parent);
    ~CWinResultDlg() override;

    // What the creator sets before running it.
    RuleRecord m_Rule;
    // The engine's round record; its fourth int is the dealer's seat.
    std::array<int32_t, 10> m_Round{};
    int m_nDelay = 0;
    const CYakuData* m_pYakuData = nullptr;
    // Reads the win summary and the four yaku lists.
    void SetWinData(const EngineWinDialogData& data);

    int GetPage() const { return m_nPage; }
    const WinSummary& GetSummary() const { return m_Summary; }
    // The texts the current page drew, in order (for tests).
    const std::vector<QString>& GetPageTexts() const { return m_PageTexts; }
    CWinYakuListBox* GetYakuList() const { return m_pList; }
    CCellSelectStatic* GetSelector() const { return m_pSelector; }
    bool IsKeyHeld() const { return m_KeyHold.Held(); }
    // Whether the dialog still closes by itself.
    bool IsAutoCloseActive() const { return m_bAutoClose; }

    // The text of a limit class (0: han and fu), and of a limit yaku's kind.
    static QString LimitClassText(int limitClass, int han, int fu);
    static QString LimitKindText(int kind);

public slots:
    void OnOK() override;
    void OnTimer();
    void OnDetails();
    void OnYakuProperty();
    void ShowPage(int winner);

protected:
    bool OnInitDialog() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DrawCell(int seat, int x);
    void FillYakuList(int winner);
    void DrawPageTexts(int winner);
    void DrawText(const QRect& box, int flags, const QString& text);
    // The button with the focus runs instead of IDOK; false when none does.
    bool RunFocusedButton();
    int SeatWind(int seat) const;
    // Opening the details or a yaku keeps the dialog open.
    void StopAutoClose();

    const CResultTable& m_Table;
    WinSummary m_Summary;
    std::array<WinYakuList, 4> m_Yaku{};
    std::vector<YAKUSLOTREC> m_Slots;
    CDibPicture m_Back;
    int m_nPage = 0;
    CKeyHold m_KeyHold;
    bool m_bAutoClose = false;
    uint32_t m_nOpenTime = 0;
    QTimer m_Timer;
    std::vector<QString> m_PageTexts;

    CTransGroupBox* m_pGroup = nullptr;
    CWinYakuListBox* m_pList = nullptr;
    CCellSelectStatic* m_pSelector = nullptr;
    CCellButton* m_pDetails = nullptr;
    CCellButton* m_pNext = nullptr;
    CCellButton* m_pProperty = nullptr;
};
