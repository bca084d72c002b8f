/*
 * Shows a list of yaku in two columns, with the name at the left and the value at the right. Each
 * row is a single list item: its text is the name, and the value travels beside it under a role of
 * its own. A delegate paints both, asking the list for the tab stop at each paint, while NameAt
 * and ValueAt read the same two item fields back.
 */
#include "screen/WinYakuListBox.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace
{
// Roles from Qt::UserRole upwards are free for applications, so the value cannot collide with the
// roles Qt uses itself.
constexpr int kValueRole = Qt::UserRole + 1;
const QColor kInk(94, 73, 65);
const QColor kPaper(0xfb, 0xf8, 0xee);
const QColor kSelection(0xe8, 0xd9, 0xb4);

class CRowDelegate : public QStyledItemDelegate
{
public:
    explicit CRowDelegate(CWinYakuListBox& list) : QStyledItemDelegate(&list), m_List(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The painter is shared with the rows painted after this one, so the font and pen set here
        // are undone by restore().
        painter->save();
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        painter->fillRect(option.rect, selected ? kSelection : kPaper);
        painter->setFont(option.font);
        painter->setPen(kInk);
        const QRect r = option.rect.adjusted(2, 0, 0, 0);
        // The text starts 2 pixels in and its width is 2 less than the tab stop, so the name's box
        // ends at the stop: with a stop of 100 it covers 98 pixels from pixel 2.
        painter->drawText(QRect(r.left(), r.top(), m_List.GetTabStop() - 2, r.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, index.data().toString());
        // The values are as wide as each other: they end at the row's right
        // edge, which is where the tab stop puts them.
        painter->drawText(option.rect.adjusted(0, 0, -2, 0),
                          Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(kValueRole).toString());
        painter->restore();
    }

private:
    const CWinYakuListBox& m_List;
};
} // namespace

CWinYakuListBox::CWinYakuListBox(QWidget* parent) : QListWidget(parent)
{
    // The view does not take ownership of a delegate; this one is deleted with the list because
    // its constructor passes the list as its parent.
    setItemDelegate(new CRowDelegate(*this));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette colours = palette();
    // The area below the last row is not painted by the delegate, so the palette has to give it
    // the same paper colour.
    colours.setColor(QPalette::Base, kPaper);
    colours.setColor(QPalette::Text, kInk);
    setPalette(colours);
}

void CWinYakuListBox::SetTabStop(int pixels)
{
    m_nTabStop = pixels;
    // Rows hold no copy of the tab stop, so a repaint is enough to move the columns.
    viewport()->update();
}

void CWinYakuListBox::AddRow(const QString& name, const QString& value)
{
    // Giving the list as parent appends the item and makes the list its owner.
    auto* item = new QListWidgetItem(name, this);
    item->setData(kValueRole, value);
}

QString CWinYakuListBox::NameAt(int row) const
{
    const QListWidgetItem* it = item(row);
    // item() returns null for a row outside the list, which gives an empty string here, as it does
    // in ValueAt.
    return it ? it->text() : QString();
}

QString CWinYakuListBox::ValueAt(int row) const
{
    const QListWidgetItem* it = item(row);
    return it ? it->data(kValueRole).toString() : QString();
}
