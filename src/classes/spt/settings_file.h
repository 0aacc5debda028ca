#pragma once
// Reads chosen entries of an installation settings file (INI, as QSettings writes it) and stores
// nothing else of the file: QSettings would cache the whole parsed file, every password in it,
// until the process ends.
#include <QHash>
#include <QString>
#include <QStringList>

namespace orx {

struct SettingsFileEntries {
  bool opened = false;             // the file could be read
  bool well_formed = true;         // every line is a group, an entry, a comment or blank
  QHash<QString, QString> values;  // "group/name" of the entries asked for; the last one wins
};

// Lines "[group]", "name=value", comments from ";" (or "#" at a line's start). A value is
// trimmed of blanks; double quotes keep blanks and ";" in it; a backslash escapes the next
// character (\n, \t and \r are line feed, tab and carriage return). Texts are UTF-8.
SettingsFileEntries read_settings_file(const QString& path, const QStringList& keys);

}  // namespace orx
