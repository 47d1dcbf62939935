#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Veloran::Updater
{
// What the updater was asked to do.
struct CommandLine
{
    std::string sku;
    std::string server;
    std::string affinity;
    // Everything after "--": the product's own command line, to start it again.
    std::vector<std::string> relaunchArguments;
};

// The two usage lines, each ended by a line break.
extern const char* const kUsageText;

// Reads the arguments after the program's own name. Options match whole
// arguments, letter case included; an option takes the next argument as its
// value whatever it looks like, a later one replacing an earlier one; other
// arguments before "--" are skipped. Nothing (show the usage) when an option
// lacks its value or the SKU is empty.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments);
} // namespace Veloran::Updater
