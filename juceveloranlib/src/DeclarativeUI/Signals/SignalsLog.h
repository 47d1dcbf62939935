#pragma once

#include "basictools/Log.h"

// Log lines of the signal layer. Errors that name their position carry the
// layer's one source name, whatever file of it they come from.
namespace Veloran::JuceVeloranLib::DeclarativeUI::SignalsLog
{
inline constexpr const char* kSource = "juceveloranlib/src/DeclarativeUI/Signals";
inline constexpr const char* kDescription = "description";
inline constexpr const char* kInternal = "internal";
inline constexpr const char* kNamespace = "Veloran::JuceVeloranLib::DeclarativeUI::";
} // namespace Veloran::JuceVeloranLib::DeclarativeUI::SignalsLog

// "<source>:<line> [ <qualified function> ] " followed by the pieces; the text
// is built only when the channel is enabled at the level.
#define VELORAN_SIGNALS_LOG_AT(channel, level, function, ...)                                                          \
    VLOG((channel), (level), ::Veloran::JuceVeloranLib::DeclarativeUI::SignalsLog::kSource, ':', __LINE__, " [ ",      \
         ::Veloran::JuceVeloranLib::DeclarativeUI::SignalsLog::kNamespace, function, " ] ", __VA_ARGS__)
