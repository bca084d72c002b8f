#pragma once

class CCharCatalog;

// Clearing characters' records from the ranking list: the catalogue's entry
// (rating 1000, no games, no rank) and the character's file, which is read
// in either file form and written in the current one. A character whose file
// cannot be found by name is cleared in the catalogue only; a file that
// cannot be read is neither cleared nor written.
void ClearCharacterRecord(CCharCatalog& catalog, int index);

// Every character of the catalogue, then the ranks again (none then holds
// one).
void ClearAllCharacterRecords(CCharCatalog& catalog);
