/*
 * Runs the queries behind the provider lists, the schedule checks and the PIN comparison. The list
 * methods build one SELECT, hand it to Query with the caller's work-table name and return what
 * Query returns. get_no_appt_type and get_max_pro_id go on to read their own work table back and
 * give a single value. Wherever a query filters or sorts on inactive or hide_sched, a null counts
 * as false, so older rows stay in the lists.
 */
#include "classes/business/obproviders.h"

#include <QHash>
#include <QStringList>

#include "classes/util/translate.h"
#include "core/text.h"
#include "core/value.h"
#include "db/padded_match.h"

namespace orx {

namespace {

// A logical stored as 0/1; older rows may hold null, which counts as false.
QString is_false(const QString& column) {
  return QString("COALESCE(%1, FALSE) = FALSE").arg(column);
}

}  // namespace

obProviders::obProviders(Database& db, DataSession& session)
    : orxitemlist(db, session, "providers", "pro_id") {
  cfilename = "providers";
  // get_providers_combo puts this alias into its FROM clause, so it has to remain the name of the
  // real table.
  calias = "providers";
  cdatapath = "c:\\orx\\data\\";
  cidtable.clear();
  cpkfield = "pro_id";
  cconnectstring.clear();
  ndatamode = 0;
  // The key identifies the row, so a save leaves it out of the fields it writes.
  cskipfieldsforupdates = "pro_id";
  lcompareupdates = true;
}

int obProviders::get_providers(const QString& cursor) {
  return Query("SELECT * FROM providers ORDER BY pro_name", cursor);
}

int obProviders::get_active_providers(const QString& cursor, bool include_no_provider) {
  const QString active = "SELECT pro_name, pro_id FROM providers WHERE " + is_false("inactive");
  if (!include_no_provider) return Query(active + " ORDER BY pro_name", cursor);
  // ORDER BY sorts the whole UNION, so the row's place comes from its leading blanks and not from
  // being selected first.
  const QString none = cut(QString(10, ' ') + orx::i("No Provider"), 50);
  return Query("SELECT ? AS pro_name, 0 AS pro_id UNION ALL " + active + " ORDER BY pro_name",
               cursor, {none});
}

QString obProviders::get_no_appt_type() {
  const QString names = "ctNames";
  auto pending = session().table("pro_ap_types");
  // Without a pro_id column the work table's rows cannot be assigned to providers, so the stored
  // table is counted instead.
  if (pending && !pending->has_column("pro_id")) pending = nullptr;
  // With a work table in use, the constant 0 only keeps the type_count column in place; the count
  // is made from the work table below.
  const QString offered =
      pending ? QString("0")
              : QString("(SELECT count(*) FROM pro_ap_types t WHERE t.pro_id = p.pro_id)");
  Query(
      QString(
          "SELECT p.pro_id, p.pro_short, %1 AS type_count, "
          "(SELECT count(*) FROM pro_ap_types d WHERE d.pro_id = p.pro_id AND d.is_default = TRUE) "
          "AS default_count FROM providers p WHERE %2 AND %3 ORDER BY p.pro_id")
          .arg(offered, is_false("p.inactive"), is_false("p.hide_sched")),
      names);
  const auto rows = lError ? nullptr : cursor(names);
  if (!rows) return {};

  // Offered types as the editing screen sees them: its rows, deleted ones aside.
  QHash<qint64, int> pending_count;
  // Goes through the physical rows, so deleted ones have to be skipped here by hand.
  if (pending)
    for (int r = 0; r < pending->physical_count(); ++r)
      if (!pending->is_deleted(r)) ++pending_count[to_int(pending->value(r, "pro_id"))];

  QStringList out;
  for (int r = 0; r < rows->physical_count(); ++r) {
    const qint64 id = to_int(rows->value(r, "pro_id"));
    // A provider without a row in the tally counts as 0. For example, two work-table rows of which
    // one is deleted give 1, and the provider is listed if the stored table holds no default for
    // it.
    const qint64 types = pending ? pending_count.value(id) : to_int(rows->value(r, "type_count"));
    if (types > 0 && to_int(rows->value(r, "default_count")) == 0)
      out << rtrim(to_text(rows->value(r, "pro_short")));
  }
  session().close(names);
  return out.join(", ");
}

int obProviders::get_providers_menu(const QString& cursor) {
  return Query(
      "SELECT pro_id, pro_name, disp_order, inactive, hide_sched, page_colour FROM providers "
      "ORDER BY COALESCE(inactive, FALSE), COALESCE(hide_sched, FALSE), COALESCE(disp_order, 0), "
      "pro_name",
      cursor);
}

int obProviders::get_pro_defaults(const QString& cursor) {
  // The is_default test belongs in the ON clause: in WHERE it would drop the providers without a
  // default, which now come through with def_count 0. A provider with two defaults gives two rows.
  return Query(QString("SELECT p.pro_id, p.pro_short, COALESCE(t.ap_type_id, 0) AS def_count "
                       "FROM providers p LEFT JOIN pro_ap_types t "
                       "ON t.pro_id = p.pro_id AND t.is_default = TRUE "
                       "WHERE %1 AND %2 ORDER BY p.pro_id, def_count")
                   .arg(is_false("p.inactive"), is_false("p.hide_sched")),
               cursor);
}

int obProviders::get_pro_pins(const QString& cursor, qint64 pro_id, const QString& pin) {
  // A provider without a PIN would equal every blank PIN, so a blank PIN is no PIN at all.
  const QString none = rtrim(pin).isEmpty() ? QString(" AND 1 = 0") : QString();
  const SqlCondition same = padded_match("pin_code", "providers", "pin_code", pin);
  // The values are bound in the order of the placeholders: pro_id first, then those of the PIN
  // match. The blank-PIN clause has no placeholder, so it does not shift them.
  return Query("SELECT pro_id FROM providers WHERE pro_id <> ?" + none +
                   " AND rtrim(COALESCE(pin_code, '')) <> '' AND " + same.sql + " ORDER BY pro_id",
               cursor, QVariantList{pro_id} + same.params);
}

qint64 obProviders::get_max_pro_id() {
  Query("SELECT max(pro_id) AS max_id FROM providers", "cpro_id");
  const auto t = lError ? nullptr : cursor("cpro_id");
  // On an empty table max() still returns one row, holding null, so this test catches a failed
  // query or a missing result and not an empty table.
  if (!t || t->row_count() == 0) return 0;
  t->go_top();
  return to_int(t->field("max_id"));
}

int obProviders::get_providers_combo(const QString& cursor, bool add_no_provider) {
  // Rows stored without the logicals or the order read as false and 0, so they sort as such.
  const QString own = QString(
                          "SELECT pro_name, pro_id, COALESCE(inactive, FALSE) AS inactive, "
                          "COALESCE(hide_sched, FALSE) AS hide_sched, "
                          "COALESCE(disp_order, 0) AS disp_order FROM %1")
                          .arg(calias);
  if (!add_no_provider) return Query(own + " ORDER BY hide_sched, disp_order, pro_name", cursor);
  // The extra row is made from the table's own rows, so an empty table gives no rows at all.
  const QString none = QString(3, ' ') + orx::i("<no provider>");
  // The second SELECT yields one identical row per provider, and UNION merges them: five providers
  // give five copies and one extra row in the list. UNION ALL would keep all five.
  return Query(own +
                   QString(" UNION SELECT ? AS pro_name, 0, FALSE, FALSE, 0 FROM %1").arg(calias) +
                   " ORDER BY hide_sched, disp_order, pro_name",
               cursor, {none});
}

int obProviders::get_pro_discipline(const QString& cursor, qint64 disc_id) {
  const QString own = disc_id == 0
                          ? QString("SELECT pro_id, disc_id FROM providers")
                          : QString("SELECT pro_id, disc_id FROM providers WHERE disc_id = ?");
  // The list must match the statement chosen above: discipline 0 has no placeholder and so takes
  // no value.
  const QVariantList params = disc_id == 0 ? QVariantList{} : QVariantList{disc_id};
  return Query(own + " UNION SELECT 0, 0 FROM sysinfo ORDER BY pro_id, disc_id", cursor, params);
}

}  // namespace orx
