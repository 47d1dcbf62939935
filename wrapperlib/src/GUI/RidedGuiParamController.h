#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/IParameterController.h"
#include "juceveloranlib/src/Midi/MidiAssignmentChange.h"
#include "wrapperlib/src/Params/GuiParamController.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
class IViewControlled;
class SmartComponent;
} // namespace Veloran::JuceVeloranLib::DeclarativeUI

namespace Veloran::WrapperLib
{
class ParameterDescriptor;

// A value in the units "s-ms" (seconds, milliseconds under 1 s) or "ms-s"
// (milliseconds, seconds from 1000 ms), with the precisions a unit such as
// "s-ms-prec-2-1" names (3 and 0 otherwise): the text, or nothing for any
// other unit.
std::optional<std::string> FormatSecondsOrMilliseconds(const std::string& unit, double value);

// The plug-in's controller of one parameter of a view. Edits go to the
// component (gestures, values, undo, the host); changes of the parameter
// from elsewhere (the host's automation, presets, the engine) reach the
// view at once on the message thread, and are handed to it from any other.
class RidedGuiParamController : public GuiParamController, public JuceVeloranLib::DeclarativeUI::IParameterController
{
public:
    RidedGuiParamController(IParamManager& manager, ParamId id, JuceVeloranLib::DeclarativeUI::IViewControlled* view,
                            JuceVeloranLib::DeclarativeUI::SmartComponent* component);
    ~RidedGuiParamController() override;

    // ---- The view's questions --------------------------------------------------
    float GetValue() const override;
    std::int32_t GetParamNbDiscreteValues() const override;
    float GetDefaultValue() const override;
    std::int32_t GetParamEngineIndex() const override;
    std::string GetParamName() const override;
    std::string GetParamDisplayName() const override;
    std::string GetValueText() const override;
    std::string GetDescription() const override;
    std::int32_t GetDataSize() const override;
    // A float value gives its own four bytes.
    std::vector<std::uint8_t> GetData() const override;
    std::vector<std::string> GetItemTexts() const override;
    std::string GetUnitText() const override;
    std::string GetLabelPrefix() const override;
    ParamMapping GetParamMapping() const override;
    bool IsMidiLearnable() const override;
    bool IsMappable() const override;
    // What the component takes as a macro's destination in map-assign mode:
    // a host-automatable parameter that drives at most one mapping itself.
    bool IsMapAssignable() const override;
    bool IsSelectedForMidiLearn() const override;
    bool SetAssignmentSelection(bool unselect, bool flag) override;
    // The press picks the parameter at the component (learn target, or the
    // macro assignment's destination); taken while MIDI learn is on, unless
    // the parameter is "MIDI Assign" itself, and during map-assign mode when
    // the parameter can become a macro's destination. A view with a MIDI
    // parameter of its own ("macro-param-id") is learnt through that
    // parameter, and takes no part in map-assign mode.
    bool HandleMidiLearnClick(bool rightButton, bool toggleLearn) override;
    bool IsDataParameter() const override;
    bool IsStreamData() const override;
    std::uint8_t GetDescriptorFlag() const override;
    bool IsResettable() const override;
    bool IsBypass() const override;
    // The same for any id of the manager's, without a controller (false for
    // an id the instrument does not have).
    static bool IsBypassParam(IParamManager& manager, ParamId id);
    // False for an id the instrument does not have.
    bool IsPresetRelevant() const override;
    SaveFlags GetSaveFlags() const override;
    bool HasStorageFlag7() const override;
    bool HasStorageFlag6() const override;
    // The same for any id of the manager's, without a controller.
    static bool SavedInPreset(IParamManager& manager, ParamId id);
    bool IsLoadingPreset() const override;
    // The component's answers, passed on unchanged.
    bool IsControllerBusy() const override;
    bool GetPresetManagerFlag() const override;

    // ---- Edits -------------------------------------------------------------------
    void BeginEdit() override;
    void EndEdit() override;
    void SetValue(float value, bool notify) override;
    void SetData(const std::uint8_t* bytes, std::int32_t length, bool notify) override;
    void StoreDataQuietly(const std::uint8_t* bytes, std::int32_t length) override;

    // ---- Parameter changes ---------------------------------------------------------
    // The reserved parameters of MIDI learn and macro mapping update the
    // view's assignment marks; the bound parameter goes to the base. When a
    // learnt MIDI controller moves the view's own MIDI parameter, the view's
    // notified parameters take its value.
    void ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source) override;
    void OnValueChanged(const ParamValue& value, ChangeSource source) override;
    void OnValueShown(const ParamValue& value) override;

    // Listens to another parameter (0xFFFFFFFF: none).
    void Rebind(ParamId id);

    // Sizes of the data notices, and the bytes of a MIDI assignment notice
    // that are read (its id, controller and channel).
    static constexpr std::uint64_t kMidiAssignmentNoticeSize = JuceVeloranLib::MidiAssignmentChange::kSize;
    static constexpr std::uint64_t kMidiAssignmentNoticeFieldsSize = 12;
    static constexpr std::uint64_t kMacroAssignmentNoticeSize = 8;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // The observer's value notice, then the view shows the value.
    void NotifyShownEdit(ParamId id);
    enum class Mark
    {
        kMidiAssign,
        kSelectedForMidiLearn,
        kMidiAssignmentChanged,
        kMapAssignMode,
        kMapAssignTarget,
        kMacroAssignmentChanged,
    };
    const ParameterDescriptor& Descriptor() const;
    // Registers on the reserved parameters the bound parameter's kind needs,
    // and remembers exactly those, so that a rebind or the destructor
    // undoes what was done.
    void RegisterMarks();
    void UnregisterMarks();
    // notified: the reserved parameter whose change this is.
    void UpdateMarks(Mark mark, ParamId notified, const ParamValue& value);
    // The macro that drives the bound parameter, when one does.
    std::optional<std::int32_t> MappedMacro() const;
    // The component's map-assign mode, for the bound parameter's slot.
    bool IsMapAssignModeOn() const;
    // The view's own MIDI parameter ("macro-param-id"), when it has one.
    std::optional<ParamId> ViewMidiParam() const;
    // This controller is the view's MIDI parameter's and id is that
    // parameter: its value goes to the view's notified parameters.
    void FollowViewMidiParam(ParamId id, const ParamValue& value);

    JuceVeloranLib::DeclarativeUI::IViewControlled* mView;
    JuceVeloranLib::DeclarativeUI::SmartComponent* mComponent;
    std::shared_ptr<std::atomic<bool>> mAlive;
    std::vector<ParamId> mMarkParams;
    std::vector<Mark> mMarkKinds;
};

// Creates the plug-in's controllers for the views of an editor.
class GuiParamControllerGenerator : public JuceVeloranLib::DeclarativeUI::IParameterControllerGenerator
{
public:
    explicit GuiParamControllerGenerator(IParamManager& manager) : mManager(manager) {}

    std::unique_ptr<JuceVeloranLib::DeclarativeUI::IParameterController> CreateController(
        std::uint32_t paramId, JuceVeloranLib::DeclarativeUI::SmartComponent* component,
        JuceVeloranLib::DeclarativeUI::IViewControlled* view) override;
    void RebindController(JuceVeloranLib::DeclarativeUI::IParameterController* controller,
                          std::uint32_t paramId) override;

private:
    IParamManager& mManager;
};
} // namespace Veloran::WrapperLib
