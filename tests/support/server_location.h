#pragma once
// Opens a database where a parent test said it is, in a child process of the test: a folder, or
// server:HOST:PORT:DATABASE:USER with the password in $ORX_HOLDER_PASSWORD.
#include <QString>

#include "db/database.h"

namespace orx::test {

bool open_location(Database& db, const QString& location);

}  // namespace orx::test
