#pragma once

#include <QWidget>

// A group frame of two lines (shadow and highlight) with its caption in the
// gap of the top edge, drawn straight on the dialog's background. It may hold
// the controls it frames; disabling the box (EnableBox) greys only the frame's
// caption, the controls keep their own state.
class CTransGroupBox : public QWidget
{
    Q_OBJECT

public:
    explicit CTransGroupBox(const QString& caption = QString(), QWidget* parent = nullptr);

    void SetText(const QString& caption);
    QString GetText() const { return m_strCaption; }
    // Shows the box enabled or disabled; answers 1 when it was disabled before.
    int EnableBox(bool enable);
    bool IsBoxEnabled() const { return isEnabled() && !m_bDisabled; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_strCaption;
    bool m_bDisabled = false;
};
