/*
 * Reads a game's result block and shows it as a page of four columns in rank order, with two
 * buttons that set the dialog's outcome. OnInitDialog has BuildPage draw captions and figures once
 * into m_Back and prepare one face per rank; Compose then lays the faces over m_Back to make
 * m_Page. Step is a small state machine that plays the face expressions one rank after another,
 * driven by Tick, while the timer handles only key release and the automatic close. m_Faces and
 * m_Work are indexed by rank, but m_pAnim, m_nExpr and m_strExpr by player, so PlayerOfRank has to
 * translate between them.
 */
#include "screen/GameResultDlg.h"

#include "engine/GameEngine.h"
#include "modules/graphics/GfxTable.h"
#include "platform/ByteIO.h"
#include "platform/Clock.h"
#include "screen/FaceAnimation.h"
#include "screen/ResultTable.h"
#include "widgets/CellButton.h"
#include "widgets/ControlId.h"
#include "widgets/HeldKeys.h"
#include "widgets/WidgetHost.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMessageBox>

#include <algorithm>

#include "resources/TvResources.h"

namespace
{
constexpr unsigned kPagePicture = 220;
constexpr int kFaceWidth = 120;
constexpr int kFaceHeight = 128;
// Negative figures: red.
constexpr uint32_t kNegative = 0x000000C0;
constexpr int kRowHeight = 16;
constexpr int kBoxWidth = 96;
// Shown when BuildPage fails, whichever of its steps failed.
constexpr int kStrNoMemory = 4709;
// Voice kinds by rank: the top, the middle two, the last.
constexpr int kVoiceTop = 10;
constexpr int kVoiceMiddle = 11;
constexpr int kVoiceLast = 12;
// The sheet's cells of the two buttons.
constexpr int kPlayOnColumn = 270;
constexpr int kPlayOnBand = 207;
constexpr int kEndColumn = 0;
constexpr int kEndBand = 0;

// Neighbouring boxes overlap: the first spans x 20 to 140 and the second starts at 132, so the
// drawing order in Compose matters.
constexpr std::array<QPoint, 4> kFaceAt = {QPoint(20, 33), QPoint(132, 41), QPoint(236, 57), QPoint(324, 81)};
constexpr std::array<QPoint, 4> kTextAt = {QPoint(14, 171), QPoint(122, 191), QPoint(230, 211),
                                           QPoint(342, 231)};

// The animation states.
constexpr int kIdle = 0;
constexpr int kStartRank = 1;
constexpr int kPlaying = 2;
constexpr int kAllDone = 3;
constexpr int kFinished = 4;

// Serves for ranks as well as seats, since both run from 0 to 3.
bool IsSeat(int v) { return v >= 0 && v < 4; }
} // namespace

// The block holds five 32-bit values, then seven for each of four seats, 20 + 4 * 28 = 132 bytes,
// so the order of the reads is the format.
void GameResultBlock::Read(std::span<const uint8_t, kSize> bytes)
{
    *this = GameResultBlock();
    platform::CByteReader in(bytes.data(), bytes.size());
    noVoice = in.I32() != 0;
    // This value is not used, but it has to be consumed or all later fields would shift by one.
    in.I32();
    yakitori = in.I32() != 0;
    yakibutaSeat = in.I32();
    uma = in.I32() != 0;
    for (Seat& s : seat)
    {
        s.rank = in.I32();
        s.points = in.I32();
        s.yakitori = in.I32();
        s.yakibuta = in.I32();
        s.total = in.I32();
        s.uma = in.I32();
        s.final = in.I32();
    }
    // DrawColumn tests for kNoSeat alone, so any out-of-range seat is folded into it.
    if (!IsSeat(yakibutaSeat))
        yakibutaSeat = kNoSeat;
    // The ranks must be a permutation of 0 to 3, or a seat would vanish from the page. Ranks 0, 0,
    // 1, 2 count as {2, 1, 1, 0}, so all four are replaced by the seat order 0, 1, 2, 3. A rank
    // out of range is not counted and leaves a zero, with the same result.
    std::array<int, 4> seen{};
    for (const Seat& s : seat)
        if (IsSeat(s.rank))
            ++seen[static_cast<std::size_t>(s.rank)];
    if (std::any_of(seen.begin(), seen.end(), [](int n) { return n != 1; }))
        for (int s = 0; s < 4; ++s)
            seat[static_cast<std::size_t>(s)].rank = s;
}

int GameResultBlock::SeatOfRank(int rank) const
{
    for (int s = 0; s < 4; ++s)
        if (seat[static_cast<std::size_t>(s)].rank == rank)
            return s;
    // Reached only when no seat holds the rank; the mask keeps the result usable as an index.
    return rank & 3;
}

CGameResultDlg::CGameResultDlg(const CResultTable& table, QWidget* parent)
    : CPageDialog(kTemplate, parent), m_Table(table)
{
    // Only the interval is set here; the timer starts in OnInitDialog once the page exists.
    m_Timer.setInterval(10);
    connect(&m_Timer, &QTimer::timeout, this, &CGameResultDlg::OnTimer);
    m_pPlayOn = new CCellButton(QStringLiteral("続ける"), kPlayOnColumn, kPlayOnBand, this);
    SetControlId(m_pPlayOn, kIdPlayOn);
    m_pEnd = new CCellButton(QStringLiteral("終了"), kEndColumn, kEndBand, this);
    SetControlId(m_pEnd, IDOK);
    connect(m_pPlayOn, &QAbstractButton::clicked, this, &CGameResultDlg::OnPlayOn);
    connect(m_pEnd, &QAbstractButton::clicked, this, &CGameResultDlg::OnOK);
}

// The players draw into m_Work, which belongs to this dialog, so they must stop before the members
// are destroyed.
CGameResultDlg::~CGameResultDlg()
{
    // The face players are lent: only the expression started here stops.
    for (CFaceAnimation* anim : m_pAnim)
        if (anim != nullptr)
            anim->Stop();
}

// First place wins over any score. With a start of 25000, a lower rank at 25000 gets kMatchAbove,
// at 15000 kMatchBelow and at 14999 kMatchFarBelow.
int CGameResultDlg::ExpressionOf(int rank, int points, int startPoints)
{
    if (rank == 0)
        return faceexpr::kMatchTop;
    if (points >= startPoints)
        return faceexpr::kMatchAbove;
    return points >= 15000 ? faceexpr::kMatchBelow : faceexpr::kMatchFarBelow;
}

// The slot is a player index, not a rank.
const std::string& CGameResultDlg::GetExpressionName(int slot) const
{
    return m_strExpr[static_cast<std::size_t>(slot & 3)];
}

void CGameResultDlg::CopyFace(int rank)
{
    // The player draws at the archive's size; the face box shows its top
    // left, the faces being made at the box's size.
    ClearFace(rank);
    const CDibPicture& work = m_Work[static_cast<std::size_t>(rank)];
    if (!work.IsValid())
        return;
    CDibPicture& face = m_Faces[static_cast<std::size_t>(rank)];
    // The smaller of both sizes is copied, so a work picture below 120 by 128 is not read past its
    // edge; the rest of the box stays transparent from ClearFace.
    work.BltKeyed(face, 0, 0, 0, 0, std::min(work.GetWidth(), kFaceWidth),
                  std::min(work.GetHeight(), kFaceHeight), GetWidgetHost().GetTransparentColor(work));
}

int CGameResultDlg::PlayerOfRank(int rank) const { return m_Table.GetSeatPlayer(m_Result.SeatOfRank(rank)); }

void CGameResultDlg::ClearFace(int rank)
{
    CDibPicture& face = m_Faces[static_cast<std::size_t>(rank)];
    face.FillRect(0, 0, kFaceWidth, kFaceHeight, GetWidgetHost().GetTransparentColor(face), 10000);
}

// Returns false only when the background, the page or a face box cannot be made. A face that
// cannot be loaded leaves its box transparent.
bool CGameResultDlg::BuildPage()
{
    if (!LoadModuleBitmap16(kPagePicture, m_Back) || !CreatePage(kWidth, kHeight))
        return false;
    for (CDibPicture& face : m_Faces)
        if (!face.Create(kFaceWidth, kFaceHeight, 16, GetPalette()))
            return false;
    for (int r = 0; r < 4; ++r)
    {
        ClearFace(r);
        const int p = PlayerOfRank(r);
        if (p < 0)
            continue;
        CDibPicture& face = m_Faces[static_cast<std::size_t>(r)];
        const std::size_t slot = static_cast<std::size_t>(p);
        // Network games show a still picture scaled to the box. m_pAnim is not set for them here,
        // so Step passes over these ranks.
        if (m_Table.IsNetworkGame())
        {
            if (const CDibSurface* still = m_Table.GetFacePicture(p))
            {
                CDibBltParam param;
                param.dwFlags = DBF_SCALE;
                param.nWidth = kFaceWidth;
                param.nHeight = kFaceHeight;
                still->Blt(face, 0, 0, 0, 0, still->GetWidth(), still->GetHeight(), &param);
            }
            continue;
        }
        if (CFaceAnimation* anim = m_Table.GetFaceAnimation(p))
        {
            // The expression's first frame waits until its rank's turn.
            const int seat = m_Result.SeatOfRank(r);
            const int expression =
                ExpressionOf(r, m_Result.seat[static_cast<std::size_t>(seat)].points, m_Table.startPoints);
            // The name is stored before the expression is known to be playable, so it stands even
            // when the still picture is used instead.
            m_strExpr[slot].clear();
            GetFaceExpressionName(m_strExpr[slot], expression, 0);
            const BafRect bounds = anim->GetArchiveBounds();
            // The size is at least 1 by 1, so empty archive bounds do not ask for an empty
            // picture.
            CDibPicture& work = m_Work[static_cast<std::size_t>(r)];
            if (anim->HasExpression(expression, 0) &&
                work.Create(std::max(1, bounds.right - bounds.left), std::max(1, bounds.bottom - bounds.top),
                            16, GetPalette()))
            {
                work.FillRect(0, 0, work.GetWidth(), work.GetHeight(), anim->m_crTransparent, 10000);
                if (anim->Start(&work, expression, 0, true, nullptr))
                {
                    // Recorded only after a successful start; Step and the destructor take a
                    // non-null entry as a player in use by this dialog.
                    m_pAnim[slot] = anim;
                    m_nExpr[slot] = expression;
                    CopyFace(r);
                    continue;
                }
            }
        }
        // Fallback for a player without an animation, without this expression, or whose start
        // failed.
        const std::string path = m_Table.GetCharaFacePath(p);
        CDibPicture picture;
        if (path.empty() || !picture.LoadConvert16(path.c_str()))
            continue;
        CDibBltParam param;
        // Only a picture that differs in both sides is scaled.
        if (picture.GetWidth() != kFaceWidth && picture.GetHeight() != kFaceHeight)
        {
            param.dwFlags = DBF_SCALE;
            param.nWidth = kFaceWidth;
            param.nHeight = kFaceHeight;
        }
        picture.Blt(face, 0, 0, 0, 0, picture.GetWidth(), picture.GetHeight(), &param);
    }
    for (int r = 0; r < 4; ++r)
        DrawColumn(r);
    return true;
}

// Draws straight into m_Back, so it runs once per rank; a second run would draw over the first
// text.
void CGameResultDlg::DrawColumn(int rank)
{
    const QPoint at = kTextAt[static_cast<std::size_t>(rank)];
    const int seat = m_Result.SeatOfRank(rank);
    const GameResultBlock::Seat& s = m_Result.seat[static_cast<std::size_t>(seat)];
    const bool yakibuta = m_Result.yakibutaSeat != GameResultBlock::kNoSeat;
    // Rows have fixed places: for rank 0, row 0 starts at y 171 + 20 = 191 and row 3 at 239. A row
    // that does not apply stays blank and the others do not move up.
    const auto row = [&](int k)
    { return QRect(at.x(), at.y() + 20 + k * kRowHeight, kBoxWidth, kRowHeight); };

    // The figures stand right-aligned in the rows, negative ones in red.
    const auto number = [&](int k, int value)
    {
        pagetext::DrawShadowed(m_Back, m_Table.font, row(k), Qt::AlignRight | Qt::AlignVCenter,
                               QString::number(value), value < 0 ? kNegative : 0, QPoint(0, 0));
    };
    number(0, s.points);
    if (m_Result.yakitori)
        number(1, s.yakitori);
    number(2, s.total);
    // The final figure includes the extras that have rows of their own, so they are taken out
    // here. A final of 45 with yakibuta 10 and uma 20 shows 15, and rows 3 to 5 add up to 45
    // again.
    number(3, s.final - (yakibuta ? s.yakibuta : 0) - (m_Result.uma ? s.uma : 0));
    if (yakibuta)
        number(4, s.yakibuta);
    if (m_Result.uma)
        number(5, s.uma);
    const auto text = [&](const QRect& box, const QString& t) {
        pagetext::DrawShadowed(m_Back, m_Table.font, box, Qt::AlignLeft | Qt::AlignVCenter, t, 0,
                               QPoint(0, 0));
    };
    text(QRect(at.x(), at.y(), kFaceWidth, kRowHeight),
         pagetext::ShortenToWidth(QString::fromStdString(m_Table.GetCharaName(m_Table.GetSeatPlayer(seat))),
                                  QFontMetrics(m_Table.font), kFaceWidth));
    text(row(0), QStringLiteral("得  点"));
    if (m_Result.yakitori)
        text(row(1), QStringLiteral("焼き鳥"));
    text(row(2), QStringLiteral("合　計"));
    if (yakibuta)
        text(row(4), QStringLiteral("焼き豚"));
    if (m_Result.uma)
        text(row(5), QStringLiteral("ウ　マ"));
}

void CGameResultDlg::Compose()
{
    if (!m_Page.IsValid() || !m_Back.IsValid())
        return;
    m_Back.Blt(m_Page, 0, 0, 0, 0, kWidth, kHeight);
    // Drawn from last to first, so where boxes overlap the better rank lies on top.
    for (int r = 3; r >= 0; --r)
    {
        const CDibPicture& face = m_Faces[static_cast<std::size_t>(r)];
        const QPoint at = kFaceAt[static_cast<std::size_t>(r)];
        face.BltKeyed(m_Page, at.x(), at.y(), 0, 0, kFaceWidth, kFaceHeight,
                      GetWidgetHost().GetTransparentColor(face));
    }
    update();
}

// Returns true when the page was composed anew and needs painting. The start flag counts only in
// kIdle; each later call does at most one transition.
bool CGameResultDlg::Step(bool start)
{
    bool changed = false;
    switch (m_nState)
    {
    case kIdle:
        if (!start)
            return false;
        m_nCursor = 0;
        m_nState = kStartRank;
        changed = true;
        break;
    case kStartRank:
    {
        // The rank's expression plays from its start; a rank without one is
        // passed over.
        const int p = PlayerOfRank(m_nCursor);
        CFaceAnimation* anim = p >= 0 ? m_pAnim[static_cast<std::size_t>(p)] : nullptr;
        CDibPicture& work = m_Work[static_cast<std::size_t>(m_nCursor)];
        // The null test comes first because p may be -1, which must not reach m_nExpr as an index.
        if (anim == nullptr || !anim->Start(&work, m_nExpr[static_cast<std::size_t>(p)], 0, false, nullptr))
        {
            // After rank 3 the cursor becomes 4 and the state kAllDone, so no rank beyond the last
            // is looked up.
            m_nState = ++m_nCursor >= 4 ? kAllDone : kStartRank;
            return false;
        }
        CopyFace(m_nCursor);
        m_nState = kPlaying;
        // Only the user's own player speaks: kind 10 for rank 0, 11 for ranks 1 and 2, 12 for rank
        // 3.
        if (!m_Result.noVoice && !m_bVoiceOff && m_Table.IsUserPlayer(p))
            m_Table.PlayVoice(p, m_nCursor == 0 ? kVoiceTop : m_nCursor == 3 ? kVoiceLast : kVoiceMiddle);
        changed = true;
        break;
    }
    case kPlaying:
    {
        const int p = PlayerOfRank(m_nCursor);
        CFaceAnimation* anim = p >= 0 ? m_pAnim[static_cast<std::size_t>(p)] : nullptr;
        bool redraw = false;
        // A playback that ended, paused or stopped hands on to the next rank:
        // waiting for it would wait for ever.
        const int state = anim != nullptr ? anim->Step(redraw, nullptr) : -1;
        // The last frame is copied before the state moves on, so it stays visible while the next
        // rank plays.
        if (redraw)
        {
            CopyFace(m_nCursor);
            changed = true;
        }
        if (anim == nullptr || state < 0 || anim->IsIdle())
            m_nState = ++m_nCursor >= 4 ? kAllDone : kStartRank;
        break;
    }
    case kAllDone:
        m_nState = kFinished;
        return false;
    default:
        return false;
    }
    if (changed)
        Compose();
    return changed;
}

void CGameResultDlg::Tick()
{
    // The creator steps the dialog on every idle pass: the delay is checked
    // there too, whether or not the window's timer got its turn.
    OnTimer();
    // OnTimer may just have ended the dialog, so the outcome is tested again before stepping.
    if (m_nOutcome == kRunning && Step(false))
        repaint();
}

bool CGameResultDlg::OnInitDialog()
{
    CPageDialog::OnInitDialog();
    if (!BuildPage())
    {
        QMessageBox::warning(nullptr, QString(), tvres::LoadString(kStrNoMemory));
        m_nOutcome = kEnded;
        // The hide is queued so that it takes effect after the current call has returned to the
        // event loop.
        QMetaObject::invokeMethod(
            this, [this] { hide(); }, Qt::QueuedConnection);
        return false;
    }
    // Composes the first page before the dialog runs; the first expression starts with the next
    // Step.
    Step(true);
    CentreOnParent();
    m_pPlayOn->move(248, 350);
    m_pEnd->move(355, 350);
    m_nOutcome = kRunning;
    // From here a key still held from before the opening does not press a button until NoteRelease
    // has seen it let go.
    m_KeyHold.Start();
    m_nOpenTime = platform::TimeGetTime();
    m_Timer.start();
    (m_Table.gameType == kGameLevel3 ? m_pPlayOn : m_pEnd)->setFocus();
    return false;
}

void CGameResultDlg::End(int outcome)
{
    // Any outcome other than kRunning keeps OnTimer and Tick from acting on the hidden dialog.
    m_nOutcome = outcome;
    m_Timer.stop();
    hide();
}

void CGameResultDlg::OnTimer()
{
    m_KeyHold.NoteRelease();
    // The delay counts from the opening: a dialog not yet shown or already
    // ended has none running.
    if (m_nOutcome == kRunning && m_nDelay != 0 &&
        platform::TimeGetTime() - m_nOpenTime > static_cast<uint32_t>(m_nDelay))
    {
        // A delay of 0 means no automatic close, so clearing it makes this fire once. With 3000
        // the dialog closes when more than 3000 ms have passed, even if a key is held.
        m_nDelay = 0;
        End(m_bCloseAsOk ? kEnded : kPlayOn);
    }
}

void CGameResultDlg::OnOK()
{
    if (m_KeyHold.Held())
        return;
    // Enter arrives here whichever button has the focus, so the focus decides between playing on
    // and ending.
    if (focusWidget() == m_pPlayOn)
    {
        OnPlayOn();
        return;
    }
    End(kEnded);
}

void CGameResultDlg::OnPlayOn()
{
    if (!m_KeyHold.Held())
        End(kPlayOn);
}

void CGameResultDlg::keyPressEvent(QKeyEvent* event)
{
    // Both the main and the keypad key go through OnOK, and so through its held-key test.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    {
        OnOK();
        return;
    }
    // Escape has nothing to cancel here.
    if (event->key() == Qt::Key_Escape)
        return;
    CPageDialog::keyPressEvent(event);
}
