#include "shell/programfolder.h"

#include "browser/codepage936.h"

#include <QFile>

namespace shell {

namespace {

// The bytes as a reader can see them: ASCII as it is, every other byte as \xNN;
// and, where the bytes read as code page 936 (GBK), what they say that way.
QString readable(const QByteArray& bytes)
{
    QString out;
    for (const char c : bytes) {
        const uchar byte = uchar(c);
        if (byte >= 0x20 && byte < 0x7F)
            out += QLatin1Char(c);
        else
            out += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    const QString asGbk = browser::fromCodePage936(bytes);
    if (!asGbk.contains(QChar::ReplacementCharacter))
        out += QStringLiteral("\n（按 GBK 读作：%1）").arg(asGbk);
    return out;
}

} // namespace

QString programFolderOf(const QByteArray& executable, QString& problem)
{
    const qsizetype slash = executable.lastIndexOf('/');
    if (!executable.startsWith('/') || slash < 0) {
        problem = QStringLiteral("找不到程序自身所在的文件夹。");
        return {};
    }
    const QByteArray folder = slash == 0 ? QByteArray("/") : executable.left(slash);
    const QString name = QFile::decodeName(folder);
    if (QFile::encodeName(name) != folder) {
        problem
            = QStringLiteral("程序所在文件夹的名称不是有效的 UTF-8 编码：\n%1\n"
                             "请把这个文件夹改用 UTF-8 名称（例如重新解压时选用 UTF-8）后再启动。")
                  .arg(readable(folder));
        return {};
    }
    return name;
}

} // namespace shell
