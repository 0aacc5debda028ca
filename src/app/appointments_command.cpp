/*
 * Starts a screen run, asks for the login and shows one patient's ledger until it closes; a login
 * that does not go through ends with 0, a failed start or host with 1.
 */
#include "app/appointments_command.h"

#include "app/utility.h"
#include "classes/util/translate.h"
#include "prog/patient_appointments.h"

namespace orx {

int run_appointments(const CommandLine& cl) {
  ScreenRun run;
  if (!start_screen_run(run, cl, orx::i("Appointments"))) return 1;
  Session& session = *run.start.session;
  if (!log_in_on_screen(session, run.start.settings.secret(Secret::pass_start))) return 0;
  patient_appointments host(session, cl.patient_id);
  if (!host.ensure_init()) return 1;
  host.show();
  if (cl.patient_id == 0) host.find_patient_click();  // over the host, which shows first
  wait_until_closed(host);
  return 0;
}

}  // namespace orx
