/*
 * Gives the yaku property pages their common ground: a context set from outside, a name edit,
 * number spins and the checks on both. SetContext has to come before ValidateName, which compares
 * the name with the rows and own id stored there. The name edit exists only once MakeNameEdit has
 * run; until then GetName returns an empty string and SetName does nothing.
 */
#include "editors/rules/YakuPropPage.h"

#include "widgets/ControlId.h"
#include "editors/rules/EditorPrompts.h"
#include "editors/rules/YakuRecordFields.h"
#include "platform/Cp932.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

CYakuPropPage::CYakuPropPage(unsigned templateId, const QString& caption, QWidget* parent)
    : CPalPropertyPage(templateId, caption, parent)
{
}

void CYakuPropPage::SetContext(bool editable, std::span<const YakuSlotRecord> rows, int ownId)
{
    m_bEditable = editable;
    // Only a view is kept, so the caller's records must outlive the page's use of them.
    m_Rows = rows;
    m_nOwnId = ownId;
}

QSize CYakuPropPage::sizeHint() const { return CPalPropertyPage::sizeHint().expandedTo(QSize(400, 0)); }

QString CYakuPropPage::GetName() const { return m_pName ? m_pName->text() : QString(); }

void CYakuPropPage::SetName(const QString& name)
{
    if (!m_pName)
        return;
    const QSignalBlocker block(m_pName);
    m_pName->setText(name);
}

QLineEdit* CYakuPropPage::MakeNameEdit(int id)
{
    m_pName = new QLineEdit(this);
    SetControlId(m_pName, id);
    m_pName->setMinimumWidth(150);
    // The name field holds 16 CP932 bytes: longer input is cut back.
    connect(m_pName, &QLineEdit::textEdited, this,
            [this](const QString& text)
            {
                // The limit counts CP932 bytes, not characters: nine double-byte characters make
                // 18 bytes and are cut to eight.
                const std::string utf8 = text.toStdString();
                if (platform::Cp932Length(utf8) > yakurec::kMaxNameBytes)
                    SetName(QString::fromStdString(platform::Cp932Truncate(utf8, yakurec::kMaxNameBytes)));
                if (m_bReady)
                    SetModified(true);
            });
    return m_pName;
}

QSpinBox* CYakuPropPage::MakeNumber(int id)
{
    auto* spin = new QSpinBox(this);
    SetControlId(spin, id);
    spin->setFixedWidth(60);
    spin->setAlignment(Qt::AlignRight);
    return spin;
}

int CYakuPropPage::CheckNumber(QSpinBox* spin, int min, int max)
{
    const int value = spin->value();
    if (value >= min && value <= max)
        return value;
    // With 1 to 13 allowed, 20 becomes 13 and 0 becomes 1. The spin is corrected before the
    // message appears, with its signals blocked so that valueChanged handlers do not run for the
    // correction.
    const int nearer = value < min ? min : max;
    {
        const QSignalBlocker block(spin);
        spin->setValue(nearer);
    }
    editorprompt::ShowRangeError(this, min, max);
    return nearer;
}

void CYakuPropPage::DisableAll()
{
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->setEnabled(false);
}

bool CYakuPropPage::ValidateName()
{
    const std::string cp932 = platform::ToCp932(GetName().toStdString());
    QString error;
    if (cp932.empty())
        error = QStringLiteral("役の名前が設定されていません。");
    else
    {
        for (const YakuSlotRecord& r : m_Rows)
        {
            // The rows can still hold this yaku's own stored name, so its id is skipped; otherwise
            // an unchanged name would count as a duplicate.
            if (!yakurec::IsEmpty(r) && yakurec::Id(r) != m_nOwnId && yakurec::GetRawName(r) == cp932)
            {
                error = QStringLiteral("役の名前が他の役と重複しています。");
                break;
            }
        }
    }
    if (error.isEmpty())
        return true;
    editorprompt::Message(this, error, editorprompt::Kind::Error);
    if (m_pName)
        m_pName->setFocus();
    return false;
}
