/*
 * Shows characters as rows with a tick, a face and a name, and lets the mouse and Space set ticks
 * up to a limit. The tick is a bit in each item's data: ToggleTick changes it for input and for
 * TickByName, and the delegate reads it back when it paints. Ticks are separate from the selected
 * row. SelChange is emitted here only by the input handlers, so code that changes ticks through
 * the methods gets no signal from them.
 */
#include "shell/MemberListBox.h"

#include "characters/CharCatalog.h"
#include "picture/DibBltParam.h"
#include "picture/DibPicture.h"
#include "picture/SysColor.h"
#include "shell/MemberChoice.h"
#include "widgets/PaintedButton.h"
#include "widgets/SurfaceImage.h"
#include "widgets/WidgetHost.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace
{
constexpr int kFlagsRole = Qt::UserRole;
constexpr int kTickBit = 1;
constexpr int kFaceX = 18;
constexpr int kFaceWidth = 48;
constexpr int kFacePictureWidth = 120;
constexpr int kFacePictureHeight = 128;
constexpr int kNameX = 72;
// The name area starts where the face ends, 18 + 48 = 66, and the text 6 pixels further in.
constexpr int kNameBackX = 66;
constexpr int kColorHighlight = 13;
constexpr int kColorHighlightText = 14;

QColor ColorOf(int index)
{
    const uint32_t c = GetSysColor(index);
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}
} // namespace

// Composes tick and face in an off-screen picture, copies that to the row and then draws the name
// on top with Qt. It is a child of the list, so Qt deletes it with the list.
class CMemberListBox::CDelegate : public QStyledItemDelegate
{
public:
    explicit CDelegate(CMemberListBox* list) : QStyledItemDelegate(list), m_pList(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), kItemHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        CDibPicture line;
        if (!line.Create(r.width(), r.height(), 16, GetWidgetHost().GetAppPalette()))
        {
            QMessageBox::warning(
                m_pList, QString(),
                QStringLiteral("ﾒﾓﾘが不足しています。他のｱﾌﾟﾘｹｰｼｮﾝを終了してから実行してください。"));
            return;
        }
        line.FillRect(0, 0, r.width(), r.height(), line.SysColor(kColorWindow), 10000);
        if (const CDibSurface* glyphs = GetWidgetHost().GetButtonGraphic(); glyphs && glyphs->IsValid())
        {
            const auto& cells = CPaintedButton::kCheckCells;
            const bool ticked = (index.data(kFlagsRole).toInt() & kTickBit) != 0;
            // The 16-pixel box is centred: a 48-pixel row puts it at y 16, and a row lower than 16
            // pixels at y 0.
            glyphs->BltKeyed(line, 1, std::max(0, (r.height() - 16) / 2),
                             ticked ? cells.checked : cells.unchecked, cells.row, 16, 16,
                             GetWidgetHost().GetTransparentColor(*glyphs));
        }
        if (const CDibPicture* face = m_pList->GetFace(index.data(Qt::DisplayRole).toString().toStdString()))
        {
            CDibBltParam param;
            param.dwFlags = DBF_KEY | DBF_SCALE;
            param.crKey = GetWidgetHost().GetTransparentColor(*face);
            param.nOpacity = 10000;
            param.nWidth = kFaceWidth;
            param.nHeight = r.height();
            // At most the top left 120 by 128 pixels are taken, less if the picture is smaller,
            // and scaled to 48 by the row height.
            face->Blt(line, kFaceX, 0, 0, 0, std::min(kFacePictureWidth, face->GetWidth()),
                      std::min(kFacePictureHeight, face->GetHeight()), &param);
        }
        DrawSurface(*painter, r.topLeft(), line);

        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const bool enabled = (option.state & QStyle::State_Enabled) != 0;
        // The highlight covers only the name area, so tick and face keep the window background.
        // This must follow DrawSurface, which would paint over it.
        const QRect back(r.x() + kNameBackX, r.y(), r.width() - kNameBackX, r.height());
        painter->fillRect(back, ColorOf(selected ? kColorHighlight : kColorWindow));
        painter->setPen(ColorOf(!enabled   ? kColorGrayText
                                : selected ? kColorHighlightText
                                           : kColorWindowText));
        painter->setFont(m_pList->font());
        painter->drawText(QRect(r.x() + kNameX, r.y(), r.width() - kNameX, r.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
        if ((option.state & QStyle::State_HasFocus) != 0)
            DrawFocusRect(*painter, back.adjusted(0, 1, -1, -1));
    }

private:
    CMemberListBox* m_pList;
};

CMemberListBox::CMemberListBox(QWidget* parent) : CWheelListBox(parent)
{
    setItemDelegate(new CDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

CMemberListBox::~CMemberListBox() = default;

int CMemberListBox::GetTickCount() const
{
    int n = 0;
    for (int i = 0; i < count(); ++i)
        n += IsTicked(i) ? 1 : 0;
    return n;
}

bool CMemberListBox::IsTicked(int index) const { return (GetFlags(index) & kTickBit) != 0; }

int CMemberListBox::GetFlags(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? it->data(kFlagsRole).toInt() : 0;
}

void CMemberListBox::SetFlags(int index, int flags)
{
    // Only the low 16 bits are kept; an index without an item is ignored.
    if (QListWidgetItem* it = item(index))
        it->setData(kFlagsRole, flags & 0xFFFF);
}

// Answers whether the tick changed. Clearing is always allowed, setting only while fewer than
// m_nLimit rows are ticked: with a limit of 3, a fourth tick is refused until one is cleared.
bool CMemberListBox::ToggleTick(int index)
{
    if (index < 0 || index >= count())
        return false;
    const int flags = GetFlags(index);
    if ((flags & kTickBit) == 0 && GetTickCount() >= m_nLimit)
        return false;
    SetFlags(index, flags ^ kTickBit);
    viewport()->update();
    return true;
}

// Answers the row that is ticked afterwards, or -1 if the name is absent or the limit refuses it.
// A row already ticked is left alone, since toggling would clear it.
int CMemberListBox::TickByName(const std::string& name)
{
    const int index = FindName(name);
    if (index < 0 || IsTicked(index))
        return index;
    return ToggleTick(index) ? index : -1;
}

// Pass -1 to find the first tick, then each result in turn until -1 comes back.
int CMemberListBox::FindNextTicked(int after) const
{
    for (int i = std::max(0, after + 1); i < count(); ++i)
        if (IsTicked(i))
            return i;
    return -1;
}

void CMemberListBox::ClearTicks()
{
    for (int i = 0; i < count(); ++i)
        SetFlags(i, GetFlags(i) & ~kTickBit);
    viewport()->update();
}

void CMemberListBox::AddName(const std::string& name)
{
    auto* it = new QListWidgetItem(QString::fromStdString(name), this);
    it->setData(kFlagsRole, 0);
}

std::string CMemberListBox::GetName(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? it->text().toStdString() : std::string();
}

int CMemberListBox::FindName(const std::string& name) const
{
    for (int i = 0; i < count(); ++i)
        if (memberchoice::SameName(GetName(i), name))
            return i;
    return -1;
}

const CDibPicture* CMemberListBox::GetFace(const std::string& name)
{
    auto found = m_Faces.find(name);
    if (found == m_Faces.end())
    {
        // A failed load is cached as null too, so painting does not try the file again each time.
        // The picture belongs to m_Faces.
        auto face = std::make_unique<CDibPicture>();
        std::string path;
        if (!GetCharCatalog().GetFacePathByName(path, name) ||
            !face->LoadFile(path.c_str(), GetWidgetHost().GetAppPalette()))
            face.reset();
        found = m_Faces.emplace(name, std::move(face)).first;
    }
    return found->second.get();
}

void CMemberListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
    {
        CWheelListBox::mousePressEvent(event);
        return;
    }
    if (m_bReadOnly)
        return;
    const QPoint at = event->position().toPoint();
    const int index = ItemFromPoint(nullptr, at.x(), at.y());
    if (index < 0)
        return;
    // The tick changes before the base class handles the click, so anything reacting to the new
    // current row already sees it.
    const bool toggled = ToggleTick(index);
    if (index == currentRow())
    {
        // The current item does not change: the tick alone is news.
        if (toggled || hasFocus())
            emit SelChange();
        setFocus(Qt::MouseFocusReason);
    }
    else
        CWheelListBox::mousePressEvent(event);
    viewport()->update();
}

void CMemberListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends the second press of a double click here, not to mousePressEvent, so read-only is
    // checked again.
    if (m_bReadOnly)
        return;
    CWheelListBox::mouseDoubleClickEvent(event);
}

void CMemberListBox::keyPressEvent(QKeyEvent* event)
{
    if (m_bReadOnly)
        return;
    switch (event->key())
    {
    case Qt::Key_Space:
        // Without a current row currentRow is -1, which ToggleTick refuses.
        if (ToggleTick(currentRow()))
            emit SelChange();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        CWheelListBox::keyPressEvent(event);
        return;
    default:
        // Ignored keys go on to the parent widget, so a dialog can still act on Enter or Escape.
        event->ignore();
        return;
    }
}
