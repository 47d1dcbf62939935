#pragma once

#include "basictools/Log.h"

// A log line of a ProcessDataManager operation: source position, qualified
// operation name, then the text pieces.
#define PDM_LOG(channel, level, operation, ...)                                                                        \
    VLOG((channel), (level), __FILE__, ":", __LINE__, " [ ", "Veloran::WrapperLib::ProcessDataManager::" operation,    \
         " ] ", __VA_ARGS__)
