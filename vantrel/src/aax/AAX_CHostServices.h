#pragma once

// The host services of the process, set when the host starts the library:
// the assertion hook through which failed checks are reported to the host.

#include "vantrel/src/aax/AAX_Interfaces.h"

class AAX_CHostServices
{
public:
    static void Set(AAX_IHostServices* services);
    static AAX_IHostServices* Get();
    // Reports to the host when the host services exist; otherwise nothing.
    static void HandleAssertFailure(const char* file, std::int32_t line, const char* note,
                                    std::int32_t flags = AAX_eAssertFlags_Log);
};

#define AAX_ASSERT(condition)                                                                                          \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition))                                                                                              \
            AAX_CHostServices::HandleAssertFailure(__FILE__, __LINE__, #condition);                                    \
    } while (false)
