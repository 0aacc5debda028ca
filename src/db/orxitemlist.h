#pragma once
// A data object over a list of rows: loaded from a work table, stored back in one transaction.
#include <memory>

#include "db/orxbusiness.h"

namespace orx {

class orxitemlist : public orxbusiness {
 public:
  using orxbusiness::orxbusiness;

  // The named work table's rows become the list's rows.
  bool loadfromcursor(const QString& cursor);
  // The list's rows go to the table: a row whose key exists updates it, a row with key 0 is added
  // under a new key, which is then written back to the list row. All or nothing.
  bool savetocursor();

  std::shared_ptr<WorkTable> items() const { return items_; }

 private:
  std::shared_ptr<WorkTable> items_;
};

}  // namespace orx
