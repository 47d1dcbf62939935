/*
 * Builds the selector from GUI XML, draws its arrow and turns a click into an edit of the mapping
 * manager. A click runs through a fixed chain: the macro shortcut comes first, then the end of a
 * running assignment, then the pop-up, whose result is handled in a separate callback. The choices
 * shown are kept in a member between building the menu and that callback, because the menu ids are
 * positions in that list. The constructor registers the view with the manager and the destructor
 * removes it, so the manager has to outlive the view.
 */
#include "wrapperlib/src/GUI/ParamSelector.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/NamedSignalsAndSlots.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "wrapperlib/src/GUI/RidedViewComp.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Veloran::WrapperLib
{
namespace UI = JuceVeloranLib::DeclarativeUI;

namespace
{
// Negative, so these ids cannot meet those of the choices, which start at 1, nor 0, which JUCE
// returns for a dismissed menu.
constexpr int kAssignId = -2;
constexpr int kClearId = -1;
// Serves as the text shown, the menu label and the value sent to the manager for no destination,
// so changing it changes all three.
const std::string kClearText = "-";
} // namespace

std::unique_ptr<ParamSelector> ParamSelector::Create(const XmlTools::Node* node, const std::string& name,
                                                     ParamMappingMgr& manager, UI::UIBuilderContext& context,
                                                     UI::SmartComponent* root)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    ParamSelectorConfig config;
    // The selector parameter is read as every bound view reads its parameter.
    if (UI::FindAttribute(UI::ParamAttributeNames::kParam, node, nullptr) == nullptr)
        VELORAN_THROW("[ParamSelector] " + name + ": Attribute (" + UI::ParamAttributeNames::kParam +
                      ") required not defined");
    config.mParamName = UI::GetParametersAttributes(node, name, context).mName;
    // An empty name is refused here too, since all_of is true for an empty range. Taking unsigned
    // char keeps isspace defined for bytes above 127.
    if (std::all_of(config.mParamName.begin(), config.mParamName.end(),
                    [](unsigned char c) { return std::isspace(c) != 0; }))
        VELORAN_THROW("[ParamSelector] " + name + ": Attribute (param) names no parameter");
    // The cast also gives null for a null root, so both a missing root and one of another type
    // throw.
    if (dynamic_cast<RidedViewComp*>(root) == nullptr)
        VELORAN_THROW("[ParamSelector] RootComponent should be a RidedViewComp");
    config.mRootView = root;
    const auto& numbers = context.mNumericConstants;
    // The fallbacks here equal the default values in ParamSelectorConfig; keep the two in step, or
    // a selector made from XML will differ from one made directly.
    config.mShowPopup = UI::GetAttributeOrDefault<bool>("show-popup", node, style, true, numbers);
    config.mShowPrefix = UI::GetAttributeOrDefault<bool>("show-prefix", node, style, false, numbers);
    config.mMappingIndex = UI::GetAttributeOrDefault<int>("mapping-index", node, style, -1, numbers);
    config.mIndirection = UI::GetAttributeOrDefault<int>("indirection", node, style, 0, numbers);
    // Without this attribute the colour keeps its zero alpha, which later means that no arrow is
    // built.
    if (const XmlTools::Attribute* colour = UI::FindAttribute("arrow-color", node, style))
        config.mArrowColour = juce::Colour(UI::ColourFromString(context, UI::ValueOf(colour)));
    return std::make_unique<ParamSelector>(name, manager, std::move(config));
}

ParamSelector::ParamSelector(const std::string& name, ParamMappingMgr& manager, ParamSelectorConfig config)
    : SmartComponent(name), mMappingMgr(manager), mConfig(std::move(config))
{
    // All members are initialised by now, so the manager may already ask the selector for its name
    // or mapping index.
    mMappingMgr.RecordParamSelector(this);
}

ParamSelector::~ParamSelector()
{
    // Removal goes by name and pointer, so mParamName must stay unchanged after construction.
    mMappingMgr.UnregisterParamSelector(mConfig.mParamName, this);
}

bool ParamSelector::CreateSignal(const std::string& name)
{
    // The names tested below must match those in EmitSignal: each signal needs its branch in both.
    // Any other name is left to the base class.
    const auto make = [&](auto& holder) { return UI::CreateNamedSignal(*this, name, holder); };
    if (name == "SetParamDefined")
        return make(mSetParamDefined);
    if (name == "SetAssociatedMacroDefined")
        return make(mSetAssociatedMacroDefined);
    if (name == "SetNbDiscretizationSteps")
        return make(mSetNbDiscretizationSteps);
    if (name == "SetBipolar")
        return make(mSetBipolar);
    if (name == "EnableClick")
        return make(mEnableClick);
    return SmartComponent::CreateSignal(name);
}

bool ParamSelector::CreateSlot(const std::string& name)
{
    if (name == "Reset")
        return UI::NamedSlot(*this, name).Void([this] { Reset(); });
    return SmartComponent::CreateSlot(name);
}

void ParamSelector::EmitSignal(const std::string& signal, int value)
{
    if (signal == "SetParamDefined")
        UI::EmitSignal(mSetParamDefined, value);
    else if (signal == "SetAssociatedMacroDefined")
        UI::EmitSignal(mSetAssociatedMacroDefined, value);
    else if (signal == "SetNbDiscretizationSteps")
        UI::EmitSignal(mSetNbDiscretizationSteps, value);
    else if (signal == "SetBipolar")
        UI::EmitSignal(mSetBipolar, value);
    else if (signal == "EnableClick")
        UI::EmitSignal(mEnableClick, value);
}

void ParamSelector::SetText(const std::string& text)
{
    // The qualified call matters: a plain SetText with a std::string would select this override
    // again and recurse without end.
    SmartComponent::SetText(std::string_view(text));
}

void ParamSelector::UpdateAfterChildrenLoading()
{
    bool self = true;
    bool children = true;
    // Only the component's own flag is kept, as it stands at loading. PaintDebugFrame asks for it
    // afresh at each paint.
    getInterceptsMouseClicks(self, children);
    mClickable = self;
}

void ParamSelector::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // With a fully transparent colour the path stays empty, and painting stops at its isEmpty
    // test.
    if (mConfig.mArrowColour.getAlpha() == 0)
        return;
    const int w = getWidth();
    const int h = getHeight();
    const auto textWidth = static_cast<float>(static_cast<int>(static_cast<float>(w) * 0.9f));
    // The share of the width left for text, about 0.9 after rounding down to whole pixels. A zero
    // width skips the division.
    mTextWidth = w > 0 ? textWidth / static_cast<float>(w) : textWidth;
    // For a 200 by 24 view, d is -2 and e is 8, so x is 190 and y is 10. The triangle runs from
    // (182, 10) to (198, 10) with its tip at (190, 14).
    const int d = static_cast<int>(w * -0.020000004768371583) / 2;
    const int e = static_cast<int>(w * 0.08000001907348633) / 2;
    const int x = w + d - e;
    const int y = h / 2 - h / 12;
    mArrowPath.clear();
    mArrowPath.startNewSubPath(static_cast<float>(x - e), static_cast<float>(y));
    mArrowPath.lineTo(static_cast<float>(x + e), static_cast<float>(y));
    mArrowPath.lineTo(static_cast<float>(x), static_cast<float>(y + h / 6));
    mArrowPath.closeSubPath();
}

void ParamSelector::PaintDebugFrame(juce::Graphics& g)
{
    SmartComponent::PaintDebugFrame(g);
    bool self = true;
    bool children = true;
    getInterceptsMouseClicks(self, children);
    if (!self || !mParamDefined)
        return;
    g.setColour(mConfig.mArrowColour);
    if (g.getClipBounds().isEmpty() || mArrowPath.isEmpty())
        return;
    g.fillPath(mArrowPath);
}

bool ParamSelector::TryMacroShortcut(const juce::MouseEvent& event)
{
    // A selector bound to a mapping entry never takes the shortcut; its click goes on to the
    // pop-up.
    if (mConfig.mMappingIndex >= 0)
        return false;
    const auto resolved = mMappingMgr.FindParamId(mConfig.mParamName);
    if (!resolved)
        return false;
    const std::int32_t parameter = *resolved;
    // k counts macros from 1, so that 0 can mean none found. A parameter at position 2 of
    // mMacroParamIds gives k = 3, and SelectMacroForEditing then receives 2.
    std::int32_t k = 0;
    const std::uint32_t slot = GetParamIdSlot(static_cast<ParamId>(parameter));
    if (slot < ParamMappingMgr::kSlots)
    {
        const auto& macros = mMappingMgr.GetSlot(slot).mMacroParamIds;
        const auto found = std::find(macros.begin(), macros.end(), parameter);
        if (found != macros.end())
            k = static_cast<std::int32_t>(found - macros.begin()) + 1;
    }
    std::int32_t mapped = kNoParam;
    std::int32_t number = 0;
    // When the parameter is not a macro itself, the macro it is mapped to is looked up. The order
    // of the conditions matters: mapped is filled by the first call and read by the second.
    if (k == 0 && mMappingMgr.FindMappingOfParam(parameter, mapped) && mMappingMgr.GetMacroIndexOfParam(mapped, number))
        k = number;
    if (k == 0)
        return false;
    mMappingMgr.SetMapAssignMode(false);
    if (IMacroContentPanel* panel = mMappingMgr.GetMacroContentPanel())
    {
        panel->EmitOpenEditViewPanel(mMappingMgr.GetSelectedSlot());
        panel->EmitOpenMacroPanel();
    }
    mMappingMgr.SelectMacroForEditing(k - 1);
    if (mMappingMgr.IsPresetConvertedToMulti())
        mMappingMgr.SetMacroChosenFromSelector(true);
    // Only this path passes the click on to the base class.
    SmartComponent::mouseDown(event);
    return true;
}

void ParamSelector::mouseDown(const juce::MouseEvent& event)
{
    // The toolkit's enabled state already includes the parents'.
    if (!isEnabled())
        return;
    // Read before anything can change the text; it ticks the current choice and goes with the menu
    // callback.
    const std::string shown = GetText();
    if (TryMacroShortcut(event))
        return;
    if (mMappingMgr.IsMappingInProgress())
    {
        const std::int32_t selected = mMappingMgr.GetSelectedMappingParam();
        // A selected parameter without any mapping makes this click merely end the assignment.
        // Otherwise the macro panel closes, the assignment ends and the pop-up still opens.
        if (selected != kNoParam && !mMappingMgr.HasSeveralMappings(selected) && !mMappingMgr.IsMappedParam(selected))
        {
            mMappingMgr.SetMapAssignMode(false);
            return;
        }
        if (IMacroContentPanel* panel = mMappingMgr.GetMacroContentPanel())
            panel->EmitCloseMacroPanel();
        mMappingMgr.SetMapAssignMode(false);
    }
    if (!mConfig.mShowPopup)
    {
        VLOG("gui", kLogNotice, "[param selector] do not show popup");
        return;
    }
    mMenuChoices = mMappingMgr.GetSelectorChoices(mConfig.mParamName, mConfig.mShowPrefix);
    if (mMenuChoices.empty())
        return;
    juce::PopupMenu groups[3];
    for (std::size_t i = 0; i < mMenuChoices.size(); ++i)
    {
        const SelectorChoice& choice = mMenuChoices[i];
        // The group indexes the three menus above, so a value outside 0 to 2 must not reach them.
        if (choice.mGroup < 0 || choice.mGroup > 2)
        {
            VLOG("gui", kLogError, "Slot id = ", choice.mGroup, ", should never happened");
            continue;
        }
        // The id is the position in the whole list plus one, whatever the group: the choice at
        // index 4 gets id 5. Skipped entries therefore do not shift the others.
        groups[choice.mGroup].addItem(static_cast<int>(i) + 1, choice.mLabel, true, choice.mLabel == shown);
    }
    const std::int32_t slot = mMappingMgr.GetSelectedSlot();
    juce::PopupMenu menu;
    menu.addSubMenu("Main", groups[0]);
    if (slot == 0 || slot == 1)
        menu.addSubMenu("Part 1", groups[1]);
    if (slot == 0 || slot == 2)
        menu.addSubMenu("Part 2", groups[2]);
    menu.addItem(kClearId, kClearText, true, shown == kClearText);
    // With slot 1 or 2 selected, an assignment is offered only if that part has at least one
    // destination; with slot 0 it is always offered.
    const bool partHasItems = (slot == 1 && groups[1].getNumItems() > 0) || (slot == 2 && groups[2].getNumItems() > 0);
    if (slot == 0 || partHasItems)
        menu.addItem(kAssignId, "Assign");
    // The nearest ancestor's look (the default one without any).
    menu.setLookAndFeel(&getLookAndFeel());
    JuceVeloranLib::ShowMenuAt(menu, juce::PopupMenu::Options(), *this,
                               [this, shown](int id) { OnMenuResult(id, shown); });
}

void ParamSelector::OnMenuResult(int id, const std::string& shownText)
{
    const std::int32_t slot = mMappingMgr.GetSelectedSlot();
    if (id == kAssignId)
    {
        // Only a selector with no text at all gets the "Empty" destination before the assignment
        // starts; one showing "-" keeps what it has.
        if (shownText.empty() && slot == 0)
        {
            mMappingMgr.SetSelectorDestination(mConfig.mParamName, "Empty", mConfig.mMappingIndex,
                                               mConfig.mIndirection);
            SetText(std::string());
            repaint();
        }
        mMappingMgr.SetCurrentEditedSlot(slot);
        if (IMacroContentPanel* panel = mMappingMgr.GetMacroContentPanel())
            panel->EmitOpenEditViewPanel(slot);
        mMappingMgr.NotifyMacroAssignedParamIdChanged(-1, false);
        mMappingMgr.StartMapAssign(mConfig.mParamName);
        return;
    }
    if (id == kClearId)
    {
        Reset();
        return;
    }
    // Stops a dismissed menu (0) as well as an id beyond the list.
    if (id < 1 || static_cast<std::size_t>(id) > mMenuChoices.size())
        return;
    // A copy, so the choice stays valid even if the list is refilled during the calls below.
    const SelectorChoice choice = mMenuChoices[static_cast<std::size_t>(id) - 1];
    SetText(choice.mLabel);
    repaint();
    // The new text is already shown, so a refused destination is undone by going back to "-"; the
    // log line below then reports that text.
    if (!mMappingMgr.SetSelectorDestination(mConfig.mParamName, choice.mValue, mConfig.mMappingIndex,
                                            mConfig.mIndirection))
        Reset();
    VLOG("gui", kLogNotice, "[param selector] update text to  ", GetText());
}

void ParamSelector::Reset()
{
    VLOG("gui", kLogNotice, "[param selector] reset");
    SetText(kClearText);
    repaint();
    // The result is not looked at, so a refusal here cannot lead to another Reset.
    mMappingMgr.SetSelectorDestination(mConfig.mParamName, kClearText, mConfig.mMappingIndex, mConfig.mIndirection);
}
} // namespace Veloran::WrapperLib
