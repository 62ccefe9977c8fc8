/*
 * Keeps the chooser's fixed category table, finds a category by exact caption, and turns a
 * category's folder literal into a local path and then into shell bytes.
 */
#include "browser/categories.h"

#include "browser/effectcodec.h"

#include <QUrl>

namespace browser {

const std::array<Category, 9>& categories()
{
    // Built once on first call; its order is the chooser's, so indices from findCategory stay
    // valid.
    static const std::array<Category, 9> table{{
        {QStringLiteral("常用特效"), QStringLiteral("\\data\\a001")},
        {QStringLiteral("时间与日期"), QStringLiteral("\\data\\b001")},
        {QStringLiteral("颜色与文本"), QStringLiteral("\\data\\b002")},
        {QStringLiteral("鼠标与控制"), QStringLiteral("\\data\\b003")},
        {QStringLiteral("媒体与图像"), QStringLiteral("\\data\\b004")},
        {QStringLiteral("娱乐与游戏"), QStringLiteral("\\data\\b005")},
        {QStringLiteral("窗口与页面"), QStringLiteral("\\data\\b006")},
        {QStringLiteral("菜单与导航"), QStringLiteral("\\data\\b007")},
        {QStringLiteral("其他特效"), QStringLiteral("\\data\\c001")},
    }};
    return table;
}

std::optional<int> findCategory(QStringView text)
{
    const auto& table = categories();
    for (int i = 0; i < int(table.size()); ++i) {
        if (table[i].caption == text)
            return i;
    }
    return std::nullopt;
}

QString countCaption(qsizetype count)
{
    return QStringLiteral("本类特效共有") + QString::number(count) + QStringLiteral("种");
}

QString programPath(const QString& programFolder, const QString& literal)
{
    QString tail = literal;
    // So "\data\a001" under "/opt/x" becomes "/opt/x/data/a001".
    tail.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return programFolder + tail;
}

QByteArray shellPath(const QString& path)
{
    const QByteArray narrow = toCodePage936(path);
    // A character the code page lacks becomes '?' or vanishes, so the bytes decode to something
    // else and the file URL is used.
    if (fromCodePage936(narrow) == path)
        return narrow;
    return QUrl::fromLocalFile(path).toEncoded();
}

} // namespace browser
