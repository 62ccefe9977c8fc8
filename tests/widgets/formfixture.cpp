/*
 * Builds the window under test on the fake services and the fixture's folder, and drives it the
 * way the user or the runtime would. create or load must come before any other call, since the
 * rest use the window they made.
 */
#include "formfixture.h"

#include "platform/combobox.h"
#include "platform/listbox.h"

FormFixture::FormFixture(bool withLibrary)
    : folder(withLibrary)
{
}

FormFixture::~FormFixture() = default;

Frmmain& FormFixture::create()
{
    m_form = std::make_unique<Frmmain>(services, folder.path());
    return *m_form;
}

Frmmain& FormFixture::load()
{
    create().Load();
    return *m_form;
}

bool FormFixture::show()
{
    m_form->show();
    return QTest::qWaitForWindowExposed(m_form.get());
}

void FormFixture::choose(const QString& caption)
{
    m_form->Combo1->setText(caption);
    emit m_form->Combo1->Click();
}

void FormFixture::open(int row)
{
    // The list raises Click only for the user's own moves; the code selects, then clicks.
    m_form->List1->setCurrentRow(row);
    emit m_form->List1->Click();
}

void FormFixture::mouse(QTest::MouseAction action, QWidget* target, Qt::MouseButton button,
                        QPoint at)
{
    if (at.isNull())
        at = target->rect().center();
    // Events go to the window handle, so the point is mapped into the window's coordinates unless
    // the target is the window itself.
    const QPoint inWindow = target == m_form.get() ? at : target->mapTo(m_form.get(), at);
    QTest::mouseEvent(action, m_form->windowHandle(), button, Qt::KeyboardModifiers(), inWindow);
}

void FormFixture::hover(QWidget* target, QPoint at)
{
    mouse(QTest::MouseMove, target, Qt::NoButton, at);
}
