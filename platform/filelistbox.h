#pragma once

#include <QObject>
#include <QStringList>

namespace platform {

// A file list kept out of sight: the names of the files in its folder (no hidden
// or special files, no folders), without the folder part, in the listing order of
// browser::listEffectFiles.
class FileListBox : public QObject
{
    Q_OBJECT
public:
    explicit FileListBox(QObject* parent = nullptr);

    QString path() const { return m_path; }
    // Fails with "path not found" when the folder is missing.
    void setPath(const QString& path);
    int listCount() const { return int(m_names.size()); }
    QString list(int index) const { return m_names.value(index); }
    const QStringList& names() const { return m_names; }

private:
    QString m_path;
    QStringList m_names;
};

// A directory list kept out of sight: it only holds a folder path. Setting a
// missing folder fails with "path not found".
class DirListBox : public QObject
{
    Q_OBJECT
public:
    explicit DirListBox(QObject* parent = nullptr);

    QString path() const { return m_path; }
    void setPath(const QString& path);

private:
    QString m_path;
};

} // namespace platform
