/*
 * Edits a character record through a shared set of controls, writing changes into the record as
 * they are made. The constructor creates and connects the controls but lays out only the face
 * group, leaving the rest to a subclass. OnInitDialog fills the controls from m_pDoc, which the
 * opener must set beforehand; without a record nothing is filled in. Face and voice come from
 * dialogs of their own that work on copies. UpdateOk decides whether OK can be pressed, and OnOK
 * still refuses a name that is already taken.
 */
#include "chareditor/ProfileDlgBase.h"

#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "chareditor/CharaEditing.h"
#include "chareditor/EditorMessages.h"
#include "chareditor/FaceImage.h"
#include "chareditor/FaceSelectDlg.h"
#include "chareditor/PageLayout.h"
#include "chareditor/VoiceDlg.h"
#include "platform/Cp932.h"
#include "records/DataFolders.h"
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/LabelStatic.h"
#include "widgets/TransGroupBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

using pagelayout::Named;

namespace
{
// Limits in CP932 bytes, not characters: a kanji takes two bytes, so a name holds 16 ASCII letters
// or 8 kanji, and a profile 80 or 40.
constexpr std::size_t kNameBytes = 16;
constexpr std::size_t kProfileBytes = 80;

// Keeps a text within a number of bytes of its stored (CP932) form.
QString Limited(const QString& text, std::size_t bytes)
{
    const std::string utf8 = text.toStdString();
    if (platform::Cp932Length(utf8) <= bytes)
        return text;
    return QString::fromStdString(platform::Cp932Truncate(utf8, bytes));
}

// Refuses an edit that would make the text longer than its stored form allows.
class CByteLimitValidator : public QValidator
{
public:
    CByteLimitValidator(std::size_t bytes, QObject* parent) : QValidator(parent), m_nBytes(bytes) {}
    State validate(QString& text, int&) const override
    {
        // Invalid, unlike Intermediate, makes the line edit reject the keystroke or paste as a
        // whole and keep its previous text.
        return platform::Cp932Length(text.toStdString()) <= m_nBytes ? Acceptable : Invalid;
    }

private:
    std::size_t m_nBytes;
};
} // namespace

CProfileDlgBase::CProfileDlgBase(unsigned templateId, const QString& caption, const Options& options,
                                 QWidget* parent)
    : CPalDialog(templateId, parent), m_Options(options)
{
    setWindowTitle(caption);
    m_pFaceGroup = Named(new CTransGroupBox(QStringLiteral("顔"), this), 1481);
    m_pFace = Named(new CLabelStatic(m_pFaceGroup), kFaceId);
    m_pFace->setFixedSize(kFacePictureWidth, kFacePictureHeight);
    m_pFaceSelect = Named(new QPushButton(QStringLiteral("選択(&F)..."), m_pFaceGroup), kFaceSelectId);
    // An auto-default button can answer Enter in a Qt dialog; switching that off keeps Enter from
    // opening the face selection.
    m_pFaceSelect->setAutoDefault(false);
    auto* face = new QVBoxLayout(m_pFaceGroup);
    face->setContentsMargins(10, 18, 10, 8);
    face->addWidget(m_pFace, 0, Qt::AlignHCenter);
    face->addWidget(m_pFaceSelect, 0, Qt::AlignHCenter);
    // Without this option m_pShadow stays null, so later code has to test it before use.
    if (options.shadow)
    {
        m_pShadow = Named(new CBmpButton(QStringLiteral("影処理(&H)"), m_pFaceGroup), kShadowId);
        face->addWidget(m_pShadow, 0, Qt::AlignHCenter);
    }

    m_pName = Named(new QLineEdit(this), kNameId);
    m_pName->setValidator(new CByteLimitValidator(kNameBytes, m_pName));
    m_pProfile = Named(new QPlainTextEdit(this), kProfileId);
    // Tab moves to the next field instead of putting a tab character into the profile.
    m_pProfile->setTabChangesFocus(true);
    m_pProfile->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pProfile->setFixedHeight(4 * m_pProfile->fontMetrics().lineSpacing() + 12);
    m_pSex = Named(new QComboBox(this), kSexId);
    // The index of an entry is stored as the record's sex, so the order of the entries is part of
    // the data format.
    m_pSex->addItems({QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("不明")});
    m_pAge = Named(new QLineEdit(this), kAgeId);
    m_pAge->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), m_pAge));
    m_pAge->setMaxLength(3);
    m_pAge->setFixedWidth(48);
    m_pNoSort = Named(new CBmpButton(QStringLiteral("理牌しない(&R)"), this), kNoSortId);
    m_pVoice = AddButton(kVoiceId, QStringLiteral("声(&V)..."));
    m_pOk = AddButton(IDOK, QStringLiteral("OK"));
    m_pCancel = AddButton(IDCANCEL, QStringLiteral("キャンセル"));

    connect(m_pFaceSelect, &QPushButton::clicked, this, &CProfileDlgBase::OnFaceSelect);
    connect(m_pVoice, &QPushButton::clicked, this, &CProfileDlgBase::OnVoice);
    connect(m_pName, &QLineEdit::textChanged, this,
            [this](const QString& text)
            {
                if (!m_pDoc)
                    return;
                m_pDoc->SetCharaName(text.toStdString());
                UpdateOk();
            });
    connect(m_pProfile, &QPlainTextEdit::textChanged, this,
            [this]
            {
                const QString text = m_pProfile->toPlainText();
                // A plain text edit takes no validator, so the text is cut after the change
                // instead of being refused before it.
                const QString limited = Limited(text, kProfileBytes);
                if (limited != text)
                {
                    // Without the blocker setPlainText would enter this handler again. It also
                    // puts the cursor at the start, hence the move to the end so that typing can
                    // go on.
                    const QSignalBlocker block(m_pProfile);
                    m_pProfile->setPlainText(limited);
                    m_pProfile->moveCursor(QTextCursor::End);
                }
                if (m_pDoc)
                    m_pDoc->SetProfile(limited.toStdString());
            });
    // An empty age is an age not given.
    connect(m_pAge, &QLineEdit::textChanged, this,
            [this](const QString& text)
            {
                // OnInitDialog does the reverse and shows a negative age as an empty box. The
                // validator lets through at most three digits, so the parsed number stays within 0
                // to 999.
                if (m_pDoc)
                    m_pDoc->SetAge(text.isEmpty() ? -1 : std::atoi(text.toStdString().c_str()));
            });
    connect(m_pSex, &QComboBox::currentIndexChanged, this,
            [this](int index)
            {
                // The combo box reports index -1 when no entry is selected; that must not reach
                // the record.
                if (m_pDoc && index >= 0)
                    m_pDoc->SetSex(index);
            });
    connect(m_pNoSort, &CBmpButton::BnClicked, this,
            [this]
            {
                if (m_pDoc)
                    m_pDoc->SetNoSort(m_pNoSort->GetCheck());
            });
    if (m_pShadow)
        connect(m_pShadow, &CBmpButton::BnClicked, this,
                [this]
                {
                    if (m_pDoc)
                        m_pDoc->m_Shadow = m_pShadow->GetCheck();
                });
}

// Chosen anew at each call, so m_pCatalog can be set at any time before the name check.
const CCharCatalog& CProfileDlgBase::Catalog() const { return m_pCatalog ? *m_pCatalog : GetCharCatalog(); }

std::string CProfileDlgBase::FacePath() const
{
    // The face name becomes part of a file path, so a name that IsPlainName rejects is treated
    // like a missing one.
    if (!m_pDoc || m_pDoc->GetFaceName().empty() || !IsPlainName(m_pDoc->GetFaceName()))
        return {};
    const std::string folder =
        m_pDoc->IsUserChara() ? GetDataFolders().GetUFaceDir() : GetDataFolders().GetCFaceDir();
    return ResolveFileCase(folder + m_pDoc->GetFaceName() + ".BMP");
}

// Passes on the label's current geometry, so the layout must have placed the label before the
// first call. With no face the path is empty and is set all the same, replacing an earlier one.
void CProfileDlgBase::ShowFace()
{
    m_pFace->SetUseBackground(true);
    m_pFace->SetLayout(kFacePictureWidth, kFacePictureHeight, kFacePictureWidth, kFacePictureHeight,
                       m_pFace->geometry(), false);
    m_pFace->SetText(QString::fromStdString(FacePath()), false);
}

bool CProfileDlgBase::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    for (CBmpButton* check : {m_pShadow, m_pNoSort})
    {
        if (check)
            check->SetBitmap(GetBackground());
    }
    if (!m_pDoc)
        return true;
    // The layout has placed the face frame: its piece of the background is known now.
    if (QLayout* own = layout())
        own->activate();
    ShowFace();
    // The record's name changes with every edit, so NameTaken needs this copy to tell a rename
    // from an unchanged name.
    m_strNameAtOpen = m_pDoc->GetCharaName();
    {
        // Filling the controls must not count as editing. Unblocked, the empty age box of a new
        // character could store -1, and the preset sex entry could overwrite the record's own
        // value.
        const QSignalBlocker blockName(m_pName);
        const QSignalBlocker blockProfile(m_pProfile);
        const QSignalBlocker blockAge(m_pAge);
        const QSignalBlocker blockSex(m_pSex);
        m_pName->setText(QString::fromStdString(m_pDoc->GetCharaName()));
        m_pProfile->setPlainText(QString::fromStdString(m_pDoc->GetProfile()));
        m_pAge->setText(m_bNewChara || m_pDoc->GetAge() < 0 ? QString() : QString::number(m_pDoc->GetAge()));
        // A new computer character starts as "不明"; the record keeps its sex until the box is changed.
        m_pSex->setCurrentIndex(m_bNewChara && !m_Options.userFaces ? 2 : std::clamp(m_pDoc->GetSex(), 0, 2));
    }
    m_pNoSort->SetCheckState(m_pDoc->IsNoSort() ? 1 : 0);
    if (m_pShadow)
        m_pShadow->SetCheckState(m_pDoc->m_Shadow == 1 ? 1 : 0);
    // The name's signal was blocked above, so its handler has not set the state of OK.
    UpdateOk();
    if (!m_bNewChara)
        m_pOk->setFocus();
    return true;
}

void CProfileDlgBase::UpdateOk()
{
    const bool named = !m_pName->text().isEmpty();
    // A face counts only when FacePath yields a path; a face name in the record is not enough.
    m_pOk->setEnabled(named && (!m_Options.faceNeeded || !FacePath().empty()));
}

void CProfileDlgBase::OnFaceSelect()
{
    if (!m_pDoc)
        return;
    CFaceSelectDlg dialog(this);
    // The dialog gets copies, so cancelling it leaves the record as it was. Age and sex are only
    // handed in; the face name alone is taken back.
    dialog.m_strFaceName = m_pDoc->GetFaceName();
    dialog.m_nAge = m_pDoc->GetAge();
    dialog.m_nSex = m_pDoc->GetSex();
    dialog.m_bUserFolder = m_Options.userFaces;
    if (dialog.DoModal() == IDOK)
    {
        m_pDoc->SetFaceName(dialog.m_strFaceName);
        ShowFace();
    }
    if (m_Options.faceNeeded)
        UpdateOk();
}

void CProfileDlgBase::OnVoice()
{
    if (!m_pDoc)
        return;
    CVoiceDlg dialog(this);
    dialog.m_strVoiceName = m_pDoc->GetVoiceName();
    dialog.m_nAge = m_pDoc->GetAge();
    dialog.m_nSex = m_pDoc->GetSex();
    dialog.m_strVoiceDir = GetDataFolders().GetVoiceDir();
    dialog.m_strDiscVoiceDir = GetDataFolders().GetDiscVoiceDir();
    const CVoiceSamplePlayer& player = GetVoiceSamplePlayer();
    // The ready callback may be unset, and calling an empty one would fail, so it is tested first.
    dialog.m_bSoundReady = player.ready && player.ready();
    dialog.m_Play = player.play;
    if (dialog.DoModal() == IDOK)
        m_pDoc->SetVoiceName(dialog.m_strVoiceName);
}

// An existing character is checked only after a rename, since its own catalogue entry would
// otherwise match: opened as "A" and kept as "A" it passes, renamed to "B" it is refused if "B" is
// listed. A new character is checked in any case. The record is used untested, so callers must
// make sure there is one.
bool CProfileDlgBase::NameTaken()
{
    const std::string& name = m_pDoc->GetCharaName();
    const bool check = m_bNewChara || (m_Options.checkExisting && name != m_strNameAtOpen);
    if (!check || !Catalog().Contains(name))
        return false;
    EditorMessageBox(this, kDuplicateName, QStringLiteral("同じ名前のｷｬﾗｸﾀｰが存在します。"), editormsg::kOk,
                     editormsg::kExclamation);
    return true;
}

void CProfileDlgBase::OnOK()
{
    // The order matters: NameTaken may run only with a record. Returning here leaves the dialog
    // open, so the user can choose another name.
    if (!m_pDoc || NameTaken())
        return;
    // Set only once the name has passed, so a refused OK leaves the rating alone; an existing
    // character keeps its own.
    if (m_bNewChara)
        m_pDoc->SetRating(1000);
    CPalDialog::OnOK();
}
