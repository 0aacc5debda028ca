#pragma once
// The data folder used when the command line names none.
#include <QCoreApplication>
#include <QString>

namespace orx {

struct InstallationSettings;

// True for a copy installed with its menu entry (bin/ beside share/applications/), not one run
// from the folder it was built in.
bool is_installed_copy(const QString& program_folder = QCoreApplication::applicationDirPath());

// A copy run from its build folder uses data/ under the working folder, as its developers do. An
// installed copy uses the installation settings' default data folder (a per-user folder unless
// they name one): the working folder of a menu launch is no place for the clinic's database.
QString default_data_folder(const InstallationSettings& settings, const QString& working_folder,
                            const QString& program_folder = QCoreApplication::applicationDirPath());

}  // namespace orx
