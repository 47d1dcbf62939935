// The VST 2 entry points of the plug-in module. The module adds this source
// to its own; it needs the module's GetPluginFactory.

#include "wrapperlib/src/VST2/Vst2Adapter.h"

#include "pluginterfaces/base/ipluginbase.h"

using Veloran::WrapperLib::Vst2::AEffect;
using Veloran::WrapperLib::Vst2::HostCallback;

extern "C" SMTG_EXPORT_SYMBOL AEffect* VSTPluginMain(HostCallback hostCallback)
{
    // A host that gives no VST version gets no effect, before the factory
    // is even made.
    if (!hostCallback || hostCallback(nullptr, Veloran::WrapperLib::Vst2::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    // The adapter keeps its own reference to the factory.
    Steinberg::IPtr<Steinberg::IPluginFactory> factory = Steinberg::owned(GetPluginFactory());
    return Veloran::WrapperLib::Vst2CreateEffect(hostCallback, factory);
}

// The older export name that VST 2 hosts on Linux look for, "main"; it cannot
// be written as a C++ function name, hence the assembler name.
extern "C" SMTG_EXPORT_SYMBOL AEffect* Vst2LegacyMain(HostCallback hostCallback) __asm__("main");
extern "C" AEffect* Vst2LegacyMain(HostCallback hostCallback)
{
    return VSTPluginMain(hostCallback);
}
