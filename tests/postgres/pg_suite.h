#pragma once
// A test suite over one throwaway cluster, started once for the whole suite.
#include <gtest/gtest.h>

#include <QString>

#include "support/pg_server.h"

namespace orx::test {

class PgSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!PgServer::binaries_present()) return;
    server = new PgServer;
    if (!server->start()) {
      failure = server->error();
      delete server;
      server = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  // Skips without PostgreSQL's binaries; fails when the cluster did not start.
  void SetUp() override {
    if (!PgServer::binaries_present()) GTEST_SKIP() << PgServer::absent_message().toStdString();
    ASSERT_TRUE(server) << failure.toStdString();
  }

  static inline PgServer* server = nullptr;
  static inline QString failure;
};

}  // namespace orx::test
