/*
 * Manages a highlighted "tip" on one control: whether it exists, whether it shows, and how the
 * control, its label, the background and an Edit button reflect that. The tip is a pair of floats
 * stored in the region parameter, with {-1, -1} meaning none; three further roles switch
 * highlighting on, enable editing and preview. Clicks and slots write the parameter, and
 * UpdateViewFromModel refreshes the visible parts from it. Setup runs in order: construction and
 * attributes, then UpdateAfterChildrenLoading to find the control and adopt the button, then
 * InitAfterAllGUILoaded to find the overlay and label. Hover is tracked through the container's
 * own mouse events, its descendants and a desktop-wide listener.
 */
#include "juceveloranlib/src/widgets/highlight/HighlightContainer.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/NamedSignalsAndSlots.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"
#include "juceveloranlib/src/graphics/ZFont.h"
#include "juceveloranlib/src/widgets/highlight/HighlightMenu.h"
#include "juceveloranlib/src/widgets/sliders/features/Highlightable.h"

#include <cmath>
#include <cstring>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "HighlightContainer.cpp";
constexpr const char* kElement = "highlightcontainer";
// These are x, y, width and height, used one by one for a bound left at -1.
constexpr std::array<std::int32_t, 4> kEditDefaults = {6, 6, 24, 34};

juce::Colour HalfAlpha(juce::Colour colour)
{
    // A full alpha of 255 gives 127.5, which rounds to 128.
    const int alpha = std::min(255, static_cast<int>(std::lround(colour.getAlpha() * 0.5)));
    return colour.withAlpha(static_cast<juce::uint8>(alpha));
}

std::string Replaced(std::string text, const std::string& what)
{
    // The search resumes where the text was cut, so adjacent repeats are removed too. The removed
    // text must not be empty: an empty match is found at the same place again and the loop would
    // not end.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
    return text;
}
} // namespace

HighlightContainer::HighlightContainer(const std::string& name, std::string compName, std::string labelName,
                                       UI::IParameterControllerGenerator* generator,
                                       const UI::ParamRoleSpecification& roles)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, roles), ISmartComponentListener(name),
      mCompName(std::move(compName)), mLabelName(std::move(labelName))
{
    for (int role = 0; role < kRoleCount; ++role)
        CheckRequiredParameter(name, role);
    // The button is owned here until UpdateAfterChildrenLoading passes it to the child list;
    // mEditButton is a plain pointer that stays valid across the handover.
    mPendingEditButton = std::make_unique<Button>(name + " Edit", true);
    mEditButton = mPendingEditButton.get();
    try
    {
        mEditButton->SetFont(CSingleton<ZFont>::GetInstance()->GetFont("Veloran.ttf"));
    }
    catch (const CException& error)
    {
        // The glyph then shows in the default font: the button still works.
        VLOG("description", 1, error.what());
    }
    mEditButton->SetText(kEditGlyph);
    ApplyEditButtonColours();
    Button::ToggleAttributes toggle;
    toggle.mTextColourActive = mHighlightColour;
    toggle.mTextColourHover = juce::Colours::white;
    toggle.mBackgroundColourActive = juce::Colour(0x00FFFFFFu);
    toggle.mBorderColourActive = juce::Colour(0x00FFFFFFu);
    toggle.mBorderColourHover = juce::Colour(0x00FFFFFFu);
    toggle.mHoverColourActive = juce::Colour(0x00FFFFFFu);
    mEditButton->SetToggleAttributes(toggle);
    // A glyph on a clear background: the whole button takes the click.
    mEditButton->mIgnoreAlphaHitTest = true;
    // The glyph is wider than its box at the specified size: fitted, it shrinks instead of vanishing.
    mEditButton->mFitted = true;
    mEditButton->mFittedHorizontalSqueeze = 1.0f;
    // UpdateEditButton decides later when it appears.
    mEditButton->setVisible(false);
}

HighlightContainer::~HighlightContainer()
{
    // The desktop, the overlay and the descendants hold pointers to this object, so it must
    // withdraw from them before it goes. The overlay may have been destroyed first, in which case
    // its pointer reads null.
    if (mGlobalListener)
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
    if (HighlightOverlay* overlay = mOverlay.getComponent())
        overlay->UnregisterContainer(this);
    ListenToDescendants(*this, false);
    mHasHighlightSignal.reset();
}

std::unique_ptr<HighlightContainer> HighlightContainer::Create(const XmlTools::Node* node, const std::string& name,
                                                               UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    // Checked only: the Edit button has toggle attributes of its own.
    (void)Button::GetToggleAttribute(node, context);
    // Parameters written on the node replace those of the style as a whole; the style is asked
    // when the node names none.
    UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    if (params.mTitles.empty() && style != nullptr)
        params = UI::GetParametersAttributes(style, name, context);
    // The defaults build on each other: "Cutoff bg" gives the component "Cutoff" and the label
    // "Cutoff Text". A "comp" attribute therefore changes the default label as well.
    std::string compName = Replaced(name, " bg");
    if (const XmlTools::Attribute* a = UI::FindAttribute("comp", node, style))
        compName = AttributeReading::Text(a, context);
    std::string labelName = compName + " Text";
    if (const XmlTools::Attribute* a = UI::FindAttribute("label", node, style))
        labelName = AttributeReading::Text(a, context);
    auto container = std::make_unique<HighlightContainer>(
        name, compName, labelName, context.mControllerGenerator,
        HighlightMenu::Roles({"highlight-on", "highlight-edit", "highlight-hover", "highlighted-region"},
                             params.mTitles, params.mIds));
    container->ReadAttributes(node, style, name, context);
    return container;
}

void HighlightContainer::ApplyEditButtonColours()
{
    // Index 1 is the text colour while toggled on, index 0 the dimmed one while off. The current
    // state has to be applied again for a new colour to show.
    mEditButton->mStateTextColours[1] = mHighlightColour;
    mEditButton->mStateTextColours[0] = HalfAlpha(mHighlightColour);
    mEditButton->ApplyStateColour(mEditButton->GetToggleState());
}

void HighlightContainer::ReadAttributes(const XmlTools::Node* node, const XmlTools::Node* style,
                                        const std::string& name, UI::UIBuilderContext& context)
{
    const auto find = [&](std::string_view attribute) { return UI::FindAttribute(attribute, node, style); };
    if (const XmlTools::Attribute* a = find("highlight-color"))
    {
        mHighlightColour = AttributeReading::Colour(a, context, name);
        ApplyEditButtonColours();
    }
    if (const XmlTools::Attribute* a = find("highlighted-bg-color"))
        mHighlightedBackgroundColour = AttributeReading::Colour(a, context, name);
    // Returns the position of the text in the list, or 0 when the attribute is missing or empty,
    // so the first name is the default. The position is what gets compared with the method
    // constants later, so the order of the names matters.
    const auto method = [&](const char* attribute, std::initializer_list<const char*> names) {
        const XmlTools::Attribute* a = find(attribute);
        const std::string text = a != nullptr ? AttributeReading::Text(a, context) : std::string();
        if (text.empty())
            return 0;
        int index = 0;
        for (const char* known : names)
        {
            if (text == known)
                return index;
            ++index;
        }
        throw CException(name + ": highlight-method unknown: " + text, kSource, __LINE__);
    };
    mMethod = method("highlight-method", {"knob", "border", "none"});
    mLabelMethod = method("label-highlight-method", {"text-colour", "toggle", "open-close"});
    if (const XmlTools::Attribute* a = find("hover-only"))
        mHoverOnly = AttributeReading::FlagOrConstant(a, "hover-only", context, name);
    // -1 marks a bound that was not given, so a bound of -1 cannot be told from a missing one.
    std::array<std::int32_t, 4> bounds{-1, -1, -1, -1};
    const std::array<const char*, 4> names = {"enable-x", "enable-y", "enable-w", "enable-h"};
    for (std::size_t i = 0; i < names.size(); ++i)
        if (const XmlTools::Attribute* a = find(names[i]))
            bounds[i] = AttributeReading::WholeNumber(a, context, name);
    PlaceEditButton(bounds[0], bounds[1], bounds[2], bounds[3]);
}

void HighlightContainer::PlaceEditButton(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    // The raw request is kept, -1 included, because the container may have no size yet.
    // UpdateAfterChildrenLoading calls again with the stored values.
    mEditBounds = {x, y, w, h};
    if (getWidth() < 1 || getHeight() < 1)
        return;
    // Defaults fill a copy: a request of {-1, -1, 40, -1} becomes {6, 6, 40, 34}.
    std::array<std::int32_t, 4> b = mEditBounds;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (b[i] == -1)
            b[i] = kEditDefaults[i];
    mEditButton->setBounds(b[0], b[1], b[2], b[3]);
    juce::Font font = mEditButton->mFont;
    // The glyph is sized in points at 1.2 times the button height. For a height of 34 that is 40.8
    // points, and with a factor of 0.8 the font height becomes 51. A factor of zero leaves the
    // font as it is.
    const float factor = HeightToPointsFactor(font);
    if (factor > 0.0f)
        font.setHeight(1.2f * static_cast<float>(b[3]) / factor);
    mEditButton->SetFont(font);
    // The text box is given in fractions of the button: x and y become -0.5, width and height 2.
    // It is thus twice the button's size and centred on it, leaving the glyph room. A size below 1
    // skips the division.
    const auto relative = [](float value, int size) { return size >= 1 ? value / static_cast<float>(size) : value; };
    mEditButton->mTextX = relative(-static_cast<float>(b[2]) / 2.0f, b[2]);
    mEditButton->mTextY = relative(-static_cast<float>(b[3]) / 2.0f, b[3]);
    mEditButton->mTextWidth = relative(2.0f * static_cast<float>(b[2]), b[2]);
    mEditButton->mTextHeight = relative(2.0f * static_cast<float>(b[3]), b[3]);
    // A null pending pointer means that the button has been handed over and is a child whose
    // bounds can be recorded.
    if (mPendingEditButton == nullptr)
        SetChildBounds(mEditButton, b[0], b[1], b[2], b[3]);
}

void HighlightContainer::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
}

float HighlightContainer::ValueOf(Role role)
{
    const std::uint32_t id = RoleId(role);
    // A role without a parameter reads as 0, so callers see it as switched off and need no test of
    // their own.
    if (id == kNoParam || GetParamIdxFromId(id) < 0)
        return 0.0f;
    return GetParameterController(id).GetValue();
}

HighlightContainer::Region HighlightContainer::ReadRegion()
{
    const std::uint32_t id = RoleId(kRegion);
    if (id == kNoParam || GetParamIdxFromId(id) < 0)
        return {-1.0f, -1.0f};
    const std::vector<std::uint8_t> bytes = GetParameterController(id).GetData();
    // A block of another size (an old preset, a damaged state) holds no tip.
    if (bytes.size() != 8)
        return {-1.0f, -1.0f};
    // The eight bytes are two floats in the machine's byte order, the same layout that WriteRegion
    // stores. Copying them avoids any demand on the alignment of the block.
    Region region;
    std::memcpy(&region.first, bytes.data(), 4);
    std::memcpy(&region.second, bytes.data() + 4, 4);
    // NaN or infinity counts as no tip, which keeps such values out of the callers' comparisons.
    if (!std::isfinite(region.first) || !std::isfinite(region.second))
        return {-1.0f, -1.0f};
    return region;
}

bool HighlightContainer::IsRegionSet()
{
    const Region region = ReadRegion();
    // Exact comparison works because -1 is stored without rounding. Both halves must be -1: a
    // region of {-1, 0.5} counts as set.
    return !(region.first == -1.0f && region.second == -1.0f);
}

bool HighlightContainer::IsShown()
{
    // The hover parameter shows the tip on its own. Otherwise highlighting must be on and, in
    // hover-only mode, editing too: on = 1, edit = 0, hover = 0 shows the tip normally but hides
    // it in hover-only mode.
    return ValueOf(kHover) > 0.5f || (ValueOf(kOn) > 0.5f && (!mHoverOnly || ValueOf(kEdit) > 0.5f));
}

std::pair<int, int> HighlightContainer::GetCurrentHighlight() const
{
    // Answers from the state cached by UpdateHighlight, without reading parameters. The pair is
    // {0, 1} for a shown tip and {-1, -1} for none.
    return mShowsTip ? std::make_pair(0, 1) : std::make_pair(-1, -1);
}

void HighlightContainer::WriteRegion(Region region)
{
    const std::uint32_t id = RoleId(kRegion);
    if (id == kNoParam || GetParamIdxFromId(id) < 0)
        return;
    std::uint8_t bytes[8];
    std::memcpy(bytes, &region.first, 4);
    std::memcpy(bytes + 4, &region.second, 4);
    IParameterController& controller = GetParameterController(id);
    // The write is bracketed as one edit of the parameter.
    controller.BeginEdit();
    controller.SetData(bytes, 8, true);
    controller.EndEdit();
}

void HighlightContainer::RemoveHighlight()
{
    WriteRegion({-1.0f, -1.0f});
    repaint();
}

void HighlightContainer::UpdateBackground()
{
    // The coloured background needs both the preview and a tip; otherwise it is fully transparent
    // with its corners rounded again.
    if (ValueOf(kHover) > 0.0f && IsRegionSet())
    {
        mBackgroundColour = mHighlightedBackgroundColour;
        mRoundedCorners = 0;
    }
    else
    {
        mBackgroundColour = juce::Colour(0x00000000u);
        mRoundedCorners = 15;
    }
    repaint();
}

void HighlightContainer::UpdateEditButton()
{
    // With a tip the button stays visible throughout editing. Without one it appears while the
    // mouse is over the container, offering to add a tip.
    mEditButton->setVisible(IsShown() && ValueOf(kEdit) > 0.5f && (IsRegionSet() || mHovered));
    repaint();
}

void HighlightContainer::UpdateHighlight()
{
    const bool highlighted = IsShown() && IsRegionSet();
    if (highlighted != mShowsTip)
    {
        // The new state is stored before the overlay repaints, since GetCurrentHighlight reports
        // this field. An unchanged state causes no overlay repaint.
        mShowsTip = highlighted;
        // The overlay cuts its hole around the shown tips.
        if (HighlightOverlay* overlay = mOverlay.getComponent())
            overlay->repaint();
    }
    if (mMethod == kMethodBorder && mControl != nullptr)
    {
        // The colour saved at loading comes back when the highlight ends.
        mControl->mBorderColour = highlighted ? mHighlightColour : mSavedControlColour;
        mControl->repaint();
    }
    UI::SmartComponent* label = mLabel.getComponent();
    if (label == nullptr)
        return;
    // A Button label supports all three methods: text colour, toggle state or visibility. Another
    // kind of component has no toggle state, so the toggle method leaves it unchanged.
    if (auto* button = dynamic_cast<Button*>(label))
    {
        if (mLabelMethod == kLabelTextColour)
        {
            button->mStateTextColours[0] = highlighted ? mHighlightColour : mSavedLabelColour;
            button->ApplyStateColour(button->GetToggleState());
        }
        else if (mLabelMethod == kLabelToggle)
            button->SetToggleState(highlighted);
        else
            button->ShowIf(highlighted ? 1 : 0);
    }
    else if (mLabelMethod == kLabelTextColour)
        label->SetTextColour(highlighted ? mHighlightColour : mSavedLabelColour);
    else if (mLabelMethod == kLabelOpenClose)
        label->ShowIf(highlighted ? 1 : 0);
    // Tested again through the SafePointer rather than the local pointer, so a label destroyed
    // during the calls above is left alone.
    if (mLabel != nullptr)
        mLabel->repaint();
}

void HighlightContainer::UpdateHasHighlight()
{
    // Any nonzero preview value counts here, whereas IsShown wants more than 0.5. A hover value of
    // 0.3 with a tip set thus raises the signal while the tip itself may stay hidden.
    const bool previewActive = GetParamCount() >= 3 && RoleId(kHover) != kNoParam && ValueOf(kHover) != 0.0f;
    const bool has = ((IsShown() && ValueOf(kEdit) > 0.5f) || previewActive) && IsRegionSet();
    if (has == mHasHighlight)
        return;
    // Stored before the signal goes out, so a receiver that leads back here finds the state
    // settled and does not trigger a second emission.
    mHasHighlight = has;
    UI::EmitSignal(mHasHighlightSignal, has ? 1 : 0);
}

void HighlightContainer::UpdateViewFromModel(std::uint32_t paramId)
{
    // Unbound roles also carry kNoParam, so without this test such an id would match one of them
    // below.
    if (paramId == kNoParam)
        return;
    const juce::Component::SafePointer<HighlightContainer> alive(this);
    if (paramId == RoleId(kOn) || paramId == RoleId(kHover))
    {
        // A change of mode drops the hover state first, so the button's visibility is judged
        // afresh and the mouse has to be noticed again.
        SetHovered(false);
        UpdateBackground();
        UpdateEditButton();
        UpdateHighlight();
        UpdateHasHighlight();
    }
    else if (paramId == RoleId(kEdit))
    {
        SetHovered(false);
        UpdateBackground();
        UpdateEditButton();
        // Editing affects whether the tip shows just in hover-only mode, so the highlight needs no
        // update otherwise.
        if (mHoverOnly)
            UpdateHighlight();
        UpdateHasHighlight();
    }
    else if (paramId == RoleId(kRegion))
    {
        // Hover is left alone in this branch: adding or removing a tip by a click happens with the
        // mouse over the container, and the button should remain there.
        UpdateBackground();
        UpdateEditButton();
        mEditButton->SetToggleState(IsRegionSet());
        // Toggling the button can run other code that may destroy this container, so nothing of it
        // is touched before this check.
        if (alive == nullptr)
            return;
        UpdateHighlight();
        UpdateHasHighlight();
    }
}

bool HighlightContainer::CreateSignal(const std::string& name)
{
    if (name == kHasHighlightSignal)
        return UI::CreateNamedSignal(*this, name, mHasHighlightSignal);
    return SmartComponent::CreateSignal(name);
}

bool HighlightContainer::CreateSlot(const std::string& name)
{
    if (name == kRemoveHighlightSlot)
    {
        // The slot can be called after the container is gone; the SafePointer then reads null and
        // the call does nothing.
        const juce::Component::SafePointer<HighlightContainer> self(this);
        return UI::NamedSlot(*this, name).Void([self] {
            if (self != nullptr)
                self->RemoveHighlight();
        });
    }
    return SmartComponent::CreateSlot(name);
}

void HighlightContainer::ListenToDescendants(juce::Component& component, bool listen)
{
    // The walk goes through plain JUCE components too, so smart components nested below them are
    // reached. Adding and removing take the same path.
    for (juce::Component* child : component.getChildren())
    {
        if (auto* smart = dynamic_cast<UI::SmartComponent*>(child))
        {
            if (listen)
                smart->AddListener(this);
            else
                smart->RemoveListener(this);
        }
        ListenToDescendants(*child, listen);
    }
}

void HighlightContainer::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    mSavedBackgroundColour = mBackgroundColour;
    // The controlled component is required and is searched at any depth among the descendants.
    mControl = FindChild(mCompName, true);
    if (mControl == nullptr)
        throw CException("HighlightContainer: can't find component '" + mCompName + "'", kSource, __LINE__);
    if (mMethod == kMethodKnob)
    {
        mHighlightable = dynamic_cast<Highlightable*>(mControl);
        if (mHighlightable == nullptr)
            throw CException("HighlightContainer: comp '" + mCompName + "' is not highlightable.", kSource, __LINE__);
        // A highlightable control names its own region parameter, which replaces the one bound to
        // this role. The id has to be in place before the view is refreshed, or the refresh would
        // not recognise it as the region.
        const std::uint32_t id = mHighlightable->GetHighlightParamId();
        SetParamIdForIndex(kRegion, id);
        OnParamIdForIndexChanged(kRegion, id);
        UpdateViewFromModel(id);
    }
    else if (mMethod == kMethodBorder)
    {
        // An existing border has its colour saved for later restoring. A missing one is added
        // fully transparent, so it takes effect when UpdateHighlight colours it.
        if (mControl->mBorder)
            mSavedControlColour = mControl->mBorderColour;
        else
        {
            mControl->mBorder = true;
            if (mControl->mBorderThickness == 0.0f)
            {
                // A resizing border takes its thickness as a fraction of the design width: 100
                // wide at scale 1 gives 2 / 100 = 0.02. A fixed border, or one without a design
                // width, gets plain 2.
                const float design = static_cast<float>(mControl->mBoundsFromXml[2]);
                mControl->mBorderThickness =
                    !mControl->mBorderResize || design == 0.0f ? 2.0f : 2.0f / (design * GetScaleFactor());
            }
            mControl->mBorderColour = juce::Colour(0x00FFFFFFu);
            mSavedControlColour = juce::Colour(0x00FFFFFFu);
        }
    }
    Button* button = mEditButton;
    // The bounds stored while reading attributes are applied now that the container can have a
    // size.
    PlaceEditButton(mEditBounds[0], mEditBounds[1], mEditBounds[2], mEditBounds[3]);
    button->UpdateAfterChildrenLoading();
    // Set once more after the button's own loading step, so that the dimmed colour is the one in
    // force.
    button->mStateTextColours[0] = HalfAlpha(mHighlightColour);
    button->ApplyStateColour(button->GetToggleState());
    addChildComponent(button);
    // From here on the child list is responsible for the button, and the pending pointer is null.
    AddSmartChild(mPendingEditButton.release());
    // A tip loaded with the preset shows its Edit button on, whatever the method.
    if (mMethod != kMethodKnob)
        UpdateViewFromModel(RoleId(kRegion));
    UpdateEditButton();
    // Comes last so that the Edit button, now a descendant, is included; OnClick depends on
    // hearing its clicks.
    ListenToDescendants(*this, true);
}

void HighlightContainer::InitAfterAllGUILoaded(UI::SmartComponent* root)
{
    SmartComponent::InitAfterAllGUILoaded(root);
    if (root == nullptr)
        return;
    // Looked up once everything is built, wherever the overlay sits in the file.
    const std::string quoted = std::string("\"") + HighlightOverlay::kRequiredName + "\"";
    // The overlay may carry either of two names. It is required, and a component of another type
    // under that name is an error as well.
    UI::SmartComponent* found = root->FindChild(HighlightOverlay::kRequiredName, true);
    if (found == nullptr)
        found = root->FindChild("SD Tips Overlay", true);
    if (found == nullptr)
        throw CException(std::string(kElement) + ": can't find component " + quoted, kSource, __LINE__);
    auto* overlay = dynamic_cast<HighlightOverlay*>(found);
    if (overlay == nullptr)
        throw CException(std::string(kElement) + ": component " + quoted + " doesn't have the right type.", kSource,
                         __LINE__);
    mOverlay = overlay;
    overlay->RegisterContainer(this);
    // Set directly, without a repaint request, so that the registered container reports the right
    // state from the start.
    mShowsTip = IsShown() && IsRegionSet();
    if (mLabelName.empty())
        return;
    // The label is optional, unlike the control and the overlay: an empty or unknown name simply
    // leaves mLabel null.
    UI::SmartComponent* label = root->FindChild(mLabelName, true);
    if (label == nullptr)
        return;
    mLabel = label;
    const bool highlighted = IsShown() && IsRegionSet();
    if (auto* button = dynamic_cast<Button*>(label))
    {
        // The original colour must be saved before the highlight colour overwrites it, or there
        // would be nothing to return to.
        mSavedLabelColour = button->mStateTextColours[0];
        button->mStateTextColours[0] = highlighted ? mHighlightColour : mSavedLabelColour;
        button->ApplyStateColour(button->GetToggleState());
    }
    else
    {
        mSavedLabelColour = label->mTextColour;
        label->SetTextColour(highlighted ? mHighlightColour : mSavedLabelColour);
    }
    label->repaint();
}

// ---- Hover ---------------------------------------------------------------------------------

void HighlightContainer::SetHovered(bool hovered)
{
    // Repeated reports of the same state end here, so the desktop listener is added and removed in
    // pairs.
    if (hovered == mHovered)
        return;
    mHovered = hovered;
    // While hovered every move of the mouse reaches the container, so it
    // learns when the mouse leaves past a child that kept the exit.
    if (hovered && !mGlobalListener)
        juce::Desktop::getInstance().addGlobalMouseListener(this);
    else if (!hovered && mGlobalListener)
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
    mGlobalListener = hovered;
    // Needs the new mHovered, because the button's visibility depends on it.
    UpdateEditButton();
}

void HighlightContainer::mouseEnter(const juce::MouseEvent& event)
{
    // The event may come from a descendant or from elsewhere on the desktop, so its position is
    // converted to this component's coordinates first.
    const juce::MouseEvent local = event.getEventRelativeTo(this);
    const bool inside = local.x >= 0 && local.x < getWidth() && local.y >= 0 && local.y < getHeight();
    // An enter event starts the hover, with one exception: when already hovered and the position
    // lies outside, the mouse has entered something else and the hover ends.
    SetHovered(!(mHovered && !inside));
    if (event.eventComponent == this)
        SmartComponent::mouseEnter(event);
}

void HighlightContainer::mouseExit(const juce::MouseEvent& event)
{
    const juce::MouseEvent local = event.getEventRelativeTo(this);
    // A hovered container counts its full area, an unhovered one leaves out a border of one pixel.
    // At width 100, x = 99 keeps an existing hover but does not start one.
    const int m = mHovered ? 0 : 1;
    SetHovered(m <= local.x && local.x < getWidth() - m && m <= local.y && local.y < getHeight() - m);
    if (event.eventComponent == this)
        SmartComponent::mouseExit(event);
}

void HighlightContainer::mouseMove(const juce::MouseEvent& event)
{
    // While hovered, the desktop listener also delivers events of other components. The base class
    // must see just the container's own, or it would react to moves, clicks and wheel turns made
    // elsewhere; the handlers below filter in the same way.
    if (event.eventComponent == this)
        SmartComponent::mouseMove(event);
}

void HighlightContainer::mouseDown(const juce::MouseEvent& event)
{
    if (event.eventComponent == this)
        SmartComponent::mouseDown(event);
}

void HighlightContainer::mouseDrag(const juce::MouseEvent& event)
{
    if (event.eventComponent == this)
        SmartComponent::mouseDrag(event);
}

void HighlightContainer::mouseUp(const juce::MouseEvent& event)
{
    if (event.eventComponent == this)
        SmartComponent::mouseUp(event);
}

void HighlightContainer::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (event.eventComponent == this)
        SmartComponent::mouseDoubleClick(event);
}

void HighlightContainer::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (event.eventComponent == this)
        SmartComponent::mouseWheelMove(event, wheel);
}

void HighlightContainer::OnClick(UI::SmartComponent* component, const juce::MouseEvent&)
{
    if (component != mEditButton)
        return;
    // The toggle state decides the action: off removes the tip, on creates one.
    if (!mEditButton->GetToggleState())
    {
        RemoveHighlight();
        return;
    }
    // A knob-like control picks its own default tip. With the other methods the tip covers the
    // whole control and is stored as {0, 1}.
    if (mMethod == kMethodKnob && mHighlightable != nullptr)
        mHighlightable->AddDefaultHighlight();
    else
    {
        WriteRegion({0.0f, 1.0f});
        repaint();
    }
}

void HighlightContainer::OnMouseEnter(UI::SmartComponent*, const juce::MouseEvent&)
{
    SetHovered(true);
}

void HighlightContainer::OnMouseExit(UI::SmartComponent*, const juce::MouseEvent& event)
{
    // Moving onto another container ends the hover at once, even where that container lies within
    // this one's bounds.
    juce::Component* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    if (under != this && dynamic_cast<HighlightContainer*>(under) != nullptr)
    {
        SetHovered(false);
        return;
    }
    const juce::MouseEvent local = event.getEventRelativeTo(this);
    // Leaving a child is not leaving the container, so the position decides. The outermost pixel
    // counts as outside: at width 100, x from 1 to 98 keeps the hover.
    SetHovered(1 <= local.x && local.x <= getWidth() - 2 && 1 <= local.y && local.y <= getHeight() - 2);
}
} // namespace Veloran::JuceVeloranLib
