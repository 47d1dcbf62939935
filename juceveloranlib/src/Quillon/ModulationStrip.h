/*
 * Declares the strip that shows one modulation source's routes, with the two helpers it relies on.
 * A listener object funnels many parameters into a single function, and a small message type
 * carries a route to add or remove. The strip is itself a juce::MessageListener, so what it posts
 * to itself comes back through handleMessage once the current callback has returned. It owns its
 * panels, its help text and the amount listener through unique pointers, and finds its parameters
 * by role in an id list shared with its base class.
 */
#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/Quillon/ModPropertiesComp.h"
#include "juceveloranlib/src/widgets/instrument/ModStripTarget.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::Quillon
{
// Forwards the changes of many parameters to one function, with the new value.
class MultipleParamListener : public DeclarativeUI::IViewControlled
{
public:
    using Function = std::function<void(std::uint32_t id, float value)>;
    // The function is taken by value and kept for the listener's whole life, so whatever it
    // captures has to live at least as long as this object.
    MultipleParamListener(DeclarativeUI::IParameterControllerGenerator* generator,
                          const std::vector<std::uint32_t>& ids, Function function);
    // The notification brings only the id. The function also expects the value, so that has to be
    // fetched before the call.
    void UpdateViewFromModel(std::uint32_t paramId) override;

private:
    Function mFunction;
};

// A route to add (type 0) or remove (type 1), handled later on the message loop.
struct ModListMessage : juce::Message
{
    // JUCE messages are reference counted and posted by pointer, so one meant for postMessage has
    // to be created with new, not on the stack.
    ModListMessage(std::int32_t type, std::int32_t destination, std::int32_t source)
        : mType(type), mDestination(destination), mSource(source)
    {}
    // Plain numbers rather than a panel pointer: the panel may be gone by the time the message is
    // handled, while the indices can still be looked up.
    std::int32_t mType;
    std::int32_t mDestination;
    std::int32_t mSource;
};

// What a "modulation-strip" element says.
struct ModulationStripAttributes
{
    // The strip derives from this struct, so these fields are its own members there. The defaults
    // hold for whatever is not set before the struct is handed to the constructor.
    std::int32_t mSrcIndex = 0;
    std::int32_t mMaxDestSlots = 0;
    std::int32_t mPadX = 14;
    std::int32_t mPadY = 0;
    std::int32_t mItemSize = 520;
    ModPropertiesStyle mStyle;
    std::string mHelpText;
    bool mUseMinMax = false;
    bool mHasRemapCurves = false;
    bool mShowCloseButton = true;
    bool mHorizontal = true;
    bool mAlwaysShow = false;
};

// The routes of one modulation source ("modulation-strip"): one route panel
// per destination that the source modulates (amount not 0.5), in a row or a
// column, then a help text. Panels are added after an amount change and
// removed after a close click only through messages handled later on the
// message loop, never inside the notification or click that asked for it.
// Message thread.
class ModulationStrip : public DeclarativeUI::SmartComponent,
                        public DeclarativeUI::IViewControlledWithParamList,
                        public DeclarativeUI::ISmartComponentListener,
                        public ModulationStripAttributes,
                        public juce::MessageListener
{
public:
    // The values are positions in mParamIds, counted from 0: kFirstAmount is 2, kBaseParam is 6
    // and kRoleCount is 9. A new role shifts those behind it, so the list of role names has to
    // change in step.
    enum Role
    {
        kCurrentSrc,
        kCurrentDest,
        kFirstAmount,
        kFirstActivated,
        kFirstRemapCurve,
        kFirstSumResult,
        kBaseParam,
        kPresetLoading,
        kParamGetter,
        kRoleCount
    };

    ModulationStrip(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const DeclarativeUI::ParamRoleSpecification& roles, const ModulationStripAttributes& attributes,
                    std::unique_ptr<IModDestinationChoices> choices);
    ~ModulationStrip() override;

    // reader reads the "choice" child; without one a strip with choices fails the build.
    static std::unique_ptr<ModulationStrip> Create(const XmlTools::Node* node, const std::string& name,
                                                   DeclarativeUI::UIBuilderContext& context,
                                                   const ModDestinationChoicesReader& reader = {});
    static std::unique_ptr<IModDestinationChoices> ReadDestinationChoices(const XmlTools::Node* choice,
                                                                          DeclarativeUI::UIBuilderContext& context,
                                                                          const std::string& owner,
                                                                          const ModDestinationChoicesReader& reader);

    std::uint32_t GetRouteParamId(std::uint32_t first, std::int64_t source, std::int64_t destination) const;
    std::string GetDestinationDisplayName(int destination) const;
    float ReadParamValue(std::uint32_t id);

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void UpdateChildrenBounds() override;
    // JUCE calls this synchronously when a child moves or changes size, including when the strip
    // itself places that child.
    void childBoundsChanged(juce::Component* child) override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    // Arrives as the base type, so the route has to be reached by a cast to ModListMessage. JUCE
    // drops a posted message whose listener has been deleted, so a pending one does not reach a
    // destroyed strip.
    void handleMessage(const juce::Message& message) override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    void RebuildPanels();
    void HidePanels();
    void RemovePanel(int destination, int source);
    void Layout();
    void SetModColour(const std::string& text);
    void MuteOrUnmuteAll(int mute);
    void RemoveAll();
    void AddRenamedElements(const std::string& text);


private:
    VELORAN_TESTS_LOOK_INSIDE;
    void SetPanelCount(int count);
    void SetUpPanel(int index, int destination);
    void OnAmountChanged(std::uint32_t id, float value);
    void CloseRoute(ModPropertiesComp& panel);
    void EmitLockSrc();
    bool IsMorphDestination(int destination) const;
    int CurrentSource();
    // The pointer is borrowed from mPanels and dangles once that panel is removed, so don't keep
    // it across a return to the message loop.
    ModPropertiesComp* FindPanel(int destination, int source) const;
    // The role is used directly as an index without a range check, so kRoleCount itself is not a
    // valid argument.
    std::uint32_t RoleId(Role role) const { return mParamIds[static_cast<std::size_t>(role)]; }

    using IntIntSignal = DeclarativeUI::SignalType<DeclarativeUI::e_void_int_int>;
    using IntSignal = DeclarativeUI::SignalType<DeclarativeUI::e_void_int>;

    int mS = 0;
    int mD = 0;
    int mCount = 0;
    std::vector<std::unique_ptr<ModPropertiesComp>> mPanels;
    // This signal and the next are null until created, so emitting one needs a null check first.
    std::unique_ptr<IntIntSignal> mLockSrc;
    std::unique_ptr<IntSignal> mSignalRemoveDest;
    int mInitialHeight = 0;
    float mScale = 1.0f;
    // Placing a child re-enters childBoundsChanged before setBounds returns. A flag held during
    // the layout pass is what can tell those calls from outside changes and stop a recursion.
    bool mLayingOut = false;
    bool mActive = false;
    // Declared after mPanels and therefore destroyed before it, as members go in reverse order.
    // Moving it above would let the listener outlive the panels.
    std::unique_ptr<MultipleParamListener> mAmountListener;
    std::unique_ptr<DeclarativeUI::SmartComponent> mHelp;
    std::unique_ptr<IModDestinationChoices> mChoices;
    std::vector<std::uint32_t> mChoiceParams;
    std::vector<std::string> mSourceNames;
    std::vector<std::string> mDestinationNames;
    std::map<std::string, std::string> mReplacements;
    bool mMorph = false;
    // Starts as four times -1, a value that no index counted from zero can equal.
    std::array<int, 4> mMorphDestinations{-1, -1, -1, -1};
};
} // namespace Veloran::JuceVeloranLib::Quillon
