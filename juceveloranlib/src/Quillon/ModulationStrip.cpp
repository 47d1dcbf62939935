/*
 * Shows the routes of one modulation source as a row or column of panels and keeps them in step
 * with the parameters. Selecting the source, finishing a preset load or changing a selector
 * rebuilds the panels. A route whose amount leaves neutral gets its panel through a posted
 * message; closing a panel resets its parameters and posts the removal. The first mCount entries
 * of mPanels are live, and the rest are hidden ones kept for reuse. Sizes follow a scale measured
 * against the height recorded in InitAfterAllGUILoaded.
 */
#include "juceveloranlib/src/Quillon/ModulationStrip.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/NamedSignalsAndSlots.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/Quillon/ModulationMatrix.h"
#include "juceveloranlib/src/actions/ModulationManager.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"
#include "juceveloranlib/src/graphics/ZFont.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Veloran::JuceVeloranLib::Quillon
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "ModulationStrip.cpp";
constexpr const char* kGetterRole = "__param_getter__";

UI::ParamRoleSpecification Roles(const UI::ParametersAttributes& params)
{
    UI::ParamRoleSpecification roles;
    roles.mRoleNames = {"current-mod-src", "current-mod-dest",  "first-amount",
                        "first-activated", "first-remap-curve", "first-sum-result",
                        "base-param",      "preset-loading",    kGetterRole};
    roles.mCount = roles.mRoleNames.size();
    roles.mGivenNames = params.mTitles;
    roles.mGivenIds = params.mIds;
    // The spare role reads any parameter the strip needs; it starts on the first one given.
    roles.mGivenNames.push_back(kGetterRole);
    // The name and the id are appended together so that both lists stay aligned. With no
    // parameters given, the spare role starts on kNoParam.
    roles.mGivenIds.push_back(params.mIds.empty() ? UI::IViewControlled::kNoParam : params.mIds.front());
    return roles;
}

// Required attributes stop the build with an exception that names the strip or element; the
// optional ones take the fallback written beside them. Pads and item size are unscaled lengths,
// multiplied by mScale wherever they are used.
ModulationStripAttributes ReadAttributes(const XmlTools::Node* node, const std::string& name,
                                         UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const auto& numbers = context.mNumericConstants;
    const auto& texts = context.mStringConstants;
    ModulationStripAttributes a;
    a.mSrcIndex = UI::GetRequiredAttributeAs<int>("src-index", node, style, numbers, name);
    a.mMaxDestSlots = UI::GetRequiredAttributeAs<int>("max-dest-slots", node, style, numbers, name);
    a.mPadX = UI::GetOwnedAttributeOrDefault(name, "pad-x", node, style, 14, numbers);
    a.mPadY = UI::GetOwnedAttributeOrDefault(name, "pad-y", node, style, 0, numbers);
    a.mItemSize = UI::GetOwnedAttributeOrDefault(name, "item-size", node, style, 520, numbers);
    const std::string font = UI::GetRequiredAttribute("title-font", node, style, texts, "ModulationStrip");
    a.mStyle.titleFont = CSingleton<ZFont>::GetInstance()->GetFont(font);
    a.mStyle.iconFontSize = UI::GetAttributeOrDefault<float>("item-icon-fontsize", node, style, 40.0f, numbers);
    // The element and its predefined style are both searched, so a colour may stand in either.
    // Only when neither has it does a required colour throw and an optional one fall back.
    const auto colour = [&](const char* attribute, bool required, juce::Colour fallback) {
        const XmlTools::Attribute* found = UI::FindAttribute(attribute, node, style);
        if (found == nullptr)
        {
            if (required)
                throw CException(name + ": Attribute (" + attribute + ") required not defined", kSource, __LINE__);
            return fallback;
        }
        return AttributeReading::Colour(found, context, name);
    };
    ModPropertiesStyle& s = a.mStyle;
    s.textColourActive = colour("item-text-color-active", true, {});
    s.textColourInactive = colour("item-text-color-inactive", true, {});
    s.activatedColour = colour("activated-color", true, {});
    s.deactivatedColour = colour("deactivated-color", true, {});
    // The fallback has an alpha of 0, so a strip without this attribute draws no visible border.
    s.borderColour = colour("item-border-color", false, juce::Colour(0x00FFFFFFu));
    s.modColour = colour("mod-color", true, {});
    s.amountColourActive = colour("amount-color-active", true, {});
    s.amountColourInactive = colour("amount-color-inactive", true, {});
    s.amountTextColourActive = colour("amount-text-color-active", true, {});
    s.backgroundColour = colour("item-bg-color", true, {});
    s.borderThickness = UI::GetAttributeOrDefault<float>("item-border-thickness", node, style, 1.0f, numbers);
    s.backgroundImage = UI::GetAttributeOrDefault("item-bg-image", node, style, "", texts);
    a.mHelpText = UI::GetAttributeOrDefault("help-text", node, style, "", texts);
    a.mUseMinMax = UI::GetAttributeOrDefault<bool>("use-min-max", node, style, false, numbers);
    a.mHasRemapCurves = UI::GetAttributeOrDefault<bool>("has-remap-curves", node, style, false, numbers);
    a.mShowCloseButton = UI::GetAttributeOrDefault<bool>("show-close-button", node, style, true, numbers);
    a.mHorizontal = UI::GetAttributeOrDefault<bool>("horizontal", node, style, true, numbers);
    a.mAlwaysShow = UI::GetAttributeOrDefault<bool>("always-show", node, style, false, numbers);
    return a;
}
} // namespace

// ---- Listener of many parameters -------------------------------------------------------

MultipleParamListener::MultipleParamListener(UI::IParameterControllerGenerator* generator,
                                             const std::vector<std::uint32_t>& ids, Function function)
    : IViewControlled(generator, ids, nullptr), mFunction(std::move(function))
{}

// Reads the value afresh from the controller and hands it on with its id, so one function can
// serve a whole list of parameters. The callback must tell the routes apart by id, as
// OnAmountChanged does.
void MultipleParamListener::UpdateViewFromModel(std::uint32_t paramId)
{
    if (paramId != kNoParam && mFunction)
        mFunction(paramId, GetParameterController(paramId).GetValue());
}

// ---- Strip -------------------------------------------------------------------------------

std::unique_ptr<IModDestinationChoices> ModulationStrip::ReadDestinationChoices(
    const XmlTools::Node* choice, UI::UIBuilderContext& context, const std::string& owner,
    const ModDestinationChoicesReader& reader)
{
    // A strip without a choice child needs no reader, so a missing one is an error only once such
    // a child has been found.
    if (!reader)
        throw CException(owner + ": no reader of <choice> lists in this editor.", kSource, __LINE__);
    return reader(choice, context, owner);
}

std::unique_ptr<ModulationStrip> ModulationStrip::Create(const XmlTools::Node* node, const std::string& name,
                                                         UI::UIBuilderContext& context,
                                                         const ModDestinationChoicesReader& reader)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const ModulationStripAttributes attributes = ReadAttributes(node, name, context);
    std::unique_ptr<IModDestinationChoices> choices;
    if (const XmlTools::Node* choice = UI::FindChildElement(node, "choice"))
        choices = ReadDestinationChoices(choice, context, name, reader);
    // The base parameter behind a minimum and maximum comes from the choice list, so an empty list
    // is refused just like an absent one. A list given without the min-max option is still read
    // and kept.
    if (attributes.mUseMinMax && (choices == nullptr || choices->GetCount() == 0))
        throw CException(name + ": uses-min-max requires <choice> list.", kSource, __LINE__);
    return std::make_unique<ModulationStrip>(name, context.mControllerGenerator, Roles(params), attributes,
                                             std::move(choices));
}

ModulationStrip::ModulationStrip(const std::string& name, UI::IParameterControllerGenerator* generator,
                                 const UI::ParamRoleSpecification& roles, const ModulationStripAttributes& attributes,
                                 std::unique_ptr<IModDestinationChoices> choices)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, roles), ISmartComponentListener(name),
      ModulationStripAttributes(attributes), mChoices(std::move(choices))
{
    mHelp = std::make_unique<UI::SmartComponent>(name + "_Help");
    if (mUseMinMax && mChoices != nullptr)
    {
        // The selectors decide which base parameter a destination has. They are set up here
        // because SetUpPanel reads their controllers and UpdateViewFromModel rebuilds the panels
        // when one of them changes.
        mChoiceParams = mChoices->GetSelectorIds();
        if (!mChoiceParams.empty())
            Init(mChoiceParams);
    }
    // The preset-loading parameter is the one role a strip may lack; the others are checked before
    // any of them is read below.
    for (int role = 0; role < kRoleCount; ++role)
        if (role != kPresetLoading)
            CheckRequiredParameter(name, role);
    IParameterController& source = GetParameterController(RoleId(kCurrentSrc));
    IParameterController& destination = GetParameterController(RoleId(kCurrentDest));
    if (source.GetParamNbDiscreteValues() <= 0 || destination.GetParamNbDiscreteValues() <= 0)
        throw CException(name + ": current-mod-src and current-mod-dest must be discrete.", kSource, __LINE__);
    // Item 0 of the source list means none, so 17 discrete values give 16 sources. mS is also the
    // stride between two destinations in the parameter blocks, so it must be set before the first
    // GetRouteParamId.
    mS = source.GetParamNbDiscreteValues() - 1;
    // The unsigned comparison rejects negative indexes together with those that are too large: -1
    // becomes 4294967295. A list holding nothing but the none item gives mS = 0 and refuses every
    // index.
    if (static_cast<std::uint32_t>(mSrcIndex) >= static_cast<std::uint32_t>(mS))
        throw CException(name + ": invalid src index : " + std::to_string(mSrcIndex), kSource, __LINE__);
    mD = destination.GetParamNbDiscreteValues() - 1;
    mSourceNames = source.GetItemTexts();
    mDestinationNames = destination.GetItemTexts();
    (void)ReadParamValue(RoleId(kFirstAmount));
    // Only this source's column is watched, one amount per destination. With mS = 16 and source 3,
    // the ids lie at first + 3, first + 19, first + 35 and so on.
    std::vector<std::uint32_t> amounts;
    for (int d = 0; d < mD; ++d)
        amounts.push_back(GetRouteParamId(RoleId(kFirstAmount), mSrcIndex, d));
    if (!amounts.empty())
        mAmountListener = std::make_unique<MultipleParamListener>(
            generator, amounts, [this](std::uint32_t id, float value) { OnAmountChanged(id, value); });
    mActive = source.GetDiscreteValueIndex() != 0;
    mHelp->setVisible(true);
    addChildComponent(mHelp.get());
    const auto sourceItem = static_cast<std::size_t>(mSrcIndex) + 1;
    if (sourceItem < mSourceNames.size() && mSourceNames[sourceItem] == ModulationMatrix::kMorphSource)
    {
        mMorph = true;
        // The morph rows are shown even when their amounts are neutral, so they get slots of their
        // own: a limit of 8 becomes 12, leaving 8 for ordinary routes.
        mMaxDestSlots += 4;
        mMorphDestinations = ModulationMatrix::FindMorphRows(mDestinationNames, name);
    }
}

ModulationStrip::~ModulationStrip()
{
    // Takes the strip off the close buttons' listener lists while the panels still exist.
    HidePanels();
}

// Clamping to 0 before the cast keeps a negative count from turning into a huge unsigned one.
// OnAmountChanged reverses this mapping, so the two must change together.
std::uint32_t ModulationStrip::GetRouteParamId(std::uint32_t first, std::int64_t source, std::int64_t destination) const
{
    return ModulationPairParamId(first, source, destination, static_cast<std::uint64_t>(std::max(mS, 0)),
                                 static_cast<std::uint64_t>(std::max(mD, 0)));
}

std::string ModulationStrip::GetDestinationDisplayName(int destination) const
{
    return ModulationMatrix::DestinationDisplayName(destination, mDestinationNames, mReplacements);
}

// Points the spare getter role at the id and reads through it, so one role serves any number of
// parameters, one at a time. A missing parameter reads as neutral, which makes RebuildPanels treat
// its route as unused.
float ModulationStrip::ReadParamValue(std::uint32_t id)
{
    if (id == kNoParam)
        return ModulationMatrix::kNeutralAmount;
    SetParamIdForIndex(kParamGetter, id);
    return GetParameterController(id).GetValue();
}


// Gives -1 when the none item is selected, which equals no valid mSrcIndex.
int ModulationStrip::CurrentSource()
{
    return GetParameterController(RoleId(kCurrentSrc)).GetDiscreteValueIndex() - 1;
}

bool ModulationStrip::IsMorphDestination(int destination) const
{
    return mMorph &&
           std::find(mMorphDestinations.begin(), mMorphDestinations.end(), destination) != mMorphDestinations.end();
}

// Searches the live panels only, because a hidden one still carries the destination of its last
// route. The pointer is good until RemovePanel erases that panel.
ModPropertiesComp* ModulationStrip::FindPanel(int destination, int source) const
{
    for (int i = 0; i < mCount; ++i)
        if (mPanels[static_cast<std::size_t>(i)]->GetDestIndex() == destination &&
            mPanels[static_cast<std::size_t>(i)]->GetSrcIndex() == source)
            return mPanels[static_cast<std::size_t>(i)].get();
    return nullptr;
}

// Sends the source with 1 when the slots are full and 0 otherwise. Fullness is reported here,
// while SetPanelCount accepts any count. Nothing is sent until CreateSignal has made the signal.
void ModulationStrip::EmitLockSrc()
{
    if (mLockSrc)
        (*mLockSrc)(mSrcIndex, mCount >= mMaxDestSlots ? 1 : 0);
}

void ModulationStrip::UpdateViewFromModel(std::uint32_t paramId)
{
    if (paramId == kNoParam)
        return;
    if (paramId == RoleId(kCurrentSrc))
    {
        // The flag is cleared first and set again only if this strip's source is the selected one.
        // An always-visible strip keeps its panels whichever source is selected, so for it only
        // the flag changes.
        mActive = false;
        if (CurrentSource() == mSrcIndex)
        {
            mActive = true;
            if (!mAlwaysShow)
                RebuildPanels();
        }
        else
        {
            if (!mAlwaysShow)
                HidePanels();
            // HidePanels sends no signal itself, so the new fill state goes out here. In the other
            // branch SetPanelCount does it during the rebuild.
            EmitLockSrc();
        }
        return;
    }
    if (paramId == RoleId(kPresetLoading))
    {
        // A value above 0.5 means the load is still running, when amounts may yet change. The
        // rebuild waits for the value to drop, and is done only by the strip whose source is
        // selected.
        if (GetParameterController(paramId).GetValue() <= 0.5f && CurrentSource() == mSrcIndex)
            RebuildPanels();
        return;
    }
    // Another selector value can give a destination another base parameter, so the panels have to
    // be bound again.
    if (mUseMinMax && std::find(mChoiceParams.begin(), mChoiceParams.end(), paramId) != mChoiceParams.end() &&
        CurrentSource() == mSrcIndex)
        RebuildPanels();
}

void ModulationStrip::InitAfterAllGUILoaded(UI::SmartComponent* root)
{
    SmartComponent::InitAfterAllGUILoaded(root);
    // This height is the reference for every later scale. While it is 0, UpdateChildrenBounds
    // returns early, which also avoids a division by zero.
    mInitialHeight = getHeight();
    mScale = 1.0f;
    // The fonts must be in mStyle before any panel is built, since SetPanelCount passes the style
    // to the constructor. That is why the always-visible strip rebuilds only at the end.
    mStyle.textFont = GetScaledFont();
    mStyle.titleFont.setHeight(mStyle.textFont.getHeight());
    mHelp->SetFont(GetScaledFont());
    mHelp->SetTextColour(mStyle.textColourActive);
    mHelp->SetText(mHelpText);
    // Clicks on the help text pass through to what lies beneath it.
    mHelp->setInterceptsMouseClicks(false, false);
    if (mAlwaysShow)
        RebuildPanels();
}

void ModulationStrip::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (mInitialHeight == 0)
        return;
    // With a starting height of 80, a height of 120 gives a scale of 1.5 and turns an item size of
    // 520 into 780. Layout runs only when the scale has changed.
    const float s = static_cast<float>(getHeight()) / static_cast<float>(mInitialHeight);
    if (s != mScale)
    {
        mScale = s;
        Layout();
    }
}

void ModulationStrip::childBoundsChanged(juce::Component*)
{
    // Layout moves the children itself and so triggers this callback; its mLayingOut guard ends
    // the recursion.
    Layout();
}

// Collects the rows to show, then reuses or builds that many panels and binds them in order. Morph
// rows come first and need no amount; other rows appear when their amount differs from neutral.
// With morph rows 4 to 7 and routes on 2 and 9, the order is 4, 5, 6, 7, 2, 9.
void ModulationStrip::RebuildPanels()
{
    std::vector<int> shown;
    if (mMorph)
        shown.assign(mMorphDestinations.begin(), mMorphDestinations.end());
    for (int d = 0; d < mD; ++d)
        if (!IsMorphDestination(d) &&
            ReadParamValue(GetRouteParamId(RoleId(kFirstAmount), mSrcIndex, d)) != ModulationMatrix::kNeutralAmount)
            shown.push_back(d);
    SetPanelCount(static_cast<int>(shown.size()));
    // This covers the hidden panels too, and comes before the binding so that SetUpPanel starts
    // from cleared sliders.
    for (const auto& panel : mPanels)
        panel->ClearSliders();
    for (std::size_t j = 0; j < shown.size(); ++j)
        SetUpPanel(static_cast<int>(j), shown[j]);
    Layout();
}

// Shrinking hides panels from the end but keeps them; growing takes those back before building new
// ones. The close button's listener is removed and added in step with mCount, so a hidden panel
// does not report clicks. The caller must still bind the added panels and call Layout.
void ModulationStrip::SetPanelCount(int count)
{
    while (mCount > count)
    {
        --mCount;
        ModPropertiesComp& panel = *mPanels[static_cast<std::size_t>(mCount)];
        panel.setVisible(false);
        if (panel.GetCloseButton() != nullptr)
            panel.GetCloseButton()->RemoveListener(this);
    }
    while (mCount < count && static_cast<std::size_t>(mCount) < mPanels.size())
    {
        ModPropertiesComp& panel = *mPanels[static_cast<std::size_t>(mCount)];
        if (panel.GetCloseButton() != nullptr)
            panel.GetCloseButton()->AddListener(this);
        ++mCount;
    }
    while (mCount < count)
    {
        const int pad = static_cast<int>(static_cast<float>(mPadY) * mScale);
        const int length = static_cast<int>(static_cast<float>(mItemSize) * mScale);
        const int width = mHorizontal ? length : getWidth();
        const int height = mHorizontal ? getHeight() - 2 * pad : length;
        // Destination 0 is only a placeholder until SetUpPanel assigns the real row.
        auto panel = std::make_unique<ModPropertiesComp>(GetName() + "_Prop", GetGenerator(), 0, mSrcIndex,
                                                         RoleId(kFirstAmount), RoleId(kFirstActivated), width, height,
                                                         mShowCloseButton, mStyle.Scaled(mScale));
        if (panel->GetCloseButton() != nullptr)
            panel->GetCloseButton()->AddListener(this);
        // Adding the child neither shows it nor passes ownership, which stays with mPanels. The
        // parent is set before InheritViewContext is called.
        addChildComponent(panel.get());
        panel->InheritViewContext();
        mPanels.push_back(std::move(panel));
        ++mCount;
    }
    EmitLockSrc();
}

// Binds an existing panel to one route of this source and shows it. Only the length along the
// strip is set here; Layout gives the final bounds.
void ModulationStrip::SetUpPanel(int index, int destination)
{
    ModPropertiesComp& panel = *mPanels[static_cast<std::size_t>(index)];
    const int length = static_cast<int>(static_cast<float>(mItemSize) * mScale);
    if (mHorizontal)
        panel.setSize(length, panel.getHeight());
    else
        panel.setSize(panel.getWidth(), length);
    const int s = mSrcIndex;
    // Without the min-max option both ids stay kNoParam. With it, the choice list picks the base
    // parameter by asking the callback for the current item of each selector it needs.
    std::uint32_t sumResult = kNoParam;
    std::uint32_t base = kNoParam;
    if (mUseMinMax && mChoices != nullptr)
    {
        sumResult = GetRouteParamId(RoleId(kFirstSumResult), s, destination);
        base = mChoices->GetParamId(static_cast<std::size_t>(destination), [this](std::uint32_t selector) {
            return GetParameterController(selector).GetDiscreteValueIndex();
        });
    }
    const std::uint32_t remap = mHasRemapCurves ? GetRouteParamId(RoleId(kFirstRemapCurve), s, destination) : kNoParam;
    const std::size_t sourceItem = static_cast<std::size_t>(s) + 1;
    panel.SetModulation(GetDestinationDisplayName(destination),
                        sourceItem < mSourceNames.size() ? mSourceNames[sourceItem] : std::string(), destination, s,
                        GetRouteParamId(RoleId(kFirstAmount), s, destination),
                        GetRouteParamId(RoleId(kFirstActivated), s, destination), remap, base, sumResult,
                        IsMorphDestination(destination));
    panel.setVisible(true);
}

// Keeps the panels for reuse and leaves the parameters alone, so selecting the source again
// restores the same routes. With no panel left, the help text moves to the left edge.
void ModulationStrip::HidePanels()
{
    while (mCount > 0)
    {
        --mCount;
        ModPropertiesComp& panel = *mPanels[static_cast<std::size_t>(mCount)];
        panel.setVisible(false);
        if (panel.GetCloseButton() != nullptr)
            panel.GetCloseButton()->RemoveListener(this);
    }
    mHelp->setVisible(true);
    mHelp->SetFont(GetScaledFont());
    mHelp->setTopLeftPosition(0, 0);
}

// Erases the panel for good, unlike HidePanels, and lets the later ones move up. It changes no
// parameter; CloseRoute has done that when the removal comes from a click. An unknown route does
// nothing and sends no signal.
void ModulationStrip::RemovePanel(int destination, int source)
{
    for (int i = 0; i < mCount; ++i)
    {
        ModPropertiesComp& panel = *mPanels[static_cast<std::size_t>(i)];
        if (panel.GetDestIndex() != destination || panel.GetSrcIndex() != source)
            continue;
        mPanels.erase(mPanels.begin() + i);
        --mCount;
        EmitLockSrc();
        Layout();
        // Raised last, once the panel is gone: a receiver that calls RemoveDest back on this strip
        // finds no match, so the exchange ends there.
        if (mSignalRemoveDest)
            (*mSignalRemoveDest)(destination);
        return;
    }
}

// Places the live panels one after another and puts the help text behind them. At scale 1 with a
// pad of 14 and an item size of 520, three horizontal panels start at 14, 548 and 1082, and x ends
// at 1616.
void ModulationStrip::Layout()
{
    if (mLayingOut)
        return;
    const juce::ScopedValueSetter<bool> guard(mLayingOut, true);
    const int px = static_cast<int>(static_cast<float>(mPadX) * mScale);
    const int py = static_cast<int>(static_cast<float>(mPadY) * mScale);
    const int length = static_cast<int>(static_cast<float>(mItemSize) * mScale);
    int x = mHorizontal ? px : 0;
    int y = py;
    for (int i = 0; i < mCount; ++i)
    {
        ModPropertiesComp& panel = *mPanels[static_cast<std::size_t>(i)];
        if (mHorizontal)
        {
            panel.setBounds(x, 0, length, getHeight() - 2 * py);
            x += panel.getWidth() + px;
        }
        else
        {
            panel.setBounds(0, y, getWidth(), length);
            y += panel.getHeight() + py;
        }
        panel.setVisible(true);
    }
    const juce::Font font = GetScaledFont();
    const int help = static_cast<int>(std::ceil(font.getStringWidthFloat(juce::String(mHelpText)))) +
                     static_cast<int>(16.0f * mScale);
    auto* zoomable = dynamic_cast<ZoomableComponent*>(FindSmartParent());
    if (zoomable != nullptr)
    {
        // Help is shown only if it fits in the zoomable parent. After x = 1616, a text needing 300
        // fits a parent 2000 wide and the strip becomes 1916 wide; in a parent 1900 wide it is
        // hidden and the strip ends at 1616. The height is passed back unchanged, so the scale
        // derived from it stays the same.
        if (x + help < zoomable->getWidth())
        {
            mHelp->SetFont(font);
            mHelp->setBounds(x, 0, help, getHeight());
            mHelp->setVisible(true);
            setSize(x + help, getHeight());
        }
        else
        {
            mHelp->setVisible(false);
            setSize(x, getHeight());
        }
    }
    else if (mHorizontal)
    {
        mHelp->setBounds(x, 0, help, getHeight());
        setSize(x + help, getHeight());
    }
}

// Asks for a new panel when an amount of this source leaves neutral. A return to neutral is
// ignored, so a knob can pass through its middle position without losing its panel.
void ModulationStrip::OnAmountChanged(std::uint32_t id, float value)
{
    if (!((mActive && isVisible()) || mAlwaysShow))
        return;
    const std::uint32_t first = RoleId(kFirstAmount);
    const auto span = static_cast<std::uint64_t>(mS) * static_cast<std::uint64_t>(mD);
    // Testing id < first before subtracting avoids an unsigned wrap, and mS must be positive for
    // the division below.
    if (first == kNoParam || id < first || id - first >= span || mS <= 0)
        return;
    // With mS = 16, an offset of 35 is source 3 (35 % 16) and destination 2 (35 / 16).
    const auto s = static_cast<int>((id - first) % static_cast<std::uint32_t>(mS));
    const auto d = static_cast<int>((id - first) / static_cast<std::uint32_t>(mS));
    if (s != mSrcIndex || CurrentSource() != mSrcIndex || value == ModulationMatrix::kNeutralAmount ||
        std::isnan(value))
        return;
    for (int i = 0; i < mCount; ++i)
        if (mPanels[static_cast<std::size_t>(i)]->GetDestIndex() == d)
            return;
    // The panel is built later on the message thread, not inside the parameter's notification.
    // JUCE takes ownership of the message.
    postMessage(new ModListMessage(0, d, mSrcIndex));
}

void ModulationStrip::handleMessage(const juce::Message& message)
{
    const auto* route = dynamic_cast<const ModListMessage*>(&message);
    if (route == nullptr)
        return;
    if (route->mType == 0)
    {
        // Several amount changes can be posted before the first is handled, so the route is looked
        // up again to avoid a second panel for it.
        if (FindPanel(route->mDestination, route->mSource) != nullptr)
            return;
        SetPanelCount(mCount + 1);
        if (GetParameterController(RoleId(kCurrentSrc)).GetDiscreteValueIndex() != 0)
        {
            // The added panel may be a reused one that still carries its former route.
            mPanels[static_cast<std::size_t>(mCount - 1)]->ClearSliders();
            SetUpPanel(mCount - 1, route->mDestination);
        }
        Layout();
    }
    else if (route->mType == 1)
        RemovePanel(route->mDestination, route->mSource);
}

// Resets the route to a neutral amount and switched on, so that it starts enabled when used again.
// The panel is removed by message because this runs inside the click of its own close button,
// which must outlive the callback.
void ModulationStrip::CloseRoute(ModPropertiesComp& panel)
{
    // Through the panel's own binding, which holds both parameters.
    panel.SetParamValue(panel.GetAmountId(), ModulationMatrix::kNeutralAmount, false);
    panel.SetParamValue(panel.GetActivatedId(), 1.0, false);
    postMessage(new ModListMessage(1, panel.GetDestIndex(), panel.GetSrcIndex()));
}

void ModulationStrip::OnClick(UI::SmartComponent* component, const juce::MouseEvent&)
{
    // Other components can report clicks here too; only a button that belongs to a live panel
    // closes a route.
    if (dynamic_cast<Button*>(component) == nullptr)
        return;
    for (int i = 0; i < mCount; ++i)
    {
        ModPropertiesComp& panel = *mPanels[static_cast<std::size_t>(i)];
        if (panel.GetCloseButton() == component)
        {
            CloseRoute(panel);
            return;
        }
    }
}

void ModulationStrip::SetModColour(const std::string& text)
{
    // Text that is no hexadecimal number leaves the colour as it was.
    std::size_t used = 0;
    try
    {
        const unsigned long value = std::stoul(text, &used, 16);
        // The whole text must be consumed, so "FF8800zz" changes nothing. The upper bound matters
        // where unsigned long has 64 bits. The digits are read as alpha, red, green, blue:
        // "FF00FF00" is opaque green.
        if (used == text.size() && value <= 0xFFFFFFFFul)
            mStyle.modColour = juce::Colour(static_cast<juce::uint32>(value));
    }
    catch (const std::exception&)
    {
        VLOG("gui", 4, GetName(), ": SetModColor received no hexadecimal colour: ", text);
    }
}

// A value of 1 switches the shown routes off and any other value switches them on. Morph rows keep
// their state.
void ModulationStrip::MuteOrUnmuteAll(int mute)
{
    for (int i = 0; i < mCount; ++i)
    {
        ModPropertiesComp& panel = *mPanels[static_cast<std::size_t>(i)];
        if (IsMorphDestination(panel.GetDestIndex()))
            continue;
        const std::uint32_t id = GetRouteParamId(RoleId(kFirstActivated), panel.GetSrcIndex(), panel.GetDestIndex());
        if (id == kNoParam)
            continue;
        (void)ReadParamValue(id);
        // The read before this has pointed the spare role at the id; its result is not needed.
        SetParamValue(id, mute == 1 ? 0.0 : 1.0, false);
    }
}

// CloseRoute only posts the removals, so mPanels and mCount stay unchanged while the loop runs.
// Erasing directly would shift the panels and skip some.
void ModulationStrip::RemoveAll()
{
    for (int i = 0; i < mCount; ++i)
        if (!IsMorphDestination(mPanels[static_cast<std::size_t>(i)]->GetDestIndex()))
            CloseRoute(*mPanels[static_cast<std::size_t>(i)]);
}

// Adds to the names already replaced, a newer text for the same item winning.
void ModulationStrip::AddRenamedElements(const std::string& text)
{
    ModulationMatrix::MergeReplacementTexts(
        ModulationMatrix::ParseReplacementText(
            text, GetName(), "ModStrip ", "Veloran::JuceVeloranLib::Quillon::ModulationStrip::ParseReplacementText"),
        mDestinationNames, GetName(), mReplacements,
        "Veloran::JuceVeloranLib::Quillon::ModulationStrip::AddMainViewReplacementText");
    if (!mActive && !mAlwaysShow)
        return;
    for (int i = 0; i < mCount; ++i)
    {
        ModPropertiesComp& panel = *mPanels[static_cast<std::size_t>(i)];
        const std::uint32_t amount = GetRouteParamId(RoleId(kFirstAmount), panel.GetSrcIndex(), panel.GetDestIndex());
        if (ReadParamValue(amount) == ModulationMatrix::kNeutralAmount)
            postMessage(new ModListMessage(1, panel.GetDestIndex(), panel.GetSrcIndex()));
    }
}

bool ModulationStrip::CreateSignal(const std::string& name)
{
    if (name == "LockSrc")
        return UI::CreateNamedSignal(*this, name, mLockSrc);
    if (name == "SignalRemoveDest")
        return UI::CreateNamedSignal(*this, name, mSignalRemoveDest);
    return SmartComponent::CreateSignal(name);
}

bool ModulationStrip::CreateSlot(const std::string& name)
{
    // The safe pointer turns null when the strip is deleted, so a connection that outlives it does
    // nothing.
    const juce::Component::SafePointer<ModulationStrip> self(this);
    const UI::NamedSlot slot(*this, name);
    if (name == "SetModColor")
        return slot.Text([self](const std::string& text) {
            if (self != nullptr)
                self->SetModColour(text);
        });
    if (name == "MuteOrUnmuteAll")
        return slot.Int([self](int value) {
            if (self != nullptr)
                self->MuteOrUnmuteAll(value);
        });
    if (name == "RemoveAll")
        return slot.Void([self] {
            if (self != nullptr)
                self->RemoveAll();
        });
    if (name == "TransferAll")
        return slot.Int([](int) {});
    if (name == "AddRenamedElements")
        return slot.Text([self](const std::string& text) {
            if (self != nullptr)
                self->AddRenamedElements(text);
        });
    // Only the destination is passed in; the source is always this strip's own. The panel is
    // removed at once, not by message.
    if (name == "RemoveDest")
        return slot.Int([self](int destination) {
            if (self != nullptr)
                self->RemovePanel(destination, self->mSrcIndex);
        });
    return SmartComponent::CreateSlot(name);
}
} // namespace Veloran::JuceVeloranLib::Quillon
