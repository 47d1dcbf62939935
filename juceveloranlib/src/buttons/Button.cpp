/*
 * Implements a two-state button that is built from a markup node, drawn from images, SVGs, an icon
 * glyph or a sliding switch knob, and driven by mouse, named slots or declared attributes. Create
 * reads a node into plain records and applies them, and UpdateAfterChildrenLoading then fills in
 * colours left unset and turns icon pixel sizes into fractions of the button. State changes made
 * by mouse and slots go through SetToggleState, which swaps texts, colours, effects and shadow
 * before it emits signals. Painting reads the resulting fields, and UpdateLayout recomputes the
 * icon and text fractions when the size or the icon changes.
 */
#include "juceveloranlib/src/buttons/Button.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/NamedSignalsAndSlots.h"
#include "juceveloranlib/src/graphics/ShadowEffect.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/graphics/ZFont.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kToggleLocation = "Veloran::JuceVeloranLib::Button::GetToggleAttribute";
constexpr const char* kIconLocation = "Veloran::JuceVeloranLib::Button::GetIconAttribute";
// Transparent white marks a colour as "not given". Other fully transparent colours, such as
// 0x00000000, count as given, because the comparison covers all four channels.
const juce::Colour kUnset(0x00FFFFFFu);
constexpr float kMaxFloat = std::numeric_limits<float>::max();

bool Unset(const juce::Colour& colour)
{
    return colour.getARGB() == kUnset.getARGB();
}

VeloranImageManager& Images()
{
    return *CSingleton<VeloranImageManager>::GetInstance();
}

// The attribute readers of one element and its style.
struct Reader
{
    // Keeps a reference to the context, so a Reader must not outlive it. The instances here are
    // locals of the reading functions.
    Reader(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context)
        : mContext(context), mNodeName(DeclarativeUI::NameOf(node)),
          mLookup(node, DeclarativeUI::GetPredefinedStyle(node, context))
    {}
    const XmlTools::Attribute* Find(std::string_view name) const { return mLookup.Find(name); }
    // Replaces string constants in the value. Callers that use DeclarativeUI::ValueOf directly, as
    // for the icon texts, get the raw value without this replacement.
    std::string Text(const XmlTools::Attribute* a) const
    {
        return DeclarativeUI::SubstituteConstants(DeclarativeUI::ValueOf(a), mContext.mStringConstants);
    }
    bool Flag(std::string_view name, bool fallback) const
    {
        const XmlTools::Attribute* a = Find(name);
        return a != nullptr ? XmlTools::GetBoolAttribute(a, mNodeName) : fallback;
    }
    // Differs from Flag in that the numeric constants of the context are also handed to the
    // parser, so the value may refer to one of them.
    bool FlagOrConstant(std::string_view name, bool fallback) const
    {
        const XmlTools::Attribute* a = Find(name);
        return a != nullptr ? XmlTools::GetBoolAttribute(a, mNodeName, mContext.mNumericConstants) : fallback;
    }
    float Number(std::string_view name, float fallback, float maximum = kMaxFloat) const
    {
        return DeclarativeUI::GetAttributeOrDefault<float>(name, mLookup, fallback, mContext.mNumericConstants,
                                                           maximum);
    }
    juce::Colour Colour(const XmlTools::Attribute* a) const { return ZColour::ColourFromAttribute(a, mContext); }

    DeclarativeUI::UIBuilderContext& mContext;
    std::string mNodeName;
    DeclarativeUI::AttributeLookup mLookup;
};

// Text other than the two known names, including an empty string, gives 0 instead of an error.
std::int32_t InnerShadowType(const std::string& text)
{
    if (text == "backlight")
        return 1;
    if (text == "linear-backlight")
        return 2;
    return 0;
}

// Rounds up so that a measured glyph width never becomes smaller than the glyph needs: 19.3 gives
// 20.
float Rounded(float value)
{
    return std::ceil(value);
}
} // namespace

// These strings serve both as markup attribute names and as keys of the image entries. StateName,
// GetStateImage and SetToggleAttributes must all use the same constants, or a loaded image would
// not be found again when painting.
const char* const Button::kImageOn = "img-on";
const char* const Button::kImageOff = "img-off";
const char* const Button::kImageHoverOn = "img-hover-on";
const char* const Button::kImageHoverOff = "img-hover-off";
const char* const Button::kImageDisabled = "img-disable";

Button::Button(const std::string& name, bool isToggle) : SmartComponent(name), mIsToggle(isToggle)
{
    mIcon.mFont = juce::Font();
}

Button::~Button() = default;

// ---- Reading ---------------------------------------------------------------------------------------

Button::ToggleAttributes Button::GetToggleAttribute(const XmlTools::Node* node,
                                                    DeclarativeUI::UIBuilderContext& context)
{
    const Reader read(node, context);
    ToggleAttributes record;
    // A common prefix produces four file names. With "power" they are powerOn.png, powerOff.png,
    // powerHoverOn.png and powerHoverOff.png; with no-hover-img set, the hover names equal the
    // normal ones.
    if (const XmlTools::Attribute* path = read.Find("img-path"))
    {
        const std::string p = read.Text(path);
        const std::string hover = read.Flag("no-hover-img", false) ? "" : "Hover";
        record.mOnImage = p + "On.png";
        record.mOffImage = p + "Off.png";
        record.mHoverOnImage = p + hover + "On.png";
        record.mHoverOffImage = p + hover + "Off.png";
    }
    // A single image also replaces the hover variant derived from img-path. The img-hover-on and
    // img-hover-off reads must therefore stay below, so that an explicit hover image wins.
    if (const XmlTools::Attribute* a = read.Find("img-on"))
        record.mOnImage = record.mHoverOnImage = read.Text(a);
    if (const XmlTools::Attribute* a = read.Find("img-off"))
        record.mOffImage = record.mHoverOffImage = read.Text(a);
    if (const XmlTools::Attribute* a = read.Find("img-disable"))
        record.mDisabledImage = read.Text(a);
    if (const XmlTools::Attribute* a = read.Find("img-hover-off"))
        record.mHoverOffImage = read.Text(a);
    if (const XmlTools::Attribute* a = read.Find("img-hover-on"))
        record.mHoverOnImage = read.Text(a);
    // A monostable button is on only while it is held: it switches on at mouse down, and mouseUp
    // switches it off. That is why the trigger default changes together with the toggle flag.
    if (const XmlTools::Attribute* a = read.Find("monostable"))
    {
        const bool monostable = XmlTools::ParseBool(read.Text(a), read.mNodeName, "monostable");
        record.mIsToggle = !monostable;
        if (monostable)
            record.mTriggerOnMouseDown = true;
    }
    record.mRightClickOnly = read.Flag("right-click-only", false);
    record.mLeftClickOnly = read.Flag("left-click-only", false);
    // Together the two flags would make ClickAllowed refuse every click, since one demands the
    // right button and the other forbids it.
    if (record.mRightClickOnly && record.mLeftClickOnly)
        throw CException("Does not support both left-click-only and right-click-only used together.", kToggleLocation,
                         1054);
    // Uses the value left by monostable as the fallback, so an explicit istrigonmousedown wins and
    // a missing one keeps the monostable default.
    record.mTriggerOnMouseDown = read.Flag("istrigonmousedown", record.mTriggerOnMouseDown);
    if (const XmlTools::Attribute* a = read.Find("text-active"))
        record.mTextActive = read.Text(a);
    if (const XmlTools::Attribute* a = read.Find("icon-text-active"))
        record.mIconTextActive = DeclarativeUI::ValueOf(a);
    record.mTextGlowFollowsState = read.Flag("text-glow-active", false);
    if (const XmlTools::Attribute* a = read.Find("inner-shadow-active"))
        record.mInnerShadowTypeActive = InnerShadowType(DeclarativeUI::ValueOf(a));
    if (const XmlTools::Attribute* a = read.Find("inner-shadow-color-active"))
        record.mInnerShadowColourActive = read.Colour(a);
    if (const XmlTools::Attribute* a = read.Find("inner-shadow-color"))
        record.mInnerShadowColourInactive = read.Colour(a);
    // Colours that may not be given as transparent white: it stands for "not given".
    const auto setColour = [&](const char* name, juce::Colour& field, int line) {
        field = kUnset;
        if (const XmlTools::Attribute* a = read.Find(name))
        {
            field = read.Colour(a);
            if (Unset(field))
                throw CException(std::string("Cannot use transparentwhite colour for attribute ") + name +
                                     " on component " + read.mNodeName + "as it is the default value",
                                 kToggleLocation, line);
        }
    };
    setColour("text-color-active", record.mTextColourActive, 1098);
    setColour("text-color-hover", record.mTextColourHover, 1109);
    if (const XmlTools::Attribute* a = read.Find("hover-text"))
        record.mHoverText = read.Text(a);
    setColour("bg-active-color", record.mBackgroundColourActive, 1122);
    setColour("border-active-color", record.mBorderColourActive, 1134);
    setColour("border-hover-color", record.mBorderColourHover, 1144);
    setColour("hover-active-color", record.mHoverColourActive, 1155);
    // Effects are numbered from 1 without gaps. The loop ends at the first missing or empty name,
    // so with fx1 and fx3 but no fx2 only fx1 gets an entry.
    for (int n = 1;; ++n)
    {
        const std::string fx = "fx" + std::to_string(n);
        const XmlTools::Attribute* name = read.Find(fx);
        if (name == nullptr || read.Text(name).empty())
            break;
        // Each value is the fallback of the next: fxN-on, then fxN-on-state-off, then
        // fxN-on-state-on. With only fx1-on="false" the pair is (false, false); adding
        // fx1-on-state-on="true" makes it (false, true). The first element belongs to the off
        // state, the second to the on state.
        bool off = read.FlagOrConstant(fx + "-on", true);
        off = read.FlagOrConstant(fx + "-on-state-off", off);
        const bool on = read.FlagOrConstant(fx + "-on-state-on", off);
        record.mEffectStates.emplace_back(off, on);
    }
    return record;
}

// Copies the record into the button and at once shows the parts that belong to the current state.
// Colours may still hold the unset marker afterwards; UpdateAfterChildrenLoading replaces the
// active ones by the normal colours.
void Button::SetToggleAttributes(const ToggleAttributes& attributes)
{
    const std::pair<const char*, const std::string*> images[] = {
        {kImageOn, &attributes.mOnImage},
        {kImageOff, &attributes.mOffImage},
        {kImageHoverOn, &attributes.mHoverOnImage},
        {kImageHoverOff, &attributes.mHoverOffImage},
        {kImageDisabled, &attributes.mDisabledImage},
    };
    // An empty path means that the image was not given and is skipped. A given image that cannot
    // be loaded throws, which leaves the entries before it set and the attributes below untouched.
    for (const auto& [entry, image] : images)
    {
        if (!image->empty() && !SetDrawableImage(entry, *image, true))
            throw CException("Can't find image for button " + mName,
                             "Veloran::JuceVeloranLib::Button::SetToggleAttributes", 846);
    }
    // The size comes from the "on" image, so this has to follow the loop that registers the
    // images.
    SetSizeFromImage(kImageOn);
    mTriggerOnMouseDown = attributes.mTriggerOnMouseDown;
    mClickOnMouseDown = mTriggerOnMouseDown;
    mUseStateTextColours = true;
    // The array is indexed by use: 0 is the off colour, 1 the on colour and 2 the hover colour.
    mStateTextColours[1] = attributes.mTextColourActive;
    ApplyStateColour(mToggleState);
    mStateTextColours[2] = attributes.mTextColourHover;
    mUseStateBackgroundColours = true;
    mBackgroundColourActive = attributes.mBackgroundColourActive;
    if (mToggleState)
        mBackgroundColour = mBackgroundColourActive;
    mUseStateBorderColours = true;
    mBorderColourActive = attributes.mBorderColourActive;
    if (mToggleState)
        mBorderColour = mBorderColourActive;
    mBorderColourHover = attributes.mBorderColourHover;
    mTextActive = attributes.mTextActive;
    if (mToggleState)
        ZDrawable::SetText(mTextActive);
    mIconTextActive = attributes.mIconTextActive;
    mRightClickOnly = attributes.mRightClickOnly;
    mLeftClickOnly = attributes.mLeftClickOnly;
    mHoverColourActive = attributes.mHoverColourActive;
    mTextGlowFollowsState = attributes.mTextGlowFollowsState;
    mTextGlow = mToggleState;
    mHoverText = attributes.mHoverText;
    mInnerShadowTypeActive = attributes.mInnerShadowTypeActive;
    mInnerShadowColourActive = attributes.mInnerShadowColourActive;
    mInnerShadowColourInactive = attributes.mInnerShadowColourInactive;
    mEffectStates = attributes.mEffectStates;
}

// Fills a record that the caller has prepared with defaults. Colour, positions and shadow radius
// keep those defaults when their attributes are missing, while width and height become 0. If the
// switch is absent or false, only mEnabled changes.
void Button::GetSwitchAttribute(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context,
                                SwitchAttributes& knob)
{
    const Reader read(node, context);
    const XmlTools::Attribute* on = read.Find("switch");
    if (on == nullptr)
    {
        knob.mEnabled = false;
        return;
    }
    knob.mEnabled = XmlTools::GetBoolAttribute(on, read.mNodeName, context.mNumericConstants);
    if (!knob.mEnabled)
        return;
    knob.mWidth = read.Number("switch-w", 0.0f);
    knob.mHeight = read.Number("switch-h", 0.0f);
    if (const XmlTools::Attribute* a = read.Find("switch-color"))
        knob.mColour = read.Colour(a);
    if (const XmlTools::Attribute* a = read.Find("switch-position"); a != nullptr && !read.Text(a).empty())
        knob.mPosition = ZDrawable::GetSidesFromAttribute(read.Text(a), read.mNodeName, 2);
    if (const XmlTools::Attribute* a = read.Find("switch-position-active"); a != nullptr && !read.Text(a).empty())
        knob.mPositionActive = ZDrawable::GetSidesFromAttribute(read.Text(a), read.mNodeName, 2);
    knob.mShadowRadius = read.Number("switch-shadow-radius", knob.mShadowRadius);
    // The offsets and the colour of the shadow matter only with a positive radius, which is also
    // the condition under which DrawSwitch draws one.
    if (knob.mShadowRadius > 0.0f)
    {
        knob.mShadowX = read.Number("switch-shadow-x", 0.0f);
        knob.mShadowY = read.Number("switch-shadow-y", 0.0f);
        if (const XmlTools::Attribute* a = read.Find("switch-shadow-color"))
            knob.mShadowColour = read.Colour(a);
    }
}

// Creates a new button with the given name and the same toggle mode, and copies nothing else from
// the source here. Returns null when the source is not a Button.
std::unique_ptr<DeclarativeUI::SmartComponent> Button::CloneOf(DeclarativeUI::SmartComponent& source,
                                                               const std::string& name)
{
    auto* button = dynamic_cast<Button*>(&source);
    if (button == nullptr)
        return nullptr;
    return std::make_unique<Button>(name, button->IsToggle());
}

// Builds the button in steps whose order counts. The toggle mode must be known for the
// constructor, and the icon attributes come after the toggle attributes because they overwrite the
// background, hover and disabled colours.
std::unique_ptr<Button> Button::Create(const XmlTools::Node* node, const std::string& name,
                                       DeclarativeUI::UIBuilderContext& context)
{
    const Reader read(node, context);
    const ToggleAttributes attributes = GetToggleAttribute(node, context);
    auto button = std::make_unique<Button>(name, attributes.mIsToggle);
    button->SetToggleAttributes(attributes);
    if (read.mNodeName == "icon-button" || read.FlagOrConstant("is-icon", false))
        button->SetIconAttributes(GetIconAttribute(node, context));
    // The defaults are taken only when the switch is on; otherwise mSwitch keeps its initial
    // value. GetSwitchAttribute reads the same attribute again to set mEnabled in the record.
    if (read.FlagOrConstant("switch", false))
    {
        SwitchAttributes knob = DefaultSwitch();
        GetSwitchAttribute(node, context, knob);
        button->mSwitch = knob;
    }
    return button;
}

// ---- Signals, slots, declared attributes -------------------------------------------------------------

bool Button::CreateSignal(const std::string& name)
{
    const auto make = [&](auto& holder) { return DeclarativeUI::CreateNamedSignal(*this, name, holder); };
    if (name == "ToggleStateChanged")
        return make(mToggleStateChanged);
    if (name == "ToggleStateChangedInverted")
        return make(mToggleStateChangedInverted);
    if (name == "ToggleOn")
        return make(mToggleOn);
    if (name == "ToggleOff")
        return make(mToggleOff);
    if (name == "ToggleStatus")
        return make(mToggleStatus);
    if (name == "ToggleStatusInverted")
        return make(mToggleStatusInverted);
    return SmartComponent::CreateSignal(name);
}

// Connects a markup name to a handler that runs on this button. The state slots go through
// SetToggleState, so they emit the same signals as a click, while the text and colour slots change
// fields and repaint.
bool Button::CreateSlot(const std::string& name)
{
    const DeclarativeUI::NamedSlot slot(*this, name);
    // Wraps a text handler so that each of these slots ends with a repaint. The handler is
    // captured by value because it runs long after CreateSlot has returned.
    const auto textSlot = [&](std::function<void(const std::string&)> f) {
        return slot.Text([this, f](const std::string& text) {
            f(text);
            repaint();
        });
    };
    if (name == "SwitchOn")
        return slot.Void([this] { SetToggleState(true); });
    if (name == "SwitchOff")
        return slot.Void([this] { SetToggleState(false); });
    if (name == "InverseToggleState")
        return slot.Void([this] { SetToggleState(!mToggleState); });
    if (name == "ChangeToggleState")
        return slot.Int([this](int v) { SetToggleState(v != 0); });
    if (name == "ChangeToggleStateReversed")
        return slot.Int([this](int v) { SetToggleState(v == 0); });
    // The middle itself counts as off: 0.5 gives off and 0.51 gives on.
    if (name == "ChangeToggleStateBasedOnMiddle")
    {
        // NaN compares false: the button turns off.
        RegisterSlot<void(double)>(name, [this](double v) { SetToggleState(v > 0.5); });
        return true;
    }
    // While the button is on, the new text is only stored. It appears when SetToggleState(false)
    // puts mTextInactive back.
    if (name == "SetTextInactive")
        return textSlot([this](const std::string& t) {
            mTextInactive = t;
            if (!mToggleState)
                ZDrawable::SetText(t);
        });
    if (name == "SetTextActive")
        return textSlot([this](const std::string& t) {
            mTextActive = t;
            if (mToggleState)
                ZDrawable::SetText(t);
        });
    if (name == "SetTextColorInactive" || name == "SetTextColorActive")
    {
        // The index is worked out now and captured by value, since the slot name is no longer at
        // hand when the slot fires.
        const std::size_t entry = name == "SetTextColorActive" ? 1 : 0;
        return textSlot([this, entry](const std::string& t) {
            mUseStateTextColours = true;
            mStateTextColours[entry] = ZDrawable::ParseHexColour(t);
            ApplyStateColour(mToggleState);
        });
    }
    if (name == "SetTextColorHover")
        return textSlot([this](const std::string& t) { mStateTextColours[2] = ZDrawable::ParseHexColour(t); });
    if (name == "SetBackgroundColorInactive")
        return textSlot([this](const std::string& t) {
            mUseStateBackgroundColours = true;
            mBackgroundColourInactive = ZDrawable::ParseHexColour(t);
            if (!mToggleState)
                mBackgroundColour = mBackgroundColourInactive;
        });
    if (name == "SetBackgroundColorActive")
        return textSlot([this](const std::string& t) {
            mUseStateBackgroundColours = true;
            mBackgroundColourActive = ZDrawable::ParseHexColour(t);
            if (mToggleState)
                mBackgroundColour = mBackgroundColourActive;
        });
    // Stores the colour as the off-state hover colour too, because SetToggleState(false) restores
    // the hover colour from mHoverColourInactive.
    if (name == "SetBackgroundColorHover")
        return textSlot([this](const std::string& t) {
            mHoverColourInactive = ZDrawable::ParseHexColour(t);
            SetHoverColour(mHoverColourInactive);
        });
    if (name == "SetBorderColorInactive")
        return textSlot([this](const std::string& t) {
            mUseStateBorderColours = true;
            mBorderColourInactive = ZDrawable::ParseHexColour(t);
            if (!mToggleState)
                mBorderColour = mBorderColourInactive;
        });
    if (name == "SetBorderColorActive")
        return textSlot([this](const std::string& t) {
            mUseStateBorderColours = true;
            mBorderColourActive = ZDrawable::ParseHexColour(t);
            if (mToggleState)
                mBorderColour = mBorderColourActive;
        });
    if (name == "SetIconText")
        return textSlot([this](const std::string& t) { SetIconText(t); });
    if (name == "DisplayHoverImage")
        return slot.Int([this](int v) {
            mForcedHover = v > 0;
            repaint();
        });
    return SmartComponent::CreateSlot(name);
}

// The table is built once, on the first call, and shared by all buttons. The object of that first
// call is used only to fetch the base definitions; the getters and setters receive their button as
// an argument, so none of them keeps a pointer to it.
const AttributeDefinitions& Button::GetAttributeDefinitions() const
{
    static const AttributeDefinitions kTable = [this] {
        AttributeDefinitions table = SmartComponent::GetAttributeDefinitions();
        table.mKindName = "button";
        using Get = std::function<AttributeValue(const Button&)>;
        using Set = std::function<void(Button&, const AttributeValue&)>;
        const auto declare = [&](std::string_view name, AttributeType type, const AttributeValue& def, Get get,
                                 Set set) {
            AttributeDefinition d;
            d.mType = type;
            d.mDefault = def;
            // The cast is to a reference, so applying a button attribute to another kind of holder
            // throws std::bad_cast instead of yielding null.
            d.mGetter = [get](const AttributesHolder& h) { return get(dynamic_cast<const Button&>(h)); };
            d.mSetter = [set](AttributesHolder& h, const AttributeValue& v) { set(dynamic_cast<Button&>(h), v); };
            AttributesHolder::Declare(table, name, std::move(d));
        };
        for (const char* image : {kImageOn, kImageOff, kImageDisabled, kImageHoverOn, kImageHoverOff})
            AttributesHolder::DeclareImageAttribute(table, image);
        // Stored inverted, because the attribute names the opposite of mIsToggle. This setter
        // leaves the mouse-down trigger as it is, whereas GetToggleAttribute turns it on for
        // monostable buttons.
        declare(
            "monostable", kBool, AttributeValue(false), [](const Button& b) { return AttributeValue(!b.mIsToggle); },
            [](Button& b, const AttributeValue& v) { b.mIsToggle = !v.ToBool(); });
        declare(
            "istrigonmousedown", kBool, AttributeValue(false),
            [](const Button& b) { return AttributeValue(b.mTriggerOnMouseDown); },
            [](Button& b, const AttributeValue& v) {
                // Both flags must change together, as in SetToggleAttributes.
                b.mTriggerOnMouseDown = v.ToBool();
                b.mClickOnMouseDown = b.mTriggerOnMouseDown;
            });
        AttributesHolder::DeclareMemberAttribute(table, "right-click-only", &Button::mRightClickOnly,
                                                 AttributeValue(false));
        AttributesHolder::DeclareMemberAttribute(table, "left-click-only", &Button::mLeftClickOnly,
                                                 AttributeValue(false));
        declare(
            "text-color-active", kColour, AttributeValue(kUnset),
            [](const Button& b) { return AttributeValue(b.mStateTextColours[1]); },
            [](Button& b, const AttributeValue& v) {
                // Setting the colour also switches on state-dependent text colours; otherwise
                // SetToggleState would skip the text colour and the new value would not follow the
                // state.
                b.mUseStateTextColours = true;
                b.mStateTextColours[1] = v.ToColour();
                b.ApplyStateColour(b.mToggleState);
            });
        declare(
            "text-active", kText, AttributeValue(std::string()),
            [](const Button& b) { return AttributeValue(b.mTextActive); },
            [](Button& b, const AttributeValue& v) {
                b.mTextActive = v.ToString();
                if (b.mToggleState)
                    b.ZDrawable::SetText(b.mTextActive);
            });
        declare(
            "text-color-hover", kColour, AttributeValue(kUnset),
            [](const Button& b) { return AttributeValue(b.mStateTextColours[2]); },
            [](Button& b, const AttributeValue& v) { b.mStateTextColours[2] = v.ToColour(); });
        declare(
            "bg-active-color", kColour, AttributeValue(kUnset),
            [](const Button& b) { return AttributeValue(b.mBackgroundColourActive); },
            [](Button& b, const AttributeValue& v) {
                // The flag makes later calls of SetToggleState choose the background. The
                // assignment below covers a button that is already on, which would otherwise keep
                // its old colour until the next change.
                b.mUseStateBackgroundColours = true;
                b.mBackgroundColourActive = v.ToColour();
                if (b.mToggleState)
                    b.mBackgroundColour = b.mBackgroundColourActive;
            });
        AttributesHolder::DeclareMemberAttribute(table, "border-hover-color", &Button::mBorderColourHover,
                                                 AttributeValue(kUnset));
        declare(
            "border-active-color", kColour, AttributeValue(kUnset),
            [](const Button& b) { return AttributeValue(b.mBorderColourActive); },
            [](Button& b, const AttributeValue& v) {
                b.mUseStateBorderColours = true;
                b.mBorderColourActive = v.ToColour();
                if (b.mToggleState)
                    b.mBorderColour = b.mBorderColourActive;
            });
        AttributesHolder::DeclareMemberAttribute(table, "hover-active-color", &Button::mHoverColourActive,
                                                 AttributeValue(kUnset));
        AttributesHolder::DeclareMemberAttribute(table, "hover-text", &Button::mHoverText,
                                                 AttributeValue(std::string()));
        declare(
            "is-icon", kBool, AttributeValue(false), [](const Button& b) { return AttributeValue(b.mIcon.mEnabled); },
            [](Button& b, const AttributeValue& v) { b.mIcon.mEnabled = v.ToBool(); });
        declare(
            "icon-text", kText, AttributeValue(std::string()),
            [](const Button& b) { return AttributeValue(b.mIcon.mText); },
            [](Button& b, const AttributeValue& v) { b.SetIconText(v.ToString()); });
        AttributesHolder::DeclareMemberAttribute(table, "icon-text-active", &Button::mIconTextActive,
                                                 AttributeValue(std::string()));
        declare(
            "icon-font", kText, AttributeValue(std::string()),
            [](const Button& b) { return AttributeValue(b.mIcon.mFontName); },
            [](Button& b, const AttributeValue& v) {
                b.mIcon.mFontName = v.ToString();
                juce::Font font = CSingleton<ZFont>::GetInstance()->GetFont(b.mIcon.mFontName);
                font.setHeight(b.mIcon.mRelativeFontSize > 0.0f ? b.mIcon.mRelativeFontSize
                                                                : b.GetScaledFont().getHeight());
                b.mIcon.mFont = font;
                b.UpdateLayout();
            });
        declare(
            "icon-fontsize", kDouble, AttributeValue(14.0),
            [](const Button& b) {
                // Values are exchanged in pixels but stored as a fraction of the width once there
                // is one. At width 200 a stored 0.1 reads as 20.
                const float w = static_cast<float>(b.getWidth());
                return AttributeValue(
                    static_cast<double>(w > 0.0f ? b.mIcon.mRelativeFontSize * w : b.mIcon.mRelativeFontSize));
            },
            [](Button& b, const AttributeValue& v) {
                const float w = static_cast<float>(b.getWidth());
                const float value = v.ToFloat();
                // The inverse of the getter: 20 at width 200 is stored as 0.1. Without a width the
                // pixel value is kept, which avoids a division by zero.
                b.mIcon.mRelativeFontSize = w > 0.0f ? value / w : value;
                b.UpdateLayout();
            });
        // Declares one margin attribute. The pointer to member lets both margins share the same
        // getter and setter code, and it is captured by value because the closures outlive this
        // helper.
        const auto margin = [&](const char* name, float IconAttributes::*member) {
            declare(
                name, kDouble, AttributeValue(-1.0),
                [member](const Button& b) {
                    const float w = static_cast<float>(b.getWidth());
                    const float m = b.mIcon.*member;
                    return AttributeValue(static_cast<double>(b.mIcon.mMarginsRelative && w > 0.0f ? m * w : m));
                },
                [member](Button& b, const AttributeValue& v) {
                    const float w = static_cast<float>(b.getWidth());
                    const float value = v.ToFloat();
                    // Without a width the margin stays in pixels, and clearing the flag tells
                    // UpdateLayout to divide by the width as soon as there is one.
                    if (w <= 0.0f)
                    {
                        b.mIcon.mMarginsRelative = false;
                        b.mIcon.*member = value;
                    }
                    else
                        b.mIcon.*member = b.mIcon.mMarginsRelative ? value / w : value;
                    b.UpdateLayout();
                });
        };
        margin("icon-margin-before", &IconAttributes::mMarginBefore);
        margin("icon-margin-after", &IconAttributes::mMarginAfter);
        declare(
            "vertical-icon", kBool, AttributeValue(false),
            [](const Button& b) { return AttributeValue(b.mIcon.mVertical); },
            [](Button& b, const AttributeValue& v) {
                b.mIcon.mVertical = v.ToBool();
                b.UpdateLayout();
            });
        declare(
            "text-before-icon", kBool, AttributeValue(false),
            [](const Button& b) { return AttributeValue(b.mIcon.mTextBeforeIcon); },
            [](Button& b, const AttributeValue& v) {
                b.mIcon.mTextBeforeIcon = v.ToBool();
                b.UpdateLayout();
            });
        return table;
    }();
    return kTable;
}

// ---- Life cycle -------------------------------------------------------------------------------------

void Button::UpdateAfterChildrenLoading()
{
    mStateTextColours[0] = mTextColour;
    if (Unset(mStateTextColours[1]))
        mStateTextColours[1] = mStateTextColours[0];
    mBackgroundColourInactive = mBackgroundColour;
    if (Unset(mBackgroundColourActive))
        mBackgroundColourActive = mBackgroundColourInactive;
    mBorderColourInactive = mBorderColour;
    if (Unset(mBorderColourActive))
        mBorderColourActive = mBorderColourInactive;
    if (!Unset(mEnabledForegroundColour))
        mEnabledForegroundColour = mForegroundColour;
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    // A button without a size keeps its pixel values: a division by 0 would make them infinite.
    if (mIcon.mEnabled && width > 0.0f && height > 0.0f)
    {
        // Turns the font size from pixels into a fraction of the width: 20 at width 200 becomes
        // 0.1. If no size was given, the height of the text font is used.
        mIcon.mRelativeFontSize =
            mIcon.mRelativeFontSize > 0.0f ? mIcon.mRelativeFontSize / width : GetScaledFont().getHeight() / width;
        if (!mIcon.mAutoLayout)
        {
            // The position must be converted before the extent, because a missing extent means
            // "the rest of the button". At width 200 an icon-x of 20 gives 0.1, and without icon-w
            // the width becomes 1 - 0.1 = 0.9.
            mIcon.mX /= width;
            mIcon.mWidth = mIcon.mWidth != 0.0f ? mIcon.mWidth / width : 1.0f - mIcon.mX;
            mIcon.mY /= height;
            mIcon.mHeight = mIcon.mHeight != 0.0f ? mIcon.mHeight / height : 1.0f - mIcon.mY;
        }
    }
    if (InnerShadowInForce())
    {
        // The declared style is kept as the off style before it may be replaced by the active one;
        // otherwise switching off could not bring it back.
        mInnerShadowTypeInactive = mInnerShadowStyle;
        mInnerShadowStyle = mToggleState ? mInnerShadowTypeActive : mInnerShadowTypeInactive;
    }
    UpdateLayout();
}

// Announces the starting state, so that receivers of the status signals agree with the button from
// the beginning. The "changed" signals stay silent because nothing has changed.
void Button::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent*)
{
    DeclarativeUI::EmitSignal(mToggleStatus, mToggleState ? 1 : 0);
    DeclarativeUI::EmitSignal(mToggleStatusInverted, mToggleState ? 0 : 1);
}

// ---- State ----------------------------------------------------------------------------------------------

bool Button::InnerShadowInForce() const
{
    return mBorder && GetBorderThicknessPixels() * mInnerShadowRadius > 0.0f;
}

// Takes the state as a parameter because SetToggleState calls it before mToggleState is updated.
// The hover colour wins only if it was given and the pointer is over an unpressed button, and it
// never replaces the active colour of a button that is on and uses state colours.
void Button::ApplyStateColour(bool state)
{
    juce::Colour colour = state ? mStateTextColours[1] : mStateTextColours[0];
    if (!Unset(mStateTextColours[2]) && IsHovered() && !IsPressed() && (!mUseStateTextColours || !state))
        colour = mStateTextColours[2];
    ZDrawable::SetTextColour(colour);
}

void Button::PressIfEnabled()
{
    if (isEnabled())
        SimulateClick();
}

// Brings the whole look in line with the wanted state and then reports it. Calling it with the
// current state is allowed: texts, effects and "changed" signals are skipped, but colours are
// applied again and the two status signals are still sent.
void Button::SetToggleState(bool on)
{
    const bool changed = on != mToggleState;
    if (changed)
    {
        if (InnerShadowInForce())
            mInnerShadowColour = on ? mInnerShadowColourActive : mInnerShadowColourInactive;
        if (ComponentFXStack* stack = GetFXStack())
        {
            // The pairs match the effect stack by index, and pairs beyond the end of the stack are
            // ignored.
            for (std::size_t i = 0; i < mEffectStates.size(); ++i)
            {
                const bool e = on ? mEffectStates[i].second : mEffectStates[i].first;
                if (i < stack->mEffects.size())
                {
                    IComponentFX& effect = *stack->mEffects[i];
                    // An effect that goes from off to on drops its cache first, so it does not
                    // show a result rendered before it was switched off.
                    if (e && e != effect.mOn)
                        effect.DropCache();
                    effect.mOn = e;
                }
            }
        }
        // With an active icon text given, the icon and the button text switch independently, each
        // between its own two strings. Without one, text-active is applied to the icon if there is
        // one, or else to the button text.
        if (!mIconTextActive.empty())
        {
            if (!mTextActive.empty())
            {
                if (on)
                {
                    // The text currently shown is saved right before it is replaced, so changes
                    // made while the button was off come back when it is switched off again.
                    mTextInactive = mText;
                    ZDrawable::SetText(mTextActive);
                }
                else
                    ZDrawable::SetText(mTextInactive);
            }
            if (mIcon.mEnabled)
            {
                if (on)
                {
                    mIconTextInactive = mIcon.mText;
                    mIcon.mText = mIconTextActive;
                }
                else
                    mIcon.mText = mIconTextInactive;
                mIcon.mEnabled = !mIcon.mText.empty();
                UpdateLayout();
            }
        }
        else if (!mTextActive.empty())
        {
            // Without an active icon text the plain texts are the icon's: the
            // drawable's text is left alone.
            if (mIcon.mEnabled)
            {
                if (on)
                {
                    mTextInactive = mIcon.mText;
                    mIcon.mText = mTextActive;
                }
                else
                    mIcon.mText = mTextInactive;
                UpdateLayout();
            }
            else if (on)
            {
                mTextInactive = mText;
                ZDrawable::SetText(mTextActive);
            }
            else
                ZDrawable::SetText(mTextInactive);
        }
    }
    if (mUseStateTextColours)
        ApplyStateColour(on);
    if (mUseStateBackgroundColours)
    {
        mBackgroundColour = on ? mBackgroundColourActive : mBackgroundColourInactive;
        // The normal hover colour is saved only once. On later calls mHoverColour may already hold
        // the active variant, and saving that would lose the normal one.
        if (!mHoverColourCaptured)
        {
            mHoverColourInactive = mHoverColour;
            mHoverColourCaptured = true;
        }
        // Without a hover colour for the on state, the active background is used, so that hovering
        // does not bring in the colour meant for the off state.
        if (on)
            SetHoverColour(Unset(mHoverColourActive) ? mBackgroundColourActive : mHoverColourActive);
        else
            SetHoverColour(mHoverColourInactive);
    }
    if (mUseStateBorderColours)
        mBorderColour = on ? mBorderColourActive : mBorderColourInactive;
    if (mTextGlowFollowsState)
        mTextGlow = on;
    if (InnerShadowInForce())
        mInnerShadowStyle = on ? mInnerShadowTypeActive : mInnerShadowTypeInactive;
    // Receivers of the signals may delete this button. The pointer becomes null in that case, so
    // it is checked after each emission before a member is used again.
    const juce::Component::SafePointer<Button> alive(this);
    if (changed)
    {
        // The state is stored before the first signal, so receivers that query the button see the
        // new value, and a receiver that sets the same state again does not start a second round
        // of "changed" signals.
        mToggleState = on;
        DeclarativeUI::EmitSignal(mToggleStateChanged, on ? 1 : 0);
        if (alive == nullptr)
            return;
        DeclarativeUI::EmitSignal(mToggleStateChangedInverted, on ? 0 : 1);
        if (alive == nullptr)
            return;
        if (on)
            DeclarativeUI::EmitSignal(mToggleOn);
        else
            DeclarativeUI::EmitSignal(mToggleOff);
        if (alive == nullptr)
            return;
        NotifyListeners([this](DeclarativeUI::ISmartComponentListener* l) { l->OnToggleStateChanged(this); });
        if (alive == nullptr)
            return;
        repaint();
    }
    // Reads mToggleState and not the parameter, because a receiver may have switched the button
    // again in the meantime; the status then tells the state that really holds.
    DeclarativeUI::EmitSignal(mToggleStatus, mToggleState ? 1 : 0);
    if (alive != nullptr)
        DeclarativeUI::EmitSignal(mToggleStatusInverted, mToggleState ? 0 : 1);
}

// ---- Mouse ------------------------------------------------------------------------------------------------

bool Button::ClickAllowed(const juce::ModifierKeys& mods) const
{
    const bool right = mods.isRightButtonDown();
    return (!mRightClickOnly || right) && (!mLeftClickOnly || !right);
}

void Button::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    // SetToggleState can lead to the deletion of this button, so the base class is called only if
    // it still exists.
    const juce::Component::SafePointer<Button> alive(this);
    if (mTriggerOnMouseDown && ClickAllowed(event.mods))
        SetToggleState(!mToggleState);
    if (alive != nullptr)
        SmartComponent::mouseDown(event);
}

void Button::mouseUp(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    const juce::Component::SafePointer<Button> alive(this);
    // A monostable button is released before the pointer position is checked. It therefore goes
    // off even when the mouse was dragged away from it, and does not stay stuck in the on state.
    if (!mIsToggle)
        SetToggleState(false);
    if (alive == nullptr)
        return;
    // Releasing the mouse outside the button cancels the click, and the base class is not told
    // either. Touch input is exempt from the hover test.
    if (!IsHovered() && !event.source.isTouch())
        return;
    // Toggles on release only if mouseDown has not done so already, or one click would switch
    // twice. Alt-clicks on a button that is listened to for debugging and Shift-clicks on one
    // selected for debugging leave the state alone.
    if (!mTriggerOnMouseDown && mIsToggle && !(IsDebugListened() && event.mods.isAltDown()) &&
        !(IsDebugSelected() && event.mods.isShiftDown()) && ClickAllowed(event.mods))
        SetToggleState(!mToggleState);
    if (alive != nullptr)
        SmartComponent::mouseUp(event);
}

// Applies the hover look where one was given. A button that is on and uses state colours keeps its
// active colours, and a disabled one does not take the hover colours.
void Button::mouseEnter(const juce::MouseEvent& event)
{
    const bool enabled = isEnabled();
    if (!Unset(mStateTextColours[2]))
    {
        if (mUseStateTextColours && mToggleState)
            ZDrawable::SetTextColour(mStateTextColours[1]);
        else if (enabled)
            ZDrawable::SetTextColour(mStateTextColours[2]);
        repaint();
    }
    if (!Unset(mBorderColourHover))
    {
        if (mUseStateBorderColours && mToggleState)
            mBorderColour = mBorderColourActive;
        else if (enabled)
            mBorderColour = mBorderColourHover;
        repaint();
    }
    // Repaints only if the hover picture can look different. Two juce::Image objects compare equal
    // when they share the same pixel data, so a hover entry that uses the same image as the normal
    // one causes no extra work.
    const juce::Image& hoverOff = GetDrawableImage(kImageHoverOff);
    if ((hoverOff.isValid() && hoverOff != GetDrawableImage(kImageOff)) || IsHoverOffImageSvg())
        repaint();
    if (!mHoverText.empty())
    {
        // Remembers the text for mouseExit, which falls back to it when no text belongs to the
        // current state.
        mTextBeforeHover = mText;
        ZDrawable::SetText(mHoverText);
        repaint();
    }
    SmartComponent::mouseEnter(event);
}

// Undoes mouseEnter according to the state that holds now, which may differ from the one at entry
// because the button can be clicked while hovered.
void Button::mouseExit(const juce::MouseEvent& event)
{
    const auto restoreBorder = [this] {
        mBorderColour = mUseStateBorderColours && mToggleState ? mBorderColourActive : mBorderColourInactive;
    };
    if (!Unset(mStateTextColours[2]))
    {
        ZDrawable::SetTextColour(mUseStateTextColours && mToggleState ? mStateTextColours[1] : mStateTextColours[0]);
        if (!Unset(mBorderColourHover))
            restoreBorder();
        repaint();
    }
    else if (!Unset(mBorderColourHover))
    {
        restoreBorder();
        repaint();
    }
    else
    {
        const juce::Image& hoverOff = GetDrawableImage(kImageHoverOff);
        if (mHoverColour.getAlpha() != 0 || (hoverOff.isValid() && hoverOff != GetDrawableImage(kImageOff)) ||
            IsHoverOffImageSvg())
            repaint();
    }
    if (!mHoverText.empty())
    {
        // Prefers the text of the current state over the saved one. If the button was switched on
        // while hovered, the saved text would still be that of the off state.
        if (mToggleState)
            ZDrawable::SetText(!mTextActive.empty() ? mTextActive : mTextBeforeHover);
        else
            ZDrawable::SetText(!mTextInactive.empty() ? mTextInactive : mTextBeforeHover);
        repaint();
    }
    SmartComponent::mouseExit(event);
}

// Makes transparent parts of the button let clicks through, unless mIgnoreAlphaHitTest is set.
// With an image, the alpha of the pixel under the pointer decides; without one, a fully
// transparent background rejects the point.
bool Button::hitTest(int x, int y)
{
    const bool inside = juce::Component::hitTest(x, y);
    if (mIgnoreAlphaHitTest)
        return inside;
    // Uses the normal image and not the hover one, so the clickable shape does not change as soon
    // as the pointer enters.
    const juce::Image& image = GetDrawableImage(mToggleState ? kImageOn : kImageOff);
    if (image.isValid())
    {
        if (getWidth() <= 0 || getHeight() <= 0)
            return false;
        // Maps the point from button to image coordinates. For a 200 pixel wide image on a 100
        // pixel wide button, x = 30 gives 200 / 100 * 30 = 60.
        const double px = std::trunc(static_cast<double>(image.getWidth()) / getWidth() * x);
        const double py = std::trunc(static_cast<double>(image.getHeight()) / getHeight() * y);
        int alpha = 0;
        if (px >= 0 && px < image.getWidth() && py >= 0 && py < image.getHeight())
            alpha = image.getPixelAt(static_cast<int>(px), static_cast<int>(py)).getAlpha();
        // Alpha is scaled to 0..1 before the comparison: 127 gives about 0.498 and misses a
        // threshold of 0.5, while 128 passes. A point outside the image keeps alpha 0.
        if (static_cast<float>(alpha) / 255.0f < mAlphaHitTestThreshold)
            return false;
        return inside;
    }
    if (mBackgroundColour.getAlpha() == 0)
        return false;
    return inside;
}

void Button::enablementChanged()
{
    SmartComponent::enablementChanged();
    // With an image for the current state, the foreground colour is left alone, since
    // PaintStateImage gives a disabled image its look.
    if (HasStateImage())
        return;
    mForegroundColour = isEnabled() ? mEnabledForegroundColour : mDisableColour;
    repaint();
}

std::unique_ptr<juce::AccessibilityHandler> Button::createAccessibilityHandler()
{
    return std::make_unique<ButtonAH>(*this);
}

// ---- Drawing ------------------------------------------------------------------------------------------------

std::string Button::StateName() const
{
    if (!isEnabled())
        return kImageDisabled;
    if (mToggleState)
        return IsHovered() ? kImageHoverOn : kImageOn;
    return IsHovered() ? kImageHoverOff : kImageOff;
}

bool Button::HasImageEntry(const std::string& name) const
{
    for (const ImageEntry& entry : GetImageEntries())
        if (entry.mName == name)
            return true;
    return false;
}

// Tests whether an entry exists, not whether its image could be loaded. A disabled button without
// its own entry is judged by its on/off and hover entry instead.
bool Button::HasStateImage() const
{
    if (!isEnabled() && HasImageEntry(kImageDisabled))
        return true;
    if (mToggleState)
        return HasImageEntry(IsHovered() ? kImageHoverOn : kImageOn);
    return HasImageEntry(IsHovered() ? kImageHoverOff : kImageOff);
}

juce::Image Button::GetStateImage(bool state) const
{
    if (!isEnabled())
    {
        const juce::Image& disabled = GetDrawableImage(kImageDisabled);
        if (disabled.isValid())
            return disabled;
    }
    // Also reached by a disabled button whose disabled image is missing; it then shows the normal
    // image, which PaintStateImage tints.
    const bool hovered = IsHovered();
    if (state)
        return GetDrawableImage(hovered ? kImageHoverOn : kImageOn);
    return GetDrawableImage(hovered ? kImageHoverOff : kImageOff);
}

// SVG entries are drawn through the image manager's drawables, so mouseEnter and mouseExit need
// this test in addition to their comparison of bitmap images.
bool Button::IsHoverOffImageSvg() const
{
    const std::string path = GetImageEntryPath(kImageHoverOff);
    return !path.empty() && GetExtension(path) == ".svg" && Images().GetDrawable(path) != nullptr;
}

void Button::PaintBackground(juce::Graphics& g)
{
    PaintStateImage(g, GetStateImage(mToggleState));
}

// Draws a valid bitmap with its hover or disabled tint, or else looks for an SVG entry of the
// current state. The base background follows, and the icon and the knob come last so that they lie
// on top.
void Button::PaintStateImage(juce::Graphics& g, const juce::Image& image)
{
    const juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    if (image.isValid())
    {
        g.drawImage(image, area);
        const bool enabled = isEnabled();
        if (IsHovered() && !IsPressed() && enabled)
        {
            if (mHoverColour.getAlpha() > 0)
            {
                g.setColour(mHoverColour);
                // An image without an opaque pixel has no shape to tint: the whole button takes the colour.
                if (!IsImageFullyTransparent(image))
                    g.drawImage(image, area, juce::RectanglePlacement::stretchToFit, true);
                else
                    g.fillRect(area);
            }
        }
        else if (!enabled)
        {
            g.setColour(mDisableColour);
            g.drawImage(image, area);
            g.drawImage(image, area, juce::RectanglePlacement::stretchToFit, true);
        }
    }
    else
    {
        std::string path;
        const std::string state = StateName();
        for (const ImageEntry& entry : GetImageEntries())
            if (entry.mName == state)
                path = entry.mPath;
        if (!path.empty() && GetExtension(path) == ".svg")
        {
            // Black takes the text colour (in a copy: recolouring the cached
            // drawable in place would leave its areas of the text colour black for good).
            if (const juce::Drawable* drawable = Images().GetDrawable(path))
                Images().GetDrawableRasters().DrawWithin(g, *drawable, area, juce::RectanglePlacement::centred,
                                                         mTextColour);
        }
    }
    SmartComponent::PaintBackground(g);
    DrawIcon(g);
    DrawSwitch(g);
}

// Lays the disabled colour over the finished button. Buttons with a valid bitmap are left out
// because PaintStateImage has already tinted them, and a second layer would darken or lighten them
// twice.
void Button::PaintOverlay(juce::Graphics& g)
{
    if (GetStateImage(mToggleState).isValid() || isEnabled() || Unset(mDisableColour))
        return;
    DrawBackground(g, false, IsHovered(), mDisableColour, mForegroundGradientOn);
}

void Button::DrawSwitch(juce::Graphics& g)
{
    if (!mSwitch.mEnabled)
        return;
    const float s = GetScaleFactor();
    const float kw = s * mSwitch.mWidth;
    const float kh = s * mSwitch.mHeight;
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    // The gap to the edge is half the free space in the tighter direction, so it is the same on
    // both axes. A 24x24 knob on a 60x30 button gives min(3, 18) = 3.
    const float m = std::min((height - kh) / 2.0f, (width - kw) / 2.0f);
    const std::int32_t p = mToggleState ? mSwitch.mPositionActive : mSwitch.mPosition;
    float x = 0.0f;
    float y = 0.0f;
    // The position uses side bits, with the same values as the corner flags below: 1 top, 2
    // bottom, 4 left, 8 right. In the 60x30 example, left puts the knob at x = 3 and right at 60 -
    // 24 - 3 = 33. Other values leave it at the origin.
    switch (p)
    {
    case 1:
    case 4:
        x = m;
        y = m;
        break;
    case 2:
        x = m;
        y = height - kh - m;
        break;
    case 8:
        x = width - kw - m;
        y = m;
        break;
    default:
        break;
    }
    const juce::Rectangle<float> knob(x, y, kw, kh);
    ShadowEffect shadow;
    const bool withShadow = mSwitch.mShadowRadius > 0.0f;
    if (withShadow)
    {
        shadow.mColour = mSwitch.mShadowColour;
        // Truncated to whole pixels but at least 1, so a thin shadow does not vanish at a small
        // scale: 0.6 becomes 1 and 2.7 becomes 2.
        shadow.mRadius = std::max(1.0f, std::trunc(mSwitch.mShadowRadius * s));
        shadow.mOffsetX = static_cast<std::int32_t>(mSwitch.mShadowX * s);
        shadow.mOffsetY = static_cast<std::int32_t>(mSwitch.mShadowY * s);
    }
    const std::int32_t f = mRoundedCorners;
    if (f != 0)
    {
        const float c = GetCornerSizePixels();
        const bool top = (f & 1) != 0;
        const bool bottom = (f & 2) != 0;
        const bool left = (f & 4) != 0;
        const bool right = (f & 8) != 0;
        juce::Path path;
        // A corner is rounded if either of the sides that meet there is flagged. With only the top
        // bit set, both upper corners are round and the lower ones stay square.
        path.addRoundedRectangle(x, y, kw, kh, c, c, top || left, top || right, bottom || left, bottom || right);
        if (withShadow)
        {
            // A square knob whose corner radius reaches half its width is treated as a circle:
            // 24x24 with a corner size of 12 qualifies, with 10 it does not.
            if (kw == kh && kw <= 2.0f * c)
                shadow.DrawForCircle(g, knob, 1.0f);
            else
                shadow.DrawForPath(g, path, 1.0f);
        }
        g.setColour(mSwitch.mColour);
        g.fillPath(path);
        return;
    }
    if (withShadow)
        shadow.DrawForRectangle(g, knob, 1.0f);
    g.setColour(mSwitch.mColour);
    g.fillRect(knob);
}

// ---- Icon ----------------------------------------------------------------------------------------------------

Button::IconAttributes Button::GetIconAttribute(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context)
{
    const Reader read(node, context);
    IconAttributes icon;
    icon.mFontName = "fontawesome-webfont.ttf";
    icon.mEnabled = true;
    if (const XmlTools::Attribute* a = read.Find("icon-font"))
        icon.mFontName = read.Text(a);
    // Zero means "no size given" and makes the later steps use the height of the text font.
    icon.mRelativeFontSize = 0.0f;
    if (read.Find("icon-fontsize") != nullptr)
        icon.mFontSize = icon.mRelativeFontSize = read.Number("icon-fontsize", 0.0f);
    if (const XmlTools::Attribute* a = read.Find("icon-text"))
        icon.mText = DeclarativeUI::ValueOf(a);
    // There are two exclusive ways to place the icon: a fixed rectangle or an automatic layout.
    // One of the four rectangle attributes is enough to choose the first, and mixing it with a
    // layout attribute throws.
    const bool explicitRect = read.Find("icon-x") != nullptr || read.Find("icon-y") != nullptr ||
                              read.Find("icon-w") != nullptr || read.Find("icon-h") != nullptr;
    const bool layout = read.Find("icon-margin") != nullptr || read.Find("icon-margin-before") != nullptr ||
                        read.Find("icon-margin-after") != nullptr || read.Find("vertical-icon") != nullptr ||
                        read.Find("text-before-icon") != nullptr;
    if (explicitRect)
    {
        if (layout)
            throw CException(read.mNodeName +
                                 ": icon-[x/y/w/h] incompatible with icon-margin, vertical-icon and text-before-icon.",
                             kIconLocation, 1216);
        icon.mAutoLayout = false;
        icon.mX = read.Number("icon-x", 0.0f);
        icon.mWidth = read.Number("icon-w", 0.0f);
        icon.mY = read.Number("icon-y", 0.0f);
        icon.mHeight = read.Number("icon-h", 0.0f);
    }
    else
    {
        if (read.Find("icon-margin") != nullptr)
        {
            // Marks the margins as pixels, so that UpdateLayout divides them by the width once. A
            // margin of -1 stands for "not given".
            icon.mMarginsRelative = false;
            if (read.Find("icon-margin-before") != nullptr || read.Find("icon-margin-after") != nullptr)
                throw CException(read.mNodeName +
                                     ": Can't set icon-margin if icon-margin-before or icon-margin-after is set.",
                                 kIconLocation, 1229);
            icon.mMarginBefore = icon.mMarginAfter = read.Number("icon-margin", -1.0f);
        }
        else
        {
            if (read.Find("icon-margin-before") != nullptr)
            {
                icon.mMarginBefore = read.Number("icon-margin-before", -1.0f);
                icon.mMarginsRelative = false;
            }
            if (read.Find("icon-margin-after") != nullptr)
            {
                icon.mMarginAfter = read.Number("icon-margin-after", -1.0f);
                icon.mMarginsRelative = false;
            }
        }
        icon.mVertical = read.Flag("vertical-icon", false);
        icon.mTextBeforeIcon = read.Flag("text-before-icon", false);
    }
    // Converts degrees to radians, as 0.0055555557 is 1/180: 90 gives about 1.571. The reader is
    // given 360 as the maximum.
    icon.mRotation = read.Number("icon-rotation", 0.0f, 360.0f) * 3.1415927f * 0.0055555557f;
    return icon;
}

// Besides storing the icon, this gives the button its default icon look: all corners rounded, a
// black background and translucent white hover and disabled colours. Values set before for these
// are lost, so individual ones have to be applied after this call.
void Button::SetIconAttributes(const IconAttributes& attributes)
{
    mIcon = attributes;
    juce::Font font = CSingleton<ZFont>::GetInstance()->GetFont(mIcon.mFontName);
    font.setHeight(mIcon.mRelativeFontSize > 0.0f ? mIcon.mRelativeFontSize : GetScaledFont().getHeight());
    mIcon.mFont = font;
    UpdateLayout();
    mRoundedCorners = kAllSides;
    SetHoverColour(juce::Colour(0x44FFFFFFu));
    mBackgroundColour = juce::Colour(0xFF000000u);
    mDisableColour = juce::Colour(0x80FFFFFFu);
}

// An empty text also disables the icon, and a new text enables it again. It does not repaint, so
// callers that change a visible button do that themselves, as SetPopupIconText does.
void Button::SetIconText(const std::string& text)
{
    mIcon.mText = text;
    mIcon.mEnabled = !text.empty();
    UpdateLayout();
}

void Button::SetPopupIconText(const std::string& icon)
{
    SetIconText(icon);
    repaint();
}

// The width of the glyph as a fraction depends on the button width, so the layout is redone with
// each update of the bounds.
void Button::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    UpdateLayout();
}

// Computes the icon and text boxes as fractions of the button, so that 1.0 is the full width or
// height. It does nothing for a disabled icon or without a width, which also protects the
// divisions below.
void Button::UpdateLayout()
{
    const float width = static_cast<float>(getWidth());
    if (!mIcon.mEnabled || width <= 0.0f)
        return;
    if (mScaleIconFontWithWidth)
    {
        // The clamp keeps the font height positive and bounded even for a tiny button or an
        // extreme fraction.
        const float wanted = std::clamp(width * mIcon.mRelativeFontSize, 0.1f, 10000.0f);
        if (mIcon.mFont.getHeight() != wanted)
            mIcon.mFont.setHeight(wanted);
    }
    // Converts pixel margins exactly once; the flag set at the end stops later calls from dividing
    // again. The marker -1 is skipped, so that it remains recognisable below.
    if (!mIcon.mMarginsRelative)
    {
        if (mIcon.mMarginBefore != -1.0f)
            mIcon.mMarginBefore /= width;
        if (mIcon.mMarginAfter != -1.0f)
            mIcon.mMarginAfter /= width;
        mIcon.mMarginsRelative = true;
    }
    // A fixed rectangle needs no further layout. The font and margin steps above still apply to
    // it.
    if (!mIcon.mAutoLayout)
        return;
    mIcon.mX = 0.0f;
    mIcon.mY = 0.0f;
    mIcon.mHeight = 1.0f;
    mTextHeight = 1.0f;
    if (mIcon.mText.empty())
    {
        mIcon.mWidth = 0.0f;
        mTextWidth = 1.0f - mTextX;
        return;
    }
    const float w = Rounded(mIcon.mFont.getStringWidthFloat(juce::String::fromUTF8(mIcon.mText.c_str()))) / width;
    // With no text, the icon stands alone. A glyph of 20 pixels on a 200 pixel button has w = 0.1
    // and starts at (1 - 0.1) / 2 = 0.45, unless a margin before it is given.
    if (mText.empty())
    {
        mIcon.mWidth = w;
        mIcon.mX = mIcon.mMarginBefore != -1.0f ? mIcon.mMarginBefore : (1.0f - w) / 2.0f;
        return;
    }
    // Stacks icon and text in two boxes of half the height. The boxes start at 0.1 and 0.45 and so
    // overlap slightly, which draws the two lines closer together.
    if (mIcon.mVertical)
    {
        mIcon.mWidth = w;
        mIcon.mHeight = 0.5f;
        mIcon.mX = (1.0f - w) / 2.0f;
        mTextX = 0.0f;
        mTextWidth = 1.0f;
        mTextHeight = 0.5f;
        if (mIcon.mTextBeforeIcon)
        {
            mTextY = 0.1f;
            mIcon.mY = 0.45f;
        }
        else
        {
            mTextY = 0.45f;
            mIcon.mY = 0.1f;
        }
        return;
    }
    // Missing margins default to 8 pixels, which is 0.04 at width 200.
    const float a = mIcon.mMarginAfter != -1.0f ? mIcon.mMarginAfter : 8.0f / width;
    const float b = mIcon.mMarginBefore != -1.0f ? mIcon.mMarginBefore : 8.0f / width;
    if (mIcon.mTextBeforeIcon)
    {
        // The icon sits at the right, with its margin after it. With w = 0.1 and both margins
        // 0.04, the icon starts at 0.86 and the text gets 0.82 of the width.
        mTextX = 0.0f;
        mIcon.mX = 1.0f - w - a;
        mIcon.mWidth = w;
        mTextWidth = 1.0f - w - a - b;
    }
    else
    {
        // The icon box starts at 0 and includes the margin before the glyph; DrawIcon aligns the
        // glyph to the right of the box. With w = 0.1 and margins of 0.04, the box is 0.14 wide,
        // the text starts at 0.18 and has 0.82 left. The minimum limits the margin to what would
        // centre the icon.
        mIcon.mWidth = std::min((1.0f - w) / 2.0f, b) + w;
        mTextX = mIcon.mX + mIcon.mWidth + a;
        mTextWidth = 1.0f - mTextX;
    }
}

juce::Rectangle<float> Button::IconBox() const
{
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    return {width * mIcon.mX, height * mIcon.mY, width * mIcon.mWidth, height * mIcon.mHeight};
}

// Cuts position and size down to whole pixels for drawText: 28.7 becomes 28. The glow path uses
// the exact box instead.
juce::Rectangle<int> Button::IconDrawBounds() const
{
    const juce::Rectangle<float> box = IconBox();
    return {static_cast<int>(box.getX()), static_cast<int>(box.getY()), static_cast<int>(box.getWidth()),
            static_cast<int>(box.getHeight())};
}

void Button::DrawIcon(juce::Graphics& g)
{
    if (!mIcon.mEnabled || mIcon.mText.empty())
        return;
    // Restores the rotation, colour and font on return, so that the switch knob drawn afterwards
    // is not rotated as well.
    const juce::Graphics::ScopedSaveState state(g);
    juce::Colour colour = mTextColour;
    if (isEnabled())
    {
        // The same hover rule as in ApplyStateColour, so icon and text change colour together.
        if (!Unset(mStateTextColours[2]) && IsHovered() && !IsPressed() && (!mUseStateTextColours || !mToggleState))
            colour = mStateTextColours[2];
    }
    else
    {
        colour = Unset(mTextDisableColour) ? mTextColour : mTextDisableColour;
        colour = colour.overlaidWith(mDisableColour);
    }
    // Right alignment belongs to the horizontal layout, where the space left of the glyph is the
    // margin computed by UpdateLayout. Fixed and vertical boxes carry no such margin and are
    // centred.
    const bool centred = !mIcon.mAutoLayout || mIcon.mVertical;
    const juce::Justification justification =
        centred ? juce::Justification::centred : juce::Justification::centredRight;
    const float height = static_cast<float>(getHeight());
    const juce::Rectangle<float> box = IconBox();
    if (mIcon.mRotation > 0.0f)
        g.addTransform(juce::AffineTransform::rotation(mIcon.mRotation, box.getCentreX(), box.getCentreY()));
    const juce::String text = juce::String::fromUTF8(mIcon.mText.c_str());
    if (mTextGlow)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addFittedText(mIcon.mFont, text, box.getX(), box.getY(), box.getWidth(), box.getHeight(), justification,
                             std::max(1, mFittedMaxLines), 0.0f);
        juce::Path outline;
        glyphs.createPath(outline);
        const float r = height / 2.0f;
        float s = 0.0f;
        // Strokes the outline from the widest line to the narrowest, so the glow builds up towards
        // the glyph. The test of r keeps a button without height from dividing by zero.
        for (int n = std::min(static_cast<int>(r), kMaxGlowRadius); n >= 0 && r > 0.0f; --n)
        {
            const float q = 2.0f * static_cast<float>(n) / r;
            const float gauss = std::exp(-(q * q));
            // Each stroke adds only what is missing between the coverage so far, s, and the
            // Gaussian wanted at this width, so overlapping strokes do not add up too strongly. At
            // height 40, r is 20: n = 10 gives a Gaussian of 0.368 after 0.298 and an alpha of 2
            // out of 255, and the last stroke, n = 0, gives 18. The test of s prevents a division
            // by zero.
            const float alpha = s < 1.0f ? std::min(255.0f, std::round(18.0f * (gauss - s) / (1.0f - s))) : 0.0f;
            g.setColour(colour.withAlpha(static_cast<std::uint8_t>(std::max(0.0f, alpha))));
            g.strokePath(outline, juce::PathStrokeType(static_cast<float>(n + 1), juce::PathStrokeType::curved,
                                                       juce::PathStrokeType::rounded));
            s = gauss;
        }
        // The glyph itself is filled last in the full colour, so it stays crisp on top of its
        // glow.
        g.setColour(colour);
        g.fillPath(outline);
        return;
    }
    g.setColour(colour);
    g.setFont(mIcon.mFont);
    g.drawText(text, IconDrawBounds(), justification, false);
}
} // namespace Veloran::JuceVeloranLib
