#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/IParameterController.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/Midi/IMidiAssignmentManager.h"
#include "juceveloranlib/src/MidiViews/MidiAssignmentCells.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/ResultList.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/ResultListHeader.h"
#include "juceveloranlib/src/widgets/sliders/MidiMinMaxSlider.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class Button;
class IPresetManager;

// The columns of the MIDI assignment list and of its header.
struct MidiAssignmentColumn
{
    const char* mTitle;
    float mWidthRatio;
};
extern const std::vector<MidiAssignmentColumn> kMidiAssignmentColumns;

// The look of the range cells, read from the list's element.
struct MidiAssignmentCellStyle
{
    std::int32_t mSliderMargin = 0;
    juce::Colour mSliderEmptyColour;
    juce::Colour mSliderFillColour;
    juce::Colour mSliderBorderColour;
    float mSliderBorderThickness = 0.0f;
    juce::Colour mSliderTextColour;
    float mSliderBackgroundTransparency = 0.0f;
};

// One row: an assignment of the working configuration, a parameter waiting
// for learning (no key, no cells) or an assignment lost while listed.
struct MidiAssignmentRow
{
    std::unique_ptr<IParameterController> mParamController;
    std::int32_t mParamId = -1;
    std::int32_t mChannel = -1;
    std::int32_t mControllerNumber = -1;
    float mMin = 0.0f;
    float mMax = 0.0f;
    bool mUnassigned = false;
    std::unique_ptr<MidiMinMaxSlider> mMinSlider;
    std::unique_ptr<MidiMinMaxSlider> mMaxSlider;
    std::unique_ptr<MidiAssignementChannel> mChannelWidget;
    std::unique_ptr<MidiAssignmentCCCell> mControllerWidget;

    // Throws for a column above 4.
    std::string GetText(std::int32_t column) const;
};

// "midiassignmentresultlistheader": the five column titles, no title line.
class MidiAssignmentResultListHeader : public ResultListHeader
{
public:
    MidiAssignmentResultListHeader(const std::string& name, const ResultListStyle& style);
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);
};

// "midiassignmentresultlist": the MIDI controller assignments of the current
// user configuration, one row each with its channel, controller, parameter
// and range cells. A click makes the row's parameter the one to learn (a
// second click ends learning), "Midi Assign From List" picks any learnable
// parameter, and the context menu switches absolute and relative, deletes
// or gives the controller to another parameter. It follows the manager's
// changes. It is bound to the manager's assignment-changed parameter, whose
// changes it takes through the listener instead. Message thread.
class MidiAssignmentResultList : public ResultList,
                                 public SRows<MidiAssignmentRow>,
                                 public DeclarativeUI::IViewControlled,
                                 public MidiConfigManager::IListener
{
public:
    static constexpr int kPendingUpdateTimer = 2;
    static constexpr int kPendingUpdateMs = 50;
    static constexpr const char* kAssignFromListButton = "Midi Assign From List";

    MidiAssignmentResultList(const std::string& name, const ResultListStyle& style,
                             const MidiAssignmentCellStyle& cellStyle, IPresetManager* presetManager,
                             IMidiAssignmentManager& manager, DeclarativeUI::IParameterControllerGenerator* builder);
    ~MidiAssignmentResultList() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 IMidiAssignmentManager* manager,
                                                                 DeclarativeUI::UIBuilderContext& context);
    static MidiAssignmentCellStyle ReadCellAttributes(const XmlTools::Node* node, const std::string& name,
                                                      DeclarativeUI::UIBuilderContext& context);

    // ---- ResultList and SmartComponent ----------------------------------------------
    bool keyPressed(const juce::KeyPress& key) override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void UpdateChildrenBounds() override;
    void OnVisibilityChanged(bool showing) override;
    void HandleRowClick(std::int32_t clickType, std::int32_t row, int x, juce::ModifierKeys modifiers) override;
    void timerCallback(int timerId) override;
    void OnRowsChanged() override;

    // ---- The manager's changes ---------------------------------------------------------
    void OnMIDIConfigChanged() override;
    void OnParamSelectedForMidiCCAssignment(std::int32_t paramId) override;
    void OnMIDIAssignmentChanged(std::int32_t paramId, std::int32_t controller, std::int32_t channel, float min,
                                 float max) override;
    void OnMIDIAssignmentRangeChanged(std::int32_t controller, std::int32_t channel, float min, float max) override;

    // The listener calls above already tell every change of the bound parameter.
    void UpdateViewFromModel(std::uint32_t) override {}

    void DeleteSelectedRows();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // The rows of the working copy's assignments.
    void ShowConfig();
    // The rows wait no more (the list shows, or a change comes for them).
    void EnsureConfigShown();
    struct PendingUpdate
    {
        std::int32_t mRowIndex = -1;
        std::int32_t mParamId = -1;
        std::unique_ptr<IParameterController> mController;
        std::int32_t mChannel = -1;
        std::int32_t mControllerNumber = -1;
        int mY = 0;
        // The parameter of the row when the update was made: a row that changed since is left alone.
        std::int32_t mRowParamId = -1;
    };

    class AssignButtonListener : public DeclarativeUI::ISmartComponentListener
    {
    public:
        AssignButtonListener(MidiAssignmentResultList& owner, const std::string& name)
            : ISmartComponentListener(name), mOwner(owner)
        {}
        void OnClick(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override { mOwner.AssignFromList(); }
        void OnComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    private:
        MidiAssignmentResultList& mOwner;
    };

    std::unique_ptr<IParameterController> MakeController(std::int32_t paramId);
    MidiAssignmentRow CreateRow(std::unique_ptr<IParameterController> controller, std::int32_t paramId,
                                std::int32_t channel, std::int32_t controllerNumber, int y);
    void LayoutRowCells(MidiAssignmentRow& row, int y);
    void LayoutSlider(MidiMinMaxSlider& slider, std::size_t column, int y);
    void RemoveRowsIf(const std::function<bool(const MidiAssignmentRow&)>& removed);
    void RemoveRowsOf(std::int32_t paramId);
    void RemoveRowsWithoutController(bool keepUnassigned);
    std::int32_t FindRowOfKey(std::int32_t controller, std::int32_t channel) const;
    void SelectRow(std::int32_t row);
    void DeselectRow(std::int32_t row);
    void ShowRowMenu(std::int32_t row);
    void OnRowMenuChosen(std::int32_t paramId, std::int32_t controller, std::int32_t channel, int result);
    // The learnable parameters as a menu; done gets the chosen id, -1 when dismissed.
    void ChooseParameter(juce::Component& target, std::function<void(std::int32_t)> done);
    void AssignFromList();
    void Layout(bool scroll);

    AssignButtonListener mListener;
    IPresetManager* mPresetManager;
    IMidiAssignmentManager& mMidiConfigManager;
    Button* mAssignFromListButton = nullptr;
    DeclarativeUI::IParameterControllerGenerator* mBuilder;
    MidiAssignmentCellStyle mCellStyle;
    std::optional<PendingUpdate> mPendingUpdate;
    // The configuration changed while the list was hidden: its rows wait.
    bool mConfigPending = false;
    bool mHandlingClick = false;
    bool mLayingOut = false;
    juce::WeakReference<MidiAssignmentResultList>::Master masterReference;
    friend class juce::WeakReference<MidiAssignmentResultList>;
};
} // namespace Veloran::JuceVeloranLib
