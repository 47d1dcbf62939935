// The entry points of the plug-in module; the only symbols it exports.

#include "basictools/ThreadTeardown.h"
#include "quillon/src/controller/QuillonController.h"

#include "pluginterfaces/base/ipluginbase.h"

extern "C"
{
    SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
    {
        return GetQuillonPluginFactory();
    }

    // The host calls these once after loading and once before unloading the module.
    SMTG_EXPORT_SYMBOL bool ModuleEntry(void*)
    {
        return true;
    }

    // Every thread the module started ends before the host may unload it.
    SMTG_EXPORT_SYMBOL bool ModuleExit()
    {
        Veloran::ThreadTeardown::StopAll();
        return true;
    }
}
