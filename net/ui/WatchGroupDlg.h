#pragma once

#include "widgets/PalDialog.h"

#include <cstdint>

class INetWatchList;
class QPushButton;
class QTreeWidget;

// Dialog 265 "観戦ｸﾞﾙｰﾌﾟと観戦視点の選択": a modeless window in which a user in
// the lobby picks a game group to watch and the seated player whose view he
// takes. The lobby keeps polling meanwhile; its owner reads the result
// (0 open, 1 chosen, 2 cancelled or nothing to watch) and the two ids.
class CWatchGroupDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 265;
    static constexpr int kGroupTreeId = 1326;
    static constexpr int kPlayerTreeId = 1327;
    enum Result
    {
        kOpen = 0,
        kChosen = 1,
        kCancelled = 2,
    };

    explicit CWatchGroupDlg(INetWatchList& session, QWidget* parent = nullptr);

    // Lists the groups and shows the window; with nothing to watch it says
    // so and the result is kCancelled.
    bool Create();

    int GetResult() const { return m_nResult; }
    uint32_t GetGroupId() const { return m_GroupID; }
    uint32_t GetPlayerId() const { return m_PlayerID; }

public slots:
    void OnOK() override;
    void OnCancel() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnGroupChanged();
    void OnPlayerChanged();

    INetWatchList& m_Session;
    QTreeWidget* m_pGroups;
    QTreeWidget* m_pPlayers;
    QPushButton* m_pOK;
    uint32_t m_GroupID = 0;
    uint32_t m_PlayerID = 0;
    int m_nResult = kOpen;
};
