#pragma once
// One provider of the session's provider collection ocProviders.
#include <QString>

namespace orx {

class clsproviders {
 public:
  qint64 pro_id = 0;
  QString pro_name;   // trailing blanks removed
  QString pro_short;  // trailing blanks removed
  qint64 page_colour = 0;
  int time_interval = 15;
  int pat_per_int = 1;
  int pat_ext_int = 0;
  qint64 ap_type_id = 0;
  bool inactive = true;
  qint64 service_id = 0;
  int side_by_side_column = 0;  // the provider's column in a side-by-side schedule
  bool hide_sched = false;
  QString pro_initial;  // trailing blanks removed
  qint64 cashnum = 0;   // 1 when the stored value is empty
  bool no_limit = false;
};

}  // namespace orx
