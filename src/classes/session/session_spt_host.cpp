/*
 * Connects the SQL link to one session: timer calls go to oGlobal, errors to the session's hooks,
 * and warnings to a callback or standard error.
 */
#include "classes/session/session_spt_host.h"

#include <cstdio>

#include "classes/session/session.h"

namespace orx {

SessionSptHost::SessionSptHost(Session& session, Warn warn)
    : session_(session), warn_(std::move(warn)), current_(&session.data) {}

void SessionSptHost::alltimers(bool enabled) {
  // Without an oGlobal, as before start_session or after release_session, the call does nothing.
  if (session_.oGlobal) session_.oGlobal->alltimers(enabled);
}

void SessionSptHost::errortrap(int number, const QString& message, const QString& line,
                               const QString& procedure, int lineno, const QString& source) {
  session_.hooks->errortrap(QString("%1 %2 line %3").arg(source, procedure).arg(lineno),
                            QString("error %1: %2 [%3]").arg(number).arg(message, line));
}

void SessionSptHost::warning(const QString& text) {
  if (warn_)
    warn_(text);
  else
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

DataSession& SessionSptHost::current_session() { return *current_; }
// Keeps only the address, so the data session must live as long as it is current.
void SessionSptHost::set_current_session(DataSession& session) { current_ = &session; }

}  // namespace orx
