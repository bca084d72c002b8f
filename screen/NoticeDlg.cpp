#include "screen/NoticeDlg.h"

#include "widgets/ControlId.h"
#include "widgets/DialogLayout.h"
#include "widgets/WidgetHost.h"

#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

CNoticeDlg::CNoticeDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Tilvar"));
    setModal(false);
    setProperty(kHelpIdProperty, kHelpDialogBase + kTemplateId);
    m_pText = new QLabel(this);
    m_pText->setWordWrap(true);
    // 173 x 32 dialog units.
    m_pText->setMinimumSize(260, 52);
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

QString CNoticeDlg::GetShownText() const { return m_pText->text(); }

void CNoticeDlg::ShowFirst()
{
    m_pText->setText(m_Queue.isEmpty() ? QString() : m_Queue.front());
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
