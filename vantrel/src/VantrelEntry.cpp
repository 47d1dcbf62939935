// The library's exported entry points.

#include "basictools/ThreadTeardown.h"
#include "vantrel/src/VantrelGuard.h"
#include "vantrel/src/Vantrel_Describe.h"
#include "vantrel/src/Vantrel_Parameters.h"
#include "vantrel/src/aax/AAX_CHostServices.h"
#include "vantrel/src/aax/AAX_Exports.h"

#include <memory>
#include <mutex>

namespace
{
// Guards gCollection and gDescriptionResult, which the entry points share.
std::mutex gDescriptionMutex;
// Owns the descriptors whose addresses the entry points hand to the host; those addresses are
// valid until ACFShutdown resets it.
std::unique_ptr<AAX_CRecordingCollection> gCollection;
AAX_Result gDescriptionResult = AAX_ERROR_NULL_OBJECT;

// Builds the description on the first call and answers later calls from the stored collection and
// result. After ACFShutdown the next call builds it anew.
const AAX_CRecordingCollection* Describe(AAX_Result& result)
{
    std::lock_guard<std::mutex> lock(gDescriptionMutex);
    if (!gCollection)
    {
        gDescriptionResult = VantrelGuarded<AAX_Result>("GetEffectDescriptions", AAX_ERROR_NULL_OBJECT, [] {
            // Stored before the effects are described: if describing then fails, the collection
            // exists, so later calls repeat the stored error instead of describing again.
            gCollection = std::make_unique<AAX_CRecordingCollection>();
            return GetEffectDescriptions(gCollection.get());
        });
    }
    result = gDescriptionResult;
    return gCollection.get();
}

void UseHost(IACFUnknown* host)
{
    // Services already set are kept, so a later entry point does not replace what ACFStartup
    // found. The entry points call this before Describe, which may need the services to report a
    // failed assertion.
    if (host != nullptr && AAX_CHostServices::Get() == nullptr)
        AAX_CHostServices::Set(static_cast<AAX_IHostServices*>(host->QueryInterface(IID_AAX_IHostServices)));
}
} // namespace

extern "C"
{
    __attribute__((visibility("default"))) AAX_Result ACFStartup(IACFUnknown* host)
    {
        AAX_CHostServices::Set(
            host != nullptr ? static_cast<AAX_IHostServices*>(host->QueryInterface(IID_AAX_IHostServices)) : nullptr);
        return AAX_SUCCESS;
    }

    __attribute__((visibility("default"))) AAX_Result ACFShutdown(IACFUnknown*)
    {
        {
            // The inner block ends the lock before the threads are stopped, so they are not waited
            // for while it is held.
            std::lock_guard<std::mutex> lock(gDescriptionMutex);
            gCollection.reset();
        }
        // The host unloads the module next: none of its threads may run on.
        Veloran::ThreadTeardown::StopAll();
        AAX_CHostServices::Set(nullptr);
        return AAX_SUCCESS;
    }

    __attribute__((visibility("default"))) AAX_Result ACFRegisterPlugin(IACFUnknown* host,
                                                                        const AAX_CRecordingCollection** collection)
    {
        if (collection == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        UseHost(host);
        AAX_Result result = AAX_SUCCESS;
        *collection = Describe(result);
        return result;
    }

    __attribute__((visibility("default"))) AAX_Result ACFRegisterComponent(
        IACFUnknown* host, const char* effectID, const AAX_CRecordingEffectDescriptor** effect)
    {
        if (effect == nullptr || effectID == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        UseHost(host);
        AAX_Result result = AAX_SUCCESS;
        // The result is not looked at here: what counts is whether the collection holds the
        // effect. FindEffect decides the answer.
        const AAX_CRecordingCollection* collection = Describe(result);
        *effect = collection != nullptr ? collection->FindEffect(effectID) : nullptr;
        return *effect != nullptr ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT;
    }

    __attribute__((visibility("default"))) AAX_Result ACFGetClassFactory(IACFUnknown* host, const char* effectID,
                                                                         std::int32_t procID, void** procedure)
    {
        if (procedure == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        *procedure = nullptr;
        const AAX_CRecordingEffectDescriptor* effect = nullptr;
        // Success from ACFRegisterComponent means that effect is not null, so it can be used below
        // without another test. A null effectID is refused there too.
        const AAX_Result result = ACFRegisterComponent(host, effectID, &effect);
        if (result != AAX_SUCCESS)
            return result;
        *procedure = effect->FindProc(static_cast<AAX_EProcPtrID>(procID));
        return *procedure != nullptr ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT;
    }

    __attribute__((visibility("default"))) AAX_Result ACFCanUnloadNow(IACFUnknown*)
    {
        // One instance with its GUI open counts as 2; both must be destroyed before the answer
        // turns from 1 to success.
        return Vantrel_LiveObjectCount() == 0 ? AAX_SUCCESS : 1;
    }

    __attribute__((visibility("default"))) AAX_Result ACFGetSDKVersion(std::uint64_t* version)
    {
        if (version == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        *version = kVantrelAAXDefinitionsVersion;
        return AAX_SUCCESS;
    }
}
