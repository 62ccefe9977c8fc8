#pragma once

#include <QStringList>
#include <QTextStream>

// The library companion's commands, apart from main so they can be tested and
// fuzzed: each takes its arguments and returns the process exit code.
namespace librarytool {

enum Exit { Success = 0, BadInput = 1, Usage = 2 };

int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace librarytool
