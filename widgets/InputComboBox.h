#pragma once

#include <QComboBox>

class IChatSender;

// The one-line chat input of a network game. Enter sends the line (and, once
// sent, shows it in the own balloon, puts it at the top of the history and
// clears the input); Escape closes the history or clears the input; Down opens
// the history. The history keeps the last ten lines, newest first.
class CInputComboBox : public QComboBox
{
    Q_OBJECT

public:
    static constexpr int kHistoryLimit = 10;

    explicit CInputComboBox(QWidget* parent = nullptr);

    void SetSender(IChatSender* sender) { m_pSender = sender; }
    // The longest input in bytes of its CP932 form.
    void LimitText(int bytes) { m_nLimit = bytes; }
    QStringList GetHistory() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Send();
    void AddHistory(const QString& text);

    IChatSender* m_pSender = nullptr;
    int m_nLimit = 0;
};
