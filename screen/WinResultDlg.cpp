/*
 * Runs the modal result page after a won hand. SetWinData has to fill the summary, yaku lists and
 * delay before the dialog runs, because OnInitDialog builds everything from them. It draws the
 * parts shared by all winners once into m_Back; ShowPage then copies m_Back to the page and adds
 * the selected winner's hand, yaku list and texts. A 10 ms timer watches for the release of a held
 * key and closes the dialog when the delay has passed. The details and yaku property handlers work
 * on m_nPage, the page shown last, and switch that closing off.
 */
#include "screen/WinResultDlg.h"

#include "game/TakuScoring.h"
#include "modules/graphics/GfxTable.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "screen/ResultTable.h"
#include "screen/WinDetailDlg.h"
#include "screen/WinYakuListBox.h"
#include "widgets/CellButton.h"
#include "widgets/CellSelectStatic.h"
#include "widgets/ControlId.h"
#include "widgets/HeldKeys.h"
#include "widgets/TransGroupBox.h"
#include "widgets/WidgetHost.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

#include "editors/rules/YakuPropertySheets.h"
#include "resources/TvResources.h"

namespace
{
constexpr unsigned kPagePicture = 221;
// Length of m_Slots. A yaku entry with a slot number of 255 or more has no record and is shown as
// undefined.
constexpr int kSlots = 255;
constexpr int kCellY = 51;
// Distance between the left edges of neighbouring cells. Less the gap of 11, a cell is 67 wide,
// which leaves one pixel on each side of the 65 wide name.
constexpr int kCellPitch = 78;
constexpr int kCellGap = 11;
constexpr int kSelectorHeight = 99;
constexpr int kPayerX = 21;
// One kCellPitch apart (127, 205, 283), the same places the winners take after a discard.
constexpr std::array<int, 3> kPayersX = {127, 205, 283};
constexpr int kWinnersX = 127;
constexpr QPoint kMarkerAt(87, 70);
// The yaku list's inner width and height: as wide as the frame around it
// leaves room, so that the longest yaku names stand whole beside their han.
constexpr int kListWidth = 141;
constexpr int kListHeight = 101;
// The rows of texts.
constexpr int kTextTop = 250;
constexpr int kRowHeight = 22;
constexpr int kLabelX = 178;
constexpr int kValueX = 258;
constexpr int kWinKindX = 242;
constexpr int kTextRight = 445;
constexpr int kNameWidth = 65;
// The wareme seat's name: more than 11 bytes are cut to 8.
constexpr std::size_t kWaremeNameLimit = 11;
// With the three dots appended, a cut name is back at 11 bytes.
constexpr std::size_t kWaremeNameCut = 8;
// The faces of the button sheet: the cell holding each caption.
constexpr int kNextColumn = 360;
constexpr int kPropertyColumn = 270;
constexpr int kDetailsColumn = 0;
constexpr int kButtonBand = 92;
constexpr int kStrNoMemory = 4709;

// Pads to eight characters, so 3900 gets four leading blanks. The amounts are drawn left-aligned
// and rely on this padding.
QString Num8(int v) { return QString::asprintf("%8d", v); }

bool IsSeat(int v) { return v >= 0 && v < 4; }
} // namespace

CWinResultDlg::CWinResultDlg(const CResultTable& table, QWidget* parent)
    : CPageDialog(kTemplate, parent), m_Table(table)
{
    // Only the interval is set here. The timer starts at the end of OnInitDialog, so no tick
    // arrives while the page is being built.
    m_Timer.setInterval(10);
    connect(&m_Timer, &QTimer::timeout, this, &CWinResultDlg::OnTimer);

    m_pGroup = new CTransGroupBox(QStringLiteral("役"), this);
    SetControlId(m_pGroup, kIdGroup);
    m_pList = new CWinYakuListBox(this);
    SetControlId(m_pList, kIdYakuList);
    m_pSelector = new CCellSelectStatic(this);
    SetControlId(m_pSelector, kIdSelector);
    m_pNext = new CCellButton(QStringLiteral("次へ(&N)"), kNextColumn, kButtonBand, this);
    SetControlId(m_pNext, IDOK);
    m_pProperty = new CCellButton(QStringLiteral("ﾌﾟﾛﾊﾟﾃｨ(&P)..."), kPropertyColumn, kButtonBand, this);
    SetControlId(m_pProperty, kIdYakuProperty);
    m_pDetails = new CCellButton(QStringLiteral("詳細(&E)..."), kDetailsColumn, kButtonBand, this);
    SetControlId(m_pDetails, kIdDetails);
    connect(m_pNext, &QAbstractButton::clicked, this, &CWinResultDlg::OnOK);
    connect(m_pProperty, &QAbstractButton::clicked, this, &CWinResultDlg::OnYakuProperty);
    connect(m_pDetails, &QAbstractButton::clicked, this, &CWinResultDlg::OnDetails);
    connect(m_pList, &QListWidget::itemDoubleClicked, this, &CWinResultDlg::OnYakuProperty);
    // The signal's argument is ignored and the page is taken from the selector's current
    // selection.
    connect(m_pSelector, &CCellSelectStatic::SelChange, this,
            [this](int) { ShowPage(m_pSelector->GetSelection()); });
}

CWinResultDlg::~CWinResultDlg() = default;

void CWinResultDlg::SetWinData(const EngineWinDialogData& win)
{
    // All four lists are read whatever the number of winners. FillYakuList later picks one by the
    // page index, so the lists and summary rows must share the same order.
    m_Summary.Read(win.result);
    for (std::size_t r = 0; r < m_Yaku.size(); ++r)
        m_Yaku[r].Read(win.yakuLists[r]);
    m_Round = win.roundState;
    m_nDelay = win.autoCloseMs;
}

QString CWinResultDlg::LimitClassText(int limitClass, int han, int fu)
{
    // Without a limit, both numbers are padded to three places: 3 han and 40 fu give "  3飜 40符".
    // With a limit, its name replaces them, and an empty name gives an empty text.
    if (limitClass == kLimitClassNone)
        return QString::asprintf("%3d飜%3d符", han, fu);
    const char* name = LimitClassName(limitClass);
    return *name != '\0' ? QString::fromUtf8(name) : QString();
}

QString CWinResultDlg::LimitKindText(int kind)
{
    switch (kind)
    {
    case 0:
        return QStringLiteral("?");
    case 1:
        // Two blanks line it up under the three-character names.
        return QStringLiteral("  満貫");
    case 2:
        return QStringLiteral("倍満貫");
    case 3:
        return QStringLiteral("三倍満");
    default:
        // Every kind from 4 up gets the same name; negative kinds show "?" like kind 0.
        return kind > 3 ? QStringLiteral("役満貫") : QStringLiteral("?");
    }
}

bool CWinResultDlg::OnInitDialog()
{
    CPageDialog::OnInitDialog();
    // The vector gets its full length even without yaku data, because FillYakuList indexes it by
    // slot in either case.
    m_Slots.assign(kSlots, YAKUSLOTREC{});
    if (m_pYakuData != nullptr)
        for (int slot = 0; slot < kSlots; ++slot)
            m_pYakuData->ExportSlot(m_Slots[static_cast<std::size_t>(slot)], slot);

    if (!CreatePage(kWidth, kHeight))
    {
        QMessageBox::warning(parentWidget(), QString(), tvres::LoadString(kStrNoMemory));
        // OnInitDialog is still running here, so the closing is queued for the event loop. The
        // early return skips the layout and the timer start, so the automatic close cannot run as
        // well.
        QMetaObject::invokeMethod(
            this, [this] { done(IDCANCEL); }, Qt::QueuedConnection);
        return true;
    }
    // Faces, names and marker are drawn into m_Back once, since they are the same on each winner's
    // page. If the picture does not load, they are left out and ShowPage fills a plain background.
    if (LoadModuleBitmap16(kPagePicture, m_Back))
    {
        const int winners = m_Summary.winners;
        const WinSummary::Row& first = m_Summary.row[0];
        if (winners > 0)
        {
            // The paying side on the left of the marker, the winners on the
            // right for a discard; the other way round for a self-draw.
            if (m_Summary.byDiscard)
                DrawCell(m_Summary.discarder, kPayerX);
            else if (first.payer == kNoSeat)
            {
                // The three other seats pay, listed in seat order after the winner: for winner 2
                // these are seats 3, 0 and 1, at x 127, 205 and 283.
                for (int k = 1; k <= 3; ++k)
                    DrawCell((first.winner + k) % 4, kPayersX[static_cast<std::size_t>(k - 1)]);
            }
            else
                DrawCell(first.payer, kPayersX[0]);
            // The page picture carries both markers itself, so the matching one is copied from one
            // place in m_Back to another, leaving out the transparent colour.
            const gfx::Rect marker =
                gfx::RegionOf(kPagePicture, m_Summary.byDiscard ? "marker_discard" : "marker_self_draw");
            m_Back.BltKeyed(m_Back, kMarkerAt.x(), kMarkerAt.y(), marker.x, marker.y, marker.w, marker.h,
                            GetWidgetHost().GetTransparentColor(m_Back));
            if (m_Summary.byDiscard)
                for (int w = 0; w < winners; ++w)
                    DrawCell(m_Summary.row[static_cast<std::size_t>(w)].winner, kWinnersX + w * kCellPitch);
            else
                DrawCell(first.winner, kPayerX);
        }
    }

    CentreOnParent();
    m_pList->setFont(m_Table.font);
    m_pList->setGeometry(19, 253, kListWidth, kListHeight);
    m_pNext->move(361, 113);
    m_pProperty->move(38, 362);
    m_pDetails->move(343, 361);
    m_pGroup->setGeometry(11, 232, 155, 159);
    m_pGroup->lower();
    // The selector must lie exactly over the winners' cells drawn above: from x 127 after a
    // discard, at x 21 for a self-draw. Two winners make it 2 * 78 - 11 = 145 wide; with none it
    // keeps the width of one cell.
    const int selectorX = m_Summary.byDiscard ? kWinnersX : kPayerX;
    const int cells = std::max(m_Summary.winners, 1);
    m_pSelector->setGeometry(selectorX, kCellY, cells * kCellPitch - kCellGap, kSelectorHeight);
    m_pSelector->Setup(m_Back.IsValid() ? &m_Back : nullptr, m_Summary.winners, selectorX, kCellY, kCellPitch,
                       kCellGap, kSelectorHeight, 0);
    // Comes after the list has its font and geometry, because FillYakuList measures the viewport,
    // and after m_Back is complete, because the page starts as a copy of it.
    ShowPage(0);

    m_KeyHold.Start();
    m_nOpenTime = platform::TimeGetTime();
    // A delay of 0 means the dialog waits for the user.
    m_bAutoClose = m_nDelay != 0;
    m_Timer.start();
    m_pNext->setFocus();
    return true;
}

void CWinResultDlg::DrawCell(int seat, int x)
{
    // A value outside 0 to 3 draws nothing, so callers need not check the seat.
    if (!IsSeat(seat))
        return;
    const int slot = m_Table.GetSeatPlayer(seat);
    // Without a face picture the cell still gets its name. A face of any size is scaled to 60 x
    // 64.
    if (const CDibSurface* face = m_Table.GetFacePicture(slot))
    {
        CDibBltParam param;
        param.dwFlags = DBF_KEY | DBF_SCALE;
        param.crKey = GetWidgetHost().GetTransparentColor(*face);
        param.nWidth = 60;
        param.nHeight = 64;
        face->Blt(m_Back, x + 4, kCellY + 3, 0, 0, face->GetWidth(), face->GetHeight(), &param);
    }
    const QFontMetrics metrics(m_Table.font);
    const QString name =
        pagetext::ShortenToWidth(QString::fromStdString(m_Table.GetCharaName(slot)), metrics, kNameWidth);
    const QRect box(x + 1, kCellY + 66, kNameWidth, 12);
    // The name's shadow is the black one; the ink stands a pixel to its left.
    pagetext::DrawShadowed(m_Back, m_Table.font, box.translated(-1, 0), Qt::AlignHCenter | Qt::AlignVCenter,
                           name, pagetext::kInk, QPoint(1, 0));
}

void CWinResultDlg::ShowPage(int winner)
{
    // Page 0 is accepted even with no winners, so the background still appears. Other indexes out
    // of range leave the current page as it is.
    if (winner < 0 || winner >= std::max(m_Summary.winners, 1))
        return;
    m_nPage = winner;
    const WinSummary::Row& row = m_Summary.row[static_cast<std::size_t>(winner)];
    if (m_Page.IsValid())
    {
        // Copying the whole background wipes the previous winner's hand and texts, so it has to
        // come before anything else is drawn.
        if (m_Back.IsValid())
            m_Back.Blt(m_Page, 0, 0, 0, 0, kWidth, kHeight);
        else
            m_Page.FillRect(0, 0, kWidth, kHeight, 0x00EEF8FB, 10000);
        if (m_Summary.winners > 0)
            m_Table.DrawResultHand(m_Page, row.winner);
    }
    FillYakuList(winner);
    DrawPageTexts(winner);
    // OnDetails tests the same condition again, as it is a public slot and can be called without
    // the button.
    m_pDetails->setEnabled(m_Summary.winners > 0 && row.details);
    update();
}

void CWinResultDlg::FillYakuList(int winner)
{
    m_pList->setUpdatesEnabled(false);
    m_pList->clear();
    const WinYakuList& list = m_Yaku[static_cast<std::size_t>(winner)];
    const QFontMetrics metrics(m_Table.font);
    // At least 1, since the next line divides by it.
    const int itemHeight = std::max(1, metrics.height() + 2);
    const int rows = kListHeight / itemHeight;
    // The scroll bar's width is given up only when the rows do not fit. With a 12 pixel font a row
    // is 14 high and 101 / 14 = 7 rows fit, so an eighth yaku narrows the rows.
    const int inner = kListWidth - (list.count > rows ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0);
    std::vector<QString> values;
    int widest = 0;
    for (int i = 0; i < list.count; ++i)
    {
        const WinYakuList::Entry& e = list.entry[static_cast<std::size_t>(i)];
        values.push_back(e.limit ? LimitKindText(e.value) : QString::asprintf("%4d飜", e.value));
        // The values stand right-aligned: their leading blanks take no room.
        widest = std::max(widest, metrics.horizontalAdvance(values.back().trimmed()));
    }
    // The value column is as wide as its widest text, and the names get the rest. With 141 usable
    // pixels and a widest value of 40 the tab stands at 101, and names are shortened to 97.
    const int tab = std::max(0, std::min(inner, m_pList->viewport()->width()) - widest);
    m_pList->SetTabStop(tab);
    for (int i = 0; i < list.count; ++i)
    {
        const int slot = list.entry[static_cast<std::size_t>(i)].slot;
        // The remainder only keeps the index inside the vector: slot 300 would read record 45, but
        // the test below still names it undefined.
        const YAKUSLOTREC& rec = m_Slots[static_cast<std::size_t>(slot % kSlots)];
        const QString name = rec.GetType() == 0 || slot >= kSlots
                                 ? QStringLiteral("(未定義)")
                                 : QString::fromStdString(platform::ToUtf8(rec.GetRawName()));
        // The name keeps clear of the value column.
        m_pList->AddRow(pagetext::ShortenToWidth(name, metrics, tab - 4),
                        values[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < m_pList->count(); ++i)
        m_pList->item(i)->setSizeHint(QSize(inner, itemHeight));
    // Selecting the first row gives OnYakuProperty an entry to open without a click in the list.
    if (m_pList->count() > 0)
        m_pList->setCurrentRow(0);
    m_pList->setUpdatesEnabled(true);
}

void CWinResultDlg::DrawText(const QRect& box, int flags, const QString& text)
{
    // Recorded before the page is tested, so GetPageTexts is complete even when nothing can be
    // drawn.
    m_PageTexts.push_back(text);
    if (m_Page.IsValid())
        pagetext::DrawShadowed(m_Page, m_Table.font, box, flags | Qt::AlignVCenter, text, pagetext::kInk,
                               QPoint(1, 0));
}

// Counts seats from the dealer, who gets 0. With dealer 3, seat 1 gives (1 - 3 + 4) % 4 = 2; the
// added 4 keeps the result from going negative. If the round holds no valid dealer, the seat
// number is returned unchanged.
int CWinResultDlg::SeatWind(int seat) const
{
    const int dealer = m_Round[3];
    return IsSeat(dealer) ? (seat - dealer + 4) % 4 : seat;
}

void CWinResultDlg::DrawPageTexts(int winner)
{
    // Cleared before the early return, so a result without winners does not keep old texts.
    m_PageTexts.clear();
    if (m_Summary.winners <= 0)
        return;
    const WinSummary::Row& row = m_Summary.row[static_cast<std::size_t>(winner)];
    const WinSummary::SeatPay& own = row.Winner();
    const auto rowBox = [](int x, int r, int right = kTextRight)
    { return QRect(x, kTextTop + r * kRowHeight, right - x, kRowHeight); };
    DrawText(rowBox(kLabelX, 0), Qt::AlignLeft, LimitClassText(row.limitClass, row.han, row.fu));
    DrawText(rowBox(kLabelX, 1), Qt::AlignLeft, QStringLiteral("和了形"));
    const QString kind =
        (m_Summary.byDiscard ? QStringLiteral("　栄和") : QStringLiteral("自摸和")) + QStringLiteral("（") +
        (SeatWind(row.winner) == 0 ? QStringLiteral("親") : QStringLiteral("子")) + QStringLiteral("）");
    DrawText(rowBox(kWinKindX, 1), Qt::AlignLeft, kind);
    const std::array<std::pair<const char16_t*, int>, 4> amounts = {{{u"アガリ点", own.points},
                                                                     {u"立直供託点", own.sticks},
                                                                     {u"積み供託点", own.honba},
                                                                     {u"ご祝儀", own.gift}}};
    for (std::size_t i = 0; i < amounts.size(); ++i)
    {
        // The win kind and its label fill rows 0 and 1, so the four amounts take rows 2 to 5.
        const int r = static_cast<int>(i) + 2;
        DrawText(rowBox(kLabelX, r), Qt::AlignLeft, QString::fromUtf16(amounts[i].first));
        DrawText(rowBox(kValueX, r), Qt::AlignLeft, Num8(amounts[i].second));
    }

    const int wareme = m_Summary.wareme;
    bool takesPart = false;
    // The wareme seat is named only when the rule is on and that seat is involved in this win.
    // After a discard it must be the discarder, the winner or the row's payer. A self-draw without
    // a single payer involves every seat; with payer 2 and winner 0, a wareme seat of 1 is not
    // shown.
    if (m_Rule.Wareme != 0 && IsSeat(wareme))
        takesPart = m_Summary.byDiscard
                        ? wareme == m_Summary.discarder || wareme == row.winner || wareme == row.payer
                        : row.payer == kNoSeat || wareme == row.winner || wareme == row.payer;
    if (takesPart)
    {
        DrawText(QRect(350, 249, 84, 22), Qt::AlignLeft, QStringLiteral("割れ目"));
        std::string name = m_Table.GetCharaName(m_Table.GetSeatPlayer(wareme));
        // The length is counted in CP932 bytes, where a full-width character takes two: six such
        // characters are 12 bytes and become four plus the dots.
        if (platform::Cp932Length(name) > kWaremeNameLimit)
            name = platform::Cp932Truncate(name, kWaremeNameCut) + "...";
        DrawText(QRect(356, 271, 88, 22), Qt::AlignLeft, QString::fromStdString(name));
    }
}

void CWinResultDlg::OnTimer()
{
    // Runs on each tick, also after the automatic close is off, because OnOK stays blocked until
    // the release is noticed.
    m_KeyHold.NoteRelease();
    // The delay must be exceeded, not just reached: with 3000 ms the dialog closes on the first
    // tick that finds more than 3000 ms gone.
    if (m_bAutoClose && platform::TimeGetTime() - m_nOpenTime > static_cast<uint32_t>(m_nDelay))
    {
        m_Timer.stop();
        done(IDOK);
    }
}

// Clears only the flag. The timer has to keep running for the key release, and nothing sets the
// flag again while the dialog is open.
void CWinResultDlg::StopAutoClose() { m_bAutoClose = false; }

bool CWinResultDlg::RunFocusedButton()
{
    if (focusWidget() == m_pDetails)
    {
        OnDetails();
        return true;
    }
    if (focusWidget() == m_pProperty)
    {
        OnYakuProperty();
        return true;
    }
    return false;
}

void CWinResultDlg::OnOK()
{
    // The held key is tested first, so a key still down from before the dialog opened can neither
    // close it nor start the focused button.
    if (m_KeyHold.Held() || RunFocusedButton())
        return;
    m_Timer.stop();
    done(IDOK);
}

void CWinResultDlg::keyPressEvent(QKeyEvent* event)
{
    // Both Enter keys go through OnOK, so they obey the held-key test and run Details or Property
    // when that button has the focus.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    {
        OnOK();
        return;
    }
    CPageDialog::keyPressEvent(event);
}

void CWinResultDlg::OnDetails()
{
    if (m_Summary.winners <= 0 || !m_Summary.row[static_cast<std::size_t>(m_nPage)].details)
        return;
    // The timer goes on firing while the details dialog is open, so without this the result could
    // close underneath it.
    StopAutoClose();
    CWinDetailDlg details(m_Table, m_Summary, m_nPage, this);
    details.DoModal();
}

void CWinResultDlg::OnYakuProperty()
{
    // Stands before the checks, so even a call that finds nothing to open ends the automatic
    // close.
    StopAutoClose();
    const int item = m_pList->currentRow();
    const WinYakuList& list = m_Yaku[static_cast<std::size_t>(m_nPage)];
    // The row number serves directly as the entry index because FillYakuList adds one row per
    // entry in list order. It is -1 when no row is selected.
    if (item < 0 || item >= list.count || m_pYakuData == nullptr)
        return;
    const int slot = list.entry[static_cast<std::size_t>(item)].slot;
    if (slot >= kSlots)
        return;
    // The sheet shows a copy; what the user changes there is dropped.
    YAKUSLOTREC record = m_Slots[static_cast<std::size_t>(slot)];
    const auto editor = [&](YAKUSLOTREC& r) { return EditYakuRecord(r, slot, false, m_Slots, false, this); };
    // The record's type decides which edit call opens it. An empty slot opens nothing, and types
    // not named here go to EditSlotL.
    switch (record.GetType())
    {
    case kYakuSlotEmpty:
        return;
    case kYakuSlotPattern:
        m_pYakuData->EditSlotN(record, slot, editor);
        break;
    case kYakuSlotNagashi:
        m_pYakuData->EditSlotK(record, slot, editor);
        break;
    case kYakuSlotDora:
        m_pYakuData->EditSlotD(record, slot, editor);
        break;
    default:
        m_pYakuData->EditSlotL(record, slot, editor);
        break;
    }
}
