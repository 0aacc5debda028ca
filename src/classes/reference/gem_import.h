#pragma once
// Loads a CMS ICD-9 -> ICD-10 General Equivalence Mapping file (*_I9gem.txt) into icdgem.
#include <QString>

#include "classes/reference/reference_import.h"

namespace orx {

class Database;

// Replaces every row of icdgem with the file's code pairs (icd9, icd10, flags, codes upper-cased)
// in one transaction. The no-map rows (target NoDx) are not pairs: they are counted in skipped.
// A line that is not an ICD-9 -> ICD-10 pair (the reverse GEM's lines among them), an unreadable
// or special file, or a file without pairs fails the whole import and leaves the table as it was.
ImportResult import_gem(Database& db, const QString& file, const ImportOptions& opt = {});

}  // namespace orx
