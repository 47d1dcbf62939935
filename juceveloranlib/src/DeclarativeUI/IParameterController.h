#pragma once

#include "basictools/math/mapping/ParamMapping.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class MidiAssignable;
}

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
class SmartComponent;
class IViewControlled;

// The controller of one parameter that a view is bound to: every read and
// write of the view goes through it, and it calls the view back when the
// parameter changes. The plug-in's GUI parameter controller implements it
// over the component; tests use an in-memory one. Message thread.
class IParameterController
{
public:
    static constexpr std::uint32_t kNoParam = 0xFFFFFFFFu;

    explicit IParameterController(std::uint32_t paramId = kNoParam) : mParamId(paramId) {}
    virtual ~IParameterController() = default;
    IParameterController(const IParameterController&) = delete;
    IParameterController& operator=(const IParameterController&) = delete;

    // The current value, normalised to 0..1.
    virtual float GetValue() const = 0;
    // Non-zero for a stepped parameter whose values map to its item list.
    virtual std::int32_t GetParamSteps() const { return GetParamNbDiscreteValues() > 0 ? 1 : 0; }
    // Entries of the parameter's item list; 0 without one.
    virtual std::int32_t GetParamNbDiscreteValues() const = 0;
    // trunc(count * value) in single precision, clamped to 0 .. count - 1; 0
    // when count < 1.
    virtual std::int32_t GetDiscreteValueIndex() const;
    virtual float GetDefaultValue() const { return 0.0f; }
    // -1 when the engine has no such parameter.
    virtual std::int32_t GetParamEngineIndex() const { return -1; }
    virtual std::string GetParamName() const = 0;
    // The description names the parameter.
    virtual bool HasName() const { return !GetParamName().empty(); }
    virtual std::string GetParamDisplayName() const { return GetParamName(); }
    // The current value as display text with its unit.
    virtual std::string GetValueText() const = 0;
    virtual std::string GetDescription() const { return std::string(); }
    // Byte size of a data parameter.
    virtual std::int32_t GetDataSize() const { return 0; }
    // The block of a data parameter; empty for a value parameter.
    virtual std::vector<std::uint8_t> GetData() const { return {}; }
    // The texts of the parameter's item list, in order; empty without one.
    virtual std::vector<std::string> GetItemTexts() const { return {}; }
    // The data block as text, up to the first zero byte that pads it.
    std::string GetDataAsText() const
    {
        const std::vector<std::uint8_t> data = GetData();
        const auto end = std::find(data.begin(), data.end(), std::uint8_t{0});
        return std::string(data.begin(), end);
    }
    virtual std::string GetUnitText() const { return std::string(); }
    // Shown before the parameter's name in MIDI-learn lists.
    virtual std::string GetLabelPrefix() const { return std::string(); }
    virtual ParamMapping GetParamMapping() const { return ParamMapping(); }
    // The value is a block of bytes rather than a float.
    virtual bool IsDataParameter() const { return GetDataSize() > 0; }
    // The description's resetable flag: a view may reset the parameter (a
    // double click), and a mini preset restores it.
    virtual bool IsResettable() const { return true; }
    // A data parameter whose bytes are a sample file path.
    virtual bool IsAudioSamplePath() const { return HasStorageFlag7(); }
    // A data parameter whose bytes name one of the engine's sample streams.
    virtual bool IsStreamData() const { return false; }
    // The description's one-byte flag, passed on as it is (0 when not set).
    virtual std::uint8_t GetDescriptorFlag() const { return 0; }
    // A preset holds the parameter (the description's "savedinpreset").
    virtual bool IsPresetRelevant() const { return true; }
    // What the description's storage flags say of saving: whether a change
    // counts for the preset's modified mark (not so for a parameter flagged
    // "notsetmodified" that neither the state nor a preset holds), and
    // whether a load skips the value the parameter already holds
    // ("optimizeload").
    struct SaveFlags
    {
        bool mCountsAsModification = true;
        bool mOptimizedLoad = false;
    };
    virtual SaveFlags GetSaveFlags() const { return {}; }
    // Bits 7 ("is_audio_sample_path") and 6 ("is_audio_sample_object") of
    // the description's storage flags.
    virtual bool HasStorageFlag7() const { return false; }
    virtual bool HasStorageFlag6() const { return false; }
    // The host's bypass switch.
    virtual bool IsBypass() const { return false; }
    // While the component applies a preset (views then leave derived
    // parameters alone).
    virtual bool IsLoadingPreset() const { return false; }
    // While the component loads a preset or a state, or builds a slot's
    // view: views then leave the parameters they would derive alone.
    virtual bool IsControllerBusy() const { return false; }
    // The preset manager's own flag, as the component answers it.
    virtual bool GetPresetManagerFlag() const { return false; }

    // MIDI learn and macro assignment.
    virtual bool IsMidiLearnable() const { return false; }
    virtual bool IsMappable() const { return false; }
    virtual bool IsMapAssignable() const { return false; }
    // MIDI learn is on and this parameter is the one it learns.
    virtual bool IsSelectedForMidiLearn() const { return false; }
    // Selects (unselect false) or deselects the parameter as the target of a
    // controller assignment.
    virtual bool SetAssignmentSelection(bool /*unselect*/, bool /*flag*/) { return false; }
    // Every press on a bound view is offered here first: the parameter is
    // reported as the one the user picked (the right button removes its
    // assignment while learning; toggleLearn switches learning with it).
    // True when MIDI learn or macro assignment took the press: the view then
    // ignores it and its release.
    virtual bool HandleMidiLearnClick(bool /*rightButton*/, bool /*toggleLearn*/) { return false; }

    // Edits. A gesture (a drag) is BeginEdit, any number of values, EndEdit;
    // the host hears each once. With notify, the view is refreshed at once.
    virtual void BeginEdit() {}
    virtual void EndEdit() {}
    virtual void SetValue(float value, bool notify) = 0;
    virtual void SetData(const std::uint8_t* /*bytes*/, std::int32_t /*length*/, bool /*notify*/) {}
    // Replaces a data block by a view's repair of it: stored only, with no
    // undo step, no report to the host and no listener told.
    virtual void StoreDataQuietly(const std::uint8_t* bytes, std::int32_t length) { SetData(bytes, length, false); }

    // The parameter the controller is bound to; kNoParam when unbound.
    std::uint32_t mParamId;
    // The MIDI-learn state of the binding that uses this controller, not owned.
    MidiAssignable* mMidiAssignable = nullptr;
};

// Creates and rebinds the controllers of views; the GUI builder implements it.
class IParameterControllerGenerator
{
public:
    virtual ~IParameterControllerGenerator() = default;
    // A new controller owned by the caller; it calls view back on changes.
    virtual std::unique_ptr<IParameterController> CreateController(std::uint32_t paramId, SmartComponent* component,
                                                                   IViewControlled* view) = 0;
    // Binds an existing controller to another parameter (kNoParam unbinds it).
    virtual void RebindController(IParameterController* controller, std::uint32_t paramId) = 0;
    // What a controller of the parameter says of it, IsPresetRelevant() and
    // not IsBypass(); a generator that can tell without making one (which
    // registers with the model) answers directly.
    virtual bool IsPresetRelevantParam(std::uint32_t paramId)
    {
        const std::unique_ptr<IParameterController> controller = CreateController(paramId, nullptr, nullptr);
        return controller != nullptr && controller->IsPresetRelevant() && !controller->IsBypass();
    }
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI

namespace Veloran::JuceVeloranLib
{
using DeclarativeUI::IParameterController;
}
