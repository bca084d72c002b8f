/*
 * Runs the scoring quiz dialog, in which the user values a dealt hand and has the yaku, the han
 * and fu or limit, and the points checked separately. The quiz object holds the hand, the right
 * answer and the flags of the parts done, while m_Answer holds what the user has entered so far.
 * Input goes from the boxes through ReadAnswer into m_Answer and on to the quiz; WriteAnswer takes
 * the other direction. After a change of state RefreshControls hides or enables the controls
 * first, and DrawScreen then paints the finished parts where those controls stood. The quiz is
 * made during initialisation, so it must not be used before that.
 */
#include "ruletools/ScoreQuizDlg.h"

#include "widgets/BmpButton.h"
#include "widgets/CellButton.h"
#include "widgets/ControlId.h"
#include "widgets/RadioBtn.h"
#include "widgets/WidgetHost.h"
#include "modules/graphics/GfxTable.h"
#include "platform/Random.h"
#include "rules/Yaku.h"
#include "ruletools/FuDisplayDlg.h"
#include "ruletools/YakuPickDlg.h"
#include "screen/SurfacePainter.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>

namespace
{
// One picture holds the page background, the covers and the marks; Part looks up each region by
// name.
constexpr unsigned kPagePicture = 178;
// The message of a failure to make or load what the quiz draws.
constexpr const char* kNoMemoryText = "ﾒﾓﾘが不足しています。他のｱﾌﾟﾘｹｰｼｮﾝを終了してから実行してください。";
// The key colour handed to BltKeyed for the marks; the page and the covers are copied with plain
// Blt.
constexpr uint32_t kKey = 0x0000FF00;
// The cells of the button sheet: column, band.
constexpr int kColumnCheck = 450;
// Check and next are two faces of the same button: RefreshControls swaps its column once the quiz
// is finished.
constexpr int kColumnNext = 360;
// Shares column 450 with the check cell; only the band, 0 or 92, tells the two apart.
constexpr int kColumnAnswer = 450;
constexpr int kBandTop = 0;
constexpr int kBandSecond = 92;
constexpr int kOwnYakuSelect = 540;
constexpr int kOwnShowFu = 630;

// The order must be that of the limit list: the combo box index is stored as limitItem, and
// LimitItem() indexes this table directly.
const char* const kLimitNames[] = {"満貫", "ハネ満貫", "２倍満貫", "３倍満貫", "役満貫"};
const char* const kRoundNames[] = {"東場", "南場"};
const char* const kSeatNames[] = {"東家", "南家", "西家", "北家"};

QString Utf8(const char* text) { return QString::fromUtf8(text); }

QLineEdit* NumberBox(QWidget* parent, int id, const QRect& at)
{
    auto* box = new QLineEdit(parent);
    SetControlId(box, id);
    box->setGeometry(at);
    box->setAlignment(Qt::AlignRight);
    // The upper bound keeps typed values within 32 bits, so ReadAnswer can narrow them to unsigned
    // without loss. The validator still lets a box be left empty, which ReadNumber has to catch.
    box->setValidator(new QIntValidator(0, 999999999, box));
    box->setFrame(false);
    return box;
}

// Gives false for an empty or unparsable box. An empty one leaves out untouched, so callers must
// not use the value without looking at the result.
bool ReadNumber(const QLineEdit* box, unsigned long& out)
{
    const QString text = box->text().trimmed();
    if (text.isEmpty())
        return false;
    bool ok = false;
    out = text.toULong(&ok);
    return ok;
}

// A region of the quiz page picture.
gfx::Rect Part(const char* name) { return gfx::RegionOf(kPagePicture, name); }
} // namespace

CScoreQuizDlg::CScoreQuizDlg(QWidget* parent) : CDrawnDialog(kTemplateId, kWidth, kHeight, parent)
{
    m_Font = QuizFont();

    m_pYakuList = new QListWidget(this);
    SetControlId(m_pYakuList, kYakuList);
    m_pYakuList->setGeometry(30, 172, 109, 105);
    m_pYakuList->setSelectionMode(QAbstractItemView::NoSelection);
    m_pYakuList->setFont(m_Font);
    m_pYakuSelect = new CCellButton(Utf8("役選択"), kOwnYakuSelect, kBandTop, this);
    m_pYakuSelect->move(37, 281);
    m_pModeHanFu = new CRadioBtn(QString(), this);
    m_pModeLimit = new CRadioBtn(QString(), this);
    // Starts the radio group here, so that han and fu is index 0 and limit index 1, as ReadAnswer
    // and WriteAnswer expect.
    SetGroupStart(m_pModeHanFu);
    m_pModeHanFu->setGeometry(173, 168, 18, 18);
    m_pModeLimit->setGeometry(173, 199, 18, 18);
    m_pHan = NumberBox(this, kHan, QRect(194, 166, 28, 21));
    m_pFuGiven = new CBmpButton(QString(), this);
    m_pFuGiven->setGeometry(254, 169, 18, 18);
    m_pFu = NumberBox(this, kFu, QRect(280, 167, 21, 21));
    m_pShowFu = new CCellButton(Utf8("符の内訳"), kOwnShowFu, kBandTop, this);
    m_pShowFu->move(337, 168);
    m_pLimit = new QComboBox(this);
    for (const char* name : kLimitNames)
        m_pLimit->addItem(Utf8(name));
    m_pLimit->setGeometry(195, 196, 71, 21);
    m_pLimit->setFont(m_Font);
    m_pPoints1 = NumberBox(this, kPoints1, QRect(215, 229, 71, 21));
    m_pPoints2 = NumberBox(this, kPoints2, QRect(215, 262, 71, 21));
    m_pCheck = new CCellButton(Utf8("判定"), kColumnCheck, kBandTop, this);
    m_pCheck->move(352, 214);
    m_pAnswer = new CCellButton(Utf8("答え"), kColumnAnswer, kBandSecond, this);
    m_pAnswer->move(352, 245);
    m_pEnd = new CCellButton(Utf8("終了"), 0, kBandTop, this);
    m_pEnd->move(352, 284);
    SetControlId(m_pModeHanFu, kModeHanFu);
    SetControlId(m_pModeLimit, kModeLimit);
    SetControlId(m_pFuGiven, kFuGiven);
    SetControlId(m_pLimit, kLimit);
    SetControlId(m_pYakuSelect, kYakuSelect);
    SetControlId(m_pShowFu, kShowFu);
    SetControlId(m_pCheck, kCheck);
    SetControlId(m_pAnswer, kAnswer);
    SetControlId(m_pEnd, kEnd);
    for (QLineEdit* box : {m_pHan, m_pFu, m_pPoints1, m_pPoints2})
        box->setFont(m_Font);

    connect(m_pYakuSelect, &QAbstractButton::clicked, this, &CScoreQuizDlg::OnYakuSelect);
    connect(m_pShowFu, &QAbstractButton::clicked, this, &CScoreQuizDlg::OnShowFu);
    connect(m_pCheck, &QAbstractButton::clicked, this, &CScoreQuizDlg::OnCheck);
    connect(m_pAnswer, &QAbstractButton::clicked, this, &CScoreQuizDlg::OnAnswer);
    connect(m_pEnd, &QAbstractButton::clicked, this, [this] { EndDialog(0); });
    // Shared by the mode buttons and the fu check: takes over the boxes, then sets the controls to
    // the new mode. Does nothing before the quiz exists or after it is finished, when the shown
    // answer must stay.
    const auto reread = [this](bool focusHan)
    {
        if (!m_pQuiz || m_pQuiz->IsFinished())
            return;
        ReadAnswer();
        // Must come before the focus step, which asks whether the fu box is enabled.
        RefreshControls();
        if (focusHan && m_pHan->text().isEmpty())
            m_pHan->setFocus();
        else if (m_pFu->isEnabled() && m_pFu->text().isEmpty())
            m_pFu->setFocus();
        DrawScreen();
    };
    connect(m_pModeHanFu, &CRadioBtn::BnClicked, this, [reread] { reread(true); });
    connect(m_pModeLimit, &CRadioBtn::BnClicked, this, [reread] { reread(false); });
    connect(m_pFuGiven, &CBmpButton::BnClicked, this, [reread] { reread(false); });
}

CScoreQuizDlg::~CScoreQuizDlg() = default;

bool CScoreQuizDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    m_Table.SetDefaults();
    // The quiz keeps a reference to m_Table, not a copy. The table is declared before m_pQuiz in
    // the class, so it is destroyed after it.
    m_pQuiz = std::make_unique<CScoreQuiz>(m_Table);
    if (!m_Screen.Create(kWidth, kHeight, 16))
    {
        Message(Utf8(kNoMemoryText));
        EndDialog(IDCANCEL);
        return false;
    }
    // Not fatal, unlike a missing screen surface: DrawScreen then leaves out the page, covers and
    // marks and still draws the hand and the texts.
    if (!LoadModuleBitmap16(kPagePicture, m_Page))
        Message(Utf8(kNoMemoryText));
    m_Painter.Load(0);
    for (CRadioBtn* radio : {m_pModeHanFu, m_pModeLimit})
        radio->SetBitmap(&m_Screen);
    m_pFuGiven->SetBitmap(&m_Screen);
    // Centred on the parent, kept on the screen.
    if (QWidget* owner = parentWidget())
    {
        QPoint at = owner->mapToGlobal(owner->rect().center()) - QPoint(kWidth / 2, kHeight / 2);
        if (const QScreen* screen = owner->screen())
        {
            const QRect area = screen->availableGeometry();
            // The inner max keeps the upper bound from falling below the lower one, which
            // std::clamp does not allow. With an area from 0 to 1919, x ends at 1464 at most; on
            // an area narrower than the dialog, x is the left edge.
            at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - kWidth)));
            at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - kHeight)));
        }
        move(at);
    }
    // Seeds before the first deal, which draws on the generator.
    SeedRandomFromTime();
    NewHand();
    return true;
}

void CScoreQuizDlg::Message(const QString& text)
{
    // A set sink replaces the modal box, so a caller without a user is not held up by it.
    if (m_MessageSink)
        m_MessageSink(text);
    else
        QMessageBox::information(this, windowTitle(), text);
}

void CScoreQuizDlg::NewHand()
{
    // A deal that finds no hand leaves the quiz as it was, its hand and
    // situation on the screen.
    if (!m_pQuiz->Deal())
    {
        Message(Utf8(kNoMemoryText));
        return;
    }
    // The defaults are han and fu mode with fu given and all numbers 0. WriteAnswer puts these
    // zeros in the boxes, so an untouched box counts as filled and is judged as 0.
    m_Answer = QuizAnswer{};
    WriteAnswer();
    RefreshControls();
    DrawScreen();
}

bool CScoreQuizDlg::SetHand(const AgariSituation& situation)
{
    // Makes sure that OnInitDialog has created m_pQuiz, as this may be called before the dialog is
    // shown.
    EnsureInitialised();
    if (!m_pQuiz->Evaluate(situation))
        return false;
    m_Answer = QuizAnswer{};
    WriteAnswer();
    RefreshControls();
    DrawScreen();
    return true;
}

bool CScoreQuizDlg::ReadAnswer()
{
    // A finished quiz has nothing left to read, and OnCheck needs true here to go on to the next
    // deal.
    if (m_pQuiz->IsFinished())
        return true;
    // Fills a copy, so that an empty box leaves m_Answer as it was.
    QuizAnswer a = m_Answer;
    a.mode = CRadioBtn::GetGroupIndex(m_pModeHanFu) == 1 ? QuizAnswer::kModeLimit : QuizAnswer::kModeHanFu;
    a.fuGiven = m_pFuGiven->GetCheck() != 0;
    a.limitItem = m_pLimit->currentIndex();
    unsigned long value = 0;
    bool ok = true;
    if (a.mode == QuizAnswer::kModeHanFu)
    {
        // The read stands left of the && so that it runs even after an earlier failure; the user
        // gets one message for all empty boxes.
        ok = ReadNumber(m_pHan, value) && ok;
        a.han = static_cast<unsigned>(value);
        if (a.fuGiven)
        {
            ok = ReadNumber(m_pFu, value) && ok;
            a.fu = static_cast<unsigned>(value);
        }
    }
    ok = ReadNumber(m_pPoints1, a.points1) && ok;
    // Read even while the box is hidden for a hand with a single amount; the 0 written at the deal
    // then lets it pass.
    ok = ReadNumber(m_pPoints2, a.points2) && ok;
    if (!ok)
    {
        Message(Utf8("空欄がありますので埋めてください。"));
        return false;
    }
    m_Answer = a;
    return true;
}

void CScoreQuizDlg::WriteAnswer()
{
    CRadioBtn::SetGroupIndex(m_pModeHanFu, m_Answer.mode == QuizAnswer::kModeLimit ? 1 : 0);
    m_pFuGiven->SetCheck(m_Answer.fuGiven ? 1 : 0);
    m_pHan->setText(QString::number(m_Answer.han));
    m_pFu->setText(QString::number(m_Answer.fu));
    // Keeps the index on a real item: -1, the value for no limit, would otherwise clear the combo
    // box.
    m_pLimit->setCurrentIndex(std::clamp(m_Answer.limitItem, 0, m_pLimit->count() - 1));
    m_pPoints1->setText(QString::number(m_Answer.points1));
    m_pPoints2->setText(QString::number(m_Answer.points2));
}

void CScoreQuizDlg::RefreshControls()
{
    const CScoreQuiz& quiz = *m_pQuiz;
    const QuizAnswerKey& key = quiz.GetKey();
    const bool finished = quiz.IsFinished();

    // A part counts as done when answered right or when the quiz is finished. Its controls are
    // then hidden, and DrawScreen shows the result in their place.
    const bool yakuDone = quiz.IsYakuRight() || finished;
    m_pYakuList->setVisible(!yakuDone);
    m_pYakuList->setEnabled(!yakuDone && !m_Answer.yaku.empty());
    m_pYakuSelect->setVisible(!yakuDone);
    m_pYakuSelect->setEnabled(!yakuDone);
    // Rebuilt from m_Answer each time, since WriteAnswer does not touch the list. Ids unknown to
    // the table are left out.
    m_pYakuList->clear();
    for (uint8_t id : m_Answer.yaku)
        if (const CYaku* y = m_Table.GetYaku(id))
            m_pYakuList->addItem(QString::fromStdString(y->m_strName));
    if (m_Answer.yaku.empty())
        m_pYakuList->addItem(Utf8("(未選択)"));

    const bool hanFuDone = quiz.IsHanFuRight() || finished;
    const bool hanFuMode = m_Answer.mode == QuizAnswer::kModeHanFu;
    for (QWidget* w : std::initializer_list<QWidget*>{m_pModeHanFu, m_pModeLimit, m_pHan, m_pFuGiven, m_pFu, m_pLimit})
        w->setVisible(!hanFuDone);
    m_pHan->setEnabled(hanFuMode);
    m_pFuGiven->setEnabled(hanFuMode);
    m_pFu->setEnabled(hanFuMode && m_Answer.fuGiven);
    m_pLimit->setEnabled(!hanFuMode);
    // Opens only after the han and fu part is done, as the breakdown would give the fu away.
    m_pShowFu->setEnabled(hanFuDone && key.fuCounted);

    const bool pointsDone = quiz.IsPointsRight() || finished;
    m_pPoints1->setVisible(!pointsDone);
    // The second box appears only for a non-dealer's self-draw, where dealer and non-dealers pay
    // different amounts.
    m_pPoints2->setVisible(!pointsDone && !key.singleAmount);

    m_pAnswer->setEnabled(!finished);
    m_pCheck->SetCell(finished ? kColumnNext : kColumnCheck, kBandTop);
}

void CScoreQuizDlg::DrawScreen()
{
    // Without a surface, as after a failed Create, there is nothing to draw on.
    if (m_Screen.GetWidth() == 0)
        return;
    const CScoreQuiz& quiz = *m_pQuiz;
    const QuizAnswerKey& key = quiz.GetKey();
    const QuizHand& hand = quiz.GetHand();
    const bool finished = quiz.IsFinished();
    // Follows the mode of the answer, not the key, so the result appears in the row the user
    // filled in.
    const bool limitMode = m_Answer.mode == QuizAnswer::kModeLimit;
    const bool hanFuShown = (quiz.IsHanFuRight() || finished);
    const bool pointsShown = quiz.IsPointsRight() || finished;
    const bool yakuShown = quiz.IsYakuRight() || finished;

    m_Screen.FillRect(0, 0, kWidth, kHeight, 0x00DEE6EC, 10000);
    const bool page = m_Page.GetWidth() > 0;
    if (page)
    {
        const gfx::Rect p = Part("page");
        m_Page.Blt(m_Screen, 0, 0, p.x, p.y, p.w, p.h);
    }
    // Comes after the page, which would otherwise paint over the tiles.
    m_Painter.DrawHand(m_Screen, hand, 20, 44);

    // Lays a patch of the picture over the page, at the position of the control it replaces:
    // cover_han goes to 194, 166, the corner of the han box.
    const auto cover = [&](const char* name, int x, int y)
    {
        if (!page)
            return;
        const gfx::Rect r = Part(name);
        m_Page.Blt(m_Screen, x, y, r.x, r.y, r.w, r.h);
    };
    if (hanFuShown && limitMode)
        cover("cover_limit", 195, 196);
    if (hanFuShown && !limitMode)
    {
        cover("cover_han", 194, 166);
        if (key.fuCounted)
            cover("cover_fu", 280, 167);
    }
    // Does not wait for the answer: the second amount's field is needed as soon as such a hand is
    // dealt.
    if (!key.singleAmount)
        cover("cover_points2", 215, 262);

    {
        // The block ends the painter's life before the marks are copied to the same surface.
        CSurfacePainter surface(m_Screen);
        QPainter& p = surface.Painter();
        p.setFont(m_Font);
        const auto text = [&](const QRect& r, const QString& s, const QColor& colour, int align)
        {
            p.setPen(colour);
            p.drawText(r, align | Qt::AlignVCenter, s);
        };
        // Draws the shadow first, one pixel right and down, so that the text lies on top of it.
        const auto shadowed = [&](int x, int y, const QString& s, bool light)
        {
            text(QRect(x + 1, y + 1, 80, 20), s, light ? QColor(64, 64, 64) : QColor(128, 128, 128), Qt::AlignLeft);
            text(QRect(x, y, 80, 20), s, light ? QColor(220, 220, 220) : QColor(255, 255, 255), Qt::AlignLeft);
        };
        // The masks keep the index inside the name tables, 0-1 for the round and 0-3 for the seat.
        text(QRect(20, 124, 36, 20), Utf8(kRoundNames[hand.roundWind & 1]), Qt::white, Qt::AlignHCenter);
        text(QRect(66, 124, 36, 20), Utf8(kSeatNames[hand.seatWind & 3]), Qt::white, Qt::AlignHCenter);
        text(QRect(116, 124, 50, 20), Utf8(hand.ron ? "栄和" : "自模和"), Qt::white, Qt::AlignHCenter);
        if (yakuShown)
        {
            // Rows are 12 pixels apart, so six names fill 174 to 246.
            int y = 174;
            for (uint8_t id : m_Answer.yaku)
                if (const CYaku* yk = m_Table.GetYaku(id))
                {
                    text(QRect(34, y, 110, 12), QString::fromStdString(yk->m_strName), Qt::black, Qt::AlignLeft);
                    y += 12;
                }
        }
        // LimitItem() is -1 without a limit and must not reach the table.
        if (limitMode && hanFuShown && key.LimitItem() >= 0)
            text(QRect(197, 196, 80, 20), Utf8(kLimitNames[key.LimitItem()]), Qt::black, Qt::AlignLeft);
        if (!limitMode && hanFuShown)
        {
            text(QRect(194, 166, 26, 21), QString::number(key.han), Qt::black, Qt::AlignRight);
            if (key.fuCounted)
                text(QRect(280, 167, 19, 21), QString::number(key.fu), Qt::black, Qt::AlignRight);
        }
        if (!(limitMode && hanFuShown))
        {
            shadowed(224, 166, Utf8("飜"), !limitMode);
            // The fu unit goes only once the part is shown; dropping it earlier would tell the
            // user that the fu does not count.
            if (!hanFuShown || key.fuCounted)
                shadowed(304, 167, Utf8("符"), !limitMode);
        }
        shadowed(175, 229, Utf8("得点"), true);
        if (pointsShown)
            text(QRect(215, 229, 69, 21), QString::number(key.points1), Qt::black, Qt::AlignRight);
        shadowed(290, 229, Utf8(key.singleAmount ? "点" : "点（親）"), true);
        if (!key.singleAmount)
        {
            if (pointsShown)
                text(QRect(215, 262, 69, 21), QString::number(key.points2), Qt::black, Qt::AlignRight);
            shadowed(290, 262, Utf8("点（子）"), true);
        }
    }

    // The marks of the parts answered right (not after the answer was shown).
    if (page)
    {
        const auto mark = [&](const char* name, int x, int y)
        {
            const gfx::Rect r = Part(name);
            m_Page.BltKeyed(m_Screen, x, y, r.x, r.y, r.w, r.h, kKey);
        };
        // The frame stands round the yaku names, its edges clear of them.
        if (quiz.IsYakuRight())
            mark("mark_yaku", 28, 166);
        // Asks for the right flag alone, without finished, so a part merely revealed gets no mark.
        if (quiz.IsHanFuRight())
        {
            if (key.limit)
                mark("mark_round", 214, 190);
            else
            {
                mark("mark_round", 192, 161);
                if (key.fuCounted)
                    mark("mark_round", 275, 162);
            }
        }
        if (quiz.IsPointsRight())
        {
            mark("mark_round", 234, 224);
            // 33 pixels below the first mark, the same step as between the two points boxes (229
            // and 262).
            if (!key.singleAmount)
                mark("mark_round", 234, 257);
        }
    }
    // Some controls were given m_Screen as their bitmap, so the children are repainted along with
    // the dialog.
    for (QWidget* w : findChildren<QWidget*>())
        w->update();
    update();
}

void CScoreQuizDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    {
        OnCheck();
        // Returning here keeps the key from the base class, so one press is handled once.
        return;
    }
    CDrawnDialog::keyPressEvent(event);
}

void CScoreQuizDlg::OnCheck()
{
    if (!ReadAnswer())
        return;
    // The same button deals the next hand once the quiz is finished.
    if (m_pQuiz->IsFinished())
    {
        NewHand();
        return;
    }
    // The result is not needed here, as the refresh and the drawing ask the quiz for each part's
    // flag.
    m_pQuiz->Check(m_Answer);
    RefreshControls();
    DrawScreen();
    // Comes last, so that the new marks are already drawn while the modal box is open.
    Message(QString::fromStdString(m_pQuiz->CheckMessage()));
}

void CScoreQuizDlg::OnAnswer()
{
    // Replaces the user's entries, the yaku included, because DrawScreen takes the yaku names and
    // the mode from m_Answer.
    m_Answer = m_pQuiz->ShowAnswer();
    WriteAnswer();
    RefreshControls();
    DrawScreen();
    // The answer button has just been disabled; the focus moves to the button that now deals the
    // next hand.
    m_pCheck->setFocus();
}

void CScoreQuizDlg::OnYakuSelect()
{
    // The picker works on a copy, so cancelling keeps the earlier choice.
    std::vector<uint8_t> selection = m_Answer.yaku;
    bool chosen = false;
    if (m_YakuPicker)
        chosen = m_YakuPicker(selection);
    else
    {
        CYakuPickDlg dlg(m_Table, selection, this);
        chosen = dlg.DoModal() == IDOK;
        if (chosen)
            selection = dlg.GetSelection();
    }
    if (!chosen)
        return;
    m_Answer.yaku = selection;
    // No redraw of the surface is needed: until the yaku part is done, the names appear only in
    // the list.
    RefreshControls();
}

void CScoreQuizDlg::OnShowFu()
{
    CFuDisplayDlg dlg(m_pQuiz->GetHand(), m_pQuiz->GetKey().fu, this);
    dlg.DoModal();
}
