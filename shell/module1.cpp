#include "shell/module1.h"

#include "browser/effectcodec.h"
#include "platform/filelistbox.h"
#include "platform/listbox.h"
#include "platform/runtimeerror.h"
#include "platform/textbox.h"
#include "shell/frmmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

using platform::RuntimeError;

namespace shell {

void LoadEffectCode(Frmmain& form)
{
    form.Text1->setText(QString());
    const QString keyText = form.Text2->text();
    // The name comes from the file list: item i of the effect list names file i.
    const QString path
        = form.File1->path() + QLatin1Char('/') + form.File1->list(form.List1->listIndex());

    QFile file(path);
    const QString shownPath = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile())
        throw RuntimeError(RuntimeError::FileNotFound, shownPath);
    if (!file.open(QIODevice::ReadOnly))
        throw RuntimeError(RuntimeError::FileAccess, shownPath);
    QByteArray stored = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw RuntimeError(RuntimeError::FileAccess, shownPath);
    file.close();

    if (stored.isEmpty())
        return; // nothing to decode, and the key is never looked at
    const std::optional<int> key = browser::parseKey(keyText);
    if (!key)
        throw RuntimeError(RuntimeError::TypeMismatch, keyText);
    QString code = browser::decodeEffect(stored, *key);
    stored = QByteArray(); // let the bytes go before the box takes the text
    form.Text1->setText(std::move(code));
}

} // namespace shell
