#pragma once
// A main schedule screen that does nothing but count the log-outs asked of it.
#include "classes/suite/suite_objects.h"

namespace orx::test {

class recording_chas : public ChasScreen {
 public:
  QTimer* timerRfid() override { return nullptr; }
  QTimer* timeRefresh() override { return nullptr; }
  QTimer* timerMsgs() override { return nullptr; }
  void shutdown() override {}
  void log_out() override { ++log_outs; }
  void refresh_appointledger() override {}
  void set_focus() override {}
  int log_outs = 0;
};

}  // namespace orx::test
