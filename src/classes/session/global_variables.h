#pragma once
// The session's settings object oGlobal: clinic-wide settings, the phone mask, payment and
// transaction type keys, the general helpers and the colour and font methods of the screens.
// Creating it reads the clinic's settings.
#include <QDate>
#include <QString>

#include "classes/session/theme.h"
#include "classes/util/general_helpers.h"
#include "classes/util/secret_memory.h"

namespace orx {

class Session;

class global_variables : public general_helpers, public theme {
 public:
  // Empties cashdate, clears trace_dtl, sets schedule_date to today, takes the phone mask of the
  // clinic's country (when it has one) into phone_mask and the session's g_phone_mask, and
  // works out email_is_setup from the clinic's first row. cryptkey reads the installation's key
  // when it is needed.
  explicit global_variables(Session& session, SecretReader cryptkey = {});

  static constexpr const char* kDefaultPhoneMask = "(999) 999-9999";

  // The installation's key for stored encrypted texts, read afresh; wipe it after use.
  QString cryptkey() const { return cryptkey_ ? cryptkey_() : QString(); }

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
