#pragma once
// A session stand-in for the SQL link: records what the link asks of it.
#include <QString>
#include <QStringList>
#include <vector>

#include "classes/spt/spt_host.h"
#include "core/datasession.h"

namespace orx::test {

struct RecordingHost : SptHost {
  struct Trap {
    int number;
    QString message, line, procedure;
    int lineno;
    QString source;
  };

  void alltimers(bool enabled) override { timers.push_back(enabled); }
  void errortrap(int number, const QString& message, const QString& line, const QString& procedure,
                 int lineno, const QString& source) override {
    traps.push_back({number, message, line, procedure, lineno, source});
  }
  void warning(const QString& text) override { warnings << text; }
  DataSession& current_session() override { return *current; }
  void set_current_session(DataSession& session) override {
    current = &session;
    switches.push_back(&session);
  }
  void set_table_path(const QString& folder) override { table_paths << folder; }

  // Every text the link handed over, for checks that a secret never leaves it.
  QString all_text() const {
    QStringList all = warnings + table_paths;
    for (const Trap& t : traps) all << t.message << t.line << t.procedure << t.source;
    return all.join('\n');
  }

  DataSession default_session;
  DataSession* current = &default_session;
  std::vector<bool> timers;
  std::vector<DataSession*> switches;
  std::vector<Trap> traps;
  QStringList warnings;
  QStringList table_paths;
};

}  // namespace orx::test
