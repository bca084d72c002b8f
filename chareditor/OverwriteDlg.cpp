/*
 * Asks a question about two files and hands the answer back as the dialog's result code. The
 * constructor builds the labels with their file-specific texts still empty, because the opener can
 * set the three strings only once the object exists. OnInitDialog then copies the strings into the
 * labels, finding them by control id, so a string changed after that point no longer reaches the
 * screen.
 */
#include "chareditor/OverwriteDlg.h"

#include "chareditor/PageLayout.h"
#include "widgets/ControlId.h"
#include "widgets/TransStatic.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using pagelayout::Named;

COverwriteDlg::COverwriteDlg(QWidget* parent) : CPalDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("ファイルの上書きの確認"));
    auto* texts = new QVBoxLayout;
    texts->addWidget(Named(new CTransStatic(QString(), this), 1239));
    texts->addSpacing(8);
    texts->addWidget(Named(new CTransStatic(QStringLiteral("現在のファイル"), this), 1238));
    texts->addWidget(Named(new CTransStatic(QString(), this), 1240));
    texts->addWidget(
        Named(new CTransStatic(QStringLiteral("に次の新しいファイルを上書きしますか？"), this), 1237));
    texts->addWidget(Named(new CTransStatic(QString(), this), 1241));
    texts->addStretch();
    // These labels show text known only at run time. Plain text format keeps characters such as
    // "<" in a file name from being read as markup.
    for (int id : {1239, 1240, 1241})
    {
        auto* text = FindControl<CTransStatic>(this, id);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setMinimumWidth(320);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const auto& [id, caption] :
         {std::pair{IDYES, "はい(&Y)"}, std::pair{kYesToAllId, "すべて上書き(&A)"},
          std::pair{IDNO, "いいえ(&N)"}})
    {
        QPushButton* button = AddButton(id, QString::fromUtf8(caption));
        button->setDefault(id == IDYES);
        // C++17 does not let a lambda capture a structured binding, so the id is copied first;
        // each button then ends the dialog with its own code.
        const int result = id;
        connect(button, &QPushButton::clicked, this, [this, result] { EndDialog(result); });
        buttons->addWidget(button);
    }
    buttons->addWidget(AddButton(IDCANCEL, QStringLiteral("キャンセル")));
    buttons->addWidget(AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->addLayout(texts);
    layout->addLayout(buttons);
    // The window follows its content, growing when OnInitDialog fills in longer texts.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool COverwriteDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    FindControl<CTransStatic>(this, 1239)->setText(m_strMessage);
    FindControl<CTransStatic>(this, 1240)->setText(m_strExisting);
    FindControl<CTransStatic>(this, 1241)->setText(m_strNew);
    return true;
}
