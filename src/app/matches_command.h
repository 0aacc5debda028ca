#pragma once
// orx-icd10 matches CODE [--csv]: the ICD-10 codes the picker offers for an ICD-9 code, in the
// picker's order, one line each: code, description, how it was found, the GEM flags in words,
// billable or not. Reads only.
#include "app/cli.h"

namespace orx {

int run_matches(const CommandLine& cl);

}  // namespace orx
