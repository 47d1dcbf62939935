#pragma once

#include <string>

namespace Veloran::Updater
{
// The resources server used when the command line names none (a build setting).
std::string DefaultServerAddress();

// The name of the request header that carries the affinity text. The program
// keeps it scrambled and builds it when asked.
std::string AffinityHeaderName();

// The updater's log configuration: $XDG_CONFIG_HOME/Veloran/updater-log.conf
// (~/.config when the variable is unset); empty when no folder is known.
std::string LogConfigurationPath();

// Applies the log configuration when the file exists; otherwise the logger
// stays off.
void InitUpdaterLog();
} // namespace Veloran::Updater
