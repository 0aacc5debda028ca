#pragma once
// The report appts_invalid: the appointments that no longer fall within valid times, one line
// each, under the clinic's name and the date range checked.
#include <QDate>
#include <QString>

namespace orx {

class WorkTable;

// Writes the rows of `errors` (the revalidation's cErrors) to a PDF file at `path`, which must
// not be `database_file`. Empty on success, otherwise the reason; a failure leaves the old file as
// it was.
QString write_appts_invalid(const WorkTable& errors, const QString& clinic, const QDate& from,
                            const QDate& to, const QString& path,
                            const QString& database_file = {});

}  // namespace orx
