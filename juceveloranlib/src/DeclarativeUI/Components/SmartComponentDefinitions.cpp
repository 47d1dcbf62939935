/*
 * Builds the table through which a smart component's attributes are read and written by name at
 * run time. BuildTable starts from a copy of the drawable's table and adds entries with the
 * Declare helpers, each pairing a type and a default with a getter and a setter. The entries hold
 * no component: the one concerned is passed in at each call, which lets a single table serve all
 * instances. GetAttributeDefinitions builds it on first use and hands out the same object
 * afterwards.
 */
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

// The attributes that every smart component can read and write by name at
// run time: the drawable's table and the component's own entries.

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
namespace
{
using Get = std::function<AttributeValue(const SmartComponent&)>;
using Set = std::function<void(SmartComponent&, const AttributeValue&)>;

// Adapts functions written for SmartComponent to the general AttributesHolder signature. The casts
// are to references, so using an entry on a holder that isn't a SmartComponent throws
// std::bad_cast instead of returning a null pointer.
void Declare(AttributeDefinitions& table, std::string_view name, AttributeType type, const AttributeValue& defaultValue,
             Get get, Set set, std::uint32_t flags = 0)
{
    AttributeDefinition definition;
    definition.mType = type;
    definition.mDefault = defaultValue;
    // The function is moved into the closure because the table outlives this call; capturing the
    // parameter by reference would leave it dangling.
    definition.mGetter = [get = std::move(get)](const AttributesHolder& holder) {
        return get(dynamic_cast<const SmartComponent&>(holder));
    };
    definition.mSetter = [set = std::move(set)](AttributesHolder& holder, const AttributeValue& value) {
        set(dynamic_cast<SmartComponent&>(holder), value);
    };
    definition.mFlags = flags;
    AttributesHolder::Declare(table, name, std::move(definition));
}

// A boolean entry stored in a member.
void DeclareFlag(AttributeDefinitions& table, std::string_view name, bool defaultValue, bool SmartComponent::*member)
{
    // The pointer to member is captured by value and applied to whichever component is passed in.
    // The setter only stores the flag, so an attribute whose change needs further work should go
    // through Declare with a setter of its own, as "disable" does.
    Declare(
        table, name, kBool, AttributeValue(defaultValue),
        [member](const SmartComponent& c) { return AttributeValue(c.*member); },
        [member](SmartComponent& c, const AttributeValue& value) { c.*member = static_cast<bool>(value); });
}

void DeclareColour(AttributeDefinitions& table, std::string_view name, juce::Colour defaultValue,
                   juce::Colour SmartComponent::*member)
{
    Declare(
        table, name, kColour, AttributeValue(defaultValue),
        [member](const SmartComponent& c) { return AttributeValue(c.*member); },
        [member](SmartComponent& c, const AttributeValue& value) { c.*member = static_cast<juce::Colour>(value); });
}

// The member is a float but the attribute is a double, so a written value is rounded: 0.1 reads
// back as about 0.10000000149.
void DeclareFloat(AttributeDefinitions& table, std::string_view name, double defaultValue,
                  float SmartComponent::*member)
{
    Declare(
        table, name, kDouble, AttributeValue(defaultValue),
        [member](const SmartComponent& c) { return AttributeValue(static_cast<double>(c.*member)); },
        [member](SmartComponent& c, const AttributeValue& value) { c.*member = static_cast<float>(value); });
}

// Reaches one level deeper than DeclareFlag, into the component's mFlexProperties. It fits the
// 32-bit integer fields only, which is why the boolean mForceScaleResize is declared by hand.
void DeclareFlex(AttributeDefinitions& table, std::string_view name, int defaultValue,
                 std::int32_t FlexProperties::*field)
{
    Declare(
        table, name, kInt, AttributeValue(defaultValue),
        [field](const SmartComponent& c) { return AttributeValue(c.mFlexProperties.*field); },
        [field](SmartComponent& c, const AttributeValue& value) {
            // Stores the number and nothing more; no new layout is requested here.
            c.mFlexProperties.*field = static_cast<int>(value);
        });
}

AttributeDefinitions BuildTable(const AttributeDefinitions& drawable)
{
    // Works on a copy, so the entries and the kind name set below don't reach the table of plain
    // drawables.
    AttributeDefinitions table = drawable;
    table.mKindName = "smartcomponent";
    const AttributeValue none(UnsetColour());

    // Writing goes through SetComponentName rather than to a member. This is the one entry here
    // declared with the flag kAttributeNotCopied.
    Declare(
        table, "title", kText, AttributeValue(std::string()),
        [](const SmartComponent& c) { return AttributeValue::Borrowed(c.GetName()); },
        [](SmartComponent& c, const AttributeValue& value) {
            c.SetComponentName(static_cast<const std::string&>(value));
        },
        kAttributeNotCopied);
    // Changes one coordinate and passes the current values for the other three, since setBounds
    // takes all four. Fractions are not kept: the attribute is an int, like the truncated bounds
    // taken from the XML.
    Declare(
        table, "x", kInt, AttributeValue(0), [](const SmartComponent& c) { return AttributeValue(c.getX()); },
        [](SmartComponent& c, const AttributeValue& value) {
            c.setBounds(static_cast<int>(value), c.getY(), c.getWidth(), c.getHeight());
        });
    Declare(
        table, "y", kInt, AttributeValue(0), [](const SmartComponent& c) { return AttributeValue(c.getY()); },
        [](SmartComponent& c, const AttributeValue& value) {
            c.setBounds(c.getX(), static_cast<int>(value), c.getWidth(), c.getHeight());
        });
    // Width and height use the component's own SetWidth and SetHeight, not setBounds as x and y
    // do, so whatever those methods do also happens for a write by name.
    Declare(
        table, "w", kInt, AttributeValue(0), [](const SmartComponent& c) { return AttributeValue(c.getWidth()); },
        [](SmartComponent& c, const AttributeValue& value) { c.SetWidth(static_cast<int>(value)); });
    Declare(
        table, "h", kInt, AttributeValue(0), [](const SmartComponent& c) { return AttributeValue(c.getHeight()); },
        [](SmartComponent& c, const AttributeValue& value) { c.SetHeight(static_cast<int>(value)); });
    AttributesHolder::DeclareImageAttribute(table, "bg-image");
    AttributesHolder::DeclareImageAttribute(table, "bg-image-hover");
    // The margins are stored as given. The comparison with the component's size belongs to the XML
    // reader and is not repeated here.
    DeclareFloat(table, "bg-image-margin-x", 0.0, &SmartComponent::mBackgroundImageMarginX);
    DeclareFloat(table, "bg-image-margin-y", 0.0, &SmartComponent::mBackgroundImageMarginY);
    DeclareFlag(table, "bg-image-corners", false, &SmartComponent::mBackgroundImageCorners);
    DeclareColour(table, "fg-color", UnsetColour(), &SmartComponent::mForegroundColour);
    Declare(
        table, "hover-color", kColour, none, [](const SmartComponent& c) { return AttributeValue(c.GetHoverColour()); },
        [](SmartComponent& c, const AttributeValue& value) { c.SetHoverColour(static_cast<juce::Colour>(value)); });
    // The attribute is the inverse of JUCE's enabled state. isEnabled also takes the parents into
    // account, so a component under a disabled parent reads as disabled even if its own flag was
    // never changed.
    Declare(
        table, "disable", kBool, AttributeValue(false),
        [](const SmartComponent& c) { return AttributeValue(!c.isEnabled()); },
        [](SmartComponent& c, const AttributeValue& value) { c.setEnabled(!static_cast<bool>(value)); });
    // withAlpha replaces the opaque alpha of the constant with 212, which is 0xD4, so the default
    // is 0xD4555555.
    DeclareColour(table, "disable-color", juce::Colour(0xFF555555u).withAlpha(static_cast<juce::uint8>(212)),
                  &SmartComponent::mDisableColour);
    DeclareColour(table, "bg-disable-color", UnsetColour(), &SmartComponent::mBackgroundDisableColour);
    DeclareColour(table, "text-disable-color", UnsetColour(), &SmartComponent::mTextDisableColour);
    DeclareFlag(table, "bg-gradient", false, &SmartComponent::mBackgroundGradientOn);
    DeclareFlag(table, "fg-gradient", false, &SmartComponent::mForegroundGradientOn);
    Declare(
        table, "url", kText, AttributeValue(std::string()),
        [](const SmartComponent& c) { return AttributeValue::Borrowed(c.mUrl); },
        [](SmartComponent& c, const AttributeValue& value) { c.SetUrl(static_cast<const std::string&>(value)); });
    Declare(
        table, "tooltip", kText, AttributeValue(std::string()),
        [](const SmartComponent& c) { return AttributeValue::Borrowed(c.mTooltipText); },
        [](SmartComponent& c, const AttributeValue& value) {
            c.mTooltipText = static_cast<const std::string&>(value);
        });
    // The same default of 350 is used by the XML reader when the attribute is missing; the two
    // should change together.
    Declare(
        table, "tooltip-delay-ms", kInt, AttributeValue(350),
        [](const SmartComponent& c) { return AttributeValue(c.mTooltipDelayMs); },
        [](SmartComponent& c, const AttributeValue& value) { c.mTooltipDelayMs = static_cast<int>(value); });
    DeclareFlag(table, "check-bounds", true, &SmartComponent::mCheckBounds);
    Declare(
        table, "should-save-bounds", kBool, AttributeValue(true),
        [](const SmartComponent& c) { return AttributeValue(c.GetShouldSaveBounds()); },
        [](SmartComponent& c, const AttributeValue& value) { c.SetShouldSaveBounds(static_cast<bool>(value)); });
    // The member says "ignore", the attribute says "test", so both directions negate: the default
    // of true corresponds to mIgnoreAlphaHitTest being false.
    Declare(
        table, "alpha-hit-test", kBool, AttributeValue(true),
        [](const SmartComponent& c) { return AttributeValue(!c.mIgnoreAlphaHitTest); },
        [](SmartComponent& c, const AttributeValue& value) { c.mIgnoreAlphaHitTest = !static_cast<bool>(value); });
    // Divided as floats and widened afterwards, about 0.251, so the default is exactly what the
    // float member can hold and compares equal to it.
    DeclareFloat(table, "alpha-hit-test-threshold", static_cast<double>(64.0f / 255.0f),
                 &SmartComponent::mAlphaHitTestThreshold);
    // JUCE keeps two mouse flags behind one call. The setter therefore reads both and hands the
    // children's flag back unchanged: with (true, true), writing false gives (false, true).
    Declare(
        table, "intercept-mouse", kBool, AttributeValue(true),
        [](const SmartComponent& c) {
            bool self = false;
            bool children = false;
            c.getInterceptsMouseClicks(self, children);
            return AttributeValue(self);
        },
        [](SmartComponent& c, const AttributeValue& value) {
            bool self = false;
            bool children = false;
            c.getInterceptsMouseClicks(self, children);
            c.setInterceptsMouseClicks(static_cast<bool>(value), children);
        });
    // The mirror image of "intercept-mouse": the children's flag changes and the component's own
    // is handed back. Either attribute can thus be written first without undoing the other.
    Declare(
        table, "allow-click-on-children", kBool, AttributeValue(false),
        [](const SmartComponent& c) {
            bool self = false;
            bool children = false;
            c.getInterceptsMouseClicks(self, children);
            return AttributeValue(children);
        },
        [](SmartComponent& c, const AttributeValue& value) {
            bool self = false;
            bool children = false;
            c.getInterceptsMouseClicks(self, children);
            c.setInterceptsMouseClicks(self, static_cast<bool>(value));
        });
    // isVisible reports the component's own flag, so unlike "disable" this doesn't turn true
    // because a parent is hidden. The setter passes the value on as an int, 0 or 1 for a boolean.
    Declare(
        table, "hide", kBool, AttributeValue(false),
        [](const SmartComponent& c) { return AttributeValue(!c.isVisible()); },
        [](SmartComponent& c, const AttributeValue& value) { c.HideIf(static_cast<int>(value)); });
    DeclareFlag(table, "ellipsize", false, &SmartComponent::mEllipsize);
    // This attribute and the two after it are views of the single member mResizeMode, so the last
    // effective write wins. Here both values take effect: false selects the fixed mode, whichever
    // mode was active.
    Declare(
        table, "is-resizing", kBool, AttributeValue(true),
        [](const SmartComponent& c) { return AttributeValue(c.IsResizing()); },
        [](SmartComponent& c, const AttributeValue& value) {
            c.mResizeMode =
                static_cast<bool>(value) ? SmartComponent::kResizeModeResizing : SmartComponent::kResizeModeFixed;
        });
    // Only true changes the mode. Writing false while the scale mode is active leaves it active;
    // leaving it takes a write to "is-resizing" or a true "using-desktop-scale".
    Declare(
        table, "using-scale", kBool, AttributeValue(false),
        [](const SmartComponent& c) { return AttributeValue(c.IsUsingScale()); },
        [](SmartComponent& c, const AttributeValue& value) {
            if (static_cast<bool>(value))
                c.mResizeMode = SmartComponent::kResizeModeScale;
        });
    // Follows the same rule as "using-scale", and a true value replaces that mode, so the two
    // never hold together.
    Declare(
        table, "using-desktop-scale", kBool, AttributeValue(false),
        [](const SmartComponent& c) { return AttributeValue(c.IsUsingDesktopScale()); },
        [](SmartComponent& c, const AttributeValue& value) {
            if (static_cast<bool>(value))
                c.mResizeMode = SmartComponent::kResizeModeDesktopScale;
        });
    // JUCE has no plain flag to query, so the presence of a cached image stands for it. An image
    // cache attached by other means, such as an OpenGLContext, reads as true as well.
    Declare(
        table, "save-buffer-to-image", kBool, AttributeValue(false),
        [](const SmartComponent& c) { return AttributeValue(c.getCachedComponentImage() != nullptr); },
        [](SmartComponent& c, const AttributeValue& value) { c.setBufferedToImage(static_cast<bool>(value)); });
    Declare(
        table, "is-opaque", kBool, AttributeValue(false),
        [](const SmartComponent& c) { return AttributeValue(c.isOpaque()); },
        [](SmartComponent& c, const AttributeValue& value) { c.setOpaque(static_cast<bool>(value)); });
    // Both fit attributes are written through setters of the component instead of storing the
    // flags directly, as fitting to the text involves more than a flag.
    Declare(
        table, "fit-height-to-text", kBool, AttributeValue(false),
        [](const SmartComponent& c) { return AttributeValue(c.IsFitHeightToText()); },
        [](SmartComponent& c, const AttributeValue& value) { c.SetFitHeightToText(static_cast<bool>(value)); });
    Declare(
        table, "fit-width-to-text", kBool, AttributeValue(false),
        [](const SmartComponent& c) { return AttributeValue(c.IsFitWidthToText()); },
        [](SmartComponent& c, const AttributeValue& value) { c.SetFitWidthToText(static_cast<bool>(value)); });
    // These defaults repeat those in AutoAlign, including -1 for "flex" and the two maximum sizes.
    DeclareFlex(table, "flex", -1, &FlexProperties::mFlex);
    DeclareFlex(table, "flex-margin-left", 0, &FlexProperties::mMarginLeft);
    DeclareFlex(table, "flex-margin-right", 0, &FlexProperties::mMarginRight);
    DeclareFlex(table, "flex-margin-top", 0, &FlexProperties::mMarginTop);
    DeclareFlex(table, "flex-margin-bottom", 0, &FlexProperties::mMarginBottom);
    DeclareFlex(table, "min-width", 0, &FlexProperties::mMinWidth);
    DeclareFlex(table, "max-width", -1, &FlexProperties::mMaxWidth);
    DeclareFlex(table, "min-height", 0, &FlexProperties::mMinHeight);
    DeclareFlex(table, "max-height", -1, &FlexProperties::mMaxHeight);
    // At run time this is the number, not the word used in the XML: by kAlignSelfValues, 2
    // corresponds to "flex-end" and the default 0 to "auto-align". The setter doesn't check the
    // range.
    DeclareFlex(table, "align-self", 0, &FlexProperties::mAlignSelf);
    Declare(
        table, "force-scale-resize", kBool, AttributeValue(true),
        [](const SmartComponent& c) { return AttributeValue(c.mFlexProperties.mForceScaleResize); },
        [](SmartComponent& c, const AttributeValue& value) {
            c.mFlexProperties.mForceScaleResize = static_cast<bool>(value);
        });
    return table;
}
} // namespace

const AttributeDefinitions& SmartComponent::GetAttributeDefinitions() const
{
    // A static local is initialised once, on the first call, and C++ makes concurrent first calls
    // wait for it. The qualified name selects the drawable's version; without it this function
    // would call itself while its own static is still being built.
    static const AttributeDefinitions kTable = BuildTable(ZDrawable::GetAttributeDefinitions());
    return kTable;
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
