#include "platform/textbox.h"

namespace platform {

TextBox::TextBox(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { m_edited = true; });
}

QString TextBox::text() const
{
    return m_edited ? toPlainText() : m_text;
}

void TextBox::setText(const QString& text)
{
    m_text = text;
    if (text.isEmpty()) {
        clear();
    } else {
        // The document keeps paragraphs, not CR LF pairs; a lone CR would show as a box.
        QString shown = text;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        setPlainText(shown);
    }
    m_edited = false;
}

} // namespace platform
