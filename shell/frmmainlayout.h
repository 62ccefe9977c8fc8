#pragma once

#include "platform/twips.h"

#include <QColor>
#include <QString>

#include <vector>

namespace shell {

// How one control of the main window is set up when the window is created.
struct ControlLayout
{
    QString name;
    platform::TwipsRect rect;
    bool visible = true;
    QString toolTip;
    // The key that does the same as a click, told after the tooltip's words; the
    // words alone name the control to assistive technology.
    QString shortcut;
    bool handPointer = false;
    QString fontFamily; // empty: the window's default font
    double pointSize = 0;
    QColor textColor; // invalid: the system's text colour
};

// Every control in the order the window creates them.
const std::vector<ControlLayout>& frmmainLayout();
const ControlLayout& layoutOf(const QString& name);

// The tooltip as shown: its words, then the shortcut in brackets when there is one.
QString shownToolTip(const ControlLayout& c);

// The window's inside, in twips.
inline constexpr int kFormWidthTwips = 7200;
inline constexpr int kFormHeightTwips = 5400;

} // namespace shell
