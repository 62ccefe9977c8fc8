#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A program folder made for one test: a temporary folder whose name holds
// Chinese characters and a blank, as an installed copy's folder may, with the
// library folder data/ and whatever category folders and effects a test adds.
class ProgramFolder
{
public:
    // withLibrary false leaves data/ out, as in a broken installation.
    explicit ProgramFolder(bool withLibrary = true);

    bool isValid() const { return m_dir.isValid(); }
    // Without a trailing separator, as the window takes it.
    QString path() const { return m_dir.path(); }
    QString categoryPath(const QString& folder) const;

    // An empty category folder.
    bool addCategory(const QString& folder);
    // An effect file holding code encoded with the library's key.
    bool addEffect(const QString& folder, const QString& name, const QString& code);
    // A file with exactly these bytes (hidden files, empty files).
    bool addFile(const QString& folder, const QString& name, const QByteArray& bytes);

private:
    QTemporaryDir m_dir;
};
