/*
 * Draws progress over a single terminal line and clears it at the end; without a terminal, show
 * does nothing.
 */
#include "app/terminal_progress.h"

#include <unistd.h>

#include <cstdio>

namespace orx {

TerminalProgress::TerminalProgress() : tty_(isatty(STDERR_FILENO) != 0) { since_.start(); }

TerminalProgress::~TerminalProgress() { finish(); }

void TerminalProgress::show(const QString& stage, qint64 done, qint64 total) {
  if (!tty_) return;
  const bool new_stage = stage != stage_;
  // A new stage and the final count are drawn at once; other calls wait 100 ms.
  if (!new_stage && since_.elapsed() < 100 && done != total) return;  // keep the terminal calm
  since_.restart();
  stage_ = stage;
  QString line = stage;
  if (total > 0) line += QString(": %1 of %2 (%3%)").arg(done).arg(total).arg(done * 100 / total);
  // Clearing to the line's end removes what a longer text left.
  std::fprintf(stderr, "\r\033[K%s", line.toLocal8Bit().constData());
  std::fflush(stderr);
  drawn_ = true;
}

void TerminalProgress::finish() {
  if (drawn_) std::fprintf(stderr, "\r\033[K");
  drawn_ = false;
}

}  // namespace orx
