/*
 * Loads the installation's settings from an INI file and the environment, and hands out readers
 * for the secrets. load finds the file, takes the plain settings from it, lets environment
 * variables replace them, then checks ranges and tidies the texts; trouble is added to warnings
 * and does not stop the load. Secrets are not fetched there: secret returns a reader that goes to
 * the shared Source at each call. Copies of the settings share that Source, so the read counter
 * and a replaced secret source apply to them all.
 */
#include "classes/spt/installation_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <atomic>
#include <map>
#include <optional>

#include "classes/spt/settings_file.h"
#include "classes/util/translate.h"

namespace orx {

namespace {

struct Entry {
  const char* key;  // group/name in the INI file
  const char* env;
};

struct TextEntry : Entry {
  QString InstallationSettings::*field;
};

// load walks this table for both the file and the environment, so a new text setting needs just a
// field and a row.
const TextEntry text_entries[] = {
    {{"sql/user", "ORX_SQL_USER"}, &InstallationSettings::sql_user},
    {{"sql/database", "ORX_SQL_DATABASE"}, &InstallationSettings::sql_database},
    {{"sql/sslmode", "ORX_SQL_SSLMODE"}, &InstallationSettings::sql_sslmode},
    {{"sql/sslrootcert", "ORX_SQL_SSLROOTCERT"}, &InstallationSettings::sql_sslrootcert},
    {{"update/host", "ORX_UPDATE_HOST"}, &InstallationSettings::update_host},
    {{"update/user", "ORX_UPDATE_USER"}, &InstallationSettings::update_user},
    {{"paths/default_data", "ORX_DEFAULT_DATA"}, &InstallationSettings::default_data_folder},
};
// Whole numbers, each in its range; a value outside it is a warning and the default stays.
struct NumberEntry : Entry {
  int InstallationSettings::*field;
  int least, most;
  const char* warning;
};
// The warnings name the default, and one of them the range, so they must change together with the
// field's initial value and the limits.
const NumberEntry number_entries[] = {
    {{"sql/port", "ORX_SQL_PORT"},
     &InstallationSettings::sql_port,
     1,
     65535,
     "The SQL server port setting is not a port number; 5432 is used."},
    {{"sql/answer_timeout", "ORX_SQL_ANSWER_TIMEOUT"},
     &InstallationSettings::sql_answer_timeout,
     2,
     3600,
     "The SQL server answer_timeout setting is not a number of seconds from 2 to 3600; 30 is "
     "used."},
};

Entry secret_entry(Secret which) {
  switch (which) {
    case Secret::pass_start:
      return {"login/pass_start", "ORX_PASS_START"};
    case Secret::cryptkey:
      return {"security/cryptkey", "ORX_CRYPTKEY"};
    case Secret::sql_password:
      return {"sql/password", "ORX_SQL_PASSWORD"};
    case Secret::update_password:
      return {"update/password", "ORX_UPDATE_PASSWORD"};
  }
  return {"", ""};
}

// load walks this list, so a secret left out would be missing from a given environment's copy and
// would not trigger hold_secrets at load.
constexpr Secret all_secrets[] = {Secret::pass_start, Secret::cryptkey, Secret::sql_password,
                                  Secret::update_password};

QString with_separator(QString folder) {
  if (!folder.isEmpty() && !folder.endsWith('/') && !folder.endsWith('\\'))
    folder += QDir::separator();
  return folder;
}

// explicit_path tells load whether the file was named by option or variable, because only then
// does an unreadable one give a warning.
QString locate_file(const QString& path_option, const QString& from_env, bool& explicit_path) {
  explicit_path = true;
  if (!path_option.isEmpty()) return path_option;
  if (!from_env.isEmpty()) return from_env;
  explicit_path = false;
  return QStandardPaths::locate(QStandardPaths::GenericConfigLocation, "orx/installation.ini");
}

// Others who may read the file learn the passwords; others who may write it can point the
// program at a server of theirs or set the login's starting value.
QString exposure_warning(const QString& file) {
  // Group and other rights count alike: mode 640 gives "read", 666 gives "read and changed", and
  // 600 gives no warning.
  const QFile::Permissions p = QFile::permissions(file);
  const bool read = p & (QFile::ReadGroup | QFile::ReadOther);
  const bool write = p & (QFile::WriteGroup | QFile::WriteOther);
  if (!read && !write) return {};
  const QString how = read && write ? orx::i("read and changed")
                      : read        ? orx::i("read")
                                    : orx::i("changed");
  return orx::i(
             "The installation settings file %1 can be %2 by other users; it holds "
             "passwords. Make it readable and writable by its owner only (chmod 600).")
      .arg(file, how);
}

}  // namespace

// What a secret is read from. A given environment keeps only the secrets' variables; without
// one the process's environment is asked at each read.
struct InstallationSettings::Source {
  QString file;
  std::optional<QProcessEnvironment> env;
  std::function<QString(Secret)> custom;
  std::atomic<int> reads{0};

  bool env_has(const char* name) const {
    return env ? env->contains(name) : qEnvironmentVariableIsSet(name);
  }
  QString env_value(const char* name) const {
    return env ? env->value(name) : qEnvironmentVariable(name);
  }

  QString read(Secret which) {
    ++reads;
    // Called before the value is fetched, so the mark is in place when the secret arrives.
    hold_secrets();
    if (custom) return custom(which);
    const Entry e = secret_entry(which);
    // A variable that is set but empty still hides the file's entry.
    if (env_has(e.env)) return env_value(e.env);
    if (file.isEmpty()) return {};
    return read_settings_file(file, {e.key}).values.take(e.key);
  }
};

InstallationSettings::InstallationSettings() : source_(std::make_shared<Source>()) {}

SecretReader InstallationSettings::secret(Secret which) const {
  // The reader holds a share of the Source, so it stays usable after the settings object is gone.
  return [source = source_, which] { return source->read(which); };
}

int InstallationSettings::secret_reads() const { return source_->reads; }

void InstallationSettings::set_secret_source(std::function<QString(Secret)> source) {
  source_->custom = std::move(source);
}

QString InstallationSettings::platform_default_data_folder() {
#ifdef Q_OS_WIN
  return QStringLiteral("c:\\orx\\data\\");
#else
  return with_separator(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
#endif
}

InstallationSettings InstallationSettings::load(const QString& path_option) {
  return load(path_option, nullptr);
}

InstallationSettings InstallationSettings::load(const QString& path_option,
                                                const QProcessEnvironment& env) {
  return load(path_option, &env);
}

InstallationSettings InstallationSettings::load(const QString& path_option,
                                                const QProcessEnvironment* env) {
  InstallationSettings s;
  Source& source = *s.source_;
  if (env) {
    // Filled in even when no secret is found: an empty optional would make Source ask the
    // process's environment instead of the given one.
    source.env = QProcessEnvironment();
    for (const Secret which : all_secrets) {
      const char* name = secret_entry(which).env;
      if (env->contains(name)) source.env->insert(name, env->value(name));
    }
  } else {
    // A secret in the process's environment is in its memory from the start.
    for (const Secret which : all_secrets)
      if (!qEnvironmentVariableIsEmpty(secret_entry(which).env)) hold_secrets();
  }
  auto env_has = [&](const char* name) {
    return env ? env->contains(name) : qEnvironmentVariableIsSet(name);
  };
  auto env_value = [&](const char* name) {
    return env ? env->value(name) : qEnvironmentVariable(name);
  };

  bool explicit_path = false;
  const QString path = locate_file(path_option, env_value("ORX_SETTINGS"), explicit_path);
  std::map<const NumberEntry*, QString> number_texts;
  if (!path.isEmpty()) {
    const QFileInfo info(path);
    // Only plain keys are asked for; the secrets stay out of this read.
    QStringList keys;
    for (const NumberEntry& e : number_entries) keys << e.key;
    for (const TextEntry& e : text_entries) keys << e.key;
    SettingsFileEntries entries;
    if (info.isFile()) entries = read_settings_file(path, keys);
    if (!entries.opened) {
      if (explicit_path)
        s.warnings << orx::i("The installation settings file %1 cannot be read.").arg(path);
    } else {
      // Secrets are read from this path later, so it is made absolute; a relative one could point
      // elsewhere after a change of working directory.
      s.file = source.file = info.absoluteFilePath();
#ifdef Q_OS_UNIX
      if (const QString w = exposure_warning(s.file); !w.isEmpty()) s.warnings << w;
#endif
      // Entries that could be read are still used after this warning.
      if (!entries.well_formed)
        s.warnings
            << orx::i("The installation settings file %1 is not a valid INI file.").arg(s.file);
      // An absent key keeps the default, but a present empty one replaces it.
      for (const TextEntry& e : text_entries)
        if (entries.values.contains(e.key)) s.*e.field = entries.values.value(e.key);
      for (const NumberEntry& e : number_entries) number_texts[&e] = entries.values.value(e.key);
    }
  }
  for (const TextEntry& e : text_entries)
    if (env_has(e.env)) s.*e.field = env_value(e.env);
  for (const NumberEntry& e : number_entries) {
    // The variable's text replaces the file's before any check: with port 5433 in the file and an
    // empty variable, the text is skipped and 5432 stays.
    if (env_has(e.env)) number_texts[&e] = env_value(e.env);
    const QString text = number_texts[&e].trimmed();
    if (text.isEmpty()) continue;
    bool ok = false;
    const int value = text.toInt(&ok);
    // For the port, 70000 parses but lies above 65535, so 5432 stays and a warning is added.
    if (ok && value >= e.least && value <= e.most)
      s.*e.field = value;
    else
      s.warnings << e.warning;
  }
  // Tidied only now, so values from the file and from the environment get the same treatment.
  s.default_data_folder = with_separator(s.default_data_folder);
  s.sql_database = s.sql_database.trimmed();
  // A name of blanks only counts as none.
  if (s.sql_database.isEmpty()) s.sql_database = QStringLiteral("orxdb");
  s.sql_sslmode = s.sql_sslmode.trimmed().toLower();
  s.sql_sslrootcert = s.sql_sslrootcert.trimmed();
  return s;
}

}  // namespace orx
