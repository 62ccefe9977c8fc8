#pragma once

#include <QByteArray>
#include <QString>

// Code page 936 bytes made with the C library's converter (the system's own call on
// Windows), so that what the window writes or hands to the system is checked against
// a second opinion instead of against the program's own conversion.
QByteArray codePage936(const QString& text);
