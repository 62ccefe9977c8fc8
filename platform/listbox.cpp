#include "platform/listbox.h"

#include "platform/mouseargs.h"
#include "platform/services.h"

#include <QCursor>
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
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && !m_clearing)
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
    m_clearing = true;
    clear();
    m_clearing = false;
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

} // namespace platform
