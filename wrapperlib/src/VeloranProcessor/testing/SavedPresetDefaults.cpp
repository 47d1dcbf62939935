/*
 * Loads an instrument's description through a ContentLoader and gathers the default values of its
 * preset parameters into a map. The loader leaves its result in the process-wide
 * InstrumentParamDescArray, from which the descriptors are then read. The resources folder set for
 * the load is process-wide too and is not restored afterwards.
 */
#include "wrapperlib/src/VeloranProcessor/testing/SavedPresetDefaults.h"

#include "basictools/CSingleton.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"

#include <filesystem>

namespace Veloran::WrapperLib
{
bool ReadSavedPresetDefaults(const std::string& contentFolder, std::uint32_t instrument,
                             std::map<std::string, float>& values, std::string& error)
{
    namespace fs = std::filesystem;
    const fs::path content = fs::absolute(contentFolder);
    const fs::path path = content / (JuceVeloranLib::GetInstrumentName(instrument, true) + ".xml");
    CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(content.string());
    auto loader = ContentLoader::CreateContentLoader(static_cast<std::int32_t>(instrument), true, {});
    std::string host = "preset defaults";
    if (loader->Load(path.string(), &host) != Veloran::kLoadRead)
    {
        // The caller's map is still untouched on this path, since it is cleared only after a
        // successful load.
        error = "could not read " + path.string();
        return false;
    }
    const InstrumentParamDesc& descriptions = CSingleton<InstrumentParamDescArray>::GetInstance()->Get(instrument);
    // The component leaves these out of a preset as well, or writes them only
    // once the user changed a macro.
    constexpr std::uint32_t kNotWritten =
        kParamFlagResetOnLoad | kParamFlagOptimizeSave | kParamFlagSavedInPresetIfUserChangeMacro;
    values.clear();
    // A descriptor needs the saved flag, none of the excluded flags and a float default. emplace
    // keeps the first entry of a repeated name, so a VST parameter wins over an internal one.
    for (const ParameterDescriptorList* list :
         {&descriptions.mVstParamDescriptors, &descriptions.mInternalParamDescriptors})
        for (const ParameterDescriptor& descriptor : *list)
            if ((descriptor.mFlags & kParamFlagSavedInPreset) != 0 && (descriptor.mFlags & kNotWritten) == 0 &&
                descriptor.mDefaultValue.IsFloat())
                values.emplace(descriptor.mName, descriptor.mDefaultValue.GetFloat());
    // A description that loads but yields nothing counts as a failure, with the map left empty.
    if (values.empty())
    {
        error = "no preset parameters in " + path.string();
        return false;
    }
    return true;
}
} // namespace Veloran::WrapperLib
