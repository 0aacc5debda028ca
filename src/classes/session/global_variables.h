#pragma once
// The session's settings object oGlobal: clinic-wide settings, the phone mask, payment and
// transaction type keys, the general helpers, housekeeping and the colour and font methods of
// the screens. Creating it reads the clinic's settings.
#include <QDate>
#include <QString>

#include "classes/session/general_helpers.h"
#include "classes/session/theme.h"
#include "classes/util/secret_memory.h"
#include "classes/util/update_check.h"

class QWidget;

namespace orx {

class Session;

class global_variables : public GeneralHelpers, public Theme {
 public:
  // Empties cashdate, clears trace_dtl, sets schedule_date to today, takes the phone mask of the
  // clinic's country (when it has one) into phone_mask and the session's g_phone_mask, and
  // works out email_is_setup from the clinic's first row. cryptkey reads the installation's key
  // when it is needed.
  explicit global_variables(Session& session, SecretReader cryptkey = {});

  static constexpr const char* kDefaultPhoneMask = "(999) 999-9999";

  // The installation's key for stored encrypted texts, read afresh; wipe it after use.
  QString cryptkey() const { return cryptkey_ ? cryptkey_() : QString(); }

  // The system's payment and transaction types by their codes, each created with its defaults
  // when the clinic lacks it, their ids into the properties below (and some into the session's
  // g_ variables). Each load is one write transaction; false when the table cannot be read or
  // written.
  bool load_paytypes();
  bool load_transtypes();

  // Housekeeping.
  UpdateServer update_server;  // start-up fills it from the installation's settings
  // Looks for a newer release on the update server; a due one leaves a note for the users at
  // most once a week. Silent: the outcome is for the caller's log at most.
  UpdateCheck check_for_update();
  // Whether a cash day is open; its date into cashdate and the session's g_cashdate.
  bool check_cash();
  // A stored encrypted value in the clear, cleaned; the empty text when it does not decrypt.
  QString cleandecrypt(const QString& encrypted) const;
  // Trims the process's memory.
  static void reduce_memory();
  // Before a list of every patient is made: its large blocks are given back whole once freed.
  static void give_back_large_blocks();
  // Whether the workstation's user is an administrator.
  static bool is_admin();
  // These work on windows, so they are built with the widgets (classes/ui/housekeeping_windows).
  // Logs a form-synchronisation attempt, telling the user of a computer without a room and of
  // a missing logo.
  void logformconnection(const QString& message, const QString& program, double line,
                         const QString& basetype, bool success, qint64 patient_id, qint64 form_id,
                         qint64 formdtl_id, QWidget* parent = nullptr);
  // Closes the open sticky notes that have been moved to a later date.
  void close_stickies();
  // Opens the suite's old or new find-patient screen, as old_find says.
  void find_patient(bool is_subscriber, bool is_address, qint64 patient_id, bool include_inactive,
                    bool include_leads, const QString& name);
  // Whether the main schedule screen is known, taking it from the open windows when the
  // session has none yet.
  bool get_chas();

  qint64 patient_id = 0;
  qint64 pro_id = 0;
  qint64 insgrp_id = 0;
  qint64 writeoff_to_id = 0;
  qint64 writeoff_from_id = 0;
  QString report_file;
  bool track_missed = false;  // missed and cancelled visits count against treatment plans
  int pass_tries = 0;         // failed logins allowed; 0 means 3
  int pass_len = 0;
  int pass_strength = 0;  // 0: specific login error texts; else a bare "Invalid"
  int vtc_appt_pos = 4;
  qint64 payment_id = 0;
  qint64 write_off_id = 0;
  qint64 refund_id = 0;
  qint64 xfrto_id = 0;
  qint64 xfrfrom_id = 0;
  qint64 chargeback_id = 0;
  qint64 balxfr_id = 0;
  qint64 copay_id = 0;
  qint64 planfrom_id = 0;
  qint64 planto_id = 0;
  qint64 deductible_id = 0;
  qint64 planwriteoff_id = 0;
  qint64 cash_id = 0;
  qint64 postdated_id = 0;
  qint64 cheque_id = 0;
  qint64 billed_id = 0;
  qint64 pap_id = 0;
  qint64 paywriteoff_id = 0;
  bool vtc_not_on_top = false;
  int screen_height = 0;
  int screen_width = 0;
  QDate cashdate;  // day of the open cash control
  bool old_vtc = false;
  bool has_import = false;
  bool has_link_a = false;  // optional links to other products
  bool has_link_b = false;
  qint64 penny_id = 0;
  int max_error_count = 3;
  qint64 payxfrfrom_id = 0;
  qint64 payplan_id = 0;
  qint64 payrefund_id = 0;
  qint64 payins_id = 0;
  bool trace_dtl = false;
  QString phone_mask = kDefaultPhoneMask;
  bool sync_do = false;
  qint64 sync_id = 0;
  bool email_is_setup = false;  // the clinic's mail server, sender and address are all set
  bool is_noeject = false;
  QDate schedule_date;  // the day the schedule shows
  bool has_loc = true;
  bool old_find = false;  // open the older find-patient screen
  bool trace_mode = false;
  int first_find = 1;
  bool is_classicchas = false;
  QString setpath = "c:\\orx\\data\\";  // the data folder; start-up sets the session's
  QString pro_first;
  QString pro_last;

 private:
  SecretReader cryptkey_;
};

}  // namespace orx
