#pragma once
// orx-icd10 appointments [--patient ID]: after the utility's login, one patient's appointment
// ledger on a host screen of ours; without --patient the find-patient screen picks the patient.
#include "app/cli.h"

namespace orx {

int run_appointments(const CommandLine& cl);

}  // namespace orx
