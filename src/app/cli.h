#pragma once
// The command line: orx-icd10 [--data DIR] [--settings FILE] [command [args]].
#include <QString>
#include <QStringList>

namespace orx {

struct CommandLine {
  QString data_dir;       // empty: the default ./data/
  QString settings_file;  // empty: ORX_SETTINGS or the standard location
  QString command;        // empty: run the utility
  QStringList args;
  bool dotted = false;
  bool cut_to_width = false;  // migrate-to-server: cut texts wider than the server's columns
  QString csv_file;           // report: write CSV there instead of the table
  qint64 patient_id = 0;      // appointments: the patient to show; 0 picks one
  QString error;              // set when the line cannot be understood
};

CommandLine parse_command_line(const QStringList& arguments);
QString usage_text();
// The version the build was given, and the line --version prints with it.
QString program_version();
QString version_text();

}  // namespace orx
