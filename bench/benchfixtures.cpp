/*
 * Produces the benchmarks' fixtures from fixed-seed Mersenne Twister engines, so a given size or
 * count yields the same text and names on every run. effectSource draws template lines, fills
 * their markers with numbers or with Chinese phrases from the shared character pool, ends each
 * line with CR LF, and counts one byte per ASCII character and two per other character until the
 * target is reached. effectFileNames reuses the same phrase drawing. writeFile aborts the process
 * on any failed write, and median summarises the timing samples.
 */
#include "benchfixtures.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>

namespace bench {

namespace {

// Common characters, all held by code page 936 and safe under the library key.
const QString& hanzi()
{
    // Built once, on first use, and shared by reference by every phrase call.
    static const QString pool
        = QStringLiteral("的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可"
                         "主发年动同工也能下过子说产"
                         "种面而方后多定行学法所民得经十三之进着等部度家电力里如水化高自二理起小物"
                         "现实加量都两体制机当使点从业"
                         "本去把性好应开它合还因由其些然前外天政四日那社义事平形相全表间样与关各重"
                         "新线内数正心反你明看原又么利"
                         "比或但质气第向道命此变条只没结解问意建月公无系军很情者最立代想已通并提直"
                         "题党程展五果料象员革位入常文"
                         "总次品式活设及管特件长求老头基资边流路级少图山统接知较将组见计别她手角期"
                         "根论运农指几九区强放决西被干"
                         "做必战先回则任取据处府研质信特效鼠标移动颜色文字滚动时钟菜单导航窗口页面"
                         "按钮图片链接背景渐变闪烁跟随");
    return pool;
}

// Markers: %h becomes a phrase, %% becomes a single percent sign, and % followed by any other
// character becomes a number from 1 to 999, drawn anew for each marker.
const char* const kCodeLines[] = {
    "<div class=\"box\" id=\"box%1\" style=\"width:%2px;height:%3px;\">%h</div>",
    "<script type=\"text/javascript\">",
    "</script>",
    "  // %h",
    "  var timer%1 = setInterval(function () { step(%2, %3); }, %2);",
    "  document.getElementById(\"box%1\").innerHTML = \"%h\";",
    "  function step(a, b) { return (a * %2 + b) %% %3; }",
    "  if (window.event && event.srcElement) { event.returnValue = false; }",
    ".menu li a:hover { color: #%1f%2e; background: url(img/%3.gif) no-repeat; }",
    "<a href=\"http://www.example.com/%1.htm\" title=\"%h\">%h</a>",
    "<!-- %h -->",
    "  for (var i = 0; i < %2; i++) { items[i].style.left = (i * %3) + \"px\"; }",
    "<p align=\"center\"><font color=\"#%1%2\" size=\"2\">%h，%h。</font></p>",
    "  alert(\"%h\");",
    "<table border=\"0\" cellpadding=\"%1\" cellspacing=\"0\" width=\"%2\">",
    "<td bgcolor=\"#FFFFEE\" onmouseover=\"this.bgColor='#%3'\">%h</td>",
};

// Draws 2 to 12 characters, uniformly and with repeats, and advances the caller's engine, so every
// later draw shifts with it.
QString phrase(std::mt19937& rng)
{
    const QString& pool = hanzi();
    std::uniform_int_distribution<int> length(2, 12);
    std::uniform_int_distribution<qsizetype> pick(0, pool.size() - 1);
    QString out;
    const int n = length(rng);
    for (int i = 0; i < n; ++i)
        out += pool[pick(rng)];
    return out;
}

} // namespace

QString effectSource(qsizetype approxEncodedBytes)
{
    std::mt19937 rng(20261213);
    std::uniform_int_distribution<int> line(0, int(std::size(kCodeLines)) - 1);
    std::uniform_int_distribution<int> number(1, 999);
    QString out;
    out.reserve(approxEncodedBytes);
    qsizetype encoded = 0; // ASCII takes one stored byte, a Chinese character two
    // The check runs only after a whole line is added, so the result can pass the target by up to
    // one line.
    while (encoded < approxEncodedBytes) {
        const QString pattern = QString::fromUtf8(kCodeLines[line(rng)]);
        QString text;
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            // A percent sign at the very end of a pattern has nothing after it and is copied as it
            // stands.
            if (pattern[i] == QLatin1Char('%') && i + 1 < pattern.size()) {
                const QChar what = pattern[++i];
                if (what == QLatin1Char('h'))
                    text += phrase(rng);
                else if (what == QLatin1Char('%'))
                    text += QLatin1Char('%');
                else
                    text += QString::number(number(rng));
            } else {
                text += pattern[i];
            }
        }
        text += QStringLiteral("\r\n");
        // For example, "</script>" plus CR LF adds 11, and a two-character phrase adds 4.
        for (const QChar c : text)
            encoded += c.unicode() < 0x80 ? 1 : 2;
        out += text;
    }
    return out;
}

QStringList effectFileNames(int count)
{
    std::mt19937 rng(32767);
    QStringList names;
    names.reserve(count);
    // The appended index makes every name distinct, even when two phrases repeat.
    for (int i = 0; i < count; ++i)
        names.append(phrase(rng) + QString::number(i));
    return names;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write also counts as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const size_t mid = samples.size() / 2;
    // Works on a sorted copy: {3, 1, 4, 2} becomes 1 2 3 4, mid is 2, and the result is (2 + 3) /
    // 2 = 2.5. An empty set gives 0.
    return samples.size() % 2 ? samples[mid] : (samples[mid - 1] + samples[mid]) / 2;
}

} // namespace bench
