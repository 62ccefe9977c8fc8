/*
 * Builds one fixed palette from constant colours, giving the active, inactive and disabled groups
 * the same roles. The disabled group differs only in three ways: its text colours turn grey, Base
 * takes the control face colour, and Highlight turns grey.
 */
#include "shell/designpalette.h"

#include <QColor>

namespace shell {

QPalette designPalette()
{
    const QColor black(0x00, 0x00, 0x00);
    const QColor white(0xFF, 0xFF, 0xFF);
    const QColor face(0xD4, 0xD0, 0xC8); // the three-dimensional controls' face
    const QColor grey(0x80, 0x80, 0x80);

    QPalette p;
    // Active and Inactive get identical colours, so a window that loses the focus keeps its
    // selection and text colours.
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? grey : black;
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::Window, QColor(0xCF, 0xD8, 0xE0)); // the body of the skin
        // A disabled entry box shows the face colour instead of white, matching the buttons around
        // it.
        p.setColor(group, QPalette::Base, disabled ? face : white);
        p.setColor(group, QPalette::AlternateBase, QColor(0xF4, 0xF4, 0xF4));
        p.setColor(group, QPalette::Button, face);
        p.setColor(group, QPalette::Light, white);
        p.setColor(group, QPalette::Midlight, face);
        p.setColor(group, QPalette::Mid, QColor(0xA0, 0xA0, 0xA0));
        p.setColor(group, QPalette::Dark, grey);
        p.setColor(group, QPalette::Shadow, QColor(0x40, 0x40, 0x40));
        p.setColor(group, QPalette::BrightText, white);
        p.setColor(group, QPalette::Highlight, disabled ? grey : QColor(0x0A, 0x24, 0x6A));
        p.setColor(group, QPalette::HighlightedText, white);
        p.setColor(group, QPalette::Link, QColor(0x00, 0x00, 0xFF));
        p.setColor(group, QPalette::LinkVisited, QColor(0x80, 0x00, 0x80));
        p.setColor(group, QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
        p.setColor(group, QPalette::ToolTipText, black);
        p.setColor(group, QPalette::PlaceholderText, grey);
    }
    return p;
}

} // namespace shell
