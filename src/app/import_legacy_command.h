#pragma once
// import-legacy FOLDER: the clinic's xBase tables read into the practice database (the data
// folder's file, or the server in server mode).
#include "app/cli.h"

namespace orx {

int run_import_legacy(const CommandLine& cl);

}  // namespace orx
