#pragma once

#include "basictools/ProductInfo.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include "pluginterfaces/base/funknown.h"

#include <cstdint>
#include <string>

namespace Veloran::Quillon
{
// The product's component.
class QuillonController : public WrapperLib::BaseController
{
public:
    QuillonController();
    ~QuillonController() override;

    // The product's converter of older presets.
    WrapperLib::VersionnedPresetConverter& GetPresetConverter() override;
    // "natural_release_link_converter"; nothing for any other element.
    std::unique_ptr<WrapperLib::IParamAction> CreateProductAction(const WrapperLib::ActionCreation& creation) override;
    // The editor, built by the instrument's UI builder from the wrapper
    // beside the instrument's GUI XML file.
    std::unique_ptr<WrapperLib::IEditorHost> CreateEditorHost() override;
    // The wrapper that names the instrument's GUI XML file: "<instrument>_editor.xml".
    static constexpr const char* kEditorFileSuffix = "_editor.xml";
    static std::string EditorFileFor(const std::string& guiXml);
};

// The component's class id: the 16 bytes of "nrlVVASITkrnProc".
extern const Steinberg::TUID kComponentClassId;
// The compatibility class's id.
extern const Steinberg::TUID kCompatibilityClassId;
// The unique id of the VST 2 build ("Tkrn").
inline constexpr std::uint32_t kVst2UniqueId = 0x546B726E;
inline constexpr const char* kProductName = ProductInfo::kName;
inline constexpr const char* kProductVersion = ProductInfo::kVersion;
inline constexpr const char* kVendor = "Veloran";
inline constexpr const char* kVendorUrl = "https://www.veloran.example";
inline constexpr const char* kVendorEmail = "support@veloran.example";

// Create functions of the two factory classes (context ignored).
Steinberg::FUnknown* CreatePluginInstance(void* context);
Steinberg::FUnknown* CreatePluginCompatibility(void* context);
} // namespace Veloran::Quillon

// The factory of the plug-in module, one more reference for each caller.
Steinberg::IPluginFactory* GetQuillonPluginFactory();
