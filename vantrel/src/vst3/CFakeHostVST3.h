/*
 * Declares the host object and the editor frame it hands to the plug-in. The host is constructed
 * first, then Init creates the instance and Setup prepares it for processing; Quit or the
 * destructor takes it down. The frame is reference counted because the plug-in may hold it too,
 * whereas the host owns its loader outright.
 */
#pragma once

// The fake host for a VST 3 plug-in: loads the library, finds the
// instrument's class in its factory and holds the instance in a CVST3Loader;
// every fake-host operation goes through the loader. CPlugFrame is the frame
// through which the plug-in's editor asks the AAX view container for a size.

#include "basictools/DyLib.h"
#include "vantrel/src/IFakeHost.h"
#include "vantrel/src/vst3/CHandleMidi.h"
#include "vantrel/src/vst3/CVST3Loader.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"

#include <atomic>
#include <memory>
#include <string>

class CPlugFrame final : public Steinberg::IPlugFrame
{
public:
    explicit CPlugFrame(AAX_IViewContainer* container) : mContainer(container) {}
    virtual ~CPlugFrame() = default;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

private:
    // Starts at 1 for the creator, who must call release() instead of delete.
    std::atomic<Steinberg::uint32> mRefCount{1};
    AAX_IViewContainer* mContainer;
};

// ITargets is inherited privately: only this class can pass itself to CHandleMidi as the source of
// the MIDI parameter lookups.
class CFakeHostVST3 final : public IFakeHost, private CHandleMidi::ITargets
{
public:
    CFakeHostVST3(IFakeHostOwner* owner, const std::string& path);
    ~CFakeHostVST3() override;

    void Init() override;
    void Setup() override;
    void Quit() override;
    std::string GetVendorString() override;
    std::string GetVendorVersion() override;
    std::int32_t GetUniqueID() override { return 0; }
    std::int32_t GetParameterCount() override;
    bool GetParameterInfo(std::int32_t index, std::string& name, double& value, bool& automatable) override;
    void Process(AlgorithmContext* context) override;
    void AddInputChangeForProcessing(std::int32_t id, double value) override;
    void SetParameter(std::int32_t id, double value) override;
    void CloseEditor() override;
    void CreateGUI(AAX_IViewContainer* container) override;
    void GetViewSize(float* width, float* height) override;
    std::int32_t OnTimer() override;
    bool GetState(std::uint32_t* size, void* data) override;
    bool SetState(std::uint32_t size, const void* data) override;
    std::int32_t GetInputLayout() override;
    void ArrangeMonoInput(bool monoOutput) override;
    std::int32_t GetBypassParameterIndex() override;
    std::string GetBypassParameterID() override;
    std::int32_t GetOutputChannelCount() override;

private:
    bool HasMidiTables() const override;
    std::int32_t GetMidiCCParam(int channel, int controller) const override;
    std::int32_t GetProgramChangeParam(int channel) const override;
    std::int32_t GetProgramChangeSteps(int channel) const override;

    // Declared before the other members so that it is destroyed after them, while code from the
    // library may still be needed.
    Veloran::DyLib mLibrary;
    // True once EnterModule has succeeded, which obliges the destructor to call ExitModule.
    bool mEntered = false;
    // Null if the module could not be used; otherwise this host holds two references until its
    // destructor.
    Steinberg::IPluginFactory* mFactory = nullptr;
    Steinberg::PClassInfo mClassInfo{};
    Steinberg::PClassInfo2 mClassInfo2{};
    std::unique_ptr<CVST3Loader> mLoader;
    // Counted reference from createView, released in CloseEditor.
    Steinberg::IPlugView* mPlugView = nullptr;
    bool mViewAttached = false;
    CPlugFrame* mPlugFrame = nullptr;
    // Passed to CHandleMidi in Process and emptied in OnTimer.
    MidiParamQueue mMidiParamQueue;
};
