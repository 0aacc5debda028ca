#pragma once
// orx-icd10 revalidate [--provider ID] [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--report FILE.pdf]
// [--csv]: the booked appointments that no longer fall within valid times, checked without
// questions; the report appts_invalid written when --report is given. Exit 0 when all are valid.
#include "app/cli.h"

namespace orx {

int run_revalidate(const CommandLine& cl);

}  // namespace orx
