#pragma once

// The exported entry points of an AAX plug-in library, as C functions, and
// their pointer types for a host that looks them up with dlsym. The host
// passes its host object (which answers the host services) to each.

#include "vantrel/src/aax/AAX_CRecordingCollection.h"

#include <cstdint>

extern "C"
{
    // Once after loading: the host services become the assertion hook.
    AAX_Result ACFStartup(IACFUnknown* host);
    // Once before unloading: the description is freed.
    AAX_Result ACFShutdown(IACFUnknown* host);
    // Describes the library's effects; the collection stays valid until ACFShutdown.
    AAX_Result ACFRegisterPlugin(IACFUnknown* host, const AAX_CRecordingCollection** collection);
    // The described effect of the given id.
    AAX_Result ACFRegisterComponent(IACFUnknown* host, const char* effectID,
                                    const AAX_CRecordingEffectDescriptor** effect);
    // The creation procedure of an effect (parameters or GUI).
    AAX_Result ACFGetClassFactory(IACFUnknown* host, const char* effectID, std::int32_t procID, void** procedure);
    // AAX_SUCCESS when no instance is alive, 1 otherwise.
    AAX_Result ACFCanUnloadNow(IACFUnknown* host);
    AAX_Result ACFGetSDKVersion(std::uint64_t* version);
}

using ACFStartupProc = AAX_Result (*)(IACFUnknown*);
using ACFShutdownProc = AAX_Result (*)(IACFUnknown*);
using ACFRegisterPluginProc = AAX_Result (*)(IACFUnknown*, const AAX_CRecordingCollection**);
using ACFRegisterComponentProc = AAX_Result (*)(IACFUnknown*, const char*, const AAX_CRecordingEffectDescriptor**);
using ACFGetClassFactoryProc = AAX_Result (*)(IACFUnknown*, const char*, std::int32_t, void**);
using ACFCanUnloadNowProc = AAX_Result (*)(IACFUnknown*);
using ACFGetSDKVersionProc = AAX_Result (*)(std::uint64_t*);

// The version of these definitions that ACFGetSDKVersion answers.
constexpr std::uint64_t kVantrelAAXDefinitionsVersion = 0x0001000000000000ULL;
