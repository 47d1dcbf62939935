/*
 * Draws an ADSR curve from bound parameters and lets the user reshape it by dragging points. A
 * parameter change enters through UpdateViewFromModel, is turned into a pixel or curve value in
 * mCache by UpdatePointValue, and PlacePoints then moves the points; painting rebuilds the curve
 * from those positions and the cache. A drag runs the other way: PointPressed stores an anchor,
 * PointDragged turns pixels into normalised values, and Write opens an edit that EndUserEdit
 * closes on release. mStatus decides colour, stacking and whether points can be grabbed. Point
 * size, line thickness and glow scale with the height relative to mReferenceHeight, which
 * UpdateAfterChildrenLoading records before the first full layout.
 */
#include "juceveloranlib/src/widgets/envelopes/ADSREnvelope.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/IUndoSystem.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"
#include "juceveloranlib/src/graphics/Drawable.h"
#include "juceveloranlib/src/graphics/ZLookAndFeel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;
namespace Read = AttributeReading;

namespace
{
// Marks a cache entry that has not been computed yet. Readers such as PlacePoints and
// BuildLinePath turn it into 0 before doing arithmetic with it.
constexpr float kUnset = std::numeric_limits<float>::max();

// Turns an opacity of 0 to 1 into an alpha byte, so 0.2 gives 51. Values outside the range are cut
// off first, because the cast to eight bits would otherwise wrap.
juce::uint8 AlphaByte(double a)
{
    if (a <= 0.0)
        return 0;
    if (a >= 1.0)
        return 255;
    return static_cast<juce::uint8>(juce::roundToInt(a * 255.0));
}

// Entries whose cached value is a horizontal length in pixels.
bool IsTime(int entry)
{
    return entry == ADSREnvelope::kAttack || entry == ADSREnvelope::kDecay || entry == ADSREnvelope::kRelease ||
           entry == ADSREnvelope::kDelay;
}

// Entries whose cached value is a height in pixels above the bottom edge. The feedback value is
// among them so that the moving dot uses the same vertical scale as the points.
bool IsLevel(int entry)
{
    return entry == ADSREnvelope::kSustain || entry == ADSREnvelope::kPeak || entry == ADSREnvelope::kInitialPeak ||
           entry == ADSREnvelope::kReleaseLevel || entry == ADSREnvelope::kAmplitudeStart ||
           entry == ADSREnvelope::kFeedbackValue;
}

// Entries whose cached value is the exponent of a bent segment, with 0 meaning a straight line.
bool IsCurve(int entry)
{
    return entry == ADSREnvelope::kAttCurve || entry == ADSREnvelope::kDecCurve || entry == ADSREnvelope::kRelCurve;
}

// Pairs the fixed role names with the titles and ids given by the caller, which is how an entry
// number later finds its parameter through IsBound and IdOf.
UI::ParamRoleSpecification Roles(const std::vector<std::string>& titles, const std::vector<std::uint32_t>& ids)
{
    UI::ParamRoleSpecification roles;
    roles.mCount = ADSREnvelope::EntryNames().size();
    roles.mRoleNames = ADSREnvelope::EntryNames();
    roles.mGivenNames = titles;
    roles.mGivenIds = ids;
    return roles;
}
} // namespace

const std::vector<std::string>& ADSREnvelope::EntryNames()
{
    static const std::vector<std::string> names = {"attack",
                                                   "decay",
                                                   "sustain",
                                                   "release",
                                                   "delay",
                                                   "att_curve",
                                                   "dec_curve",
                                                   "rel_curve",
                                                   "peak",
                                                   "initialPeak",
                                                   "releaseLevel",
                                                   "feedback_current_phase",
                                                   "feedback_phase_position",
                                                   "edited_point",
                                                   "amplitudeStart",
                                                   "feedback_value"};
    return names;
}

// Checks the bindings, then registers slots and creates five hidden points. The points get their
// final style in UpdateAfterChildrenLoading, because Create fills mPointStyle after this
// constructor has returned.
ADSREnvelope::ADSREnvelope(const std::string& name, UI::IParameterControllerGenerator* generator,
                           const std::vector<std::string>& titles, const std::vector<std::uint32_t>& ids,
                           bool shiftDragEnable, IPresetManager* presets)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, Roles(titles, ids)), mPresets(presets),
      mShiftDragEnable(shiftDragEnable)
{
    for (int required : {kAttack, kDecay, kSustain, kRelease})
        CheckRequiredParameter(name, required);
    // Both entries would place the feedback dot: one gives its height and leaves x to be derived,
    // the other gives the fraction of the segment it has covered.
    if (IsBound(kFeedbackValue) && IsBound(kFeedbackPosition))
        VELORAN_THROW("(" + name + ") can't use both feedback_value and feedback_phase_position");
    mHasDelay = IsBound(kDelay);
    // A separate start level counts only together with a delay. Without one, point 0 stays hidden
    // and follows the release level.
    mHasAmplitudeStart = mHasDelay && IsBound(kAmplitudeStart);
    RegisterSlot<void(int, int)>("adsrenvelope_status", [this](int envelope, int status) {
        // The signal counts envelopes from 0 while mIndex counts from 1, so envelope 0 addresses
        // the component with index 1. The fallback index of -1 set by Create matches no envelope
        // number from 0 upwards.
        if (mIndex == envelope + 1)
            SetStatus(status);
    });
    RegisterSignal("SendLastPtPosition", &mSendLastPtPosition);
    RegisterSlot<void()>("LastPtPositionAsked", [this] { SendLastPointPosition(); });
    RegisterSlot<void(const std::string&)>("SetPointInnerDotColor", [this](const std::string& text) {
        const juce::Colour colour = ZDrawable::ParseHexColour(text);
        for (auto& point : mPoints)
        {
            // Starts from the point's current style so that the other style fields survive; the
            // dot size is taken from mPointStyle at the time of the call.
            DraggablePoint::PointStyle style = point->GetStyle();
            style.mDotColour = colour;
            style.mDotSize = mPointStyle.mDotSize;
            DraggablePoint::ApplyPointStyle(*point, style);
        }
    });
    mCache.fill(kUnset);
    for (int i = 0; i < 5; ++i)
    {
        mPoints[static_cast<std::size_t>(i)] =
            std::make_unique<DraggablePoint>("Point " + std::to_string(i), this, i, juce::Point<int>());
        addChildComponent(*mPoints[static_cast<std::size_t>(i)]);
    }
    ApplyPointVisibility();
}

ADSREnvelope::~ADSREnvelope()
{
    // Closes an edit left open by an unfinished drag while the parameter controllers can still be
    // reached.
    EndUserEdit();
    for (auto& point : mPoints)
        removeChildComponent(point.get());
}

// Builds an envelope from an XML node. Each attribute is looked up through the node and its
// predefined style, and a missing one takes the fallback given here. The constructor may throw on
// missing or conflicting parameters, and ownership of the result passes to the caller.
std::unique_ptr<UI::SmartComponent> ADSREnvelope::Create(const XmlTools::Node* node, const std::string& name,
                                                         UI::UIBuilderContext& context, IPresetManager* presets)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const std::string element(UI::NameOf(node));
    const auto find = [&](const char* attribute) { return UI::FindAttribute(attribute, node, style); };
    const auto flag = [&](const char* attribute, bool fallback) {
        const XmlTools::Attribute* found = find(attribute);
        return found == nullptr ? fallback : Read::FlagOrConstant(found, element, context, name);
    };
    const auto number = [&](const char* attribute, double fallback) {
        const XmlTools::Attribute* found = find(attribute);
        return found == nullptr ? fallback : Read::Number(found, context, name);
    };
    const int index = static_cast<int>(number("index", -1.0));
    int sustainStyle = kSustainNone;
    double sustainSize = 0.0;
    if (const XmlTools::Attribute* found = find("sustain-style"))
    {
        const std::string text = Read::Text(found, context);
        // Any text other than "img" or "line" means no sustain decoration.
        sustainStyle = text == "img" ? kSustainImage : (text == "line" ? kSustainLine : kSustainNone);
    }
    // The size is read for the line style alone. Otherwise it stays 0, which makes mSustainWidth 0
    // and lets the release begin right at point 3.
    if (sustainStyle == kSustainLine)
        sustainSize = number("sustain-size", 1.0);
    const bool usingRates = flag("using-rates", false);
    const bool linearTime = flag("linear-time", true);
    const bool shiftDrag = flag("shift-drag-enable", false);
    const bool glow = flag("draw-glow", true);
    const bool fill = flag("fill-below", true);
    const bool pretty = flag("pretty-alpha", false);
    const bool bipolar = flag("bipolar", false);
    const double thickness = number("line-thickness", 4.0);
    const double prettyAmount = number("pretty-alpha-amount", 0.3);
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    auto envelope = std::make_unique<ADSREnvelope>(name, context.mControllerGenerator, params.mTitles, params.mIds,
                                                   shiftDrag, presets);
    DraggablePoint::ReadPointAttributes(envelope->mPointStyle, node, context);
    envelope->SetIndex(index);
    envelope->mSustainStyle = sustainStyle;
    envelope->mSustainSize = sustainSize;
    envelope->mUsingRates = usingRates;
    envelope->mLinearTime = linearTime;
    envelope->mDrawGlow = glow;
    envelope->mFillBelow = fill;
    envelope->mPrettyAlpha = pretty;
    envelope->mBipolar = bipolar;
    envelope->mLineThickness = thickness;
    envelope->mPrettyAlphaAmount = prettyAmount;
    if (const XmlTools::Attribute* found = find("default-color"))
        envelope->mDefaultColour = Read::Colour(found, context, name);
    if (const XmlTools::Attribute* found = find("hl-color"))
        envelope->mHighlightColour = Read::Colour(found, context, name);
    envelope->mFakeDecayReleaseCurve = number("fake-decay-release-curve", 0.0);
    envelope->mFakeReleaseCurve = number("fake-release-curve", 0.0);
    if (const XmlTools::Attribute* found = find("widgets-scale"))
    {
        const double value = Read::LeadingNumber(found, name);
        // Written as a negated range test so that NaN is rejected too; 0 itself is refused and 100
        // is accepted.
        if (!(value > 0.0 && value <= 100.0))
            VELORAN_THROW(name + ": widgets-scale must lie in 0 .. 100: " + std::string(UI::ValueOf(found)));
        envelope->mWidgetsScale = static_cast<float>(value);
    }
    return envelope;
}

const AttributeDefinitions& ADSREnvelope::GetAttributeDefinitions() const
{
    // Built on the first call and shared by all instances, so it may hold member pointers and
    // capture-free functions but nothing tied to the instance that happened to build it. It
    // extends a copy of the base class's definitions.
    static const AttributeDefinitions kSchema = [this] {
        AttributeDefinitions schema = SmartComponent::GetAttributeDefinitions();
        schema.mKindName = "adsrenvelope";
        using H = AttributesHolder;
        AttributeDefinition index;
        index.mType = kInt;
        index.mDefault = AttributeValue(0);
        index.mGetter = [](const AttributesHolder& holder) {
            return AttributeValue(dynamic_cast<const ADSREnvelope&>(holder).GetIndex());
        };
        index.mSetter = [](AttributesHolder& holder, const AttributeValue& value) {
            dynamic_cast<ADSREnvelope&>(holder).SetIndex(static_cast<int>(value));
        };
        H::Declare(schema, "index", std::move(index));
        H::DeclareMemberAttribute(schema, "sustain-style", &ADSREnvelope::mSustainStyle, AttributeValue(0));
        H::DeclareMemberAttribute(schema, "sustain-size", &ADSREnvelope::mSustainSize, AttributeValue(0.0));
        H::DeclareMemberAttribute(schema, "using-rates", &ADSREnvelope::mUsingRates, AttributeValue(false));
        H::DeclareMemberAttribute(schema, "linear-time", &ADSREnvelope::mLinearTime, AttributeValue(true));
        H::DeclareMemberAttribute(schema, "default-color", &ADSREnvelope::mDefaultColour,
                                  AttributeValue(juce::Colour(0x4C6551D0u)));
        H::DeclareMemberAttribute(schema, "hl-color", &ADSREnvelope::mHighlightColour,
                                  AttributeValue(juce::Colour(0x0000A8FFu)));
        H::DeclareMemberAttribute(schema, "draw-glow", &ADSREnvelope::mDrawGlow, AttributeValue(true));
        H::DeclareMemberAttribute(schema, "shift-drag-enable", &ADSREnvelope::mShiftDragEnable, AttributeValue(false));
        return schema;
    }();
    return kSchema;
}

// ---- Parameters ----------------------------------------------------------------------------------

float ADSREnvelope::Normalized(int entry)
{
    if (!IsBound(entry))
        return 0.0f;
    const float v = GetParameterController(IdOf(entry)).GetValue();
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

ParamMapping ADSREnvelope::MappingOf(int entry)
{
    return IsBound(entry) ? GetParameterController(IdOf(entry)).GetParamMapping() : ParamMapping();
}

// Width of one time segment at its maximum. The sustain stretch is taken off first and the rest is
// split equally: 330 pixels with a sustain of 30 give 100 each without a delay, or 75 with one.
float ADSREnvelope::SegmentLength() const
{
    const float n = mHasDelay ? 4.0f : 3.0f;
    return (static_cast<float>(getWidth()) - mSustainWidth) / n;
}

IUndoSystem* ADSREnvelope::Undo() const
{
    return mPresets != nullptr ? mPresets->GetUndoSystem() : nullptr;
}

// Sets one parameter as part of a user edit. The edit is opened on demand and stays open across
// further writes, so one drag is grouped together; whoever writes must see to it that EndUserEdit
// follows. Unbound entries are ignored, which lets the drag code write optional levels without
// testing for them.
void ADSREnvelope::Write(int entry, float value, bool notify)
{
    if (!IsBound(entry))
        return;
    const std::uint32_t id = IdOf(entry);
    mEdit.Begin(Undo(), getName().toStdString() + " : Editing Envelope");
    // BeginEdit is tied to Touch, and EndUserEdit calls EndEdit for the ids that mEdit hands back,
    // so the two calls stay paired for each parameter.
    if (mEdit.Touch(id))
        GetParameterController(id).BeginEdit();
    const float clamped = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    SetParamValue(id, clamped, notify);
    EmitParameterValueChangedWithParamId(static_cast<int>(id), clamped);
}

void ADSREnvelope::EndUserEdit()
{
    mEdit.End(Undo(), [this](std::uint32_t id) {
        // Skips ids that no longer have a place in the parameter list, since they have no
        // controller to notify.
        if (GetParamIdxFromId(id) >= 0)
            GetParameterController(id).EndEdit();
    });
}

// Recomputes the cached display value of one entry and reports whether it changed, so that
// UpdateViewFromModel can skip moving points. Results depend on the component size, mSustainWidth
// and the points' height, so these must be up to date first.
bool ADSREnvelope::UpdatePointValue(int entry)
{
    if (entry < 0 || entry >= kEntryCount || !IsBound(entry))
        return false;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float v = Normalized(entry);
    float value = 0.0f;
    if (IsTime(entry))
    {
        const ParamMapping m = MappingOf(entry);
        const float top = m.NormalizedToMapped(1.0f);
        // The fraction of a segment to draw. With linear time it follows the mapped value: a range
        // up to 10 and a value mapped to 2.5 give 0.25, or 0.75 when the parameter is a rate,
        // since a faster rate means a shorter segment. If the mapped maximum is 0 the division is
        // avoided and the normalised value, inverted for rates, is used instead.
        float t = v;
        if (top != 0.0f && mLinearTime)
            t = mUsingRates ? (top - m.NormalizedToMapped(v)) / top : m.NormalizedToMapped(v) / top;
        else if (mUsingRates)
            t = 1.0f - v;
        value = t * (w - mSustainWidth) / (mHasDelay ? 4.0f : 3.0f);
    }
    else if (IsLevel(entry))
    {
        const float p = static_cast<float>(mPoints[0]->getHeight());
        // Keeps the point from leaving the top edge. With a height of 200 and points 20 high,
        // values 0 to 1 give 0 to 190, so the lowest centre lies on the bottom edge. The bipolar
        // form gives 10 to 190, which puts 0.5 exactly at the middle, 100.
        value = mBipolar ? v * (h - p) + p / 2.0f : v * (h - p / 2.0f);
    }
    else if (IsCurve(entry))
    {
        value = MappingOf(entry).NormalizedToMapped(v);
        // Tiny or non-finite bends become exactly 0, the value that the painting code draws as a
        // straight line; the exponential formula divides by expm1 of the bend and would break down
        // there.
        if (std::abs(value) < 0.00001f || !std::isfinite(value))
            value = 0.0f;
    }
    else if (entry == kFeedbackPhase)
    {
        value = static_cast<float>(GetParameterController(IdOf(entry)).GetDiscreteValueIndex());
        // Phases are numbered as if there were a delay: 1 delay, 2 attack, 3 decay, 4 sustain, 5
        // release. Without a delay the parameter's index 1 is the attack and so moves up to 2; 0
        // means no running phase and stays.
        if (value != 0.0f && !mHasDelay)
            value += 1.0f;
    }
    else if (entry == kFeedbackPosition)
        value = v;
    const bool changed = value != mCache[static_cast<std::size_t>(entry)];
    mCache[static_cast<std::size_t>(entry)] = value;
    return changed;
}

int ADSREnvelope::CentreX(int point) const
{
    const DraggablePoint& p = *mPoints[static_cast<std::size_t>(point)];
    return p.getX() + p.getWidth() / 2;
}

int ADSREnvelope::CentreY(int point) const
{
    const DraggablePoint& p = *mPoints[static_cast<std::size_t>(point)];
    // Half the width serves as half the height, because UpdateChildrenBounds makes the points
    // square.
    return p.getY() + p.getWidth() / 2;
}

void ADSREnvelope::SetCentreX(int point, float x)
{
    mPoints[static_cast<std::size_t>(point)]->SetRelativeX(static_cast<int>(x));
}

void ADSREnvelope::SetCentreY(int point, float y)
{
    mPoints[static_cast<std::size_t>(point)]->SetRelativeY(static_cast<int>(y));
}

// Moves the points that depend on one entry, using cached values. Levels move a point vertically.
// Times form a chain from left to right, so changing one also shifts the points after it, which is
// why those cases fall through.
void ADSREnvelope::PlacePoints(int entry)
{
    const float h = static_cast<float>(getHeight());
    const auto level = [&](int e) {
        // During the first layout the entries are computed one after another, so a chain can reach
        // one that is still unset. It counts as 0 then and is corrected when its own turn comes.
        const float cached = mCache[static_cast<std::size_t>(e)];
        return cached == kUnset ? 0.0f : cached;
    };
    const auto length = [&](int e) {
        const float cached = mCache[static_cast<std::size_t>(e)];
        return cached == kUnset ? 0.0f : std::trunc(cached);
    };
    switch (entry)
    {
    case kSustain:
        SetCentreY(3, h - level(kSustain));
        break;
    case kPeak:
        SetCentreY(2, h - level(kPeak));
        break;
    case kInitialPeak:
        SetCentreY(1, h - level(kInitialPeak));
        break;
    case kReleaseLevel:
        SetCentreY(4, h - level(kReleaseLevel));
        // Without its own start level the curve begins at the height where the release ends.
        if (!mHasAmplitudeStart)
            SetCentreY(0, h - level(kReleaseLevel));
        break;
    case kAmplitudeStart:
        SetCentreY(0, h - level(kAmplitudeStart));
        [[fallthrough]];
    case kDelay:
        // An unbound delay must be tested for here, since in bipolar mode UpdateChildrenBounds
        // caches half the height for unbound entries and point 1 would be pushed right by that
        // amount.
        SetCentreX(1, IsBound(kDelay) ? length(kDelay) : 0.0f);
        [[fallthrough]];
    case kAttack:
        SetCentreX(2, static_cast<float>(CentreX(1)) + length(kAttack));
        [[fallthrough]];
    case kDecay:
        SetCentreX(3, static_cast<float>(CentreX(2)) + length(kDecay));
        [[fallthrough]];
    case kRelease:
    {
        const float release = level(kRelease);
        // The release starts after the sustain stretch. For example, attack 40, decay 30, sustain
        // width 10 and release 20 put points 2, 3 and 4 at 40, 70 and 100. The sum is truncated as
        // a whole because the sustain width may have a fraction as well.
        SetCentreX(4, static_cast<float>(CentreX(3)) + std::trunc(mSustainWidth + release));
        break;
    }
    default:
        break;
    }
    repaint();
}

void ADSREnvelope::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // The sustain size is a share of one segment of the full width: size 1 on a width of 400 gives
    // 100 pixels with a delay and about 133 without.
    mSustainWidth = static_cast<float>(w * mSustainSize * (mHasDelay ? 0.25 : 1.0 / 3.0));
    // Point size follows the height relative to the one recorded after loading. At half that
    // height and a scale of 1 it is 32; the lower bound of 1 avoids a division by 0.
    const float p = h / static_cast<float>(std::max(mReferenceHeight, 1)) * 64.0f * mWidgetsScale;
    if (p > 64.0f)
        return;
    // Sizes come before the values below, because levels are computed from the point height and
    // centres from the point width.
    for (auto& point : mPoints)
        point->setBounds(point->getX(), point->getY(), static_cast<int>(p), static_cast<int>(p));
    for (int entry = 0; entry < kEntryCount; ++entry)
    {
        if (IsBound(entry))
            UpdatePointValue(entry);
        else if (entry == kPeak)
            mCache[static_cast<std::size_t>(entry)] = h - static_cast<float>(mPoints[0]->getHeight() / 2);
        else
            mCache[static_cast<std::size_t>(entry)] = mBipolar ? h / 2.0f : 0.0f;
        PlacePoints(entry);
    }
    mPoints[0]->SetRelativeX(0);
    repaint();
}

void ADSREnvelope::UpdateViewFromModel(std::uint32_t id)
{
    if (id == kNoParam)
        return;
    // The search goes on after a match, as one parameter may serve several entries. For curve and
    // feedback entries PlacePoints moves nothing and just repaints.
    for (int entry = 0; entry < kEntryCount; ++entry)
        if (IdOf(entry) == id && UpdatePointValue(entry))
            PlacePoints(entry);
}

// ---- Status ------------------------------------------------------------------------------------------

void ADSREnvelope::ApplyPointVisibility()
{
    for (auto& point : mPoints)
    {
        point->setVisible(mStatus == 3);
        point->setEnabled(mStatus == 3);
    }
    if (!mHasAmplitudeStart)
    {
        mPoints[0]->setVisible(false);
        mPoints[0]->setEnabled(false);
    }
    // Without a delay point 1 sits at x 0 on point 2's path: it is never shown, initialPeak or not.
    if (!mHasDelay)
        mPoints[1]->setVisible(false);
}

// Switches how the envelope takes part among overlapping ones: 0 sends it behind its siblings,
// other values bring it to the front without taking keyboard focus, and 3 makes it editable.
void ADSREnvelope::SetStatus(int status)
{
    mStatus = status;
    if (status == 0)
        toBack();
    else
        toFront(false);
    // Has to follow the assignment of mStatus, which the position code reads to decide whether
    // there is anything to send.
    if (status == 3)
        SendLastPointPosition();
    ApplyPointVisibility();
    repaint();
}

// Right edge of the last point as a share of the parent's width, so an edge at 150 in a parent of
// 600 gives 0.25. Returns 0 when the envelope is hidden or its status is neither 2 nor 3, and the
// caller's value when the point touches the left edge.
float ADSREnvelope::LastPointRatio(float atLeftEdge) const
{
    if ((mStatus != 2 && mStatus != 3) || !isVisible())
        return 0.0f;
    const DraggablePoint& last = *mPoints[4];
    if (last.getX() <= 0)
        return atLeftEdge;
    const juce::Component* parent = getParentComponent();
    const int width = parent != nullptr ? parent->getWidth() : getWidth();
    return width > 0 ? static_cast<float>(last.getRight()) / static_cast<float>(width) : 0.0f;
}

void ADSREnvelope::SendLastPointPosition()
{
    // Repeats the test from LastPointRatio so that an envelope in the background stays silent
    // instead of sending its 0.
    if ((mStatus != 2 && mStatus != 3) || !isVisible())
        return;
    // Listeners of the signal are given 0.3 for a last point at the left edge.
    UI::EmitSignal(&mSendLastPtPosition, static_cast<double>(LastPointRatio(0.3f)));
}

void ADSREnvelope::UpdateAfterChildrenLoading()
{
    for (auto& point : mPoints)
        DraggablePoint::ApplyPointStyle(*point, mPointStyle);
    if (mSustainStyle == kSustainImage)
        mPoints[3]->SetDisplayImage(true);
    // Fixes the height against which points, line and glow are scaled from now on, so it must be
    // set before UpdateChildrenBounds runs below.
    mReferenceHeight = std::max(getHeight(), 1);
    mStatus = 3;
    toFront(false);
    SendLastPointPosition();
    ApplyPointVisibility();
    repaint();
    UpdateChildrenBounds();
}

// Claims the mouse on visible points alone. Clicks elsewhere fall through to whatever lies behind,
// which matters when several envelopes are stacked in the same area.
bool ADSREnvelope::hitTest(int x, int y)
{
    if (mStatus != 3)
        return false;
    for (const auto& point : mPoints)
        if (point->isVisible() && point->getBounds().contains(x, y))
            return true;
    return false;
}

// Gives access to points 1 to 4; point 0 and numbers out of range yield null. The envelope keeps
// ownership.
IScrollDraggedPoint* ADSREnvelope::GetDraggablePoint(int index)
{
    return index >= 1 && index <= 4 ? mPoints[static_cast<std::size_t>(index)].get() : nullptr;
}

// ---- Gestures ------------------------------------------------------------------------------------------

void ADSREnvelope::PointPressed(DraggablePoint&, int k, juce::Point<int>, const juce::MouseEvent&)
{
    if (k == 0 && !mHasAmplitudeStart)
        return;
    if (IsBound(kEditedPoint))
    {
        // Numbers the points from the first one that can be dragged. Without a start level point 1
        // becomes 0, so with three segments point 4 becomes 3 and is written as 3 times 1/3, the
        // top of the range.
        const int n = mHasAmplitudeStart ? k : k - 1;
        Write(kEditedPoint, static_cast<float>(n) * (mHasDelay ? 0.25f : 1.0f / 3.0f), false);
        EmitDiscreteParameterValueChanged(n);
    }
    // The left neighbour stays put during the drag, so its position at the press is the origin
    // from which PointDragged measures the segment length.
    if (k > 0)
        mAnchorX = CentreX(k - 1);
}

// Limits a dragged point's x. In a plain drag it may go from its left neighbour to the right edge,
// as later points move along with it. With shift the right neighbour stays fixed for points 1 to
// 3, so the segments on both sides must fit between 0 and one full length. The two output
// arguments name the time entries before and after the point, or -1.
int ADSREnvelope::ClampDragX(int k, int x, bool shiftDrag, int& primary, int& secondary) const
{
    primary = secondary = -1;
    if (k <= 0)
        return 0;
    const int w = getWidth();
    const int upper = shiftDrag && k <= 3 ? CentreX(k + 1) : w;
    int result = x < upper ? std::max(x, CentreX(k - 1)) : upper;
    static constexpr int kPrimary[5] = {-1, kDelay, kAttack, kDecay, kRelease};
    static constexpr int kSecondary[5] = {-1, kAttack, kDecay, kRelease, -1};
    primary = kPrimary[k];
    secondary = kSecondary[k];
    if (!shiftDrag)
        return result;
    const int length = static_cast<int>(SegmentLength());
    int low = 0;
    int high = w;
    switch (k)
    {
    case 1:
        low = CentreX(2) - length;
        high = length;
        break;
    // Example: with points 1 and 3 at 0 and 150 and a segment length of 100, point 2 must stay
    // between 50 and 100. An x of 120 gives 100 and an x of 20 gives 50.
    case 2:
        low = CentreX(3) - length;
        high = CentreX(1) + length;
        break;
    case 3:
        low = CentreX(4) - length;
        high = CentreX(2) + length;
        break;
    default:
        low = CentreX(3);
        high = CentreX(3) + length;
        break;
    }
    low = std::clamp(low, 0, w);
    high = std::clamp(high, 0, w);
    // The upper limit is tested first and wins if the two limits should cross.
    return result >= high ? high : std::max(result, low);
}

// Turns the mouse position into parameter values. The distance to the left neighbour sets the time
// before the point, the height sets its level, and with shift the time after the point is changed
// as well so that the right neighbour keeps its place.
void ADSREnvelope::PointDragged(DraggablePoint& point, int k, juce::Point<int> centre, const juce::MouseEvent& event)
{
    if (k == 0 && !mHasAmplitudeStart)
        return;
    const bool shift = mShiftDragEnable && event.mods.isShiftDown();
    int primary = -1;
    int secondary = -1;
    const int x = ClampDragX(k, centre.x, shift, primary, secondary);
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float length = std::max(SegmentLength(), 1.0f);
    const float ds = (k == 4 && mSustainStyle == kSustainLine) ? mSustainWidth : 0.0f;
    // With the anchor at 100, x at 130 and a segment length of 100 this gives 0.3; a right
    // neighbour at 180 gives 0.5 for the part after the point. For the last point the sustain
    // stretch is taken off, since it is not part of the release time.
    float f1 = std::clamp((static_cast<float>(x - mAnchorX) - ds) / length, 0.0f, 1.0f);
    float f2 = 0.0f;
    if (shift)
        f2 = std::clamp(((k == 4 ? w : static_cast<float>(CentreX(k + 1))) - static_cast<float>(x) - ds) / length, 0.0f,
                        1.0f);
    SetDragInfo(static_cast<int>((k > 0 ? static_cast<float>(CentreX(k - 1)) : 0.0f) + w * 0.25f * f1), k, event);
    // Rates run opposite to lengths, so the fractions are turned round here, after SetDragInfo has
    // used the length for its position.
    if (mUsingRates)
    {
        f1 = 1.0f - f1;
        f2 = 1.0f - f2;
    }
    const float p = static_cast<float>(point.getHeight());
    const float y = static_cast<float>(centre.y);
    // Reverses the level formula in UpdatePointValue. With height 200 and points 20 high, y 105
    // gives 95 / 190 = 0.5, and in bipolar mode y 100 gives 90 / 180 = 0.5.
    const float lv = std::clamp(
        mBipolar ? (h - y - p / 2.0f) / std::max(h - p, 1.0f) : (h - y) / std::max(h - p / 2.0f, 1.0f), 0.0f, 1.0f);
    // Reverses the time formula in UpdatePointValue. With linear time the fraction refers to the
    // mapped maximum, so 0.25 of a range up to 10 is 2.5, which is then converted back to a
    // normalised value.
    const auto time = [&](int entry, float fraction) {
        if (!mLinearTime)
            return fraction;
        const ParamMapping m = MappingOf(entry);
        return m.MappedToNormalized(m.NormalizedToMapped(1.0f) * fraction);
    };
    const auto refresh = [&](int entry) { UpdatePointValue(entry); };
    // Writing parameters runs callbacks, and one of them could destroy this component. The pointer
    // becomes null in that case and the listeners below are not called.
    const juce::Component::SafePointer<ADSREnvelope> alive(this);
    switch (k)
    {
    case 0:
        Write(kAmplitudeStart, lv, true);
        break;
    case 1:
        if (IsBound(kDelay))
        {
            if (shift)
            {
                // Both times must be in the cache before PlacePoints rebuilds the chain. If the
                // delay grew while the old attack length was still cached, point 2 would slide to
                // the right instead of staying in place.
                Write(kAttack, time(kAttack, f2), false);
                refresh(kAttack);
            }
            Write(kDelay, time(kDelay, f1), !shift);
            if (shift)
            {
                refresh(kDelay);
                PlacePoints(kDelay);
            }
        }
        Write(kInitialPeak, lv, true);
        break;
    case 2:
    case 3:
    {
        const int before = k == 2 ? kAttack : kDecay;
        const int after = k == 2 ? kDecay : kRelease;
        if (shift)
        {
            Write(after, time(after, f2), false);
            refresh(after);
        }
        Write(before, time(before, f1), !shift);
        if (shift)
        {
            refresh(before);
            // Moves this one point directly rather than through PlacePoints, which would recompute
            // the points to its right and could shift them through rounding.
            SetCentreX(k, static_cast<float>(CentreX(k - 1)) + std::trunc(mCache[static_cast<std::size_t>(before)]));
            repaint();
        }
        Write(k == 2 ? kPeak : kSustain, lv, true);
        break;
    }
    default:
        Write(kRelease, time(kRelease, f1), true);
        Write(kReleaseLevel, lv, true);
        break;
    }
    if (alive == nullptr)
        return;
    NotifyListeners([&](UI::ISmartComponentListener* listener) { listener->OnMouseDrag(this, event); });
}

void ADSREnvelope::PointReleased(DraggablePoint&, int k, juce::Point<int>, const juce::MouseEvent& event)
{
    // Closes the edit for point 0 as well, although listeners are not told about that point.
    EndUserEdit();
    if (k != 0)
        NotifyListeners([&](UI::ISmartComponentListener* listener) { listener->OnMouseUp(this, event); });
}

// ---- Painting ------------------------------------------------------------------------------------------

float ADSREnvelope::BendEndingAt(int point) const
{
    const auto cached = [&](int entry) { return mCache[static_cast<std::size_t>(entry)]; };
    switch (point)
    {
    case 2:
        return IsBound(kAttCurve) ? cached(kAttCurve) : 0.0f;
    case 3:
        return IsBound(kDecCurve) ? cached(kDecCurve) : static_cast<float>(mFakeDecayReleaseCurve);
    case 4:
        if (IsBound(kRelCurve))
            return cached(kRelCurve);
        return static_cast<float>(mFakeReleaseCurve != 0.0 ? mFakeReleaseCurve : mFakeDecayReleaseCurve);
    default:
        return 0.0f;
    }
}

// Builds the curve through the five points and also finds the x at which the running segment
// reaches the feedback value. That search happens here because a bent segment is already being
// walked pixel by pixel.
juce::Path ADSREnvelope::BuildLinePath(float& dotX) const
{
    const float h = static_cast<float>(getHeight());
    const int p = static_cast<int>(mCache[kFeedbackPhase] == kUnset ? 0.0f : mCache[kFeedbackPhase]);
    // The point at which the running phase ends: phases 1 to 3 end at the point of the same
    // number, sustain (4) stays at point 3 and release (5) ends at point 4.
    const int d = p <= 3 ? p : (p == 4 ? 3 : p - 1);
    dotX = (d >= 0 && d <= 4) ? static_cast<float>(CentreX(d)) : 0.0f;
    const float feedback = mCache[kFeedbackValue] == kUnset ? 0.0f : mCache[kFeedbackValue];
    juce::Path path;
    path.startNewSubPath(static_cast<float>(CentreX(0)), static_cast<float>(CentreY(0)));
    for (int i = 1; i <= 4; ++i)
    {
        const float xi = static_cast<float>(CentreX(i));
        const float yi = static_cast<float>(CentreY(i));
        if (i == 4 && mSustainStyle == kSustainLine)
            path.lineTo(static_cast<float>(CentreX(3)) + mSustainWidth, static_cast<float>(CentreY(3)));
        const float k = BendEndingAt(i);
        // Taken from the path rather than from the previous point, because the release may start
        // at the end of the sustain line.
        const juce::Point<float> start = path.getCurrentPosition();
        // A bend of 0 would divide 0 by 0 in the formula below, and a segment without width has no
        // pixels to step through.
        if (k == 0.0f || !(xi > start.x))
        {
            path.lineTo(xi, yi);
            continue;
        }
        const float span = xi - start.x;
        const int n = static_cast<int>(span);
        // Limits the feedback height to the range of this segment, so that a value slightly
        // outside it still meets the curve at one end.
        const float yf = std::clamp(h - feedback, std::min(start.y, yi), std::max(start.y, yi));
        const float denominator = std::expm1(k);
        float previousY = start.y;
        for (int j = 1; j <= n; ++j)
        {
            // Runs from the start height at j = 0 to the end height at j = span. Halfway along, a
            // bend of 2 has covered about 27 percent of the height difference and a bend of -2
            // about 73 percent.
            const float y = start.y + (yi - start.y) * std::expm1(k * static_cast<float>(j) / span) / denominator;
            path.lineTo(start.x + static_cast<float>(j), y);
            // The product is 0 or negative when the feedback height lies between two neighbouring
            // samples or on one of them.
            if (i == d && ((previousY - yf) * (y - yf) <= 0.0f))
                dotX = start.x + static_cast<float>(j);
            previousY = y;
        }
        // Ends exactly on the point even when a fractional sustain width leaves a remainder
        // smaller than a pixel.
        path.lineTo(xi, yi);
    }
    // Sustain shares point 3 with the decay, so the loop may have set an x on the decay curve. The
    // dot has to rest at the sustain point instead.
    if (p == 4)
        dotX = static_cast<float>(CentreX(3));
    return path;
}

// Paints from back to front: background, filled area, glow, line and feedback dot. Colour and
// opacity follow the status, and a disabled envelope or parent takes the disable colour if that is
// not transparent.
void ADSREnvelope::PaintBackground(juce::Graphics& g)
{
    if (!mBackgroundColour.isTransparent())
        g.fillAll(mBackgroundColour);
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    juce::Colour line;
    const bool disabled = !isEnabled() || (getParentComponent() != nullptr && !getParentComponent()->isEnabled());
    if (disabled && !mDisableColour.isTransparent())
        line = mDisableColour;
    else if (mStatus == 0)
        line = mDefaultColour;
    else if (mStatus == 1)
        line = mForegroundColour.withAlpha(static_cast<juce::uint8>(0x4C));
    else if (mStatus == 2)
        line = mHighlightColour.withAlpha(static_cast<juce::uint8>(0x99));
    else
        line = mForegroundColour;
    const float r = h / static_cast<float>(std::max(mReferenceHeight, 1));
    const int phase = static_cast<int>(mCache[kFeedbackPhase] == kUnset ? 0.0f : mCache[kFeedbackPhase]);
    const int d = phase <= 3 ? phase : (phase == 4 ? 3 : phase - 1);
    // The point at which the running phase starts. Sustain starts and ends at point 3; release
    // runs from 3 to 4. Phase 0 gives -1, so the curve is drawn without a dot.
    const int c = phase <= 3 ? phase - 1 : (phase == 4 ? 3 : phase - 2);
    if (d < 0 || d > 4)
        return;
    float dotX = 0.0f;
    const juce::Path path = BuildLinePath(dotX);
    const juce::Colour fillColour = mStatus == 2 ? mHighlightColour : mForegroundColour;
    if (mFillBelow && mStatus >= 1)
    {
        // Works on a copy, because closing the outline along the bottom edge would otherwise add
        // those edges to the stroked line.
        juce::Path area(path);
        area.lineTo(static_cast<float>(CentreX(4)), h);
        area.lineTo(0.0f, h);
        area.closeSubPath();
        const double a = mPrettyAlpha ? mPrettyAlphaAmount : (mStatus == 3 ? 0.1 : 0.2);
        const juce::Colour top = fillColour.withAlpha(AlphaByte(a));
        if (mPrettyAlpha)
            g.setGradientFill(juce::ColourGradient(top, 0.0f, 0.0f, fillColour.withAlpha(static_cast<juce::uint8>(0)),
                                                   0.0f, 0.9f * h, false));
        else
            g.setColour(top);
        g.fillPath(area);
    }
    const float thickness = r * static_cast<float>(mLineThickness);
    // Drawn before the stroke so that the line stays crisp on top of its glow.
    if (mStatus == 3 && mDrawGlow)
        CSingleton<ZLookAndFeel>::GetInstance()->DrawGlow(g, path, r * 32.0f, line);
    g.setColour(line);
    g.strokePath(path, juce::PathStrokeType(thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    if (phase < 1 || phase > 5 || c < 0 || c > 4)
        return;
    juce::Colour dot = mStatus == 2 ? mHighlightColour : mForegroundColour;
    if (mStatus != 3)
        dot = dot.withAlpha(static_cast<juce::uint8>(std::min(255, juce::roundToInt(dot.getAlpha() * 0.4f))));
    const float kd = d >= 2 ? BendEndingAt(d) : 0.0f;
    const float xc = static_cast<float>(CentreX(c));
    const float yc = static_cast<float>(CentreY(c));
    // The release moves the dot only after the sustain line, so that width is added to the start
    // and taken off the distance covered.
    const float b = (d == 4 && mSustainStyle == kSustainLine) ? mSustainWidth : 0.0f;
    const float dx = static_cast<float>(CentreX(d)) - xc - b;
    const float dy = static_cast<float>(CentreY(d)) - yc;
    float x = 0.0f;
    float y = 0.0f;
    if (!IsBound(kFeedbackValue))
    {
        const float q = mCache[kFeedbackPosition] == kUnset ? 0.0f : mCache[kFeedbackPosition];
        x = xc + b + dx * q;
        // Uses the same exponential as BuildLinePath, which keeps the dot on the drawn curve. At q
        // = 0.5 and a bend of 2 it has covered about 27 percent of the height.
        y = kd != 0.0f ? yc + dy * std::expm1(kd * q) / std::expm1(kd) : yc + dy * q;
    }
    else
    {
        y = h - mCache[kFeedbackValue];
        // The height is given here and x must be found. A straight slope can be solved directly; a
        // bent one uses the crossing found while building the path, and so does a flat one, where
        // dividing by dy would fail.
        x = (kd != 0.0f || dy == 0.0f) ? dotX : xc + b + (y - yc) / dy * dx;
    }
    const float size = r * 25.6f * mWidgetsScale;
    g.setColour(dot);
    g.fillEllipse(x - size / 2.0f, y - size / 2.0f, size, size);
    juce::ignoreUnused(w);
}
} // namespace Veloran::JuceVeloranLib
