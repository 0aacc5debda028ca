/*
 * Tells card tags from misreads by counting zeros anywhere: five pass, six fail.
 */
#include "classes/util/rfid_reader.h"

namespace orx {

bool is_card_tag(const QString& tag) { return !tag.isEmpty() && tag.count(QLatin1Char('0')) < 6; }

}  // namespace orx
