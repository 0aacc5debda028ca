#pragma once
// Loads a CMS ICD-10-CM code list into icd10_import: an order file (icd10cm_order_*.txt) or a
// codes file (icd10cm_codes_*.txt), told apart by the file's first line.
#include <QString>

#include "classes/reference/reference_import.h"

namespace orx {

class Database;

// Replaces every row of icd10_import with the file's codes, descriptions and valid flags in one
// transaction. From an order file both headers (valid 0) and billable codes (valid 1) are loaded,
// with the long description; a codes file holds billable codes only. A line of neither kind
// (a GEM or an ICD-9 title list given by mistake), an unreadable or special file, or an empty
// file fails the whole import and leaves the table as it was.
ImportResult import_icd10(Database& db, const QString& file, const ImportOptions& opt = {});

}  // namespace orx
