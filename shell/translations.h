#pragma once

class QCoreApplication;

namespace shell {

// Loads Qt's own Chinese texts (the code box's context menu, standard dialogs), so
// they read like the rest of the window. False when the translations are not
// installed; Qt's English texts then stay.
bool installQtTranslations(QCoreApplication& app);

} // namespace shell
