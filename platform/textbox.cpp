#include "platform/textbox.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

namespace {

using Break = TextBox::Break;

// How a paragraph joins the one before it when that is not the usual break. It is
// kept in the block format because undo and redo restore block formats (a block's
// user state they do not).
constexpr int kBreakBefore = QTextFormat::UserProperty + 1;

QTextBlockFormat formatFor(std::optional<Break> joint)
{
    QTextBlockFormat format;
    if (joint)
        format.setProperty(kBreakBefore, int(*joint));
    return format;
}

Break breakBefore(const QTextBlock& block, Break usual)
{
    const QVariant joint = block.blockFormat().property(kBreakBefore);
    return joint.isValid() ? Break(joint.toInt()) : usual;
}

// Whether the paragraph is a piece of a long line, joined to the one before by nothing.
bool isCut(const QTextBlock& block)
{
    return block.isValid() && breakBefore(block, Break::Lf) == Break::None;
}

QLatin1StringView spelling(Break joint)
{
    switch (joint) {
    case Break::Lf:
        return QLatin1StringView("\n");
    case Break::CrLf:
        return QLatin1StringView("\r\n");
    case Break::Cr:
        return QLatin1StringView("\r");
    case Break::None:
        break;
    }
    return QLatin1StringView("");
}

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar::ParagraphSeparator
        || c == QChar::LineSeparator;
}

// Characters of scripts written without blanks between words, and the full-width
// punctuation that goes with them: a line may end before or after any of them.
bool isWide(char32_t c)
{
    switch (QChar::script(c)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
        return true;
    default:
        return (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF);
    }
}

// Punctuation that closes: it never begins a line, in Chinese as in code.
bool closes(char32_t c)
{
    static constexpr std::u32string_view kClosing
        = U"!%),.:;?]}\u00A2\u00B0\u00B7\u2019\u201D\u2026\u2030\u2032\u2033\u2103"
          U"\u3001\u3002\u3009\u300B\u300D\u300F\u3011\u3015\u3017\u3019\u301B"
          U"\uFF01\uFF05\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D\uFF5E";
    return kClosing.find(c) != std::u32string_view::npos;
}

// Punctuation that opens: it never ends a line.
bool opens(char32_t c)
{
    static constexpr std::u32string_view kOpening
        = U"([{\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u3018\u301A"
          U"\uFF08\uFF3B\uFF5B";
    return kOpening.find(c) != std::u32string_view::npos;
}

// Whether a line may end before text[at]: at a blank, or next to a wide character
// unless punctuation holds the two together. Code without Chinese in it breaks
// only at blanks.
bool mayBreakBefore(QStringView text, qsizetype at)
{
    const QChar before = text[at - 1];
    const QChar after = text[at];
    if (before.isSpace() || after.isSpace())
        return true;
    if (after.isLowSurrogate() || after.isMark())
        return false;
    char32_t b = before.unicode();
    if (before.isLowSurrogate() && at >= 2 && text[at - 2].isHighSurrogate())
        b = QChar::surrogateToUcs4(text[at - 2], before);
    char32_t a = after.unicode();
    if (after.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        a = QChar::surrogateToUcs4(after, text[at + 1]);
    return (isWide(b) || isWide(a)) && !closes(a) && !opens(b);
}

// Where the piece of a long line that begins at `start` ends: after the last place
// in the second half of the longest piece where a line may end (a blank, or next to
// a Chinese character), so the cut looks like a wrap; else at the longest piece,
// but never inside a surrogate pair or before a combining mark.
qsizetype pieceEnd(QStringView text, qsizetype start, qsizetype lineEnd)
{
    qsizetype end = start + TextBox::kLongestPiece;
    if (end >= lineEnd)
        return lineEnd;
    for (qsizetype i = end; i > start + TextBox::kLongestPiece / 2; --i) {
        // Cut after blanks, not before them, so that none begins a line.
        if (text[i - 1].isSpace() || (!text[i].isSpace() && mayBreakBefore(text, i)))
            return i;
    }
    while (end > start + 1 && (text[end].isLowSurrogate() || text[end].isMark()))
        --end;
    return end;
}

} // namespace

// Lays out each paragraph so that lines break only after blanks, or between
// Chinese characters as a reader of Chinese expects. Qt's own word wrap follows
// the Unicode line-breaking rules, which also break after a hyphen or a slash:
// inside `box-shadow` or `</span>`, where code must stay whole. A word longer than
// a whole line still breaks where the line is full.
class CodeLayout : public QPlainTextDocumentLayout
{
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

    // The width lines wrap at; 0 for no wrapping. The base keeps its own to itself.
    void setWrapWidth(qreal width) { m_width = width; }

    // While the box takes a new text, its cursor walks the document and asks for
    // the layout of each paragraph it passes; no paragraph needs one before it is
    // painted or measured, and a box that only holds a text is never either.
    void setLayingOutOnDemandOnly(bool on) { m_onDemandOnly = on; }

    QRectF blockBoundingRect(const QTextBlock& block) const override
    {
        if (m_onDemandOnly && block.isValid() && block.layout()->lineCount() == 0)
            return {};
        if (block.isValid() && !isOurs(block))
            const_cast<CodeLayout*>(this)->layoutAtBlanks(block);
        return QPlainTextDocumentLayout::blockBoundingRect(block);
    }

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override
    {
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
        // The base lays out an edited paragraph at once, in its own way.
        const QTextBlock block = document()->findBlock(from);
        if (!m_onDemandOnly && block.isValid() && block.layout()->lineCount() > 0 && !isOurs(block))
            layoutAtBlanks(block);
    }

private:
    // The base's layouts carry the document's wrap mode; ours break anywhere and
    // then move each break back to a blank.
    static bool isOurs(const QTextBlock& block)
    {
        const QTextLayout* layout = block.layout();
        return layout->lineCount() > 0
            && layout->textOption().wrapMode() == QTextOption::WrapAnywhere;
    }

    void layoutAtBlanks(const QTextBlock& block)
    {
        QTextDocument* doc = document();
        QTextLayout* layout = block.layout();
        QTextOption option = doc->defaultTextOption();
        option.setWrapMode(QTextOption::WrapAnywhere);
        layout->setTextOption(option);
        const qreal margin = doc->documentMargin();
        const qreal width = (m_width > 0 ? m_width : qreal(INT_MAX)) - 2 * margin;
        const QString text = block.text();

        qreal height = 0;
        layout->beginLayout();
        for (;;) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            const int start = line.textStart();
            const int end = start + line.textLength();
            // Blanks at the end of a line hang past it, so a line that stops
            // before the end of the text where no line may end split a word.
            if (end < text.size() && !mayBreakBefore(text, end)) {
                int cut = end - 1;
                while (cut > start && !mayBreakBefore(text, cut))
                    --cut;
                if (cut > start)
                    line.setLineWidth(line.cursorToX(cut));
            }
            line.setPosition(QPointF(margin, height));
            height += line.height();
            if (line.leading() < 0)
                height += qCeil(line.leading());
        }
        layout->endLayout();

        const int linesBefore = doc->lineCount();
        QTextBlock(block).setLineCount(block.isVisible() ? layout->lineCount() : 0);
        if (doc->lineCount() != linesBefore)
            emit documentSizeChanged(documentSize());
    }

    qreal m_width = 0;
    bool m_onDemandOnly = false;
};

TextBox::TextBox(QWidget* parent)
    : QPlainTextEdit(parent)
{
    auto* doc = new QTextDocument(this);
    // A new document takes the application's font, not the box's, and keeps it:
    // only a later change of the box's font reaches it. Chinese text laid out in
    // that font would draw from a fallback face the window has no other use for.
    doc->setDefaultFont(font());
    m_layout = new CodeLayout(doc);
    doc->setDocumentLayout(m_layout);
    setDocument(doc);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WordWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

TextBox::~TextBox() = default;

void TextBox::resizeEvent(QResizeEvent* event)
{
    // Before the base lays the document out again at the new width.
    m_layout->setWrapWidth(lineWrapMode() == WidgetWidth ? viewport()->width() : 0);
    QPlainTextEdit::resizeEvent(event);
}

QString TextBox::text() const
{
    return withBreaks(document()->toRawText(), document()->firstBlock());
}

// `raw` holds the text of the paragraphs from `first` on, each joined to the one
// before by a paragraph separator; each separator becomes that paragraph's break.
QString TextBox::withBreaks(QString raw, const QTextBlock& first) const
{
    const QChar separator = QChar::ParagraphSeparator;
    const QChar lineSeparator = QChar::LineSeparator;
    auto isBreak = [&](QChar c) { return c == separator || c == lineSeparator; };
    if (!m_mixedBreaks && m_usualBreak != Break::CrLf) {
        const QChar usual = m_usualBreak == Break::Lf ? QLatin1Char('\n') : QLatin1Char('\r');
        for (QChar& c : raw) {
            if (isBreak(c))
                c = usual;
        }
        return raw;
    }
    if (!m_mixedBreaks) {
        // CR LF throughout: widen in place from the back, so that the text is not
        // held twice.
        const qsizetype breaks = std::count_if(raw.cbegin(), raw.cend(), isBreak);
        if (breaks == 0)
            return raw;
        const qsizetype size = raw.size();
        raw.resize(size + breaks);
        QChar* data = raw.data();
        qsizetype to = size + breaks;
        for (qsizetype from = size; from-- > 0;) {
            if (isBreak(data[from])) {
                data[--to] = QLatin1Char('\n');
                data[--to] = QLatin1Char('\r');
            } else {
                data[--to] = data[from];
            }
        }
        return raw;
    }
    QString out;
    out.reserve(raw.size() + std::count_if(raw.cbegin(), raw.cend(), isBreak));
    QTextBlock block = first;
    qsizetype from = 0;
    for (qsizetype at = 0; at < raw.size(); ++at) {
        if (!isBreak(raw[at]))
            continue;
        out.append(QStringView(raw).sliced(from, at - from));
        if (raw[at] == lineSeparator) {
            out.append(spelling(m_usualBreak));
        } else {
            block = block.next();
            out.append(spelling(breakBefore(block, m_usualBreak)));
        }
        from = at + 1;
    }
    out.append(QStringView(raw).sliced(from));
    return out;
}

void TextBox::setText(QString text)
{
    // One pass to learn the line breaks and whether a line is too long to lay out
    // in one piece.
    qsizetype crLf = 0;
    qsizetype lf = 0;
    qsizetype cr = 0;
    bool longLine = false;
    qsizetype lineStart = 0;
    qsizetype size = text.size();
    const QChar* data = text.constData();
    for (qsizetype i = 0; i <= size; ++i) {
        if (i < size && !isLineEnd(data[i]))
            continue;
        longLine = longLine || i - lineStart > kLongestPiece;
        if (i == size)
            break;
        if (data[i] == QLatin1Char('\r') && i + 1 < size && data[i + 1] == QLatin1Char('\n')) {
            ++crLf;
            ++i;
        } else if (data[i] == QLatin1Char('\r')) {
            ++cr;
        } else {
            ++lf; // a paragraph or line separator, which only a caller could put here, reads as LF
        }
        lineStart = i + 1;
    }
    m_usualBreak = crLf >= lf && crLf >= cr ? Break::CrLf : (lf >= cr ? Break::Lf : Break::Cr);
    const qsizetype others = crLf + lf + cr - std::max({crLf, lf, cr});
    m_mixedBreaks = longLine || others > 0;

    // What the document holds. Each paragraph costs the document some hundred
    // bytes whatever its length, so short lines joined by the usual break share
    // one, split by line separators; a line joined otherwise starts a paragraph
    // marked with its break, and a long line is cut into paragraphs marked as
    // joined by nothing. Without cuts the text only shrinks, so it is rewritten
    // where it lies and the box never holds it twice.
    QString cutCopy;
    QChar* out = nullptr;
    if (longLine) {
        cutCopy.resize(size + size / (kLongestPiece / 2) + 1);
        out = cutCopy.data();
    } else {
        out = text.data();
        data = text.constData();
    }
    std::vector<std::pair<int, Break>> joints; // paragraphs joined otherwise than usual
    int block = 0;
    qsizetype blockLength = 0;
    qsizetype written = 0;
    auto copy = [&](qsizetype from, qsizetype to) {
        std::memmove(out + written, data + from, size_t(to - from) * sizeof(QChar));
        written += to - from;
        blockLength += to - from;
    };
    for (qsizetype at = 0;;) {
        qsizetype end = at;
        while (end < size && !isLineEnd(data[end]))
            ++end;
        while (end - at > kLongestPiece) {
            const qsizetype piece = pieceEnd(QStringView(data, size), at, end);
            copy(at, piece);
            out[written++] = QLatin1Char('\n');
            joints.emplace_back(++block, Break::None);
            blockLength = 0;
            at = piece;
        }
        copy(at, end);
        if (end == size)
            break;
        Break joint = Break::Lf;
        at = end + 1;
        if (data[end] == QLatin1Char('\r') && at < size && data[at] == QLatin1Char('\n')) {
            joint = Break::CrLf;
            ++at;
        } else if (data[end] == QLatin1Char('\r')) {
            joint = Break::Cr;
        }
        if (joint == m_usualBreak && blockLength < kLongestPiece / 2) {
            out[written++] = QChar::LineSeparator;
            ++blockLength;
        } else {
            out[written++] = QLatin1Char('\n');
            ++block;
            blockLength = 0;
            if (joint != m_usualBreak)
                joints.emplace_back(block, joint);
        }
    }
    if (longLine) {
        text = QString();
        cutCopy.truncate(written);
        text.swap(cutCopy);
    } else {
        text.truncate(written);
    }
    {
        struct OnDemand
        {
            CodeLayout* layout;
            ~OnDemand() { layout->setLayingOutOnDemandOnly(false); }
        } onDemand{m_layout};
        // Only off screen: on screen, the unanswered asks send the box walking
        // every paragraph, which leaves an empty layout object on each.
        m_layout->setLayingOutOnDemandOnly(!isVisible());
        setPlainText(text);
    }
    text = QString();
    if (joints.empty())
        return;

    // Marking is part of putting the text in, not an edit the user could undo.
    QTextDocument* doc = document();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    QTextBlock paragraph = doc->firstBlock();
    int number = 0;
    for (const auto& [target, joint] : joints) {
        for (; number < target && paragraph.isValid(); ++number)
            paragraph = paragraph.next();
        cursor.setPosition(paragraph.position());
        cursor.setBlockFormat(formatFor(joint));
    }
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(undo);
    doc->setModified(false);
}

// Inserts text as the user pastes or drops it: its lines get the box's usual
// break, and a long line is cut into pieces as setText() cuts it.
void TextBox::insertText(QTextCursor& cursor, const QString& text)
{
    const qsizetype size = text.size();
    for (qsizetype at = 0;;) {
        qsizetype end = at;
        while (end < size && !isLineEnd(text[end]))
            ++end;
        while (end - at > kLongestPiece) {
            const qsizetype piece = pieceEnd(text, at, end);
            cursor.insertText(text.mid(at, piece - at));
            cursor.insertBlock(formatFor(Break::None));
            m_mixedBreaks = true;
            at = piece;
        }
        cursor.insertText(text.mid(at, end - at));
        if (end == size)
            break;
        at = end + 1;
        if (text[end] == QLatin1Char('\r') && at < size && text[at] == QLatin1Char('\n'))
            ++at;
        cursor.insertBlock(formatFor(std::nullopt));
    }
}

void TextBox::keyPressEvent(QKeyEvent* event)
{
    // A new line gets the usual break; left to itself the new paragraph would copy
    // the format, and so the joint, of the one it was split from.
    if (!isReadOnly()
        && (event == QKeySequence::InsertParagraphSeparator
            || event == QKeySequence::InsertLineSeparator)) {
        QTextCursor cursor = textCursor();
        cursor.insertBlock(formatFor(std::nullopt), cursor.charFormat());
        setTextCursor(cursor);
        ensureCursorVisible();
        event->accept();
        return;
    }
    // The joint between two pieces of a long line is no character: a key that
    // steps over or deletes one character acts on the character beyond it.
    QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    const bool afterJoint = cursor.atBlockStart() && isCut(block) && block.previous().length() > 1;
    const bool beforeJoint
        = cursor.atBlockEnd() && isCut(block.next()) && block.next().length() > 1;
    const bool backspace = event->key() == Qt::Key_Backspace
        && !(event->modifiers() & ~Qt::ShiftModifier) && !cursor.hasSelection();
    bool done = true;
    if (afterJoint && backspace && !isReadOnly()) {
        cursor.movePosition(QTextCursor::PreviousCharacter);
        cursor.deletePreviousChar();
    } else if (beforeJoint && event == QKeySequence::Delete && !cursor.hasSelection()
               && !isReadOnly()) {
        cursor.movePosition(QTextCursor::NextCharacter);
        cursor.deleteChar();
    } else if (afterJoint && event == QKeySequence::MoveToPreviousChar) {
        cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::MoveAnchor, 2);
    } else if (afterJoint && event == QKeySequence::SelectPreviousChar) {
        cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, 2);
    } else if (beforeJoint && event == QKeySequence::MoveToNextChar) {
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 2);
    } else if (beforeJoint && event == QKeySequence::SelectNextChar) {
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, 2);
    } else {
        done = false;
    }
    if (done) {
        setTextCursor(cursor);
        ensureCursorVisible();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextBox::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    insertText(cursor, source->text());
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

QMimeData* TextBox::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(
        withBreaks(cursor.selectedText(), document()->findBlock(cursor.selectionStart())));
    return data;
}

} // namespace platform
