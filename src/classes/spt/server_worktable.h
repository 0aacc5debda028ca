#pragma once
// A server's result set as a work table.
#include <QSqlQuery>
#include <memory>

#include "core/worktable.h"

namespace orx {

// Reads every row of an executed query; column types follow the driver's field types.
std::shared_ptr<WorkTable> server_worktable(QSqlQuery& query, const QString& name);

}  // namespace orx
