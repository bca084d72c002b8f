/*
 * Puts widgets into chosen states, grabs them as images and checks the pixels. No stored reference
 * pictures are involved: a test asks that states differ from one another, that an area holds more
 * than two colours, or that a given pixel has an expected colour. The grabs collect in a vector of
 * captioned shots and several checks address them by index, so the order in which a test takes its
 * shots is part of the test. At its end a test lays the shots out on one page and saves it.
 * Windows are shown active before a grab, since focus is part of what some pictures show.
 */
#include "widgets/AkaPaiSelectDlg.h"
#include "widgets/BmpButton.h"
#include "widgets/CellSelectStatic.h"
#include "widgets/ChoiceComboBox.h"
#include "widgets/ControlId.h"
#include "widgets/DeleteReadOnlyDlg.h"
#include "widgets/GameExitDlg.h"
#include "widgets/InputComboBox.h"
#include "widgets/LabelStatic.h"
#include "widgets/LeaveParlourDlg.h"
#include "widgets/LineInputDlg.h"
#include "widgets/OpenRiichiDlg.h"
#include "widgets/PaiPickStatic.h"
#include "widgets/PaiSelectDlg.h"
#include "widgets/PaiSelectStatic.h"
#include "widgets/PalPropertyPage.h"
#include "widgets/PalPropertySheet.h"
#include "widgets/PalSliderCtrl.h"
#include "widgets/PictureStatic.h"
#include "widgets/RadioBtn.h"
#include "widgets/RegisterNameDlg.h"
#include "widgets/ScaleStatic.h"
#include "widgets/SelectablePropertySheet.h"
#include "widgets/SkinTabCtrl.h"
#include "widgets/SoundDlg.h"
#include "widgets/TileDesignListBox.h"
#include "widgets/TransGroupBox.h"
#include "widgets/TransStatic.h"
#include "widgets/WheelListBox.h"
#include "tests/widgets/WidgetTestHost.h"
#include "tests/widgets/WidgetTestUtil.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <set>
#include <utility>

// Pictures of every control in each state, every small dialog, sheets and the
// tile controls, written into the build folder for a person to look at. Each
// test checks what its pictures show: every state draws apart from the
// others, and the parts that must show do.

namespace
{
// One grabbed picture. The caption is printed above it on the page and also names it in failure
// messages.
struct Shot
{
    QString caption;
    QImage image;
};

// Lays shots out in rows under their captions on a white page.
QImage Page(const std::vector<Shot>& shots, int columns)
{
    // The captions contain Japanese text, so a CJK font is asked for by name. Its height sets the
    // room kept above each picture.
    const QFont captionFont(QStringLiteral("Noto Sans CJK JP"), 8);
    const int captionH = QFontMetrics(captionFont).height() + 2;
    int cellW = 0;
    int cellH = 0;
    for (const Shot& s : shots)
    {
        cellW = std::max(cellW, s.image.width());
        cellH = std::max(cellH, s.image.height());
    }
    // Cells share the size of the largest picture plus a gap, so shots of different sizes can
    // stand on one page without overlapping.
    cellW += 16;
    cellH += captionH + 12;
    // Rounds up, so a last row that is not full still gets its space: 15 shots in 3 columns give
    // (15 + 2) / 3 = 5 rows, and 16 would give 6.
    const int rows = (static_cast<int>(shots.size()) + columns - 1) / columns;
    QImage page(columns * cellW + 8, rows * cellH + 8, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.setFont(captionFont);
    for (std::size_t i = 0; i < shots.size(); ++i)
    {
        // The remainder picks the column and the quotient the row: with 3 columns, shot 4 lands in
        // column 1 of row 1, both counted from zero.
        const int x = 8 + static_cast<int>(i) % columns * cellW;
        const int y = 8 + static_cast<int>(i) / columns * cellH;
        p.setPen(Qt::black);
        // drawText() takes the baseline, not the top. Stopping 4 pixels short of the picture
        // leaves room for the parts of letters below the baseline.
        p.drawText(x, y + captionH - 4, shots[i].caption);
        p.drawImage(x, y + captionH, shots[i].image);
    }
    return page;
}

void Save(const QImage& image, const QString& name)
{
    // The file format follows from the name's extension. A failed write is reported without ending
    // the test.
    EXPECT_TRUE(image.save(GalleryPath(name))) << name.toStdString();
}

// QImage treats images of different formats as unequal, which would let a check for a difference
// pass for no reason. One fixed format without alpha rules that out, and its pixels can be
// compared directly with qRgb().
QImage Grab(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The number of colours in a part of a picture (the whole when empty), up to
// a few: a part where nothing was drawn holds one or two.
int Colours(const QImage& image, QRect part = {})
{
    if (part.isEmpty())
        part = image.rect();
    // Clipping keeps pixel() inside the picture. A part that lies wholly outside becomes empty and
    // counts 0 colours.
    part &= image.rect();
    std::set<QRgb> seen;
    // Both loops stop at 8 colours, which saves scanning large pictures. The result is therefore
    // good for lower bounds such as "more than 2", not as an exact count.
    for (int y = part.top(); y <= part.bottom() && seen.size() < 8; ++y)
        for (int x = part.left(); x <= part.right() && seen.size() < 8; ++x)
            seen.insert(image.pixel(x, y));
    return static_cast<int>(seen.size());
}

// Whether every picture of a list differs from every other (but pairs meant
// to look alike).
void ExpectAllApart(const std::vector<Shot>& shots, std::size_t from, std::size_t to,
                    const std::set<std::pair<std::size_t, std::size_t>>& alike = {})
{
    for (std::size_t i = from; i < to; ++i)
        for (std::size_t j = i + 1; j < to; ++j)
        {
            // The pairs are counted from the start of the range and have the smaller index first,
            // as j runs above i. With from = 7, the pair {5, 6} exempts shots 12 and 13.
            if (alike.contains({i - from, j - from}))
                continue;
            EXPECT_NE(shots[i].image, shots[j].image)
                << shots[i].caption.toStdString() << " looks like " << shots[j].caption.toStdString();
        }
}

// A control alone in a window of its own size.
QImage GrabAlone(QWidget* window, QWidget* control)
{
    // The window takes the control's size, so the control must have been sized before this call.
    window->resize(control->size());
    ShowActive(window);
    return control->grab().toImage();
}

// A dialog of the program holding one control, shown active so that focus shows.
struct Stage
{
    CPalDialog dialog{100};

    explicit Stage(QWidget* (*make)(QWidget*) = nullptr, QSize size = QSize(220, 40))
    {
        dialog.resize(size);
        if (make)
            make(&dialog);
        dialog.EnsureInitialised();
    }
};
} // namespace

TEST(Gallery, PaintedButtonsInEveryState)
{
    std::vector<Shot> shots;
    struct State
    {
        const char* caption;
        int check;
        bool enabled;
        bool focus;
    };
    // The order matters: positions 5 and 6 are named below as a pair that may look alike.
    // "focused" has the same check state as "checked", so the focus box alone has to tell those
    // two apart.
    const State states[] = {
        {"unchecked", 0, true, false},    {"checked", 1, true, false},     {"state 2", 2, true, false},
        {"focused", 1, true, true},       {"disabled", 0, false, false},   {"disabled checked", 1, false, false},
        {"disabled state 2", 2, false, false},
    };
    for (const bool radio : {false, true})
    {
        for (const State& s : states)
        {
            // A fresh dialog for each state keeps focus and check marks of the previous one out of
            // the picture.
            CPalDialog dialog(100);
            dialog.resize(200, 34);
            dialog.EnsureInitialised();
            CPaintedButton* button = nullptr;
            if (radio)
                button = new CRadioBtn(QStringLiteral("メニューに戻る(&M)"), &dialog);
            else
                button = new CBmpButton(QStringLiteral("キャラクターの声(&V)"), &dialog);
            // The button gets the dialog's background picture to paint with. It is fetched after
            // EnsureInitialised(), in the same order as in the settings pages further down, which
            // fetch theirs in OnInitDialog().
            button->SetBitmap(dialog.GetBackground());
            button->setGeometry(8, 7, 180, 20);
            button->SetCheckState(s.check);
            button->setEnabled(s.enabled);
            // Focus is settled after the window is active. In the other states it is parked on the
            // dialog itself; a focus box on the plain "checked" button would make it equal to
            // "focused" and fail the comparison.
            ShowActive(&dialog);
            if (s.focus)
                button->setFocus(Qt::OtherFocusReason);
            else
                dialog.setFocus();
            // Check buttons fill shots 0 to 6 and radio buttons 7 to 13, in the same order of
            // states, so a state's two pictures lie 7 apart.
            shots.push_back({QString::fromLatin1(radio ? "radio " : "check ") + QString::fromLatin1(s.caption),
                             Grab(&dialog)});
        }
    }
    // Without caption: the glyph alone with its focus box.
    {
        CPalDialog dialog(100);
        dialog.resize(60, 34);
        dialog.EnsureInitialised();
        auto* box = new CBmpButton(QString(), &dialog);
        box->SetBitmap(dialog.GetBackground());
        box->SetShowCaption(false);
        box->setGeometry(8, 7, 20, 20);
        box->SetCheckState(1);
        ShowActive(&dialog);
        box->setFocus();
        shots.push_back({QStringLiteral("glyph only, focused"), Grab(&dialog)});
        // The glyph and its focus box show.
        EXPECT_GT(Colours(shots.back().image, QRect(4, 3, 28, 28)), 2);
    }
    // Each state of each kind of button has a picture of its own, and the
    // two kinds differ. Disabled, the third state shows as a greyed mark, as
    // a checked button does.
    const std::size_t kinds = std::size(states);
    const std::set<std::pair<std::size_t, std::size_t>> disabledMarks = {{5, 6}};
    ExpectAllApart(shots, 0, kinds, disabledMarks);
    // The radio buttons, shots 7 to 13. The glyph without caption is shot 14 and stays out of both
    // ranges, as it has no counterpart.
    ExpectAllApart(shots, kinds, 2 * kinds, disabledMarks);
    for (std::size_t i = 0; i < kinds; ++i)
        EXPECT_NE(shots[i].image, shots[kinds + i].image) << states[i].caption;
    Save(Page(shots, 3), QStringLiteral("buttons.png"));
}

TEST(Gallery, LabelsFramesAndPictures)
{
    std::vector<Shot> shots;
    // One dialog carries all the controls of this test. The pixel checks below repeat the
    // coordinates given here, so moving a control means moving its check as well.
    CPalDialog dialog(100);
    dialog.resize(460, 300);
    dialog.EnsureInitialised();
    auto* box = new CTransGroupBox(QStringLiteral("パターン"), &dialog);
    box->setGeometry(10, 10, 200, 70);
    auto* inBox = new CBmpButton(QStringLiteral("効果音(&E)"), box);
    inBox->SetBitmap(dialog.GetBackground());
    // Relative to the group frame, which is the parent: (10, 30) in the frame is (20, 40) in the
    // dialog.
    inBox->setGeometry(10, 30, 150, 20);
    auto* boxOff = new CTransGroupBox(QStringLiteral("無効な枠"), &dialog);
    boxOff->setGeometry(230, 10, 200, 70);
    boxOff->EnableBox(false);
    auto* label = new CTransStatic(QStringLiteral("次の方法で終了しますか？"), &dialog);
    label->setGeometry(10, 90, 220, 20);
    auto* labelOff = new CTransStatic(QStringLiteral("設定名(&N):"), &dialog);
    labelOff->setGeometry(230, 90, 200, 20);
    labelOff->EnableBox(false);
    auto* number = new CNumberStatic(&dialog);
    number->setGeometry(10, 115, 60, 20);
    number->SetNumber(7);
    auto* chart = new CScaleStatic(&dialog);
    chart->setGeometry(10, 145, 190, 120);
    chart->m_nCount = 12;
    // The values lie on both sides of zero, from -200 to 150, so the chart has to draw in both
    // directions.
    const int values[13] = {0, 20, 45, 30, -10, -40, 150, 60, 10, -90, -200, -30, 25};
    for (int i = 0; i < 13; ++i)
        chart->m_nValues[static_cast<std::size_t>(i)] = values[i];

    // A face on the colour key, shown scaled over the background.
    QTemporaryDir dir;
    CDibPicture face;
    face.Create(120, 128, 16);
    // Fills the whole picture with the key colour first; the skin, the eyes and the mouth are then
    // painted over it. What stays green is the border that must not show later.
    face.FillRect(0, 0, 120, 128, DibRgb(0, 255, 0), 10000);
    face.FillRect(25, 20, 70, 90, DibRgb(240, 200, 170), 10000);
    face.FillRect(40, 50, 10, 10, DibRgb(30, 30, 30), 10000);
    face.FillRect(70, 50, 10, 10, DibRgb(30, 30, 30), 10000);
    face.FillRect(48, 85, 24, 6, DibRgb(180, 40, 40), 10000);
    const QString path = dir.filePath(QStringLiteral("face.bmp"));
    // The frames are given a path, not a picture, so the face has to exist as a file. Without it
    // the checks below mean nothing, hence the ASSERT. The folder is removed when dir goes out of
    // scope.
    ASSERT_EQ(face.SaveFile(path.toLocal8Bit().constData(), 1), 0);
    auto* frame = new CLabelStatic(&dialog);
    frame->move(230, 150);
    // The 120 by 128 face goes into a 48 by 56 frame here. The second frame has the picture's own
    // size, so a point of the face can be found in the grab by adding the frame's position.
    frame->SetLayout(120, 128, 48, 56, QRect(230, 150, 48, 56), true);
    frame->SetUseBackground(true);
    frame->SetText(path, true);
    auto* frameNatural = new CLabelStatic(&dialog);
    frameNatural->move(290, 120);
    frameNatural->SetLayout(120, 128, 120, 128, QRect(290, 120, 120, 128), true);
    frameNatural->SetUseBackground(true);
    frameNatural->SetText(path, false);
    // Without the button graphic the picture control is left out, and the rest of the test still
    // runs.
    if (const CDibSurface* glyphs = TestHost().GetButtonGraphic())
    {
        auto* picture = new CPictureStatic(&dialog);
        picture->setGeometry(80, 115, 64, 16);
        picture->Setup(nullptr, glyphs, QRect(16, 89, 64, 16));
    }
    ShowActive(&dialog);
    shots.push_back({QStringLiteral("group frames, labels, number, chart, face frames, picture"), Grab(&dialog)});
    // A reference into the vector: it must not be used after the next push_back, which may move
    // the shots.
    const QImage& all = shots.back().image;
    // The face shows in both frames, the colour key around it nowhere.
    const QColor skin = all.pixelColor(290 + 60, 120 + 60);
    // The picture is stored with 16 bits per pixel, so 240, 200, 170 comes back slightly changed.
    // The limits leave about 20 either way.
    EXPECT_TRUE(skin.red() > 220 && skin.green() > 180 && skin.green() < 220 && skin.blue() > 150 &&
                skin.blue() < 190)
        << skin.name().toStdString();
    // Point (3, 3) lies outside the skin, where the file holds the key colour.
    EXPECT_NE(all.pixel(290 + 3, 120 + 3), qRgb(0, 255, 0));
    EXPECT_GT(Colours(all, QRect(230, 150, 48, 56)), 2);
    for (int y = 120; y < 120 + 128; ++y)
        for (int x = 290; x < 290 + 120; ++x)
            ASSERT_NE(all.pixel(x, y), qRgb(0, 255, 0)) << "colour key at " << x << "," << y;
    // The chart, the labels and the number are drawn.
    EXPECT_GT(Colours(all, QRect(10, 145, 190, 120)), 2);
    EXPECT_GT(Colours(all, QRect(10, 90, 220, 20)), 2);
    EXPECT_GT(Colours(all, QRect(10, 115, 60, 20)), 2);

    // A label whose text got shorter, and a group caption likewise: nothing
    // of the longer texts stays behind them.
    label->setText(QStringLiteral("短い"));
    box->SetText(QStringLiteral("声"));
    shots.push_back({QStringLiteral("after shorter texts"), Grab(&dialog)});
    // Emptying both texts gives the reference for what belongs behind them.
    label->setText(QString());
    box->SetText(QString());
    const QImage empty = Grab(&dialog);
    // Starts 50 pixels into the label, past the short text, and runs to the label's right edge at
    // 230. The caption strip below likewise ends at the frame's right edge, 10 + 200 = 210 less
    // the last 10 pixels.
    const QRect pastShortLabel(60, 90, 170, 20);
    const QRect pastShortCaption(40, 10, 160, 14);
    EXPECT_EQ(shots.back().image.copy(pastShortLabel), empty.copy(pastShortLabel));
    EXPECT_EQ(shots.back().image.copy(pastShortCaption), empty.copy(pastShortCaption));
    // Guards the two comparisons above: if the short texts had not been drawn at all, those would
    // pass as well.
    EXPECT_NE(shots.back().image, empty);
    Save(Page(shots, 1), QStringLiteral("labels.png"));
}

TEST(Gallery, ListsSliderAndCellSelector)
{
    std::vector<Shot> shots;
    {
        CPalDialog dialog(100);
        dialog.resize(260, 200);
        dialog.EnsureInitialised();
        auto* list = new CWheelListBox(&dialog);
        list->setGeometry(10, 10, 240, 120);
        for (const char* name : {"リーチ", "一発", "門前清自摸和", "平和", "断么九", "一盃口", "役牌", "三色同順"})
            list->addItem(QString::fromUtf8(name));
        list->setCurrentRow(2);
        auto* combo = new CChoiceComboBox(&dialog);
        combo->setGeometry(10, 140, 160, 26);
        combo->Refill(1);
        combo->SetSel(5);
        ShowActive(&dialog);
        shots.push_back({QStringLiteral("wheel list, sort keys"), Grab(&dialog)});
        EXPECT_GT(Colours(shots.back().image, list->geometry()), 2);
        EXPECT_GT(Colours(shots.back().image, combo->geometry()), 2);
    }
    // The list with several designs comes first, as shot 1, and the one with a single design
    // follows as shot 2. The comparison after the loop relies on these positions.
    for (const bool multiple : {true, false})
    {
        CPalDialog dialog(100);
        dialog.resize(260, 200);
        dialog.EnsureInitialised();
        auto* list = new CTileDesignListBox(&dialog);
        list->setGeometry(10, 10, 240, 180);
        auto designs = std::make_unique<CDibPicture>();
        // If the bitmap cannot be loaded, a blank picture three design bands high takes its place,
        // so the list still has something to work with.
        if (!LoadModuleBitmap16(242, *designs))
            designs->Create(72, 3 * CTileDesignListBox::kDesignBand, 16);
        // The list takes over ownership of the picture; designs is empty from here on.
        list->SetDesigns(std::move(designs));
        list->SetMultiple(multiple);
        list->SetFlag(0, 1);
        // Flag 2 and row 1 are used below, so the list has to have room for more than two designs.
        if (multiple && list->GetCapacity() > 2)
        {
            list->SetFlag(2, 1);
            list->item(1)->setSelected(true);
        }
        ShowActive(&dialog);
        list->setFocus();
        // NoUpdate moves the current row without touching the selection. A plain setCurrentRow()
        // could select or deselect rows and change the state the picture is meant to show.
        list->setCurrentRow(multiple ? 1 : 0, QItemSelectionModel::NoUpdate);
        shots.push_back({QString::fromLatin1(multiple ? "tile designs, several in use" : "tile designs, one in use"),
                         Grab(&dialog)});
        EXPECT_GT(Colours(shots.back().image, list->geometry()), 2);
    }
    EXPECT_NE(shots[1].image, shots[2].image) << "several designs in use look like one";
    {
        CPalDialog dialog(100);
        dialog.resize(480, 40);
        dialog.EnsureInitialised();
        auto* chat = new CInputComboBox(&dialog);
        chat->setGeometry(8, 6, 460, 28);
        chat->lineEdit()->setText(QStringLiteral("よろしくお願いします"));
        ShowActive(&dialog);
        shots.push_back({QStringLiteral("chat input"), Grab(&dialog)});
        EXPECT_GT(Colours(shots.back().image, chat->geometry()), 2);
    }
    // Remembers where the slider pictures begin, so that they are compared among themselves and
    // not with the lists before them.
    const std::size_t firstSlider = shots.size();
    struct SliderState
    {
        const char* caption;
        int value;
        bool focus;
        bool enabled;
    };
    for (const SliderState& s : {SliderState{"slider minimum", 0, false, true}, SliderState{"slider middle", 5, false, true},
                                 SliderState{"slider maximum, focused", 10, true, true},
                                 SliderState{"slider disabled", 3, false, false}})
    {
        CPalDialog dialog(100);
        dialog.resize(90, 40);
        dialog.EnsureInitialised();
        auto* slider = new CPalSliderCtrl(&dialog);
        slider->SetThumb(nullptr, TestHost().GetButtonGraphic(), dialog.GetBackground());
        slider->move(9, 5);
        slider->setRange(0, 10);
        slider->setValue(s.value);
        slider->setEnabled(s.enabled);
        ShowActive(&dialog);
        if (s.focus)
            slider->setFocus();
        else
            dialog.setFocus();
        shots.push_back({QString::fromLatin1(s.caption), Grab(&dialog)});
    }
    // The thumb moves with the value; a disabled slider looks apart.
    ExpectAllApart(shots, firstSlider, shots.size());
    {
        // The cell selector over a picture with a backdrop and the two frames.
        CDibPicture picture;
        // The picture is declared before the dialog and so outlives the control, which is handed a
        // pointer to it. The top part holds four cells 70 pixels apart, at x = 8, 78, 148 and 218;
        // the part from row 400 down holds the two frames.
        picture.Create(300, 500, 16);
        picture.FillRect(0, 0, 300, 400, DibRgb(40, 90, 60), 10000);
        for (int i = 0; i < 4; ++i)
            picture.FillRect(8 + i * 70, 8, 52, 80, DibRgb(200, 190, 150), 10000);
        picture.FillRect(0, 400, 136, 99, DibRgb(0, 255, 0), 10000);
        for (const int fx : {0, 68})
        {
            // The left frame is white and the right one yellow, so the chosen cell can be told
            // from the rest by colour.
            const uint32_t c = fx ? DibRgb(255, 220, 0) : DibRgb(255, 255, 255);
            picture.FillRect(fx, 400, 68, 3, c, 10000);
            // The four bars are 3 pixels thick and stay inside a frame of 68 by 99: the bottom one
            // starts at 400 + 99 - 3 = 496, the right one at 68 - 3 = 65 from the frame's left.
            picture.FillRect(fx, 496, 68, 3, c, 10000);
            picture.FillRect(fx, 400, 3, 99, c, 10000);
            picture.FillRect(fx + 65, 400, 3, 99, c, 10000);
        }
        CPalDialog dialog(100);
        dialog.resize(300, 110);
        dialog.EnsureInitialised();
        auto* cells = new CCellSelectStatic(&dialog);
        cells->setGeometry(5, 5, 280, 99);
        cells->Setup(&picture, 4, 0, 0, 70, 2, 99, 0);
        cells->SetSelection(1);
        ShowActive(&dialog);
        cells->setFocus();
        shots.push_back({QStringLiteral("cell selector, focused"), Grab(&dialog)});
        // The chosen cell wears the other frame than the rest.
        cells->SetSelection(2);
        // Moving the selection from cell 1 to cell 2 must change the picture. This second grab is
        // compared but not put on the page.
        EXPECT_NE(Grab(&dialog), shots.back().image);
    }
    Save(Page(shots, 2), QStringLiteral("lists.png"));
}

TEST(Gallery, TileGridAndPicker)
{
    std::vector<Shot> shots;
    {
        QWidget window;
        auto* grid = new CPaiSelectStatic(&window);
        grid->SetGrid(14, 1);
        // Gives the control its final size, which GrabAlone() then uses for the window. The 14
        // tiles added next fill the 14 by 1 grid exactly.
        grid->ResizeToGrid();
        for (int kind : {0, 1, 2, 9, 10, 11, 18, 19, 20, 27, 27, 27, 31, 31})
            grid->AddPai(kind);
        grid->SetMark(3, 1);
        shots.push_back({QStringLiteral("tile grid, plain, cell 3 marked"), GrabAlone(&window, grid)});
    }
    {
        QWidget window;
        auto* grid = new CPaiSelectStatic(&window);
        grid->SetSelectable(true);
        grid->SetGrid(9, 4);
        grid->ResizeToGrid();
        for (int kind = 0; kind < 34; ++kind)
            grid->AddPai(kind);
        // Kinds 9 to 26 are 18 tiles, which fill the second and third rows of this grid of nine
        // columns.
        for (int kind = 9; kind <= 26; ++kind)
            grid->SetMark(kind, 1);
        window.resize(grid->size());
        ShowActive(&window);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Right);
        // The middle of column 4 in row 3, for cells of 25 by 29 pixels: (112, 101). That is cell
        // 3 * 9 + 4 = 31. The grab comes before the release, so it shows the cell while the button
        // is held.
        QTest::mousePress(grid, Qt::LeftButton, {}, QPoint(4 * 25 + 12, 3 * 29 + 14));
        shots.push_back({QStringLiteral("tile grid, selectable, suits marked, 31 pressed, focused"), Grab(grid)});
        QTest::mouseRelease(grid, Qt::LeftButton, {}, QPoint(4 * 25 + 12, 3 * 29 + 14));
    }
    {
        QWidget window;
        auto* picker = new CPaiPickStatic(&window);
        picker->SetGrid(14, 1);
        picker->SetLayout(false);
        // A sequence and a triplet.
        for (int kind : {1, 2, 3})
            picker->AddPai(kind, 0, false);
        for (int kind : {20, 20, 20})
            picker->AddPai(kind, 0, false);
        shots.push_back({QStringLiteral("picker, one row"), GrabAlone(&window, picker)});
    }
    for (const int value : {0, 1})
    {
        QWidget window;
        auto* picker = new CPaiPickStatic(&window);
        picker->SetWide(true);
        picker->SetGrid(14, 1);
        // Cells 3 to 6 are where the four tiles of kind 31 land below, after the three tiles 4, 5
        // and 6. Adding a tile in front of them would mean shifting these flags too.
        for (int i = 3; i < 7; ++i)
            picker->SetKanFlag(i, true);
        picker->SetLayout(true);
        picker->AddPai(4, 1, false);
        picker->AddPai(5, 0, false);
        picker->AddPai(6, 1, false);
        for (int i = 0; i < 4; ++i)
            picker->AddPai(31, value, i == 2);
        picker->AddPai(22, 0, false);
        picker->AddPai(22, 1, false);
        // The ninth and last tile: three in sequence, four of kind 31 and two of kind 22 occupy
        // cells 0 to 8.
        picker->SetMark(8, 1);
        window.resize(picker->size());
        ShowActive(&window);
        shots.push_back({QString::fromLatin1(value ? "picker, wide, strip row, kan with value, last marked"
                                                   : "picker, wide, strip row, kan without value, last marked"),
                         Grab(picker)});
    }
    {
        QWidget window;
        auto* picker = new CPaiPickStatic(&window);
        picker->SetGridMode(true);
        picker->SetGrid(9, 4);
        picker->SetLayout(false);
        // 34 kinds leave the last two of the 9 by 4 cells empty; the mark below goes on the last
        // tile, 33.
        for (int kind = 0; kind < 34; ++kind)
            picker->AddPai(kind, 0, false);
        picker->SetMark(33, 1);
        window.resize(picker->size());
        ShowActive(&window);
        picker->setFocus();
        shots.push_back({QStringLiteral("picker, grid mode, focused"), Grab(picker)});
    }
    // Every control shows its tiles, and the two kan rows differ by the value.
    for (const Shot& shot : shots)
        EXPECT_GT(Colours(shot.image), 2) << shot.caption.toStdString();
    EXPECT_NE(shots[3].image, shots[4].image);
    Save(Page(shots, 1), QStringLiteral("tiles.png"));
}

TEST(Gallery, SmallDialogs)
{
    std::vector<Shot> shots;
    // Shows and grabs a dialog without a modal loop. The members must be set before the call, as
    // the picture is taken at once.
    auto shoot = [&shots](CPalDialog& dlg, const char* caption)
    {
        ShowActive(&dlg);
        shots.push_back({QString::fromUtf8(caption), Grab(&dlg)});
    };
    {
        CDeleteReadOnlyDlg dlg;
        dlg.m_strFileName = QStringLiteral("花子.KUC");
        shoot(dlg, "216 ファイル削除の確認");
    }
    {
        CLeaveParlourDlg dlg;
        shoot(dlg, "220");
    }
    {
        CGameExitDlg dlg;
        dlg.m_nChoice = 1;
        shoot(dlg, "222 ゲーム終了");
    }
    {
        CGameExitDlg dlg;
        dlg.m_nOffer = CGameExitDlg::kOfferNoSuspend;
        // Same choice as in the picture before, but under an offer without suspending, so the
        // offer alone must account for the difference between shots 2 and 3.
        dlg.m_nChoice = 1;
        shoot(dlg, "222, network game: no suspend");
    }
    {
        COpenRiichiDlg dlg;
        shoot(dlg, "278");
    }
    {
        CRegisterNameDlg dlg;
        dlg.m_strName = QStringLiteral("東風戦ルール");
        shoot(dlg, "140 設定の登録");
    }
    {
        CSoundDlg dlg;
        dlg.m_nSound = 1;
        dlg.m_bVoice = 1;
        dlg.m_bGuide = 1;
        shoot(dlg, "198 サウンド, on");
    }
    {
        CSoundDlg dlg;
        dlg.m_nSound = 0;
        dlg.m_bVoice = 1;
        shoot(dlg, "198 サウンド, off");
    }
    {
        QWidget frame;
        frame.show();
        auto* bar = new CLineInputDlg(&frame, 20, 20, nullptr);
        ShowActive(bar);
        shots.push_back({QStringLiteral("255 chat bar"), Grab(bar)});
        bar->close();
    }
    {
        QWidget page;
        auto* target = new CPaiSelectStatic(&page);
        target->SetGrid(14, 1);
        page.show();
        // The dialogs are declared after their parent and so go first at the end of the block. The
        // other way round, the page would try to delete dialogs that live on the stack.
        CPaiSelectDlg dlg(&page);
        dlg.m_pTarget = target;
        shoot(dlg, "209 牌の選択");
        CAkaPaiSelectDlg aka(&page);
        aka.m_pTarget = target;
        shoot(aka, "217 赤牌の選択");
    }
    // Every dialog shows its controls; its choices show in the picture.
    for (const Shot& shot : shots)
    {
        // Catches a dialog that came up without its proper size; the colour count below catches
        // one that came up blank.
        EXPECT_GT(shot.image.width(), 60) << shot.caption.toStdString();
        EXPECT_GT(Colours(shot.image), 2) << shot.caption.toStdString();
    }
    EXPECT_NE(shots[2].image, shots[3].image) << "the exit dialog offers the same in a network game";
    EXPECT_NE(shots[6].image, shots[7].image) << "sound on looks like sound off";
    Save(Page(shots, 2), QStringLiteral("dialogs.png"));
}

namespace
{
// A settings page laid out by geometry, as the program's pages are.
class CGalleryPage : public CPalPropertyPage
{
public:
    // Creates and places the controls but gives them no pictures yet; that waits for
    // OnInitDialog(). The page owns the controls as their parent.
    CGalleryPage(unsigned id, const QString& caption) : CPalPropertyPage(id, caption)
    {
        resize(360, 200);
        auto* group = new CTransGroupBox(QStringLiteral("表示"), this);
        group->setGeometry(10, 8, 200, 90);
        m_pCheck = new CBmpButton(QStringLiteral("アニメーション(&A)"), this);
        m_pCheck->setGeometry(20, 32, 180, 20);
        m_pCheck->SetCheckState(1);
        m_pCheck2 = new CBmpButton(QStringLiteral("牌の影(&S)"), this);
        m_pCheck2->setGeometry(20, 60, 180, 20);
        auto* label = new CTransStatic(QStringLiteral("速さ:"), this);
        label->setGeometry(230, 20, 60, 20);
        m_pSlider = new CPalSliderCtrl(this);
        m_pSlider->move(230, 44);
        m_pSlider->setRange(0, 10);
        m_pSlider->setValue(6);
        auto* edit = new QLineEdit(QStringLiteral("25000"), this);
        edit->setGeometry(20, 120, 120, 24);
    }

    // Lets the base class initialise first and then passes the page's background to the controls
    // that paint with it.
    bool OnInitDialog() override
    {
        CPalPropertyPage::OnInitDialog();
        m_pCheck->SetBitmap(GetBackground());
        m_pCheck2->SetBitmap(GetBackground());
        m_pSlider->SetThumb(nullptr, TestHost().GetButtonGraphic(), GetBackground());
        return true;
    }

    CBmpButton* m_pCheck;
    CBmpButton* m_pCheck2;
    CPalSliderCtrl* m_pSlider;
};

class CGalleryPresetSheet : public CSelectablePropertySheet
{
public:
    using CSelectablePropertySheet::CSelectablePropertySheet;

protected:
    // Appends three fixed presets after what the base class loads, so the preset list has known
    // entries to show. The middle one carries the default flag.
    void LoadPresets() override
    {
        CSelectablePropertySheet::LoadPresets();
        for (const char* name : {"東風戦", "標準ルール", "赤あり"})
        {
            CPresetItem item;
            item.m_strName = QString::fromUtf8(name);
            item.m_nFlags = item.m_strName == QStringLiteral("標準ルール") ? CPresetItem::kDefault : 0;
            m_Presets.append(item);
        }
    }
    // Names the first preset appended above, which is not the one flagged as default.
    QString GetPresetName() override { return QStringLiteral("東風戦"); }
};
} // namespace

TEST(Gallery, SheetsAndWizard)
{
    std::vector<Shot> shots;
    {
        CGalleryPage a(301, QStringLiteral("表示"));
        CGalleryPage b(302, QStringLiteral("ゲーム"));
        CGalleryPage c(303, QStringLiteral("サウンド"));
        // The last argument picks the page to open with, counted from zero, so 1 is the second
        // tab.
        CPalPropertySheet sheet(QStringLiteral("システム設定"), nullptr, 1);
        for (CGalleryPage* page : {&a, &b, &c})
            sheet.AddPage(page);
        ShowActive(&sheet);
        // Lets pending layout and paint events run before the grab; the same is done after each
        // later change of page.
        QApplication::processEvents();
        shots.push_back({QStringLiteral("sheet, second tab selected"), Grab(&sheet)});
        sheet.GetTabControl()->setFocus();
        // The key has to reach the tab control, which is why it gets the focus first. One step to
        // the right leads from the second tab to the third.
        QTest::keyClick(sheet.GetTabControl(), Qt::Key_Right);
        QApplication::processEvents();
        shots.push_back({QStringLiteral("sheet, third tab, tabs focused"), Grab(&sheet)});
    }
    {
        CGalleryPage a(311, QStringLiteral("基本"));
        CGalleryPage b(312, QStringLiteral("ドラ"));
        CGalleryPresetSheet sheet(QStringLiteral("ルール設定"));
        // Switched on before the pages are added and the sheet is shown. The next block leaves
        // this call out to get the sheet without presets.
        sheet.EnablePresets(true);
        for (CGalleryPage* page : {&a, &b})
            sheet.AddPage(page);
        ShowActive(&sheet);
        QApplication::processEvents();
        shots.push_back({QStringLiteral("preset sheet"), Grab(&sheet)});
    }
    {
        CGalleryPage a(311, QStringLiteral("基本"));
        CGalleryPresetSheet sheet(QStringLiteral("ルール設定"));
        sheet.AddPage(&a);
        ShowActive(&sheet);
        QApplication::processEvents();
        shots.push_back({QStringLiteral("preset sheet, presets off"), Grab(&sheet)});
    }
    {
        CGalleryPage a(401, QStringLiteral("1"));
        CGalleryPage b(402, QStringLiteral("2"));
        CPalPropertySheet sheet(QStringLiteral("役の作成"));
        // Wizard mode is set before the pages are added and the sheet is shown.
        sheet.SetWizardMode();
        sheet.AddPage(&a);
        sheet.AddPage(&b);
        sheet.SetWizardButtons(CPalPropertySheet::PSWIZB_NEXT);
        ShowActive(&sheet);
        QApplication::processEvents();
        shots.push_back({QStringLiteral("wizard, first page"), Grab(&sheet)});
        sheet.PressButton(CPalPropertySheet::ID_WIZNEXT);
        // The test sets the buttons itself after the step: the first page offered just Next, the
        // last one offers Back and Finish.
        sheet.SetWizardButtons(CPalPropertySheet::PSWIZB_BACK | CPalPropertySheet::PSWIZB_FINISH);
        QApplication::processEvents();
        shots.push_back({QStringLiteral("wizard, last page"), Grab(&sheet)});
    }
    // A tab switch, the preset choice and a wizard step each change what shows.
    ExpectAllApart(shots, 0, 2);
    // Shots come in pairs, 0 and 1 for the tabs, 2 and 3 for the presets, 4 and 5 for the wizard.
    // The end of a range is not included, and shots of different pairs are not compared.
    ExpectAllApart(shots, 2, 4);
    ExpectAllApart(shots, 4, 6);
    Save(Page(shots, 2), QStringLiteral("sheets.png"));
}
