#include "classes/session/session.h"

namespace orx {

Session::Session(Database& database) : db(database), oUser(&database), oProviders(database, data) {}

// The database can outlive the session; its trap must not point back into a session gone.
Session::~Session() { stop_routing_errors(); }

void Session::route_errors_to_hooks() {
  db.set_error_trap([this](const QString& where, const QString& message) {
    if (hooks) hooks->errortrap(where, message);
  });
  routes_errors_ = true;
}

void Session::stop_routing_errors() {
  if (routes_errors_) db.set_error_trap(nullptr);
  routes_errors_ = false;
}

}  // namespace orx
