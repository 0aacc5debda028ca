#include "classes/spt/installation_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace orx {

namespace {

struct Entry {
  const char* key;  // group/name in the INI file
  const char* env;
  QString InstallationSettings::*field;
};

const Entry text_entries[] = {
    {"login/pass_start", "ORX_PASS_START", &InstallationSettings::pass_start},
    {"security/cryptkey", "ORX_CRYPTKEY", &InstallationSettings::cryptkey},
    {"sql/user", "ORX_SQL_USER", &InstallationSettings::sql_user},
    {"sql/password", "ORX_SQL_PASSWORD", &InstallationSettings::sql_password},
    {"update/host", "ORX_UPDATE_HOST", &InstallationSettings::update_host},
    {"update/user", "ORX_UPDATE_USER", &InstallationSettings::update_user},
    {"update/password", "ORX_UPDATE_PASSWORD", &InstallationSettings::update_password},
    {"paths/default_data", "ORX_DEFAULT_DATA", &InstallationSettings::default_data_folder},
};

// QSettings reads an unquoted value with commas as a list; a password may hold commas.
QString text_value(const QSettings& ini, const QString& key) {
  const QVariant v = ini.value(key);
  if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(',');
  return v.toString();
}

QString with_separator(QString folder) {
  if (!folder.isEmpty() && !folder.endsWith('/') && !folder.endsWith('\\'))
    folder += QDir::separator();
  return folder;
}

// Others who may read the file learn the passwords; others who may write it can point the
// program at a server of theirs or set the login's starting value.
QString exposure_warning(const QString& file) {
  const QFile::Permissions p = QFile::permissions(file);
  const bool read = p & (QFile::ReadGroup | QFile::ReadOther);
  const bool write = p & (QFile::WriteGroup | QFile::WriteOther);
  if (!read && !write) return {};
  const QString how = read && write ? "read and changed" : read ? "read" : "changed";
  return QString(
             "The installation settings file %1 can be %2 by other users; it holds "
             "passwords. Make it readable and writable by its owner only (chmod 600).")
      .arg(file, how);
}

QString locate_file(const QString& path_option, const QProcessEnvironment& env,
                    bool& explicit_path) {
  explicit_path = true;
  if (!path_option.isEmpty()) return path_option;
  const QString from_env = env.value("ORX_SETTINGS");
  if (!from_env.isEmpty()) return from_env;
  explicit_path = false;
  return QStandardPaths::locate(QStandardPaths::GenericConfigLocation, "orx/installation.ini");
}

}  // namespace

QString InstallationSettings::platform_default_data_folder() {
#ifdef Q_OS_WIN
  return QStringLiteral("c:\\orx\\data\\");
#else
  return with_separator(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                        "/orx/data");
#endif
}

InstallationSettings InstallationSettings::load(const QString& path_option,
                                                const QProcessEnvironment& env) {
  InstallationSettings s;
  bool explicit_path = false;
  const QString path = locate_file(path_option, env, explicit_path);
  QString port_text;
  if (!path.isEmpty()) {
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
      if (explicit_path)
        s.warnings << QString("The installation settings file %1 cannot be read.").arg(path);
    } else {
      s.file = info.absoluteFilePath();
#ifdef Q_OS_UNIX
      if (const QString w = exposure_warning(s.file); !w.isEmpty()) s.warnings << w;
#endif
      QSettings ini(path, QSettings::IniFormat);
      if (ini.status() != QSettings::NoError)
        s.warnings
            << QString("The installation settings file %1 is not a valid INI file.").arg(s.file);
      for (const Entry& e : text_entries)
        if (ini.contains(e.key)) s.*e.field = text_value(ini, e.key);
      if (ini.contains("sql/port")) port_text = text_value(ini, "sql/port");
    }
  }
  for (const Entry& e : text_entries)
    if (env.contains(e.env)) s.*e.field = env.value(e.env);
  if (env.contains("ORX_SQL_PORT")) port_text = env.value("ORX_SQL_PORT");

  if (!port_text.isEmpty()) {
    bool ok = false;
    const int port = port_text.trimmed().toInt(&ok);
    if (ok && port > 0 && port < 65536)
      s.sql_port = port;
    else
      s.warnings << "The SQL server port setting is not a port number; 5432 is used.";
  }
  if (!s.cryptkey.isEmpty() && s.cryptkey.size() != 16)
    s.warnings << "The encryption key setting must be 16 characters long.";
  s.default_data_folder = with_separator(s.default_data_folder);
  return s;
}

}  // namespace orx
