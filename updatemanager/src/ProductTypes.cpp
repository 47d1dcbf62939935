#include "updatemanager/src/ProductTypes.h"

namespace Veloran::UpdateManager
{
namespace
{
constexpr const char* kStateNames[16] = {
    "unknown",
    "up-to-date",
    "update needed",
    "waiting for other downloads",
    "download in progress",
    "download paused",
    "download interrupted",
    "download error",
    "installer available",
    "installer start",
    "install in progress",
    "install complete",
    "uninstaller start",
    "uninstall in progress",
    "uninstall complete",
    "error",
};
} // namespace

const char* GetProductStateName(ProductState state)
{
    const auto value = static_cast<std::int32_t>(state);
    if (value < 0 || value > 15)
        return "<error state unknown>";
    return kStateNames[value];
}
} // namespace Veloran::UpdateManager
