#pragma once

#include "platform/runtimeerror.h"
#include "platform/services.h"

#include <QWidget>

namespace platform {

// Runs an event handler the way the runtime does, except that a run-time error is
// reported in a message box and the program goes on instead of ending.
template<typename Handler>
void runHandler(Services& services, QWidget* owner, Handler&& handler)
{
    try {
        handler();
    } catch (const RuntimeError& error) {
        services.reportError(owner, error.message());
    }
}

} // namespace platform
