#pragma once
// orx-icd10 audit-codes [--csv FILE]: the ICD-10 codes in use that are not current with the code
// set loaded, with their successors; exit status 1 when there is one, or when it cannot tell
// (with the reason on standard error). Only reads.
#include <QByteArray>

#include "app/cli.h"
#include "classes/conversion/code_audit.h"

namespace orx {

int run_audit_codes(const CommandLine& cl);

QByteArray audit_csv(const CodeAuditResult& audit);

}  // namespace orx
