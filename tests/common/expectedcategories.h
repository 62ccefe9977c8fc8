#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

// The categories the tests expect, read from categories.tsv beside this header:
// the one list that the C++ tests, the browser check and the package check share,
// kept apart from the program's own table so that a change to either shows up.
namespace expected {

struct Category
{
    QString folder; // "a001"
    QString caption; // as the chooser shows it
};

// Empty when the list cannot be read, which no comparison with it survives.
inline QList<Category> categories()
{
    QList<Category> out;
    QFile file(QString::fromUtf8(MOXIA_EXPECTED_CATEGORIES));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            return {};
        out.append({line.left(tab), line.mid(tab + 1)});
    }
    return out;
}

inline QStringList captions()
{
    QStringList out;
    for (const Category& c : categories())
        out << c.caption;
    return out;
}

inline QStringList folders()
{
    QStringList out;
    for (const Category& c : categories())
        out << c.folder;
    return out;
}

} // namespace expected
