#pragma once

#include <QByteArray>
#include <QString>

#include <array>

// The preview page's header line by line, blanks before, text, blanks after,
// written out independently of the program so that a blank lost or added in its
// template shows up. Each test joins the lines with a converter of its choice.
namespace expected {

struct HeaderLine
{
    int before;
    const char* text;
    int after;
};

inline const std::array<HeaderLine, 38>& headerLines()
{
    static const std::array<HeaderLine, 38> lines{{
        {0, "<head>", 0},
        {0, "<meta http-equiv=\"Content-Type\"", 1},
        {0, "content=\"text/html; charset=gb2312\">", 0},
        {0, "<title>青梧系列软件-墨匣", 2},
        {3, "作者：闻溪</title>", 0},
        {0, "<STYLE type=text/css><style", 1},
        {0, "type=\"text/css\">", 0},
        {0, "<!-- A:link {text-decoration: none;", 1},
        {0, "color:#000000; font-family: 宋体}", 0},
        {5, "A:visited {text-decoration: none;", 1},
        {0, "color: #000000; font-family: 宋体}", 0},
        {5, "A:active {text-decoration: none;", 1},
        {0, "color: #000000; font-family: 宋体}", 0},
        {5, "A:hover {text-decoration: none;", 1},
        {0, "color: red}", 0},
        {3, "font         { font-family: 宋体;", 1},
        {0, "font-size: 12 }", 0},
        {0, "-->", 0},
        {0, "</STYLE>", 0},
        {0, "</head>", 0},
        {0, "<body>", 0},
        {0, "<table border=\"0\" width=\"100%\"", 1},
        {0, "cellpadding=\"5\" cellspacing=\"3\">", 0},
        {2, "<tr>", 0},
        {4, "<td width=\"22%\" style=\"border: 1", 1},
        {0, "solid #000000\" bgcolor=\"#EaE0E0\"><font", 1},
        {0, "size=\"2\">&nbsp;墨匣", 0},
        {0, "</font></td>", 0},
        {4, "<td width=\"78%\" style=\"border: 1", 1},
        {0, "solid #000000\" bgcolor=\"#6495ED\">", 0},
        {6, "<p align=\"center\"><font size=\"2\">", 0},
        {0, "当前预览是软件自动生成，如有出错请<a", 1},
        {0, "href=\"mailto:wenxi@example.com\">写信给我", 0},
        {0, "</a>，谢谢支持</font></p>", 0},
        {4, "</td>", 0},
        {2, "</tr>", 0},
        {0, "</table>", 0},
        {0, "<br><br>", 0},
    }};
    return lines;
}

// The header in code page 936 through the given converter.
template<typename Convert>
QByteArray headerBytes(Convert toCodePage936)
{
    QByteArray header;
    for (const HeaderLine& line : headerLines()) {
        header += QByteArray(line.before, ' ');
        header += toCodePage936(QString::fromUtf8(line.text));
        header += QByteArray(line.after, ' ');
        header += "\r\n";
    }
    return header;
}

} // namespace expected
