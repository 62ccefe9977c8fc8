#pragma once

#include "platform/handles.h"

#include <QListWidget>

namespace platform {

// A single-selection, unsorted list. Click comes when the user selects an item
// with a left click or moves the selection with the keys, never from the code or
// the focus; MouseMove reports the pointer over the list's inside.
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
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // Marks the span of one input event in which a change of row is the user's.
    class UserMove
    {
    public:
        explicit UserMove(int& depth, bool active = true)
            : m_depth(depth)
            , m_active(active)
        {
            if (m_active)
                ++m_depth;
        }
        ~UserMove()
        {
            if (m_active)
                --m_depth;
        }
        UserMove(const UserMove&) = delete;
        UserMove& operator=(const UserMove&) = delete;

    private:
        int& m_depth;
        bool m_active = true;
    };

    qint32 m_handle = 0;
    int m_userMoves = 0;
    int m_rowAtPress = -1;
};

} // namespace platform
