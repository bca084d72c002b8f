/*
 * Edits one yaku record in a modal property sheet whose pages depend on the record's type.
 * EditYakuRecord works on a copy: the pages load from it, the sheet runs, and the pages' values go
 * back into it. The caller's record is assigned only at the very end, so each early return leaves
 * it untouched. Pattern yaku use three cooperating pages, while the other types share the
 * RunOnePage path.
 */
#include "editors/rules/YakuPropertySheets.h"

#include "widgets/ControlId.h"
#include "widgets/PalPropertySheet.h"
#include "editors/rules/EditorPrompts.h"
#include "editors/rules/YakuPropN.h"
#include "editors/rules/YakuPropOther.h"
#include "editors/rules/YakuRecordFields.h"

#include <QPushButton>

namespace
{
// The sheet of a yaku: no Apply; OK applies every page once one changed, so
// that the settings page checks the whole yaku whichever page was edited.
class CYakuPropSheet : public CPalPropertySheet
{
public:
    explicit CYakuPropSheet(QWidget* parent) : CPalPropertySheet(QStringLiteral("役のプロパティ"), parent) {}

    bool AnyModified() const
    {
        for (int i = 0; i < GetPageCount(); ++i)
            if (GetPage(i)->IsModified())
                return true;
        return false;
    }

protected:
    bool OnInitDialog() override
    {
        const bool result = CPalPropertySheet::OnInitDialog();
        if (QPushButton* apply = GetButton(ID_APPLY_NOW))
            apply->hide();
        return result;
    }
    bool OnCommand(int id) override
    {
        // Marking has to happen before the base class handles OK, so that the pages count as
        // modified by then. m_bChanged records that OK was pressed with changes, not that the
        // pages accepted them, so callers must also test for IDOK.
        if (id == IDOK && AnyModified())
        {
            m_bChanged = true;
            for (int i = 0; i < GetPageCount(); ++i)
                GetPage(i)->SetModified(true);
        }
        return CPalPropertySheet::OnCommand(id);
    }

public:
    bool m_bChanged = false;
};

// Runs the sheet on the single page of a yaku that is not a pattern: true
// when the user changed the record and chose OK, which then holds the page's
// values.
template <typename Page>
bool RunOnePage(CYakuPropSheet& sheet, Page& page, bool editable, std::span<const YakuSlotRecord> rows,
                int slot, YakuSlotRecord& record)
{
    // The context goes in before the record is loaded, and the record is loaded before the page
    // joins the sheet.
    page.SetContext(editable, rows, slot);
    page.LoadRecord(record);
    sheet.AddPage(&page);
    if (!editable)
        sheet.ShowCloseButtonOnly();
    // OK without a change counts as no edit, so the record is not rewritten.
    if (editorprompt::RunModal(sheet) != IDOK || !sheet.m_bChanged)
        return false;
    page.StoreRecord(record);
    return true;
}
} // namespace

bool EditYakuRecord(YakuSlotRecord& record, int slot, bool editable, std::span<const YakuSlotRecord> rows,
                    bool test, QWidget* parent)
{
    YakuSlotRecord copy = record;
    // Only the copy becomes a new pattern yaku, so cancelling leaves the slot empty.
    if (yakurec::IsEmpty(copy))
        copy = yakurec::NewPatternRecord(slot);
    // Declared before the pages, the sheet is destroyed after them. Were it destroyed first, Qt
    // would delete any page parented to it, although the pages live on the stack.
    CYakuPropSheet sheet(parent);
    const int type = yakurec::Type(copy);
    if (type == kYakuSlotPattern)
    {
        CYakuPropNBase base;
        CYakuPropNPai pai;
        CYakuPropNMentsu mentsu;
        for (CYakuPropPage* page : {static_cast<CYakuPropPage*>(&base), static_cast<CYakuPropPage*>(&pai),
                                    static_cast<CYakuPropPage*>(&mentsu)})
            page->SetContext(editable, rows, slot);
        // The base page gets the other two because it alone is asked for the finished record, in
        // ComposeRecord.
        base.SetPages(&pai, &mentsu);
        base.SetTest(test);
        base.LoadRecord(copy, false);
        pai.LoadRecord(copy, false);
        mentsu.LoadRecord(copy, false);
        sheet.AddPage(&base);
        sheet.AddPage(&pai);
        sheet.AddPage(&mentsu);
        if (!editable)
            sheet.ShowCloseButtonOnly();
        if (editorprompt::RunModal(sheet) != IDOK || !sheet.m_bChanged)
            return false;
        base.ComposeRecord(copy);
    }
    else if (type == kYakuSlotNagashi)
    {
        CYakuPropKBase page;
        if (!RunOnePage(sheet, page, editable, rows, slot, copy))
            return false;
    }
    else if (type == kYakuSlotDora)
    {
        CYakuPropDBase page;
        if (!RunOnePage(sheet, page, editable, rows, slot, copy))
            return false;
    }
    else
    {
        // Any remaining type lands here. The id in the record, not the slot number, decides
        // whether the page has the separate ron value.
        CYakuPropLBase page(yakurec::Id(copy) == yakurec::kRonValueYakuId);
        if (!RunOnePage(sheet, page, editable, rows, slot, copy))
            return false;
    }
    record = copy;
    return true;
}
