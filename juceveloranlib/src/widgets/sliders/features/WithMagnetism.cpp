/*
 * Maps a slider's value to a position among the configured zones and back, so that a drag can
 * cross a single-value zone without changing the value. Init fills and sorts the zone list, and
 * the lookups rely on that order. During a drag, OnMouseAction tracks whether the value has left
 * its starting point, and ComputeNewValue turns the value into a position, adds the step and turns
 * the result back. The wheel jumps to the neighbouring zone's value instead, and tooltips evaluate
 * the expressions of the zone found for the current value.
 */
#include "juceveloranlib/src/widgets/sliders/features/WithMagnetism.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/math/mapping/FormatFloat.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/widgets/sliders/FeatureSupport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/sliders/features/WithMagnetism";
// Default for a missing val. A val of exactly -100 therefore also counts as missing, and val-from
// and val-to are then required.
constexpr double kNoVal = -100.0;
// Decimals of a tooltip expression: more cannot be shown in a float.
constexpr int kMaxDecimals = 9;

std::string Prefix(const SliderFeatureInit& init)
{
    return "(" + init.mName + ") WithMagnetism: ";
}

// A zone number that is NaN or infinite would break the sorted order and every lookup.
float Finite(double value, const char* name, const SliderFeatureInit& init)
{
    // The size is tested before the cast because a double such as 1e300 is finite yet outside the
    // range of float, and converting it would be undefined.
    if (!std::isfinite(value) || std::abs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        throw CException(Prefix(init) + "zone attribute '" + name + "' must be a finite number.", kSource, __LINE__);
    return static_cast<float>(value);
}
} // namespace

// Appends one zone in parse order; Init sorts afterwards. The checks all throw before the push, so
// a rejected zone is never stored.
void WithMagnetism::ParseZones(const XmlTools::Node* node, const SliderFeatureInit& init)
{
    const std::string context = "zone (" + init.mName + ")";
    const auto& numbers = init.mContext.mNumericConstants;
    const auto required = [&](const char* name) {
        return Finite(DeclarativeUI::GetRequiredAttributeAs<double>(name, node, nullptr, numbers, context), name, init);
    };
    MagneticZone zone;
    zone.mFrom = required("from");
    zone.mTo = required("to");
    const double v = DeclarativeUI::GetAttributeOrDefault<double>("val", node, nullptr, kNoVal, numbers);
    if (v != kNoVal)
        zone.mValueFrom = zone.mValueTo = Finite(v, "val", init);
    else
    {
        // Equal val-from and val-to are accepted and make a single-value zone, just as val does.
        zone.mValueFrom = required("val-from");
        zone.mValueTo = required("val-to");
    }
    if (const XmlTools::Attribute* skip = DeclarativeUI::FindAttribute("skip-at-drag-start", node, nullptr))
        zone.mSkipAtDragStart = XmlTools::GetBoolAttribute(skip, context, numbers);
    // A zone of zero width has no stretch to spread a value range over, so from = to = 0.5 needs
    // one value.
    if (zone.IsPunctual() && !zone.IsSingleValue())
        throw CException(Prefix(init) + "punctual zone can't have a val-from and a val-to", kSource, __LINE__);
    // Equal ends pass this test: they make a punctual zone.
    if (zone.mFrom > zone.mTo)
        throw CException(Prefix(init) + "zone attribute 'to' must be greater than attribute 'from'.", kSource,
                         __LINE__);
    // ComputeNewValue handles value ranges before it looks at the skip flag, so the flag would
    // have no effect on them.
    if (!zone.IsSingleValue() && zone.mSkipAtDragStart)
        throw CException(Prefix(init) + "skip-at-drag-start is only for zones with a single 'val'.", kSource, __LINE__);
    // Constants are put in once, at parse time; the brace expressions depend on the value and wait
    // for SubstituteTooltip.
    if (const XmlTools::Attribute* tooltip = DeclarativeUI::FindAttribute("tooltip", node, nullptr))
        zone.mTooltip =
            DeclarativeUI::SubstituteConstants(DeclarativeUI::ValueOf(tooltip), init.mContext.mStringConstants);
    mZones.push_back(std::move(zone));
}

void WithMagnetism::Init(const SliderFeatureInit& init)
{
    const auto parse = [&](const XmlTools::Node* zone) { ParseZones(zone, init); };
    DeclarativeUI::BuildArrayNodes(init.mNode, init.mContext, "zone", parse);
    // Zones of the style are added to those of the node; they do not replace them.
    if (const XmlTools::Node* style = FeatureSupport::StyleOf(init))
        DeclarativeUI::BuildArrayNodes(style, init.mContext, "zone", parse);
    // Zones with equal ends keep their parse order, so the node's own zone comes before the
    // style's and wins the first-match lookups.
    std::stable_sort(mZones.begin(), mZones.end());
    if (mZones.empty())
        throw CException(Prefix(init) + "need at least one <zone>.", kSource, __LINE__);
    // Zone tooltips replace the standard one.
    GetSlider().mSliderTooltip =
        std::none_of(mZones.begin(), mZones.end(), [](const MagneticZone& z) { return !z.mTooltip.empty(); });
}

// Zones are ordered by position only, so the nearest-zone pass expects their values to rise with
// position too.
const MagneticZone* WithMagnetism::FindZoneByValue(float x) const
{
    // The upper end is excluded: with zones holding 0..0.5 and 0.5..1, the value 0.5 belongs to
    // the second.
    for (const MagneticZone& zone : mZones)
        if (zone.mValueFrom == x || (zone.mValueFrom < x && x < zone.mValueTo))
            return &zone;
    // Keeps the last zone starting below x and compares its upper end with the next zone's start.
    // With single values 0.25 and 0.75, x = 0.6 is 0.15 from the upper and 0.35 from the lower, so
    // the upper is returned; x = 0.5 ties and leaves the lower.
    const MagneticZone* result = nullptr;
    for (const MagneticZone& zone : mZones)
    {
        if (zone.mValueFrom < x)
            result = &zone;
        else if (result == nullptr || std::abs(zone.mValueFrom - x) < std::abs(x - result->mValueTo))
            return &zone;
    }
    return result;
}

bool WithMagnetism::OnMouseAction(std::int32_t phase, const juce::MouseEvent&, std::uint32_t& paramId)
{
    ISlider& slider = GetSlider();
    if (paramId != slider.PaintedParamId())
    {
        mStartValue = -1.0f;
        return false;
    }
    const float v = slider.ViewValue(paramId);
    if (phase == kMouseDownPhase)
    {
        mStartValue = v;
        mAtDragStart = true;
        mLeftDragStart = false;
    }
    else if (phase == kDragPhase)
    {
        // mLeftDragStart holds for one drag event only, the first on which the value differs from
        // the start. After a press at 0.5, drags still at 0.5 keep mAtDragStart, the first at 0.7
        // sets mLeftDragStart and the next clears it. Coming back to 0.5 later does not count as
        // the start again.
        if (mAtDragStart && v == mStartValue)
            mLeftDragStart = false;
        else
        {
            mLeftDragStart = mAtDragStart;
            mAtDragStart = false;
        }
    }
    return false;
}

ComputedValue WithMagnetism::ComputeNewValue(float a, float b, std::uint32_t paramId)
{
    ISlider& slider = GetSlider();
    if (paramId != slider.PaintedParamId())
        return {};
    const MagneticZone* s = FindZoneByValue(a);
    if (s != nullptr)
    {
        // From value to position: a zone from 0.2 to 0.6 holding 0..1 puts the value 0.5 at 0.4. A
        // single value has no place of its own in the stretch, so the middle is used, or, at the
        // start of a drag with the skip flag, the edge the step is heading for, so that the step
        // leaves the zone at once.
        if (s->IsPunctual())
            a = s->mFrom;
        else if (!s->IsSingleValue())
            a = (a - s->mValueFrom) / (s->mValueTo - s->mValueFrom) * (s->mTo - s->mFrom) + s->mFrom;
        else if (s->mSkipAtDragStart && (mAtDragStart || mLeftDragStart))
            a = b > 0.0f ? s->mTo : s->mFrom;
        else
            a = (s->mFrom + s->mTo) / 2.0f;
    }
    a += b;
    // A last zone ending at 0 gives no span to wrap in (a modulo of 0 is NaN).
    const float e = mZones.empty() ? 0.0f : mZones.back().mTo;
    // fmod keeps the sign of its first argument: with e = 1, a position of -0.1 stays -0.1 and is
    // then lifted to 0.9.
    if (slider.mValueWrap && e > 0.0f)
    {
        a = std::fmod(a, e);
        if (a < 0.0f)
            a += e;
    }
    // A position outside every zone is returned unchanged as the value.
    float value = a;
    for (const MagneticZone& p : mZones)
    {
        // The equality lets a punctual zone match at all, and the excluded end gives a border
        // shared by two zones to the upper one.
        if (!(a == p.mFrom || (p.mFrom < a && a < p.mTo)))
            continue;
        if (!p.IsPunctual() && !p.IsSingleValue())
            value = (a - p.mFrom) / (p.mTo - p.mFrom) * (p.mValueTo - p.mValueFrom) + p.mValueFrom;
        else
            value = p.mValueFrom;
        break;
    }
    // s is the zone before the step, so the flag is set only for the step on which the value
    // leaves a skip zone.
    return {value, s != nullptr && s->mSkipAtDragStart && mLeftDragStart};
}

bool WithMagnetism::OnMouseWheel(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel, std::uint32_t&)
{
    if (wheel.isInertial || wheel.deltaY == 0.0f)
        return false;
    const bool down = !(wheel.deltaY > 0.0f);
    ISlider& slider = GetSlider();
    const float v = slider.ViewValue(slider.MainParamId());
    const MagneticZone* s = FindZoneByValue(v);
    if (s == nullptr)
        return false;
    // Inside a range zone the slider's own wheel moves the value.
    if (!s->IsSingleValue() && !(v == s->mValueFrom && down) && !(v == s->mValueTo && !down))
        return false;
    // The neighbour is chosen by the smallest gap in position, not by value, and zones overlapping
    // the current one are passed over.
    const MagneticZone* next = nullptr;
    float gap = 0.0f;
    for (const MagneticZone& zone : mZones)
    {
        if (&zone == s)
            continue;
        if (down && zone.mTo <= s->mFrom && (next == nullptr || s->mFrom - zone.mTo < gap))
        {
            next = &zone;
            gap = s->mFrom - zone.mTo;
        }
        if (!down && zone.mFrom >= s->mTo && (next == nullptr || zone.mFrom - s->mTo < gap))
        {
            next = &zone;
            gap = zone.mFrom - s->mTo;
        }
    }
    // At the last zone the wheel is taken and nothing moves.
    if (next == nullptr)
        return true;
    // The next zone is entered at its near end: going down into a zone holding 0.2..0.5 gives 0.5.
    const float target = down ? next->mValueTo : next->mValueFrom;
    // Neighbours can share a value: from a single 0.5 down to a zone holding 0..0.5 the target
    // equals v, so there is no jump to make.
    if ((down && v <= target) || (!down && v >= target))
        return false;
    slider.ApplyNormalizedValue(target);
    return true;
}

std::optional<std::string> WithMagnetism::SubstituteTooltip(const std::string& tooltip, float v)
{
    ISlider& slider = GetSlider();
    const MagneticZone* s = FindZoneByValue(v);
    const std::uint32_t main = slider.MainParamId();
    double mval = 0.0;
    const std::int32_t n = slider.ItemCount(main);
    // The index is clamped because v = 1 would give n: with 4 items, 0.5 gives 2 and 1.0 gives 4,
    // cut to 3.
    if (n > 0)
        mval = slider.mDiscreteValueOffset + std::clamp(static_cast<std::int32_t>(static_cast<float>(n) * v), 0, n - 1);
    else if (const IParameterController* controller = slider.ControllerOf(main))
    {
        const float raw = std::clamp(controller->GetValue(), 0.0f, 1.0f);
        mval = slider.mOwnMapping ? slider.mMapping.NormalizedToMapped(raw)
                                  : controller->GetParamMapping().NormalizedToMapped(raw);
    }
    // A single-value zone has no span to divide by, so its zval is fixed at 1.
    const double zval = s == nullptr || s->IsSingleValue()
                            ? 1.0
                            : (v - s->mValueFrom) / static_cast<double>(s->mValueTo - s->mValueFrom);
    const std::map<std::string, double> variables = {{"nval", v}, {"zval", zval}, {"mval", mval}};
    std::string text = tooltip;
    std::size_t from = 0;
    try
    {
        for (;;)
        {
            const std::size_t open = text.find('{', from);
            if (open == std::string::npos)
                break;
            const std::size_t close = text.find('}', open);
            if (close == std::string::npos)
                break;
            const std::size_t colon = text.find(':', open);
            int decimals = -1;
            std::size_t end = close;
            // npos is the largest size, so a missing colon fails this test just like one beyond
            // the closing brace.
            if (colon < close)
            {
                end = colon;
                // A precision that is no whole number fails like a bad expression.
                std::size_t i = colon + 1;
                if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
                    throw CException("no precision after ':'", kSource, __LINE__);
                decimals = 0;
                // Capping after each digit keeps a long run of digits from overflowing the int.
                for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
                    decimals = std::min(decimals * 10 + (text[i] - '0'), kMaxDecimals);
            }
            const std::string expression = text.substr(open + 1, end - open - 1);
            const double result = ArithmeticExpression::evaluate(expression, variables);
            const std::string shown = FormatFloat(static_cast<float>(result), decimals);
            text.replace(open, close - open + 1, shown);
            // The search resumes behind the inserted text, so a result is never read as an
            // expression.
            from = open + shown.size();
        }
    }
    catch (const std::exception&)
    {
        // One failing expression drops the whole tooltip, including the parts already replaced,
        // and CollectParamNames then adds no entry.
        VLOG("gui", kLogError, slider.GetName() + "Failed to evaluate expression " + tooltip);
        return std::nullopt;
    }
    return text;
}

void WithMagnetism::CollectParamNames(std::vector<DeclarativeUI::ParamTooltipInfo>& list)
{
    ISlider& slider = GetSlider();
    const std::uint32_t main = slider.MainParamId();
    const float v = slider.ViewValue(main);
    const MagneticZone* s = FindZoneByValue(v);
    if (s == nullptr || s->mTooltip.empty())
    {
        // The slider's own line (none where zones carry tooltips) is already
        // in the list, the composition's first step: asking for it again
        // would empty the list of what the features before this one added.
        return;
    }
    const std::optional<std::string> text = SubstituteTooltip(s->mTooltip, v);
    if (!text)
        return;
    DeclarativeUI::ParamTooltipInfo entry;
    entry.mParamId = slider.PaintedParamId();
    entry.mName = slider.GetParamDisplayName(main);
    entry.mText = *text;
    list.push_back(std::move(entry));
}
} // namespace Veloran::JuceVeloranLib
