#pragma once

#include <QString>

namespace shell {

// The fixed addresses the window links to: the author's home page and the home
// pages of the sites that publish the program.
QString authorHomePage();
QString publishingSite1(); // Image2
QString publishingSite2(); // Image3
QString publishingSite3(); // Image5

} // namespace shell
