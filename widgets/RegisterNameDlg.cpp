/*
 * Asks for a name of at most 254 CP932 bytes and keeps it in m_strName. OnInitDialog copies
 * m_strName into the edit box, so a starting name must be set before the dialog opens; OnOK copies
 * the text back only once IsValidName accepts it. Typing is cut to length as it happens, and the
 * QString check converts to CP932 and leaves the decision to the byte check.
 */
#include "widgets/RegisterNameDlg.h"

#include "widgets/ControlId.h"
#include "widgets/DialogLayout.h"
#include "widgets/TransStatic.h"
#include "platform/Cp932.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>

#include <cstring>

namespace
{
// A lead byte of a CP932 double-byte character.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
} // namespace

CRegisterNameDlg::CRegisterNameDlg(QWidget* parent) : CPalDialog(kTemplateId, parent), m_pEdit(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("設定の登録"));
    auto* label = new CTransStatic(QStringLiteral("登録名(&N):"), this);
    SetControlId(label, kLabelId);
    SetControlId(m_pEdit, kEditId);
    label->setBuddy(m_pEdit);
    m_pEdit->setMinimumWidth(240);
    // textEdited reports only the user's editing, so the setText below does not start this handler
    // again.
    connect(m_pEdit, &QLineEdit::textEdited, this,
            [this](const QString& text)
            {
                const std::string utf8 = text.toStdString();
                if (platform::Cp932Length(utf8) > kMaxNameBytes)
                    m_pEdit->setText(QString::fromStdString(platform::Cp932Truncate(utf8, kMaxNameBytes)));
            });
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_pEdit, 1);
    LayOutMessageDialog(this, row,
                        {AddButton(IDOK, QStringLiteral("OK")), AddButton(IDCANCEL, QStringLiteral("キャンセル")),
                         AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"))});
}

// An empty name passes, since the loop finds nothing to refuse.
bool CRegisterNameDlg::IsValidName(const std::string& cp932)
{
    if (cp932.size() > kMaxNameBytes)
        return false;
    static const char kRefused[] = "\\/:,;*?\"<>|";
    for (std::size_t i = 0; i < cp932.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(cp932[i]);
        // The second byte is skipped with its lead byte: 表 is 0x95 0x5C, and its 0x5C would
        // otherwise be refused as a backslash.
        if (IsLeadByte(c))
        {
            ++i;
            continue;
        }
        // strchr also finds the terminating zero, so a zero byte is kept out of the search.
        if (c != 0 && std::strchr(kRefused, c))
            return false;
    }
    return true;
}

bool CRegisterNameDlg::IsValidName(const QString& name)
{
    // A character CP932 cannot hold comes back as '?', which is refused too.
    const std::optional<std::string> bytes = platform::Cp932FromUtf8(name.toStdString());
    return bytes && IsValidName(*bytes);
}

bool CRegisterNameDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    m_pEdit->setText(m_strName);
    m_pEdit->setFocus();
    return true;
}

void CRegisterNameDlg::OnOK()
{
    const QString name = m_pEdit->text();
    if (!IsValidName(name))
    {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("登録名には、\\/:,;*?\"<>| は、使用できません。"));
        // The dialog stays open and m_strName keeps its old value.
        m_pEdit->setFocus();
        return;
    }
    m_strName = name;
    CPalDialog::OnOK();
}
