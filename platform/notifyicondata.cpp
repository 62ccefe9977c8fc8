#include "platform/notifyicondata.h"

#include "browser/codepage936.h"

#include <QtEndian>

namespace platform {

void NotifyIconData::setTip(const QString& text)
{
    QString field = text.left(TipChars - 1) + QChar(u'\0');
    field += QString(TipChars - field.size(), QChar(u' '));
    szTip = field;
}

QString NotifyIconData::tip() const
{
    const qsizetype nul = szTip.indexOf(QChar(u'\0'));
    return nul < 0 ? szTip : szTip.left(nul);
}

QByteArray NotifyIconData::toLayout() const
{
    QByteArray out(LayoutSize, '\0');
    char* p = out.data();
    const qint32 numbers[] = {cbSize, hWnd, uID, uFlags, uCallbackMessage, hIcon};
    for (qint32 n : numbers) {
        qToLittleEndian(n, p);
        p += 4;
    }
    const QByteArray tipBytes = browser::toCodePage936(szTip).left(LayoutSize - 24);
    std::copy(tipBytes.begin(), tipBytes.end(), p);
    return out;
}

NotifyIconData NotifyIconData::fromLayout(const QByteArray& layout)
{
    NotifyIconData d;
    if (layout.size() < LayoutSize)
        return d;
    const char* p = layout.constData();
    qint32* fields[] = {&d.cbSize, &d.hWnd, &d.uID, &d.uFlags, &d.uCallbackMessage, &d.hIcon};
    for (qint32* f : fields) {
        *f = qFromLittleEndian<qint32>(p);
        p += 4;
    }
    QString tip = browser::fromCodePage936(QByteArrayView(p, LayoutSize - 24));
    tip = tip.left(TipChars);
    tip += QString(TipChars - tip.size(), QChar(u' '));
    d.szTip = tip;
    return d;
}

} // namespace platform
