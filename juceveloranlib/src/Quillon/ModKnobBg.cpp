/*
 * Frames a knob, highlights it while the current-mod-dest parameter equals the knob's own
 * destination value, and controls when its Assign button is seen. The constructor builds the
 * button, ReadAttributes sets its place and colours and registers it with the builder, and
 * UpdateAfterChildrenLoading hands it to the component tree. From then on parameter updates, group
 * enter and exit and the hover timer all end in UpdateAssignVisibility, which decides from the two
 * parameters and the two hover flags.
 */
#include "juceveloranlib/src/Quillon/ModKnobBg.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/buttons/ButtonControlled.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"
#include "juceveloranlib/src/graphics/ZLookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib::Quillon
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "ModKnobBg.cpp";
const juce::Colour kClear{0x00FFFFFFu};

UI::ParamRoleSpecification Roles(const UI::ParametersAttributes& params)
{
    UI::ParamRoleSpecification roles;
    // These two must stay first and in the order of the Role enum, whose values index mParamIds.
    // Titles of the node that repeat them are not added twice: {"current-mod-src", "x"} gives
    // three roles, with "x" at index 2.
    roles.mRoleNames = {"current-mod-dest", "current-mod-src"};
    // The node's own roles follow the two of the knob background.
    for (const std::string& title : params.mTitles)
        if (std::find(roles.mRoleNames.begin(), roles.mRoleNames.end(), title) == roles.mRoleNames.end())
            roles.mRoleNames.push_back(title);
    roles.mCount = roles.mRoleNames.size();
    roles.mGivenNames = params.mTitles;
    roles.mGivenIds = params.mIds;
    return roles;
}
} // namespace

ModKnobBg::ModKnobBg(const std::string& name, UI::IParameterControllerGenerator* generator,
                     const UI::ParamRoleSpecification& roles)
    : SmartComponentMouseGroup(name), IViewControlledWithParamList(generator, this, roles)
{
    CheckRequiredParameter(name, kCurrentDest);
    CheckRequiredParameter(name, kCurrentSrc);
    // The unique_ptr owns the button until UpdateAfterChildrenLoading releases it; mAssignButton
    // points to the same object before and after that.
    mPendingAssignButton =
        std::make_unique<ButtonControlled>(name + " Assign", true, generator, mParamIds[kCurrentDest]);
    mAssignButton = mPendingAssignButton.get();
    mAssignButton->SetParamIdForIndex(0, mParamIds[kCurrentDest]);
    mAssignButton->UpdateViewFromModel(mParamIds[kCurrentDest]);
    mAssignButton->SetFont(CSingleton<ZLookAndFeel>::GetInstance()->GetFontAwesomeFont());
    mAssignButton->mIgnoreAlphaHitTest = true;
    // These colours are fully transparent; the glyph gets its visible colours in
    // UpdateAfterChildrenLoading through the state text colours.
    Button::ToggleAttributes toggle;
    toggle.mTextColourActive = kClear;
    toggle.mTextColourHover = kClear;
    toggle.mBackgroundColourActive = kClear;
    toggle.mBorderColourActive = kClear;
    toggle.mBorderColourHover = kClear;
    toggle.mHoverColourActive = kClear;
    mAssignButton->SetToggleAttributes(toggle);
    mAssignButton->mTextInactive = kAssignGlyph;
    mAssignButton->mTextActive = kAssignedGlyph;
    mAssignButton->SetText(mAssignButton->GetToggleState() ? kAssignedGlyph : kAssignGlyph);
    mAssignButton->setVisible(false);
}

ModKnobBg::~ModKnobBg()
{
    stopTimer();
    // A null pending pointer means the button was handed over as a smart child and is deleted that
    // way. Otherwise the unique_ptr still owns it, and deleting it here too would free it twice.
    if (mPendingAssignButton == nullptr && mAssignButton != nullptr)
        DeleteSmartChild(mAssignButton);
}

std::unique_ptr<ModKnobBg> ModKnobBg::Create(const XmlTools::Node* node, const std::string& name,
                                             UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    auto knob = std::make_unique<ModKnobBg>(name, context.mControllerGenerator, Roles(params));
    knob->ReadAttributes(node, style, context);
    return knob;
}

void ModKnobBg::ReadAttributes(const XmlTools::Node* node, const XmlTools::Node* style, UI::UIBuilderContext& context)
{
    std::array<std::int32_t, 4> rect{};
    const char* names[] = {"assign-x", "assign-y", "assign-w", "assign-h"};
    // A default of -1 marks a value as not given; SetAssignBounds replaces it once the frame has a
    // size.
    for (std::size_t i = 0; i < rect.size(); ++i)
        rect[i] = UI::GetOwnedAttributeOrDefault(GetName(), names[i], node, style, -1, context.mNumericConstants);
    SetAssignBounds(rect[0], rect[1], rect[2], rect[3]);
    if (const XmlTools::Attribute* a = UI::FindAttribute("bg-active-color", node, style))
        mBackgroundActiveColour = AttributeReading::Colour(a, context, GetName());
    if (const XmlTools::Attribute* a = UI::FindAttribute("border-active-color", node, style))
        mBorderActiveColour = AttributeReading::Colour(a, context, GetName());
    // The GUI XML reaches the Assign button by its name; its "Edit
    // modulations on" text is shown by the text tooltip manager.
    if (auto* builder = dynamic_cast<UI::UIBuilder*>(context.mControllerGenerator))
    {
        builder->RegisterTextTooltip(*mAssignButton);
        auto& named = builder->GetBuildContext().mNamedComponents;
        // Component names must be unique in the builder, so a second button of the same name stops
        // the build with an exception.
        if (!named.emplace(mAssignButton->GetName(), mAssignButton).second)
            throw CException("Component " + mAssignButton->GetName() + " already found.", kSource, __LINE__);
    }
}

void ModKnobBg::SetAssignBounds(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    // The raw values are kept, -1 included, so that later calls can work out the defaults from the
    // frame's size at that time. Without a size yet, storing them is all that happens.
    mAssignRect = {x, y, w, h};
    if (getWidth() < 1 || getHeight() < 1)
        return;
    w = w == -1 ? 28 : w;
    h = h == -1 ? 28 : h;
    // In a frame 100 wide the default x is 68; with the default width of 28 the button ends at 96,
    // leaving 4 pixels on the right. The 32 is fixed, so another width changes that margin.
    x = x == -1 ? getWidth() - 32 : x;
    y = y == -1 ? 4 : y;
    mAssignButton->setBounds(x, y, w, h);
    juce::Font font = mAssignButton->mFont;
    const float factor = HeightToPointsFactor(font);
    if (factor > 0.0f)
        font.setHeight(1.2f * static_cast<float>(h) / factor);
    mAssignButton->SetFont(font);
    const auto relative = [](float value, int size) { return size >= 1 ? value / static_cast<float>(size) : value; };
    // The text box is given in fractions of the button's size. For w = 28 it starts at -14 / 28 =
    // -0.5 and is 56 / 28 = 2 wide, so it is twice the button and centred on it.
    mAssignButton->mTextX = relative(-static_cast<float>(w / 2), w);
    mAssignButton->mTextY = relative(-static_cast<float>(h / 2), h);
    mAssignButton->mTextWidth = relative(2.0f * static_cast<float>(w), w);
    mAssignButton->mTextHeight = relative(2.0f * static_cast<float>(h), h);
    SetChildBounds(mAssignButton, x, y, w, h);
}

void ModKnobBg::UpdateAfterChildrenLoading()
{
    SmartComponentMouseGroup::UpdateAfterChildrenLoading();
    // UpdateViewFromModel overwrites mBorderColour, so the idle colour is kept here to be put back
    // when the knob is no longer current.
    mSavedBorderColour = mBorderColour;
    SetAssignBounds(mAssignRect[0], mAssignRect[1], mAssignRect[2], mAssignRect[3]);
    mAssignButton->mUseStateTextColours = true;
    mAssignButton->mStateTextColours[1] = mBorderActiveColour;
    mAssignButton->ApplyStateColour(mAssignButton->GetToggleState());
    mAssignButton->mStateTextColours[2] = mBorderActiveColour;
    mAssignButton->mStateTextColours[0] = juce::Colour(0xFF808080u);
    mAssignButton->ApplyStateColour(mAssignButton->GetToggleState());
    if (mPendingAssignButton != nullptr)
    {
        // addChildComponent keeps the button hidden, as the constructor left it, until
        // UpdateAssignVisibility shows it. The pending pointer is empty after this block, so a
        // repeated call does not add the button again.
        addChildComponent(mAssignButton);
        mAssignButton->toFront(false);
        AddSmartChild(mPendingAssignButton.release());
        SetAssignBounds(mAssignRect[0], mAssignRect[1], mAssignRect[2], mAssignRect[3]);
    }
}

void ModKnobBg::InitAfterAllGUILoaded(UI::SmartComponent* root)
{
    SmartComponentMouseGroup::InitAfterAllGUILoaded(root);
    const std::int32_t items = mAssignButton->GetParamNbDiscreteValues(mParamIds[kCurrentDest]);
    std::int32_t index = 0;
    // Turns the button's on value into an item index: with 8 items 0.5 gives 4, while 1.0 gives 8
    // and is clamped to 7. If the list of texts is shorter than the index, the tooltip gets an
    // empty item name.
    if (items > 0)
        index = std::clamp(static_cast<std::int32_t>(static_cast<float>(items) * mAssignButton->mStateOnValue), 0,
                           items - 1);
    const std::vector<std::string> names = GetParameterController(mParamIds[kCurrentDest]).GetItemTexts();
    const std::string item = index >= 0 && static_cast<std::size_t>(index) < names.size()
                                 ? names[static_cast<std::size_t>(index)]
                                 : std::string();
    mAssignButton->mTooltipText = "Edit modulations on " + item;
}

float ModKnobBg::ValueOf(Role role)
{
    return GetParameterController(mParamIds[role]).GetValue();
}

bool ModKnobBg::IsCurrentDestination()
{
    // The comparison is exact, with no tolerance, so the parameter has to return the very value
    // the button stores.
    return ValueOf(kCurrentDest) == mAssignButton->mStateOnValue;
}

void ModKnobBg::UpdateViewFromModel(std::uint32_t paramId)
{
    if (paramId == mParamIds[kCurrentDest])
    {
        const bool current = IsCurrentDestination();
        // The destination affects both colours and visibility, the source only visibility.
        mBackgroundColour = current ? mBackgroundActiveColour : kClear;
        mBorderColour = current ? mBorderActiveColour : mSavedBorderColour;
        repaint();
        UpdateAssignVisibility();
    }
    else if (paramId == mParamIds[kCurrentSrc])
        UpdateAssignVisibility();
}

void ModKnobBg::UpdateAssignVisibility()
{
    // A source value above 0 hides the button even on the current destination. With the source at
    // 0, a current knob shows it at once, and any other knob only while the pointer is inside and
    // the delay has run out.
    const bool visible = ValueOf(kCurrentSrc) <= 0.0f && ((mInside && !mDelayPending) || IsCurrentDestination());
    mAssignButton->setVisible(visible);
}

void ModKnobBg::OnGroupEnter(const juce::MouseEvent& event)
{
    // Further enter events while already inside do not restart the delay.
    if (!mInside)
    {
        mInside = true;
        mDelayPending = true;
        UpdateAssignVisibility();
        startTimer(kHoverDelayMs);
    }
    SmartComponentMouseGroup::OnGroupEnter(event);
}

void ModKnobBg::OnGroupExit(const juce::MouseEvent& event)
{
    mInside = false;
    mDelayPending = false;
    // Leaving before the delay ends cancels it, so short passes over the knob never show the
    // button through hovering.
    stopTimer();
    UpdateAssignVisibility();
    SmartComponentMouseGroup::OnGroupExit(event);
}

void ModKnobBg::timerCallback()
{
    // The flag must be cleared before the visibility is worked out, or the button would stay
    // hidden. JUCE timers repeat, so stopping it makes this a single delay.
    mDelayPending = false;
    UpdateAssignVisibility();
    stopTimer();
}
} // namespace Veloran::JuceVeloranLib::Quillon
