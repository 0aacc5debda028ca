#pragma once
// Settings of one installation that have no built-in values (passwords, keys, the SQL server's
// account). They come from an INI file, each overridable by an environment variable, and are
// never logged or shown.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace orx {

struct InstallationSettings {
  QString pass_start;       // [login] pass_start        ORX_PASS_START
  QString cryptkey;         // [security] cryptkey       ORX_CRYPTKEY (16 characters)
  QString sql_user;         // [sql] user                ORX_SQL_USER
  QString sql_password;     // [sql] password            ORX_SQL_PASSWORD
  int sql_port = 5432;      // [sql] port                ORX_SQL_PORT
  QString update_host;      // [update] host             ORX_UPDATE_HOST
  QString update_user;      // [update] user             ORX_UPDATE_USER
  QString update_password;  // [update] password         ORX_UPDATE_PASSWORD
  // The data folder used when orx.ini is missing; ends in the path separator.
  // [paths] default_data  ORX_DEFAULT_DATA
  QString default_data_folder = platform_default_data_folder();

  QString file;          // the settings file that was read; empty when none
  QStringList warnings;  // about the file and malformed entries; they never hold a value

  // The file is path_option (--settings) when given, else $ORX_SETTINGS, else orx/installation.ini
  // in the standard configuration locations. A file named explicitly but missing is a warning.
  static InstallationSettings load(
      const QString& path_option = {},
      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

  // c:\orx\data\ on Windows; the user's data location elsewhere.
  static QString platform_default_data_folder();
};

}  // namespace orx
