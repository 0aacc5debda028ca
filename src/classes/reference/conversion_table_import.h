#pragma once
// Loads NCHS's ICD-10-CM Conversion Table (the .xlsx as published, or its cells saved as CSV)
// into icd10_conversion: each code added since the GEMs, the year it took effect and the code or
// codes it replaced.
#include <QString>

#include "classes/reference/reference_import.h"

namespace orx {

class Database;

// Replaces every row of icd10_conversion in one transaction, codes without dots; loaded counts
// the table's codes, skipped those whose previous assignment names no code ("None"). A file
// whose first rows are not the table's note and column names, a row without an ICD-10 code and
// a year, or an unreadable file fails the whole import and leaves the table as it was.
ImportResult import_conversion(Database& db, const QString& file, const ImportOptions& opt = {});

namespace reference {

// The codes and ranges a previous-assignment cell names, without dots: "G56.01 and G56.02",
// "H35.20-H35.23" (a range: first, last), "I63.-" (the category: I63, I63), "None" (nothing).
struct NamedCodes {
  QString from, to;  // to is empty for one code
  bool operator==(const NamedCodes&) const = default;
};
QList<NamedCodes> codes_named(const QString& cell);

// The fiscal year in which an Effective cell's date falls: a year Y means 1 October Y, which is
// FY Y+1; a spreadsheet's day number (43922, 1 April 2020) is that day's fiscal year. 0 when
// the cell is neither.
int fiscal_year_of(const QString& cell);

}  // namespace reference
}  // namespace orx
