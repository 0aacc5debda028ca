/*
 * Holds the database layout as constant data: tables with their fields, indexes, versioned tables
 * and a view, plus lookups of a table or field by name. Each list is built once, on the first call
 * of its function, and handed out by const reference, so pointers into it stay good while the
 * program runs. A lookup goes from find_table() to the TableDef it returns and on to field();
 * either step gives nullptr for an unknown name. The index, version and view lists name tables and
 * fields as plain text, so a rename in practice_tables() has to be carried into them by hand.
 */
#include "db/schema.h"

namespace orx {

// Compares names without regard to case and returns the first match, so asking viewdef for
// "VIEW_PSQL" finds view_PSQL and gives its declared spelling. The pointer is to an element of
// this table's own fields list: it lives as long as the TableDef does and goes bad if that list is
// changed. For a table reached through find_table() neither happens while the program runs.
const FieldDef* TableDef::field(const QString& name) const {
  for (const FieldDef& f : fields)
    if (QString::compare(f.name, name, Qt::CaseInsensitive) == 0) return &f;
  // An ordinary outcome, not an error: savetocursor() tests for it to leave out list columns that
  // the table lacks, and padded_match() to fall back on the length of the given text.
  return nullptr;
}

// Each entry gives the table's name, its integer key field and its fields; the key is empty where
// there is no such key, as in pat_family. A Text field carries its width, which has effects
// elsewhere: savetocursor() cuts longer values to it and padded_match() pads to it. The same field
// name can differ between tables: diag_code is 10 wide in diagnostics but 8 in icd10_import, so a
// width must be looked up together with its table. Memo fields carry no width, and savetocursor()
// does not cut them.
const QList<TableDef>& practice_tables() {
  using enum FieldType;
  // Widths matter only where a result is defined "as stored" or padded; they are
  // wide enough for the values the clinic's data holds.
  static const QList<TableDef> tables = {
      // Diagnosis codes and the conversion's free tables.
      {"diagnostics", "diag_id",
       {{"diag_id", Integer},
        {"diag_code", Text, 10},
        {"diag_desc", Text, 250},
        {"icd10", Logical},
        {"inactive", Logical}}},
      {"treatment_plans", "trtplan_id",
       {{"trtplan_id", Integer}, {"patient_id", Integer}, {"missed_adj", Integer}}},
      {"treatment_diag", "trtdiag_id",
       {{"trtdiag_id", Integer},
        {"trtplan_id", Integer},
        {"diag_id", Integer},
        {"disp_order", Number},
        {"effective_date", Date},
        {"ended_date", Date},
        {"entered_by", Integer},
        {"entered_date", DateTime}}},
      {"remainingpatdiag", "rempat_id",
       {{"rempat_id", Integer},
        {"trtplan_id", Integer},
        {"patient_id", Integer},
        {"lastname", Text, 30},
        {"firstname", Text, 30},
        {"org_diag", Text, 10},
        {"org_id", Integer},
        {"diag_desc", Text, 250},
        {"trtdiag_id", Integer},
        {"converted", Logical},
        {"new_id", Integer},
        {"new_diag", Text, 10},
        {"newtrtdiag", Integer}}},
      {"icdgem", "gem_id",
       {{"gem_id", Integer}, {"icd9", Text, 6}, {"icd10", Text, 8}, {"flags", Text, 5}}},
      {"icd10_import", "icd_id",
       {{"icd_id", Integer},
        {"diag_code", Text, 8},
        {"diag_desc", Text, 250},
        // The order file's flag: 1 a billable code, 0 a category header; empty when the file
        // did not say.
        {"valid", Integer}}},

      // Patients and their addresses.
      {"patients", "patient_id",
       {{"patient_id", Integer},
        {"status_id", Integer},
        {"first_name", Text, 30},
        {"last_name", Text, 30},
        {"middle_name", Text, 30},
        {"nickname", Text, 30},
        {"pat_title", Text, 10},
        {"pro_id", Integer},
        {"card_number", Text, 20},
        {"sin", Text, 15},
        {"email", Text, 60},
        {"visit_count", Integer},
        {"address", Text, 40},
        {"addr2", Text, 40},
        {"town_id", Integer},
        {"post_code", Text, 10},
        {"birthdate", Date},
        {"entered_date", Date},
        {"last_statement", Date},
        {"misc2", Text, 30},
        {"next_visit", DateTime},
        // The ledger's recall entries take the patient's last visit from here.
        {"last_visit", Date}}},
      {"pat_phones", "phone_id",
       {{"phone_id", Integer}, {"patient_id", Integer}, {"phone_no", Text, 20}}},
      {"pat_family", "",
       {{"child_id", Integer}, {"parent_id", Integer}, {"call_family", Logical}}},
      {"towns", "town_id",
       {{"town_id", Integer},
        {"town", Text, 30},
        {"prov_id", Integer},
        {"country_id", Integer}}},
      {"prov", "prov_id", {{"prov_id", Integer}, {"prov", Text, 3}}},
      {"countries", "country_id",
       {{"country_id", Integer}, {"country", Text, 20}, {"phone_mask", Text, 20}}},

      // Clinic settings.
      {"clinic", "",
       {{"country_id", Integer},
        {"email_server", Text, 60},
        {"email_from", Text, 60},
        {"c_email", Text, 60}}},
      // Keyed by its text co_name, which no insert assigns; hence no integer key.
      {"sysinfo", "",
       {{"co_name", Text, 50},
        {"auto_shutdown", Logical},
        {"first_find", Integer},
        {"no_gradient", Logical},
        {"max_appts_dropdown", Integer},
        {"img_to_end", Logical},
        {"db_ver", Number},
        {"patch_level", Number},
        {"update_code", Text, 10},
        {"update_warned", Date},
        {"update_msg", Memo}}},
      {"syscolours", "colour_id",
       {{"colour_id", Integer},
        {"form_name", Text, 30},
        {"ctrl_name", Text, 30},
        {"fore_colour", Integer},
        {"back_colour", Integer},
        {"back_grad", Integer}}},
      {"viewdef", "",
       {{"viewname", Text, 30}, {"view_PSQL", Memo}, {"view_local", Memo}}},

      // Providers, users and the activity log.
      {"providers", "pro_id",
       {{"pro_id", Integer},
        {"pro_name", Text, 50},
        {"pro_short", Text, 20},
        {"pro_initial", Text, 5},
        {"page_colour", Integer},
        {"time_interval", Integer},
        {"pat_per_int", Integer},
        {"pat_ext_int", Integer},
        {"no_limit", Logical},
        {"ap_type_id", Integer},
        {"inactive", Logical},
        {"cashnum", Integer},
        {"service_id", Integer},
        {"hide_sched", Logical},
        {"disp_order", Number},
        {"pin_code", Text, 10},
        {"disc_id", Integer},
        {"is_student", Logical},
        {"needs_approval", Logical},
        {"license_no", Text, 15}}},
      {"users", "user_id",
       {{"user_id", Integer},
        {"user_code", Text, 10},
        {"user_pass", Text, 10},
        {"user_name", Text, 50},
        {"user_initials", Text, 5},
        {"group_id", Integer},
        {"is_security", Logical},
        {"is_pro", Logical},
        {"pro_id", Integer},
        {"seek_interval", Number},
        {"user_active", Logical},
        {"is_locked", Logical}}},
      {"user_groups", "group_id",
       {{"group_id", Integer},
        {"read_only", Logical},
        {"self_only", Logical},
        {"date_range", Text, 5},
        {"can_modify", Logical},
        {"can_schedule", Logical},
        {"see_financial", Logical},
        {"see_transledger", Logical},
        {"all_disciplines", Logical}}},
      {"pitstop", "",
       {{"log_new", Logical},
        {"log_view", Logical},
        {"log_chg", Logical},
        {"log_sys", Logical},
        {"log_sticky", Logical},
        {"log_trans", Logical},
        {"log_appts", Logical}}},
      {"userloga", "",
       {{"user_id", Integer},
        {"time_stamp", DateTime},
        {"user_action", Text, 10},
        {"form_name", Text, 30},
        {"patient_id", Integer},
        {"comp_name", Text, 30}}},
      {"userlog", "",
       {{"user_id", Integer},
        {"time_stamp", DateTime},
        {"user_action", Text, 10},
        {"form_name", Text, 30},
        {"patient_id", Integer},
        {"mod_field", Text, 30},
        // Any field's value may be logged, so no width limits them.
        {"old_val", Memo},
        {"new_val", Memo},
        {"rec_id", Integer},
        // Callers pass a date or a date-time; a date-time holds both.
        {"orig_date", DateTime},
        {"comp_name", Text, 30}}},
      // Who has a patient open for conversion, so that two workstations never convert one
      // patient at once. Keyed by the patient: one claim per patient at most.
      {"patient_claims", "patient_id",
       {{"patient_id", Integer},
        {"claim_token", Text, 40},
        {"user_name", Text, 50},
        {"comp_name", Text, 30},
        {"claimed_at", DateTime},
        {"heartbeat", DateTime}},
       false},

      // The change counters of the versioned tables, moved on by triggers.
      {"table_versions", "", {{"table_name", Text, 30}, {"version", Integer}}},

      // Other lookups.
      {"services", "service_id", {{"service_id", Integer}, {"is_visit", Logical}}},
      {"transdtl", "", {{"trans_id", Integer}, {"org_trans_id", Integer}}},
      {"pat_images", "pat_img_id",
       {{"pat_img_id", Integer},
        {"patient_id", Integer},
        {"type_id", Integer},
        {"display_ord", Integer}}},
      {"pay_types", "pay_id",
       {{"pay_id", Integer},
        {"pay_desc", Text, 30},
        {"needs_dtl", Logical},
        {"drawer_code", Integer},
        {"allow_post", Logical},
        {"in_cash", Logical},
        {"syscode", Text, 10},
        {"entered_by", Integer},
        {"entered_date", DateTime},
        {"is_sys", Logical}}},
      {"transtypes", "ttype_id",
       {{"ttype_id", Integer},
        {"trans_type", Text, 1},
        {"trans_desc", Text, 30},
        {"show_trans", Logical},
        {"trans_code", Text, 3},
        {"entered_by", Integer},
        {"entered_date", DateTime}}},

      // Housekeeping.
      {"stickynotes", "sticky_id",
       {{"sticky_id", Integer},
        {"scr_type", Text, 1},
        {"patient_id", Integer},
        {"user_id", Integer},
        {"is_visible", Logical},
        {"is_deleted", Logical},
        {"on_date", Date},
        {"last_top", Integer},
        {"last_left", Integer},
        {"last_height", Integer},
        {"last_width", Integer},
        {"back_colour", Integer},
        {"fore_colour", Integer},
        {"sticky_title", Text, 50},
        {"sticky_msg", Memo}}},
      {"cashctrl", "", {{"cashdate", Date}, {"is_active", Logical}}},
      {"form_log", "",
       {{"form_time", DateTime},
        // Error texts of the synchronisation can be long.
        {"form_msg", Memo},
        {"form_line", Integer},
        {"form_prog", Text, 60},
        {"comp_name", Text, 30},
        {"room_id", Integer},
        {"user_id", Integer},
        {"basetype", Text, 30},
        {"success", Logical},
        {"patient_id", Integer},
        {"form_id", Integer},
        {"formdtl_id", Integer}}},

      // Scheduling.
      {"appointments", "ap_id",
       {{"ap_id", Integer},
        {"ap_date", DateTime},
        {"patient_id", Integer},
        {"pro_id", Integer},
        {"ap_type_id", Integer},
        {"ap_stat_id", Integer},
        {"entered_by", Integer},
        {"entered_date", DateTime},
        {"modified_by", Integer},
        {"modified_date", DateTime}}},
      {"appt_types", "ap_type_id",
       {{"ap_type_id", Integer},
        {"appt_desc", Text, 40},
        {"appt_code", Text, 4},
        {"inactive", Logical},
        {"service_id", Integer},
        {"disp_order", Number}}},
      {"pro_ap_types", "",
       {{"pro_id", Integer},
        {"ap_type_id", Integer},
        {"appt_blocks", Integer},
        {"is_active", Logical},
        {"is_default", Logical}}},
      {"prohours", "",
       {{"pro_id", Integer},
        {"day_of_wk", Integer},
        {"start_hrs", Integer},
        {"start_min", Integer},
        {"end_hrs", Integer},
        {"end_min", Integer}}},
      {"proexhrs", "",
       {{"pro_id", Integer},
        {"ex_date", Date},
        {"start_hrs", Integer},
        {"start_min", Integer},
        {"end_hrs", Integer},
        {"end_min", Integer}}},
      {"vacations", "", {{"pro_id", Integer}, {"vac_date", Date}}},
      {"probands", "",
       {{"pro_id", Integer},
        {"day_of_wk", Integer},
        {"band_date", Date},
        {"band_time", DateTime},
        {"band_colour", Integer}}},
      {"safetynet", "net_id",
       {{"net_id", Integer},
        {"patient_id", Integer},
        {"net_date", Date},
        {"ap_id", Integer},
        {"pro_id", Integer},
        {"last_visit", Date},
        {"reason_id", Integer},
        {"last_contact", Date},
        {"next_contact", Date},
        {"entered_by", Integer},
        {"entered_date", DateTime}}},
  };
  // The list is a function-local static: C++ builds it on the first call, even with several
  // threads calling at once, and later calls return the same object. The pointers from
  // find_table() and field() depend on that, since a list built anew for each call would leave
  // them dangling.
  return tables;
}

// Each entry names the index, its table and the indexed column or expression as SQL text.
// diagnostics_code is built on rtrim(diag_code), so it helps a query only where the query uses
// that same expression; a condition on the bare diag_code, or on the longer expression that
// padded_match() writes, does not match it. Several others serve lookups by a parent's id, such as
// the treatment_diag rows of one trtplan_id.
const QList<IndexDef>& practice_indexes() {
  static const QList<IndexDef> indexes = {
      {"remainingpatdiag_patient", "remainingpatdiag", "patient_id"},
      {"treatment_diag_plan", "treatment_diag", "trtplan_id"},
      {"treatment_plans_patient", "treatment_plans", "patient_id"},
      {"diagnostics_code", "diagnostics", "rtrim(diag_code)"},
      {"pat_phones_patient", "pat_phones", "patient_id"},
      {"userlog_record", "userlog", "rec_id"},
      {"table_versions_name", "table_versions", "table_name", true},
  };
  return indexes;
}

// The tables that table_versions keeps a change counter for, here diagnostics alone. A name added
// to the list should be spelled as in practice_tables() and stay within the 30 characters of
// table_versions.table_name.
const QStringList& versioned_tables() {
  static const QStringList tables = {"diagnostics"};
  return tables;
}

// The left joins keep an appointment whose provider or type has no matching row: with ap_type_id 7
// missing from appt_types, the appointment still appears, with appt_code NULL. Inner joins would
// drop it. pro_id and ap_type_id are taken from the appointment itself, so they keep their values
// in that case too. Both are the keys of the joined tables, so the joins do not multiply rows.
// patient_id and ap_date must stay in the select, because a caller can filter and sort only on
// columns the view gives out.
const QList<ViewDef>& practice_views() {
  // Lists every patient's appointments; the caller restricts it to one patient and
  // orders it, so the same text serves SQLite and PostgreSQL.
  static const QList<ViewDef> views = {
      {"appointment_ledger",
       "SELECT a.ap_id AS ap_id, a.ap_date AS ap_date, a.pro_id AS pro_id,"
       " p.pro_initial AS pro_initial, t.appt_code AS appt_code,"
       " a.ap_stat_id AS ap_stat_id, a.patient_id AS patient_id,"
       " a.ap_type_id AS ap_type_id"
       " FROM appointments a"
       " LEFT JOIN providers p ON p.pro_id = a.pro_id"
       " LEFT JOIN appt_types t ON t.ap_type_id = a.ap_type_id"},
  };
  return views;
}

// Searches the list in order without regard to case, so "Patients" and "patients" give the same
// entry. Table names must therefore differ by more than case, or the later entry would never be
// found. The caller does not own the result and must not delete it, but may keep it, because the
// list is not rebuilt.
const TableDef* find_table(const QString& name) {
  for (const TableDef& t : practice_tables())
    if (QString::compare(t.name, name, Qt::CaseInsensitive) == 0) return &t;
  // Reached for an empty name too, as no entry has one. padded_match() tests for this and carries
  // on, taking the length of its given text as the width.
  return nullptr;
}

}  // namespace orx
