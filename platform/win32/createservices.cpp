/*
 * Supplies the Windows implementation as the program's Services.
 */
#include "platform/win32/win32services.h"

namespace platform {

std::unique_ptr<Services> createServices()
{
    return std::make_unique<Win32Services>();
}

} // namespace platform
