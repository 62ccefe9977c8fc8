#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTextStream>

// The browsable page of the whole library: every effect running live in its own
// sandboxed frame, grouped by category, with a jump list and a filter box. Built
// from the plain sources so it needs nothing but the program's own tools.
namespace libraryindex {

struct Effect
{
    QString name;    // the file name without .html
    QString summary; // what the header comment says the effect does
    QString code;    // the whole source
};

struct Section
{
    QString folder;  // "a001"
    QString caption; // "常用特效"
    QList<Effect> effects;
};

// Reads SOURCES/<folder>/*.html for the nine categories in their order, effects in
// the program's listing order. False (and a message on err) when a source cannot be
// read or is not valid UTF-8; a missing category folder is an empty section.
bool readLibrary(const QString& sources, QList<Section>& sections, QTextStream& err);

// The summary the first line of the header comment gives after "名称：".
QString summaryOf(const QString& code, const QString& name);

// The page itself, UTF-8.
QByteArray indexPage(const QList<Section>& sections);

// readLibrary + indexPage, written to output atomically. Returns the exit code of
// moxia-lib: 0 written, 1 a bad source or a failed write.
int writeIndex(const QString& sources, const QString& output, QTextStream& err);

} // namespace libraryindex
