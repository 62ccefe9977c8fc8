/*
 * These functions return fixed site addresses as string literals, and each call builds a new
 * QString.
 */
#include "shell/links.h"

namespace shell {

QString authorHomePage()
{
    return QStringLiteral("http://www.wenxi.example.com");
}

QString publishingSite2()
{
    return QStringLiteral("http://www.qingyun-soft.example.com");
}

QString publishingSite3()
{
    return QStringLiteral("http://www.feiniao.example.net");
}

QString publishingSite5()
{
    return QStringLiteral("http://www.xinghe.example.com");
}

} // namespace shell
