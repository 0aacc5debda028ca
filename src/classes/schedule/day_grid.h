#pragma once
// The day grid's work table: one row per timeslot, a separator row after each span.
#include <QList>

#include "core/worktable.h"

namespace orx {

inline constexpr qint64 kSeparatorColour = 8421504;  // grey: red, green and blue 128
inline constexpr qint64 kSlotColour = 16777215;      // white

// ap_date (empty in a separator row), band_colour, blocks_used (3 digits).
QList<Column> day_grid_columns();

}  // namespace orx
