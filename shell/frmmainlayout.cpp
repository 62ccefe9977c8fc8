/*
 * Holds how each main-window control is placed and styled when it is created. The helpers each
 * take a copy of an entry, set one group of fields and return it, so they nest around row().
 * frmmainLayout() builds the table once. layoutOf() finds an entry by name. shownToolTip() joins
 * an entry's words with its shortcut.
 */
#include "shell/frmmainlayout.h"

#include "shell/links.h"

#include <stdexcept>

namespace shell {

namespace {

const QString kSong = QStringLiteral("宋体");

// The rectangle is left, top, width, height in twips, and a control is visible unless told
// otherwise.
ControlLayout row(const char* name, int l, int t, int w, int h, bool visible = true)
{
    ControlLayout c;
    c.name = QString::fromLatin1(name);
    c.rect = {l, t, w, h};
    c.visible = visible;
    return c;
}

// Even the default empty tip is written, so hand() wipes a tooltip set by an inner tip() or hand()
// call.
ControlLayout hand(ControlLayout c, QString tip = {})
{
    c.handPointer = true;
    c.toolTip = std::move(tip);
    return c;
}

// The default QColor is invalid, which means the system's text colour, so font() undoes an inner
// colour() unless it is given a colour.
ControlLayout font(ControlLayout c, double points, QColor color = {})
{
    c.fontFamily = kSong;
    c.pointSize = points;
    c.textColor = color;
    return c;
}

ControlLayout colour(ControlLayout c, QColor color)
{
    c.textColor = color;
    return c;
}

ControlLayout tip(ControlLayout c, QString text)
{
    c.toolTip = std::move(text);
    return c;
}

ControlLayout key(ControlLayout c, QString shortcut)
{
    c.shortcut = std::move(shortcut);
    return c;
}

} // namespace

// The static table is built on the first call and shared by every later one. The three LOGO
// entries share one rectangle, so the frames stack and the visible one decides what shows.
const std::vector<ControlLayout>& frmmainLayout()
{
    // Holders (hidden, or placed outside the 7200 x 5400 inside) only keep a
    // picture, a text or a path for the code and are never seen.
    static const std::vector<ControlLayout> table{
        row("Text3", 6960, -1800, 3735, 6615, false),
        row("Text2", 3840, 720, 615, 270, false),
        row("Picture1", 240, 3960, 1815, 945),
        colour(row("Label6", 0, 600, 1935, 3135), QColor(0x40, 0x40, 0x40)),
        row("trayicon", 7080, 3360, 540, 540, false),
        row("File1", 2160, 5880, 2055, 810),
        row("Dir1", 0, 5760, 2055, 930),
        row("Combo1", 1320, 720, 2175, 300),
        row("List1", 240, 1200, 1815, 2580),
        row("Text1", 6960, 1080, 4855, 2895, false),
        hand(row("Label10", 6240, 0, 375, 375), QStringLiteral("最小化")),
        tip(colour(row("Label9", 6000, 4995, 975, 255), QColor(0xFF, 0, 0)),
            QStringLiteral("按右键停止计时")),
        row("LOGO2", 2520, 5520, 7020, 900),
        row("LOGO1", 2520, 5520, 7020, 900),
        row("LOGO0", 2520, 5520, 7020, 900),
        font(row("Label5", 2640, 1200, 4275, 285), 14.25, QColor(0, 0, 0xFF)),
        hand(row("Image5", 4800, 2760, 1740, 900)),
        hand(row("Image4", 2280, 2760, 1770, 900)),
        hand(row("Image3", 4800, 1440, 1800, 1020)),
        hand(row("Image2", 2280, 1560, 1800, 900)),
        hand(row("Image1", 2170, 4140, 4860, 780),
             QStringLiteral("到作者的主页去看看（") + authorHomePage() + QStringLiteral("）")),
        row("Imageb2", 6480, 6120, 480, 480),
        row("Imageb1", 5160, 5880, 480, 480),
        row("Imagea2", 6840, 5640, 480, 480),
        row("Imagea1", 7440, 4680, 480, 480),
        key(hand(row("Imageb", 6360, 600, 480, 480), QStringLiteral("复制代码")),
            QStringLiteral("Ctrl+Shift+C")),
        key(hand(row("Imagea", 5760, 600, 480, 480), QStringLiteral("在浏览器中预览")),
            QStringLiteral("Ctrl+Enter")),
        row("Label4", 3600, 720, 2055, 255),
        font(row("Label3", 240, 4995, 3735, 255), 10.5),
        font(row("Label2", 2520, 40, 1680, 240), 12, QColor(0xFF, 0xFF, 0xFF)),
        font(row("Label1", 240, 720, 1050, 210), 10.5),
        hand(row("lblexit", 6840, 0, 375, 375), QStringLiteral("关闭")),
    };
    return table;
}

// This is a linear scan, and the first entry with a matching name wins. A name not in the table
// throws rather than returning a default entry.
const ControlLayout& layoutOf(const QString& name)
{
    for (const ControlLayout& c : frmmainLayout()) {
        if (c.name == name)
            return c;
    }
    throw std::out_of_range("no such control");
}

QString shownToolTip(const ControlLayout& c)
{
    if (c.shortcut.isEmpty())
        return c.toolTip;
    // For Imageb this gives the words followed by (Ctrl+Shift+C) in full-width brackets.
    return c.toolTip + QStringLiteral("（") + c.shortcut + QStringLiteral("）");
}

} // namespace shell
