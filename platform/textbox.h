#pragma once

#include <QPlainTextEdit>

namespace platform {

class CodeLayout;

// A text box whose text is its whole content, line breaks included: what was put
// in comes back unchanged (CR LF stays CR LF), and after an edit every line break
// is still written the way the text had it. The document is the only copy of the
// text; a line too long to lay out in one piece is shown in several paragraphs
// that text() joins again, and short lines share a paragraph.
class TextBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);
    ~TextBox() override;

    QString text() const;
    void setText(QString text);

    // How a paragraph is joined to the one before it.
    enum class Break : unsigned char { Lf = 1, CrLf, Cr, None };
    // The line break that new lines get: the one the text used most (CR LF if it had none).
    Break usualBreak() const { return m_usualBreak; }

    // Lines longer than this many characters are shown in pieces of at most this size.
    static constexpr qsizetype kLongestPiece = 1024;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void insertText(QTextCursor& cursor, const QString& text);
    QString withBreaks(QString raw, const QTextBlock& first) const;

    CodeLayout* m_layout = nullptr; // owned by the document
    Break m_usualBreak = Break::CrLf;
    // Whether any paragraph may be joined other than by the usual break.
    bool m_mixedBreaks = false;
};

} // namespace platform
