#pragma once

#include "programfolder.h"

#include "platform/fakeservices.h"
#include "shell/frmmain.h"

#include <QPoint>
#include <QTest>

#include <memory>

// One main window under test, with the system calls recorded instead of made and
// a program folder of its own. Members are declared so that the window goes
// before the services it calls.
class FormFixture
{
public:
    explicit FormFixture(bool withLibrary = true);
    ~FormFixture();

    platform::FakeServices services;
    ProgramFolder folder;

    // Creates the window without running Load, for start-up tests.
    Frmmain& create();
    // Creates the window and runs Load, as the program does before showing it.
    Frmmain& load();
    Frmmain& form() { return *m_form; }
    // Shows the window and waits until it can take mouse input.
    bool show();

    // Picks a category the way the chooser reports it: the text, then Click
    // through the runtime, so a failure ends up in services.errors.
    void choose(const QString& caption);
    // Selects an effect and raises the list's Click, as a click on it does.
    void open(int row);

    // Mouse input sent to the window at a point of target (its centre when at
    // is null), so that Qt delivers it to whatever control lies there.
    void mouse(QTest::MouseAction action, QWidget* target, Qt::MouseButton button,
               QPoint at = QPoint());
    void hover(QWidget* target, QPoint at = QPoint());

private:
    std::unique_ptr<Frmmain> m_form;
};
