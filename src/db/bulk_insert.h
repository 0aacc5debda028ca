#pragma once
// Many rows into one table at once, the way each back end takes them fastest: on the server one
// COPY, which sends the rows in a stream instead of a round trip for each; on the file one
// prepared statement run for each row. Imports, the preparation and any other writer of many
// new rows go through it.
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace orx {

class Database;

// Inserts rows (values in the order of columns, in any form Database::exec binds: null, texts,
// numbers, logicals, dates, date-times) into table, all or none: inside the caller's transaction
// when there is one, else in its own. Texts go in as given (the caller cuts them to their
// widths). progress(done) now and then, and once at the end. False with the database's error
// set (and nothing inserted) on failure.
bool bulk_insert(Database& db, const QString& table, const QStringList& columns,
                 const QVector<QVariantList>& rows,
                 const std::function<void(qsizetype done)>& progress = {});

}  // namespace orx
