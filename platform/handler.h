#pragma once

#include "platform/runtimeerror.h"
#include "platform/services.h"

#include <QWidget>

#include <exception>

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
    } catch (const std::exception& error) {
        // Out of memory on a huge file and the like: say so and keep the program.
        services.reportError(
            owner, QStringLiteral("运行时错误：%1").arg(QString::fromLocal8Bit(error.what())));
    }
}

} // namespace platform
