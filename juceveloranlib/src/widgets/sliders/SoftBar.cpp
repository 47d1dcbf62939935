/*
 * Draws a slider as a filled bar, with an optional second, thinner bar beside it for a feature's
 * parameter, and works out which of the two the pointer is on. Set-up reads the attributes, and
 * once the children are loaded the pixel sizes are turned into fractions of the component. The
 * geometry methods rebuild the rectangles from those fractions on each call, and both pointer
 * handling and painting rely on them. Mouse moves set mHoverZone (0 none, 1 main parameter, 2
 * feature), which steers the cursor, the colours and the choice of parameter. The later drawing
 * methods put spans, markers and modulation ranges over the bar.
 */
#include "juceveloranlib/src/widgets/sliders/SoftBar.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/sliders/SoftBar";

bool IsTransparent(juce::Colour colour)
{
    // Compares the whole value, not just the alpha. This is the value the schema gives to colours
    // that aren't set, so callers read it as "not set"; another colour with zero alpha, such as
    // 0x00000000, counts as set.
    return colour.getARGB() == 0x00FFFFFFu;
}

// B over A: A alone when nothing of B shows.
juce::Colour Over(juce::Colour a, juce::Colour b)
{
    // With nothing of A to see, B is returned as it is, even if it is transparent too.
    if (a.getAlpha() == 0)
        return b;
    const juce::Colour result = a.overlaidWith(b);
    return result.getAlpha() == 0 ? a : result;
}

void FillRounded(juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    if (corner > 0.0f)
        g.fillRoundedRectangle(r, corner);
    else
        g.fillRect(r);
}
} // namespace

SoftBar::SoftBar(const std::string& name, const ISliderAttribute& record,
                 DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids)
    : ISlider(name, record, generator, ids)
{}

AttributeDefinitions SoftBar::BuildSoftBarAttributes(const AttributeDefinitions& sliderSchema)
{
    // Works on a copy, so the slider's own schema, which other views may share, stays unchanged.
    AttributeDefinitions schema = sliderSchema;
    schema.mKindName = "softbar";
    // 1.0 is a fraction, not a pixel: by default the bar fills the component in both directions.
    AttributesHolder::DeclareMemberAttribute(schema, "inner-width", &SoftBar::mInnerWidth, AttributeValue(1.0));
    AttributesHolder::DeclareMemberAttribute(schema, "inner-height", &SoftBar::mInnerHeight, AttributeValue(1.0));
    AttributesHolder::DeclareMemberAttribute(schema, "bipolar", &SoftBar::mBipolar, AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "bipolar-equal-thickness", &SoftBar::mBipolarEqualThickness,
                                             AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "center-color", &SoftBar::mCenterColour,
                                             AttributeValue(juce::Colour(0x00FFFFFFu)));
    AttributesHolder::DeclareMemberAttribute(schema, "inner-center", &SoftBar::mInnerCenter, AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "full-position", &SoftBar::mFullPosition, AttributeValue(true));
    AttributesHolder::DeclareMemberAttribute(schema, "span-thickness", &SoftBar::mSpanThickness, AttributeValue(1.0));
    AttributesHolder::DeclareMemberAttribute(schema, "border-hover-color", &SoftBar::mBorderHoverColour,
                                             AttributeValue(juce::Colour(0x00FFFFFFu)));
    AttributesHolder::DeclareMemberAttribute(schema, "feature-bar-thickness", &SoftBar::mFeatureBarThickness,
                                             AttributeValue(0.0));
    AttributesHolder::DeclareMemberAttribute(schema, "feature-bar-margin", &SoftBar::mFeatureBarMargin,
                                             AttributeValue(0.0));
    AttributesHolder::DeclareMemberAttribute(schema, "is-feature-bar-first", &SoftBar::mFeatureBarFirst,
                                             AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "hover-behavior", &SoftBar::mHoverBehavior, AttributeValue(0));
    return schema;
}

const AttributeDefinitions& SoftBar::GetAttributeDefinitions() const
{
    // Built on the first call and shared by all SoftBars. The base is named explicitly because the
    // method is virtual, and a plain call would end up here again.
    static const AttributeDefinitions kSchema = BuildSoftBarAttributes(ISlider::GetAttributeDefinitions());
    return kSchema;
}

// ---- Set-up --------------------------------------------------------------------------------------------

void SoftBar::InitFromAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context)
{
    RegisterSlot<void(const std::string&)>("SetBorderHoverColor", [this](const std::string& text) {
        mBorderHoverColour = ZDrawable::ParseHexColour(text);
        repaint();
    });
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const std::string nodeName(DeclarativeUI::NameOf(node));
    // Cuts the number to whole pixels, and 0 stands for "not given". An inner-width of 12.7
    // becomes 12, while 0.5 becomes 0 and is then ignored as if the attribute were absent.
    const auto pixels = [&](std::string_view name) {
        return static_cast<float>(static_cast<int>(
            DeclarativeUI::GetAttributeOrDefault<double>(name, node, style, 0.0, context.mNumericConstants)));
    };
    // Passes the field's present value as the default, so a missing attribute leaves the field as
    // it was.
    const auto number = [&](std::string_view name, float& field) {
        field = static_cast<float>(DeclarativeUI::GetAttributeOrDefault<double>(
            name, node, style, static_cast<double>(field), context.mNumericConstants,
            static_cast<double>(std::numeric_limits<float>::max())));
    };
    const auto flag = [&](std::string_view name, bool& field) {
        if (const XmlTools::Attribute* attribute = DeclarativeUI::FindAttribute(name, node, style))
            field = XmlTools::GetBoolAttribute(attribute, nodeName, context.mNumericConstants);
    };
    const auto colour = [&](std::string_view name, juce::Colour& field) {
        if (const XmlTools::Attribute* attribute = DeclarativeUI::FindAttribute(name, node, style))
            field = ZColour::ColourFromAttribute(attribute, context);
    };

    const float innerWidth = pixels("inner-width");
    const float marginWidth = pixels("margin-width");
    // Both attributes end up in the same field, so giving both would be ambiguous and is refused.
    if (innerWidth != 0.0f && marginWidth != 0.0f)
        throw CException("Can't have both inner-width and margin-width for slider " + GetName(), kSource, __LINE__);
    // A margin is kept as a negative number until the component's size is known. With margin-width
    // 20 on a component 100 wide, -20 later becomes 80 and then 0.8. The margin is the total for
    // both sides, 10 on each, because the inner bounds are centred.
    if (innerWidth != 0.0f)
        mInnerWidth = innerWidth;
    else if (marginWidth != 0.0f)
        mInnerWidth = -marginWidth;
    const float innerHeight = pixels("inner-height");
    const float marginHeight = pixels("margin-height");
    if (innerHeight != 0.0f && marginHeight != 0.0f)
        throw CException("Can't have both inner-height and margin-height for slider " + GetName(), kSource, __LINE__);
    if (innerHeight != 0.0f)
        mInnerHeight = innerHeight;
    else if (marginHeight != 0.0f)
        mInnerHeight = -marginHeight;
    number("marker-size", mMarkerSize);
    number("main-param-handle-size", mMainParamHandleSize);
    number("span-thickness", mSpanThickness);
    number("span-gap", mSpanGap);
    flag("bipolar", mBipolar);
    flag("bipolar-equal-thickness", mBipolarEqualThickness);
    flag("full-position", mFullPosition);
    flag("inner-center", mInnerCenter);
    colour("center-color", mCenterColour);
    colour("border-hover-color", mBorderHoverColour);
    mHoverBehavior =
        DeclarativeUI::GetAttributeOrDefault<int>("hover-behavior", node, style, 0, context.mNumericConstants);
    number("feature-bar-thickness", mFeatureBarThickness);
    number("feature-bar-margin", mFeatureBarMargin);
    // A margin is the gap between the two bars, so without a feature bar it has no meaning. Both
    // thickness and margin must have been read before this test.
    if (mFeatureBarMargin != 0.0f && mFeatureBarThickness == 0.0f)
        throw CException("Can't have feature-bar-margin if feature-bar-thickness is zero (no feature bar) for slider " +
                             GetName(),
                         kSource, __LINE__);
    flag("is-feature-bar-first", mFeatureBarFirst);
    if (mFeatureBarFirst && mFeatureBarThickness == 0.0f)
        throw CException(
            "Can't have is-feature-bar-first if feature-bar-thickness is zero (no feature bar) for slider " + GetName(),
            kSource, __LINE__);
}

void SoftBar::UpdateAfterChildrenLoading()
{
    ISlider::UpdateAfterChildrenLoading();
    RegisterSlot<void(const std::string&)>("SetCenterColor", [this](const std::string& text) {
        mCenterColour = ZDrawable::ParseHexColour(text);
        repaint();
    });
    // The size has to be set by now, as the conversion below depends on it. With a width or height
    // of zero the divisions are skipped.
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // Pixels become fractions once; from then on the geometry follows the size.
    if (mInnerWidth < 0.0f)
        mInnerWidth = w + mInnerWidth;
    // Above 1 the number counts as pixels, up to 1 as a fraction: 80 on a width of 100 becomes
    // 0.8, but 1 means the full width and not one pixel. This step must follow the one for
    // margins, which can leave a pixel count behind.
    if (mInnerWidth > 1.0f && w > 0.0f)
        mInnerWidth /= w;
    if (mInnerHeight < 0.0f)
        mInnerHeight = h + mInnerHeight;
    if (mInnerHeight > 1.0f && h > 0.0f)
        mInnerHeight /= h;
    if (mFeatureBarThickness > 1.0f && w > 0.0f)
        mFeatureBarThickness /= w;
    if (mFeatureBarMargin > 1.0f && w > 0.0f)
        mFeatureBarMargin /= w;
}

// ---- Geometry ----------------------------------------------------------------------------------------------

float SoftBar::CornerRadius() const
{
    return GetCornerSizePixels();
}

float SoftBar::BorderThickness() const
{
    return GetActiveBorderThickness();
}

juce::Rectangle<float> SoftBar::GetInnerBounds() const
{
    const auto W = static_cast<float>(getWidth());
    const auto H = static_cast<float>(getHeight());
    const float w = W * mInnerWidth;
    const float h = H * mInnerHeight;
    // Centres the inner area: a width of 100 with a fraction of 0.8 gives x = 10 and 80 across.
    return {(W - w) * 0.5f, (H - h) * 0.5f, w, h};
}

juce::Rectangle<float> SoftBar::GetBarBounds() const
{
    juce::Rectangle<float> r = GetInnerBounds();
    const float t = mFeatureBarThickness;
    if (t > 0.0f)
    {
        // The feature bar's size is a fraction of the whole component across the slide, not of the
        // inner area.
        const float cross = IsHorizontal() ? static_cast<float>(getHeight()) : static_cast<float>(getWidth());
        const float s = cross * (t + mFeatureBarMargin);
        if (IsHorizontal())
        {
            // Takes thickness and margin off the main bar, but at most what is there, so its
            // height can't turn negative. On a horizontal slider 100 high with thickness 0.2,
            // margin 0.05 and full inner height, 25 are lost and 75 remain. They come off the top
            // when the feature bar is first, else off the bottom.
            const float lost = std::min(r.getHeight(), s);
            r = {r.getX(), r.getY() + (mFeatureBarFirst ? lost : 0.0f), r.getWidth(), r.getHeight() - lost};
        }
        else
        {
            const float lost = std::min(r.getWidth(), s);
            r = {r.getX() + (mFeatureBarFirst ? lost : 0.0f), r.getY(), r.getWidth() - lost, r.getHeight()};
        }
    }
    return r;
}

juce::Rectangle<float> SoftBar::GetFeatureBarBounds() const
{
    const float t = mFeatureBarThickness;
    // Without a feature bar the result is an empty rectangle, which contains no point and which
    // the painting code skips.
    if (t <= 0.0f)
        return {};
    const juce::Rectangle<float> r = GetInnerBounds();
    const float cross = IsHorizontal() ? static_cast<float>(getHeight()) : static_cast<float>(getWidth());
    const float f = cross * t;
    if (IsHorizontal())
    {
        // Leaves the margin out, and that is what makes the gap: in the example of 100 high, the
        // main bar ends at 75 and this one runs from 80 to 100. GetBarBounds and this method have
        // to agree on the side, so a change to mFeatureBarFirst's handling belongs in both.
        const float h = std::min(r.getHeight(), f);
        return {r.getX(), mFeatureBarFirst ? r.getY() : r.getBottom() - h, r.getWidth(), h};
    }
    const float w = std::min(r.getWidth(), f);
    return {mFeatureBarFirst ? r.getX() : r.getRight() - w, r.getY(), w, r.getHeight()};
}

juce::Rectangle<float> SoftBar::GetMarkerBounds(float x) const
{
    // clamp would pass a NaN through into the rectangle, so it is turned into 0 first.
    x = std::isnan(x) ? 0.0f : std::clamp(x, 0.0f, 1.0f);
    // Markers sit on the feature bar when there is one, otherwise on the main bar.
    const juce::Rectangle<float> base = mFeatureBarThickness != 0.0f ? GetFeatureBarBounds() : GetBarBounds();
    const float m = GetScaleFactor() * mMarkerSize;
    // The travel is shortened by the marker's own size so that it stays within the bar: on a bar
    // 100 wide with a marker of 4, x = 1 puts its left edge at 96. The vertical case uses 1 - x
    // because y grows downwards while values grow upwards.
    if (IsHorizontal())
        return {base.getX() + (base.getWidth() - m) * x, base.getY(), m, base.getHeight()};
    return {base.getX(), base.getY() + (base.getHeight() - m) * (1.0f - x), base.getWidth(), m};
}

juce::Rectangle<float> SoftBar::GetValueBounds(float x, float k)
{
    // Any other orientation yields an empty rectangle, so a hit test against it fails.
    if (mOrientation != 0 && mOrientation != 1)
        return {};
    const auto W = static_cast<float>(getWidth());
    const auto H = static_cast<float>(getHeight());
    // k is the size along the slide. In full position the handle spans the whole component across
    // it, otherwise just the main bar.
    if (mFullPosition)
        return IsHorizontal() ? juce::Rectangle<float>{(W - k) * x, 0.0f, k, H}
                              : juce::Rectangle<float>{0.0f, (H - k) * (1.0f - x), W, k};
    const juce::Rectangle<float> r = GetBarBounds();
    return IsHorizontal()
               ? juce::Rectangle<float>{r.getX() + (r.getWidth() - k) * x, r.getY(), k, r.getHeight()}
               : juce::Rectangle<float>{r.getX(), r.getY() + (r.getHeight() - k) * (1.0f - x), r.getWidth(), k};
}

// ---- Pointer -------------------------------------------------------------------------------------------------

bool SoftBar::OnMouseAction(std::int32_t, const juce::MouseEvent&, std::uint32_t& paramId)
{
    // Over the main bar the action is steered to the main parameter, whatever id came in. The
    // result stays false, so the action itself isn't claimed and changing the id is the sole
    // effect.
    if (mHoverZone == 1)
        paramId = MainParamId();
    return false;
}

void SoftBar::UpdateCursor()
{
    if (mHoverZone == 2 && isEnabled())
        setMouseCursor(IsHorizontal() ? juce::MouseCursor::LeftRightResizeCursor
                                      : juce::MouseCursor::UpDownResizeCursor);
    else
        setMouseCursor(juce::MouseCursor::NormalCursor);
}

void SoftBar::mouseMove(const juce::MouseEvent& event)
{
    ISlider::mouseMove(event);
    const std::uint32_t p = MainParamId();
    std::uint32_t q = p;
    // The probe below asks OnMouseAction which parameter lies under the pointer. With the zone
    // still at 1, this class's handler would overwrite q with the main id, so the zone is 0 during
    // the call and put back afterwards for the comparison with the new one.
    const std::int32_t saved = mHoverZone;
    mHoverZone = 0;
    OnMouseAction(kMouseMovePhase, event, q);
    mHoverZone = saved;
    std::int32_t zone = 0;
    const juce::Point<int> at = event.getPosition();
    // Nobody chose another parameter, so position alone decides: main bar first, then feature bar,
    // and zone 0 in the gap or outside both.
    if (q == p)
    {
        if (GetBarBounds().getSmallestIntegerContainer().contains(at))
            zone = 1;
        else if (GetFeatureBarBounds().getSmallestIntegerContainer().contains(at))
            zone = 2;
    }
    else
    {
        // Another parameter was chosen, which makes this the feature zone unless the pointer is on
        // the main parameter's handle. The handle's thickness is cut to whole pixels: a size of 5
        // at scale 1.5 gives 7.
        zone = 2;
        if (mMainParamHandleSize > 0.0f)
        {
            const auto thickness = static_cast<float>(static_cast<int>(GetScaleFactor() * mMainParamHandleSize));
            if (GetValueBounds(ViewValue(p), thickness).contains(at.toFloat()))
                zone = 1;
        }
    }
    // In zone 0 q equals p, so the main parameter is active there as well.
    mActiveParamId = zone == 1 ? p : q;
    // Mouse moves come in quickly, so the cursor and the painting are touched just when the zone
    // changes.
    if (zone != mHoverZone)
    {
        mHoverZone = zone;
        UpdateCursor();
        repaint();
    }
}

void SoftBar::mouseExit(const juce::MouseEvent& event)
{
    ISlider::mouseExit(event);
    mHoverZone = 0;
    UpdateCursor();
    repaint();
}

bool SoftBar::MainBarHovered() const
{
    // hover-behavior picks what lights up the main bar: 0 its own zone, 1 the feature's zone, and
    // any other number the component as a whole. In the last case a held button counts too, so the
    // highlight doesn't drop when a drag leaves the component.
    if (mHoverBehavior == 0)
        return mHoverZone == 1;
    if (mHoverBehavior == 1)
        return mHoverZone == 2;
    return SmartComponent::IsHovered() || isMouseButtonDown(false);
}

// ---- Painting ------------------------------------------------------------------------------------------------

void SoftBar::PaintBackground(juce::Graphics& g)
{
    // The order of the steps below is the stacking order: bar backgrounds, value, centre line,
    // borders, and last the overlay or the disabled colour, which would be hidden if drawn
    // earlier.
    const float v = ViewValue(PaintedParamId());
    const juce::Rectangle<float> R = GetBarBounds();
    const juce::Rectangle<float> F = GetFeatureBarBounds();
    const float c = CornerRadius();
    const auto W = static_cast<float>(getWidth());
    const auto H = static_cast<float>(getHeight());
    const bool bipolar = IsBipolar();
    // Bipolar values grow from the middle of the component.
    const float centreX = W / 2.0f;
    // Along the slide this is also the middle of the main bar: the inner area is centred, and the
    // feature bar takes room just across the slide.
    const float centreY = H / 2.0f;

    g.setColour(MainBarHovered() && !IsTransparent(mHoverColour) ? mHoverColour : mBackgroundColour);
    FillRounded(g, R, c);
    if (F.getWidth() > 0.0f && F.getHeight() > 0.0f)
    {
        g.setColour(mHoverZone == 2 && !IsTransparent(mHoverColour) ? mHoverColour : mBackgroundColour);
        FillRounded(g, F, c);
    }

    if (!mForegroundGradientOn)
    {
        g.setColour(mForegroundColour);
    }
    else
    {
        const juce::Point<float> valuePoint = IsHorizontal()
                                                  ? juce::Point<float>(R.getX() + R.getWidth() * v, R.getY())
                                                  : juce::Point<float>(R.getX(), R.getBottom() - R.getHeight() * v);
        const juce::Point<float> start =
            IsHorizontal() ? juce::Point<float>(R.getX(), R.getY()) : juce::Point<float>(R.getX(), R.getBottom());
        // Runs from the full colour at the value's end to transparent at the bar's start, so the
        // fill fades towards the start.
        juce::ColourGradient gradient(mForegroundColour, valuePoint, juce::Colour(0x00FFFFFFu), start, false);
        const float size = mBackgroundGradient.mSize;
        if (size > 0.0f && size < 1.0f)
        {
            // Bends the fade with nine extra stops. A size of 0.5 gives e = 2, so stop k = 5 lies
            // halfway with power 0.25 and alpha 64, where a straight fade would have about 128.
            // Smaller sizes fade faster, and the cap of 8 takes hold below 0.125.
            const float e = std::min(1.0f / size, 8.0f);
            for (int k = 1; k <= 9; ++k)
            {
                const float power = std::pow(static_cast<float>(k) / 10.0f, e);
                const int alpha = !(power > 0.0f) ? 0 : power >= 1.0f ? 255 : juce::roundToInt(255.0f * power);
                gradient.addColour(1.0 - static_cast<double>(k) / 10.0,
                                   mForegroundColour.withAlpha(static_cast<juce::uint8>(alpha)));
            }
        }
        g.setGradientFill(gradient);
    }

    // Display state 2 leaves out the value fill and nothing else; backgrounds, centre line and
    // borders are still drawn.
    if (mFeatureDisplayState != 2)
    {
        juce::Rectangle<float> value;
        if (IsHorizontal())
        {
            if (!bipolar)
                value = {R.getX(), R.getY(), R.getWidth() * v, R.getHeight()};
            else
            {
                // With v = 0.75 on a bar 200 wide, d is 50 and the fill runs right from the
                // centre; with v = 0.25 it begins 50 left of the centre and ends there. The width
                // is thus positive on both sides.
                const float d = std::abs(v - 0.5f) * R.getWidth();
                value = {v > 0.5f ? centreX : centreX - d, R.getY(), d, R.getHeight()};
            }
        }
        else
        {
            if (!bipolar)
                value = {R.getX(), R.getBottom() - R.getHeight() * v, R.getWidth(), R.getHeight() * v};
            else
            {
                const float d = std::abs(v - 0.5f) * R.getHeight();
                // Above 0.5 the fill lies over the centre line, since y grows downwards.
                value = {R.getX(), v > 0.5f ? centreY - d : centreY, R.getWidth(), d};
            }
        }
        FillRounded(g, value, c);
    }

    // One pixel wide and drawn for unipolar sliders too; with the default colour it is invisible.
    g.setColour(mCenterColour);
    if (IsHorizontal())
        FillRounded(g, {centreX - 0.5f, mInnerCenter ? R.getY() : 0.0f, 1.0f, mInnerCenter ? R.getHeight() : H}, c);
    else
        FillRounded(g, {mInnerCenter ? R.getX() : 0.0f, centreY - 0.5f, mInnerCenter ? R.getWidth() : W, 1.0f}, c);

    const float b = BorderThickness();
    // The borders go by the hover zone itself, so hover-behavior has no influence on them.
    DrawBorderPath(g, mHoverZone == 1 && !IsTransparent(mBorderHoverColour) ? mBorderHoverColour : mBorderColour, b, R);
    if (mFeatureBarThickness > 0.0f && !F.isEmpty())
        DrawBorderPath(g, mHoverZone == 2 && !IsTransparent(mBorderHoverColour) ? mBorderHoverColour : mBorderColour, b,
                       F);

    if (isEnabled())
    {
        const std::int32_t index = mPaintedIndex;
        // The tests run left to right: the index must be valid before mParams is read, and the
        // controller present before the overlay is asked. When PaintOverlay returns true, the bar
        // is filled with the paint that g then holds.
        if (index >= 0 && static_cast<std::size_t>(index) < mParams.size() &&
            mParams[static_cast<std::size_t>(index)]->mController != nullptr &&
            mParams[static_cast<std::size_t>(index)]->mMidiAssignable.PaintOverlay(g))
            g.fillRect(R);
        return;
    }
    if (!IsTransparent(mDisableColour))
    {
        g.setColour(mDisableColour);
        g.fillRect(R);
        if (!F.isEmpty())
            g.fillRect(F);
    }
}

// Fills from a over the signed length e, both fractions of the bar, with k as the share of its
// thickness. The fill must have been set on g by the caller, as DrawValue does.
void SoftBar::FillValueSegment(juce::Graphics& g, float a, float e, float k)
{
    const juce::Rectangle<float> R = GetBarBounds();
    const float length = IsHorizontal() ? R.getWidth() : R.getHeight();
    // Guards the division by length below, and being written as a negation it also stops a NaN.
    if (!(length > 0.0f))
        return;
    // Half the gap as a fraction of the bar: a gap of 4 at scale 1 on a length of 200 gives 0.01.
    const float o = GetScaleFactor() * mSpanGap * 0.5f / length;
    if (e > 0.0f)
    {
        // Trims just the end at a: a = 0.5 and e = 0.3 become 0.51 and 0.29, so the far end stays
        // at 0.8. A mirrored segment starts at 0.49, and the two halves add up to the full gap.
        // The minimum of 0.01 keeps a very short span visible.
        e = std::max(e - o, 0.01f);
        a = a + o;
    }
    else
    {
        a = a - o;
        e = std::min(e + o, -0.01f);
    }
    if (e < 0.0f)
    {
        // Moves the start to the lower end so that the length is positive: a = 0.49 with e = -0.29
        // becomes 0.2 with 0.29.
        a = a + e;
        e = -e;
    }
    juce::Rectangle<float> segment;
    if (IsHorizontal())
    {
        const float h = R.getHeight() * k;
        // Each end is clamped on its own, so a span reaching past the bar is cut off and not
        // shifted: 0.9 to 1.2 is drawn as 0.9 to 1.0.
        const float from = std::clamp(a * R.getWidth(), 0.0f, R.getWidth());
        const float to = std::clamp((a + e) * R.getWidth(), 0.0f, R.getWidth());
        segment = {R.getX() + from, R.getCentreY() - h / 2.0f, to - from, h};
    }
    else
    {
        const float w = R.getWidth() * k;
        // The upper end a + e becomes the top edge, because values grow upwards.
        const float from = std::clamp((1.0f - a - e) * R.getHeight(), 0.0f, R.getHeight());
        const float to = std::clamp((1.0f - a) * R.getHeight(), 0.0f, R.getHeight());
        segment = {R.getCentreX() - w / 2.0f, R.getY() + from, w, to - from};
    }
    FillRounded(g, segment, CornerRadius());
}

void SoftBar::DrawValue(juce::Graphics& g, float a, float b, juce::Colour colourA, juce::Colour colourB, bool mirrored)
{
    g.setColour(Over(colourA, colourB));
    if (b != 0.0f)
    {
        FillValueSegment(g, a, b, mSpanThickness);
        // The opposite half has the same length but half the thickness unless equal thickness is
        // asked for: 0.6 gives 0.3.
        if (mirrored)
            FillValueSegment(g, a, -b, mBipolarEqualThickness ? mSpanThickness : mSpanThickness * 0.5f);
    }
    else if (mSpanGap == 0.0f)
    {
        // A span of zero has nothing to fill, so a marker shows where it sits; with a gap set,
        // nothing is drawn. DrawMarker blends the colours itself and therefore gets both.
        DrawMarker(g, a, colourA, colourB);
    }
}

void SoftBar::DrawMarker(juce::Graphics& g, float x, juce::Colour a, juce::Colour b)
{
    const juce::Rectangle<float> marker = GetMarkerBounds(x);
    g.setColour(Over(a, b));
    // The radius is limited to half the shorter side: a marker of 4 by 40 with a corner of 10 gets
    // 2.
    FillRounded(g, marker, std::min(std::min(marker.getWidth(), marker.getHeight()) / 2.0f, CornerRadius()));
}

void SoftBar::RepaintRange(float a, float b)
{
    // Covers the markers at the two positions and not the stretch between them. The rectangles are
    // rounded outwards so that partly covered edge pixels are redrawn too.
    repaint(GetMarkerBounds(a).getSmallestIntegerContainer());
    repaint(GetMarkerBounds(b).getSmallestIntegerContainer());
}

void SoftBar::DrawRange(juce::Graphics& g, float from, float to, juce::Colour a, juce::Colour b)
{
    // Tested before clamping: a reversed range draws nothing, while clamping first could turn one
    // such as 3 to 2 into an equal pair and draw it.
    if (from > to)
        return;
    from = std::clamp(from, 0.0f, 1.0f);
    to = std::clamp(to, 0.0f, 1.0f);
    const juce::Rectangle<float> base = mFeatureBarThickness != 0.0f ? GetFeatureBarBounds() : GetBarBounds();
    if (!(base.getWidth() > 0.0f && base.getHeight() > 0.0f))
        return;
    juce::Colour colour = Over(a, b);
    if (!isEnabled())
        colour = Over(colour, mDisableColour);
    g.setColour(colour);
    juce::Rectangle<float> part;
    if (IsHorizontal())
        part = {base.getX() + base.getWidth() * from, base.getY(), base.getWidth() * (to - from), base.getHeight()};
    else
        part = {base.getX(), base.getY() + base.getHeight() * (1.0f - to), base.getWidth(),
                base.getHeight() * (to - from)};
    const float thickness = GetBorderThicknessPixels();
    // Outlines the range without filling it. With no border set the line is 1 thick, and a thinner
    // one is raised to 0.1.
    g.drawRect(part, thickness > 0.0f ? std::max(thickness, 0.1f) : 1.0f);
}

void SoftBar::DrawModulation(juce::Graphics& g, const ModulationRange& range, juce::Colour a, juce::Colour b)
{
    if (range.mFrom > range.mTo)
        return;
    // Scales the alpha of colour a and holds it within 0 to 255, as the cast to eight bits would
    // otherwise wrap: 0.5 of 200 gives 100, and 2 gives 255.
    const auto scaled = [&](float factor) {
        const int alpha = std::min(255, juce::roundToInt(factor * static_cast<float>(a.getAlpha())));
        return a.withAlpha(static_cast<juce::uint8>(std::max(alpha, 0)));
    };
    const juce::Colour c1 = scaled(range.mStartAlpha);
    const juce::Colour c2 = scaled(range.mEndAlpha);
    const juce::Rectangle<float> R = GetBarBounds();
    juce::Rectangle<float> span;
    juce::ColourGradient gradient;
    if (IsHorizontal())
    {
        // From 0.2 to 0.6 on a bar 200 wide, left is 40, 160 remain, 80 are taken off the far end
        // and 80 are drawn. The minimums keep the width from going negative when an end lies above
        // 1.
        const float left = std::min(R.getWidth(), R.getWidth() * range.mFrom);
        const float remaining = R.getWidth() - left;
        const float width = remaining - std::min((1.0f - range.mTo) * R.getWidth(), remaining);
        span = {R.getX() + left, R.getY(), width, R.getHeight()};
        gradient = juce::ColourGradient(c1, span.getX(), span.getY(), c2, span.getRight(), span.getY(), false);
    }
    else
    {
        // The same sums counted from the bottom; the gradient also starts there, so mStartAlpha
        // belongs to the low end in both orientations.
        const float bottom = std::min(R.getHeight() * range.mFrom, R.getHeight());
        const float remaining = R.getHeight() - bottom;
        const float top = std::min(remaining, (1.0f - range.mTo) * R.getHeight());
        span = {R.getX(), R.getY() + top, R.getWidth(), remaining - top};
        gradient = juce::ColourGradient(c1, span.getX(), span.getBottom(), c2, span.getX(), span.getY(), false);
    }
    g.setGradientFill(gradient);
    FillRounded(g, span, std::min(std::min(span.getWidth(), span.getHeight()) / 2.0f, CornerRadius()));
    // Drawn last so that it lies over the span. With a feature bar the marker appears on that bar,
    // while the span stays on the main one.
    DrawMarker(g, range.mValue, a, b);
}
} // namespace Veloran::JuceVeloranLib
