#pragma once

#include "modules/netlib/CvNet.h"
#include "widgets/PalDialog.h"

#include <cstdint>
#include <vector>

class QListWidget;
class QTimer;

// The opponent choice of a master request: the free players of the lobby,
// of whom up to three are chosen (computer players fill the other seats).
// It answers as the network library expects: 3 chosen, 4 cancelled, 5 when
// the library's wait ran out before the user chose.
class COpponentChoiceDlg : public CPalDialog
{
    Q_OBJECT

public:
    // A dialog of this program's own: its number follows the others', for
    // its help page.
    static constexpr unsigned kTemplateId = 280;
    static constexpr int kListId = 1;
    static constexpr int kMaxChosen = 3;
    static constexpr uint32_t kChosen = 3;
    static constexpr uint32_t kCancelled = 4;
    static constexpr uint32_t kTimedOut = 5;

    COpponentChoiceDlg(const std::vector<CVNET_CANDIDATE>& candidates, int waitMs, QWidget* parent = nullptr);

    // Runs the dialog; the chosen ids are filled on kChosen.
    uint32_t Choose(std::vector<uint32_t>& chosen);
    // The ids checked now.
    std::vector<uint32_t> Checked() const;
    uint32_t GetAnswer() const { return m_nAnswer; }

public slots:
    void OnOK() override;
    void OnCancel() override;

private:
    void OnItemChanged();

    QListWidget* m_pList;
    QTimer* m_pWait;
    uint32_t m_nAnswer = kCancelled;
};
