/*
 * Lets the user pick an assistant and a display mode from a sorted combo box with a face preview.
 * The caller sets the public members first, since the session pointer decides whether candidates
 * come from the network session or the character catalogue. OnInitDialog then fills the controls
 * from those members, a change of selection refreshes the face and the property button, and OnOK
 * copies the choice back. Entry 0 of the combo box stands for no assistant, so index tests
 * throughout treat only values above 0 as a person.
 */
#include "shell/AssistSelectDlg.h"

#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "records/DataFolders.h"
#include "shell/MemberChoice.h"
#include "widgets/ControlId.h"
#include "widgets/DialogLayout.h"
#include "widgets/LabelStatic.h"
#include "widgets/RadioBtn.h"
#include "widgets/TransGroupBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "resources/TvResources.h"

namespace
{
constexpr int kKindComputer = 1;
constexpr int kStrNone = 4051;
constexpr int kFaceShownWidth = 48;
constexpr int kFaceShownHeight = 56;
constexpr int kFacePictureWidth = 120;
constexpr int kFacePictureHeight = 128;

// Changes only ASCII a to z; bytes of multibyte characters lie outside that range and pass
// through.
char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
} // namespace

// The casts to unsigned char matter where char is signed: without them bytes from 0x80 up would be
// negative and sort before the ASCII letters. "bob" and "BOB" compare as equal, so neither sorts
// before the other.
bool ListSortsBefore(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](char x, char y)
        { return static_cast<unsigned char>(Fold(x)) < static_cast<unsigned char>(Fold(y)); });
}

CAssistSelectDlg::CAssistSelectDlg(QWidget* parent) : CPalDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("ｱｼｽﾀﾝﾄ選択"));
    m_pFace = new CLabelStatic(this);
    SetControlId(m_pFace, kFaceId);
    m_pFace->setFixedSize(kFaceShownWidth, kFaceShownHeight);
    m_pCombo = new QComboBox(this);
    SetControlId(m_pCombo, kAssistantId);
    m_pCombo->setMinimumWidth(170);
    auto* group = new CTransGroupBox(QStringLiteral("表示方法"), this);
    m_pAlways = new CRadioBtn(QStringLiteral("常時(&A)"), group);
    m_pSometimes = new CRadioBtn(QStringLiteral("随時(&S)"), group);
    m_pWhenNeeded = new CRadioBtn(QStringLiteral("必要時のみ(&N)"), group);
    SetControlId(m_pAlways, kAlwaysId);
    SetControlId(m_pSometimes, kSometimesId);
    SetControlId(m_pWhenNeeded, kWhenNeededId);
    // The mode index is read and set through the first button of the group, so m_pAlways must
    // start it and the buttons must keep the order of modes 0, 1 and 2.
    SetGroupStart(m_pAlways);
    m_pProperty = AddButton(kPropertyId, QStringLiteral("プロパティ(&P)"));

    auto* modes = new QVBoxLayout(group);
    modes->setContentsMargins(10, 20, 10, 8);
    modes->setSpacing(4);
    for (CRadioBtn* radio : {m_pAlways, m_pSometimes, m_pWhenNeeded})
        modes->addWidget(radio);
    auto* chooser = new QVBoxLayout;
    chooser->setSpacing(8);
    chooser->addWidget(m_pCombo);
    chooser->addWidget(m_pProperty, 0, Qt::AlignLeft);
    chooser->addStretch();
    auto* content = new QHBoxLayout;
    content->setSpacing(12);
    content->addWidget(m_pFace, 0, Qt::AlignTop);
    content->addLayout(chooser);
    content->addWidget(group);
    LayOutMessageDialog(this, content,
                        {AddButton(IDOK, QStringLiteral("OK")),
                         AddButton(IDCANCEL, QStringLiteral("キャンセル")),
                         AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"))});

    connect(m_pCombo, &QComboBox::currentIndexChanged, this, &CAssistSelectDlg::OnSelChange);
    connect(m_pProperty, &QPushButton::clicked, this, &CAssistSelectDlg::OnProperty);
}

bool CAssistSelectDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    m_pFace->SetLayout(kFacePictureWidth, kFacePictureHeight, kFaceShownWidth, kFaceShownHeight,
                       m_pFace->geometry(), true);
    for (CRadioBtn* radio : {m_pAlways, m_pSometimes, m_pWhenNeeded})
        radio->SetBitmap(GetBackground());
    CRadioBtn::SetGroupIndex(m_pAlways, m_nMode);

    // The candidates, in the order of a sorted list; "(なし)" first.
    struct Candidate
    {
        std::string name;
        int id;
    };
    std::vector<Candidate> candidates;
    if (m_pSession)
    {
        for (int i = 0; i < m_pSession->GetPlayerCount(); ++i)
        {
            const int id = m_pSession->GetPlayerIdAt(i);
            std::string name = m_pSession->GetPlayerNameById(id);
            // A player without a name is left out, as the list shows nothing but names.
            if (!name.empty())
                candidates.push_back({std::move(name), id});
        }
    }
    else
    {
        CCharCatalog& catalog = GetCharCatalog();
        // Has to run before the loop, which walks the view of the catalogue rather than the whole
        // of it.
        catalog.SelectKind(0, 0, kKindComputer);
        for (int i = 0; i < catalog.GetViewCount(); ++i)
        {
            std::string name;
            if (catalog.GetViewName(name, i))
                candidates.push_back({std::move(name), 0});
        }
    }
    // Adds the caller's current choice, which gives the search below an entry with that name and
    // id to find.
    if (m_pSession && !m_strName.empty())
        candidates.push_back({m_strName, m_nPlayerId});
    // The sort is stable, so names that differ only in case keep the order in which they were
    // collected.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return ListSortsBefore(a.name, b.name); });
    // Clearing and filling the list changes the current index, which would run OnSelChange on a
    // half-built list. Signals stay off until the selection is set, so the button and the face are
    // updated by hand afterwards.
    m_pCombo->blockSignals(true);
    m_pCombo->clear();
    m_pCombo->addItem(tvres::LoadString(kStrNone), 0);
    for (const Candidate& c : candidates)
        m_pCombo->addItem(QString::fromStdString(c.name), c.id);

    int selected = 0;
    if (!m_strName.empty())
    {
        for (int i = 1; i < m_pCombo->count(); ++i)
        {
            const bool sameName = memberchoice::SameName(m_pCombo->itemText(i).toStdString(), m_strName);
            // Two players of a session can share a name, so there the id must match as well;
            // catalogue entries all carry id 0 and are matched by name alone.
            if (sameName && (!m_pSession || m_pCombo->itemData(i).toInt() == m_nPlayerId))
            {
                selected = i;
                break;
            }
        }
    }
    m_pCombo->setCurrentIndex(selected);
    m_pCombo->blockSignals(false);
    m_pProperty->setEnabled(!m_pSession && selected > 0);
    ShowFace();
    return true;
}

// The path stays empty when nobody is chosen or no face is found, and is passed on even then, so
// the previous face's path does not remain set.
void CAssistSelectDlg::ShowFace()
{
    std::string path;
    const int index = m_pCombo->currentIndex();
    if (index > 0)
    {
        if (m_pSession)
        {
            std::string face;
            if (m_pSession->GetPlayerFaceName(m_pCombo->itemData(index).toInt(), face) && IsPlainName(face))
                path = GetDataFolders().GetCFaceDir() + face + ".bmp";
        }
        else
            GetCharCatalog().GetFacePathByName(path, m_pCombo->currentText().toStdString());
    }
    m_pFace->SetText(QString::fromStdString(path), true);
}

void CAssistSelectDlg::OnSelChange()
{
    m_pProperty->setEnabled(!m_pSession && m_pCombo->currentIndex() > 0);
    ShowFace();
}

void CAssistSelectDlg::OnProperty()
{
    const int index = m_pCombo->currentIndex();
    if (index <= 0)
        return;
    CPdatDoc doc;
    bool ok = false;
    if (m_pSession)
        ok = m_pSession->GetUserDataDoc(m_pCombo->itemData(index).toInt(), doc);
    else
    {
        std::string path;
        // The file is opened only if the catalogue found a path for the name; otherwise ok stays
        // false and no property sheet appears.
        ok = GetCharCatalog().GetFilePath(path, m_pCombo->currentText().toStdString()) &&
             doc.OpenChara(path, 0, 0);
    }
    if (ok && m_ShowProperties)
        m_ShowProperties(doc, m_nGameType, this);
}

// The members are written before the base class ends the dialog. Cancelling does not come through
// here, so the caller's values stay as they were. The player id is touched only in a session.
void CAssistSelectDlg::OnOK()
{
    const int index = m_pCombo->currentIndex();
    m_strName = index > 0 ? m_pCombo->currentText().toStdString() : std::string();
    if (m_pSession)
        m_nPlayerId = index > 0 ? m_pCombo->itemData(index).toInt() : 0;
    m_nMode = CRadioBtn::GetGroupIndex(m_pAlways);
    CPalDialog::OnOK();
}
