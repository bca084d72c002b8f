/*
 * Edits an existing or new character: the shared profile fields plus picture type and thinking.
 * Picture type and condition checks write to the document as soon as they change, while the set
 * and reading editors receive the document to work on. OnInitDialog loads the controls from the
 * document and, by its kind of thinking, shows either the condition controls or the property
 * button. The document pointer must be set before that, and the handlers do nothing without it.
 */
#include "chareditor/CharSettingDlg.h"

#include "characters/PdatDoc.h"
#include "chareditor/CharaEditing.h"
#include "chareditor/PageLayout.h"
#include "chareditor/ProfileLayout.h"
#include "chareditor/ThinkDlg.h"
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/TransGroupBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>

#include <algorithm>

using pagelayout::Named;

CCharSettingDlg::CCharSettingDlg(QWidget* parent)
    : CProfileDlgBase(kTemplateId, QStringLiteral("キャラクターの設定"), Options{true, false, true, true},
                      parent)
{
    m_pType = Named(new QComboBox(this), kTypeId);
    m_pType->addItems({QStringLiteral("リアル"), QStringLiteral("アニメ"), QStringLiteral("実写"),
                       QStringLiteral("その他")});
    connect(m_pType, &QComboBox::currentIndexChanged, this,
            [this](int index)
            {
                if (m_pDoc && index >= 0)
                    m_pDoc->m_PictureType = index;
            });

    auto* thinking = Named(new CTransGroupBox(QStringLiteral("思考"), this), 1487);
    // AddButton creates the button for the dialog; the new parent moves it into the thinking
    // group, whose grid then places it.
    auto button = [&](int id, const char* caption)
    {
        QPushButton* made = AddButton(id, QString::fromUtf8(caption));
        made->setParent(thinking);
        return made;
    };
    m_pBasic = button(kBasicId, "基本設定(&B)...");
    m_pReading = button(kReadingId, "読み(&Y)...");
    m_pProperty = button(kPropertyId, "プロパティ(&O)");
    static const char* const kChecks[4] = {"条件1(&1)", "条件2(&2)", "条件3(&3)", "条件4(&4)"};
    static const char* const kEdits[4] = {"設定(&C)...", "設定(&D)...", "設定(&E)...", "設定(&G)..."};
    auto* grid = new QGridLayout(thinking);
    grid->setContentsMargins(10, 18, 10, 8);
    grid->setHorizontalSpacing(8);
    grid->addWidget(m_pBasic, 0, 0);
    grid->addWidget(m_pReading, 1, 0);
    grid->addWidget(m_pProperty, 2, 0);
    // Array index i stands for set i + 1, since set 0 is the basic one. Two sets share a row: i =
    // 3 is set 4, with its check in row 1, column 3 and its button in column 4.
    for (std::size_t i = 0; i < 4; ++i)
    {
        const int set = static_cast<int>(i) + 1;
        m_pConditionChecks[i] =
            Named(new CBmpButton(QString::fromUtf8(kChecks[i]), thinking), kConditionCheckIds[i]);
        m_pConditionEdits[i] = button(kConditionEditIds[i], kEdits[i]);
        grid->addWidget(m_pConditionChecks[i], static_cast<int>(i / 2), 1 + 2 * static_cast<int>(i % 2));
        grid->addWidget(m_pConditionEdits[i], static_cast<int>(i / 2), 2 + 2 * static_cast<int>(i % 2));
        // i and set are captured by value, because the loop's variables are gone when a click
        // arrives.
        connect(m_pConditionChecks[i], &CBmpButton::BnClicked, this,
                [this, i, set]
                {
                    if (m_pDoc)
                        m_pDoc->SetConditionEnabled(set, m_pConditionChecks[i]->GetCheck());
                });
        connect(m_pConditionEdits[i], &QPushButton::clicked, this, [this, set] { OnCondition(set); });
    }
    grid->setColumnStretch(5, 1);
    connect(m_pBasic, &QPushButton::clicked, this, [this] { OnCondition(0); });
    connect(m_pReading, &QPushButton::clicked, this,
            [this]
            {
                if (m_pDoc)
                    EditReading(*m_pDoc, false, this);
            });
    connect(m_pProperty, &QPushButton::clicked, this,
            [this]
            {
                if (!m_pDoc)
                    return;
                // The dialog lives on the stack for the length of DoModal, and its fields have to
                // be filled before that call.
                CThinkDlg dialog(this);
                dialog.m_pDoc = m_pDoc;
                dialog.m_nHanchanType = m_nHanchanType;
                dialog.DoModal();
            });

    profilelayout::Fields fields{m_pFaceGroup, m_pName, m_pSex, m_pAge, m_pProfile, m_pNoSort};
    // Type and thinking group are set by name, as the profile step of the wizard uses the same
    // layout without them.
    fields.type = m_pType;
    fields.thinking = thinking;
    profilelayout::Build(this, fields,
                         {m_pOk, m_pCancel, m_pVoice, AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"))});
}

bool CCharSettingDlg::OnInitDialog()
{
    CProfileDlgBase::OnInitDialog();
    for (CBmpButton* check : m_pConditionChecks)
        check->SetBitmap(GetBackground());
    if (!m_pDoc)
        return true;
    {
        // Blocked so that showing the type does not write it back. A stored 7 is shown as 3, yet
        // the document keeps 7 until the user picks another entry. A new character shows "その他",
        // whatever is stored.
        const QSignalBlocker block(m_pType);
        m_pType->setCurrentIndex(m_bNewChara ? 3 : std::clamp(m_pDoc->m_PictureType, 0, 3));
    }
    for (std::size_t i = 0; i < 4; ++i)
        m_pConditionChecks[i]->SetCheckState(m_pDoc->IsConditionEnabled(static_cast<int>(i) + 1) ? 1 : 0);
    // The condition type edits its sets; another type only shows its thinking.
    const bool condition = m_pDoc->m_ThinkKind == 0;
    m_pProperty->setVisible(!condition);
    m_pProperty->setEnabled(!condition);
    // Hidden controls are disabled as well, so their shortcuts cannot reach an editor that does
    // not fit this kind of thinking.
    for (QWidget* control : std::initializer_list<QWidget*>{m_pBasic, m_pReading})
    {
        control->setVisible(condition);
        control->setEnabled(condition);
    }
    for (std::size_t i = 0; i < 4; ++i)
    {
        for (QWidget* control : std::initializer_list<QWidget*>{m_pConditionChecks[i], m_pConditionEdits[i]})
        {
            control->setVisible(condition);
            control->setEnabled(condition);
        }
    }
    return true;
}

// Opens the editor for one set. The order of the tests matters: EditCondition runs before set is
// compared with 0, so the basic set is edited too but returns early, having no check. A cancelled
// edit leaves the enabled state as it was.
void CCharSettingDlg::OnCondition(int set)
{
    if (!m_pDoc || !EditCondition(*m_pDoc, set, m_nHanchanType, false, this) || set == 0)
        return;
    // A confirmed condition is in use, in the record as on the check.
    m_pConditionChecks[static_cast<std::size_t>(set - 1)]->SetCheckState(1);
    // The document is updated here directly, so the result does not depend on whether setting the
    // check emits BnClicked. Set 3 uses the check at index 2, but keeps its own number in the
    // document.
    m_pDoc->SetConditionEnabled(set, 1);
}
