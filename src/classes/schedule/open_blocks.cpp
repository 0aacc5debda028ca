// Free blocks at one timeslot of a provider.
#include "classes/business/colpro.h"
#include "classes/schedule/day_grid.h"
#include "classes/schedule/schedule.h"
#include "classes/schedule/time_rules.h"
#include "core/datasession.h"
#include "core/value.h"

namespace orx {

int schedule::get_open_blocks(const QDateTime& moment, qint64 pro_id, DataSession* in) {
  const clsproviders* pro = sources_.providers.find(pro_id);
  if (!pro || pro->no_limit) return -1;
  const int max = pro->pat_per_int + pro->pat_ext_int;
  DataSession& where = in ? *in : sources_.data;
  schedule& rules = self();
  const auto grid = where.create("cTimes", day_grid_columns());
  if (!rules.load_pro_times(moment.date(), pro_id, "cTimes", where).isEmpty()) return -1;
  rules.load_pro_blocks(moment.date(), pro_id, "cTimes", where);
  int used = 0;
  const qint64 wanted = wall_seconds(moment);
  for (int r : grid->visible_rows())
    if (wanted >= 0 && wall_seconds(to_datetime(grid->value(r, "ap_date"))) == wanted)
      used += int(to_int(grid->value(r, "blocks_used")));
  return qMax(0, max - used);
}

}  // namespace orx
