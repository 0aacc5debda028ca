#pragma once
// The dotted form of diagnosis codes, for clinics that write codes with their dot.
#include <QString>

namespace orx {

// 7242 -> 724.2, 72210 -> 722.10, V7242 -> V72.42, E9350 -> E935.0; codes of three characters
// (four for E codes) have no dot. Blanks around the code are removed; a dotted code stays.
QString dotted_icd9(const QString& code);
// M545 -> M54.5, S134XXA -> S13.4XXA; R51 has no dot.
QString dotted_icd10(const QString& code);

}  // namespace orx
