#pragma once

#include <QString>

namespace shell {

// The fixed addresses the window links to: the author's home page and the home
// pages of the sites that publish the program, numbered by the image that shows
// each site's logo (Image4's site has no link).
QString authorHomePage();
QString publishingSite2();
QString publishingSite3();
QString publishingSite5();

} // namespace shell
