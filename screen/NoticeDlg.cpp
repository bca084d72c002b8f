#include "screen/NoticeDlg.h"

#include "widgets/ControlId.h"
#include "widgets/DialogLayout.h"
#include "widgets/WidgetHost.h"

#include <QFontMetrics>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <utility>

namespace
{
// The width of the text: 173 dialog units.
constexpr int kTextWidth = 260;

// The text with its lines broken where it pauses (after "。", "、", "！" and
// "？", before a "「"), as many parts to a line as fit the width: left to
// the label, a line would break anywhere, even inside a word. A part wider
// than a line on its own is left to the label.
QString BreakAtPauses(const QString& text, const QFontMetrics& metrics, int width)
{
    QString out;
    for (const QString& paragraph : text.split(QLatin1Char('\n')))
    {
        QStringList parts;
        QString part;
        for (const QChar c : paragraph)
        {
            if (c == QChar(0x300C) && !part.isEmpty())
                parts << std::exchange(part, QString());
            part += c;
            if (QStringView(u"。、！？").contains(c))
                parts << std::exchange(part, QString());
        }
        if (!part.isEmpty())
            parts << part;
        QString line;
        for (const QString& p : parts)
        {
            if (!line.isEmpty() && metrics.horizontalAdvance(line + p) > width)
                out += std::exchange(line, QString()) + QLatin1Char('\n');
            line += p;
        }
        out += line + QLatin1Char('\n');
    }
    out.chop(1);
    return out;
}
} // namespace

CNoticeDlg::CNoticeDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Tilvar"));
    setModal(false);
    setProperty(kHelpIdProperty, kHelpDialogBase + kTemplateId);
    m_pText = new QLabel(this);
    m_pText->setWordWrap(true);
    // 173 x 32 dialog units.
    m_pText->setMinimumSize(kTextWidth, 52);
    SetControlId(m_pText, kTextId);
    auto* content = new QVBoxLayout;
    content->addWidget(m_pText);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    SetControlId(ok, IDOK);
    connect(ok, &QPushButton::clicked, this, &CNoticeDlg::OnOK);
    LayOutMessageDialog(this, content, {ok});
}

CNoticeDlg::~CNoticeDlg() = default;

QString CNoticeDlg::GetShownText() const { return m_strShown; }

void CNoticeDlg::ShowFirst()
{
    m_strShown = m_Queue.isEmpty() ? QString() : m_Queue.front();
    m_pText->setText(BreakAtPauses(m_strShown, m_pText->fontMetrics(), kTextWidth));
    m_pText->update();
    update();
}

bool CNoticeDlg::Open(const QString& text)
{
    m_Queue.append(text);
    ShowFirst();
    adjustSize();
    if (const QWidget* owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    show();
    raise();
    activateWindow();
    return isVisible();
}

void CNoticeDlg::AddNotice(const QString& text)
{
    m_Queue.append(text);
    if (m_Queue.size() == 1)
        ShowFirst();
    raise();
    activateWindow();
}

void CNoticeDlg::OnOK()
{
    if (m_Queue.isEmpty())
        return;
    m_Queue.removeFirst();
    // After the last notice its text stays until the session closes the window.
    if (!m_Queue.isEmpty())
        ShowFirst();
}

void CNoticeDlg::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Closed by the program (not hidden with a minimised owner): the window has ended.
    if (!event->spontaneous())
        m_Queue.clear();
}
