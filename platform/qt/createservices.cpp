/*
 * Hands out QtServices as the Services this build carries out.
 */
#include "platform/qt/qtservices.h"

namespace platform {

std::unique_ptr<Services> createServices()
{
    return std::make_unique<QtServices>();
}

} // namespace platform
