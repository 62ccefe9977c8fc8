#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace browser {

struct Category
{
    QString caption; // as the chooser shows it
    QString folder;  // literal appended to the program folder, Windows style
    // The category folder's own name inside the library folder ("a001").
    QString folderName() const { return folder.section(QLatin1Char('\\'), -1); }
};

// The nine categories in the chooser's order.
const std::array<Category, 9>& categories();

// Index of the category whose caption equals text exactly (no trimming, no folding).
std::optional<int> findCategory(QStringView text);

// "本类特效共有N种"
QString countCaption(qsizetype count);

// Joins a literal such as "\data\a001" to the program folder with the local separator.
QString programPath(const QString& programFolder, const QString& literal);

// A path as the shell's 8-bit call takes it: in code page 936 where that form reads
// back as the same path; otherwise as a file URL, plain ASCII, which names the same
// file instead of one with '?' in place of the characters code page 936 lacks.
QByteArray shellPath(const QString& path);

} // namespace browser
