#pragma once

#include <QString>

namespace shell {

// Writes the preview page, header then code, into the program folder; where that
// folder cannot be written (an installed copy), into the user's cache folder.
// Returns the path written; throws a run-time error naming both places when
// neither can be written.
QString writePreviewPage(const QString& programFolder, const QString& header, const QString& code);

} // namespace shell
