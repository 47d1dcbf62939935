#include "basictools/Log.h"
#include "basictools/ProductInfo.h"
#include "basictools/Timing.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/SoundDesignManager/Window/SoundDesignerWindow.h"
#include "wrapperlib/src/Params/ReservedParamIdTable.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerInternals.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

// The editor side of the component: the host's createView, the view's
// attach, remove and destroy notifications, and the views of the further
// instrument slots inside the main GUI.

namespace Veloran::WrapperLib
{
using namespace Steinberg;

namespace
{
// An editor notice's text, then where it comes from.
std::string EditorTrace(const char* text, int line, const char* operation)
{
    return text + ComponentInternals::ComponentSourceLocation(line, operation);
}

constexpr const char* kEditorDestroyed = "Veloran::WrapperLib::BaseController::editorDestroyed";

// The product row of an instrument name: its full name first, then its plain name.
std::int32_t ProductIdOf(const std::string& instrumentName)
{
    const std::int32_t byKey = JuceVeloranLib::GetInstrumentIndexFromKey(instrumentName);
    return byKey != 0 ? byKey : JuceVeloranLib::GetInstrumentIndexFromName(instrumentName);
}
} // namespace

IPlugView* PLUGIN_API BaseController::createView(FIDString)
{
    IPlugView* view = nullptr;
    try
    {
        PluginMessageLoop::GetInstance().RunLocked([&] {
            SetGuiBuilding(true);
            VLOG("init", 0, EditorTrace("In : ", __LINE__, "Veloran::WrapperLib::BaseController::createView"));
            {
                CTiming timing("Create View", 2, true);
                try
                {
                    if (mEditorHost == nullptr && mInitialized)
                        mEditorHost = CreateEditorHost();
                    if (mEditorHost != nullptr)
                        view = mEditorHost->CreateView();
                }
                catch (const std::exception& e)
                {
                    VLOG("internal", 4, "exception caught when creating view :", e.what());
                }
                catch (...)
                {
                    VLOG("internal", 4, "non std exception caught when creating view");
                }
            }
            if (view != nullptr)
            {
                mPlugView = view;
                VLOG("init", 0, EditorTrace("Out : ", __LINE__, "Veloran::WrapperLib::BaseController::createView"));
            }
            else
                VLOG("gui", 4, "gui not loaded");
            SetGuiBuilding(false);
        });
    }
    catch (...)
    {
        VLOG("internal", 4, "non std exception caught when creating view");
    }
    return view;
}

void BaseController::editorAttached(Vst::EditorView*)
{
    VLOG("init", 0, EditorTrace("In : ", __LINE__, "Veloran::WrapperLib::BaseController::editorAttached"));
    SetGuiVisible(true);
}

void BaseController::editorRemoved(Vst::EditorView*)
{
    VLOG("exit", 0, EditorTrace("In : ", __LINE__, "Veloran::WrapperLib::BaseController::editorRemoved"));
    SetGuiVisible(false);
}

void BaseController::editorDestroyed(Vst::EditorView* editor)
{
    VLOG("exit", 0, EditorTrace("In : ", __LINE__, kEditorDestroyed));
    if (editor == nullptr)
        VLOG("gui", 4, EditorTrace("inView is null", __LINE__, kEditorDestroyed));
    if (mPlugView == nullptr)
    {
        VLOG("gui", 4, EditorTrace("mPlugView already destroyed and null", __LINE__, kEditorDestroyed));
        return;
    }
    if (editor == nullptr)
        VLOG("gui", 3,
             EditorTrace("mPlugView != null but inView == null -> we delete mPlugView anyway", __LINE__,
                         kEditorDestroyed));
    // Only a view the host still holds is forgotten; an older one going
    // away later leaves the current one alone.
    IPlugView* destroyed = editor != nullptr ? static_cast<IPlugView*>(editor) : mPlugView;
    if (destroyed == mPlugView || editor == nullptr)
        mPlugView = nullptr;
    if (mEditorHost != nullptr)
        mEditorHost->ForgetView(destroyed);
    VLOG("exit", 0, EditorTrace("Out : ", __LINE__, kEditorDestroyed));
}

void BaseController::SetGuiVisible(bool visible)
{
    mSlotGuiVisible[0] = visible;
    if (!mInitialized || mTerminating)
        return;
    const ParamValue value(visible ? 1.0f : 0.0f);
    if (HasReservedInternalParam(kReservedInternalGUIVisible, 0))
        performEdit(kChangeSourceInternal, GetReservedInternalParamInterface(kReservedInternalGUIVisible, 0).GetId(),
                    value);
    // The part being edited shows inside the same editor.
    const std::int32_t part = mPresetManager != nullptr ? mPresetManager->GetCurrentSlot() : 0;
    if (part <= 0 || part >= static_cast<std::int32_t>(kSlotCount) || mSlotInstrumentIds[part] == 0)
        return;
    if (const auto id =
            mReservedIds.GetReservedInternalParamId(static_cast<std::uint32_t>(part), kReservedInternalGUIVisible))
        performEdit(kChangeSourceInternal, *id, value);
}

bool BaseController::BuildGui(bool light)
{
    // One flag for the whole build: the builder's flags (6 records the
    // components used, 2 alone only makes unknown parameter names errors)
    // and the image paths' case check. The editor builds a light build as a
    // full one.
    if (mEditorHost == nullptr && mInitialized)
        mEditorHost = CreateEditorHost();
    return mEditorHost != nullptr && mEditorHost->BuildGui(light, light);
}

std::string BaseController::GetVersionText()
{
    return ProductInfo::kVersion;
}

std::string VersionMismatchMessage(const std::string& version, const std::string& resourcesVersion)
{
    if (resourcesVersion.empty())
        return {};
    // A description keeps the version it was generated for; a minor or build
    // step of either side still fits, another major release does not.
    const auto major = [](const std::string& text) { return text.substr(0, text.find('.')); };
    if (major(version) == major(resourcesVersion))
        return {};
    return "The instrument version (" + version + ") does not match its resources version (" + resourcesVersion +
           ").\n\nTo resolve this issue:\n" +
           "- Open the Veloran Software Center and go to 'My Preferences > 'Folders'\n" +
           "- Make sure the VST paths matches the plugin folder defined in your DAW.\n" +
           "- Reinstall the instrument from the Veloran Software Center with the 'Reinstall' button.";
}

bool BaseController::RefreshView()
{
    if (mPlugView == nullptr || mEditorHost == nullptr)
        return false;
    SetGuiBuilding(true);
    struct BuildingMark
    {
        BaseController& mComponent;
        ~BuildingMark()
        {
            if (mComponent.IsAnySlotViewBuilding())
                mComponent.SetGuiBuilding(false);
        }
    } mark{*this};
    return mEditorHost->RebuildGui();
}

bool BaseController::BuildSlotView(std::uint32_t slot, const std::string& instrumentName, bool sidePanel, bool light)
{
    // Slot 0's view is the main GUI itself.
    if (slot == 0 || slot >= kSlotCount)
        return false;
    // A superseded instrument keeps no side panel of its own.
    if (sidePanel && JuceVeloranLib::InstrumentUpgrades.count(ProductIdOf(instrumentName)) != 0)
        return true;
    if (mPresetManager != nullptr)
        mPresetManager->SendStatsEvent("GUI", "Open Instrument", nlohmann::json(instrumentName), 1);
    // Cleared however the build ends: a mark left set would make the
    // component loading for good.
    std::atomic<bool>& building = mInstrumentSlots[IProcessController::kPrimaryTable][slot].mRecord.mGuiBuilding;
    building = true;
    struct BuildingMark
    {
        std::atomic<bool>& mMark;
        ~BuildingMark() { mMark = false; }
    } mark{building};
    const bool built = mEditorHost != nullptr && mEditorHost->BuildSlotView(slot, instrumentName, sidePanel, light);
    // Only a view that was built is shown.
    if (built && !sidePanel)
    {
        mSlotGuiVisible[slot] = true;
        if (const auto id = mReservedIds.GetReservedInternalParamId(slot, kReservedInternalGUIVisible))
            performEdit(kChangeSourceInternal, *id, ParamValue(1.0f));
    }
    return built;
}

void BaseController::CloseSlotView(std::uint32_t slot, bool notify)
{
    if (slot == 0 || slot >= kSlotCount)
        return;
    if (mEditorHost != nullptr)
    {
        PluginMessageLoop& loop = PluginMessageLoop::GetInstance();
        if (loop.IsMessageThreadOrLocked())
        {
            mEditorHost->CloseSlotView(slot);
            mSlotViewNames[slot].clear();
        }
        else
        {
            // A slot reset on the preset loader's thread: the GUI goes on
            // the message thread, the posted call holding the component.
            addRef();
            if (!loop.Post([this, slot] {
                    if (mEditorHost != nullptr)
                        mEditorHost->CloseSlotView(slot);
                    mSlotViewNames[slot].clear();
                    release();
                }))
                release();
        }
    }
    mSlotGuiVisible[slot] = false;
    if (notify && !mTerminating)
        if (const auto id = mReservedIds.GetReservedInternalParamId(slot, kReservedInternalGUIVisible))
            performEdit(kChangeSourceInternal, *id, ParamValue(0.0f));
}

void BaseController::CloseExtraSlotViews()
{
    // The GUI that the views were to be built into goes.
    CancelPendingSlotViewBuilds();
    for (std::uint32_t slot = 1; slot < kSlotCount; ++slot)
        CloseSlotView(slot, true);
}

JuceVeloranLib::DeclarativeUI::IParameterControllerGenerator& BaseController::GetUIBuilder(std::uint32_t slot)
{
    JuceVeloranLib::DeclarativeUI::IParameterControllerGenerator* builder =
        mEditorHost != nullptr ? mEditorHost->GetUIBuilder(slot) : nullptr;
    if (builder == nullptr)
        throw std::runtime_error("No UI builder available for this slot idx: " + std::to_string(slot));
    return *builder;
}

bool BaseController::CanBuildSlotGui(std::uint32_t slot) const
{
    return (slot == 1 || slot == 2) && mSlotInstrumentIds[slot] != 0;
}

void BaseController::ShowSlotEditor(std::int32_t part)
{
    if (part == 1 || part == 2)
        RebuildSlotGui(static_cast<std::uint32_t>(part));
}

void BaseController::RebuildSlotGui(std::uint32_t slot)
{
    if ((slot != 1 && slot != 2) || mPresetManager == nullptr)
        return;
    PluginMessageLoop& loop = PluginMessageLoop::GetInstance();
    if (!loop.IsMessageThreadOrLocked())
    {
        addRef();
        if (!loop.Post([this, slot] {
                RebuildSlotGui(slot);
                release();
            }))
            release();
        return;
    }
    if (mEditorHost == nullptr || !mEditorHost->IsGuiBuilt())
        return;
    const std::uint32_t instrument = mSlotInstrumentIds[slot];
    const std::string name = instrument != 0 ? JuceVeloranLib::GetInstrumentName(instrument, true) : std::string();
    const auto part = static_cast<std::int32_t>(slot);
    if (JuceVeloranLib::SoundDesignManager::SoundDesignerWindow* window = mEditorHost->GetSoundDesignWindow())
    {
        window->mSlotEdited(part);
        window->SetPartName(name);
    }
    // The slot shows that instrument already.
    if (!name.empty() && name == mSlotViewNames[slot] && mSlotGuiVisible[slot])
    {
        if (JuceVeloranLib::SoundDesignManager::SoundDesignerWindow* window = mEditorHost->GetSoundDesignWindow())
            window->RefreshAfterRebuild(part, false);
        return;
    }
    mEditorHost->BeginSlotLoad(slot, name);
    CloseSlotView(slot, true);
    // The desktop settles after the close before the new view is built; the
    // message thread goes on meanwhile.
    mSlotViewBuildPending[slot] = true;
    if (mMessageListener == nullptr)
        BuildPendingSlotView(slot);
    else
        mMessageListener->startTimer(BaseControllerMessageListener::BuildSlotViewTimer(slot), kSlotSettleMs);
}

void BaseController::BuildPendingSlotView(std::uint32_t slot)
{
    // Only what is still to be built: a GUI rebuilt meanwhile took the wait along.
    if ((slot != 1 && slot != 2) || !mSlotViewBuildPending[slot])
        return;
    mSlotViewBuildPending[slot] = false;
    // The editor or its GUI went meanwhile: nothing is left to build into.
    if (mTerminating || mEditorHost == nullptr || !mEditorHost->IsGuiBuilt())
        return;
    const std::uint32_t instrument = mSlotInstrumentIds[slot];
    const std::string name = instrument != 0 ? JuceVeloranLib::GetInstrumentName(instrument, true) : std::string();
    const auto part = static_cast<std::int32_t>(slot);
    IEditorHost::SlotGuiResult result = IEditorHost::SlotGuiResult::kNotActivated;
    if (CanBuildSlotGui(slot))
    {
        if (BuildSlotView(slot, name, false, false))
        {
            mSlotViewNames[slot] = name;
            result = IEditorHost::SlotGuiResult::kLoaded;
        }
        else
        {
            VLOG("gui", 4, "Building gui failed for ", name);
            CloseSlotView(slot, true);
            result = IEditorHost::SlotGuiResult::kBuildInvalid;
        }
    }
    // The GUI may have gone with a view closed above.
    if (mEditorHost == nullptr)
        return;
    mEditorHost->EndSlotLoad(slot, result);
    if (JuceVeloranLib::SoundDesignManager::SoundDesignerWindow* window = mEditorHost->GetSoundDesignWindow())
    {
        window->SetSlotBuilt(part, result == IEditorHost::SlotGuiResult::kLoaded);
        window->RefreshAfterRebuild(part, result == IEditorHost::SlotGuiResult::kBuildInvalid);
    }
}

void BaseController::CancelPendingSlotViewBuilds()
{
    for (std::uint32_t slot = 1; slot < kSlotCount; ++slot)
    {
        if (!mSlotViewBuildPending[slot])
            continue;
        mSlotViewBuildPending[slot] = false;
        if (mMessageListener != nullptr)
            mMessageListener->stopTimer(BaseControllerMessageListener::BuildSlotViewTimer(slot));
    }
}

bool BaseController::BuildLightGui(std::uint32_t slot)
{
    if (mPresetManager == nullptr || mEditorHost == nullptr || !mEditorHost->IsGuiBuilt())
        return true;
    if (!CanBuildSlotGui(slot))
        return true;
    // The slot holds an instrument, so its part is active: its closing is told.
    CloseSlotView(slot, true);
    const std::string name = JuceVeloranLib::GetInstrumentName(mSlotInstrumentIds[slot], true);
    if (BuildSlotView(slot, name, true, true))
        return true;
    VLOG("gui", 4, "Building light gui failed for ", name);
    CloseSlotView(slot, true);
    return false;
}
} // namespace Veloran::WrapperLib
