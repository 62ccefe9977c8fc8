#pragma once

#include <QtGlobal>

// Resident memory of this process in bytes, from /proc/self/statm; -1 when it
// cannot be read.
qint64 residentBytes();
