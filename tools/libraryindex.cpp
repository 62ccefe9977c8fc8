/*
 * Builds one static HTML page from a folder of effect snippets. readLibrary walks the categories
 * in the order browser::categories gives them, reads each category folder's .html files as strict
 * UTF-8 and keeps each effect's name, a summary from its first HTML comment and its code.
 * indexPage turns these sections into a page with a jump list, a card per effect that shows the
 * effect in a sandboxed frame, an embedded stylesheet and a filter script. writeIndex runs the two
 * in turn and writes through QSaveFile; any failure is reported on err with a "moxia-lib" prefix
 * and ends the run.
 */
#include "libraryindex.h"

#include "browser/categories.h"
#include "browser/effectlisting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

namespace libraryindex {

namespace {

// Replaces the five HTML-special characters with entities, so the result can go into element text
// and into single- or double-quoted attributes; for example a"b becomes a&quot;b. The reserve
// allows for about one escape per eight characters.
QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        default: out += c;
        }
    }
    return out;
}

// The document each frame shows: the effect pasted into a plain modern page, the way
// a user would use it.
QString frameDocument(const Effect& effect)
{
    // The effect's code goes in unescaped because it is the markup to run; only the title is
    // escaped. indexPage escapes this whole document once more for the srcdoc attribute.
    return QStringLiteral("<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                          "<title>")
        + escaped(effect.name)
        + QStringLiteral("</title><style>body{margin:12px;font-family:sans-serif}</style></head><body>\n")
        + effect.code + QStringLiteral("\n</body></html>\n");
}

// The [hidden] rule needs !important because .mx-ix-card sets display: flex, which would otherwise
// win over the hidden attribute the script sets. The sticky header is why sections get a scroll
// margin, so a jump does not land under it; on narrow screens the header stops being sticky and
// the margin shrinks.
const char* const kStyle = R"(
:root { color-scheme: light; --mx-ix-ink: #2b2620; --mx-ix-soft: #6b6157; --mx-ix-line: #d8d0c2;
        --mx-ix-paper: #f6f2ea; --mx-ix-accent: #8c3b1e; }
* { box-sizing: border-box; }
body { margin: 0; background: var(--mx-ix-paper); color: var(--mx-ix-ink);
       font: 15px/1.6 "Noto Sans CJK SC", "Microsoft YaHei", sans-serif; }
.mx-ix-skip { position: absolute; left: 8px; top: -48px; padding: 6px 12px; background: #fff; color: var(--mx-ix-accent); }
.mx-ix-skip:focus { top: 8px; }
.mx-ix-head { position: sticky; top: 0; z-index: 2; padding: 12px clamp(12px, 3vw, 32px) 10px;
              background: rgba(246, 242, 234, .97); border-bottom: 1px solid var(--mx-ix-line); }
.mx-ix-head h1 { margin: 0 0 6px; font-size: 22px; }
.mx-ix-head h1 small { margin-left: 10px; font-size: 14px; font-weight: 400; color: var(--mx-ix-soft); }
.mx-ix-tools { display: flex; flex-wrap: wrap; gap: 8px 16px; align-items: center; }
.mx-ix-filter { display: flex; gap: 6px; align-items: center; }
.mx-ix-filter input { width: min(16em, 60vw); padding: 5px 8px; border: 1px solid #8a7f72; border-radius: 4px; font: inherit; }
.mx-ix-shown { color: var(--mx-ix-soft); font-size: 14px; }
.mx-ix-jump ul { display: flex; flex-wrap: wrap; gap: 4px 12px; margin: 6px 0 0; padding: 0; list-style: none; font-size: 14px; }
a { color: var(--mx-ix-accent); }
a:focus-visible, input:focus-visible, iframe:focus-visible, summary:focus-visible { outline: 3px solid #1f5fbf; outline-offset: 2px; }
main { padding: 8px clamp(12px, 3vw, 32px) 40px; }
section { scroll-margin-top: 140px; }
section h2 { margin: 24px 0 10px; font-size: 20px; }
section h2 small { margin-left: 8px; font-size: 14px; font-weight: 400; color: var(--mx-ix-soft); }
.mx-ix-grid { display: grid; grid-template-columns: repeat(auto-fill, minmax(min(100%, 340px), 1fr)); gap: 16px;
              margin: 0; padding: 0; list-style: none; }
.mx-ix-card { display: flex; flex-direction: column; background: #fff; border: 1px solid var(--mx-ix-line); border-radius: 6px; }
.mx-ix-card h3 { margin: 0; padding: 8px 12px 0; font-size: 16px; }
.mx-ix-card p { margin: 0; padding: 2px 12px 8px; color: var(--mx-ix-soft); font-size: 14px; }
.mx-ix-frame { overflow: hidden; resize: vertical; height: 340px; min-height: 160px; border-top: 1px solid var(--mx-ix-line); }
.mx-ix-frame iframe { display: block; width: 100%; height: 100%; border: 0; }
.mx-ix-none { padding: 24px 0; color: var(--mx-ix-soft); }
[hidden] { display: none !important; }
@media (max-width: 600px) { .mx-ix-head { position: static; } section { scroll-margin-top: 8px; } }
)";

// Filters cards by name and summary as the visitor types; a category with nothing left
// disappears with its jump link.
const char* const kScript = R"(
(() => {
  'use strict';
  const box = document.getElementById('mx-ix-q');
  const shown = document.getElementById('mx-ix-shown');
  const none = document.getElementById('mx-ix-none');
  const sections = [...document.querySelectorAll('.mx-ix-section')];
  const apply = () => {
    const words = box.value.trim().toLowerCase().split(/\s+/).filter(Boolean);
    let total = 0;
    for (const section of sections) {
      let left = 0;
      for (const card of section.querySelectorAll('.mx-ix-card')) {
        const text = card.dataset.mxText;
        const hit = words.every((w) => text.includes(w));
        card.hidden = !hit;
        if (hit) left++;
      }
      section.hidden = left === 0;
      const link = document.querySelector(`.mx-ix-jump a[href="#${section.id}"]`);
      if (link) link.parentElement.hidden = left === 0;
      total += left;
    }
    shown.textContent = words.length ? `显示 ${total} 个` : '';
    none.hidden = total !== 0;
  };
  box.addEventListener('input', apply);
  box.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && box.value) {
      box.value = '';
      apply();
    }
  });
})();
)";

} // namespace

// Returns an empty string when the code has no "<!--"; an unclosed comment runs to the end of the
// code. Lines are trimmed and joined with no separator until a 修改 or 行为 line, then a leading name
// and colon is dropped. For example, for the name 雪花, the comment text "雪花：飘落的\n雪花\n修改：颜色" gives
// "飘落的雪花".
QString summaryOf(const QString& code, const QString& name)
{
    const qsizetype open = code.indexOf(QLatin1String("<!--"));
    if (open < 0)
        return {};
    const qsizetype close = code.indexOf(QLatin1String("-->"), open);
    // The length close - open - 4 takes exactly the text between "<!--" and "-->"; -1 takes the
    // rest.
    const QString comment = code.mid(open + 4, close < 0 ? -1 : close - open - 4);
    // The sentence may run over several lines until the 修改 or 行为 line.
    QStringList lines;
    for (const QString& raw : comment.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        // Matches the field word followed by a full-width or ASCII colon, with optional spaces
        // between; static so it is compiled once.
        static const QRegularExpression field(QStringLiteral("^(修改|行为)\\s*[：:]"));
        if (field.match(line).hasMatch())
            break;
        lines << line;
    }
    QString text = lines.join(QString()).trimmed();
    // Both colon forms are tried, and only the first that matches is removed.
    for (const QString& prefix : {name + QStringLiteral("："), name + QStringLiteral(":")}) {
        if (text.startsWith(prefix)) {
            text = text.mid(prefix.size()).trimmed();
            break;
        }
    }
    return text;
}

bool readLibrary(const QString& sources, QList<Section>& sections, QTextStream& err)
{
    // On failure the caller is left with the sections completed before the error.
    sections.clear();
    if (!QFileInfo(sources).isDir()) {
        err << "moxia-lib: " << sources << ": not a folder" << Qt::endl;
        return false;
    }
    for (const browser::Category& category : browser::categories()) {
        Section section{category.folderName(), category.caption, {}};
        const QDir folder(sources + QLatin1Char('/') + section.folder);
        QStringList names;
        for (const QString& file : folder.entryList({QStringLiteral("*.html")}, QDir::Files))
            names << file.chopped(5);
        // Names are sorted before any file is read, so the effects appear in the order
        // sortEffectNames gives.
        browser::sortEffectNames(names);
        for (const QString& name : names) {
            const QString path = folder.filePath(name + QStringLiteral(".html"));
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                err << "moxia-lib: cannot read " << path << ": " << file.errorString() << Qt::endl;
                return false;
            }
            // A stateless decoder with hasError checked after decode rejects invalid bytes instead
            // of letting replacement characters into the page.
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            QString code = decoder.decode(file.readAll());
            if (decoder.hasError()) {
                err << "moxia-lib: " << path << ": not valid UTF-8" << Qt::endl;
                return false;
            }
            // A leading byte order mark is dropped so it does not reach the frame document.
            if (code.startsWith(QChar(0xFEFF)))
                code.remove(0, 1);
            section.effects.push_back({name, summaryOf(code, name), code});
        }
        sections.push_back(section);
    }
    return true;
}

// Builds the jump list and the body in one pass over the sections; total, counted first, fills the
// header's effect count.
QByteArray indexPage(const QList<Section>& sections)
{
    qsizetype total = 0;
    for (const Section& section : sections)
        total += section.effects.size();

    QString jump;
    QString body;
    for (const Section& section : sections) {
        const QString count = QString::number(section.effects.size());
        // The ids mx-ix-<folder> tie each jump link to its section; the script finds a section's
        // link by that href to hide it along with the section.
        jump += QStringLiteral("<li><a href=\"#mx-ix-%1\">%2</a> %3</li>\n")
                    .arg(section.folder, escaped(section.caption), count);
        body += QStringLiteral("<section class=\"mx-ix-section\" id=\"mx-ix-%1\" aria-labelledby=\"mx-ix-h-%1\">\n"
                               "<h2 id=\"mx-ix-h-%1\">%2<small>%1 · %3 个特效</small></h2>\n<ul class=\"mx-ix-grid\">\n")
                    .arg(section.folder, escaped(section.caption), count);
        for (const Effect& effect : section.effects) {
            // Lowercased name and summary, matched by the script against lowercased query words;
            // every word must occur in it for the card to stay.
            const QString search = (effect.name + QLatin1Char(' ') + effect.summary).toLower();
            // The frame document is escaped for the attribute, and the browser unescapes it once
            // when reading srcdoc. allow-scripts without allow-same-origin lets an effect's script
            // run apart from the index page, and lazy loading defers frames until they are near
            // view.
            body += QStringLiteral("<li class=\"mx-ix-card\" data-mx-text=\"%1\">\n<h3>%2</h3>\n<p>%3</p>\n"
                                   "<div class=\"mx-ix-frame\"><iframe title=\"%2\" loading=\"lazy\" "
                                   "sandbox=\"allow-scripts\" srcdoc=\"%4\"></iframe></div>\n</li>\n")
                        .arg(escaped(search), escaped(effect.name), escaped(effect.summary),
                             escaped(frameDocument(effect)));
        }
        // An empty category still gets its heading and this placeholder card; the script has no
        // card to count there, so the section hides as soon as any filter word is typed.
        if (section.effects.isEmpty())
            body += QStringLiteral("<li class=\"mx-ix-none\">这一类还没有特效。</li>\n");
        body += QStringLiteral("</ul>\n</section>\n");
    }

    QString page = QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
                                  "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                                  "<title>墨匣特效库</title>\n<style>");
    page += QString::fromUtf8(kStyle);
    page += QStringLiteral("</style>\n</head>\n<body>\n<a class=\"mx-ix-skip\" href=\"#mx-ix-main\">跳到特效列表</a>\n"
                           "<header class=\"mx-ix-head\">\n<h1>墨匣特效库<small>共 %1 个特效</small></h1>\n"
                           "<div class=\"mx-ix-tools\">\n<label class=\"mx-ix-filter\">筛选 "
                           "<input id=\"mx-ix-q\" type=\"search\" autocomplete=\"off\"></label>\n"
                           "<span id=\"mx-ix-shown\" class=\"mx-ix-shown\" aria-live=\"polite\"></span>\n</div>\n"
                           "<nav class=\"mx-ix-jump\" aria-label=\"分类\"><ul>\n")
                .arg(total);
    page += jump;
    page += QStringLiteral("</ul></nav>\n</header>\n<main id=\"mx-ix-main\" tabindex=\"-1\">\n");
    page += body;
    // The script comes last so the elements it looks up by id already exist when it runs.
    page += QStringLiteral("<p id=\"mx-ix-none\" class=\"mx-ix-none\" hidden>没有名称或说明含这些字的特效。</p>\n"
                           "</main>\n<script>");
    page += QString::fromUtf8(kScript);
    page += QStringLiteral("</script>\n</body>\n</html>\n");
    // Encoded as UTF-8 to match the page's meta charset.
    return page.toUtf8();
}

// Returns 0 on success and 1 on any failure, after reporting it on err.
int writeIndex(const QString& sources, const QString& output, QTextStream& err)
{
    QList<Section> sections;
    if (!readLibrary(sources, sections, err))
        return 1;
    const QByteArray page = indexPage(sections);
    // QSaveFile writes to a temporary file and replaces the output only on commit, so a failed run
    // leaves any earlier index in place.
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly)) {
        err << "moxia-lib: cannot write " << output << ": " << file.errorString() << Qt::endl;
        return 1;
    }
    // A short write discards the temporary file through cancelWriting.
    if (file.write(page) != page.size()) {
        err << "moxia-lib: cannot write " << output << ": " << file.errorString() << Qt::endl;
        file.cancelWriting();
        return 1;
    }
    // The output is replaced only here, and that step can fail too.
    if (!file.commit()) {
        err << "moxia-lib: cannot write " << output << ": " << file.errorString() << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace libraryindex
