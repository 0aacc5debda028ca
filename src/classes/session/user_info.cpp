#include "classes/session/user_info.h"

namespace orx {

bool user_info::isreguser() const { return !is_admin && !is_student && !is_security; }

}  // namespace orx
