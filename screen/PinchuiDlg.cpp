/*
 * Shows a message chosen by kind and closes with IDOK on OK or after an optional delay, while a
 * self-restarting tick checks that delay and notes the release of keys held since opening.
 */
#include "screen/PinchuiDlg.h"

#include "platform/Clock.h"
#include "widgets/ControlId.h"
#include "widgets/DialogLayout.h"
#include "widgets/HeldKeys.h"
#include "widgets/TransStatic.h"

#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "resources/TvResources.h"

namespace
{
constexpr int kFirstKindText = 4337;
constexpr int kKinds = 5;
} // namespace

CPinchuiDlg::CPinchuiDlg(QWidget* parent) : CPalDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("平局"));
    m_pText = new CTransStatic(QString(), this);
    m_pText->setAlignment(Qt::AlignCenter);
    m_pText->setMinimumWidth(200);
    SetControlId(m_pText, kTextId);
    auto* content = new QVBoxLayout;
    content->addWidget(m_pText);
    QPushButton* ok = AddButton(IDOK, QStringLiteral("OK"));
    ok->setDefault(true);
    LayOutMessageDialog(this, content, {ok});
    m_pTimer = new QTimer(this);
    m_pTimer->setSingleShot(true);
    connect(m_pTimer, &QTimer::timeout, this, &CPinchuiDlg::OnTick);
}

CPinchuiDlg::~CPinchuiDlg() = default;

QString CPinchuiDlg::KindText(int kind)
{
    if (kind == -1)
        return QString();
    if (kind < 0 || kind >= kKinds)
        return QStringLiteral("invalid pinchui code.");
    // Kinds 0 to 4 map to consecutive string ids, so kind 3 loads 4340.
    return tvres::LoadString(kFirstKindText + kind);
}

bool CPinchuiDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    // The kind is read once here, so it must be set before the dialog initialises.
    m_pText->setText(KindText(m_nKind));
    m_KeyHold.Start();
    m_dwStart = platform::TimeGetTime();
    m_pTimer->start(kTickMs);
    return true;
}

void CPinchuiDlg::OnTick()
{
    m_KeyHold.NoteRelease();
    // A delay of 0 waits for OK; otherwise the first tick past the delay closes the dialog.
    if (m_dwDelay != 0 && platform::TimeGetTime() - m_dwStart > m_dwDelay)
    {
        m_pTimer->stop();
        // Ending directly, not through OnOK, lets the delay close the dialog even while a key is
        // held.
        EndDialog(IDOK);
        return;
    }
    m_pTimer->start(kTickMs);
}

void CPinchuiDlg::OnOK()
{
    // A key held since the dialog opened does not close it.
    if (m_KeyHold.Held())
        return;
    m_pTimer->stop();
    EndDialog(IDOK);
}
