/*
 * Builds the preview page written to disk: a fixed HTML header with the mail link spliced into it,
 * followed by the effect's code, all as code page 936 bytes.
 */
#include "browser/previewpage.h"

#include "browser/codepage936.h"

namespace browser {

// The only source of the mailto address; previewHeader splices it into the header's link.
QString authorEmail()
{
    return QStringLiteral("wenxi@example.com");
}

QString previewHeader()
{
    // The odd bits of markup (two style elements opened, one closed; a font size
    // without a unit) are the header as pages made by earlier versions have it;
    // users compare pages, so it stays byte for byte.
    const QString lines[] = {
        QStringLiteral("<head>"),
        QStringLiteral("<meta http-equiv=\"Content-Type\" "),
        QStringLiteral("content=\"text/html; charset=gb2312\">"),
        QStringLiteral("<title>青梧系列软件-墨匣  "),
        QStringLiteral("   作者：闻溪</title>"),
        QStringLiteral("<STYLE type=text/css><style "),
        QStringLiteral("type=\"text/css\">"),
        QStringLiteral("<!-- A:link {text-decoration: none; "),
        QStringLiteral("color:#000000; font-family: 宋体}"),
        QStringLiteral("     A:visited {text-decoration: none; "),
        QStringLiteral("color: #000000; font-family: 宋体}"),
        QStringLiteral("     A:active {text-decoration: none; "),
        QStringLiteral("color: #000000; font-family: 宋体}"),
        QStringLiteral("     A:hover {text-decoration: none; "),
        QStringLiteral("color: red}"),
        QStringLiteral("   font         { font-family: 宋体; "),
        QStringLiteral("font-size: 12 }"),
        QStringLiteral("-->"),
        QStringLiteral("</STYLE>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
        QStringLiteral("<table border=\"0\" width=\"100%\" "),
        QStringLiteral("cellpadding=\"5\" cellspacing=\"3\">"),
        QStringLiteral("  <tr>"),
        QStringLiteral("    <td width=\"22%\" style=\"border: 1 "),
        QStringLiteral("solid #000000\" bgcolor=\"#EaE0E0\"><font "),
        QStringLiteral("size=\"2\">&nbsp;墨匣"),
        QStringLiteral("</font></td>"),
        QStringLiteral("    <td width=\"78%\" style=\"border: 1 "),
        QStringLiteral("solid #000000\" bgcolor=\"#6495ED\">"),
        QStringLiteral("      <p align=\"center\"><font size=\"2\">"),
        QStringLiteral("当前预览是软件自动生成，如有出错请<a "),
        QStringLiteral("href=\"mailto:") + authorEmail() + QStringLiteral("\">写信给我"),
        QStringLiteral("</a>，谢谢支持</font></p>"),
        QStringLiteral("    </td>"),
        QStringLiteral("  </tr>"),
        QStringLiteral("</table>"),
        QStringLiteral("<br><br>"),
    };
    // Holds the line count the header promises, so adding or dropping a line stops the build.
    static_assert(std::size(lines) == 38);
    QString header;
    // Every line gets CR LF, the last one too, so the result ends with a line break and holds 38
    // of them.
    for (const QString& line : lines)
        header += line + QStringLiteral("\r\n");
    return header;
}

QByteArray previewPage(QStringView header, QStringView code)
{
    // Header and code are converted separately and joined as bytes with nothing between them; the
    // header's meta element names gb2312 as the page's charset.
    return toCodePage936(header) + toCodePage936(code);
}

} // namespace browser
