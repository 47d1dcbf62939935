/*
 * Turns the XML attributes of one element, plus a predefined style it may refer to, into the state
 * of a SmartComponent. GetSmartComponentAttribute runs in a fixed order: it publishes the parent's
 * and previous sibling's geometry as numeric constants, settles position and size, applies the
 * bounds, then reads looks, effects and child drawables. Reader evaluates against the constants in
 * the shared UIBuilderContext, so an expression sees what earlier steps have written there.
 * AutoAlign fills the flex properties, and CopyDrawable duplicates a single drawable. Input that
 * these functions reject ends in a CException, which can leave the component partly set.
 */
#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/NumberText.h"
#include "juceveloranlib/src/AttributeParsing/AttributeGrammar.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/SampleBrowser/NameUtils.h"
#include "juceveloranlib/src/graphics/DrawableImage.h"
#include "juceveloranlib/src/graphics/DrawableLine.h"
#include "juceveloranlib/src/graphics/ImageHeader.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

// The common GUI XML attributes of every component (geometry, images,
// colours, switches, effects, drawables) and the flex-item properties.

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// AutoAlign turns the XML word into one of these numbers, and the run-time attribute "align-self"
// exposes the number itself, so the two sides agree only while the values stay as they are.
const std::map<std::string, std::int32_t> kAlignSelfValues = {
    {"auto-align", 0}, {"flex-start", 1}, {"flex-end", 2}, {"center", 3}, {"stretch", 4},
};

namespace
{
const char* const kSource = "juceveloranlib/src/DeclarativeUI/SmartComponent";

// The result keeps its dot, and a dot inside a directory name doesn't count: "img/icon.svg" gives
// ".svg", while "dir.v2/icon" has its last dot at 3 and its last slash at 6 and gives an empty
// string.
std::string ExtensionOf(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return path.substr(dot);
}

// Pieces of a comma-separated text, empty pieces left out.
std::vector<std::string> CommaPieces(const std::string& text)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // The test is <= because a trailing comma leaves start equal to the size; substr accepts that
    // position and yields an empty piece, which is dropped. "1,,2," therefore gives "1" and "2".
    // Spaces around a piece are kept.
    while (start <= text.size())
    {
        const std::size_t end = text.find(',', start);
        const std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!piece.empty())
            pieces.push_back(piece);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return pieces;
}

// Converting a double outside the int range, or a NaN, is undefined behaviour in C++, so those
// cases are settled before the cast: NaN gives 0 and values beyond either end give that end. The
// cast cuts towards zero, so 12.9 becomes 12 and -0.5 becomes 0.
int TruncatedInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

// The readers of one element and its style.
class Reader
{
public:
    // Holds references to the caller's context and looks up through pointers to the element and
    // style, so a Reader must not outlive any of them. A null style is a normal case here.
    Reader(const XmlTools::Node& element, const XmlTools::Node* style, UIBuilderContext& context)
        : mLookup(&element, style), mContext(context), mElementName(NameOf(&element))
    {}

    const XmlTools::Attribute* Find(std::string_view name) const { return mLookup.Find(name); }
    // The constants are looked up at the moment of the call, so a constant has to be set before
    // the attribute that mentions it is evaluated.
    double Expression(const XmlTools::Attribute* attribute) const
    {
        return ArithmeticExpression::evaluate(ValueOf(attribute), mContext.mNumericConstants);
    }
    double Expression(const std::string& text) const
    {
        return ArithmeticExpression::evaluate(text, mContext.mNumericConstants);
    }
    // Of the boolean readers this one accepts no named constants; BoolOrConstant adds the numeric
    // ones, and BoolOrTextConstant the numeric and the text ones.
    bool Bool(const XmlTools::Attribute* attribute) const
    {
        return XmlTools::GetBoolAttribute(attribute, mElementName);
    }
    bool BoolOrConstant(const XmlTools::Attribute* attribute) const
    {
        return XmlTools::GetBoolAttribute(attribute, mElementName, mContext.mNumericConstants);
    }
    // The value of absent applies only when the attribute is found in neither place the lookup
    // covers; an attribute that is present goes through the normal conversion.
    bool BoolOrConstant(std::string_view name, bool absent) const
    {
        const XmlTools::Attribute* attribute = Find(name);
        return attribute == nullptr ? absent : BoolOrConstant(attribute);
    }
    bool BoolOrTextConstant(const XmlTools::Attribute* attribute) const
    {
        return XmlTools::GetBoolAttribute(attribute, mElementName, mContext.mNumericConstants,
                                          mContext.mStringConstants);
    }
    std::string Text(const XmlTools::Attribute* attribute) const
    {
        return SubstituteConstants(ValueOf(attribute), mContext.mStringConstants);
    }
    juce::Colour Colour(const XmlTools::Attribute* attribute) const
    {
        return ZColour::ColourFromAttribute(attribute, mContext);
    }
    int Int(std::string_view name, int defaultValue) const
    {
        return GetAttributeOrDefault<int>(name, mLookup, defaultValue, mContext.mNumericConstants, INT_MAX);
    }
    float Float(std::string_view name, float defaultValue) const
    {
        return GetAttributeOrDefault<float>(name, mLookup, defaultValue, mContext.mNumericConstants, FLT_MAX);
    }
    // Uses find rather than operator[], so asking for an unset name gives 0 without creating an
    // entry that later expressions would see.
    double Constant(const std::string& name) const
    {
        const auto found = mContext.mNumericConstants.find(name);
        return found == mContext.mNumericConstants.end() ? 0.0 : found->second;
    }
    // It can be const because mContext is a reference: the Reader itself doesn't change, but the
    // shared context does, and the value stays there for later readers until it is overwritten or
    // erased.
    void SetConstant(const std::string& name, double value) const { mContext.mNumericConstants[name] = value; }
    void SetConstants(std::initializer_list<ConstantValue> values) const
    {
        AssignConstants(mContext.mNumericConstants, values);
    }
    void EraseConstant(const std::string& name) const { mContext.mNumericConstants.erase(name); }

private:
    AttributeLookup mLookup;
    UIBuilderContext& mContext;
    std::string mElementName;
};

// Callers pass their own __LINE__ so that the exception points at the check that failed rather
// than at this helper. As it never returns, code after a failed check may rely on the condition,
// for instance by dereferencing a pointer just tested for null.
[[noreturn]] void Fail(const std::string& message, int line)
{
    throw CException(message, kSource, line);
}

// With the name "knob" and the attribute "w" this gives "knob: Attribute (w) required not
// defined"; an unnamed component loses the prefix together with its colon.
std::string RequiredMessage(const std::string& name, const std::string& attribute)
{
    return (name.empty() ? std::string() : name + ": ") + "Attribute (" + attribute + ") required not defined";
}
} // namespace

// Collects the values in a local object and stores it in the component at the end, so an unknown
// "align-self" throws with the former flex properties still in place. The defaults used here equal
// those declared for the same names in the run-time attribute table, and both places need the same
// change.
void SmartComponent::AutoAlign(SmartComponent& component, const XmlTools::Node& element, const XmlTools::Node* style,
                               UIBuilderContext& context)
{
    const Reader read(element, style, context);
    FlexProperties properties;
    properties.mFlex = read.Int("flex", -1);
    properties.mMinWidth = read.Int("min-width", 0);
    properties.mMaxWidth = read.Int("max-width", -1);
    properties.mMinHeight = read.Int("min-height", 0);
    properties.mMaxHeight = read.Int("max-height", -1);
    properties.mMarginLeft = read.Int("flex-margin-left", 0);
    properties.mMarginRight = read.Int("flex-margin-right", 0);
    properties.mMarginTop = read.Int("flex-margin-top", 0);
    properties.mMarginBottom = read.Int("flex-margin-bottom", 0);
    properties.mForceScaleResize = read.BoolOrConstant("force-scale-resize", true);
    const XmlTools::Attribute* align = read.Find("align-self");
    // A missing attribute takes the word "auto-align" and so passes through the same map as a
    // written one. The map is matched exactly, which makes letter case and stray spaces count.
    const std::string alignment = align == nullptr ? std::string("auto-align") : read.Text(align);
    const auto found = kAlignSelfValues.find(alignment);
    if (found == kAlignSelfValues.end())
        Fail(alignment + ": '" + alignment + "' doesn't exist.", __LINE__);
    properties.mAlignSelf = found->second;
    component.mFlexProperties = properties;
}

// The component should already be attached to its parent, because the parent's size, the previous
// sibling and the bounds checks all come from getParentComponent. The numbered steps depend on
// each other: sizes need the constants of step 1, centring needs the final size, and the
// expressions from step 9 on can use the size applied in step 8.
void SmartComponent::GetSmartComponentAttribute(const XmlTools::Node& element, SmartComponent& component,
                                                UIBuilderContext& context)
{
    using namespace LayoutConstants;
    const std::string& name = component.GetName();
    VeloranImageManager& images = *CSingleton<VeloranImageManager>::GetInstance();

    // 1. Style and neighbours.
    const XmlTools::Node* style = GetPredefinedStyle(XmlTools::FindAttribute(&element, "predefined-style"),
                                                     context.mPredefinedStyles, context.mStringConstants);
    const Reader read(element, style, context);
    juce::Component* parent = component.getParentComponent();
    if (parent != nullptr)
    {
        // Has to precede AutoAlign and the geometry steps, whose expressions may refer to the
        // parent's size.
        read.SetConstants({{kParentHeight, parent->getHeight()}, {kParentWidth, parent->getWidth()}});
        auto* smartParent = dynamic_cast<SmartComponent*>(parent);
        // A parent that is not a SmartComponent, or has no smart children yet, has no previous
        // sibling to publish, and this block then leaves those constants untouched.
        if (smartParent != nullptr && !smartParent->mSmartChildren.empty())
        {
            const SmartComponent* previous = smartParent->FindChild(smartParent->mLastChildName, false);
            if (previous == nullptr)
                Fail("Error when getting previous component of component " + name, __LINE__);
            const int px = previous->getX();
            const int py = previous->getY();
            const int pw = previous->getWidth();
            const int ph = previous->getHeight();
            // The centres use integer division: a sibling at 10 with width 25 gives left 10,
            // centre 22 and right 35.
            read.SetConstants({{kPreviousLeft, px},
                               {kPreviousCentreX, px + pw / 2},
                               {kPreviousRight, px + pw},
                               {kPreviousTop, py},
                               {kPreviousCentreY, py + ph / 2},
                               {kPreviousBottom, py + ph}});
        }
    }
    // For x and y, -1 means "not placed yet". Step 4 tests for it to decide whether the explicit
    // attribute is mandatory.
    double x = -1.0;
    double y = -1.0;
    AutoAlign(component, element, style, context);

    // 2. Background image and the size it gives.
    double imageWidth = component.getWidth();
    // Without a background image the component's current size becomes the default for w and h. A
    // current width of 0 with no "w" attribute passes the -1 test of step 5 but is then refused as
    // not positive.
    double imageHeight = component.getHeight();
    if (const XmlTools::Attribute* background = read.Find("bg-image"))
    {
        // Once an image is named, the component's former size must no longer act as a default. If
        // the image's size can't be read, -1 stays and step 5 demands w and h, unless an offset
        // supplies the sibling's size.
        imageWidth = imageHeight = -1.0;
        const std::string t = read.Text(background);
        const std::string backgroundError =
            "Can't find background image " + ValueOf(background) + " for component " + name;
        if (!component.SetDrawableImage("bg-image", t, true))
            Fail(backgroundError, __LINE__);
        // The text, not the entry's name: see the component's image operations.
        component.SetSizeFromImage(t);
        // The background also serves as the hover image, so hovering has a picture even when none
        // is given. A "bg-image-hover" attribute replaces it in step 10, which is why this call
        // comes first and its result is not checked.
        component.SetDrawableImage("bg-image-hover", t, true);
        // An SVG takes its size from the bounds of its drawable, any other image from its file.
        // The comparison is case-sensitive, so ".SVG" takes the other branch.
        if (ExtensionOf(t) == ".svg")
        {
            // An SVG file that gives no drawable gives no size either.
            const juce::Drawable* drawable = images.GetDrawable(t);
            if (drawable == nullptr)
                Fail(backgroundError, __LINE__);
            imageWidth = drawable->getDrawableBounds().getWidth();
            imageHeight = drawable->getDrawableBounds().getHeight();
        }
        else
        {
            const std::string path = component.GetImageEntryPath("bg-image");
            int w = 0;
            int h = 0;
            if (!path.empty() && GetImageSize(images.ResolveImagePath(path), w, h))
            {
                imageWidth = w;
                imageHeight = h;
            }
        }
    }

    // 3. Placement after the previous sibling.
    const XmlTools::Attribute* offsetX = read.Find("offset-x");
    const XmlTools::Attribute* offsetY = read.Find("offset-y");
    // The defaults are kept apart from the image size because an offset can replace them below,
    // while "scale" still needs the proportions of the image.
    double defaultWidth = imageWidth;
    double defaultHeight = imageHeight;
    if (offsetX != nullptr)
    {
        // Take a previous sibling at (10, 20) measuring 30 by 40. An offset-x of 5 alone puts this
        // component at (45, 20), to its right and level with its top; with an offset-y of 5 as
        // well it lands at (45, 65).
        x = read.Expression(offsetX) + read.Constant(kPreviousRight);
        y = offsetY != nullptr ? read.Expression(offsetY) + read.Constant(kPreviousBottom)
                               : read.Constant(kPreviousTop);
    }
    else if (offsetY != nullptr)
    {
        // With offset-y alone the component goes below the sibling and keeps its left edge: in the
        // same example an offset-y of 5 gives (10, 65).
        x = read.Constant(kPreviousLeft);
        y = read.Expression(offsetY) + read.Constant(kPreviousBottom);
    }
    if (offsetX != nullptr || offsetY != nullptr)
    {
        // A component placed by offset takes the sibling's size by default, 30 by 40 in the
        // example, even if it has an image of its own.
        defaultWidth = read.Constant(kPreviousRight) - read.Constant(kPreviousLeft);
        defaultHeight = read.Constant(kPreviousBottom) - read.Constant(kPreviousTop);
    }

    // 4. Explicit and centred position.
    const XmlTools::Attribute* attributeX = read.Find("x");
    const XmlTools::Attribute* attributeY = read.Find("y");
    const XmlTools::Attribute* centreXAttribute = read.Find("center-x");
    const XmlTools::Attribute* centreYAttribute = read.Find("center-y");
    // On each axis a centre counts only if neither an offset nor an explicit coordinate is given
    // for that axis. Until the size is known, x and y then hold the centre rather than the left or
    // top edge.
    const bool centreX = centreXAttribute != nullptr && offsetX == nullptr && attributeX == nullptr;
    const bool centreY = centreYAttribute != nullptr && offsetY == nullptr && attributeY == nullptr;
    if (centreX)
        x = read.Expression(centreXAttribute);
    if (centreY)
        y = read.Expression(centreYAttribute);
    // An explicit x wins over a position computed from an offset; it is mandatory only when
    // nothing has placed the component yet. The same holds for y below.
    if (x == -1.0)
    {
        if (attributeX == nullptr)
            Fail(RequiredMessage(name, "x"), __LINE__);
        x = read.Expression(attributeX);
    }
    else if (attributeX != nullptr)
    {
        x = read.Expression(attributeX);
    }
    if (y == -1.0)
    {
        if (attributeY == nullptr)
            Fail(RequiredMessage(name, "y"), __LINE__);
        y = read.Expression(attributeY);
    }
    else if (attributeY != nullptr)
    {
        y = read.Expression(attributeY);
    }

    // 5. Width, then height.
    const double parentWidth = read.Constant(kParentWidth);
    const double parentHeight = read.Constant(kParentHeight);
    // The fill constant is the largest width that still fits, and it must be set before "w" is
    // evaluated. In a parent 200 wide, x = 60 leaves 140 for a left edge, but 2 * min(60, 140) =
    // 120 when 60 is the centre.
    read.SetConstant(kFill, centreX ? 2.0 * std::min(x, parentWidth - x) : parentWidth - x);
    double W = defaultWidth;
    bool scaleWidth = false;
    const XmlTools::Attribute* attributeW = read.Find("w");
    if (defaultWidth == -1.0 && attributeW == nullptr)
        Fail(RequiredMessage(name, "w"), __LINE__);
    // "scale" is compared with the raw attribute text. W keeps its default for the moment, since
    // the real width follows from the height, which isn't known yet.
    if (attributeW != nullptr)
    {
        if (ValueOf(attributeW) == "scale")
            scaleWidth = true;
        else
            W = read.Expression(attributeW);
    }
    // The same constant is reused for the vertical axis, so in "h" it means the remaining height.
    // This must stay after the evaluation of "w".
    read.SetConstant(kFill, centreY ? 2.0 * std::min(y, parentHeight - y) : parentHeight - y);
    const std::string firstScaleError = name + ": 'scale' is available only when using an image to deduce the size.";
    double H = defaultHeight;
    const XmlTools::Attribute* attributeH = read.Find("h");
    if (defaultHeight == -1.0 && attributeH == nullptr)
        Fail(RequiredMessage(name, "h"), __LINE__);
    if (attributeH != nullptr)
    {
        if (ValueOf(attributeH) == "scale")
        {
            if (!(imageWidth > 0.0 && imageHeight > 0.0))
                Fail(firstScaleError, __LINE__);
            // With both sides set to "scale" neither would have a fixed value to start from.
            if (scaleWidth)
                Fail(name + ": can't use 'scale' for both w and h.", __LINE__);
            // Keeps the image's proportions: a 200 by 100 image with W = 50 gives H = 25.
            H = imageHeight * W / imageWidth;
        }
        else
        {
            H = read.Expression(attributeH);
        }
    }
    // Not-a-number is no size either.
    if (!(H > 0.0))
        Fail("Height is negative or null for component " + name + " (h=" + FormatFixed6(H) + ")", __LINE__);
    // Runs after H has been found positive, then applies the ratio the other way: the 200 by 100
    // image with H = 50 gives W = 100.
    if (scaleWidth)
    {
        if (!(imageWidth > 0.0 && imageHeight > 0.0))
            Fail(firstScaleError, __LINE__);
        W = imageWidth * H / imageHeight;
    }
    // Written as a negated comparison because a NaN fails every ordering test; W <= 0 would let it
    // through.
    if (!(W > 0.0))
        Fail("Width is negative or null for component " + name + " (w=" + FormatFixed6(W) + ")", __LINE__);
    // Turns the centre into an edge now that the size is final: a centre of 60 with W = 50 gives x
    // = 35.
    if (centreX)
        x -= W / 2.0;
    if (centreY)
        y -= H / 2.0;

    // 6. Bounds-related switches.
    if (const XmlTools::Attribute* a = read.Find("check-bounds"))
        component.mCheckBounds = read.Bool(a);
    if (const XmlTools::Attribute* a = read.Find("should-save-bounds"))
        component.SetShouldSaveBounds(read.Bool(a));
    const bool usingScale = read.BoolOrConstant("using-scale", false);
    const XmlTools::Attribute* isResizing = read.Find("is-resizing");
    const XmlTools::Attribute* usingDesktopScale = read.Find("using-desktop-scale");
    // If none of the three attributes asks for a mode, the component keeps the one it has.
    // Otherwise "using-scale" comes first, then "using-desktop-scale", and "is-resizing" decides
    // only when both are off.
    if (isResizing != nullptr || usingDesktopScale != nullptr || usingScale)
    {
        const bool desktop = usingDesktopScale != nullptr && read.Bool(usingDesktopScale);
        if (usingScale && desktop)
            Fail(name + ": Can't use both 'using-scale' and 'using-desktop-scale'", __LINE__);
        if (usingScale)
            component.mResizeMode = kResizeModeScale;
        else if (desktop)
            component.mResizeMode = kResizeModeDesktopScale;
        else
            component.mResizeMode = read.Bool(isResizing) ? kResizeModeResizing : kResizeModeFixed;
    }
    if (const XmlTools::Attribute* a = read.Find("save-buffer-to-image"))
        component.setBufferedToImage(read.Bool(a));
    if (const XmlTools::Attribute* a = read.Find("is-opaque"))
        component.setOpaque(read.Bool(a));

    // 7. Bounds checks.
    if (context.mBoundsCheck && component.mCheckBounds && parent != nullptr)
    {
        // The checks use the values before truncation and run before setBounds, so a failure
        // leaves the old bounds in place.
        if (x < 0.0)
            Fail("Position X is negative for component " + name + " (x=" + FormatFixed6(x) + ")", __LINE__);
        if (y < 0.0)
            Fail("Position Y is negative for component " + name + " (y=" + FormatFixed6(y) + ")", __LINE__);
        // Touching the edge is allowed: x = 150 with W = 50 fits a parent 200 wide. x = 150.5
        // fails, although truncation would bring it to 150.
        if (x + W > parent->getWidth())
            Fail("Horizontal Bounds Failure: " + name + " (x:" + FormatFixed6(x) + ",w:" + FormatFixed6(W) +
                     ",right:" + FormatFixed6(x + W) + ")" + " Parent : " + parent->getName().toStdString() +
                     " (w:" + std::to_string(parent->getWidth()) + ")\n",
                 __LINE__);
        if (y + H > parent->getHeight())
            Fail("Vertical Bounds Failure: " + name + " (y:" + FormatFixed6(y) + ",h:" + FormatFixed6(H) +
                     ",bot:" + FormatFixed6(y + H) + ")" + " Parent : " + parent->getName().toStdString() +
                     " (h:" + std::to_string(parent->getHeight()) + ")\n",
                 __LINE__);
    }

    // 8. Bounds.
    component.mBoundsFromXml = {TruncatedInt(x), TruncatedInt(y), TruncatedInt(W), TruncatedInt(H)};
    // Position and size were truncated separately, so x = 10.9 with W = 20.9 becomes 10 and 20,
    // and the right edge ends at 30.
    component.setBounds(component.mBoundsFromXml[0], component.mBoundsFromXml[1], component.mBoundsFromXml[2],
                        component.mBoundsFromXml[3]);
    // Taken from the component after setBounds, so expressions see whole pixels. The pair exists
    // from here until step 11 erases it.
    read.SetConstants({{kThisHeight, component.getHeight()}, {kThisWidth, component.getWidth()}});

    // 9. Excluded region.
    if (const XmlTools::Attribute* a = read.Find("excluded-region"))
    {
        // Empty pieces are dropped before the count, so "0,,10,10" has three pieces and is
        // refused.
        const std::vector<std::string> pieces = CommaPieces(read.Text(a));
        if (pieces.size() != 4)
            Fail("Excluded region must explicit x, y, w & h coordinates for component " + name, __LINE__);
        // Width and height are evaluated first because "c" centres the region with them: W = 200
        // and a region 50 wide give ex = 75.
        const double ew = read.Expression(pieces[2]);
        const double eh = read.Expression(pieces[3]);
        const double ex = pieces[0] == "c" ? (W - ew) / 2.0 : read.Expression(pieces[0]);
        const double ey = pieces[1] == "c" ? (H - eh) / 2.0 : read.Expression(pieces[1]);
        const auto fw = static_cast<float>(W);
        const auto fh = static_cast<float>(H);
        // Stored as fractions of the component's size, so the example above keeps 0.375 and 0.25.
        // Step 5 has made W and H positive, which the divisions rely on.
        component.mExcludedRegion = {static_cast<float>(ex) / fw, static_cast<float>(ey) / fh,
                                     static_cast<float>(ew) / fw, static_cast<float>(eh) / fh};
    }

    // 10. Appearance and behaviour.
    if (const XmlTools::Attribute* a = read.Find("alpha-hit-test"))
        component.mIgnoreAlphaHitTest = !read.Bool(a);
    // The number at the start of the raw text is taken; this attribute takes neither expressions
    // nor constants.
    if (const XmlTools::Attribute* a = read.Find("alpha-hit-test-threshold"))
        component.mAlphaHitTestThreshold = static_cast<float>(LeadingDouble(ValueOf(a)));
    // Mouse handling is changed only when the attribute is present and false.
    // "allow-click-on-children" is read in that case alone and otherwise has no effect here.
    if (const XmlTools::Attribute* a = read.Find("intercept-mouse"); a != nullptr && !read.BoolOrConstant(a))
        component.setInterceptsMouseClicks(false, read.BoolOrConstant("allow-click-on-children", false));
    if (const XmlTools::Attribute* a = read.Find("bg-image-hover"))
    {
        // An image named explicitly must exist, unlike the hover image borrowed from the
        // background in step 2.
        if (!component.SetDrawableImage("bg-image-hover", read.Text(a), true))
            Fail("Can't find background image hover " + ValueOf(a) + " for component " + name, __LINE__);
    }
    component.mBackgroundImageCorners = read.BoolOrConstant("bg-image-corners", false);
    // A margin that reaches the component's width is ignored and the member keeps its former
    // value: for a width of 100, 99 is accepted and 100 is not. This needs the final size from
    // step 8.
    if (const float margin = read.Float("bg-image-margin-x", 0.0f); margin < static_cast<float>(component.getWidth()))
        component.mBackgroundImageMarginX = margin;
    if (const float margin = read.Float("bg-image-margin-y", 0.0f); margin < static_cast<float>(component.getHeight()))
        component.mBackgroundImageMarginY = margin;
    if (const XmlTools::Attribute* a = read.Find("fg-color"))
        component.mForegroundColour = read.Colour(a);
    if (const XmlTools::Attribute* a = read.Find("hover-color"))
        component.SetHoverColour(read.Colour(a));
    // The name is recorded whether or not the attribute is present; the same goes for
    // "fg-gradient".
    context.RecordUsedComponent("bg-gradient");
    if (const XmlTools::Attribute* a = read.Find("bg-gradient"))
        component.mBackgroundGradientOn = read.Bool(a);
    context.RecordUsedComponent("fg-gradient");
    if (const XmlTools::Attribute* a = read.Find("fg-gradient"))
        component.mForegroundGradientOn = read.Bool(a);
    if (const XmlTools::Attribute* a = read.Find("text-color"))
        component.SetTextColour(read.Colour(a));
    if (const XmlTools::Attribute* a = read.Find("disable-color"))
        component.mDisableColour = read.Colour(a);
    if (const XmlTools::Attribute* a = read.Find("bg-disable-color"))
        component.mBackgroundDisableColour = read.Colour(a);
    if (const XmlTools::Attribute* a = read.Find("opengl-overlay-color"))
        component.mOpenGLOverlayColour = read.Colour(a);
    if (const XmlTools::Attribute* a = read.Find("disable"))
        component.setEnabled(!read.BoolOrTextConstant(a));
    if (const XmlTools::Attribute* a = read.Find("text-disable-color"))
        component.mTextDisableColour = read.Colour(a);
    if (const XmlTools::Attribute* a = read.Find("url"))
        component.SetUrl(read.Text(a));
    // Rotation and the tooltip numbers are written even when their attributes are missing, so
    // reading an element resets them to these defaults. Most colours and texts around them are
    // left alone in that case.
    component.SetRotation(read.Float("rotate", 0.0f));
    if (const XmlTools::Attribute* a = read.Find("tooltip"))
        component.mTooltipText = read.Text(a);
    component.mTooltipDelayMs = read.Int("tooltip-delay-ms", 350);
    component.mTooltipOffsetX = read.Int("tooltip-offset-x", 1);
    component.mTooltipOffsetXLeft = read.Int("tooltip-offset-x-left", 1);
    component.mTooltipOffsetY = read.Int("tooltip-offset-y", 1);
    // The value is an expression, and anything above 0 hides, so 0.5 does too. Zero or less
    // doesn't show a component that is already hidden.
    if (const XmlTools::Attribute* a = read.Find("hide"); a != nullptr && static_cast<float>(read.Expression(a)) > 0.0f)
        component.Hide();
    // Comes after "disable" and "hide" and can only add to them: disable="0" together with a true
    // "disable-if-hosted" still ends up disabled in a hosted context.
    if (context.mHosted)
    {
        if (const XmlTools::Attribute* a = read.Find("hide-if-hosted"); a != nullptr && read.Bool(a))
            component.Hide();
        if (const XmlTools::Attribute* a = read.Find("disable-if-hosted"); a != nullptr && read.Bool(a))
            component.setEnabled(false);
    }
    if (const XmlTools::Attribute* a = read.Find("ellipsize"))
        component.mEllipsize = read.Bool(a);
    // The texture attribute is mandatory only when noise is switched on; otherwise the noise
    // attributes are not read.
    if (read.BoolOrConstant("bg-noise", false))
    {
        component.mNoise = true;
        const std::string texture = GetRequiredAttribute("bg-noise-texture", &element, style, context.mStringConstants);
        component.SetDrawableImage("bg-noise-texture", texture, true);
        component.mNoiseAlpha = read.Float("bg-noise-alpha", 1.0f);
    }

    // 11. Drawable part, fitting, popup, effects.
    component.ZDrawable::ResizeDrawable(component.getWidth(), component.getHeight());
    // The component is itself a ZDrawable, so its own element is read by the same function as the
    // child drawables in step 12. Its drawable size is set first.
    ZDrawable::GetDrawableAttribute(&element, component, context, true);
    const bool fitHeight = read.BoolOrConstant("fit-height-to-text", false);
    const bool fitWidth = read.BoolOrConstant("fit-width-to-text", false);
    if (fitHeight && fitWidth)
        Fail(name + ": fit-height-to-text and fit-width-to-text are incompatible", __LINE__);
    if (fitHeight)
    {
        // Depends on "ellipsize" having been read in step 10.
        if (component.mEllipsize)
            Fail(name + ": fit-height-to-text=\"1\" is not compatible with ellipsize=\"1\"", __LINE__);
        component.mFitHeightToText = true;
        component.mFitWidthToText = false;
        // Text on a single line only gets the flag here; the height is fitted at once for
        // multi-line text alone.
        if (component.mMultiline)
            component.FitHeightToText(component.mText, 0);
    }
    if (fitWidth)
    {
        if (component.mMultiline)
            Fail(name + ": fit-width-to-text and text-multiline are incompatible", __LINE__);
        component.mFitWidthToText = true;
        // The two fit flags exclude each other, so setting one clears the other.
        component.mFitHeightToText = false;
        component.FitWidthToText();
    }
    if (const XmlTools::Attribute* a = read.Find("popup-position"))
    {
        const std::string text = read.Text(a);
        if (!text.empty())
        {
            const std::vector<std::string> pieces = CommaPieces(text);
            if (pieces.size() != 2)
                Fail("Poupup position must be defined as a string \"x,y\" for component " + name, __LINE__);
            // Filled locally and stored once both numbers are good, so a bad second number doesn't
            // leave half a position behind. An empty text leaves the existing position as it is.
            std::array<std::int32_t, 2> position{};
            for (std::size_t i = 0; i < 2; ++i)
            {
                // A number beyond the int range is no position either.
                errno = 0;
                const long value = IsIntegerText(pieces[i]) ? std::strtol(pieces[i].c_str(), nullptr, 10) : 0;
                // Both range tests are needed because the width of long depends on the platform.
                // For "3000000000" a 32-bit long reports ERANGE, while a 64-bit long holds the
                // value and is caught by the comparison with INT_MAX.
                if (!IsIntegerText(pieces[i]) || errno == ERANGE || value < INT_MIN || value > INT_MAX)
                    Fail("x and y position for popup must be integers for component " + name, __LINE__);
                position[i] = static_cast<std::int32_t>(value);
            }
            component.mPopupPosition = position;
        }
    }
    // A null result means there is no stack to install. This stays before the erasure below so
    // that effect attributes can still use the component's own size.
    if (std::unique_ptr<ComponentFXStack> effects = ComponentFXStack::Create(component, &element, style, context))
        component.SetFXStack(std::move(effects));
    read.EraseConstant(kThisWidth);
    read.EraseConstant(kThisHeight);

    // 12. Drawables of the "graphics" child.
    const XmlTools::Node* graphics = FindChildElement(&element, "graphics");
    // Without a "graphics" child the parent constants still describe the real parent on return.
    if (graphics == nullptr)
        return;
    // For the drawables below this component is the parent. The constants are not put back
    // afterwards; step 1 sets them again for the next component that has a parent.
    read.SetConstant(kParentWidth, W);
    read.SetConstant(kParentHeight, H);
    // Clears these names so that an expression in a child drawable can't pick up a value left over
    // from earlier placement.
    for (const char* variable : {"PXB", "PXE", "PXC", "PYB", "PYE", "PYC", "FILL"})
        read.EraseConstant(variable);
    ForEachElement(graphics, [&](const XmlTools::Node* child) {
        const XmlTools::Attribute* titleAttribute = XmlTools::FindAttribute(child, "title");
        if (titleAttribute == nullptr)
            Fail("Attribute (title) required not defined", __LINE__);
        const std::string title = SubstituteConstants(ValueOf(titleAttribute), context.mStringConstants);
        const std::string_view kind = NameOf(child);
        // The whole-pixel size applied in step 8, whereas the constants above carry W and H before
        // truncation.
        const int width = component.getWidth();
        const int height = component.getHeight();
        std::unique_ptr<IDrawable> drawable;
        if (kind == "drawable")
        {
            auto plain = std::make_unique<ZDrawable>(title);
            // As with the other two kinds, the size is given before the attributes are read, so
            // that reading can depend on it.
            plain->ResizeDrawable(width, height);
            ZDrawable::GetDrawableAttribute(child, *plain, context, false);
            drawable = std::move(plain);
        }
        else if (kind == "line")
        {
            auto line = std::make_unique<DrawableLine>(title);
            line->SetParentSize(width, height);
            DrawableLine::GetDrawableLineAttribute(child, *line, context);
            drawable = std::move(line);
        }
        else if (kind == "drawable-image")
        {
            auto image = std::make_unique<DrawableImage>(title);
            image->ResizeDrawable(width, height);
            DrawableImage::GetDrawableImageAttribute(child, *image, context);
            drawable = std::move(image);
        }
        else
        {
            throw CException("Unknown drawable type : " + std::string(kind) + " for drawable " + title,
                             "Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent::GetSmartComponentAttribute",
                             __LINE__);
        }
        // Drawables are added in the order the children are visited. If a later child throws,
        // those already added stay in the component.
        component.mDrawables.push_back(std::move(drawable));
    });
}

// Returns a new object owned by the caller, or null for null. The first matching cast decides the
// type of the copy, so a class derived from another one listed here must be tested before it; a
// derived class that isn't listed would be copied as its listed base.
std::unique_ptr<IDrawable> SmartComponent::CopyDrawable(const IDrawable* drawable)
{
    if (drawable == nullptr)
        return nullptr;
    if (const auto* image = dynamic_cast<const DrawableImage*>(drawable))
        return std::make_unique<DrawableImage>(*image);
    if (const auto* plain = dynamic_cast<const ZDrawable*>(drawable))
        return std::make_unique<ZDrawable>(*plain);
    if (const auto* line = dynamic_cast<const DrawableLine*>(drawable))
        return std::make_unique<DrawableLine>(*line);
    throw CException("Can't copy drawable " + drawable->GetName() + ": Unknown drawable type.",
                     "Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent::CopyDrawable", __LINE__);
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
