// Every picture of the program, drawn with QPainter.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QString>

namespace art {

QImage windowSkin(); // 480 × 360, the whole window face

QPainterPath letterT(); // the program's red T, in a 256 × 256 box
QImage appIcon(int size); // transparent
QString appIconSvg();

QImage trayIcon(); // 32 × 32, the 特 badge in full colour
QImage handCursor(); // 32 × 32, finger tip at (12, 1)

QImage banner(int frame); // 468 × 60; frame 0 has a transparent ground
QImage siteLogo(int number); // number 2 … 5, sizes as the files want
QImage roundButton(bool copyGlyph, bool hover); // 32 × 32 on the body colour

inline constexpr QRgb bodyColour = 0xffcfd8e0;
inline constexpr QRgb tealColour = 0xff3098a5;

} // namespace art
