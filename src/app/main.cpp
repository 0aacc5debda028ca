#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

#include "app/cli.h"
#include "app/commands.h"
#include "classes/util/translate.h"

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const orx::CommandLine cl = orx::parse_command_line(arguments);
  if (!cl.error.isEmpty()) {
    std::fprintf(stderr, "orx-icd10: %s\n%s", cl.error.toLocal8Bit().constData(),
                 orx::usage_text().toLocal8Bit().constData());
    return 2;
  }
  if (cl.command == "help") {
    std::fputs(orx::usage_text().toLocal8Bit().constData(), stdout);
    return 0;
  }
  if (cl.command == "version") {
    std::fputs(orx::version_text().toLocal8Bit().constData(), stdout);
    return 0;
  }
  // Everything but the utility and the appointment ledger runs without a display.
  std::unique_ptr<QCoreApplication> app;
  const bool screens = cl.command.isEmpty() || cl.command == "appointments";
  if (screens) {
    app = std::make_unique<QApplication>(argc, argv);
  } else if (const qsizetype r = cl.args.indexOf("--report"); cl.command == "revalidate" &&
                                                              r >= 0 && r + 1 < cl.args.size() &&
                                                              !cl.args[r + 1].trimmed().isEmpty()) {
    // Its report is drawn with fonts, which need the GUI library though no window opens.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QGuiApplication>(argc, argv);
  } else {
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  QCoreApplication::setApplicationName("orx-icd10");
  QCoreApplication::setOrganizationName("Orvex");
  QCoreApplication::setApplicationVersion(orx::program_version());
  // Lets the desktop match the windows to the menu entry and its icon.
  if (screens) QGuiApplication::setDesktopFileName("orx-icd10");
  // The utility speaks the workstation's language where it has a translation, else English.
  if (screens) orx::install_translation();
  return orx::run_command(cl);
}
