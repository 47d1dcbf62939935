#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/IRegisterSignalSlotListener.h"
#include "juceveloranlib/src/DeclarativeUI/IParameterController.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/SignalSignature.h"
#include "juceveloranlib/src/DeclarativeUI/Views/MidiAssignable.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IMidiAssignmentManager;
}

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
class SmartComponent;
class Signals;
class Slots;

// One entry of a parameter tooltip.
struct ParamTooltipInfo
{
    std::uint32_t mParamId = IParameterController::kNoParam;
    std::string mName;
    std::string mText;
    // Transparent white: no colour.
    juce::Colour mColour = juce::Colour(0x00FFFFFFu);
    std::int32_t mFlags = 0;
    std::string mValue;
    std::string mParamName;
};

// One bound parameter of a view.
struct ControlledParam
{
    ControlledParam() = default;
    ControlledParam(const ControlledParam&) = delete;
    ControlledParam& operator=(const ControlledParam&) = delete;

    // Takes part in the "notified" operations.
    bool mNotify = false;
    // Null for a vacant place.
    std::unique_ptr<IParameterController> mController;
    MidiAssignable mMidiAssignable;
    std::uint32_t mParamId = IParameterController::kNoParam;
};

// A view bound to one or more parameters. Every read and write goes through
// the parameters' controllers, which call UpdateViewFromModel when their
// parameter changes. A view with a current parameter (SwitchParam) answers
// every per-id operation for it. The view creates on demand the parameter
// signals and slots that GUI XML connections name. Message thread.
class IViewControlled : public IRegisterSignalSlotListener
{
public:
    static constexpr std::uint32_t kNoParam = IParameterController::kNoParam;

    static const std::string kParameterValueChanged;
    static const std::string kParameterValueChangedWithParamId;
    static const std::string kDiscreteParameterValueChanged;

    IViewControlled(IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids,
                    SmartComponent* component);
    IViewControlled(IParameterControllerGenerator* generator, std::uint32_t id, SmartComponent* component);
    ~IViewControlled() override;
    IViewControlled(const IViewControlled&) = delete;
    IViewControlled& operator=(const IViewControlled&) = delete;

    // ---- Signal and slot creation ---------------------------------------------
    virtual bool CreateSignal(const std::string& name);
    virtual bool CreateSlot(const std::string& name);
    bool CreateSignalFor(SmartComponent* component, const std::string& name) override;
    bool CreateSlotFor(SmartComponent* component, const std::string& name) override;
    // The same signals and slots registered in another registry: an action
    // bound to parameters answers them itself, having no component.
    bool CreateParameterSignalIn(Signals& registry, const std::string& name);
    bool CreateParameterSlotIn(Slots& registry, const std::string& name);

    // ---- What the controllers call ------------------------------------------------
    virtual void UpdateViewFromModel(std::uint32_t paramId) = 0;
    // A value the controller hands over without it being the parameter's:
    // shown as a ghost, a second faint value (-1 clears it).
    virtual void UpdateViewFromNotifiedValue(std::uint32_t paramId, double value)
    {
        SetGhostValue(paramId, static_cast<float>(value));
    }
    // The views that draw a ghost override this; the others ignore it.
    virtual void SetGhostValue(std::uint32_t /*paramId*/, float /*value*/) {}

    // ---- Queries (per id: the controller of GetParameterController) -----------------
    virtual std::int32_t GetParamEngineIndex(std::uint32_t id);
    virtual std::string GetParamName(std::uint32_t id);
    virtual std::string GetParamDisplayName(std::uint32_t id);
    virtual std::string GetParamValueText(std::uint32_t id);
    virtual std::string GetParamDescription(std::uint32_t id);
    // "%f" of the value.
    virtual std::string GetParamValueAsText(std::uint32_t id);
    virtual float GetParamDefaultValue(std::uint32_t id);
    virtual std::int32_t GetParamSteps(std::uint32_t id);
    virtual std::int32_t GetParamNbDiscreteValues(std::uint32_t id);
    virtual std::vector<std::string> GetNotifiedParamNames();
    virtual std::vector<std::string> GetNotifiedParamValueTexts();
    virtual std::vector<float> GetNotifiedParamValues();
    virtual std::string GetTooltipName(std::uint32_t id);
    virtual std::uint32_t GetTooltipParamId() { return kNoParam; }
    virtual void FillValueTooltip(std::vector<ParamTooltipInfo>& infos);
    virtual void FillDescriptionTooltip(std::vector<ParamTooltipInfo>& infos);
    virtual void OnParamIdForIndexChanged(std::int32_t /*index*/, std::uint32_t /*paramId*/) {}
    // Throws when the view has no controller for the id.
    virtual IParameterController& GetParameterController(std::uint32_t paramId);

    // ---- Edits ---------------------------------------------------------------------------
    virtual void SetNotifiedParamsData(const std::uint8_t* bytes, std::int32_t length, bool notify);
    virtual void SetNotifiedParamsValue(float value, bool notify);
    virtual void SetParamData(std::uint32_t paramId, const std::uint8_t* bytes, std::int32_t length, bool notify);
    virtual void SetParamValue(std::uint32_t paramId, double value, bool notify);
    virtual void SetParamText(std::uint32_t paramId, const std::string& text, bool notify);
    virtual void SetParamDiscreteValue(std::uint32_t paramId, std::int32_t step, bool notify);
    virtual void ResetAllParams(bool notify);
    // A gesture on the notified parameters (a drag): the host hears one
    // begin and one end around the values.
    void BeginNotifiedParamsEdit();
    void EndNotifiedParamsEdit();

    // ---- Binding ----------------------------------------------------------------------------
    void Init(const std::vector<std::uint32_t>& ids);
    // Replaces the bound parameters; the previously first one stays current.
    void SetParameters(const std::vector<std::uint32_t>& ids);
    void InitMidiAssignables(IMidiAssignmentManager* manager, SmartComponent* component);
    std::uint32_t GetParamIdFromIdx(std::int32_t index);
    std::uint32_t GetParamIdFromIdx(std::uint32_t index) { return GetParamIdFromIdx(static_cast<std::int32_t>(index)); }
    std::int32_t GetParamIdxFromId(std::uint32_t id);
    void SwitchParam(std::int32_t index);
    void SetParamNotified(std::int32_t index, int on);
    void SetParamIdForIndex(std::int32_t index, std::uint32_t id);
    void RefreshFromModel();
    // Every bound parameter changed (a preset, a rebinding).
    void UpdateAllParams() { RefreshFromModel(); }
    // The notified parameters take a block of bytes.
    void SetDataValue(const std::uint8_t* bytes, std::int32_t length, bool notify)
    {
        SetNotifiedParamsData(bytes, length, notify);
    }
    // The learn state of the first bound parameter with that id; the main
    // parameter's for kNoParam or an id not bound here.
    MidiAssignable& GetMidiAssignable(std::uint32_t id);
    const MidiAssignable& GetMidiAssignable(std::uint32_t id) const;
    // The parameter's item count; throws when it has none.
    std::int32_t CheckParamIsDiscrete(std::uint32_t id);
    void CheckDiscreteValueCount(std::uint32_t id, std::int32_t expected);

    // Cleared by a click-and-drag selector on the views a drag is handed
    // over to, and set again at the release; the view draws and edits the
    // same either way.
    void SetBindingFlag(bool on) { mBindingFlag = on; }

    std::size_t GetParamCount() const { return mParams.size(); }
    const std::vector<std::unique_ptr<ControlledParam>>& GetParams() const { return mParams; }
    std::int32_t GetCurrentIndex() const { return mCurrentIndex; }
    SmartComponent* GetComponent() const { return mComponent; }
    IParameterControllerGenerator* GetGenerator() const { return mGenerator; }
    IParameterController* GetMacroController() const { return mMacroController.get(); }
    void SetMacroController(std::unique_ptr<IParameterController> controller);

    std::string mTooltipName;
    bool mTooltipEnabled = true;
    bool mTooltipPopup = false;
    bool mTooltipDescription = true;

protected:
    using DoubleSignal = SignalType<e_void_double>;
    using IntFloatSignal = SignalType<e_void_int_float>;
    using IntSignal = SignalType<e_void_int>;

    // Emit the parameter signals when a connection asked for them.
    void EmitParameterValueChanged(double value);
    void EmitParameterValueChangedWithParamId(int id, float value);
    void EmitDiscreteParameterValueChanged(int index);
    std::string ComponentName() const;

    std::unique_ptr<DoubleSignal> mParameterValueChanged;
    std::unique_ptr<IntFloatSignal> mParameterValueChangedWithParamId;
    std::unique_ptr<IntSignal> mDiscreteParameterValueChanged;
    std::int32_t mCurrentIndex = -1;
    // Entries stay where they are: their MIDI-learn state is pointed to by
    // their controllers.
    std::vector<std::unique_ptr<ControlledParam>> mParams;
    std::unique_ptr<IParameterController> mMacroController;
    bool mHasController = false;
    bool mBindingFlag = true;
    IParameterControllerGenerator* mGenerator;
    SmartComponent* mComponent;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void RecomputeHasController();
    void MakeFirstNotifiedCurrent();
};

// The parameter id of each role of a view's fixed role list, -1 for a role
// the GUI XML did not assign.
struct ParamList
{
    std::vector<std::uint32_t> mParamIds;
};

// The roles of a view with a fixed list of parameters: the role names of the
// widget class, and the titles and ids that the GUI XML gave.
struct ParamRoleSpecification
{
    // The widget's parameter count; must equal the number of role names.
    std::size_t mCount = 0;
    std::vector<std::string> mRoleNames;
    std::vector<std::string> mGivenNames;
    std::vector<std::uint32_t> mGivenIds;
};

class IViewControlledWithParamList : public ParamList, public IViewControlled
{
public:
    IViewControlledWithParamList(IParameterControllerGenerator* generator, SmartComponent* component,
                                 const ParamRoleSpecification& roles);

    void OnParamIdForIndexChanged(std::int32_t index, std::uint32_t paramId) override;
    // Throws when the role at index was not assigned.
    void CheckRequiredParameter(const std::string& name, std::int32_t index) const;

    // Fills mParamIds from the roles; throws for a count or name that does not fit.
    static const std::vector<std::uint32_t>& InitParamList(ParamList& list, SmartComponent* component,
                                                           const ParamRoleSpecification& roles);
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
