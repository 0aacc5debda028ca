#pragma once
// Where a command finds the practice database and the installation settings, one rule for every
// command:
// - the settings file: --settings, else DIR/orx-settings.ini of --data DIR when it is there,
//   else $ORX_SETTINGS or the standard location;
// - orx.ini: the working folder's, else DIR/orx.ini; it chooses the back end, and in local mode
//   its first line names the data folder (relative to the folder orx.ini is in);
// - the data folder: --data, else orx.ini's first line, else the default one (./data/, or an
//   installed copy's per-user folder: app/data_folder.h), which the first start makes. A folder
//   named by --data or orx.ini must exist: a missing one is an error, never an empty new clinic.
#include <QString>
#include <QStringList>

#include "app/cli.h"
#include "classes/spt/orx_ini.h"

namespace orx {

struct DataLocation {
  OrxIni ini;
  QString ini_folder;           // the folder of the orx.ini read; the working folder when none was
  QString folder;               // the data folder; in server mode the one a migration copies from
  bool default_folder = false;  // ./data/, made when missing
  QString settings_file;        // empty: $ORX_SETTINGS or the standard location
  QStringList warnings;         // about orx.ini itself
  QString error;                // the named data folder is missing
  bool server() const { return ini.found && ini.server_mode(); }
};

DataLocation locate_data(const CommandLine& cl);

}  // namespace orx
