/*
 * Keeps one process-wide host services pointer, not owned, and forwards failed assertions to it.
 */
#include "vantrel/src/aax/AAX_CHostServices.h"

#include <atomic>

namespace
{
std::atomic<AAX_IHostServices*> gHostServices{nullptr};
}

void AAX_CHostServices::Set(AAX_IHostServices* services)
{
    // Release pairs with the acquire in Get, so readers see a fully built object.
    gHostServices.store(services, std::memory_order_release);
}

AAX_IHostServices* AAX_CHostServices::Get()
{
    return gHostServices.load(std::memory_order_acquire);
}

void AAX_CHostServices::HandleAssertFailure(const char* file, std::int32_t line, const char* note, std::int32_t flags)
{
    if (AAX_IHostServices* services = Get())
        services->HandleAssertFailure(file, line, note, flags);
}
