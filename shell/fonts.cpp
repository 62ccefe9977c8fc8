/*
 * Maps the window's designed Chinese family to an installed one. The substitutions cover any font
 * requested by that name, while localFamily and codeFamily return the installed family directly.
 * Both answers are worked out on the first call and kept for the rest of the process.
 */
#include "shell/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace shell {

namespace {

const QString kSong = QStringLiteral("宋体");

QStringList songStandIns()
{
    return {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC"),
            QStringLiteral("WenQuanYi Zen Hei")};
}

} // namespace

void installFontFallbacks()
{
    QFont::insertSubstitutions(kSong, songStandIns());
}

QString localFamily(const QString& designed)
{
    if (designed != kSong)
        return designed;
    // The font database is checked only on the first call, so a font installed later is not picked
    // up.
    static const QString resolved = [] {
        if (QFontDatabase::hasFamily(kSong))
            return kSong;
        for (const QString& family : songStandIns()) {
            if (QFontDatabase::hasFamily(family))
                return family;
        }
        return kSong; // leave it to the substitutions
    }();
    return resolved;
}

QString codeFamily()
{
    static const QString resolved = [] {
        if (QFontDatabase::hasFamily(kSong))
            return kSong;
        const QString mono = QStringLiteral("Noto Sans Mono CJK SC");
        return QFontDatabase::hasFamily(mono) ? mono : localFamily(kSong);
    }();
    return resolved;
}

} // namespace shell
