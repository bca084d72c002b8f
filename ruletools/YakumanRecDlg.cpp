/*
 * Shows the saved history of yakuman wins and follows the list's selection with two face pictures
 * and the state of the properties button. OnInitDialog loads the file into m_Doc, hands its
 * records to the list and copies the yaku into m_Slots, which OnProperties later reads. The list
 * holds its own copy of the records, so after m_Doc changes it has to be filled anew. Each change
 * of selection runs through OnSelectionChanged, which is also called directly where the list may
 * be empty.
 */
#include "ruletools/YakumanRecDlg.h"

#include "characters/CharCatalog.h"
#include "engine/EngineTexts.h"
#include "records/DataFolders.h"
#include "rules/Yaku.h"
#include "ruletools/YakumanListCtrl.h"
#include "widgets/ControlId.h"
#include "widgets/LabelStatic.h"
#include "widgets/TransStatic.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <system_error>

#include "editors/rules/YakuPropertySheets.h"

namespace
{
// A face in its sunken frame, with its caption above.
QFrame* FaceFrame(CLabelStatic* face, QWidget* parent)
{
    // The face passes from the dialog to the frame, which deletes it from then on. The frame is
    // itself a child of the parent, so the dialog's pointer to the face stays good as long as the
    // dialog lives.
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(2);
    auto* inside = new QVBoxLayout(frame);
    inside->setContentsMargins(2, 2, 2, 2);
    inside->addWidget(face);
    face->setParent(frame);
    return frame;
}
} // namespace

// Only references to yaku and catalog are kept, so both must outlive the dialog.
CYakumanRecDlg::CYakumanRecDlg(std::filesystem::path path, const CYakuData& yaku, const CCharCatalog& catalog,
                               QWidget* parent)
    : CPalDialog(kTemplateId, parent), m_Path(std::move(path)), m_Yaku(yaku), m_Catalog(catalog),
      m_pList(new CYakumanListCtrl(this)), m_pWinnerFace(new CLabelStatic(this)),
      m_pLoserFace(new CLabelStatic(this))
{
    setWindowTitle(QStringLiteral("役満貫の記録"));
    SetControlId(m_pWinnerFace, kWinnerFace);
    SetControlId(m_pLoserFace, kLoserFace);
    for (CLabelStatic* face : {m_pWinnerFace, m_pLoserFace})
    {
        face->SetUseBackground(true);
        face->SetLayout(kFaceWidth, kFaceHeight, kFaceWidth, kFaceHeight, QRect(), true);
    }
    m_pList->setMinimumHeight(180);

    auto* listLabel = new CTransStatic(QStringLiteral("記録(&R):"), this);
    SetControlId(listLabel, 1740);
    // The buddy makes Alt+R in the label move the focus to the list.
    listLabel->setBuddy(m_pList);
    auto* winnerLabel = new CTransStatic(QStringLiteral("和了者"), this);
    auto* loserLabel = new CTransStatic(QStringLiteral("放銃者"), this);
    SetControlId(winnerLabel, 1295);
    SetControlId(loserLabel, 1296);

    QPushButton* close = AddButton(IDOK, QStringLiteral("閉じる"));
    m_pProperties = AddButton(kProperties, QStringLiteral("プロパティ(&P)"));
    QPushButton* clear = AddButton(kClear, QStringLiteral("クリア(&C)"));
    QPushButton* help = AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"));
    // Without auto-default on the other buttons, Enter still goes to the close button when one of
    // them has the focus.
    close->setDefault(true);
    for (QPushButton* button : {m_pProperties, clear, help})
        button->setAutoDefault(false);
    for (QPushButton* button : {close, m_pProperties, clear, help})
        button->setMinimumWidth(96);
    connect(m_pProperties, &QPushButton::clicked, this, &CYakumanRecDlg::OnProperties);
    connect(clear, &QPushButton::clicked, this, &CYakumanRecDlg::OnClear);
    connect(m_pList, &QTreeWidget::itemSelectionChanged, this, &CYakumanRecDlg::OnSelectionChanged);
    // A double click reaches OnProperties without passing through the button, so that method
    // checks the selection itself.
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, &CYakumanRecDlg::OnProperties);

    // The list with its label on top; below it the two faces at the left and
    // the buttons at the right.
    auto* faces = new QGridLayout;
    faces->setHorizontalSpacing(12);
    faces->setVerticalSpacing(2);
    faces->addWidget(winnerLabel, 0, 0);
    faces->addWidget(FaceFrame(m_pWinnerFace, this), 1, 0);
    faces->addWidget(loserLabel, 0, 1);
    faces->addWidget(FaceFrame(m_pLoserFace, this), 1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(4);
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addWidget(m_pProperties);
    buttons->addWidget(clear);
    buttons->addWidget(help);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(faces);
    bottom->addStretch();
    bottom->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(6);
    layout->addWidget(listLabel);
    layout->addWidget(m_pList, 1);
    layout->addSpacing(4);
    layout->addLayout(bottom);
}

bool CYakumanRecDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    // The faces compose the background beneath them: their places must be
    // known first.
    layout()->activate();

    // An empty history is made only where nothing stands: a link that leads
    // nowhere is named as unreadable below, never replaced.
    std::error_code ec;
    // symlink_status looks at the link and not at its target, so a dangling link has the type
    // symlink here and no new file is written through it.
    if (std::filesystem::symlink_status(m_Path, ec).type() == std::filesystem::file_type::not_found)
    {
        CYakumanDoc empty;
        if (!empty.Save(m_Path))
            Message(QString::fromStdString(empty.GetError()));
    }
    // If the save above left nothing at the path, Load is skipped and the user gets one message
    // instead of two.
    if (std::filesystem::exists(std::filesystem::symlink_status(m_Path, ec)) && !m_Doc.Load(m_Path))
        Message(QString::fromStdString(m_Doc.GetError()));

    m_pList->SetupColumns();
    m_pList->SetRecords(m_Doc.GetRecords());
    m_pList->SelectRow(0);
    // An empty history has no row to select and so may raise no signal; the direct call still
    // disables the button and clears the faces.
    OnSelectionChanged();

    for (int slot = 0; slot < kYakuSlots; ++slot)
        m_Yaku.ExportSlot(m_Slots[static_cast<std::size_t>(slot)], slot);
    return true;
}

void CYakumanRecDlg::Message(const QString& text)
{
    if (m_MessageSink)
        m_MessageSink(text);
    else
        QMessageBox::information(this, windowTitle(), text);
}

bool CYakumanRecDlg::Ask(const QString& text)
{
    // A set m_Ask replaces the message box entirely. With the box, anything but OK, closing it
    // included, counts as no.
    if (m_Ask)
        return m_Ask(text);
    return QMessageBox::question(this, windowTitle(), text, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

QString CYakumanRecDlg::FaceFile(const std::string& name) const
{
    // The lookup has three steps, the character, its face name and the file on disk; a failure at
    // any of them gives an empty string, which ShowFace uses to clear the picture.
    const int index = m_Catalog.Find(name);
    std::string face;
    if (index < 0 || !m_Catalog.GetFaceName(face, index))
        return {};
    std::string path;
    if (!GetDataFolders().FindFaceFile(path, face + ".BMP",
                                       m_Catalog.GetKind(index) != CCharCatalogEntry::kComputer))
        return {};
    return QString::fromStdString(path);
}

void CYakumanRecDlg::ShowFace(CLabelStatic* face, QString& shown, const QString& file)
{
    // The path is kept beside the label so that GetWinnerFaceFile and GetLoserFaceFile can report
    // it.
    shown = file;
    face->SetText(file, false);
}

void CYakumanRecDlg::OnSelectionChanged()
{
    const CYakumanRecord* record = m_pList->GetSelectedRecord();
    m_pProperties->setEnabled(record != nullptr);
    ShowFace(m_pWinnerFace, m_strWinnerFace, record ? FaceFile(record->winnerName) : QString());
    // A self-drawn win has no discarder, so the second face stays empty unless the win was by ron.
    ShowFace(m_pLoserFace, m_strLoserFace, record && record->ron ? FaceFile(record->loserName) : QString());
}

void CYakumanRecDlg::OnProperties()
{
    const int row = m_pList->GetSelectedRow();
    const CYakumanRecord* record = m_pList->GetSelectedRecord();
    if (!record)
        return;
    int slot = -1;
    // A counted yakuman comes from the sum of a hand and not from a yaku of its own, so the search
    // is left out and the message below appears.
    if (record->yakuName != enginetext::kCountedYakumanText)
    {
        // The record holds only a name, so the slot is found by comparing names. The lowest
        // matching slot wins, and slots without a yaku are passed over.
        for (int s = 0; s < kYakuSlots && slot < 0; ++s)
        {
            const CYaku* yaku = m_Yaku.GetYaku(s);
            if (yaku && yaku->m_strName == record->yakuName)
                slot = s;
        }
    }
    if (slot < 0)
    {
        Message(QStringLiteral("ﾌﾟﾛﾊﾟﾃｨはありません。"));
        return;
    }
    // The sheet is read-only: it works on a copy that is never written back.
    YakuSlotRecord shown = m_Slots[static_cast<std::size_t>(slot)];
    if (m_ShowYaku)
        m_ShowYaku(shown, slot);
    else
        EditYakuRecord(shown, slot, false, m_Slots, false, this);
    // The sheet took the focus; the list gets it back with the same row selected as before.
    m_pList->setFocus();
    m_pList->SelectRow(row);
}

void CYakumanRecDlg::OnClear()
{
    if (!Ask(QStringLiteral("役満貫の記録をｸﾘｱします。よろしいですか？")))
        return;
    m_Doc.Clear();
    if (!m_Doc.Save(m_Path))
        Message(QString::fromStdString(m_Doc.GetError()));
    // The rows go even when the save failed: the list shows m_Doc, which is empty by now, and not
    // the file.
    m_pList->SetRecords({});
    OnSelectionChanged();
}
