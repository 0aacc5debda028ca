#include "classes/spt/settings_file.h"

#include <QByteArrayView>
#include <QFile>

#include "classes/util/secret_memory.h"

namespace orx {

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

QByteArrayView trimmed(QByteArrayView v) {
  while (!v.isEmpty() && blank(v.front())) v = v.sliced(1);
  while (!v.isEmpty() && blank(v.back())) v.chop(1);
  return v;
}

// The value after "=", decoded into a buffer reserved once, so that no partial copy of a
// password is left behind by a reallocation. False for a quote that is never closed.
bool decode_value(QByteArrayView raw, QByteArray& out) {
  out.reserve(raw.size());
  bool quoted = false;
  bool started = false;
  qsizetype keep = 0;  // trailing blanks outside quotes are cut
  for (qsizetype i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '\\' && i + 1 < raw.size()) {
      switch (c = raw[++i]) {
        case 'n':
          c = '\n';
          break;
        case 't':
          c = '\t';
          break;
        case 'r':
          c = '\r';
          break;
        default:
          break;
      }
      out.append(c);
      keep = out.size();
      started = true;
      continue;
    }
    if (c == '"') {
      quoted = !quoted;
      started = true;
      keep = out.size();
      continue;
    }
    if (!quoted && c == ';') break;
    if (!quoted && blank(c) && !started) continue;
    out.append(c);
    started = true;
    if (quoted || !blank(c)) keep = out.size();
  }
  out.truncate(keep);
  return !quoted;
}

// The same rules as decode_value, without a copy of the value: for entries not asked for.
bool value_well_formed(QByteArrayView raw) {
  bool quoted = false;
  for (qsizetype i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\')
      ++i;
    else if (raw[i] == '"')
      quoted = !quoted;
    else if (!quoted && raw[i] == ';')
      break;
  }
  return !quoted;
}

}  // namespace

SettingsFileEntries read_settings_file(const QString& path, const QStringList& keys) {
  SettingsFileEntries result;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return result;
  // One buffer of the file's size, read straight into and overwritten at the end.
  QByteArray data(file.size(), '\0');
  const qint64 got = file.read(data.data(), data.size());
  file.close();
  if (got < 0) {
    wipe(data);
    return result;
  }
  data.truncate(got);
  result.opened = true;

  QByteArrayView rest(data);
  if (rest.startsWith("\xEF\xBB\xBF")) rest = rest.sliced(3);
  QString group;
  while (!rest.isEmpty()) {
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != '\n' && rest[end] != '\r') ++end;
    const QByteArrayView line = trimmed(rest.first(end));
    rest = rest.sliced(std::min(end + 1, rest.size()));
    if (line.isEmpty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']') result.well_formed = false;
      group =
          QString::fromUtf8(trimmed(line.sliced(1, line.size() - (line.back() == ']' ? 2 : 1))));
      if (group.compare("General", Qt::CaseInsensitive) == 0) group.clear();
      continue;
    }
    const qsizetype eq = line.indexOf('=');
    if (eq <= 0) {
      result.well_formed = false;
      continue;
    }
    const QString name = QString::fromUtf8(trimmed(line.first(eq)));
    const QString key = group.isEmpty() ? name : group + '/' + name;
    if (!keys.contains(key)) {
      if (!value_well_formed(line.sliced(eq + 1))) result.well_formed = false;
      continue;
    }
    QByteArray bytes;
    if (!decode_value(line.sliced(eq + 1), bytes)) result.well_formed = false;
    QString& slot = result.values[key];
    wipe(slot);
    slot = QString::fromUtf8(bytes);
    wipe(bytes);
  }
  wipe(data);
  return result;
}

}  // namespace orx
