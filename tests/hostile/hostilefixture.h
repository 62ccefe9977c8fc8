#pragma once

#include "formfixture.h"

#include <QByteArray>
#include <QString>

// The window over a program folder of its own, with recorded system calls, and the
// means to spoil the library in the ways a user's disk can: names as raw bytes,
// FIFOs, links, folders where files belong. The window is created and loaded on
// first use.
class HostileFixture : public FormFixture
{
public:
    HostileFixture() = default;
    ~HostileFixture();

    bool isValid() const { return folder.isValid(); }
    QString programFolder() const { return folder.path(); }
    QString categoryPath(const QString& category) const { return folder.categoryPath(category); }
    // Raw bytes of a path inside a category folder, for names Qt cannot spell.
    QByteArray categoryPathBytes(const QString& category, const QByteArray& name) const;

    bool addCategory(const QString& category) { return folder.addCategory(category); }
    // An effect file under a name given as bytes, with the code encoded by the library's key.
    bool addEffect(const QString& category, const QByteArray& name, const QString& code);

    // Item i of the effect list names file i of the file list, for every item.
    bool listMatchesFiles(QString* why = nullptr);
};
