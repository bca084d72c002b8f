/*
 * Produces pictures of the result dialogs in two ways. The first set fills one shared table with
 * made-up hands, packs win and match results into the byte layouts the dialogs read, and shows and
 * saves each dialog in turn without a game. The second plays a free game on the real program,
 * feeding it input from the predicate that RunUntil tests before every idle step, while a modal
 * runner saves each kind of result dialog on its first appearance. Both hand their pictures to the
 * shot context, which records a failed save as a failure of the set.
 */
#include "engine/GameEngine.h"
#include "engine/PlayStepMachine.h"
#include "modules/graphics/GraphicsModule.h"
#include "platform/ByteIO.h"
#include "records/DataFolders.h"
#include "rules/YakuIds.h"
#include "screen/GameResultDlg.h"
#include "screen/MainFrame.h"
#include "screen/PageDialog.h"
#include "screen/ResultTable.h"
#include "screen/ScoreGraphDlg.h"
#include "screen/ScreenHost.h"
#include "screen/TableGraphics.h"
#include "screen/TvView.h"
#include "screen/VirtualKeys.h"
#include "screen/WinDetailDlg.h"
#include "screen/WinResultDlg.h"
#include "shell/TvApp.h"
#include "shell/TvDoc.h"
#include "tools/tvshot/ShotContext.h"
#include "widgets/ControlId.h"

#include <QAbstractButton>
#include <QPainter>

#include <map>
#include <string>
#include <vector>

namespace
{
// A hand in the compact notation: digits then their suit (m, p, s, z); a 0
// is the red five.
HandCopy Hand(const std::string& text)
{
    // Digits are held back until a suit letter gives them their base, so digits with no letter
    // after them add no tile.
    HandCopy hand;
    std::vector<int> digits;
    for (char ch : text)
    {
        if (ch >= '0' && ch <= '9')
        {
            digits.push_back(ch - '0');
            continue;
        }
        // Kinds run 0-8 for m, 9-17 for p, 18-26 for s and from 27 for z. In "406p" the 4 becomes
        // 9 + 3 = 12, the 0 becomes 9 + 4 = 13 with the red mark, and the 6 becomes 14. In "55z"
        // both tiles are 27 + 4 = 31.
        const int base = ch == 'm' ? 0 : ch == 'p' ? 9 : ch == 's' ? 18 : 27;
        for (int d : digits)
        {
            const std::size_t i = static_cast<std::size_t>(hand.count++);
            hand.kind[i] = base + (d == 0 ? 4 : d - 1);
            hand.red[i] = d == 0 ? 1 : 0;
        }
        digits.clear();
    }
    // The tile written last counts as the drawn one, so the order in the text matters:
    // "234m406p678s55z" has 11 tiles and its drawn index is 10.
    hand.drawn = hand.count - 1;
    return hand;
}

// An open meld: kind 3 takes four tiles and the others three. Without the sequence flag every tile
// equals the key, so Meld(2, 33, 1) holds three tiles of kind 33; with it the tiles count up from
// the key.
MeldCopy Meld(int kind, int key, int from, bool sequence = false)
{
    MeldCopy m;
    m.keyKind = key;
    m.kind = kind;
    m.open = 1;
    m.from = from;
    for (int t = 0; t < (kind == 3 ? 4 : 3); ++t)
        m.tiles[static_cast<std::size_t>(t)] = sequence ? key + t : key;
    return m;
}

// One table serves all the dialogs, and Shots() changes it between them. Hands, melds and
// breakdowns set for one picture stay in place for the later ones unless they are overwritten, so
// moving a block can change other pictures.
class CResultShots
{
public:
    explicit CResultShots(CShotContext& c) : m_c(c)
    {
        static const char* const kNames[] = {"あなた", "東雲 凛", "カトリーヌ・ド・ヴァランス", "北風"};
        static const char* const kFaces[] = {"EXP03.BMP", "EXP08.BMP", "EXP12.BMP", "BEG2.BMP"};
        for (int slot = 0; slot < 4; ++slot)
        {
            CResultTable::Player& p = m_table.player[static_cast<std::size_t>(slot)];
            p.name = kNames[slot];
            p.user = slot == 0;
            GetDataFolders().FindFaceFile(p.facePath, kFaces[slot], false);
            auto face = std::make_shared<CDibPicture>();
            // A face that is not found or does not load leaves the player's face unset, and the
            // shots go on without it.
            if (!p.facePath.empty() && face->LoadConvert16(p.facePath.c_str()))
                p.face = face;
        }
        // The table keeps a pointer to a member of this same object, so a copied CResultShots
        // would still point at the first one's tiles.
        if (const CGraphicsModule* module = GetGraphicsModule(); module != nullptr && m_tiles.Load(*module))
            m_table.tiles = &m_tiles;
        m_table.font = CResultTable::DefaultFont();
        m_yaku.SetDefaults();
    }

    // A win summary: by discard or not, the discarder, wareme seat and rows
    // {winner, payer, limit class, han, fu, points, honba, sticks, gift}.
    struct Row
    {
        // Shots() fills these by position in braces, so a field added or moved here shifts the
        // values of every row.
        int winner;
        int payer;
        int limitClass;
        int han;
        int fu;
        int points;
        int honba;
        int sticks;
        int gift;
        HandBreakdown blocks;
    };
    // Packs the rows into the result block: five 32-bit values make a 20-byte header, and a fixed
    // 120 bytes follow for each winner. The widths and the order of the writes are the format, so
    // neither can change on its own.
    static EngineWinDialogData Data(bool byDiscard, int discarder, int wareme, const std::vector<Row>& rows)
    {
        EngineWinDialogData data;
        platform::CByteWriter out(data.result.data(), data.result.size());
        out.I32(byDiscard ? 1 : 0);
        out.I32(static_cast<int32_t>(rows.size()));
        out.I32(discarder);
        out.I32(0);
        out.I32(wareme);
        for (std::size_t r = 0; r < rows.size(); ++r)
        {
            const Row& w = rows[r];
            // Row 0 starts at byte 20 and row 1 at 140. The writes below fill a row exactly: 56
            // bytes up to the value after the fu, then four seats of 16 bytes each.
            out.Seek(20 + r * 120);
            out.U8(static_cast<uint8_t>(w.winner));
            out.U8(static_cast<uint8_t>(w.payer));
            out.Zeros(2);
            // Tile kinds end at 33, so a pair kind of 34 or more marks a row that has no breakdown
            // to show.
            const bool details = w.blocks.pairKind < 34;
            out.I32(details ? 1 : 0);
            out.U8(20);
            out.U8(2);
            out.U8(byDiscard ? 10 : 0);
            out.U8(byDiscard ? 0 : 2);
            // Sums the pair, the blocks in use and all four melds. The first winner of the double
            // ron gives 2 + 0 + 4 = 6.
            int blockFu = w.blocks.pairFu;
            for (int b = 0; b < w.blocks.count; ++b)
                blockFu += w.blocks.fu[static_cast<std::size_t>(b)];
            for (int m = 0; m < 4; ++m)
                blockFu += w.blocks.meldFu[static_cast<std::size_t>(m)];
            out.I32(blockFu);
            out.U8(0);
            out.U8(static_cast<uint8_t>(w.blocks.winBlock));
            out.U8(static_cast<uint8_t>(w.blocks.pairKind));
            out.U8(static_cast<uint8_t>(w.blocks.pairFu));
            out.I32(w.blocks.count);
            // All four blocks are written whatever the count says, since the row must keep its
            // length.
            for (int b = 0; b < 4; ++b)
            {
                out.U8(static_cast<uint8_t>(w.blocks.kind[static_cast<std::size_t>(b)]));
                out.U8(static_cast<uint8_t>(w.blocks.form[static_cast<std::size_t>(b)]));
                out.U8(static_cast<uint8_t>(w.blocks.fu[static_cast<std::size_t>(b)]));
            }
            for (int m = 0; m < 4; ++m)
                out.U8(static_cast<uint8_t>(w.blocks.meldFu[static_cast<std::size_t>(m)]));
            out.U8(static_cast<uint8_t>(w.limitClass));
            out.Zeros(3);
            out.I32(w.han);
            out.I32(w.fu);
            out.I32(0);
            // Only the winner's seat carries amounts; the other three seats are written as zeros.
            for (int s = 0; s < 4; ++s)
            {
                const bool own = s == w.winner;
                out.I32(own ? w.points : 0);
                out.I32(own ? w.honba : 0);
                out.I32(own ? w.sticks : 0);
                out.I32(own ? w.gift : 0);
            }
        }
        data.roundState[3] = 0;
        return data;
    }
    // Writes the yaku list of one winner: a 32-bit count, then four bytes for each entry. The
    // index is the winner's row in Data(), not the seat, so the yakuman of seat 2 is listed under
    // row 0.
    static void List(EngineWinDialogData& data, int row, const std::vector<std::array<int, 3>>& entries)
    {
        platform::CByteWriter out(data.yakuLists[static_cast<std::size_t>(row)].data(), 1024);
        out.I32(static_cast<int32_t>(entries.size()));
        for (const auto& e : entries)
        {
            out.U8(static_cast<uint8_t>(e[0]));
            out.U8(static_cast<uint8_t>(e[1]));
            out.I16(static_cast<int16_t>(e[2]));
        }
    }

    void Win(const std::string& name, const EngineWinDialogData& data, int page, bool details)
    {
        CWinResultDlg dialog(m_table, nullptr);
        dialog.m_pYakuData = &m_yaku;
        dialog.m_Rule.Wareme = 1;
        dialog.SetWinData(data);
        const WinSummary& summary = dialog.GetSummary();
        for (int w = 0; w < summary.winners; ++w)
        {
            // The breakdowns are read back from the summary the dialog made of the bytes, not
            // taken from the input. They are stored by row, with the seat beside them; a win with
            // one winner leaves the second entry of the double ron as it was.
            m_table.breakdown[static_cast<std::size_t>(w)] = summary.row[static_cast<std::size_t>(w)].blocks;
            m_table.breakdownSeat[static_cast<std::size_t>(w)] =
                summary.row[static_cast<std::size_t>(w)].winner;
        }
        dialog.show();
        if (page > 0)
            dialog.ShowPage(page);
        m_c.SaveWidget(dialog, name);
        if (details)
        {
            CWinDetailDlg detail(m_table, summary, page, nullptr);
            detail.show();
            m_c.SaveWidget(detail, name + "-details");
        }
    }

    void Shots()
    {
        // A double ron: seat 3 deals in to seats 0 and 1.
        m_table.hand[0] = Hand("234m406p678s55z");
        m_table.melds[0].count = 1;
        m_table.melds[0].meld[0] = Meld(2, 33, 1);
        m_table.hand[1] = Hand("234567m345p567s44z");
        // The kinds name the lowest tile of each run: 1 for 234m, 12 for 406p and 23 for 678s. The
        // pair 31 is 55z, and the 4 fu belong to the open meld.
        HandBreakdown first;
        first.winBlock = 1;
        first.pairKind = 31;
        first.pairFu = 2;
        first.count = 3;
        first.kind = {1, 12, 23, 0};
        first.form = {1, 1, 1, 0};
        first.fu = {0, 0, 0, 0};
        first.meldFu = {4, 0, 0, 0};
        EngineWinDialogData ron = Data(true, 3, 2,
                                       {{0, 3, 0, 2, 40, 2600, 300, 1000, 0, first},
                                        {1, 3, 1, 5, 30, 8000, 300, 0, 2, HandBreakdown{}}});
        // The last values of the entries add up to the han given in the rows: 1 + 1 = 2 here, and
        // five times 1 = 5 for the second winner.
        List(ron, 0, {{kYakuRedDragon, 0, 1}, {53, 0, 1}});
        List(ron, 1, {{kYakuRiichi, 0, 1}, {kYakuIppatsu, 0, 1}, {kYakuTanyao, 0, 1}, {8, 0, 1}, {53, 0, 1}});
        Win("result-win-double-ron", ron, 0, true);
        Win("result-win-double-ron-2", ron, 1, false);

        // A yakuman by self-draw, paid by everyone.
        m_table.hand[2] = Hand("111m999p111s33555z");
        // Payer 4 and wareme seat 4 both lie outside the seats 0 to 3, so neither points at a
        // single seat.
        EngineWinDialogData yakuman = Data(false, 0, 4, {{2, 4, 5, 0, 0, 48000, 0, 0, 5, HandBreakdown{}}});
        List(yakuman, 0, {{kYakuFourConcealedTriplets, 1, 4}, {kYakuTsumo, 0, 1}});
        Win("result-win-yakuman", yakuman, 0, false);

        // A hand of many yaku, paid by the one seat that was liable.
        m_table.hand[3] = Hand("22334455667788p");
        m_table.melds[3] = {};
        EngineWinDialogData many =
            Data(false, 0, 1, {{3, 1, 9, 14, 20, 36000, 600, 2000, 3, HandBreakdown{}}});
        List(many, 0,
             {{kYakuRiichi, 0, 1},
              {kYakuIppatsu, 0, 1},
              {kYakuTsumo, 0, 1},
              {8, 0, 1},
              {kYakuTanyao, 0, 1},
              {kYakuTwicePureDoubleSequence, 0, 3},
              {kYakuFullFlush, 0, 6},
              {53, 0, 4},
              {kYakuHaitei, 0, 1}});
        Win("result-win-many", many, 0, false);

        // The end of a match with yakitori, yakibuta and uma.
        std::array<uint8_t, 132> match{};
        // Five header values and four seats of seven values, each of 32 bits, fill the 132 bytes
        // exactly: 20 + 112.
        platform::CByteWriter out(match.data(), match.size());
        for (int v : {0, 0, 1, 3, 1})
            out.I32(v);
        // Each seat starts with its place, counted from 0. The second values add up to 100000, the
        // fifth is the second plus the third, as in -5200 - 1500 = -6700, and the last two columns
        // each sum to zero.
        const std::array<std::array<int, 7>, 4> seats = {{{1, 31200, 0, 0, 31200, 5, 6},
                                                          {0, 45600, 0, 2, 45600, 15, 38},
                                                          {2, 28400, 0, 0, 28400, -5, -7},
                                                          {3, -5200, -1500, -4, -6700, -15, -37}}};
        for (const auto& s : seats)
            for (int v : s)
                out.I32(v);
        m_table.seatPlayer = {0, 1, 2, 3};
        CGameResultDlg end(m_table);
        end.SetResult(match);
        end.show();
        m_c.SaveWidget(end, "result-game-end");

        // The score graph over a match of twelve entries with a repeated
        // hand and the south round, modal and as the score-status window.
        CScoreGraphDlg::Inputs in;
        std::array<int, 4> points{25000, 25000, 25000, 25000};
        // The starting points are an entry of their own, with counter -1 because no hand has been
        // played yet.
        in.history.Append(-1, points);
        const std::vector<std::pair<int, std::array<int, 4>>> hands = {
            {0, {1000, -1000, 0, 0}},         {0, {1500, 0, -1500, 0}}, {1, {-3900, 3900, 0, 0}},
            {2, {-1000, -1000, -1000, 3000}}, {3, {0, 8000, -8000, 0}}, {4, {-2000, 2000, 0, 0}},
            {5, {12000, 0, 0, -12000}},       {6, {0, 0, 5200, -5200}}, {6, {-1000, -1000, 3000, -1000}},
            {7, {-700, -1300, 2700, -700}},   {8, {0, 0, -2600, 2600}}};
        // The list holds changes, but the history takes running totals: after the first hand the
        // entry reads 26000, 24000, 25000, 25000. Each change sums to zero, which keeps the total
        // at 100000. Counters 0 and 6 come twice as the repeated hands.
        for (const auto& [counter, change] : hands)
        {
            for (std::size_t s = 0; s < 4; ++s)
                points[s] += change[s];
            in.history.Append(counter, points);
        }
        in.seatWind = {0, 1, 2, 3};
        CScoreGraphDlg graph(m_table, nullptr, true);
        graph.SetInputs(in);
        graph.show();
        m_c.SaveWidget(graph, "result-score-graph");

        CScoreGraphDlg::Inputs few;
        // Takes over the first four entries, with counters -1, 0, 0 and 1, for a graph of a match
        // that has barely begun.
        for (int i = 0; i < 4; ++i)
            few.history.Append(in.history.GetHandCounter(i),
                               {in.history.GetPoints(0, i), in.history.GetPoints(1, i),
                                in.history.GetPoints(2, i), in.history.GetPoints(3, i)});
        CScoreGraphDlg status(m_table, nullptr, false);
        status.SetInputs(few);
        status.Show(true);
        m_c.SaveWidget(status, "result-score-status");
    }

private:
    CShotContext& m_c;
    CResultTable m_table;
    CTableGraphics m_tiles;
    CYakuData m_yaku;
};

// A free game on the real program, the user's decisions answered by Enter:
// each result dialog the host runs is written once, as the game showed it,
// then the score-status window.
void LiveResults(CShotContext& c)
{
    std::map<unsigned, int> seen;
    c.Doc().GetScreenHost().SetModalRunner(
        [&](QDialog& dialog)
        {
            dialog.show();
            // Dialogs of other types are answered without a picture. The count goes up on each
            // showing, so only the first of each template id is saved.
            if (auto* page = dynamic_cast<CPageDialog*>(&dialog))
                if (seen[page->GetTemplateId()]++ == 0)
                    c.SaveWidget(dialog, "result-live-" + std::to_string(page->GetTemplateId()));
            // The runner stands in for the dialog's own event loop, so it has to end the dialog
            // itself, with the same code that it returns to the caller.
            dialog.done(IDOK);
            return IDOK;
        });
    if (!StartFreeGame(c))
        return;
    // The user picks a wind tile, discards what comes and lets every claim
    // pass, and goes on after each hand, until a hand was won.
    CGameEngine& engine = c.Doc().GetEngine();
    CScreenHost& host = c.Doc().GetScreenHost();
    // The predicate also acts as the player, once before each idle step. The limit of 400000 steps
    // of 50 ms is 20 million ms, well within the 50 million that lie between the clock starts of
    // two sets. If it runs out, RunUntil records the failure and the window below is still
    // pictured.
    c.RunUntil(
        [&]
        {
            if (seen[207] > 0)
                return true;
            const int step = engine.GetPlaySteps().GetStep();
            // Enter is sent only at steps that wait for the user's decision; a turn counts only
            // while the engine's pending mode is the turn selection. A held step is released by a
            // click instead.
            if (step == PSTEP_SEKIGIME_SELECT || step == PSTEP_NAKI ||
                (step == PSTEP_TURN && engine.Pending().mode == kSelectTurn))
                host.GetGameInput()->OnKeyDown(vk::kReturn);
            else if (engine.GetPlaySteps().IsHolding())
                host.GetGameInput()->OnMouse(mouseev::kLeftDown, 5, 5, 0);
            return false;
        },
        "a won hand", 50, 400000);
    c.UseDefaultModalRunner();

    // The score-status window where the layout puts it beside the table.
    host.SetScoreStatus(true);
    if (CScoreGraphDlg* graph = host.GetScoreGraphWindow())
    {
        // Grabbing the frame leaves out a separate window, so the graph is painted in afterwards,
        // at its position relative to the frame.
        QImage screen = c.Frame().grab().toImage();
        QPainter painter(&screen);
        painter.drawPixmap(graph->pos() - c.Frame().pos(), graph->grab());
        // The painter has to let go of the image before it is saved.
        painter.end();
        c.SavePicture("result-live-score-status", screen);
    }
    // The host outlives this set, so the window is switched off again for whatever runs next.
    host.SetScoreStatus(false);
}
} // namespace

std::vector<ShotSet> ResultShots()
{
    return {{"results", [](CShotContext& c) { CResultShots(c).Shots(); }}, {"results-live", LiveResults}};
}
