/*
 * Shows the outcome of a yaku test as one row of tiles in a small dialog. The constructor stores
 * the tiles and block codes and builds the controls; OnInitDialog then has ShowHand fill the
 * picker. Each block code says how to expand the tile at the same index into a sequence, triplet,
 * quad or pair. A hand without blocks is shown tile by tile instead.
 */
#include "editors/rules/YakuTestDlg.h"

#include "widgets/ControlId.h"
#include "widgets/DialogLayout.h"
#include "widgets/PaiPickStatic.h"
#include "widgets/TransStatic.h"

#include <QVBoxLayout>

namespace
{
// Added to a block code to mark the block as called: 9 is a called sequence, 8 + 1.
constexpr int kCalled = 8;
constexpr int kKindMask = 0x3F;

enum : int
{
    kNoBlocks = 0,
    kSequence = 1,
    kTriplet = 2,
    kQuad = 3,
    kPair = 4,
};
} // namespace

CYakuTestDlg::CYakuTestDlg(const std::array<uint8_t, 14>& tiles, const std::array<uint8_t, 14>& blocks,
                           QWidget* parent)
    : CPalDialog(kTemplateId, parent), m_Tiles(tiles), m_Blocks(blocks)
{
    setWindowTitle(QStringLiteral("役のテスト"));
    auto* label = new CTransStatic(QStringLiteral("テスト結果"), this);
    SetControlId(label, kPickerLabelId);
    m_pPicker = new CPaiPickStatic(this);
    SetControlId(m_pPicker, kPickerId);
    auto* content = new QVBoxLayout;
    content->addWidget(label);
    content->addWidget(m_pPicker);
    LayOutMessageDialog(
        this, content,
        {AddButton(IDOK, QStringLiteral("OK")), AddButton(ID_HELP, QStringLiteral("ヘルプ(&H)"))});
}

bool CYakuTestDlg::OnInitDialog()
{
    CPalDialog::OnInitDialog();
    ShowHand();
    return true;
}

void CYakuTestDlg::ShowHand()
{
    // The picker is configured and emptied before tiles are added, and redrawn once at the end.
    m_pPicker->SetGridMode(false);
    m_pPicker->SetGrid(CPaiPickStatic::kExtraEntries, 1);
    m_pPicker->SetLayout(true);
    m_pPicker->Clear();
    int open = 0;
    for (int i = 0; i < kBlocks; ++i)
    {
        int kind = m_Blocks[static_cast<std::size_t>(i)];
        if (kind > 7)
        {
            open = 1;
            kind -= kCalled;
        }
        // The red copy shows as its kind.
        const int t = m_Tiles[static_cast<std::size_t>(i)] & kKindMask;
        switch (kind)
        {
        case kNoBlocks:
            // No block at index 0 means the hand is not split into blocks, so all 14 tiles are
            // added as they stand. Setting i to kBlocks then ends the loop; a zero code at a later
            // index just adds nothing.
            if (i == 0)
            {
                for (uint8_t tile : m_Tiles)
                    m_pPicker->AddPai(tile & kKindMask, open, false);
                i = kBlocks;
            }
            break;
        case kSequence:
            // The stored tile is the lowest of the sequence: t, t + 1 and t + 2 are added.
            for (int k = 0; k < 3; ++k)
                m_pPicker->AddPai(t + k, open, false);
            break;
        case kTriplet:
            for (int k = 0; k < 3; ++k)
                m_pPicker->AddPai(t, open, false);
            break;
        case kQuad:
            // The picker lays a quad's middle tiles sideways, one on the
            // other: the tiles after them close up by a step.
            for (int k = 0; k < 4; ++k)
            {
                // GetCount is read before AddPai, so the flag is set for the index the coming tile
                // will take. Swapping the two calls would shift the flags by one tile.
                m_pPicker->SetKanFlag(m_pPicker->GetCount(), true);
                m_pPicker->AddPai(t, open, k == 2);
            }
            break;
        case kPair:
            for (int k = 0; k < 2; ++k)
                m_pPicker->AddPai(t, open, false);
            break;
        default:
            break;
        }
    }
    m_pPicker->Redraw();
}
