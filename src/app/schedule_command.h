#pragma once
// orx-icd10 schedule --provider ID --date YYYY-MM-DD [--leave-out AP_ID] [--csv]: a provider's
// day grid, one line per row (start, band colour, blocks in use).
#include "app/cli.h"

namespace orx {

int run_schedule(const CommandLine& cl);

}  // namespace orx
