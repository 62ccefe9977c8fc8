#include "platform/listbox.h"

#include "platform/mouseargs.h"
#include "platform/services.h"

#include <QCursor>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

namespace platform {

ListBox::ListBox(QWidget* parent)
    : QListWidget(parent)
    , m_handle(Handles::registerWindow(this))
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setUniformItemSizes(true); // large categories stay quick to fill and scroll
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    viewport()->installEventFilter(this);
    // Only the user moves the selection: a row made current by the code, by filling
    // or clearing the list, or by the list taking the focus raises nothing.
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && m_userMoves > 0)
            emit Click();
    });
}

QString ListBox::list(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

void ListBox::clearList()
{
    clear();
}

void ListBox::setToolTipText(const QString& text)
{
    setToolTip(text);
    // A tip already on screen follows the item under the pointer.
    if (QToolTip::isVisible() && underMouse()) {
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(QCursor::pos(), text, this);
    }
}

qint32 ListBox::itemFromPoint(int x, int y) const
{
    constexpr qint32 NoItem = 0x10000;
    const QRect inside = viewport()->rect();
    const QModelIndex index = indexAt(QPoint(x, y));
    if (inside.contains(x, y) && index.isValid())
        return index.row();
    // No item: the nearest one in the low word, as the list control answers.
    if (count() == 0)
        return NoItem;
    const QModelIndex nearest = indexAt(QPoint(0, qBound(0, y, inside.height() - 1)));
    const int row = nearest.isValid() ? nearest.row() : count() - 1;
    return NoItem | (row & 0xFFFF);
}

qint32 ListBox::windowMessage(quint32 message, qint32, qint32 lParam)
{
    if (message != LB_ITEMFROMPOINT)
        return -1;
    return itemFromPoint(qint16(lParam & 0xFFFF), qint16((lParam >> 16) & 0xFFFF));
}

bool ListBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport()) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            const MouseArgs a = moveArgs(static_cast<QMouseEvent*>(event));
            emit MouseMove(a.button, a.shift, a.x, a.y);
            break;
        }
        case QEvent::MouseButtonPress:
            m_rowAtPress = currentRow();
            break;
        case QEvent::MouseButtonRelease: {
            // A click on the item that was already selected opens it again.
            const auto* e = static_cast<QMouseEvent*>(event);
            const QModelIndex index = indexAt(e->position().toPoint());
            if (e->button() == Qt::LeftButton && index.isValid() && index.row() == m_rowAtPress
                && index.row() == currentRow())
                emit Click();
            m_rowAtPress = -1;
            break;
        }
        default:
            break;
        }
    }
    return QListWidget::eventFilter(watched, event);
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    // Only the left button picks an item; the others leave the selection alone.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const UserMove move(m_userMoves);
    QListWidget::mousePressEvent(event);
}

void ListBox::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging with the left button held moves the selection along, as a press does.
    const UserMove move(m_userMoves, event->buttons() == Qt::LeftButton);
    QListWidget::mouseMoveEvent(event);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const UserMove move(m_userMoves);
    QListWidget::mouseDoubleClickEvent(event);
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    const UserMove move(m_userMoves);
    QListWidget::keyPressEvent(event);
}

void ListBox::focusInEvent(QFocusEvent* event)
{
    // Qt makes the first row current when a list without one takes the focus. Here
    // the focus alone changes nothing, and the first Down then picks the first row.
    const bool hadCurrent = currentIndex().isValid();
    QListWidget::focusInEvent(event);
    if (!hadCurrent && currentIndex().isValid())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

} // namespace platform
