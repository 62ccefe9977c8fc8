/*
 * Builds a program folder of its own with a data folder and writes encoded effect files under
 * names given as raw bytes. It drives the window the way a user would: choose and open set a
 * control, then emit its Click signal. The window is created and loaded on the first call to form.
 * Teardown drops the window, then removes the whole tree with nftw in two passes.
 */
#include "hostilefixture.h"

#include "browser/effectcodec.h"
#include "platform/combobox.h"
#include "platform/filelistbox.h"
#include "platform/listbox.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens up every folder before its contents are visited, so a folder a test made
// unreadable can still be emptied.
int openUp(const char* path, const struct stat*, int type, struct FTW*)
{
    // FTW_DNR marks a folder that could not be read; 0700 lets the second pass go into it.
    if (type == FTW_D || type == FTW_DNR)
        ::chmod(path, 0700);
    return 0;
}

// Errors are ignored and 0 returned, so one entry that cannot be removed does not stop the walk.
int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    ::remove(path);
    return 0;
}

} // namespace

HostileFixture::HostileFixture()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
}

HostileFixture::~HostileFixture()
{
    // The window goes first, before the folder it was loaded from disappears.
    m_form.reset();
    // QTemporaryDir cannot remove names that are not UTF-8, nor look into folders
    // without permissions; plain POSIX calls can.
    const QByteArray root = QFile::encodeName(m_dir.path());
    ::nftw(root.constData(), openUp, 16, FTW_PHYS);
    ::nftw(root.constData(), removeEntry, 16, FTW_PHYS | FTW_DEPTH);
}

QString HostileFixture::categoryPath(const QString& folder) const
{
    return m_dir.path() + QStringLiteral("/data/") + folder;
}

QByteArray HostileFixture::categoryPathBytes(const QString& folder, const QByteArray& name) const
{
    return QFile::encodeName(categoryPath(folder)) + '/' + name;
}

bool HostileFixture::addCategory(const QString& folder)
{
    return QDir().mkpath(categoryPath(folder));
}

bool HostileFixture::addEffect(const QString& folder, const QByteArray& name, const QString& code)
{
    if (!addCategory(folder))
        return false;
    // Uses the library's key, as the window reads the file; a code the encoder refuses leaves no
    // file.
    const browser::EncodeResult encoded = browser::encodeEffect(code, browser::kLibraryKey);
    if (encoded.error)
        return false;
    // Plain POSIX calls: QFile would turn bytes that are not UTF-8 into U+FFFD.
    const QByteArray path = categoryPathBytes(folder, name);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    qsizetype written = 0;
    // write may take fewer bytes than asked; a zero or failed write stops the loop, and the size
    // check below reports it.
    while (written < encoded.stored.size()) {
        const ssize_t n = ::write(fd, encoded.stored.constData() + written,
                                  size_t(encoded.stored.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
    return ::close(fd) == 0 && written == encoded.stored.size();
}

Frmmain& HostileFixture::form()
{
    if (!m_form) {
        m_form = std::make_unique<Frmmain>(services, m_dir.path());
        m_form->Load();
    }
    return *m_form;
}

bool HostileFixture::show()
{
    form().show();
    return QTest::qWaitForWindowExposed(m_form.get());
}

void HostileFixture::choose(const QString& caption)
{
    // Sets the chooser's text, then raises Click by hand, as a user's choice would.
    form().Combo1->setText(caption);
    emit m_form->Combo1->Click();
}

void HostileFixture::open(int row)
{
    platform::ListBox* list = form().List1;
    // The list raises Click only for the user's own moves; the code selects, then clicks.
    list->setCurrentRow(row);
    emit list->Click();
}

bool HostileFixture::listMatchesFiles(QString* why)
{
    const platform::ListBox* list = form().List1;
    const platform::FileListBox* files = m_form->File1;
    // More items than files can never line up; fewer is allowed, and only the shown items are
    // compared.
    if (list->listCount() > files->listCount()) {
        if (why)
            *why = QStringLiteral("the list holds %1 items, the file list %2")
                       .arg(list->listCount())
                       .arg(files->listCount());
        return false;
    }
    for (int i = 0; i < list->listCount(); ++i) {
        // Matches by position, e.g. item 2 must equal file 2.
        if (list->list(i) != files->list(i)) {
            if (why)
                *why = QStringLiteral("item %1: '%2' in the list, '%3' in the file list")
                           .arg(i)
                           .arg(list->list(i), files->list(i));
            return false;
        }
    }
    return true;
}
