#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;

// Dialog 269: the network session's notices, one at a time, in a modeless
// window. Notices that arrive while one shows wait in a queue and appear in
// turn as the user presses OK; the last one stays on the screen until the
// session closes the window. The session owns the one object: the window's
// end does not delete it.
class CNoticeDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 269;
    static constexpr int kTextId = 1352;

    explicit CNoticeDlg(QWidget* parent = nullptr);
    ~CNoticeDlg() override;

    // Queues the text and opens the window over the main window; false when
    // it cannot be shown.
    bool Open(const QString& text);
    // Queues the text behind the others and brings the window forward.
    void AddNotice(const QString& text);
    // The texts not yet acknowledged, the shown one first.
    const QStringList& GetQueue() const { return m_Queue; }
    // The text on the screen now.
    QString GetShownText() const;

public slots:
    // OK (or Enter): the next queued notice, if any.
    void OnOK();

protected:
    void accept() override { OnOK(); }
    void reject() override { OnOK(); }
    void hideEvent(QHideEvent* event) override;

private:
    void ShowFirst();

    QLabel* m_pText = nullptr;
    // The text on show, as it came (the label holds it broken into lines).
    QString m_strShown;
    QStringList m_Queue;
};
