/*
 * Shows characters as rows with a face and columns of catalogue data. The list items hold just the
 * names; on each paint the delegate asks the list for the face path by name and for the column
 * texts by row number. The rows must therefore stand in the same order as the catalogue's view.
 * Without a catalogue the rows show names alone.
 */
#include "chareditor/CharListBox.h"

#include "characters/CharCatalog.h"
#include "chareditor/FaceImage.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace
{
// Draws a character row: the face on the window colour, then the columns.
class CCharRowDelegate : public QStyledItemDelegate
{
public:
    explicit CCharRowDelegate(CCharListBox* list) : QStyledItemDelegate(list), m_pList(list) {}

    // Every row gets the same height, which setUniformItemSizes in the list's constructor depends
    // on.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(1, CCharListBox::kRowHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect row = option.rect;
        const QPalette& palette = m_pList->palette();
        painter->fillRect(row, palette.color(QPalette::Base));
        // The face: 48 pixels wide, squeezed into the visible height of a row cut off at the bottom.
        const int top = row.top() + std::max(0, (row.height() - CCharListBox::kRowHeight) / 2);
        const int visible = std::min(CCharListBox::kRowHeight, m_pList->viewport()->height() - top);
        const std::string name = index.data().toString().toStdString();
        // A row whose top lies at or below the viewport's lower edge gives zero or less, and no
        // picture is loaded for it.
        if (visible > 0)
        {
            const QImage face =
                LoadFaceImage(QString::fromStdString(m_pList->FacePathOf(name, index.row())),
                              QSize(48, visible), m_pList->IsOlderFormFace(name, index.row()));
            if (!face.isNull())
                painter->drawImage(QPoint(row.left() + 1, top), face);
        }

        // The highlight starts right of the face column, so a selected face keeps its own colours.
        QRect text = row.adjusted(CCharListBox::kFaceColumn, 0, 0, 0);
        const bool enabled = m_pList->isEnabled();
        // A disabled list shows its selected rows like the others, in grey and without the
        // highlight.
        const bool selected = enabled && (option.state & QStyle::State_Selected);
        const QColor ink = !enabled   ? QColor(128, 128, 128)
                           : selected ? palette.color(QPalette::HighlightedText)
                                      : palette.color(QPalette::Text);
        painter->fillRect(text,
                          selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
        painter->setPen(ink);
        painter->setFont(m_pList->font());
        // The text's top lies at the middle of the row.
        const int y = row.top() + row.height() / 2;
        const int lineHeight = painter->fontMetrics().height();
        // Draws one caption, cut off at its column's edge so that long text cannot run into the
        // next. The indent moves the text but not the clipping, and restore brings back the
        // painter's earlier clip.
        auto column = [&](int left, int width, const QString& caption, int indent)
        {
            const QRect cell(left, y, width, lineHeight);
            painter->save();
            painter->setClipRect(cell.intersected(row));
            painter->drawText(cell.adjusted(indent, 0, 0, 0),
                              Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
            painter->restore();
        };
        if (m_pList->NameOnly())
            column(text.left(), text.width(), index.data().toString(), 5);
        else
        {
            int x = text.left();
            column(x, CCharListBox::kNameWidth, index.data().toString(), 5);
            x += CCharListBox::kNameWidth;
            const QStringList texts = m_pList->ColumnTexts(index.row());
            const int widths[] = {CCharListBox::kRatingWidth, CCharListBox::kResultsWidth,
                                  CCharListBox::kGamesWidth, CCharListBox::kSexWidth};
            for (int i = 0; i < texts.size(); ++i)
            {
                // The fifth text, the age, has no fixed width and takes what is left.
                // QRect::right() is the last pixel inside, hence the + 1: with right() at 249 and
                // x at 230, 20 pixels remain.
                const int width = i < 4 ? widths[i] : std::max(0, text.right() + 1 - x);
                column(x, width, texts[i], 0);
                x += width;
            }
        }
        if (option.state & QStyle::State_HasFocus)
        {
            painter->save();
            painter->setPen(QPen(palette.color(QPalette::Text), 1, Qt::DotLine));
            // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
            // height, so it is shrunk to stay inside the row.
            painter->drawRect(text.adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }

private:
    CCharListBox* m_pList;
};
} // namespace

CCharListBox::CCharListBox(QWidget* parent) : CWheelListBox(parent)
{
    setItemDelegate(new CCharRowDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    // A scroll bar that is always there keeps the room for the columns the same however many rows
    // there are.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont rowFont(QStringLiteral("Noto Sans CJK JP"));
    rowFont.setPixelSize(12);
    setFont(rowFont);
}

void CCharListBox::SetVisibleRows(int rows)
{
    m_nVisibleRows = rows;
    // The frame is added on both sides so that the viewport holds exactly that many whole rows.
    setFixedHeight(rows * kRowHeight + 2 * frameWidth());
}

// Looks the face up by name and ignores the row, so it does not depend on the order of the view.
// The path is empty without a catalogue.
std::string CCharListBox::FacePathOf(const std::string& name, int) const
{
    std::string path;
    if (m_pCatalog)
        m_pCatalog->GetFacePathByName(path, name);
    return path;
}

// Returns the texts right of the name for a row, which is taken as an index into the catalogue's
// view. The order must match the widths in the delegate's paint.
QStringList CCharListBox::ColumnTexts(int row) const
{
    QStringList texts;
    if (!m_pCatalog)
        return texts;
    using Getter = bool (CCharCatalog::*)(std::string&, int) const;
    for (const Getter getter :
         {&CCharCatalog::GetViewRatingText, &CCharCatalog::GetViewAverageText,
          &CCharCatalog::GetViewGamesText, &CCharCatalog::GetViewSexText, &CCharCatalog::GetViewAgeText})
    {
        std::string text;
        (m_pCatalog->*getter)(text, row);
        // The text is added whatever the getter returned, so that later columns keep their places.
        texts << QString::fromStdString(text);
    }
    return texts;
}

// Goes through the rows from top to bottom, so the names come in list order and not in the order
// they were selected.
QStringList CCharListBox::SelectedTexts() const
{
    QStringList texts;
    for (int i = 0; i < count(); ++i)
    {
        if (item(i)->isSelected())
            texts << item(i)->text();
    }
    return texts;
}

// Selects the first row whose text equals the given one, case included, without the list sending
// signals. When none matches, the old selection is gone all the same and the caller must choose
// another row.
bool CCharListBox::SelectExact(const QString& text)
{
    const QSignalBlocker block(this);
    clearSelection();
    for (int i = 0; i < count(); ++i)
    {
        if (item(i)->text() == text)
        {
            setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
            return true;
        }
    }
    return false;
}
