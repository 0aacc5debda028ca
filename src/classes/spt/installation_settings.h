#pragma once
// Settings of one installation that have no built-in values (passwords, keys, the SQL server's
// account). They come from an INI file, each overridable by an environment variable, and are
// never logged or shown. Loading reads only the plain settings; each secret is read afresh, at
// the moment of use, by the one place that needs it.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "classes/util/secret_memory.h"

namespace orx {

enum class Secret {
  pass_start,       // [login] pass_start        ORX_PASS_START
  cryptkey,         // [security] cryptkey       ORX_CRYPTKEY (16 characters)
  sql_password,     // [sql] password            ORX_SQL_PASSWORD
  update_password,  // [update] password         ORX_UPDATE_PASSWORD
};

struct InstallationSettings {
  InstallationSettings();

  QString sql_user;     // [sql] user                ORX_SQL_USER
  int sql_port = 5432;  // [sql] port                ORX_SQL_PORT
  // Seconds a step waits on a server that answers nothing at all (its processes stopped, its
  // machine hung) before its connection is taken for lost.
  int sql_answer_timeout = 30;  // [sql] answer_timeout  ORX_SQL_ANSWER_TIMEOUT
  // The server's practice database.
  QString sql_database = QStringLiteral("orxdb");  // [sql] database     ORX_SQL_DATABASE
  // How the connection to the server is protected, as libpq's sslmode (verify-full checks the
  // server's certificate and name), and the certificate authority's file for the checks.
  QString sql_sslmode = QStringLiteral("prefer");  // [sql] sslmode      ORX_SQL_SSLMODE
  QString sql_sslrootcert;                         // [sql] sslrootcert  ORX_SQL_SSLROOTCERT
  QString update_host;                             // [update] host             ORX_UPDATE_HOST
  QString update_user;                             // [update] user             ORX_UPDATE_USER
  // The data folder used when orx.ini is missing; ends in the path separator.
  // [paths] default_data  ORX_DEFAULT_DATA
  QString default_data_folder = platform_default_data_folder();

  QString file;          // the settings file that was read; empty when none
  QStringList warnings;  // about the file and malformed entries; they never hold a value

  // A reader of one secret, for the place that uses it. Each call reads the environment
  // variable, else the settings file, and first marks the process as holding secrets. The
  // caller wipes the text when done with it.
  SecretReader secret(Secret which) const;
  // How many secrets were read through this object, its copies and its readers.
  int secret_reads() const;
  // Where the secrets come from instead of the file and the environment (a test's own values).
  void set_secret_source(std::function<QString(Secret)> source);

  // The file is path_option (--settings) when given, else $ORX_SETTINGS, else orx/installation.ini
  // in the standard configuration locations. A file named explicitly but missing is a warning.
  // Without env, the process's own environment, read again at each use of a secret.
  static InstallationSettings load(const QString& path_option = {});
  static InstallationSettings load(const QString& path_option, const QProcessEnvironment& env);

  // c:\orx\data\ on Windows; the program's folder in the user's data location elsewhere
  // (~/.local/share/Orvex/orx-icd10/).
  static QString platform_default_data_folder();

 private:
  struct Source;
  static InstallationSettings load(const QString& path_option, const QProcessEnvironment* env);
  std::shared_ptr<Source> source_;
};

}  // namespace orx
