#pragma once
// Which back end the practice database of a test lives on. The same test program runs once on
// SQLite files and once more with ORX_TEST_BACKEND=postgres, on a throwaway PostgreSQL cluster
// that the first test needing it starts; each database of a test is a fresh copy of a template
// that holds the schema.
#include <QProcessEnvironment>
#include <QString>

#include "support/server_location.h"

namespace orx::test {

bool on_server();  // ORX_TEST_BACKEND=postgres
// Why a test that needs a server cannot run (no binaries, the cluster did not start); empty
// when it can.
QString server_unavailable();
// Opens a new, empty practice database on the cluster. False with *error set.
bool open_fresh_server_database(Database& db, QString* error);
// Where a database is, for a child process: its folder, or server:HOST:PORT:DATABASE:USER with
// the password put in env.
QString location_of(const Database& db, QProcessEnvironment* env);
// The child opens it with open_location (support/server_location.h).
// Stops the cluster, if one was started; the program's main calls it at the end.
void stop_test_server();

}  // namespace orx::test

// In a test (or its SetUp) that runs on both back ends: skips, with the reason, when the server
// run cannot reach a server.
#define ORX_SKIP_WITHOUT_SERVER()                                                 \
  do {                                                                            \
    if (::orx::test::on_server() && !::orx::test::server_unavailable().isEmpty()) \
      GTEST_SKIP() << ::orx::test::server_unavailable().toStdString();            \
  } while (0)
