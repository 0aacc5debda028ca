#pragma once
// Loads a CMS General Equivalence Mapping file: ICD-9 -> ICD-10 (*_I9gem.txt) into icdgem, or
// ICD-10 -> ICD-9 (*_I10gem.txt) into icdgem_backward.
#include <QString>

#include "classes/reference/reference_import.h"

namespace orx {

class Database;

enum class GemDirection { Forward, Backward };

// The table that a file of the direction fills.
QString gem_table(GemDirection direction);

// Replaces every row of the direction's table with the file's code pairs (icd9, icd10, flags,
// codes upper-cased) in one transaction; the file's first line tells the direction. The no-map
// rows (target NoDx) are not pairs: they are counted in skipped. A line that is not a pair of
// the first line's direction, an unreadable or special file, or a file without pairs fails the
// whole import and leaves the table as it was.
ImportResult import_gem(Database& db, const QString& file, const ImportOptions& opt = {});

}  // namespace orx
