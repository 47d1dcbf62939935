/*
 * Gives a drawable's attributes two ways in: a table of getters and setters looked up by name, and
 * a reader that fills a ZDrawable from a GUI XML element in one pass. Both work in pixels and
 * points on the outside while lengths such as the corner size or the text box are stored as
 * fractions of the drawable's or the parent's size. The conversion therefore depends on the parent
 * size and mRelWidth, so these have to be set before a length is written. The table is built once
 * and shared between drawables, whereas the reader writes members directly and throws CException
 * on contradictory or unsupported input.
 */
#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"
#include "juceveloranlib/src/graphics/Drawable.h"
#include "juceveloranlib/src/graphics/ZFont.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace Veloran::JuceVeloranLib
{
namespace
{
namespace Reading = AttributeReading;

// Passed with the line number to each CException that the reader throws itself.
const char* const kReaderSource = "Veloran::JuceVeloranLib::ZDrawable::GetDrawableAttribute";

// Width of the drawable in pixels, and whether relative values can be taken from it.
float DrawableWidth(const ZDrawable& drawable)
{
    // mRelWidth is a fraction of the parent, so a parent of 400 pixels and a fraction of 0.5 give
    // 200.
    return static_cast<float>(drawable.GetParentWidth()) * drawable.mRelWidth;
}
// Guards the divisions by DrawableWidth: without a positive width a length is stored and returned
// as plain pixels instead of a fraction.
bool HasWidth(const ZDrawable& drawable)
{
    return drawable.GetParentWidth() > 0 && drawable.mRelWidth > 0.0f;
}

// Table callbacks receive the base type AttributesHolder. The reference cast throws std::bad_cast
// when the holder is not a ZDrawable, so this table must only be used with drawables.
const ZDrawable& AsDrawable(const AttributesHolder& holder)
{
    return dynamic_cast<const ZDrawable&>(holder);
}
ZDrawable& AsDrawable(AttributesHolder& holder)
{
    return dynamic_cast<ZDrawable&>(holder);
}

// For attributes whose stored form is also their outside form: the member pointer is enough and no
// conversion runs. Lengths kept as fractions go through DeclareWith or DeclareTextBoxValue
// instead.
template <class Member>
void DeclarePlain(AttributeDefinitions& table, std::string_view name, Member ZDrawable::*member,
                  const AttributeValue& defaultValue)
{
    AttributesHolder::DeclareMemberAttribute(table, name, member, defaultValue);
}

// Declares an attribute with its own conversion. The callbacks are written against ZDrawable, and
// this wraps them into the AttributesHolder signatures the table stores.
void DeclareWith(AttributeDefinitions& table, std::string_view name, AttributeType type,
                 const AttributeValue& defaultValue, std::function<AttributeValue(const ZDrawable&)> getter,
                 std::function<void(ZDrawable&, const AttributeValue&)> setter)
{
    AttributeDefinition definition;
    definition.mType = type;
    definition.mDefault = defaultValue;
    // The wrapper owns the moved callback, because the parameter is gone by the time the table is
    // used.
    definition.mGetter = [getter = std::move(getter)](const AttributesHolder& holder) {
        return getter(AsDrawable(holder));
    };
    definition.mSetter = [setter = std::move(setter)](AttributesHolder& holder, const AttributeValue& value) {
        setter(AsDrawable(holder), value);
    };
    AttributesHolder::Declare(table, name, std::move(definition));
}

// Text box offsets and sizes: pixels outside, fractions of the parent inside.
void DeclareTextBoxValue(AttributeDefinitions& table, std::string_view name, float ZDrawable::*member, bool horizontal)
{
    // Writing 100 with a parent width of 400 stores 0.25, and reading gives 400 x 0.25 = 100
    // again. The member pointer and the direction are captured by value since the lambdas outlive
    // this call.
    DeclareWith(
        table, name, kInt, AttributeValue(0),
        [member, horizontal](const ZDrawable& d) {
            const int size = horizontal ? d.GetParentWidth() : d.GetParentHeight();
            // Truncates towards zero, because the attribute is a whole number of pixels.
            return AttributeValue(static_cast<int>(std::trunc(static_cast<float>(size) * d.*member)));
        },
        [member, horizontal](ZDrawable& d, const AttributeValue& value) {
            const int size = horizontal ? d.GetParentWidth() : d.GetParentHeight();
            const auto v = static_cast<float>(static_cast<int>(value));
            // Without a parent size there is nothing to divide by, so the pixel value is kept as
            // it is.
            d.*member = size > 0 ? v / static_cast<float>(size) : v;
        });
}

// Builds the definitions in one go. Names must match those in GetDrawableAttribute, which reads
// the same attributes from XML without going through this table.
AttributeDefinitions BuildTable()
{
    AttributeDefinitions table;
    table.mKindName = "drawable";

    AttributeDefinition title;
    title.mType = kText;
    title.mDefault = AttributeValue(std::string());
    title.mGetter = [](const AttributesHolder& holder) {
        return AttributeValue::Borrowed(AsDrawable(holder).GetName());
    };
    // The title is the name given at construction. Writing it is accepted and does nothing, so
    // generic code that sets attributes can't rename a drawable.
    title.mSetter = [](AttributesHolder&, const AttributeValue&) {};
    title.mFlags = kAttributeNotCopied;
    AttributesHolder::Declare(table, "title", std::move(title));

    DeclarePlain(table, "bg-color", &ZDrawable::mBackgroundColour, AttributeValue(UnsetColour()));
    DeclarePlain(table, "border", &ZDrawable::mBorder, AttributeValue(false));
    DeclarePlain(table, "border-color", &ZDrawable::mBorderColour, AttributeValue(UnsetColour()));
    // The unit of mBorderThickness depends on mBorderResize: a fraction of the drawable's width
    // when on, pixels when off. With a width of 200, setting 2 stores 0.01 or 2 respectively.
    DeclareWith(
        table, "border-thickness", kDouble, AttributeValue(0.0),
        [](const ZDrawable& d) { return AttributeValue(d.GetBorderThicknessPixels()); },
        [](ZDrawable& d, const AttributeValue& value) {
            const float v = static_cast<float>(value);
            // The width is tested before dividing, so a drawable that has not been sized yet keeps
            // pixels.
            d.mBorderThickness =
                (d.mBorderResize && d.GetParentWidth() != 0 && DrawableWidth(d) != 0.0f) ? v / DrawableWidth(d) : v;
        });
    DeclareWith(
        table, "border-dash-length", kDouble, AttributeValue(-1.0),
        [](const ZDrawable& d) {
            // A negative length stands for no dash length and must not be scaled, otherwise
            // readers would get varying negative numbers instead of -1.
            if (d.mBorderDashLength < 0.0f)
                return AttributeValue(-1.0);
            return AttributeValue(HasWidth(d) ? DrawableWidth(d) * d.mBorderDashLength : d.mBorderDashLength);
        },
        [](ZDrawable& d, const AttributeValue& value) {
            const float v = static_cast<float>(value);
            // Folds negative input to -1 and stores the rest as a fraction of the width: 8 pixels
            // on a width of 200 become 0.04. Unlike the thickness, this does not look at
            // mBorderResize.
            d.mBorderDashLength = v < 0.0f ? -1.0f : (HasWidth(d) ? v / DrawableWidth(d) : v);
        });
    DeclarePlain(table, "rounded-corners", &ZDrawable::mRoundedCorners, AttributeValue(0));
    // The text form is a list of side letters, not a number, so the entry gets its own parser. It
    // is fetched from the table just declared; the result of find is not checked, so the
    // declaration has to stay in front of this.
    table.mDefinitions.find(std::string_view("rounded-corners"))->second.mParser = [](const std::string& text,
                                                                                      const std::string& owner) {
        return AttributeValue(ZDrawable::GetSidesFromAttribute(text, owner, 2));
    };
    DeclareWith(
        table, "rounded-corners-size", kDouble, AttributeValue(0.0),
        [](const ZDrawable& d) {
            return AttributeValue(HasWidth(d) ? DrawableWidth(d) * d.mCornerSize : d.mCornerSize);
        },
        [](ZDrawable& d, const AttributeValue& value) {
            const float v = static_cast<float>(value);
            // Corner sizes are scaled by the width alone, also for tall drawables, which keeps the
            // corners round instead of stretching them with the height.
            d.mCornerSize = HasWidth(d) ? v / DrawableWidth(d) : v;
        });
    DeclarePlain(table, "border-bottom", &ZDrawable::mBorderBottom, AttributeValue(false));
    DeclarePlain(table, "border-offset", &ZDrawable::mBorderOffset, AttributeValue(0.0));
    DeclarePlain(table, "inner-shadow-radius", &ZDrawable::mInnerShadowRadius, AttributeValue(0.0));
    DeclarePlain(table, "inner-shadow", &ZDrawable::mInnerShadowStyle, AttributeValue(0));
    DeclareWith(
        table, "text", kText, AttributeValue(std::string()),
        [](const ZDrawable& d) { return AttributeValue::Borrowed(d.GetText()); },
        [](ZDrawable& d, const AttributeValue& value) { d.SetText(static_cast<const std::string&>(value)); });
    DeclareTextBoxValue(table, "text-x", &ZDrawable::mTextX, true);
    DeclareTextBoxValue(table, "text-y", &ZDrawable::mTextY, false);
    DeclareTextBoxValue(table, "text-w", &ZDrawable::mTextWidth, true);
    DeclareTextBoxValue(table, "text-h", &ZDrawable::mTextHeight, false);
    DeclarePlain(table, "text-color", &ZDrawable::mTextColour, AttributeValue(juce::Colours::black));
    DeclarePlain(table, "text-justify", &ZDrawable::mJustification, AttributeValue(static_cast<int>(kJustifyCentred)));
    // As with the corners, the keyword parser is attached to an entry that must already be
    // declared.
    table.mDefinitions.find(std::string_view("text-justify"))->second.mParser = [](const std::string& text,
                                                                                   const std::string& owner) {
        return AttributeValue(ZDrawable::GetJustificationFromAttribute(text, owner));
    };
    DeclarePlain(table, "text-display", &ZDrawable::mTextDisplay, AttributeValue(true));
    DeclarePlain(table, "text-rotate", &ZDrawable::mTextRotation, AttributeValue(0.0));
    DeclarePlain(table, "text-rotate-style", &ZDrawable::mTextRotateStyle, AttributeValue(0));
    DeclareWith(
        table, "text-multiline", kBool, AttributeValue(false),
        [](const ZDrawable& d) { return AttributeValue(d.mMultiline); },
        [](ZDrawable& d, const AttributeValue& value) {
            // Multiline and fitted layout exclude each other. Switching one on clears the other,
            // while switching it off leaves the other as it was, so the last one switched on wins.
            d.mMultiline = static_cast<bool>(value);
            if (d.mMultiline)
                d.mFitted = false;
        });
    DeclareWith(
        table, "text-fitted", kBool, AttributeValue(false),
        [](const ZDrawable& d) { return AttributeValue(d.mFitted); },
        [](ZDrawable& d, const AttributeValue& value) {
            // Mirror of the multiline setter.
            d.mFitted = static_cast<bool>(value);
            if (d.mFitted)
                d.mMultiline = false;
        });
    DeclarePlain(table, "fitted-max-lines", &ZDrawable::mFittedMaxLines, AttributeValue(1000));
    DeclarePlain(table, "fitted-horizontal-squeeze", &ZDrawable::mFittedHorizontalSqueeze, AttributeValue(0.0));
    DeclarePlain(table, "text-glow", &ZDrawable::mTextGlow, AttributeValue(false));
    // The outside unit is points while juce::Font is set by height. With a factor of 0.7, a size
    // of 14 points needs a height of 14 / 0.7 = 20.
    DeclareWith(
        table, "fontsize", kDouble, AttributeValue(14.0),
        [](const ZDrawable& d) { return AttributeValue(d.GetScaledFont().getHeightInPoints()); },
        [](ZDrawable& d, const AttributeValue& value) {
            // Starts from the current scaled font so that typeface, style and underline carry over
            // when only the size changes.
            juce::Font font = d.GetScaledFont();
            font.setHeight(static_cast<float>(value) / HeightToPointsFactor(font));
            d.SetFont(font);
        });
    DeclareWith(
        table, "font", kText, AttributeValue(juce::Font::getDefaultSansSerifFontName().toStdString()),
        [](const ZDrawable& d) { return AttributeValue(CSingleton<ZFont>::GetInstance()->GetRequestedName(d.mFont)); },
        [](ZDrawable& d, const AttributeValue& value) {
            // The point size is read before the typeface is replaced and applied afterwards with
            // the new typeface's own factor. Copying the height instead would change the point
            // size whenever the two factors differ.
            const float points = d.GetScaledFont().getHeightInPoints();
            juce::Font font = CSingleton<ZFont>::GetInstance()->GetFont(static_cast<const std::string&>(value));
            font.setHeight(points / HeightToPointsFactor(font));
            d.SetFont(font);
        });
    DeclareWith(
        table, "bold", kBool, AttributeValue(false),
        [](const ZDrawable& d) { return AttributeValue(d.mFont.getTypefaceStyle().contains("Bold")); },
        [](ZDrawable& d, const AttributeValue& value) {
            juce::Font font = d.GetScaledFont();
            // Throws when bold is asked of a typeface without a bold style. SetFont is then not
            // reached and the drawable keeps its font.
            SetBold(font, static_cast<bool>(value), d.GetName());
            d.SetFont(font);
        });
    DeclareWith(
        table, "italic", kBool, AttributeValue(false),
        [](const ZDrawable& d) {
            const juce::String style = d.mFont.getTypefaceStyle();
            // Sans-serif families often call their slanted style Oblique, so both names count.
            return AttributeValue(style.contains("Italic") || style.contains("Oblique"));
        },
        [](ZDrawable& d, const AttributeValue& value) {
            juce::Font font = d.GetScaledFont();
            font.setItalic(static_cast<bool>(value));
            d.SetFont(font);
        });
    DeclareWith(
        table, "underline", kBool, AttributeValue(false),
        [](const ZDrawable& d) { return AttributeValue(d.mFont.isUnderlined()); },
        [](ZDrawable& d, const AttributeValue& value) {
            juce::Font font = d.GetScaledFont();
            font.setUnderline(static_cast<bool>(value));
            d.SetFont(font);
        });
    DeclarePlain(table, "resize-font", &ZDrawable::mResizeFont, AttributeValue(true));
    DeclareWith(
        table, "uppercase", kBool, AttributeValue(false),
        [](const ZDrawable& d) { return AttributeValue(d.mTextCase == ZDrawable::kTextCaseUpper); },
        [](ZDrawable& d, const AttributeValue& value) {
            // Only the case mode changes here; mText keeps its spelling, so switching back loses
            // nothing.
            d.mTextCase = static_cast<bool>(value) ? ZDrawable::kTextCaseUpper : ZDrawable::kTextCaseAsIs;
        });
    return table;
}
} // namespace

const AttributeDefinitions& ZDrawable::GetAttributeDefinitions() const
{
    // Built on the first call and shared by all drawables. Initialisation of a function-local
    // static is thread-safe, and the table is const afterwards.
    static const AttributeDefinitions kTable = BuildTable();
    return kTable;
}

std::int32_t ZDrawable::GetJustificationFromAttribute(const std::string& text, const std::string& drawableName)
{
    return JustificationFromText(text, drawableName);
}

std::int32_t ZDrawable::GetSidesFromAttribute(const std::string& text, const std::string& drawableName,
                                              unsigned maxLetters)
{
    return SidesFromText(text, drawableName, maxLetters);
}

juce::Colour ZDrawable::ParseHexColour(const std::string& text)
{
    // The qualified name is required: inside the class an unqualified call would find this method
    // itself and recurse without end.
    return juce::Colour(Veloran::JuceVeloranLib::ParseHexColour(text));
}

// Order matters here: bounds come first because lengths are divided by the resulting width, and
// the border flag has to be settled before the default thickness is chosen. An absent attribute
// either leaves its member alone or resets it, which differs from one attribute to the next, so
// check each branch before reusing a drawable. An exception part way through leaves the values
// read so far in place.
void ZDrawable::GetDrawableAttribute(const XmlTools::Node* element, ZDrawable& drawable,
                                     DeclarativeUI::UIBuilderContext& context, bool fillParent)
{
    // Throws on a zero parent dimension before anything is changed, since the fractions below have
    // no meaning without it.
    drawable.CheckParentBounds();
    const std::string& name = drawable.GetName();
    const std::string elementName(DeclarativeUI::NameOf(element));
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(element, context);
    // Searches the element together with its predefined style, so the lookups below need not know
    // which of the two holds an attribute.
    const DeclarativeUI::AttributeLookup lookup(element, style);
    const auto find = [&](std::string_view attribute) { return lookup.Find(attribute); };
    const auto flag = [&](const XmlTools::Attribute* attribute) { return Reading::Flag(attribute, elementName, name); };
    const auto flagOrConstant = [&](const XmlTools::Attribute* attribute) {
        return Reading::FlagOrConstant(attribute, elementName, context, name);
    };
    const auto number = [&](const XmlTools::Attribute* attribute) { return Reading::Number(attribute, context, name); };
    const auto colour = [&](const XmlTools::Attribute* attribute) { return Reading::Colour(attribute, context, name); };
    const int parentWidth = drawable.GetParentWidth();
    const int parentHeight = drawable.GetParentHeight();

    // Bounds.
    int x = 0;
    int y = 0;
    // Missing bounds default to the whole parent, as does fillParent, which ignores x, y, w and h
    // even when present.
    int w = parentWidth;
    int h = parentHeight;
    if (!fillParent)
    {
        if (const XmlTools::Attribute* a = find("x"))
            x = Reading::WholeNumber(a, context, name);
        if (const XmlTools::Attribute* a = find("y"))
            y = Reading::WholeNumber(a, context, name);
        if (const XmlTools::Attribute* a = find("w"))
            w = Reading::WholeNumber(a, context, name);
        if (const XmlTools::Attribute* a = find("h"))
            h = Reading::WholeNumber(a, context, name);
    }
    // Sets mRelWidth, on which DrawableWidth, HasWidth and the fractions below rely.
    drawable.SetRelBounds(x, y, w, h);

    // Background and gradients.
    if (const XmlTools::Attribute* a = find("bg-color"))
        drawable.mBackgroundColour = colour(a);
    // Both gradients are read by the same code; the prefix keeps the attributes of the border
    // gradient apart from those of the background.
    drawable.mBackgroundGradient.ReadAttributes(lookup, context, name, "");
    drawable.mBorderGradient.ReadAttributes(lookup, context, name, "border-");
    const XmlTools::Attribute* gradDown = find("grad-down");
    drawable.mGradientDown = gradDown != nullptr && flag(gradDown);
    if (const XmlTools::Attribute* a = find("grad-outline-color"))
    {
        drawable.mGradientOutlineColour = colour(a);
        context.RecordUsedComponent("grad-outline-color");
    }
    else
    {
        // Resets to the unset colour, so an outline colour from an earlier read does not survive.
        drawable.mGradientOutlineColour = UnsetColour();
    }
    const XmlTools::Attribute* verticalOutline = find("grad-vertical-outline");
    drawable.mGradientVerticalOutline = verticalOutline != nullptr && flag(verticalOutline);

    // Text.
    if (const XmlTools::Attribute* a = find("text"))
    {
        drawable.SetText(Reading::Text(a, context));
        drawable.mJustification = kJustifyCentred;
    }
    if (find("uppercase") != nullptr)
        drawable.mTextCase = kTextCaseUpper;
    if (const XmlTools::Attribute* a = find("text-justify"))
        drawable.mJustification = GetJustificationFromAttribute(DeclarativeUI::ValueOf(a), name);
    else
        drawable.mJustification = kJustifyCentred;
    // Divides by the parent's size, not the drawable's, to match the table's text box attributes.
    // An absent attribute keeps the member's value.
    const auto textOffset = [&](const char* attribute, float& member, int size) {
        if (const XmlTools::Attribute* a = find(attribute))
        {
            const auto value = static_cast<float>(Reading::WholeNumber(a, context, name));
            member = size >= 1 ? value / static_cast<float>(size) : value;
        }
    };
    textOffset("text-x", drawable.mTextX, parentWidth);
    textOffset("text-w", drawable.mTextWidth, parentWidth);
    textOffset("text-y", drawable.mTextY, parentHeight);
    textOffset("text-h", drawable.mTextHeight, parentHeight);

    // Font.
    const XmlTools::Attribute* fontName = find("font");
    const XmlTools::Attribute* fontSize = find("fontsize");
    const XmlTools::Attribute* bold = find("bold");
    const XmlTools::Attribute* italic = find("italic");
    const XmlTools::Attribute* underline = find("underline");
    // The font is replaced only if at least one of these five is present. It is then built from
    // scratch, so for instance bold alone yields the default typeface at height 14 in bold, not
    // the drawable's former font in bold.
    if (fontName != nullptr || fontSize != nullptr || bold != nullptr || italic != nullptr || underline != nullptr)
    {
        juce::Font font(14.0f);
        if (fontName != nullptr)
        {
            const std::string requested = Reading::Text(fontName, context);
            // Must come before size and styles, because it replaces the whole font object.
            font = CSingleton<ZFont>::GetInstance()->GetFont(requested);
        }
        // Uses the factor of the typeface chosen above, so the same number of points can give
        // different heights for different fonts.
        if (fontSize != nullptr)
            font.setHeight(static_cast<float>(number(fontSize)) / HeightToPointsFactor(font));
        if (bold != nullptr)
        {
            // Unlike SetBold, "0" clears the flag whatever styles the typeface has.
            const bool boldOn = flag(bold);
            // The missing style is reported before setBold is called, with the drawable's name in
            // the message.
            if (boldOn)
                if (const std::string missing = MissingBoldStyle(font, name); !missing.empty())
                    throw CException(missing, kReaderSource, __LINE__);
            font.setBold(boldOn);
        }
        if (italic != nullptr)
            font.setItalic(flag(italic));
        if (underline != nullptr)
            font.setUnderline(flag(underline));
        if (const XmlTools::Attribute* a = find("resize-font"))
            drawable.mResizeFont = flag(a);
        // Handed over once, after all font attributes have been applied.
        drawable.SetFont(font);
    }

    if (const XmlTools::Attribute* a = find("text-color"))
        drawable.SetTextColour(colour(a));
    if (const XmlTools::Attribute* a = find("text-display"))
        drawable.mTextDisplay = flag(a);
    if (const XmlTools::Attribute* a = find("text-rotate"))
    {
        const double degrees = Reading::LeadingNumber(a, name);
        // XML gives degrees and the member holds radians: 90 becomes about 1.5708.
        drawable.mTextRotation = static_cast<float>(degrees * std::numbers::pi / 180.0);
        drawable.mTextRotateStyle = 0;
        if (const XmlTools::Attribute* rotateStyle = find("text-rotate-style"))
        {
            // The style is looked at only when text-rotate is present. Any value other than left
            // is an error, and leaving it out gives style 0.
            if (DeclarativeUI::ValueOf(rotateStyle) != "left")
                throw CException("Component: " + name + ", " + "text-rotate-style" + " expected string value left.",
                                 kReaderSource, __LINE__);
            drawable.mTextRotateStyle = 1;
        }
    }

    // Layout.
    const XmlTools::Attribute* fitted = find("text-fitted");
    const XmlTools::Attribute* multiline = find("text-multiline");
    // Taken when only text-fitted is given; once text-multiline is present, the other branch
    // decides.
    if (fitted != nullptr && multiline == nullptr)
    {
        // A negative value marks a missing line limit, in which case mFittedMaxLines keeps what it
        // had. Fractions are cut off, so 2.9 means 2 lines.
        double maxLines = -1.0;
        if (const XmlTools::Attribute* a = find("fitted-max-lines"))
            maxLines = number(a);
        drawable.mFitted = flag(fitted);
        if (maxLines >= 0.0)
            drawable.mFittedMaxLines = static_cast<std::int32_t>(std::trunc(maxLines));
        if (drawable.mFitted)
            drawable.mMultiline = false;
        if (const XmlTools::Attribute* a = find("fitted-horizontal-squeeze"))
            drawable.mFittedHorizontalSqueeze = static_cast<float>(number(a));
    }
    else if (multiline != nullptr)
    {
        const bool multilineOn = flag(multiline);
        // Only both being switched on is a contradiction; naming both attributes with one of them
        // off is accepted.
        if (fitted != nullptr && multilineOn && flag(fitted))
            throw CException("Component: " + name + ", " + "text-multiline" + " and " + "text-fitted" +
                                 " are exclusive.",
                             kReaderSource, __LINE__);
        drawable.mMultiline = multilineOn;
        if (multilineOn)
            drawable.mFitted = false;
    }
    // The spacing is a float with no bound below the largest one; none is no spacing.
    if (const XmlTools::Attribute* a = find("text-spacing"))
        drawable.mTextSpacing = static_cast<float>(Reading::Number(a, context, name, FLT_MAX));
    else
        drawable.mTextSpacing = 0.0f;
    if (const XmlTools::Attribute* a = find("text-glow"))
        drawable.mTextGlow = flag(a);

    // Border.
    if (const XmlTools::Attribute* a = find("border"))
        drawable.mBorder = flag(a);
    if (const XmlTools::Attribute* a = find("border-color"))
    {
        drawable.mBorderColour = colour(a);
        // Giving a colour switches the border on, even after border has switched it off just
        // above.
        drawable.mBorder = true;
    }
    if (const XmlTools::Attribute* a = find("border-style"))
        drawable.mBorderSides = GetSidesFromAttribute(Reading::Text(a, context), name, 3);
    // Taken after SetRelBounds, so this is the drawable's new width in pixels.
    const float width = DrawableWidth(drawable);
    const bool widthKnown = parentWidth != 0 && width != 0.0f;
    const XmlTools::Attribute* borderResize = find("border-resize");
    // Resizing with the drawable is the default, so only an explicit false value keeps the
    // thickness in pixels.
    const bool resize = borderResize == nullptr || flagOrConstant(borderResize);
    // A change of mode changes the unit of mBorderThickness, so the stored value is converted
    // along with it. On a width of 200, 0.01 becomes 2 pixels when resizing goes off, and 2 pixels
    // become 0.01 when it goes on.
    if (resize != drawable.mBorderResize)
    {
        // The lower limit of 0.1 pixel keeps a thickness of 0 from staying 0 once resizing is off.
        if (drawable.mBorderResize)
            drawable.mBorderThickness = std::max(0.1f, width * drawable.mBorderThickness);
        drawable.mBorderResize = resize;
        // An unknown width leaves the value in pixels instead of dividing by zero.
        if (resize && widthKnown)
            drawable.mBorderThickness /= width;
    }
    if (const XmlTools::Attribute* a = find("border-thickness"))
    {
        // A thickness also implies a border, whatever the border attribute said.
        drawable.mBorder = true;
        const auto thickness = static_cast<float>(number(a));
        drawable.mBorderThickness = (drawable.mBorderResize && widthKnown) ? thickness / width : thickness;
    }
    else if (drawable.mBorder)
    {
        // A border without a thickness is 1 pixel wide, replacing any earlier or converted value.
        // On a width of 200 that is stored as 0.005 when resizing is on.
        drawable.mBorderThickness = (drawable.mBorderResize && widthKnown) ? 1.0f / width : 1.0f;
    }
    if (const XmlTools::Attribute* a = find("border-dash-length"))
    {
        const auto dash = static_cast<float>(number(a));
        // Same rule as the table's setter: negative becomes -1, everything else is scaled if the
        // width is known.
        drawable.mBorderDashLength = dash < 0.0f ? -1.0f : (HasWidth(drawable) ? dash / width : dash);
    }
    // Stored exactly as given, without scaling by the width.
    if (const XmlTools::Attribute* a = find("border-offset"))
        drawable.mBorderOffset = static_cast<float>(number(a));
    const XmlTools::Attribute* borderGradient = find("border-gradient");
    drawable.mBorderGradientOn = borderGradient != nullptr && flagOrConstant(borderGradient);

    // Inner shadow.
    if (const XmlTools::Attribute* a = find("inner-shadow-radius"))
        drawable.mInnerShadowRadius = static_cast<float>(number(a));
    if (const XmlTools::Attribute* a = find("inner-shadow-color"))
        drawable.mInnerShadowColour = colour(a);
    else
        drawable.mInnerShadowColour = juce::Colours::black.withAlpha(static_cast<juce::uint8>(76));
    if (const XmlTools::Attribute* a = find("inner-shadow"))
    {
        const std::string keyword = DeclarativeUI::ValueOf(a);
        // An unrecognised keyword falls back to kInnerShadowDownPos without an error. The result
        // is one of the InnerShadowStyle values, which the table exposes as a number.
        drawable.mInnerShadowStyle = keyword == "backlight"          ? kInnerShadowBacklight
                                     : keyword == "linear-backlight" ? kInnerShadowLinearBacklight
                                     : keyword == "top-shadow"       ? kInnerShadowTopShadow
                                                                     : kInnerShadowDownPos;
    }

    // Corners.
    const XmlTools::Attribute* roundedCorners = find("rounded-corners");
    // Read before the size, which needs to know whether corners were named.
    if (roundedCorners != nullptr)
        drawable.mRoundedCorners = GetSidesFromAttribute(Reading::Text(roundedCorners, context), name, 2);
    if (const XmlTools::Attribute* a = find("rounded-corners-size"))
    {
        const auto size = static_cast<float>(number(a));
        drawable.mCornerSize = HasWidth(drawable) ? size / width : size;
        // A size without a list of corners rounds all of them; with a list, only the named ones
        // are kept.
        if (roundedCorners == nullptr)
            drawable.mRoundedCorners = kAllSides;
    }
    const XmlTools::Attribute* borderBottom = find("border-bottom");
    // The bottom edge is on unless switched off explicitly, and an absent attribute restores it.
    drawable.mBorderBottom = borderBottom == nullptr || flag(borderBottom);
}
} // namespace Veloran::JuceVeloranLib
