/*
 * Checks the static controls of the dialogs by what they paint or compute: text labels, a padded
 * number, a picture label and a results chart. The text tests grab the dialog through LabelFixture
 * and count or compare pixels, since the dialog's background shows around the glyphs. The picture
 * tests read the label's composed surface instead, so they never show the dialog. The number and
 * chart tests show no window and compare plain results.
 */
#include "widgets/LabelStatic.h"
#include "widgets/PalDialog.h"
#include "widgets/ScaleStatic.h"
#include "widgets/SurfaceImage.h"
#include "widgets/TransStatic.h"
#include "picture/SysColor.h"
#include "tests/widgets/WidgetTestHost.h"
#include "tests/widgets/WidgetTestUtil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// Labels on a dialog of the program.
struct LabelFixture
{
    CPalDialog dialog{100};
    CTransStatic* label;

    LabelFixture()
    {
        dialog.resize(260, 80);
        label = new CTransStatic(QStringLiteral("登録名には使用できない文字があります"), &dialog);
        label->setGeometry(10, 10, 240, 24);
        ShowActive(&dialog);
    }

    // Grabs the dialog, not the label, so the background beneath the glyphs is part of the image.
    // The rectangle makes pixel (0, 0) the label's own corner, which is why the tests count from
    // there.
    QImage Shot() { return dialog.grab(label->geometry()).toImage(); }
};
} // namespace

TEST(TransStatic, DisabledTextIsEmbossed)
{
    LabelFixture f;
    const QRect all(0, 0, 240, 24);
    // The highlight colour must be absent while the label is enabled; otherwise finding it after
    // disabling would prove nothing.
    EXPECT_EQ(CountColor(f.Shot(), all, SysQColor(kColorBtnHighlight)), 0);
    // The result tells the state before the call: 0 as the label was enabled, and 1 below as it
    // was disabled by then.
    EXPECT_EQ(f.label->EnableBox(false), 0);
    const QImage disabled = f.Shot();
    EXPECT_GT(CountColor(disabled, all, SysQColor(kColorBtnHighlight)), 10);
    EXPECT_GT(CountColor(disabled, all, SysQColor(kColorBtnShadow)), 10);
    EXPECT_EQ(f.label->EnableBox(true), 1);
    EXPECT_EQ(CountColor(f.Shot(), all, SysQColor(kColorBtnHighlight)), 0);
}

TEST(TransStatic, ShorterTextLeavesNoRemains)
{
    LabelFixture f;
    const QImage empty = [&f]
    {
        f.label->setText(QString());
        return f.Shot();
    }();
    f.label->setText(QStringLiteral("とても長い説明の文章です"));
    const QImage longer = f.Shot();
    f.label->setText(QStringLiteral("短い"));
    const QImage shorter = f.Shot();
    // Right of the short text the dialog's background shows again.
    const int from = QFontMetrics(f.label->font()).horizontalAdvance(QStringLiteral("短い")) + 4;
    bool remains = false;
    bool differed = false;
    for (int y = 0; y < 24; ++y)
    {
        for (int x = from; x < 240; ++x)
        {
            remains |= shorter.pixel(x, y) != empty.pixel(x, y);
            // Guards against an empty pass: the longer text must have painted in this strip, or
            // finding no remains there would say nothing.
            differed |= longer.pixel(x, y) != empty.pixel(x, y);
        }
    }
    EXPECT_TRUE(differed);
    EXPECT_FALSE(remains);
}

TEST(NumberStatic, PadsToThreeCharacters)
{
    struct Case
    {
        long value;
        const char* text;
    };
    // Numbers shorter than three characters get leading blanks, the sign counting as a character;
    // 12345 is wider and stays whole.
    for (const Case& c : {Case{7, "  7"}, Case{-5, " -5"}, Case{123, "123"}, Case{12345, "12345"}})
    {
        CNumberStatic number;
        number.SetNumber(c.value);
        EXPECT_EQ(number.text(), QString::fromLatin1(c.text));
    }
}

TEST(LabelStatic, ScaledFaceShowsTheBackgroundThroughItsKey)
{
    // A 120 × 128 face: a red square in the middle on the colour key.
    QTemporaryDir dir;
    CDibPicture face;
    ASSERT_TRUE(face.Create(120, 128, 16));
    face.FillRect(0, 0, 120, 128, DibRgb(0, 255, 0), 10000);
    face.FillRect(30, 32, 60, 64, DibRgb(200, 0, 0), 10000);
    const QString path = dir.filePath(QStringLiteral("face.bmp"));
    ASSERT_EQ(face.SaveFile(path.toLocal8Bit().constData(), 1), 0);

    CPalDialog dialog(100);
    dialog.resize(200, 200);
    dialog.EnsureInitialised();
    auto* label = new CLabelStatic(&dialog);
    label->move(20, 20);
    // The 120 × 128 face is scaled to 48 × 56, so display pixel (24, 28) comes from face pixel
    // (60, 64), inside the red square that runs from (30, 32) to (89, 95).
    label->SetLayout(120, 128, 48, 56, QRect(20, 20, 48, 56), true);
    label->SetUseBackground(true);
    label->SetText(path, true);
    const CDibSurface* display = label->GetDisplay();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetWidth(), 48);
    EXPECT_EQ(display->GetHeight(), 56);
    // The middle shows the face, the corner what the dialog paints there.
    EXPECT_TRUE(SameColor(SurfaceColor(*display, 24, 28), QColor(200, 0, 0)));
    CDibPicture beneath;
    beneath.Create(1, 1, 16);
    // The label sits at (20, 20), so this is the one dialog pixel that lies under display pixel
    // (0, 0).
    dialog.PaintUnderlay(beneath, QRect(20, 20, 1, 1));
    EXPECT_TRUE(SameColor(SurfaceColor(*display, 0, 0), SurfaceColor(beneath, 0, 0)));
}

TEST(LabelStatic, EmptyFileShowsNothingOrOnlyTheBackground)
{
    CPalDialog dialog(100);
    dialog.EnsureInitialised();
    for (const bool useBackground : {false, true})
    {
        auto* label = new CLabelStatic(&dialog);
        label->SetLayout(40, 40, 40, 40, QRect(0, 0, 40, 40), true);
        label->SetUseBackground(useBackground);
        label->SetText(QString(), false);
        EXPECT_EQ(label->GetDisplay() != nullptr, useBackground);
        // A file that cannot be loaded shows the plain face (and the background piece).
        label->SetText(QStringLiteral("/nonexistent/face.bmp"), false);
        ASSERT_NE(label->GetDisplay(), nullptr);
        EXPECT_EQ(label->GetDisplay()->GetWidth(), 40);
    }
}

TEST(ScaleStatic, SegmentsOfTheResultsChart)
{
    // A 142 × 100 chart: zero line 50, step 10.
    struct Case
    {
        int count;
        std::vector<int> values;
        std::vector<CScaleStatic::Segment> segments;
        const char* why;
    };
    std::vector<int> twenty(13);
    for (int i = 0; i < 13; ++i)
        twenty[static_cast<std::size_t>(i)] = i * 5;
    // A value v lies at y = 50 - 50 * v / 100, so 40 gives 30. For the peak of 150, y would be
    // -25: the rising line from (22, 50) to (32, -25) meets the top edge at 22 + 10 * 50 / 75,
    // rounded to 29, and the falling one meets it at 35.
    const Case cases[] = {
        {0, {}, {}, "nothing but scale and axes"},
        {1, {40}, {{22, 30, 24, 30}}, "one value is a short dash"},
        {2, {0, 40, 0}, {{22, 50, 32, 30}, {32, 30, 42, 50}}, "two results"},
        {1, {150}, {{25, 0, 27, 0}}, "above the top: moved along to the edge"},
        {2, {0, 150, 0}, {{22, 50, 29, 0}, {35, 0, 42, 50}}, "a peak above the top is cut at both sides"},
        {2, {0, -200, 0}, {{22, 50, 27, 100}, {37, 100, 42, 50}}, "below the bottom"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        CScaleStatic chart;
        chart.m_nCount = c.count;
        for (std::size_t i = 0; i < c.values.size(); ++i)
            chart.m_nValues[i] = c.values[i];
        const auto got = chart.Segments(142, 100);
        ASSERT_EQ(got.size(), c.segments.size());
        for (std::size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_EQ(got[i].x0, c.segments[i].x0) << i;
            EXPECT_EQ(got[i].y0, c.segments[i].y0) << i;
            EXPECT_EQ(got[i].x1, c.segments[i].x1) << i;
            EXPECT_EQ(got[i].y1, c.segments[i].y1) << i;
        }
    }
    CScaleStatic chart;
    // The count is 20 but thirteen values are filled; thirteen points give twelve segments, and
    // the last value, 60, ends at y = 20.
    chart.m_nCount = 20;
    for (int i = 0; i < 13; ++i)
        chart.m_nValues[static_cast<std::size_t>(i)] = twenty[static_cast<std::size_t>(i)];
    const auto got = chart.Segments(142, 100);
    ASSERT_EQ(got.size(), 12u) << "twelve segments whatever the count";
    EXPECT_EQ(got.back().y1, 50 - 50 * 60 / 100);
}
