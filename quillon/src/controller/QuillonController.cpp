/*
 * Connects the product to a VST 3 host. The host asks for the module's factory, which creates
 * either the controller or the compatibility object, and the controller in turn supplies the
 * preset converter, the editor and the product's own parameter action. All callers share one
 * factory through a global pointer guarded by a mutex; when it is destroyed with no controller
 * left alive, the remaining threads are stopped.
 */
#include "quillon/src/controller/QuillonController.h"

#include "basictools/Log.h"
#include "basictools/ThreadTeardown.h"
#include "quillon/src/controller/NaturalReleaseLinkConverter.h"
#include "quillon/src/controller/QuillonPresetConverter.h"
#include "quillon/src/controller/QuillonUIBuilder.h"
#include "wrapperlib/src/GUI/PluginEditor.h"
#include "wrapperlib/src/GUI/RidedViewComp.h"
#include "wrapperlib/src/VST3/PluginCompatibility.h"
#include "wrapperlib/src/VST3/PluginFactory.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <cstring>
#include <mutex>

namespace Veloran::Quillon
{
using namespace Steinberg;

// Hosts store this id in saved projects, so changing it would keep them from finding the plug-in
// again.
const TUID kComponentClassId = {'n', 'r', 'l', 'V', 'V', 'A', 'S', 'I', 'T', 'k', 'r', 'n', 'P', 'r', 'o', 'c'};
const TUID kCompatibilityClassId = {
    static_cast<char>(0x6A), static_cast<char>(0x4B), static_cast<char>(0xFD), static_cast<char>(0x4A),
    static_cast<char>(0xD7), static_cast<char>(0x35), static_cast<char>(0x40), static_cast<char>(0xC2),
    static_cast<char>(0xA5), static_cast<char>(0xC3), static_cast<char>(0x14), static_cast<char>(0x14),
    static_cast<char>(0xFB), static_cast<char>(0x7D), static_cast<char>(0x15), static_cast<char>(0xE6)};

QuillonController::QuillonController() = default;
QuillonController::~QuillonController() = default;

WrapperLib::VersionnedPresetConverter& QuillonController::GetPresetConverter()
{
    return QuillonPresetConverter::GetInstance();
}

std::string QuillonController::EditorFileFor(const std::string& guiXml)
{
    static constexpr std::string_view kGui = "_gui.xml";
    // The length is checked first, because the subtraction would wrap around for a shorter name. A
    // name without the ending is returned unchanged.
    if (guiXml.size() < kGui.size() || guiXml.compare(guiXml.size() - kGui.size(), kGui.size(), kGui) != 0)
        return guiXml;
    // "Piano_gui.xml" becomes "Piano_editor.xml"; a folder in front is kept.
    return guiXml.substr(0, guiXml.size() - kGui.size()) + kEditorFileSuffix;
}

std::unique_ptr<WrapperLib::IEditorHost> QuillonController::CreateEditorHost()
{
    WrapperLib::PluginEditor::Builds builds;
    builds.mMakeBuilder = [](WrapperLib::BaseController& controller,
                             JuceVeloranLib::DeclarativeUI::SmartComponent* root, unsigned slot) {
        return std::unique_ptr<WrapperLib::RidedUIBuilder>(
            std::make_unique<JuceVeloranLib::Quillon::QuillonUIBuilder>(controller, root, slot));
    };
    builds.mEditorFile = &EditorFileFor;
    return std::make_unique<WrapperLib::PluginEditor>(*this, std::move(builds));
}

std::unique_ptr<WrapperLib::IParamAction> QuillonController::CreateProductAction(
    const WrapperLib::ActionCreation& creation)
{
    if (creation.mElementName == NaturalReleaseLinkConverter::kElementName)
        return NaturalReleaseLinkConverter::Create(creation);
    return nullptr;
}

FUnknown* CreatePluginInstance(void*)
{
    try
    {
        // The host calls this through a plain function pointer, so no exception may leave it; a
        // failure becomes a null result.
        auto* component = new QuillonController();
        return static_cast<Vst::IEditController*>(component);
    }
    catch (...)
    {
        VLOG("internal", 4, "could not create instance of controller\n");
        return nullptr;
    }
}

FUnknown* CreatePluginCompatibility(void*)
{
    try
    {
        return new WrapperLib::PluginCompatibility(kComponentClassId, kVst2UniqueId, kProductName);
    }
    catch (...)
    {
        return nullptr;
    }
}

namespace
{
WrapperLib::FactoryClass MakeClass(const TUID cid, const char* category, WrapperLib::CreateInstanceFunction create)
{
    WrapperLib::FactoryClass info;
    // A TUID is a plain array and can't be assigned, so its 16 bytes are copied.
    std::memcpy(info.mCid, cid, sizeof(TUID));
    info.mCardinality = PClassInfo::kManyInstances;
    info.mCategory = category;
    info.mName = kProductName;
    info.mClassFlags = 0;
    info.mSubCategories = "Instrument|Synth";
    info.mVersion = kProductVersion;
    info.mSdkVersion = "VST 3.7.5";
    info.mCreate = create;
    return info;
}

// The process-wide factory; forgotten when the host releases its last
// reference, so a later call builds a new one instead of reusing a freed one.
WrapperLib::PluginFactory* gFactory = nullptr;
// Guards gFactory, which may be read and replaced by different threads.
std::mutex gFactoryMutex;

void ForgetFactory(WrapperLib::PluginFactory* factory)
{
    {
        // The lock covers only the pointer and is released before the threads are stopped, so that
        // wait doesn't block a caller asking for the factory.
        std::lock_guard lock(gFactoryMutex);
        // The pointer may already name a newer factory: if a caller found this one at count 0 and
        // built another, clearing it here would lose the new one.
        if (gFactory == factory)
            gFactory = nullptr;
    }
    // The host let go of the factory after its last instance: nothing of
    // the module may run on once this returns.
    if (WrapperLib::BaseController::GetLivingCount() == 0)
        ThreadTeardown::StopAll();
}
} // namespace
} // namespace Veloran::Quillon

Steinberg::IPluginFactory* GetQuillonPluginFactory()
{
    using namespace Veloran::Quillon;
    using namespace Steinberg;
    std::lock_guard lock(gFactoryMutex);
    if (gFactory != nullptr)
    {
        // A count that comes back as 1 was 0: that factory is being deleted.
        if (gFactory->addRef() > 1)
            return gFactory;
        gFactory = nullptr;
    }
    try
    {
        auto* factory = new Veloran::WrapperLib::PluginFactory(kVendor, kVendorUrl, kVendorEmail,
                                                               Steinberg::PFactoryInfo::kUnicode);
        factory->SetOnDestroy(&ForgetFactory);
        // Static, so the class descriptions are made once and serve each later factory too. This
        // single class is the whole component; no separate controller class is registered.
        static const Veloran::WrapperLib::FactoryClass componentClass =
            MakeClass(kComponentClassId, kVstAudioEffectClass, &CreatePluginInstance);
        factory->RegisterClass(componentClass);
        static const Veloran::WrapperLib::FactoryClass compatibilityClass =
            MakeClass(kCompatibilityClassId, "Plugin Compatibility Class", &CreatePluginCompatibility);
        factory->RegisterClass(compatibilityClass);
        // No reference is taken for the global pointer. One would keep the count from ever
        // reaching 0, and ForgetFactory would never run.
        gFactory = factory;
        return factory;
    }
    catch (...)
    {
        return nullptr;
    }
}
