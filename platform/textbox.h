#pragma once

#include <QPlainTextEdit>

namespace platform {

// A text box whose text is its whole content, line breaks included: what was put
// in comes back unchanged (CR LF stays CR LF) until the user edits it.
class TextBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

private:
    QString m_text;
    bool m_edited = false;
};

} // namespace platform
