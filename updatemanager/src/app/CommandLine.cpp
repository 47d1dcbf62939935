#include "updatemanager/src/app/CommandLine.h"

namespace Veloran::Updater
{
const char* const kUsageText =
    "Usage: updater --product-sku SKU [--server URL] [--affinity AFFINITY] [-- RELAUNCH_ARG [RELAUNCH_ARG ...]]\n"
    "Example: updater --product-sku myproduct --affinity staging -- \"/Application/Veloran/My Product.app\" myarg1 "
    "myarg2\n";

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine result;
    std::string* pendingValue = nullptr;
    bool relaunch = false;
    for (const std::string& argument : arguments)
    {
        if (relaunch)
            result.relaunchArguments.push_back(argument);
        else if (pendingValue != nullptr)
        {
            *pendingValue = argument;
            pendingValue = nullptr;
        }
        else if (argument == "--product-sku")
            pendingValue = &result.sku;
        else if (argument == "--server")
            pendingValue = &result.server;
        else if (argument == "--affinity")
            pendingValue = &result.affinity;
        else if (argument == "--")
            relaunch = true;
    }
    if (pendingValue != nullptr || result.sku.empty())
        return std::nullopt;
    return result;
}
} // namespace Veloran::Updater
