/*
 * Turns a parameter mapping and a few settings into a row of tick marks with values, and draws
 * them along a vertical or horizontal axis. Create reads the XML attributes, takes the mapping
 * from a parameter or from the attributes themselves, and builds the component. The marks are
 * computed once the children are loaded and again at each bounds update, then kept in mMarks for
 * painting. The size at loading is stored as the reference, and later sizes are divided by it to
 * scale padding, font and vertical tick length. Painting relies on the stored marks and computes
 * none itself.
 */
#include "juceveloranlib/src/widgets/highlight/GraduationComponent.h"

#include "basictools/CException.h"
#include "basictools/math/mapping/FormatFloat.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/IParameterController.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "GraduationComponent.cpp";
// A step far below the range would make a mark per pixel and more; the walk stops here.
constexpr int kMaxSteps = 100000;
// Create casts the index of a name found here to the style number, so the order has to follow the
// values of GraduationStyle.
constexpr std::array<const char*, 4> kStyleNames = {"bottom-to-top", "top-to-bottom", "left-to-right", "right-to-left"};

float Normalised(const ParamMapping& mapping, float value)
{
    // Values beyond the range land on the nearer end; ComputeGraduationMarks relies on this for
    // the step before the low end and the one past the high end.
    return std::clamp(mapping.MappedToNormalized(value), 0.0f, 1.0f);
}
} // namespace

std::vector<GraduationMark> ComputeGraduationMarks(const ParamMapping& mapping, const GraduationSettings& settings,
                                                   int width, int height, int referenceWidth, int referenceHeight)
{
    std::vector<GraduationMark> marks;
    const bool vertical = settings.mStyle == kGraduationBottomToTop || settings.mStyle == kGraduationTopToBottom;
    const bool forward = settings.mStyle == kGraduationTopToBottom || settings.mStyle == kGraduationLeftToRight;
    const float length = static_cast<float>(vertical ? height : width);
    const int reference = vertical ? referenceHeight : referenceWidth;
    // The padding grows with the component: loaded at 200 pixels and now 400, the scale is 2 and a
    // padding of 10 becomes 20. Without a reference size, or with a length of zero, the scale
    // stays 1.
    float scale = 1.0f;
    if (referenceHeight != 0 && referenceWidth != 0)
    {
        const float quotient = length / static_cast<float>(reference);
        if (quotient != 0.0f)
            scale = quotient;
    }
    // Start is the pixel of the low end. With height 200, padding 10 and scale 1, usable is 180;
    // bottom-to-top starts at 190 and runs upwards, so the normalised value 0.5 lies at 190 - 90 =
    // 100.
    float start = static_cast<float>(settings.mPadding) * scale;
    const float usable = length - 2.0f * static_cast<float>(settings.mPadding) * scale;
    if (!forward)
        start += usable;
    const auto at = [&](float normalised) {
        return forward ? start + usable * normalised : start - usable * normalised;
    };

    // A mapping may run downwards. The step then turns negative so that the walk still goes from
    // low to high, while lower and upper keep the loop's range test independent of direction.
    const float low = mapping.NormalizedToMapped(0.0f);
    const float high = mapping.NormalizedToMapped(1.0f);
    const float lower = std::min(low, high);
    const float upper = std::max(low, high);
    const float step = low > high ? -settings.mStep : settings.mStep;
    marks.push_back({start, low * settings.mFactor});

    // Marks sit on whole multiples of the step, not at low plus steps. For low 0.25 and step 0.1
    // this gives 0.2, which clamps to 0 and is moved on to 0.3. For low -1 and step 0.3 truncation
    // already gives -0.9, inside the range.
    float v = std::trunc(low / step) * step;
    if (!(Normalised(mapping, v) > 0.0f))
        v += step;
    // Both ends are excluded here because they get marks of their own. A step is compared with the
    // last mark kept, not the last one tried, so crowded steps are thinned out until the gap is
    // wide enough.
    for (int i = 0; i < kMaxSteps && lower < v && v < upper; ++i, v += step)
    {
        const float position = at(Normalised(mapping, v));
        if (marks.empty() || std::abs(position - marks.back().mPosition) > static_cast<float>(settings.mMinDistance))
            marks.push_back({position, v * settings.mFactor});
    }
    // Once v has run past the range it clamps to 1, which is the far end of the axis.
    const float end = at(Normalised(mapping, v));
    // The far end wins over a step too close to it. With 100 usable pixels, range 0 to 1, step 0.3
    // and minimum distance 15, the marks at 0, 30, 60 and 90 lose the 90 before 100 is added. The
    // size test protects the low end's mark from being dropped.
    if (marks.size() > 1 && std::abs(end - marks.back().mPosition) < static_cast<float>(settings.mMinDistance))
        marks.pop_back();
    // The label is the exact high value, not v, which may lie beyond it. The factor changes labels
    // and leaves positions alone.
    marks.push_back({end, high * settings.mFactor});
    return marks;
}

GraduationComponent::GraduationComponent(const std::string& name, ParamMapping mapping, GraduationSettings settings)
    : SmartComponent(name), mMapping(std::move(mapping)), mSettings(settings)
{
    // Neither the scale nor its children take clicks, so these reach whatever lies beneath.
    setInterceptsMouseClicks(false, false);
}

std::unique_ptr<GraduationComponent> GraduationComponent::Create(const XmlTools::Node* node, const std::string& name,
                                                                 UI::UIBuilderContext& context)
{
    const std::string owner = "Graduation component " + name;
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const auto find = [&](std::string_view attribute) { return UI::FindAttribute(attribute, node, style); };
    const auto number = [&](const XmlTools::Attribute* a) { return AttributeReading::Number(a, context, owner); };
    GraduationSettings settings;
    if (const XmlTools::Attribute* a = find("padding"))
        settings.mPadding = AttributeReading::WholeNumber(a, context, owner);

    ParamMapping mapping;
    const XmlTools::Attribute* type = find("mapping-type");
    const XmlTools::Attribute* min = find("mapping-min");
    const XmlTools::Attribute* max = find("mapping-max");
    // The two sources of a mapping exclude each other, so a mix is refused rather than ranked.
    // With neither, the default-constructed mapping stays.
    if (const XmlTools::Attribute* param = find("param"))
    {
        if (type != nullptr || min != nullptr || max != nullptr)
            throw CException(owner + ": can't define mapping-type, mapping-min or mapping-max if param is defined.",
                             kSource, __LINE__);
        const UI::ParametersAttributes record = UI::GetParamIdFromAttribute(node, name, param, context);
        // A controller is requested just for a known id and an existing generator; both failures
        // end in the same "unknown param" error. The controller lives until the end of this
        // branch, so its mapping is assigned to the local one before that.
        std::unique_ptr<UI::IParameterController> controller =
            record.mId != UI::ParametersAttributes::kNoParam && context.mControllerGenerator != nullptr
                ? context.mControllerGenerator->CreateController(record.mId, nullptr, nullptr)
                : nullptr;
        if (controller == nullptr)
            throw CException(owner + ": unknown param '" + AttributeReading::Text(param, context) + "'.", kSource,
                             __LINE__);
        mapping = controller->GetParamMapping();
    }
    else if (type != nullptr || min != nullptr || max != nullptr)
    {
        // Any one of the three attributes is enough: the kind falls back to linear, the minimum to
        // 0 and the maximum to 1.
        const std::string kind = type != nullptr ? AttributeReading::Text(type, context) : std::string("linear");
        mapping = ParamMapping(PotardMappingUtils::CreateMappingFromString(kind));
        mapping.SetRange(min != nullptr ? static_cast<float>(number(min)) : 0.0f,
                         max != nullptr ? static_cast<float>(number(max)) : 1.0f);
    }
    // This has to come after the mapping is chosen, because the assignments above replace the
    // whole object and would discard the precision.
    if (const XmlTools::Attribute* a = find("mapping-precision"))
    {
        const int precision = AttributeReading::WholeNumber(a, context, owner);
        mapping.SetPrecision(precision);
        mapping.SetFineTunePrecision(precision);
    }
    // Without the attribute the default step stays. The test below is written as a negation so
    // that NaN is refused along with zero and negative steps.
    if (const XmlTools::Attribute* a = find("graduation-step"))
        settings.mStep = static_cast<float>(number(a));
    // A step of zero or less never reaches the far end.
    if (!(settings.mStep > 0.0f))
        throw CException(owner + ": graduation-step must be above 0.", kSource, __LINE__);
    if (const XmlTools::Attribute* a = find("min-distance"))
        settings.mMinDistance = AttributeReading::WholeNumber(a, context, owner);
    if (const XmlTools::Attribute* a = find("factor"))
        settings.mFactor = static_cast<float>(number(a));
    if (const XmlTools::Attribute* a = find("style"))
    {
        const std::string text = UI::ValueOf(a);
        const auto found = std::find(kStyleNames.begin(), kStyleNames.end(), text);
        if (found == kStyleNames.end())
            throw CException(owner + ": unknown style '" + text + "'.", kSource, __LINE__);
        settings.mStyle = static_cast<std::int32_t>(found - kStyleNames.begin());
    }
    // The component leaves here without marks; they need its size and are computed after loading.
    auto component = std::make_unique<GraduationComponent>(name, std::move(mapping), settings);
    if (const XmlTools::Attribute* a = find("draw-text"))
        component->mDrawText = AttributeReading::WholeNumber(a, context, owner) > 0;
    if (const XmlTools::Attribute* a = find("graduation-line-width"))
        component->mLineWidth = static_cast<float>(number(a));
    return component;
}

void GraduationComponent::ComputeMarks()
{
    mMarks = ComputeGraduationMarks(mMapping, mSettings, getWidth(), getHeight(), mReferenceWidth, mReferenceHeight);
}

void GraduationComponent::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // On the first load the reference is still zero, so these marks get scale 1. The size is
    // stored afterwards and becomes the base for later resizes.
    ComputeMarks();
    mReferenceWidth = getWidth();
    mReferenceHeight = getHeight();
}

void GraduationComponent::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    ComputeMarks();
}

void GraduationComponent::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    g.setColour(mTextColour);
    const juce::Justification justification(mJustification);
    const bool vertical = mSettings.mStyle == kGraduationBottomToTop || mSettings.mStyle == kGraduationTopToBottom;
    // Before the reference size is known the scale is drawn at its own size.
    const auto ratio = [](int now, int reference) {
        return reference > 0 ? static_cast<float>(now) / static_cast<float>(reference) : 1.0f;
    };
    const int width = getWidth();
    if (vertical)
    {
        const float s = ratio(getHeight(), mReferenceHeight);
        // The scaled height goes into a copy. Changing mFont itself would multiply the ratio in
        // again at every repaint.
        juce::Font font = mFont;
        font.setHeight(mFont.getHeight() * s);
        g.setFont(font);
        const float lineLength = std::floor(s * mLineWidth);
        const int L = static_cast<int>(lineLength);
        for (const GraduationMark& mark : mMarks)
        {
            const int y = static_cast<int>(mark.mPosition);
            int boxX = 0;
            int boxWidth = width;
            // Text starts one and a half tick lengths from the edge: a tick of 8 in a width of 60
            // leaves a box at x 12, 48 wide. Right justification mirrors this, and any other draws
            // ticks at both edges with the text across the full width.
            if (justification.testFlags(juce::Justification::left))
            {
                g.fillRect(0.0f, mark.mPosition, lineLength, 1.0f);
                boxX = static_cast<int>(1.5f * lineLength);
                boxWidth = width - boxX;
            }
            else if (justification.testFlags(juce::Justification::right))
            {
                g.fillRect(static_cast<float>(width - L), mark.mPosition, lineLength, 1.0f);
                boxWidth = width - static_cast<int>(1.5f * lineLength);
            }
            else
            {
                g.fillRect(0.0f, mark.mPosition, lineLength, 1.0f);
                g.fillRect(static_cast<float>(width - L), mark.mPosition, lineLength, 1.0f);
            }
            if (mDrawText)
                g.drawText(FormatFloat(mark.mValue, mMapping.GetPrecision()),
                           juce::Rectangle<int>(boxX,
                                                static_cast<int>(static_cast<float>(y) - mFont.getHeight() * s * 0.5f),
                                                boxWidth, static_cast<int>(mFont.getHeight() * s)),
                           justification, false);
        }
        return;
    }
    juce::Font font = mFont;
    font.setHeight(mFont.getHeight() * ratio(width, mReferenceWidth));
    g.setFont(font);
    for (const GraduationMark& mark : mMarks)
    {
        // Horizontal ticks keep a fixed size of 1 by 2 pixels at the top edge; mLineWidth and the
        // ratio affect the vertical styles alone.
        g.fillRect(mark.mPosition, 0.0f, 1.0f, 2.0f);
        if (!mDrawText)
            continue;
        const std::string text = FormatFloat(mark.mValue, mMapping.GetPrecision());
        // The measured width is rounded up so that the box is no narrower than the text, then half
        // of it is subtracted to centre the label on the mark.
        const int w = static_cast<int>(std::ceil(font.getStringWidthFloat(juce::String(text))));
        g.drawText(
            text, juce::Rectangle<int>(static_cast<int>(mark.mPosition - static_cast<float>(w / 2)), 0, w, getHeight()),
            justification, false);
    }
}
} // namespace Veloran::JuceVeloranLib
