#pragma once

#include <QStringList>

#include <cstdio>

namespace vantrel::server {

class SqliteStore;

// The staff's commands, one line each in the help text.
extern const char kAdminHelp[];

// Runs the staff command `arguments` (its name first) on `store`, writing results to `out` and
// problems to `err`. Gives the process's exit code: 0 done, 1 refused, 2 not a command.
int runAdminCommand(SqliteStore& store, const QStringList& arguments, FILE* out, FILE* err);

}  // namespace vantrel::server
