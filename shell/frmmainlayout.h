#pragma once

#include "platform/twips.h"

#include <QColor>
#include <QString>

#include <set>
#include <vector>

namespace shell {

// How one control of the main window is set up when the window is created.
struct ControlLayout
{
    QString name;
    platform::TwipsRect rect;
    // False for a timer: it has no place on the window, only a name.
    bool placed = true;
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

// Hands each row to the one control created from it. A row no control takes, a
// control with no row and a row taken twice are faults in the window's code, and
// throw std::logic_error naming the row.
class LayoutClaims
{
public:
    explicit LayoutClaims(const std::vector<ControlLayout>& rows);

    const ControlLayout& claim(const QString& name);
    void requireAllClaimed() const;

private:
    const std::vector<ControlLayout>& m_rows;
    std::set<QString> m_claimed;
};

// The tooltip as shown: its words, then the shortcut in brackets when there is one.
QString shownToolTip(const ControlLayout& c);

// The window's inside, in twips.
inline constexpr int kFormWidthTwips = 7200;
inline constexpr int kFormHeightTwips = 5400;

// Where Load puts the code box: the top of the right panel, over the publishing sites.
inline constexpr int kCodeBoxLeftTwips = 2170;
inline constexpr int kCodeBoxTopTwips = 1170;

} // namespace shell
