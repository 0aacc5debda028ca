#pragma once
// The list data object over the table providers (the session's oProviders and the provider lists
// of the suite's screens). Each query leaves its result under the caller's work-table name in
// the object's data session and returns its row count.
#include <QString>

#include "db/orxitemlist.h"

namespace orx {

class obProviders : public orxitemlist {
 public:
  obProviders(Database& db, DataSession& session);

  // Every field of every provider, by name.
  int get_providers(const QString& cursor);
  // pro_name, pro_id of the active providers by name; with the flag, first a row
  // "          No Provider" with pro_id 0 (the leading blanks sort it first).
  int get_active_providers(const QString& cursor, bool include_no_provider = false);
  // Short names, joined by ", ", of the active providers shown on the schedule that offer
  // appointment types but have none marked as default; empty when there are none. Offered types
  // are read from a work table pro_ap_types of the object's data session when it holds one (the
  // rows a provider screen is editing), else from the stored table; default marks always come
  // from the stored table.
  QString get_no_appt_type();
  // pro_id, pro_name, disp_order, inactive, hide_sched, page_colour of every provider, by
  // inactive, hide_sched, disp_order, pro_name.
  int get_providers_menu(const QString& cursor);
  // pro_id, pro_short, def_count (the default type's ap_type_id, 0 when none) of the active
  // providers shown on the schedule; one row per default type.
  int get_pro_defaults(const QString& cursor);
  // pro_id of every provider other than pro_id whose PIN, padded to the field's width, equals
  // pin over pin's length. A blank PIN is no PIN: it is never taken and never takes another.
  int get_pro_pins(const QString& cursor, qint64 pro_id, const QString& pin);
  // The highest pro_id (0 for an empty table); leaves cpro_id with the one field max_id.
  qint64 get_max_pro_id();
  // pro_name, pro_id, inactive, hide_sched, disp_order of every provider by hide_sched,
  // disp_order (then pro_name); with the flag and at least one provider, also a row
  // "   <no provider>" with pro_id 0.
  int get_providers_combo(const QString& cursor, bool add_no_provider = false);
  // pro_id, disc_id of the providers of a discipline (every provider for 0), and one row of
  // zeros from sysinfo; without duplicates.
  int get_pro_discipline(const QString& cursor, qint64 disc_id);
};

}  // namespace orx
