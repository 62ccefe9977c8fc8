#include "shell/fonts.h"

#include <QFont>
#include <QStringList>

namespace shell {

void installFontFallbacks()
{
    QFont::insertSubstitutions(QStringLiteral("宋体"),
                               {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC"),
                                QStringLiteral("WenQuanYi Zen Hei")});
}

} // namespace shell
