#pragma once
// A progress line on standard error, redrawn in place on a terminal and quiet otherwise.
#include <QElapsedTimer>
#include <QString>

namespace orx {

class TerminalProgress {
 public:
  TerminalProgress();
  ~TerminalProgress();
  void show(const QString& stage, qint64 done, qint64 total);
  void finish();

 private:
  bool tty_;
  QString stage_;
  QElapsedTimer since_;
  bool drawn_ = false;
};

}  // namespace orx
