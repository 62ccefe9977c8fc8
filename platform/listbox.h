#pragma once

#include "platform/handles.h"

#include <QListWidget>

namespace platform {

// A single-selection, unsorted list. Click comes when the user selects an item
// with the mouse or the keys; MouseMove reports the pointer over the list's inside.
class ListBox : public QListWidget, public MessageTarget
{
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    int listCount() const { return count(); }
    QString list(int index) const;
    int listIndex() const { return currentRow(); }
    void clearList();
    void addItemText(const QString& text) { addItem(text); }
    void addItemTexts(const QStringList& texts) { addItems(texts); }
    qint32 hWnd() const { return m_handle; }
    QString toolTipText() const { return toolTip(); }
    void setToolTipText(const QString& text);

    // The item under a point of the inside, in pixels: the index, with the high
    // 16 bits set when the point is on no item (below the last, outside, empty list).
    qint32 itemFromPoint(int x, int y) const;
    qint32 windowMessage(quint32 message, qint32 wParam, qint32 lParam) override;

signals:
    void Click();
    void MouseMove(short button, short shift, float x, float y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qint32 m_handle = 0;
    bool m_clearing = false;
    int m_rowAtPress = -1;
};

} // namespace platform
