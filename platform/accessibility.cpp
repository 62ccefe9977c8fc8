/*
 * Gives marked widgets their own accessible interfaces: the first mark installs a factory, and
 * each mark sets a property on the widget. When assistive technology asks for a widget's
 * interface, the factory reads that property and builds a button interface or a hidden one.
 * Unmarked widgets get nothing from the factory, so Qt's default interface serves them.
 */
#include "platform/accessibility.h"

#include <QAccessibleWidget>
#include <QMetaObject>
#include <QVariant>
#include <QWidget>

namespace platform {

namespace {

// Set on a control before anything asks for its interface; interfaces are cached.
const char* const kKindProperty = "moxiaAccessibleKind";
const char* const kButton = "button";
const char* const kHidden = "hidden";

class AccessibleButton : public QAccessibleWidget
{
public:
    explicit AccessibleButton(QWidget* w)
        : QAccessibleWidget(w, QAccessible::Button)
    {
    }

    // With no accessible name or description set, the tooltip serves as both, so a control with
    // only a tooltip is still named.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? widget()->toolTip() : name;
        }
        if (t == QAccessible::Description) {
            const QString description = widget()->accessibleDescription();
            return description.isEmpty() ? widget()->toolTip() : description;
        }
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& actionName) override
    {
        // Calls the widget's invokable Click directly; a widget without one is left alone, since
        // invokeMethod then only returns false.
        if (actionName == pressAction())
            QMetaObject::invokeMethod(widget(), "Click", Qt::DirectConnection);
    }
};

class HiddenControl : public QAccessibleWidget
{
public:
    explicit HiddenControl(QWidget* w)
        : QAccessibleWidget(w, QAccessible::Client)
    {
    }

    // These flags are set whatever the widget's own visibility is.
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        s.offscreen = true;
        s.focusable = false;
        return s;
    }

    QStringList actionNames() const override { return {}; }
};

// The class name argument is ignored; only the widget's property decides which interface it gets.
QAccessibleInterface* makeInterface(const QString&, QObject* object)
{
    auto* w = qobject_cast<QWidget*>(object);
    if (!w)
        return nullptr;
    const QByteArray kind = w->property(kKindProperty).toByteArray();
    if (kind == kButton)
        return new AccessibleButton(w);
    if (kind == kHidden)
        return new HiddenControl(w);
    return nullptr;
}

void mark(QWidget* control, const char* kind)
{
    // A function-local static is initialised once, even across threads, so the factory is
    // installed a single time, on the first mark.
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
    // The kind is stored as a QByteArray, the type makeInterface compares it as.
    control->setProperty(kKindProperty, QByteArray(kind));
}

} // namespace

void presentAsButton(QWidget* control)
{
    mark(control, kButton);
}

void hideFromAssistiveTechnology(QWidget* control)
{
    mark(control, kHidden);
}

} // namespace platform
