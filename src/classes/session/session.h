#pragma once
// The objects and values that live for the whole run, reachable from every screen and object:
// start-up creates one Session over the open database and hands it on by reference. Nothing of
// it is global, so a test builds its own over a temporary database.
#include <QDate>
#include <QPointer>
#include <QString>
#include <QVector>
#include <memory>
#include <optional>

#include "classes/business/colpro.h"
#include "classes/business/obproviders.h"
#include "classes/business/provider_array.h"
#include "classes/session/ccurroom.h"
#include "classes/session/global_variables.h"
#include "classes/session/user_info.h"
#include "classes/suite/suite_hooks.h"
#include "classes/suite/suite_objects.h"
#include "core/datasession.h"
#include "db/database.h"

namespace orx {

class spthelper;
class RfidReader;
class schedule;
struct LedgerSources;
struct ScheduleSources;

class Session {
 public:
  explicit Session(Database& database);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Database& db;
  DataSession data;  // the data session the session objects use: whole-text equality
  std::unique_ptr<SuiteHooks> hooks = std::make_unique<SuiteHooks>();

  // Made by start_session, released by release_session.
  std::unique_ptr<global_variables> oGlobal;
  // The SQL link, made by start-up between oGlobal and oUser. A shared pointer, so that this
  // header needs only a declaration of the class.
  std::shared_ptr<spthelper> oSpt;

  // The scheduling rules, made by start_session, released by release_session.
  std::unique_ptr<schedule> oSchedule;

  user_info oUser;
  obProviders oProviders;
  provider_array aProviders;
  colpro ocProviders;
  ccurroom oCurRoom;

  QString g_setpath = "./data/";  // the data folder, ending in a separator
  QString g_phone_mask;
  qint64 g_user_id() const { return db.log_user_id; }  // the logged-in user's number
  QDate g_cashdate;
  // The patient whose appointments the view appointment_ledger lists.
  qint64 pPatient_id = 0;
  // Payment and transaction type ids the suite's other programs read from the session.
  qint64 g_Postdated_id = 0;
  qint64 g_Write_off_id = 0;
  qint64 g_XfrFrom_id = 0;
  qint64 g_Chargeback_id = 0;
  qint64 g_Copay_id = 0;
  qint64 g_Deductible_id = 0;
  // The display-name format of the suite's other programs; this program sets none, and 0 gives
  // first name and last name.
  int g_signin_name = 0;
  // Active providers' trimmed names and numbers; no value unless a program declares the array.
  std::optional<QVector<Doctor>> aDoctors;

  // The patient selection screen while it is open; a QObject pointer, since the session is
  // built below the widgets.
  QPointer<QObject> oicdselpat;

  // The suite's RFID reader support: the reader object (none on a workstation whose reader
  // types the tag), the reader-library marker and the last tag the reader reported ("-1" no
  // reader, "-2" a reader still to be opened).
  std::shared_ptr<RfidReader> oRfid;
  QString g_rfidlib;
  QString pTag_id;

  // Objects of the suite's other programs; none of them exists in this program.
  std::unique_ptr<ChasScreen> oChas;
  std::unique_ptr<VtcScreen> oVTC;
  std::unique_ptr<TavloLink> oTavlo;
  std::unique_ptr<OpenStickies> oOpenSticky;
  std::unique_ptr<AppointInfo> oAppointInfo;

  // What the scheduling rules and the ledger's writes use of the session.
  ScheduleSources schedule_sources();
  LedgerSources ledger_sources();

  // Sends the database's errors to hooks->errortrap until stop_routing_errors or the end of the
  // session.
  void route_errors_to_hooks();
  void stop_routing_errors();

 private:
  bool routes_errors_ = false;
};

}  // namespace orx
