#pragma once

#include <QLabel>

// The label of nearly every dialog: its text drawn straight on the dialog's
// background, embossed when disabled. Alignment and word wrap follow the
// label's settings; a label with a buddy shows and serves its mnemonic.
class CTransStatic : public QLabel
{
    Q_OBJECT

public:
    explicit CTransStatic(const QString& text = QString(), QWidget* parent = nullptr);

    // Shows the label enabled or disabled; answers 1 when it was disabled before.
    int EnableBox(bool enable);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A label that shows an integer, padded to three characters.
class CNumberStatic : public CTransStatic
{
    Q_OBJECT

public:
    explicit CNumberStatic(QWidget* parent = nullptr) : CTransStatic(QString(), parent) {}

    void SetNumber(long value);
};
