/*
 * Lets the user pick a face picture from a list that shows one row at a time. OnInitDialog sizes
 * the list, fills it through FillList and brings the current face to the top; the show-all button
 * fills it again. The row selected and the row on show are kept equal by two handlers, one for
 * scrolling and one for selecting. OnOK therefore reads the top row, and m_strFaceName changes
 * there and nowhere else in the dialog's code.
 */
#include "chareditor/FaceSelectDlg.h"

#include "characters/FaceHeader.h"
#include "characters/PdatDoc.h"
#include "chareditor/EditorMessages.h"
#include "chareditor/FaceImage.h"
#include "chareditor/PageLayout.h"
#include "records/DataFolders.h"
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/TransStatic.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <vector>

using pagelayout::Named;

namespace
{
// What a title bar holds beside its title: the window's icon, three buttons
// and the margins.
constexpr int kTitleBarExtras = 140;
constexpr int kNoFaces = 4803;

// Draws a row's face picture; pictures are loaded when a row is drawn, as the list shows one at a time.
class CFaceDelegate : public QStyledItemDelegate
{
public:
    explicit CFaceDelegate(CFaceListBox* list) : QStyledItemDelegate(list), m_pList(list) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(kFacePictureWidth, kFacePictureHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The row's text is the bare face name. A name that gives no path or a file that does not
        // load yields a null image, and the row stays blank.
        const std::string face = index.data().toString().toStdString();
        const QImage image = LoadFaceImage(QString::fromStdString(m_pList->FacePath(face)),
                                           QSize(kFacePictureWidth, kFacePictureHeight));
        if (!image.isNull())
            painter->drawImage(option.rect.topLeft(), image);
        if (option.state & QStyle::State_HasFocus)
        {
            painter->save();
            QPen pen(option.palette.color(QPalette::Text), 1, Qt::DotLine);
            painter->setPen(pen);
            // drawRect with a one-pixel pen reaches one pixel past the rectangle's width and
            // height, hence the -1 to stay inside the row.
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }

private:
    CFaceListBox* m_pList;
};
} // namespace

CFaceListBox::CFaceListBox(QWidget* parent) : CWheelListBox(parent)
{
    setItemDelegate(new CFaceDelegate(this));
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Always on, because OnInitDialog adds the bar's width to the fixed width of the list.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    // Scrolling with the scroll bar selects the face on show.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this]
            {
                const int top = TopRow();
                // The comparison ends the exchange with the dialog's currentRowChanged handler:
                // once both agree on the row, neither moves the other again.
                if (top >= 0 && currentRow() != top)
                    setCurrentRow(top);
            });
}

std::string CFaceListBox::FacePath(const std::string& face) const
{
    // The name becomes part of a path, so one that is not plain gets an empty path instead of
    // reaching another folder.
    if (!IsPlainName(face))
        return {};
    const std::string folder =
        m_bUserFolder ? GetDataFolders().GetUFaceDir() : GetDataFolders().GetCFaceDir();
    return ResolveFileCase(folder + face + ".BMP");
}

int CFaceListBox::TopRow() const
{
    if (count() == 0)
        return -1;
    // The point (1, 1) lies in the row on show. If no row is found there although the list has
    // some, row 0 is assumed, so -1 stays reserved for an empty list.
    const QModelIndex top = indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

void CFaceListBox::ShowRow(int row)
{
    QListWidgetItem* shown = item(row);
    if (!shown)
        return;
    setCurrentRow(row);
    // Scrolling is asked for explicitly because selecting a row that is already current sends no
    // change signal that would scroll to it.
    scrollToItem(shown, QAbstractItemView::PositionAtTop);
}

CFaceSelectDlg::CFaceSelectDlg(QWidget* parent) : CPalDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("顔グラフィックの選択"));
    m_pList = Named(new CFaceListBox(this), kListId);
    m_pShowAll = Named(new CBmpButton(QStringLiteral("すべて表示(&A)"), this), kShowAllId);
    auto* buttons = new QVBoxLayout;
    m_pOk = AddButton(IDOK, QStringLiteral("OK"));
    buttons->addWidget(m_pOk);
    buttons->addWidget(AddButton(IDCANCEL, QStringLiteral("キャンセル")));
    buttons->addWidget(AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)")));
    buttons->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(Named(pagelayout::BuddyLabel(QStringLiteral("グラフィック(&G)"), m_pList, this), 1440));
    left->addWidget(m_pList);
    left->addWidget(m_pShowAll);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(14);
    layout->addLayout(left);
    layout->addLayout(buttons);
    // The window follows the layout's size, so the spacing OnInitDialog inserts later widens it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_pList, &QListWidget::currentRowChanged, this,
            [this](int row)
            {
                // The selected face is the one on show.
                if (row >= 0 && row != m_pList->TopRow())
                    m_pList->scrollToItem(m_pList->item(row), QAbstractItemView::PositionAtTop);
            });
    connect(m_pShowAll, &CBmpButton::BnClicked, this, &CFaceSelectDlg::OnShowAll);
}

bool CFaceSelectDlg::ReadFaceHeader(int& lowest, int& highest, int& sex, const std::string& folder,
                                    const std::string& face)
{
    FaceHeader header;
    // The name is checked before a path is built from it, and the outputs are written only after
    // the whole header has been read.
    if (!IsPlainName(face) || !ReadFaceHeaderFile(ResolveFileCase(folder + face + ".FGF"), header))
        return false;
    lowest = header.lowest;
    highest = header.highest;
    sex = header.sex;
    return true;
}

// With an age given, a face of ages 20 to 40 and sex 0 fits age 30 and sex 0, but not age 50 or
// sex 1. If the character's sex is not given, a matching age or a face of sex 2 is enough. Without
// an age, a range that includes -1 or an equal sex decides. With neither given nothing fits, which
// is why OnInitDialog starts such a character with all faces shown.
bool CFaceSelectDlg::Fits(int lowest, int highest, int sex, int age, int charSex)
{
    const bool sexGiven = charSex == 0 || charSex == 1;
    if (age != -1)
    {
        const bool ageFits = lowest <= age && age <= highest;
        return sexGiven ? ageFits && sex == charSex : ageFits || sex == 2;
    }
    return sexGiven && ((lowest <= -1 && -1 <= highest) || sex == charSex);
}

bool CFaceSelectDlg::FillList(bool all)
{
    m_pList->m_bUserFolder = m_bUserFolder;
    const std::string folder =
        m_bUserFolder ? GetDataFolders().GetUFaceDir() : GetDataFolders().GetCFaceDir();
    std::vector<std::string> faces;
    // If the listing itself answers false, the rows stay as they are and the result is still true;
    // false is kept for a listing that worked and found no picture.
    if (!CPdatDoc::ListFacePictures(faces, folder))
        return true;
    if (faces.empty())
        return false;
    // Keeps the currentRowChanged handler from scrolling while rows are removed and added. The
    // caller selects a row afterwards.
    const QSignalBlocker block(m_pList);
    m_pList->clear();
    for (const std::string& face : faces)
    {
        int lowest = 0;
        int highest = 0;
        int sex = 0;
        // A face without a readable header is listed only with "すべて表示".
        if (all || (ReadFaceHeader(lowest, highest, sex, folder, face) &&
                    Fits(lowest, highest, sex, m_nAge, m_nSex)))
            m_pList->addItem(QString::fromStdString(face));
    }
    return true;
}

bool CFaceSelectDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    m_pList->m_bUserFolder = m_bUserFolder;
    m_pShowAll->SetBitmap(GetBackground());
    const bool all = m_nAge == -1 && m_nSex == 2;
    m_pShowAll->SetCheckState(all ? 1 : 0);
    const int frame = 2 * m_pList->frameWidth();
    // Exactly one picture plus frame and scroll bar, so the top row is the only one visible.
    m_pList->setFixedSize(kFacePictureWidth + frame + m_pList->verticalScrollBar()->sizeHint().width(),
                          kFacePictureHeight + frame);
    // The list and the buttons alone make a window narrower than its title,
    // which a window manager would cut short: the room the title needs (in
    // the title bar's bold type, with the bar's icon and buttons) goes
    // between the list and the buttons.
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
    {
        // A title of 150 pixels needs 150 + 140 = 290; with a layout 230 wide, 60 are added. Index
        // 1 below is the place between the list column and the buttons.
        const int extra = QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + kTitleBarExtras -
                          box->sizeHint().width();
        if (extra > 0)
            box->insertSpacing(1, extra);
    }
    if (!FillList(all))
    {
        EditorMessageBox(this, kNoFaces,
                         QStringLiteral("顔ビットマップが見つかりません。\nキャラクタを追加するか、再セットア"
                                        "ップを実行してください。"),
                         editormsg::kOk, editormsg::kExclamation);
        // Queued, so that OnInitDialog returns first and the dialog is ended from the event loop.
        QMetaObject::invokeMethod(
            this, [this] { EndDialog(IDCANCEL); }, Qt::QueuedConnection);
        return true;
    }
    SelectCurrentFace();
    m_pOk->setEnabled(m_pList->currentRow() >= 0);
    return true;
}

void CFaceSelectDlg::SelectCurrentFace()
{
    const QList<QListWidgetItem*> found =
        m_pList->findItems(QString::fromStdString(m_strFaceName), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The match is exact and case-sensitive; a name not listed, for instance because its face does
    // not fit, falls back to the first row.
    if (!found.isEmpty())
        m_pList->ShowRow(m_pList->row(found.front()));
    else if (m_pList->count() > 0)
        m_pList->ShowRow(0);
}

void CFaceSelectDlg::OnShowAll()
{
    FillList(m_pShowAll->GetCheck() != 0);
    m_pList->setFocus();
    // Goes back to the face in m_strFaceName, not to the one last scrolled to, since scrolling
    // does not store a choice.
    SelectCurrentFace();
    // Switching to the fitting faces can leave the list empty, and then there is nothing to
    // confirm.
    m_pOk->setEnabled(m_pList->currentRow() >= 0);
}

void CFaceSelectDlg::OnOK()
{
    const int top = m_pList->TopRow();
    if (top < 0)
        return;
    // Stored before the base class ends the dialog; after a cancel the caller still finds the name
    // it passed in.
    m_strFaceName = m_pList->item(top)->text().toStdString();
    CPalDialog::OnOK();
}
