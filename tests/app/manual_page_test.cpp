// The manual page and --help list the same commands, each with the same options, so that
// neither falls behind the other when a command or an option is added.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include "app/cli.h"

namespace {

// Options by command; the program's own options are under "".
using Options = QMap<QString, QSet<QString>>;

const QString page_name = "packaging/orx-icd10.1";

QSet<QString> options_in(const QString& text) {
  static const QRegularExpression option(R"((?<![\w-])(-h|--[a-z][a-z-]*))");
  QSet<QString> found;
  for (const QRegularExpressionMatch& m : option.globalMatch(text)) found << m.captured(1);
  return found;
}

// Before "commands:" the program's options. After it, two blanks and a name start a command's
// entry; its options are those on that line and on the more deeply indented lines below it.
Options from_help(const QString& help) {
  static const QRegularExpression entry(R"(^  (\S+))");
  Options found;
  bool commands = false;
  QString current;
  for (const QString& line : help.split('\n')) {
    if (line == "commands:") {
      commands = true;
      continue;
    }
    if (!commands) {
      found[""] += options_in(line);
      continue;
    }
    if (const QRegularExpressionMatch m = entry.match(line); m.hasMatch()) {
      current = m.captured(1).startsWith('(') ? QString() : m.captured(1);  // "(none)"
      if (!current.isEmpty()) found[current];
    }
    if (!current.isEmpty()) found[current] += options_in(line);
  }
  return found;
}

// A troff line as it reads: without the macro that starts it, font changes and escapes.
QString plain(QString line) {
  static const QRegularExpression macro(R"(^\.[A-Z]+\s*)"), font(R"(\\f[BIRP])");
  line.remove(macro).remove(font).remove('"');
  return line.replace("\\-", "-");
}

// The first line after each .TP of OPTIONS (the program's options) and COMMANDS (a command's
// name and its options).
Options from_manual(const QString& page) {
  Options found;
  QString section;
  bool term = false;
  for (const QString& line : page.split('\n')) {
    if (line.startsWith(".SH ")) {
      section = line.mid(4).trimmed();
      continue;
    }
    if (line.startsWith(".TP")) {
      term = true;
      continue;
    }
    if (!term) continue;
    term = false;
    const QString text = plain(line).simplified();
    if (section == "OPTIONS") {
      found[""] += options_in(text);
    } else if (section == "COMMANDS") {
      const QString name = text.section(' ', 0, 0);
      found[name] += options_in(text.section(' ', 1));
    }
  }
  return found;
}

QString entry_name(const QString& command) {
  return command.isEmpty() ? QString("the OPTIONS section")
                           : QString("the entry of %1 in the COMMANDS section").arg(command);
}

// Each difference says what is missing, and where.
QStringList differences(const Options& help, const Options& manual) {
  QStringList said;
  auto compare = [&](const Options& from, const Options& to, const QString& from_name,
                     const QString& to_name) {
    for (auto it = from.begin(); it != from.end(); ++it) {
      if (!to.contains(it.key())) {
        said << QString("command %1: in %2, missing from %3's COMMANDS section")
                    .arg(it.key(), from_name, to_name);
        continue;
      }
      for (const QString& option : it.value() - to.value(it.key()))
        said << QString("option %1: in %2, missing from %3 of %4")
                    .arg(option, from_name, entry_name(it.key()), to_name);
    }
  };
  compare(help, manual, "--help", page_name);
  compare(manual, help, page_name, "--help");
  said.sort();
  return said;
}

TEST(ManualPage, DifferencesNameTheCommandOrOptionAndWhereItIsMissing) {
  const QString help =
      "usage: orx-icd10 [--data DIR] [command]\n"
      "commands:\n"
      "  (none)            run the utility\n"
      "  report [--csv FILE]  the conversion so far;\n"
      "                    --csv writes the rows\n"
      "  prepare           prepare\n";
  const QString page =
      ".SH OPTIONS\n.TP\n\\fB\\-\\-data\\fR \\fIDIR\\fR\nThe data folder, see \\-\\-nothing.\n"
      ".SH COMMANDS\n.TP\n\\fBreport\\fR [\\fB\\-\\-csv\\fR \\fIFILE\\fR]\nList.\n"
      ".TP\n.B prepare\nPrepare.\n";
  struct Case {
    const char* what;
    QString help, page;
    QStringList said;
  };
  const Case cases[] = {
      {"the same", help, page, {}},
      {"a command missing from the page",
       help + "  import-other DIR  copy\n",
       page,
       {"command import-other: in --help, missing from packaging/orx-icd10.1's COMMANDS "
        "section"}},
      {"an option of a command missing from the page",
       QString(help).replace("  prepare ", "  prepare [--dry-run]"),
       page,
       {"option --dry-run: in --help, missing from the entry of prepare in the COMMANDS "
        "section of packaging/orx-icd10.1"}},
      {"a program's option missing from --help",
       QString(help).replace("[--data DIR]", ""),
       page,
       {"option --data: in packaging/orx-icd10.1, missing from the OPTIONS section of "
        "--help"}},
      {"a command missing from --help",
       QString(help).replace("  prepare           prepare\n", ""),
       page,
       {"command prepare: in packaging/orx-icd10.1, missing from --help's COMMANDS section"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(differences(from_help(c.help), from_manual(c.page)), c.said);
  }
}

TEST(ManualPage, ListsWhatHelpLists) {
  QFile file(QString(ORX_SOURCE_DIR) + "/" + page_name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page_name.toStdString();
  const Options help = from_help(orx::usage_text());
  const Options manual = from_manual(QString::fromUtf8(file.readAll()));
  ASSERT_TRUE(help.contains("prepare") && help.value("").contains("--data"));
  const QStringList said = differences(help, manual);
  EXPECT_TRUE(said.isEmpty()) << said.join('\n').toStdString();
}

}  // namespace
