#include "app/appointments_command.h"

#include <QApplication>
#include <QEventLoop>
#include <cstdio>

#include "app/startup.h"
#include "app/utility.h"
#include "classes/session/session.h"
#include "classes/ui/message_box.h"
#include "classes/ui/pictures.h"
#include "classes/ui/screen_suite_hooks.h"
#include "classes/util/translate.h"
#include "prog/frmsecurity.h"
#include "prog/patient_appointments.h"

namespace orx {

namespace {

int fail(const QString& text) {
  std::fprintf(stderr, "orx-icd10: %s\n", text.toLocal8Bit().constData());
  tell_error(orx::i("Appointments"), text);
  return 1;
}

void warn(const QString& text) {
  Message m;
  m.text = text;
  m.kind = MessageKind::Warning;
  message_box(m);
}

}  // namespace

int run_appointments(const CommandLine& cl) {
  QApplication::setWindowIcon(program_icon());
  LockWaitWindow waiting;  // outlives the database, which tells it
  StartUp start;
  start.db.set_wait_notice(std::ref(waiting));
  QString error;
  if (!start_up(start, cl, warn, &error)) return fail(error);
  Session& session = *start.session;
  session.hooks = std::make_unique<ScreenSuiteHooks>(&session);
  {
    frmSecurity login(session, start.settings.secret(Secret::pass_start));
    open_modal(login);
  }
  if (!session.oUser.user_valid) return 0;
  patient_appointments host(session, cl.patient_id);
  if (!host.ensure_init()) return 1;
  QEventLoop wait;
  QObject::connect(&host, &QDialog::finished, &wait, &QEventLoop::quit);
  host.show();
  if (cl.patient_id == 0) host.find_patient_click();
  wait.exec();
  return 0;
}

}  // namespace orx
