#pragma once

#include <QComboBox>

namespace platform {

// A drop-down combo: an editable text with a list. Click comes only when an item
// is chosen, with the mouse or the arrow keys; typing raises none.
class ComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);

    QString text() const { return currentText(); }
    void setText(const QString& text) { setEditText(text); }

signals:
    void Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace platform
