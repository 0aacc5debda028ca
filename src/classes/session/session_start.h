#pragma once
// Creating the session-wide objects after the database is open, and releasing them at the end.
#include <QString>
#include <functional>

#include "classes/util/secret_memory.h"

namespace orx {

class Session;

// In order: oGlobal (its setpath from g_setpath), oUser with its start values, the provider
// array sized by the highest provider number and the provider collection loaded, oSchedule,
// oCurRoom with the workstation's start values; oGlobal reads the installation's key through
// cryptkey when it needs it. create_spt makes the SQL link oSpt between oGlobal and oUser (its
// creation needs the installation's settings and may change g_setpath). An empty providers table
// gives an empty array and collection. The database's errors go to the session's hooks from here
// on. False, with the reason in error, when the database is not open or the providers cannot be
// read.
bool start_session(Session& session, QString* error = nullptr, const SecretReader& cryptkey = {},
                   const std::function<void(Session&)>& create_spt = {});

// Releases oSchedule, oGlobal, oSpt and g_setpath; the caller then closes the database.
void release_session(Session& session);

}  // namespace orx
