#pragma once

#include <QListWidget>

// The yaku list of the win dialog: each row a yaku's name on the left and
// its value (han or limit) starting at one tab stop, in the dialog's text
// colour on the page's paper.
class CWinYakuListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit CWinYakuListBox(QWidget* parent = nullptr);

    // The tab stop in pixels from the row's left edge.
    void SetTabStop(int pixels);
    int GetTabStop() const { return m_nTabStop; }
    // Adds a row "name<TAB>value".
    void AddRow(const QString& name, const QString& value);
    QString NameAt(int row) const;
    QString ValueAt(int row) const;

private:
    int m_nTabStop = 0;
};
