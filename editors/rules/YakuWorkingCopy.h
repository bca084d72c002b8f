#pragma once

#include "rules/YakuData.h"

#include <array>
#include <span>
#include <string>
#include <vector>

// The yaku management dialog's working copy of the slot records and what is
// done on it: the rows are the 255 slots (editable), or only the defined
// slots in slot order (read-only), each standing for the slot its record's
// id names. Links between yaku (base yaku, exclusive yaku) go by id.
namespace yakuwork
{
using Rows = std::vector<YakuSlotRecord>;

// Fills the rows from the yaku data: every slot when editable, else only the
// defined ones.
Rows FromYakuData(const CYakuData& data, bool editable);
// Writes every row into its slot (row i of the editable copy is slot i, its
// empty rows clear their slots); the slots whose records were refused, empty
// when all went in.
std::vector<int> CommitTo(std::span<const YakuSlotRecord> rows, CYakuData& data);
// A fresh table holding exactly the rows' yaku (the test data of a command).
void BuildTestData(std::span<const YakuSlotRecord> rows, CYakuData& test);

// The row of the defined yaku with that id; -1 none.
int FindRowById(std::span<const YakuSlotRecord> rows, int id);

// Marks (1) every defined row whose chain of base links leads to the yaku
// of the row, directly or through other derived yaku. Chains are followed
// for at most 255 links, so a bent working copy cannot hang.
void MarkDerived(std::span<const YakuSlotRecord> rows, int row, std::vector<int>& marks);
// Marks the row's base yaku and theirs up the chain.
void MarkBases(std::span<const YakuSlotRecord> rows, int row, std::vector<int>& marks);
// Whether the yaku of the row has no base chain through the own id (the
// choices of a base yaku offer only such yaku).
bool IsNotInBaseChain(std::span<const YakuSlotRecord> rows, int row, int ownId);
// Whether some defined row names the row's yaku as its base.
bool HasDerived(std::span<const YakuSlotRecord> rows, int row);

// Puts a record back to what its id had at first: a built-in yaku gets its
// built-in definition (keeping its enable byte), a user yaku (56-254) becomes
// an empty, disabled slot.
void ResetRecord(YakuSlotRecord& record);

// ---- import of another yaku file's slots

// Target of an imported record: a slot of the working copy, or one of these.
constexpr int kImportNothing = -1;
constexpr int kImportNew = -2;

// Targets of the defined records of a file: the first defined slot of the
// working copy with exactly the same name, else "new".
std::vector<int> FindImportTargets(std::span<const YakuSlotRecord> imported,
                                   std::span<const YakuSlotRecord> working);
// Copies an imported record into a working record as the import takes it:
// with isNew it becomes a new, disabled yaku of that slot; a built-in target
// takes only the name and value and keeps its kind and body. True when the
// links and body came over too.
bool TakeImport(std::span<YakuSlotRecord> working, int slot, const YakuSlotRecord& imported, bool isNew);
// Imports every defined slot of the source into the working copy (all 255
// slots): names found replace their slots, the others fill the lowest free
// slots in file order and are skipped when none is left. Base and exclusive
// links are moved to where their yaku landed (a base not imported becomes
// none, such exclusive ids are dropped), and a base link that would close a
// cycle is cleared. Answers the number of records taken.
int ImportFrom(const CYakuData& source, std::span<YakuSlotRecord> working);
} // namespace yakuwork
