/*
 * Moves yaku records between CYakuData and an editable list of rows, and merges records from
 * another source into that list. FromYakuData reads the rows, and CommitTo writes them back and
 * reports the slots refused. Records name each other by id, in base links and exclusion sets;
 * walks along the base links have a step limit, so a looping chain still ends. Import matches
 * records by name, copies the bytes that apply, and then translates the links from source ids to
 * the slots where the records landed.
 */
#include "editors/rules/YakuWorkingCopy.h"

#include "rules/Yaku.h"
#include "rules/YakuD.h"
#include "rules/YakuK.h"
#include "rules/YakuL.h"
#include "rules/YakuN.h"

#include <algorithm>
#include <map>

#include "editors/rules/YakuRecordFields.h"

namespace yakuwork
{
namespace
{
// The longest chain of base links a copy of 255 slots can hold.
constexpr int kMaxChain = kYakuSlots;

// Both ends are included: 68 to 77 copies ten bytes.
void CopyBytes(YakuSlotRecord& dst, const YakuSlotRecord& src, std::size_t first, std::size_t last)
{
    std::copy(src.bytes.begin() + first, src.bytes.begin() + last + 1, dst.bytes.begin() + first);
}
} // namespace

Rows FromYakuData(const CYakuData& data, bool editable)
{
    Rows rows;
    rows.reserve(kYakuSlots);
    for (int slot = 0; slot < kYakuSlots; ++slot)
    {
        YakuSlotRecord record;
        if (data.GetSlotType(slot) == kYakuSlotEmpty)
        {
            // An editable copy keeps a row for an empty slot, so that row i is slot i. CommitTo
            // and ImportFrom rely on this.
            if (editable)
                rows.push_back(record);
            continue;
        }
        data.ExportSlot(record, slot);
        rows.push_back(record);
    }
    return rows;
}

std::vector<int> CommitTo(std::span<const YakuSlotRecord> rows, CYakuData& data)
{
    // The full copy is committed slot by slot: row i is slot i, whatever its
    // record says, so a record naming another id is refused rather than put
    // into that other slot. A read-only copy lists only defined yaku, each
    // standing for its own id.
    const bool full = rows.size() == static_cast<std::size_t>(kYakuSlots);
    std::vector<int> refused;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const YakuSlotRecord& r = rows[i];
        // In a full copy an empty row is still handed to ImportSlot for its slot. A shorter list
        // says nothing about the slots it leaves out.
        if (!full && yakurec::IsEmpty(r))
            continue;
        const int slot = full ? static_cast<int>(i) : yakurec::Id(r);
        // A refusal is noted and the loop goes on, so the other rows are still committed.
        if (slot >= kYakuSlots || !data.ImportSlot(slot, r))
            refused.push_back(slot);
    }
    return refused;
}

void BuildTestData(std::span<const YakuSlotRecord> rows, CYakuData& test)
{
    // Clearing first removes yaku that are no longer in the rows, since the loop below reaches
    // just the slots they name.
    for (int slot = 0; slot < kYakuSlots; ++slot)
        test.ClearSlot(slot);
    for (const YakuSlotRecord& r : rows)
    {
        if (!yakurec::IsEmpty(r) && yakurec::Id(r) < kYakuSlots)
            test.ImportSlot(yakurec::Id(r), r);
    }
}

// Searches by the record's id, because a row number equals a slot only in a full copy. Gives the
// first match, or -1 for an id that is out of range or has no defined row.
int FindRowById(std::span<const YakuSlotRecord> rows, int id)
{
    if (id < 0 || id >= kYakuSlots)
        return -1;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        if (!yakurec::IsEmpty(rows[i]) && yakurec::Id(rows[i]) == id)
            return static_cast<int>(i);
    }
    return -1;
}

// Follows the base links up from every other row and marks it if they reach the target, however
// many steps away. If C is based on B and B on A, asking for A marks both B and C.
void MarkDerived(std::span<const YakuSlotRecord> rows, int row, std::vector<int>& marks)
{
    marks.assign(rows.size(), 0);
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size() || yakurec::IsEmpty(rows[row]))
        return;
    const int target = yakurec::Id(rows[row]);
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        if (static_cast<int>(i) == row || yakurec::IsEmpty(rows[i]))
            continue;
        int base = yakurec::BaseId(rows[i]);
        for (int step = 0; step < kMaxChain && base != kNoYaku; ++step)
        {
            if (base == target)
            {
                marks[i] = 1;
                break;
            }
            const int next = FindRowById(rows, base);
            if (next < 0)
                break;
            base = yakurec::BaseId(rows[next]);
        }
    }
}

void MarkBases(std::span<const YakuSlotRecord> rows, int row, std::vector<int>& marks)
{
    marks.assign(rows.size(), 0);
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size() || yakurec::IsEmpty(rows[row]))
        return;
    int base = yakurec::BaseId(rows[row]);
    for (int step = 0; step < kMaxChain && base != kNoYaku; ++step)
    {
        const int next = FindRowById(rows, base);
        // The marks also serve as the list of visited rows: meeting a marked row or the starting
        // row means that the links loop.
        if (next < 0 || next == row || marks[next])
            break;
        marks[next] = 1;
        base = yakurec::BaseId(rows[next]);
    }
}

// True when the chain that starts at the row itself ends without meeting ownId, so ownId can take
// this row as its base without closing a loop. If 9 is based on 5, the walk from 9 meets 5, and 9
// is no base for 5.
bool IsNotInBaseChain(std::span<const YakuSlotRecord> rows, int row, int ownId)
{
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size())
        return false;
    int id = yakurec::Id(rows[row]);
    for (int step = 0; step < kMaxChain; ++step)
    {
        if (id == ownId)
            return false;
        const int next = FindRowById(rows, id);
        if (next < 0)
            return true;
        id = yakurec::BaseId(rows[next]);
        if (id == kNoYaku)
            return true;
    }
    // A chain longer than the table loops: treat it as reaching the yaku.
    return false;
}

// Looks at direct links, unlike MarkDerived, and ignores a record that names itself as its base.
bool HasDerived(std::span<const YakuSlotRecord> rows, int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size() || yakurec::IsEmpty(rows[row]))
        return false;
    const int id = yakurec::Id(rows[row]);
    return std::any_of(rows.begin(), rows.end(),
                       [id](const YakuSlotRecord& r)
                       { return !yakurec::IsEmpty(r) && yakurec::BaseId(r) == id && yakurec::Id(r) != id; });
}

void ResetRecord(YakuSlotRecord& record)
{
    // The id and the enabled byte are read before a MakeRecord call rewrites the record; the
    // enabled byte is put back at the end.
    const int id = yakurec::Id(record);
    const uint8_t enabled = record.bytes[yakurec::kEnabled];
    const auto builtin = static_cast<uint8_t>(id);
    switch (id < kBuiltinYakuCount ? GetBuiltinYakuKind(builtin) : -1)
    {
    case kYakuKindPattern:
    {
        CYakuN yaku;
        yaku.SetBuiltin(builtin);
        CYakuData::MakeRecordN(record, yaku);
        break;
    }
    case kYakuKindNagashi:
    {
        CYakuK yaku;
        yaku.SetBuiltin(builtin);
        CYakuData::MakeRecordK(record, yaku);
        break;
    }
    case kYakuKindDora:
    {
        CYakuD yaku;
        yaku.SetBuiltin(builtin);
        CYakuData::MakeRecordD(record, yaku);
        break;
    }
    case kYakuKindSituation:
    {
        CYakuL yaku;
        yaku.SetBuiltin(builtin);
        CYakuData::MakeRecordL(record, yaku);
        break;
    }
    default:
        // An id beyond the built-in yaku has no default to return to, so its slot becomes empty.
        // The other bytes stay as they were.
        record.bytes[yakurec::kType] = kYakuSlotEmpty;
        record.bytes[yakurec::kEnabled] = 0;
        return;
    }
    record.bytes[yakurec::kEnabled] = enabled;
}

// Gives one entry per imported record: the first working row with the same raw name, kImportNew
// without a match, or kImportNothing for an empty record. The comparison is with the rows as they
// are before anything is taken over.
std::vector<int> FindImportTargets(std::span<const YakuSlotRecord> imported,
                                   std::span<const YakuSlotRecord> working)
{
    std::vector<int> targets(imported.size(), kImportNothing);
    for (std::size_t i = 0; i < imported.size(); ++i)
    {
        if (yakurec::IsEmpty(imported[i]))
            continue;
        targets[i] = kImportNew;
        const std::string name = yakurec::GetRawName(imported[i]);
        for (std::size_t s = 0; s < working.size(); ++s)
        {
            if (!yakurec::IsEmpty(working[s]) && yakurec::GetRawName(working[s]) == name)
            {
                targets[i] = static_cast<int>(s);
                break;
            }
        }
    }
    return targets;
}

// Returns true when the links came over too. They still hold the source's ids then, and the caller
// has to translate them.
bool TakeImport(std::span<YakuSlotRecord> working, int slot, const YakuSlotRecord& src, bool isNew)
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= working.size())
        return false;
    YakuSlotRecord& dst = working[static_cast<std::size_t>(slot)];
    // A built-in yaku keeps its kind: its body is that kind's, and only the
    // name and value come over.
    const bool builtinTarget = slot < kBuiltinYakuCount && !yakurec::IsEmpty(dst);
    if (!builtinTarget)
        dst.bytes[yakurec::kType] = src.bytes[yakurec::kType];
    // A new record starts disabled and takes the slot as its id; a matched one keeps its own id
    // and enabled state.
    if (isNew)
    {
        dst.bytes[yakurec::kEnabled] = 0;
        dst.bytes[yakurec::kId] = static_cast<uint8_t>(slot);
    }
    CopyBytes(dst, src, yakurec::kName, yakurec::kMangan);
    if (builtinTarget)
        return false;
    CopyBytes(dst, src, 26, 32);
    CopyBytes(dst, src, yakurec::kExclSet, yakurec::kExclSet + yakurec::kExclSetSize - 1);
    switch (src.bytes[yakurec::kType])
    {
    case kYakuSlotPattern:
        // The ignore-suit flag and the last four required tiles stay the
        // target's: the older files did not have them.
        CopyBytes(dst, src, 68, 108);
        // The ranges here skip byte 109 and bytes 125 to 128, which therefore keep the target's
        // values.
        CopyBytes(dst, src, 110, 124);
        CopyBytes(dst, src, 129, 148);
        break;
    case kYakuSlotNagashi:
        CopyBytes(dst, src, 68, 119);
        CopyBytes(dst, src, 124, 129);
        break;
    case kYakuSlotDora:
        CopyBytes(dst, src, 68, 77);
        break;
    case kYakuSlotSituation:
        CopyBytes(dst, src, 68, 78);
        break;
    default:
        break;
    }
    return true;
}

// The working rows must be a full copy, because row numbers are written into the records as ids.
// Links are translated in a second pass, since a record may point to one that lands after it.
int ImportFrom(const CYakuData& source, std::span<YakuSlotRecord> working)
{
    std::vector<YakuSlotRecord> imported(kYakuSlots);
    for (int slot = 0; slot < kYakuSlots; ++slot)
        source.ExportSlot(imported[static_cast<std::size_t>(slot)], slot);
    const std::vector<int> targets = FindImportTargets(imported, working);

    // Where each imported id landed.
    std::map<int, int> landed;
    std::vector<int> taken;
    for (std::size_t i = 0; i < imported.size(); ++i)
    {
        int target = targets[i];
        if (target == kImportNothing)
            continue;
        const bool isNew = target == kImportNew;
        if (isNew)
        {
            // TakeImport gives the slot a type, so the next search no longer finds it empty. When
            // no slot is free the record is skipped, and links to it are dropped later.
            const auto free = std::find_if(working.begin(), working.end(),
                                           [](const YakuSlotRecord& r) { return yakurec::IsEmpty(r); });
            if (free == working.end())
                continue;
            target = static_cast<int>(free - working.begin());
        }
        // Entries below zero stand for records whose links stayed the target's.
        const bool linksTaken = TakeImport(working, target, imported[i], isNew);
        landed[yakurec::Id(imported[i])] = target;
        // Subtracting from -1 keeps slot 0 apart from its negative form: 0 becomes -1 and 7
        // becomes -8.
        taken.push_back(linksTaken ? target : -1 - target);
    }

    // Links of the records whose links came over point at where their yaku
    // went now.
    for (int entry : taken)
    {
        if (entry < 0)
            continue;
        YakuSlotRecord& r = working[static_cast<std::size_t>(entry)];
        const int base = yakurec::BaseId(r);
        if (base != kNoYaku)
        {
            const auto it = landed.find(base);
            // If the source's yaku 41 landed in slot 53, a base link of 41 becomes 53. A link to a
            // yaku that did not land is removed.
            r.bytes[yakurec::kBaseId] = it == landed.end() ? kNoYaku : static_cast<uint8_t>(it->second);
        }
        // The set is read from a copy while it is rebuilt; otherwise a slot just set could be
        // taken for a source id and translated again.
        YakuSlotRecord old = r;
        std::fill(r.bytes.begin() + yakurec::kExclSet,
                  r.bytes.begin() + yakurec::kExclSet + yakurec::kExclSetSize, 0);
        for (int id = 0; id < kYakuSlots; ++id)
        {
            if (!yakurec::IsExcluded(old, id))
                continue;
            const auto it = landed.find(id);
            if (it != landed.end())
                yakurec::SetExcluded(r, it->second, true);
        }
        // Ids that did not land have dropped out, so the count is taken afresh: of 3 and 200, with
        // 200 missing, one remains.
        yakurec::SetExclCount(r, static_cast<uint32_t>(yakurec::CountExcluded(r)));
    }
    // A base link that leads back to its own yaku would make a cycle.
    for (int entry : taken)
    {
        if (entry < 0)
            continue;
        YakuSlotRecord& r = working[static_cast<std::size_t>(entry)];
        if (yakurec::BaseId(r) == kNoYaku)
            continue;
        // This runs after the links are translated and cuts them one by one. If 5 and 9 name each
        // other, 5 loses its link first; 9 then finds a chain that ends and keeps its own.
        const int row = FindRowById(working, yakurec::BaseId(r));
        if (row < 0 || !IsNotInBaseChain(working, row, yakurec::Id(r)))
            r.bytes[yakurec::kBaseId] = kNoYaku;
    }
    // Counts matched built-in yaku as well, although just their name and value came over.
    return static_cast<int>(taken.size());
}
} // namespace yakuwork
