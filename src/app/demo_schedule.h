#pragma once
// The demo clinic's appointment book: weekly hours with a lunch break, exception hours, a clinic
// holiday and a vacation, colour bands, appointment types and some weeks of appointments around
// the current day.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace orx {

// Inserts one row and returns its new key (0 for tables without one).
using DemoInsert = std::function<qint64(const QString& table, const QVariantMap& fields)>;

// pro_ids: the active providers first, in the demo's order; patient_ids: active patients.
void write_demo_schedule(const DemoInsert& insert, const QList<qint64>& pro_ids,
                         const QList<qint64>& patient_ids, const QList<qint64>& user_ids,
                         qint64 service_id, const QDate& today);

}  // namespace orx
