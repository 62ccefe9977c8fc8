#pragma once

#include "platform/fake/fakeservices.h"
#include "shell/frmmain.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A program folder in a temporary folder, the window over it with recorded
// system calls, and the means to spoil the library in the ways a user's disk
// can: names as raw bytes, FIFOs, links, folders where files belong.
class HostileFixture
{
public:
    HostileFixture();
    ~HostileFixture();

    bool isValid() const { return m_dir.isValid(); }
    QString programFolder() const { return m_dir.path(); }
    QString categoryPath(const QString& folder) const;
    // Raw bytes of a path inside a category folder, for names Qt cannot spell.
    QByteArray categoryPathBytes(const QString& folder, const QByteArray& name) const;

    bool addCategory(const QString& folder);
    // An effect file under a name given as bytes, with the code encoded by the library's key.
    bool addEffect(const QString& folder, const QByteArray& name, const QString& code);

    // The window, created and loaded on first use.
    Frmmain& form();
    // Shows the window on the offscreen platform; false when it never gets exposed.
    bool show();
    // Picks a category the way the chooser does, handlers and error reporting included.
    void choose(const QString& caption);
    // Opens the effect at this row the way a click does.
    void open(int row);

    // Item i of the effect list names file i of the file list, for every item.
    bool listMatchesFiles(QString* why = nullptr);

    platform::FakeServices services;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Frmmain> m_form;
};
