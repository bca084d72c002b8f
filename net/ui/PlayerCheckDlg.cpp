/*
 * Explains a refused password as two possible cases, one for a player already registered and one
 * for a new player whose name is taken, and lets the user retry or stop. It keeps no state and
 * overrides no handlers, so its whole answer is the DoModal() result.
 */
#include "net/ui/PlayerCheckDlg.h"

#include "widgets/ControlId.h"
#include "widgets/TransGroupBox.h"
#include "widgets/TransStatic.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Builds one titled box with a wrapped text. The box belongs to parent and the label to the box,
// so Qt deletes both with the dialog.
QWidget* Case(QWidget* parent, const QString& title, const QString& text)
{
    auto* box = new CTransGroupBox(title, parent);
    auto* label = new CTransStatic(text, box);
    label->setWordWrap(true);
    label->setMinimumWidth(300);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 18, 10, 8);
    layout->addWidget(label);
    return box;
}
} // namespace

CPlayerCheckDlg::CPlayerCheckDlg(QWidget* parent) : CPalDialog(kTemplateId, parent)
{
    setWindowTitle(QString());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(Case(this, QStringLiteral("登録済みプレイヤー"),
                           QStringLiteral("ﾊﾟｽﾜｰﾄﾞが不正です。再入力してください。")));
    layout->addWidget(
        Case(this, QStringLiteral("新規登録プレイヤー"),
             QStringLiteral("同名のプレイヤーが既に登録されています。中止を選択後、ｷｬﾗｸﾀｰの編集で名前を"
                            "変更してください。")));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddButton(IDOK, QStringLiteral("再入力")));
    buttons->addWidget(AddButton(IDCANCEL, QStringLiteral("中止")));
    layout->addLayout(buttons);
    setFixedSize(sizeHint());
}
