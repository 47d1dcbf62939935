/*
 * Lays an equaliser or filter curve with draggable handles over the spectrum of the base class,
 * and turns handle movements into parameter edits. Create sorts the parameter ids into a Setup,
 * the constructor binds them and sizes the per-curve arrays, and ReadAttributes then applies the
 * styling. A parameter change either stores curve data at once or raises mRecompute for the next
 * timer tick. PublishEQFrame gathers curves, fills and handles into an EQFrame and puts it in
 * place under mEQLock. The OpenGL and the juce::Graphics renderers draw from that frame while they
 * hold the same lock, so a change shows only once it is published.
 */
#include "juceveloranlib/src/widgets/spectrum/EQSpectrum.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Components/GLDrawing.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"
#include "juceveloranlib/src/widgetbases/Easing.h"
#include "juceveloranlib/src/widgets/filterScreen/ScreenParams.h"
#include "juceveloranlib/src/widgets/spectrum/SpectrumAttributes.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;
using namespace juce::gl;

namespace
{
constexpr juce::uint32 kDefaultCurveColour = 0xFFFFE4C4u;
// Before scaling. FindHandleAt and IsHandleLit both use it, so the area that lights a handle under
// the pointer is the area that grabs it.
constexpr float kHandleRadius = 20.0f;

// The order fixes the role numbers: handle k finds its frequency at 3k, its gain at 3k + 1 and its
// curve or Q at 3k + 2, so the bell's gain is role 4. A new order here would send edits to the
// wrong parameters.
const char* const kEQNames[] = {"Low Shelf Frequency",  "Low Shelf Gain",  "Low Shelf Curve",
                                "Bell Frequency",       "Bell Gain",       "Bell Q",
                                "High Shelf Frequency", "High Shelf Gain", "High Shelf Curve"};
// A resonance must directly follow its frequency, because the handle code reaches it as the
// frequency's role plus one.
const char* const kFilterNames[] = {"Low Pass Frequency", "Low Pass Resonance", "High Pass Frequency",
                                    "High Pass Resonance"};
const char* const kSimpleNames[] = {"High Pass Frequency", "Low Pass Frequency"};
const std::string kEditedBand = "Edited_Band";
const std::string kStreamPrefix = "Spectrum Stream";

// A whole decimal number and nothing else.
bool ParseInt(std::string_view text, int& value)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // The number must use up the whole trimmed text: " 12 " gives 12, while "12a", "+3" and an
    // empty text fail. After "12a" the value has already been overwritten, so callers may use it
    // only when the result is true.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The ids of a mode's parameters placed by their names: roles first, then
// the streams by number, then the edited band.
struct NamedParams
{
    std::vector<std::uint32_t> mRoles;
    std::vector<std::uint32_t> mStreams;
    std::uint32_t mEditedBand = IParameterController::kNoParam;
};

// Matches titles exactly, so the order of the parameters in the markup does not matter here. A
// title that fits no role, stream or permitted edited band is an error, as is a role or stream
// left without a parameter. When a title occurs twice, the later id takes the place.
NamedParams PlaceByName(const UI::ParametersAttributes& params, const std::string& name, const char* const* roles,
                        std::size_t roleCount, std::size_t streams, bool allowEditedBand, const std::string& mode)
{
    NamedParams placed;
    placed.mRoles.assign(roleCount, IParameterController::kNoParam);
    placed.mStreams.assign(streams, IParameterController::kNoParam);
    const std::vector<std::uint32_t>& ids = params.mIds;
    const std::size_t named = static_cast<std::size_t>(
        std::count_if(params.mTitles.begin(), params.mTitles.end(), [](const std::string& t) { return !t.empty(); }));
    // Also guarantees one title for each id, which the loop below relies on when it indexes both
    // lists with i.
    if (named != ids.size() || params.mTitles.size() != ids.size())
        VELORAN_THROW(name + ": Each parameter must be named.");
    const std::string unknown = name + ": unknown parameter for " + mode + " mode.";
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        const std::string& title = params.mTitles[i];
        const auto role = std::find_if(roles, roles + roleCount, [&](const char* r) { return title == r; });
        if (role != roles + roleCount)
        {
            placed.mRoles[static_cast<std::size_t>(role - roles)] = ids[i];
            continue;
        }
        if (allowEditedBand && title == kEditedBand)
        {
            placed.mEditedBand = ids[i];
            continue;
        }
        int k = 0;
        // "Spectrum Stream", one separating character, the stream's number.
        if (title.size() > kStreamPrefix.size() + 1 && title.compare(0, kStreamPrefix.size(), kStreamPrefix) == 0 &&
            ParseInt(std::string_view(title).substr(kStreamPrefix.size() + 1), k))
        {
            // Stream numbers start at 1: with two streams, "Spectrum Stream 2" fills slot 1, and
            // the numbers 0 and 3 end here.
            if (k < 1 || static_cast<std::size_t>(k) > streams)
                VELORAN_THROW(name + ": stream number " + std::to_string(k) + " of " + title + " is not within 1 .. " +
                              std::to_string(streams) + ".");
            placed.mStreams[static_cast<std::size_t>(k - 1)] = ids[i];
            continue;
        }
        VELORAN_THROW(unknown);
    }
    // A slot that still holds kNoParam was never named. The edited band is not checked, so it
    // stays optional.
    for (std::size_t r = 0; r < roleCount; ++r)
        if (placed.mRoles[r] == IParameterController::kNoParam)
            VELORAN_THROW(name + ": parameter " + roles[r] + " is missing for " + mode + " mode.");
    for (std::size_t s = 0; s < streams; ++s)
        if (placed.mStreams[s] == IParameterController::kNoParam)
            VELORAN_THROW(name + ": parameter " + kStreamPrefix + " " + std::to_string(s + 1) + " is missing for " +
                          mode + " mode.");
    return placed;
}

// The base class gets this list with just the number of streams beside it, so the streams have to
// come first. The width and edited band are appended only when they exist, which keeps kNoParam
// from them out of the bindings.
std::vector<std::uint32_t> BindingOrder(const EQSpectrum::Setup& setup)
{
    std::vector<std::uint32_t> ids = setup.mStreams;
    ids.insert(ids.end(), setup.mModeParams.begin(), setup.mModeParams.end());
    if (setup.mWidthParam != IParameterController::kNoParam)
        ids.push_back(setup.mWidthParam);
    if (setup.mEditedBand != IParameterController::kNoParam)
        ids.push_back(setup.mEditedBand);
    return ids;
}
} // namespace

// ---- ColourAnimation -----------------------------------------------------------------------------

juce::Colour ColourAnimation::Step()
{
    // mStep is -1 at rest and counts from 0 to mSteps during a fade, so a fade takes mSteps + 1
    // calls. With mSteps = 4 the easing receives 0, 0.25, 0.5, 0.75 and 1, and the fifth call puts
    // the animation to rest.
    if (mStep < 0)
        return mCurrent;
    const float t = ApplyEasing(static_cast<float>(mStep) / static_cast<float>(std::max(mSteps, 1)), mEasing);
    // The clamp keeps the blend between the two colours even if an easing leaves the range 0 to 1.
    mCurrent = mStart.interpolatedWith(mTarget, std::clamp(t, 0.0f, 1.0f));
    ++mStep;
    if (mStep > mSteps)
    {
        // The next fade then departs from the colour just reached.
        mStart = mTarget;
        mStep = -1;
    }
    return mCurrent;
}

void ColourAnimation::StartTowards(juce::Colour colour)
{
    // A fade that is redirected while it runs continues from the colour on screen and does not
    // jump back to its old start.
    if (mStep >= 0)
        mStart = mCurrent;
    // An animation at rest that is asked for the colour it already has stays at rest, so no
    // needless frames follow.
    if (colour != mTarget)
    {
        mTarget = colour;
        mStep = 0;
    }
}

void ColourAnimation::JumpTo(juce::Colour colour)
{
    // All three colours are set, so a running fade ends here and a later StartTowards begins from
    // this colour.
    mStart = mCurrent = mTarget = colour;
    mStep = -1;
}

// ---- Creation ------------------------------------------------------------------------------------

EQSpectrum::EQSpectrum(const std::string& name, UI::IParameterControllerGenerator* generator, const Setup& setup,
                       UI::ISampleStreamSource* streams)
    : Spectrum(name, generator, BindingOrder(setup), setup.mStreams.size(), 4.0f, streams), mCurveMode(setup.mMode),
      mModeParams(setup.mModeParams), mWidthParam(setup.mWidthParam), mEditedBand(setup.mEditedBand)
{
    // Feedback mode has one curve for each feedback parameter. The other modes keep a single curve
    // at index 0, which ComputeCurves fills in the two force modes.
    SetNbFilterCurves(mCurveMode == CurveMode::kFeedback ? mModeParams.size() : 1);
    RegisterEQSlots();
}

EQSpectrum::~EQSpectrum()
{
    // A component destroyed in the middle of a drag would otherwise leave its parameter gestures
    // open.
    EndGestures();
}

// Feedback mode takes its ids by position, the other modes by name. An unknown mode returns null,
// while too few or wrongly named parameters throw. The attributes are read after construction,
// because ReadAttributes needs the number of curves that the constructor sets.
std::unique_ptr<UI::SmartComponent> EQSpectrum::Create(const XmlTools::Node* node, const std::string& name,
                                                       UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const SpectrumAttributes a(node, name, context);
    const std::uint64_t n = UI::GetRequiredAttributeAs<std::uint64_t>("nb-spectrum-streams", node, a.mStyle,
                                                                      context.mNumericConstants, "", 64);
    const bool editedBand = a.Flag("edited-band-param", false);
    const std::string mode =
        UI::GetRequiredAttribute("filter-curve-type", node, a.mStyle, context.mStringConstants, name);
    const std::size_t total = params.mIds.size();
    const std::size_t c = editedBand ? 1 : 0;
    Setup setup;
    std::size_t colourCount = n;
    if (mode == "feedback")
    {
        const std::uint64_t f = UI::GetRequiredAttributeAs<std::uint64_t>("nb-filter-feedbacks", node, a.mStyle,
                                                                          context.mNumericConstants, "", 64);
        // The ids are laid out as n streams, f feedbacks and the width at the very end: 2 streams
        // and 3 feedbacks need at least 6 ids.
        if (total < n + f + 1)
            VELORAN_THROW(name + ": not enough stream/feedback parameters provided. " + "nb-spectrum-streams" + " = " +
                          std::to_string(n) + " . " + "nb-filter-feedbacks" + " = " + std::to_string(f));
        setup.mMode = CurveMode::kFeedback;
        setup.mStreams.assign(params.mIds.begin(), params.mIds.begin() + static_cast<std::ptrdiff_t>(n));
        setup.mModeParams.assign(params.mIds.begin() + static_cast<std::ptrdiff_t>(n),
                                 params.mIds.begin() + static_cast<std::ptrdiff_t>(n + f));
        setup.mWidthParam = params.mIds.back();
        colourCount = total;
    }
    else if (mode == "force-eq" || mode == "force-filter" || mode == "simple-hp-lp")
    {
        const char* const* roles = kEQNames;
        std::size_t count = 9;
        std::string shortage = "force EQ";
        setup.mMode = CurveMode::kForceEQ;
        if (mode == "force-filter")
        {
            roles = kFilterNames;
            count = 4;
            shortage = "force Filter";
            setup.mMode = CurveMode::kForceFilter;
        }
        else if (mode == "simple-hp-lp")
        {
            roles = kSimpleNames;
            count = 2;
            shortage = "Hp Lp";
            setup.mMode = CurveMode::kSimple;
        }
        // Force EQ with 2 streams and an edited band needs 2 + 9 + 1 = 12 parameters. This is only
        // a lower limit; PlaceByName then checks the names one by one.
        const std::size_t needed = n + count + (setup.mMode == CurveMode::kSimple ? 0 : c);
        if (total < needed)
            VELORAN_THROW(name + ": not enough spectrum stream + " + shortage + " parameters provided.");
        // The simple mode does not accept an edited band, so a parameter with that name counts as
        // unknown there.
        const NamedParams placed = PlaceByName(params, name, roles, count, n, setup.mMode != CurveMode::kSimple, mode);
        setup.mStreams = placed.mStreams;
        setup.mModeParams = placed.mRoles;
        // Without the flag a parameter named Edited_Band passes the name check but is not bound.
        if (editedBand)
            setup.mEditedBand = placed.mEditedBand;
    }
    else
    {
        // No widget: the builder reports the element it could not make.
        return nullptr;
    }
    if (setup.mStreams.empty())
        VELORAN_THROW(name + ": Stream parameter ID is mandatory.");
    auto spectrum = std::make_unique<EQSpectrum>(name, context.mControllerGenerator, setup, context.mSampleStreams);
    spectrum->ReadAttributes(node, name, context, colourCount);
    // The simple mode offers the grabbed handle's value to the parameter tooltips.
    if (setup.mMode == CurveMode::kSimple)
        UI::RegisterParamTooltip(spectrum.get(), *spectrum, context.mTooltipManager, params);
    return spectrum;
}

// Gives all per-curve arrays the same length and resets their contents. Code elsewhere checks a
// curve number against mCurveData alone and then indexes the other arrays with it, so a new
// per-curve array must be sized here too.
void EQSpectrum::SetNbFilterCurves(std::size_t count)
{
    mCurveData.assign(count, {});
    mCurveColours.assign(count, juce::Colour(kDefaultCurveColour));
    mThicknesses.assign(count, 4.0f);
    mFillingAlphas.assign(count, 0.0f);
    mDisplayed.assign(count, true);
    mActive.assign(count, true);
    mCurveAnimations.assign(count, ColourAnimation{});
}

void EQSpectrum::ReadAttributes(const XmlTools::Node* node, const std::string& name, UI::UIBuilderContext& context,
                                std::size_t colourCount)
{
    Spectrum::ReadAttributes(node, name, context, colourCount);
    const SpectrumAttributes a(node, name, context);
    const std::size_t curves = mCurveData.size();
    const float thickness = a.Float("filter-curve-thickness", 4.0f);
    for (std::size_t i = 0; i < curves; ++i)
    {
        // A single curve reads the plain attribute name; with three curves the names end in -1, -2
        // and -3.
        const std::string suffix = curves >= 2 ? "-" + std::to_string(i + 1) : "";
        mCurveColours[i] = a.Colour("filter-color" + suffix, mCurveColours[i]);
        const std::string alpha = "filter-use-filling-alpha" + suffix;
        mFillingAlphas[i] =
            UI::GetAttributeOrDefault<float>(alpha, node, a.mStyle, 0.0f, context.mNumericConstants, 255.0f);
        // The shared thickness applies first, and a curve's own numbered attribute then replaces
        // it.
        mThicknesses[i] = thickness;
        if (curves >= 2)
            if (const XmlTools::Attribute* own = UI::FindAttribute("filter-curve-thickness" + suffix, node, nullptr))
                mThicknesses[i] = static_cast<float>(AttributeReading::LeadingNumber(own, name));
    }
    mRightClickControl = a.Flag("enable-right-click-control", false);
    mFilterMinDb = a.Float("filter-min-db", -30.0f);
    mFilterMaxDb = a.Float("filter-max-db", 20.0f);
    mLegendColour = a.Colour("filter-legend-color", mLegendColour);
    mFillColour = a.Colour("fill-between-filters-color", mFillColour);
    mControlPointsColour = a.Colour("filter-control-points-color", mControlPointsColour);
    const float fade = a.Float("fill-between-filters-fadein", 0.0f);
    // Turns the fade time into timer ticks, rounded down but never below 1: a fade of 100 with a
    // period of 30 takes 3 steps. The default of 0 gives 1.
    mFadeSteps = static_cast<int>(std::trunc(std::max(fade / static_cast<float>(mPullPeriod), 1.0f)));
    if (const XmlTools::Attribute* fill = UI::FindAttribute("fill-between-filters", node, nullptr))
        SetFillBetweenFilters(UI::SubstituteConstants(UI::ValueOf(fill), context.mStringConstants), 1);
    // The step counts are set before any visible fade. The curves' real colours arrive later, when
    // UpdateChildrenBounds jumps to mCurveColours.
    for (ColourAnimation& animation : mCurveAnimations)
    {
        animation.mSteps = mFadeSteps;
        animation.mEasing = 1;
        animation.JumpTo(animation.mTarget);
    }
    mFillAnimation.mSteps = mFadeSteps;
    mFillAnimation.mEasing = 1;
    // Ends the fade that SetFillBetweenFilters may have begun above, so a fill given in the markup
    // does not fade in from this point.
    mFillAnimation.JumpTo(mFillAnimation.mTarget);
}

// Curve numbers in the slots start at 1, and a number without a curve is ignored. The handlers
// finish with PublishEQFrame, because a changed member is not seen by the renderers until a new
// frame carries it.
void EQSpectrum::RegisterEQSlots()
{
    const auto curve = [this](int i) { return i >= 1 && static_cast<std::size_t>(i) <= mCurveData.size(); };
    RegisterSlot<void(int, int)>("DisplayFilter", [this, curve](int i, int show) {
        if (!curve(i))
            return;
        const auto k = static_cast<std::size_t>(i - 1);
        mDisplayed[k] = show > 0;
        // Showing fades in, hiding is immediate. The jump to a transparent colour leaves no
        // animation running, so PublishEQFrame drops the curve in the very next frame, and a later
        // show starts from transparent.
        if (show > 0)
            mCurveAnimations[k].StartTowards(mCurveColours[k]);
        else
            mCurveAnimations[k].JumpTo(mCurveColours[k].withAlpha(0.0f));
        PublishEQFrame();
    });
    RegisterSlot<void(int)>("SetFilterMindB", [this](int value) {
        mFilterMinDb = static_cast<float>(value);
        PublishEQFrame();
    });
    RegisterSlot<void(int)>("SetFilterMaxdB", [this](int value) {
        mFilterMaxDb = static_cast<float>(value);
        PublishEQFrame();
    });
    RegisterSlot<void(const std::string&, int)>("FillBetweenFilters", [this](const std::string& text, int on) {
        SetFillBetweenFilters(text, on);
        PublishEQFrame();
    });
    RegisterSlot<void(const std::string&)>("SetFillBetweenFiltersColor", [this](const std::string& text) {
        mFillColour = ZDrawable::ParseHexColour(text);
        mFillAnimation.StartTowards(mFillColour);
        PublishEQFrame();
    });
    RegisterSlot<void(const std::string&, int)>("SetFilterColor", [this, curve](const std::string& text, int i) {
        if (!curve(i))
            return;
        const auto k = static_cast<std::size_t>(i - 1);
        mCurveColours[k] = ZDrawable::ParseHexColour(text);
        mCurveAnimations[k].StartTowards(mCurveColours[k]);
        PublishEQFrame();
    });
    RegisterSlot<void(const std::string&)>("SetControlPointsColor", [this](const std::string& text) {
        mControlPointsColour = ZDrawable::ParseHexColour(text);
        PublishEQFrame();
    });
}

void EQSpectrum::SetFillBetweenFilters(const std::string& text, int on)
{
    // A text that is not two numbers, or names a curve that does not exist, changes nothing.
    const std::size_t comma = text.find(',');
    int a = 0;
    int b = 0;
    if (comma == std::string::npos || !ParseInt(std::string_view(text).substr(0, comma), a) ||
        !ParseInt(std::string_view(text).substr(comma + 1), b))
        return;
    const int count = static_cast<int>(mCurveData.size());
    if (a < 1 || b < 1 || a > count || b > count)
        return;
    // The text "1,3" becomes the pair (0, 2). The search treats (2, 0) as the same pair, so "3,1"
    // adds no duplicate and can also switch the fill off.
    const std::pair<int, int> pair(a - 1, b - 1);
    const auto found = std::find_if(mFillPairs.begin(), mFillPairs.end(), [&](const std::pair<int, int>& p) {
        return p == pair || (p.first == pair.second && p.second == pair.first);
    });
    if (on != 0 && found == mFillPairs.end())
    {
        // The fade starts only for a pair that is really new; asking again for an existing fill
        // leaves the animation alone.
        mFillPairs.push_back(pair);
        mFillAnimation.StartTowards(mFillColour);
    }
    else if (on == 0 && found != mFillPairs.end())
    {
        mFillPairs.erase(found);
        mFillAnimation.JumpTo(mFillColour.withAlpha(0.0f));
    }
    repaint();
}

// ---- Model ---------------------------------------------------------------------------------------

std::uint32_t EQSpectrum::Role(int role) const
{
    // An index outside the mode's roles gives kNoParam, which EditParameter and ResetParameter
    // ignore.
    return role >= 0 && static_cast<std::size_t>(role) < mModeParams.size()
               ? mModeParams[static_cast<std::size_t>(role)]
               : IParameterController::kNoParam;
}

float EQSpectrum::Norm(std::uint32_t id) const
{
    return ScreenNormalizedValueOf(*this, id);
}

float EQSpectrum::Plain(std::uint32_t id) const
{
    IParameterController* controller = FindScreenController(*this, id);
    // A parameter without a controller reads as 0.
    return controller != nullptr ? controller->GetParamMapping().NormalizedToMapped(Norm(id)) : 0.0f;
}

float EQSpectrum::ColumnFrequency(int column) const
{
    // Takes the frequency from the analyser's own axis, so the filter curve lines up with the
    // spectrum's columns. The axis depends on the sample rate, which is why a new rate calls for a
    // new curve. A negative column gives 0 Hz.
    return column >= 0 ? mAnalyser.GetAxis().EdgeAt(static_cast<std::size_t>(column)) : 0.0f;
}

// Handles the ids of the current mode first and passes the rest to the base class. Feedback data
// is converted at once, while the parameters of the other modes only raise mRecompute: however
// many of them change between two ticks, timerCallback computes one curve.
void EQSpectrum::UpdateViewFromModel(std::uint32_t id)
{
    if (id == IParameterController::kNoParam)
        return;
    if (mCurveMode == CurveMode::kFeedback)
    {
        const auto found = std::find(mModeParams.begin(), mModeParams.end(), id);
        if (found != mModeParams.end())
        {
            const auto k = static_cast<std::size_t>(found - mModeParams.begin());
            const std::vector<std::uint8_t> data = GetParameterController(id).GetData();
            std::vector<float>& values = mCurveData[k];
            // Only whole floats are taken, so 10 bytes give 2 values and the last 2 bytes are
            // dropped. The bytes are copied because the byte buffer must not be read as floats
            // directly.
            values.assign(data.size() / sizeof(float), 0.0f);
            if (!values.empty())
                std::memcpy(values.data(), data.data(), values.size() * sizeof(float));
            double sum = 0.0;
            for (float v : values)
                sum += v;
            // A curve is active while its mean lies below 60. Empty data is inactive, since 0 is
            // not less than 0.
            mActive[k] = sum < 60.0 * static_cast<double>(values.size());
            // A hidden curve keeps its new values without a redraw; DisplayFilter publishes them
            // when the curve is shown.
            if (mDisplayed[k])
                PublishEQFrame();
            return;
        }
        // This component writes the width itself in UpdateChildrenBounds, so its return has
        // nothing to update.
        if (id == mWidthParam)
            return;
    }
    else if (std::find(mModeParams.begin(), mModeParams.end(), id) != mModeParams.end())
    {
        mRecompute = true;
        return;
    }
    // Written by mouseDown and not shown by any curve.
    if (id == mEditedBand)
        return;
    const float rate = mAnalyser.GetSampleRate();
    Spectrum::UpdateViewFromModel(id);
    // A stream's rate builds the axis: the curve and the handles follow its columns.
    if (mAnalyser.GetSampleRate() != rate)
    {
        ComputeCurves();
        PublishEQFrame();
    }
}

void EQSpectrum::UpdateChildrenBounds()
{
    Spectrum::UpdateChildrenBounds();
    const int width = getWidth();
    // Reports the width in pixels to the feedback side. PublishEQFrame draws a curve only if it
    // has exactly one value per column, so data for the old width stays invisible until matching
    // data arrives.
    if (mCurveMode == CurveMode::kFeedback && mWidthParam != IParameterController::kNoParam)
        if (IParameterController* controller = FindScreenController(*this, mWidthParam))
            controller->SetValue(controller->GetParamMapping().MappedToNormalized(static_cast<float>(width)), false);
    if (mCurveMode != CurveMode::kFeedback)
        mRecompute = true;
    // A change of size ends running fades and gives the curves their final colours at once.
    for (std::size_t i = 0; i < mCurveAnimations.size(); ++i)
        mCurveAnimations[i].JumpTo(mCurveColours[i]);
    // With no pair to fill the colour rests at transparent, so the first pair added later fades
    // in.
    mFillAnimation.JumpTo(mFillPairs.empty() ? mFillColour.withAlpha(0.0f) : mFillColour);
    // Computed before publishing: the stored curve still has the old width, and the frame below
    // would leave it out.
    if (mCurveMode == CurveMode::kForceEQ || mCurveMode == CurveMode::kForceFilter)
        ComputeCurves();
    PublishEQFrame();
}

// Rewrites curve 0 with one dB value per column, and only in the two force modes. Feedback curves
// come from their parameters, and the simple outline is built from the handles in PublishEQFrame.
// Nothing is published here; the callers do that afterwards.
void EQSpectrum::ComputeCurves()
{
    const int width = std::max(0, getWidth());
    if (mCurveMode == CurveMode::kForceEQ)
    {
        const auto bands =
            FixedEQBands(Plain(Role(kLowShelfFrequency)), Plain(Role(kLowShelfGain)), Norm(Role(kLowShelfCurve)),
                         Plain(Role(kBellFrequency)), Plain(Role(kBellGain)), Norm(Role(kBellQ)),
                         Plain(Role(kHighShelfFrequency)), Plain(Role(kHighShelfGain)), Norm(Role(kHighShelfCurve)));
        std::vector<float>& values = mCurveData[0];
        values.assign(static_cast<std::size_t>(width), 0.0f);
        for (int j = 0; j < width; ++j)
        {
            const float f = ColumnFrequency(j);
            float sum = 0.0f;
            // The bands act in series, so their levels in dB add up: +6 dB and -2 dB at one
            // frequency draw +4 dB.
            for (const EQBand& band : bands)
                sum += EQBandResponseDb(band, f);
            values[static_cast<std::size_t>(j)] = sum;
        }
    }
    else if (mCurveMode == CurveMode::kForceFilter)
    {
        FilterPair filters;
        const auto mappingOf = [this](std::uint32_t id) {
            IParameterController* controller = FindScreenController(*this, id);
            return controller != nullptr ? controller->GetParamMapping() : ParamMapping();
        };
        filters.mLowPassFrequency = Plain(Role(kLowPassFrequency));
        // A low pass at the top of its range counts as switched off, as does a high pass at the
        // bottom of its range below. With a range of 20 to 20000 Hz, a low pass at 20000 Hz adds
        // nothing to the curve.
        filters.mLowPassActive = filters.mLowPassFrequency < mappingOf(Role(kLowPassFrequency)).GetMax();
        filters.mLowPassQ = FilterResonanceQ(Norm(Role(kLowPassResonance)));
        filters.mHighPassFrequency = Plain(Role(kHighPassFrequency));
        filters.mHighPassActive = filters.mHighPassFrequency > mappingOf(Role(kHighPassFrequency)).GetMin();
        filters.mHighPassQ = FilterResonanceQ(Norm(Role(kHighPassResonance)));
        std::vector<float>& values = mCurveData[0];
        values.assign(static_cast<std::size_t>(width), 0.0f);
        for (int j = 0; j < width; ++j)
            values[static_cast<std::size_t>(j)] = FilterPairResponseDb(filters, ColumnFrequency(j));
    }
}

void EQSpectrum::timerCallback()
{
    // Read before the base class runs, because its callback can take in stream data with a new
    // rate.
    const float rate = mAnalyser.GetSampleRate();
    Spectrum::timerCallback();
    // With the timer stopped and the component hidden there is nothing to draw. Leaving here keeps
    // mRecompute raised for a later tick.
    if (!isTimerRunning() && !isShowing())
        return;
    bool changed = false;
    // A new rate from the stream moves the columns' frequencies.
    if (mAnalyser.GetSampleRate() != rate)
        mRecompute = true;
    if (mRecompute && isShowing())
    {
        ComputeCurves();
        changed = true;
    }
    mRecompute = false;
    // The fades advance one step per tick.
    for (std::size_t i = 0; i < mCurveAnimations.size(); ++i)
        if (mCurveAnimations[i].IsRunning())
        {
            mCurveAnimations[i].Step();
            changed = true;
        }
    if (mFillAnimation.IsRunning())
    {
        mFillAnimation.Step();
        changed = true;
    }
    // At most one frame is built per tick, however many curves and fades have moved.
    if (changed)
        PublishEQFrame();
}

// ---- Handles -------------------------------------------------------------------------------------

int EQSpectrum::GetHandleCount() const
{
    switch (mCurveMode)
    {
    case CurveMode::kForceEQ:
        return 3;
    case CurveMode::kForceFilter:
    case CurveMode::kSimple:
        return 2;
    case CurveMode::kFeedback:
        break;
    }
    return 0;
}

// Positions have y pointing up from the bottom edge, unlike mouse events. FindHandleAt,
// IsHandleLit and PaintEQFrame therefore turn y over before they compare or draw, and mouseDrag
// has to invert the mappings used here.
juce::Point<float> EQSpectrum::GetHandlePosition(int handle) const
{
    const EQSpectrum& self = *this;
    const auto h = static_cast<float>(getHeight());
    switch (mCurveMode)
    {
    case CurveMode::kForceEQ:
        // Handle 1, the bell, reads roles 3 and 4. A normalised gain of 0.5 puts the handle at
        // half height.
        return {FrequencyToPosition(self.Plain(Role(handle * 3))), h * self.Norm(Role(handle * 3 + 1))};
    case CurveMode::kForceFilter:
    {
        const int frequency = handle == 0 ? kLowPassFrequency : kHighPassFrequency;
        // Resonance uses only the upper half: at a height of 200, the values 0, 0.5 and 1 lie at
        // 100, 150 and 200.
        return {FrequencyToPosition(self.Plain(Role(frequency))), (self.Norm(Role(frequency + 1)) + 1.0f) * 0.5f * h};
    }
    case CurveMode::kSimple:
    {
        const int role = handle == 0 ? kSimpleHighPass : kSimpleLowPass;
        // The frequency axis of this mode starts after the left padding, so the handle is moved
        // right by it, and mouseDrag takes it off again. The height is fixed because the mode has
        // no vertical parameter.
        return {FrequencyToPosition(self.Plain(Role(role))) + static_cast<float>(getWidth()) * mPaddingRatio, 0.8f * h};
    }
    case CurveMode::kFeedback:
        break;
    }
    return {};
}

// Returns the handle under a mouse position, or -1 if none is near enough. The distances are
// compared as squares, and a point exactly on the radius misses.
int EQSpectrum::FindHandleAt(juce::Point<int> at) const
{
    const float r = kHandleRadius * GetScaleFactor();
    const auto h = static_cast<float>(getHeight());
    const auto over = [&](int handle) {
        const juce::Point<float> p = GetHandlePosition(handle);
        const float dx = static_cast<float>(at.x) - p.x;
        const float dy = static_cast<float>(at.y) - (h - p.y);
        return dx * dx + dy * dy < r * r;
    };
    // Where handles overlap, the first in the list wins. The simple mode tests its low pass,
    // handle 1, before the high pass.
    static const int eqOrder[] = {0, 1, 2};
    static const int filterOrder[] = {0, 1};
    static const int simpleOrder[] = {1, 0};
    const int* order = nullptr;
    int count = 0;
    switch (mCurveMode)
    {
    case CurveMode::kForceEQ:
        order = eqOrder;
        count = 3;
        break;
    case CurveMode::kForceFilter:
        order = filterOrder;
        count = 2;
        break;
    case CurveMode::kSimple:
        order = simpleOrder;
        count = 2;
        break;
    case CurveMode::kFeedback:
        break;
    }
    for (int i = 0; i < count; ++i)
        if (over(order[i]))
            return order[i];
    return -1;
}

// The gesture opened here stays open through the moves of a drag, until mouseUp calls EndGestures.
// A value that is not finite becomes 0 before the clamp, which would let a NaN through.
void EQSpectrum::EditParameter(std::uint32_t id, float normalised)
{
    IParameterController* controller = FindScreenController(*this, id);
    if (controller == nullptr || id == IParameterController::kNoParam)
        return;
    BeginScreenGesture(*controller, id, mEditing);
    // A pointer past the edges asks for more than the whole range: the parameter gets its end.
    controller->SetValue(std::clamp(std::isfinite(normalised) ? normalised : 0.0f, 0.0f, 1.0f), true);
}

// A parameter that is missing or cannot be reset is left alone, and no gesture is opened for it.
void EQSpectrum::ResetParameter(std::uint32_t id)
{
    IParameterController* controller = FindScreenController(*this, id);
    if (controller == nullptr || id == IParameterController::kNoParam || !controller->IsResettable())
        return;
    // Inside the double-click's gesture, which ends once every reset is done.
    BeginScreenGesture(*controller, id, mEditing);
    controller->SetValue(controller->GetDefaultValue(), true);
}

void EQSpectrum::EndGestures()
{
    EndScreenGestures(*this, mEditing);
}

bool EQSpectrum::IsEnabledForEdits() const
{
    return isEnabled();
}

void EQSpectrum::mouseMove(const juce::MouseEvent& event)
{
    mPointer = event.getPosition();
    // The hover shows with the next frame; a move asks for none.
    std::lock_guard<std::mutex> lock(mEQLock);
    // Changes just the pointer in the frame already published, so no curve is rebuilt. IsHandleLit
    // picks it up from there when the frame is next drawn.
    mEQFrame.mPointer = mPointer;
}

void EQSpectrum::mouseDown(const juce::MouseEvent& event)
{
    mPointer = event.getPosition();
    // Closes whatever an earlier press may have left open, before this press begins its own
    // gestures.
    EndGestures();
    if (mCurveMode == CurveMode::kFeedback)
    {
        mDragged = -1;
        return;
    }
    mDragged = FindHandleAt(mPointer);
    // A press on empty space drags nothing but keeps the earlier selection, so that handle stays
    // lit.
    if (mDragged != -1)
        mSelected = mDragged;
    if (mSelected != -1 && mEditedBand != IParameterController::kNoParam)
        if (IParameterController* controller = FindScreenController(*this, mEditedBand))
        {
            BeginScreenGesture(*controller, mEditedBand, mEditing);
            // The three EQ bands are sent as 0, 0.5 and 1, the two filters as 0 and 1.
            controller->SetValue(mCurveMode == CurveMode::kForceEQ ? static_cast<float>(mSelected) / 2.0f
                                                                   : static_cast<float>(mSelected),
                                 false);
        }
    PublishEQFrame();
}

void EQSpectrum::mouseUp(const juce::MouseEvent& event)
{
    mPointer = event.getPosition();
    mDragged = -1;
    // Closes the gestures that EditParameter opened during the drag, together with the edited
    // band's gesture from mouseDown.
    EndGestures();
    PublishEQFrame();
}

void EQSpectrum::mouseDrag(const juce::MouseEvent& event)
{
    if (!IsEnabledForEdits() || mDragged == -1)
        return;
    // The right-button drag below works on the distance since the last event, so the old position
    // must be kept before it is replaced.
    const juce::Point<int> previous = mPointer;
    mPointer = event.getPosition();
    const int w = getWidth();
    const auto h = static_cast<float>(getHeight());
    // Without this, an empty component would divide by a zero height and give the column clamp an
    // upper bound below its lower one.
    if (h <= 0.0f || w <= 0)
        return;
    int column = 0;
    if (mCurveMode == CurveMode::kSimple)
    {
        // Columns count from the inner edge of the padding. With a width of 400 and a ratio of
        // 0.25, pad is 100 and last is 299, so the columns run from 0 to 199. The maximum keeps
        // the clamp's bounds in order when the width is very small.
        const auto pad = static_cast<int>(static_cast<float>(w) * mPaddingRatio);
        const int last = std::max(pad, static_cast<int>(static_cast<float>(w) * (1.0f - mPaddingRatio)) - 1);
        column = std::clamp(mPointer.x, pad, last) - pad;
    }
    else
    {
        // A pointer beyond the sides holds the frequency of the outermost column.
        column = std::clamp(mPointer.x, 0, w - 1);
    }
    const float f = ColumnFrequency(column);
    const auto normalisedOf = [this](std::uint32_t id, float frequency) {
        IParameterController* controller = FindScreenController(*this, id);
        return controller != nullptr ? controller->GetParamMapping().MappedToNormalized(frequency) : 0.0f;
    };
    const auto y = static_cast<float>(mPointer.y);
    switch (mCurveMode)
    {
    case CurveMode::kForceEQ:
    {
        const int base = mDragged * 3;
        if (event.mods.isRightButtonDown() && mRightClickControl)
        {
            const std::uint32_t third = Role(base + 2);
            // Adds the movement to the present value and leaves frequency and gain alone. At a
            // height of 200, moving down by 10 raises the curve or Q by 0.05.
            EditParameter(third, Norm(third) + static_cast<float>(mPointer.y - previous.y) / h);
        }
        else
        {
            EditParameter(Role(base), normalisedOf(Role(base), f));
            // The inverse of GetHandlePosition: the top edge gives 1, the bottom edge 0.
            EditParameter(Role(base + 1), 1.0f - y / h);
        }
        break;
    }
    case CurveMode::kForceFilter:
    {
        const int frequency = mDragged == 0 ? kLowPassFrequency : kHighPassFrequency;
        EditParameter(Role(frequency), normalisedOf(Role(frequency), f));
        const int half = getHeight() / 2;
        // The upper half covers the whole resonance range: at a height of 200, y = 25 gives 0.75,
        // and from y = 100 downwards the result is held at 0. A height of 1 has no half to divide
        // by.
        if (half > 0)
            EditParameter(Role(frequency + 1), 1.0f - y / static_cast<float>(half));
        break;
    }
    case CurveMode::kSimple:
    {
        const std::uint32_t lowPass = Role(kSimpleLowPass);
        const std::uint32_t highPass = Role(kSimpleHighPass);
        // The dragged filter stops at the other one's frequency. With the high pass at 500 Hz,
        // pulling the low pass to 300 Hz sets 500 Hz, so a drag does not make the handles cross.
        if (mDragged == 1)
            EditParameter(lowPass, normalisedOf(lowPass, std::max(f, Plain(highPass))));
        else
            EditParameter(highPass, normalisedOf(highPass, std::min(f, Plain(lowPass))));
        break;
    }
    case CurveMode::kFeedback:
        break;
    }
    PublishEQFrame();
}

void EQSpectrum::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (mCurveMode == CurveMode::kFeedback)
        return;
    const int handle = FindHandleAt(event.getPosition());
    if (handle == -1)
        return;
    // The press before the double-click may still hold gestures, such as the edited band's. They
    // end first, so that the resets below stand in gestures of their own.
    EndGestures();
    switch (mCurveMode)
    {
    case CurveMode::kForceEQ:
        // The right button resets only the curve or Q, and otherwise the frequency and gain are
        // reset, matching what each button drags.
        if (event.mods.isRightButtonDown() && mRightClickControl)
        {
            ResetParameter(Role(handle * 3 + 2));
        }
        else
        {
            ResetParameter(Role(handle * 3));
            ResetParameter(Role(handle * 3 + 1));
        }
        break;
    case CurveMode::kForceFilter:
    {
        const int frequency = handle == 0 ? kLowPassFrequency : kHighPassFrequency;
        ResetParameter(Role(frequency));
        ResetParameter(Role(frequency + 1));
        break;
    }
    case CurveMode::kSimple:
        ResetParameter(Role(handle == 0 ? kSimpleHighPass : kSimpleLowPass));
        break;
    case CurveMode::kFeedback:
        break;
    }
    EndGestures();
}

void EQSpectrum::FillValueTooltip(std::vector<UI::ParamTooltipInfo>& infos)
{
    infos.clear();
    // Offers a value only in the simple mode and once a handle has been grabbed. The list is
    // already empty at this point, so no earlier text remains. The selection outlasts the mouse
    // button, and the tooltip's source does too.
    if (mCurveMode != CurveMode::kSimple || mSelected == -1)
        return;
    const std::uint32_t id = Role(mSelected == 0 ? kSimpleHighPass : kSimpleLowPass);
    IParameterController* controller = FindScreenController(*this, id);
    if (controller == nullptr)
        return;
    UI::ParamTooltipInfo info;
    info.mParamId = id;
    info.mName = GetTooltipName(kNoParam);
    char text[64];
    // Rounds to a whole number, so 440.4 with the unit Hz reads "440 Hz". The unit is cut at 29
    // characters, and snprintf keeps the text within the buffer.
    std::snprintf(text, sizeof(text), "%.0f %.29s", static_cast<double>(Plain(id)), controller->GetUnitText().c_str());
    info.mText = text;
    info.mValue = std::to_string(controller->GetValue());
    info.mParamName = controller->GetParamName();
    infos.push_back(std::move(info));
}

// Follows the same selection as FillValueTooltip, but gives the parameter's name in place of its
// value.
void EQSpectrum::FillDescriptionTooltip(std::vector<UI::ParamTooltipInfo>& infos)
{
    infos.clear();
    if (mCurveMode != CurveMode::kSimple || mSelected == -1)
        return;
    const std::uint32_t id = Role(mSelected == 0 ? kSimpleHighPass : kSimpleLowPass);
    IParameterController* controller = FindScreenController(*this, id);
    if (controller == nullptr)
        return;
    UI::ParamTooltipInfo info;
    info.mParamId = id;
    info.mName = GetTooltipName(id);
    info.mText = controller->GetParamName();
    infos.push_back(std::move(info));
}

// ---- Drawing -------------------------------------------------------------------------------------

void EQSpectrum::PublishEQFrame()
{
    const float s = GetScaleFactor();
    const int w = getWidth();
    const auto h = static_cast<float>(getHeight());
    const float range = mFilterMaxDb - mFilterMinDb;
    // Built as a local object and moved into place at the end, so the renderers wait for the lock
    // only during the move and never see half a frame.
    EQFrame frame;
    const std::size_t curves = mCurveData.size();
    // The lists cover all curves, including those not drawn, so the index of a curve is the same
    // in the frame as in mCurveData and the pairs in mFills can use it directly.
    frame.mStrips.resize(curves);
    frame.mStripColours.resize(curves);
    frame.mPoints.resize(curves);
    frame.mDrawn.assign(curves, false);
    // An empty dB range would divide by zero below, and the simple mode has no level data to
    // scale.
    if (mCurveMode != CurveMode::kSimple && range != 0.0f)
        for (std::size_t i = 0; i < curves; ++i)
        {
            const std::vector<float>& data = mCurveData[i];
            // Data of another length belongs to an earlier width and is left out until it is
            // renewed. A curve is also left out while it is inactive, or when it is hidden and has
            // no fade running.
            if (static_cast<int>(data.size()) != w || !mActive[i] ||
                !(mDisplayed[i] || mCurveAnimations[i].IsRunning()))
                continue;
            std::vector<juce::Point<float>>& points = frame.mPoints[i];
            points.resize(data.size());
            // Maps the dB range onto the height with y up: with -30 to 20 dB and a height of 200,
            // 0 dB lies at 120. Levels outside the range fall beyond the edges and are not
            // clamped.
            for (std::size_t j = 0; j < data.size(); ++j)
                points[j] = {static_cast<float>(j), (data[j] - mFilterMinDb) / range * h};
            UI::BuildThickPolyline(points, frame.mStrips[i], s * mThicknesses[i]);
            frame.mStripColours[i] = mCurveAnimations[i].mCurrent;
            frame.mDrawn[i] = true;
        }
    for (const auto& [a, b] : mFillPairs)
    {
        // A fill needs the points of both curves, which exist only if both were drawn in this
        // frame.
        const auto ua = static_cast<std::size_t>(a);
        const auto ub = static_cast<std::size_t>(b);
        if (ua < curves && ub < curves && mActive[ua] && mActive[ub] && frame.mDrawn[ua] && frame.mDrawn[ub] &&
            ((mDisplayed[ua] && mDisplayed[ub]) || mFillAnimation.IsRunning()))
            frame.mFills.push_back({a, b});
    }
    if (mCurveMode == CurveMode::kSimple)
    {
        const float pad = static_cast<float>(w) * mPaddingRatio;
        // Handle 0 is the high pass and handle 1 the low pass, the order in which the outline
        // expects them.
        frame.mSimpleOutline = SimpleBandPassOutline(GetHandlePosition(0), GetHandlePosition(1), pad);
        UI::BuildThickPolyline(frame.mSimpleOutline, frame.mSimpleStrip, s * mThicknesses[0]);
    }
    for (int k = 0; k < GetHandleCount(); ++k)
    {
        frame.mHandles.push_back(GetHandlePosition(k));
        frame.mHandleSelected.push_back(k == mSelected);
    }
    // Carried over from the member, so a new frame does not lose the hover position that mouseMove
    // recorded.
    frame.mPointer = mPointer;
    frame.mHeight = h;
    frame.mScale = s;
    frame.mFillColour = mFillAnimation.mCurrent;
    frame.mSimpleColour = mCurveColours[0];
    frame.mHandleColour = mControlPointsColour;
    {
        std::lock_guard<std::mutex> lock(mEQLock);
        mEQFrame = std::move(frame);
    }
    repaint();
}

// Decides from the frame alone, so it can run during drawing without touching the live selection
// or pointer. A selected handle is lit wherever the pointer is. The pointer counts y from the top
// and the handle from the bottom, so one of them is turned over.
bool EQSpectrum::IsHandleLit(const EQFrame& frame, std::size_t handle)
{
    if (frame.mHandleSelected[handle])
        return true;
    const float r = kHandleRadius * frame.mScale;
    const juce::Point<float> p = frame.mHandles[handle];
    const float dx = static_cast<float>(frame.mPointer.x) - p.x;
    const float dy = static_cast<float>(frame.mPointer.y) - (frame.mHeight - p.y);
    return dx * dx + dy * dy < r * r;
}

void EQSpectrum::RenderOpenGL()
{
    // The spectrum is drawn first, so the filter curves lie over it. The lock is then held for the
    // whole EQ drawing, and a new frame waits until it is done.
    Spectrum::RenderOpenGL();
    std::lock_guard<std::mutex> lock(mEQLock);
    RenderEQFrame(mEQFrame);
}

// Draws curves, then fills, the simple outline and the handles, so the handles end up on top.
void EQSpectrum::RenderEQFrame(const EQFrame& frame)
{
    const float s = frame.mScale;
    for (std::size_t i = 0; i < frame.mStrips.size(); ++i)
        if (frame.mDrawn[i])
        {
            UI::SetGLColour(frame.mStripColours[i]);
            UI::DrawTriangleStrip(frame.mStrips[i]);
        }
    if (!frame.mFills.empty())
    {
        UI::SetGLColour(frame.mFillColour);
        glBegin(GL_QUADS);
        for (const auto& [a, b] : frame.mFills)
        {
            const auto& pa = frame.mPoints[static_cast<std::size_t>(a)];
            const auto& pb = frame.mPoints[static_cast<std::size_t>(b)];
            // Four corners taken in turn around each gap between two columns: n points give n - 1
            // quads. Testing j + 1 against the size also covers empty lists, where size - 1 would
            // wrap around to a huge number.
            for (std::size_t j = 0; j + 1 < pa.size() && j + 1 < pb.size(); ++j)
            {
                glVertex2f(pa[j].x, pa[j].y);
                glVertex2f(pa[j + 1].x, pa[j + 1].y);
                glVertex2f(pb[j + 1].x, pb[j + 1].y);
                glVertex2f(pb[j].x, pb[j].y);
            }
        }
        glEnd();
    }
    if (!frame.mSimpleStrip.empty())
    {
        UI::SetGLColour(frame.mSimpleColour);
        UI::DrawTriangleStrip(frame.mSimpleStrip);
    }
    for (std::size_t k = 0; k < frame.mHandles.size(); ++k)
    {
        const juce::Point<float> p = frame.mHandles[k];
        if (IsHandleLit(frame, k))
        {
            // The outer ring of a lit handle has the size of kHandleRadius, so it shows the area
            // that can be grabbed. An unlit handle gets two smaller rings.
            UI::DrawEllipseRing(p, 20.0f * s, 20.0f * s, frame.mHandleColour, 2.0f * s);
            UI::DrawFilledEllipse(p, 8.0f * s, 8.0f * s, frame.mHandleColour);
        }
        else
        {
            UI::DrawEllipseRing(p, 14.0f * s, 14.0f * s, frame.mHandleColour, 2.0f * s);
            UI::DrawEllipseRing(p, 8.0f * s, 8.0f * s, frame.mHandleColour, 2.0f * s);
        }
    }
}

void EQSpectrum::PaintWithoutOpenGL(juce::Graphics& g)
{
    Spectrum::PaintWithoutOpenGL(g);
    std::lock_guard<std::mutex> lock(mEQLock);
    PaintEQFrame(g, mEQFrame);
}

// Draws the same frame through juce::Graphics, whose y axis points down, so the points are turned
// over here by hand. Fills come first in this renderer and the curve lines lie over them.
void EQSpectrum::PaintEQFrame(juce::Graphics& g, const EQFrame& frame)
{
    const float s = frame.mScale;
    const auto h = static_cast<float>(getHeight());
    // The spectrum's projection: flipped curves are drawn from the top.
    const auto at = [this, h](juce::Point<float> p) { return juce::Point<float>(p.x, mFlip ? p.y : h - p.y); };
    const auto pathOf = [&](const std::vector<juce::Point<float>>& points) {
        juce::Path path;
        for (std::size_t j = 0; j < points.size(); ++j)
            if (j == 0)
                path.startNewSubPath(at(points[j]));
            else
                path.lineTo(at(points[j]));
        return path;
    };
    for (const auto& [a, b] : frame.mFills)
    {
        const auto& pa = frame.mPoints[static_cast<std::size_t>(a)];
        const auto& pb = frame.mPoints[static_cast<std::size_t>(b)];
        juce::Path band = pathOf(pa);
        // Runs along the first curve and back along the second, so the path encloses the band
        // between them. The countdown tests j before lowering it, which lets an unsigned index
        // stop at 0.
        for (std::size_t j = pb.size(); j-- > 0;)
            band.lineTo(at(pb[j]));
        band.closeSubPath();
        g.setColour(frame.mFillColour);
        g.fillPath(band);
    }
    for (std::size_t i = 0; i < frame.mPoints.size(); ++i)
        if (frame.mDrawn[i])
        {
            g.setColour(frame.mStripColours[i]);
            g.strokePath(pathOf(frame.mPoints[i]), juce::PathStrokeType(mThicknesses[i] * s));
        }
    if (!frame.mSimpleOutline.empty())
    {
        g.setColour(frame.mSimpleColour);
        g.strokePath(pathOf(frame.mSimpleOutline), juce::PathStrokeType(mThicknesses[0] * s));
    }
    for (std::size_t k = 0; k < frame.mHandles.size(); ++k)
    {
        // Handles are placed in the unflipped projection.
        const juce::Point<float> c(frame.mHandles[k].x, h - frame.mHandles[k].y);
        g.setColour(frame.mHandleColour);
        const auto ring = [&](float radius) {
            g.drawEllipse(c.x - radius, c.y - radius, 2.0f * radius, 2.0f * radius, 2.0f * s);
        };
        if (IsHandleLit(frame, k))
        {
            // These radii repeat the ones in RenderEQFrame; a change in one renderer needs the
            // same change in the other.
            ring(20.0f * s);
            g.fillEllipse(c.x - 8.0f * s, c.y - 8.0f * s, 16.0f * s, 16.0f * s);
        }
        else
        {
            ring(14.0f * s);
            ring(8.0f * s);
        }
    }
}

void EQSpectrum::PaintBackground(juce::Graphics& g)
{
    Spectrum::PaintBackground(g);
    const float f = GetLabelFontSize();
    const int width = getWidth();
    const auto height = static_cast<float>(getHeight());
    const float range = mFilterMaxDb - mFilterMinDb;
    const int interval = mDbInterval;
    // The negated test also catches a NaN range. The second test limits the number of lines, and
    // an interval of 0 makes its quotient infinite, which returns before the remainder below would
    // divide by zero.
    if (!(range > 0.0f) || range / static_cast<float>(interval) > 10000.0f)
        return;
    g.setColour(mLegendColour);
    g.setFont(GetScaledFont());
    const auto top = static_cast<int>(std::trunc(mFilterMaxDb));
    const auto bottom = static_cast<int>(std::trunc(mFilterMinDb));
    // Starts at a multiple of the interval, so the labels fall on round levels: a maximum of 20
    // with an interval of 6 starts at 18 and goes on with 12, 6 and 0.
    for (int level = top - (top % interval); level > bottom; level -= interval)
    {
        // The top level itself gets no label, since it would sit on the edge.
        if (level == top || level == bottom)
            continue;
        // Measured from the top, where PublishEQFrame counts from the bottom: with -30 to 20 dB
        // and a height of 200, 0 dB is at 80 here and at 120 there, which is the same line.
        const float y = (mFilterMaxDb - static_cast<float>(level)) / range * height;
        // Labels are centred on their level, so one close to the upper edge is left out. The box
        // is three font sizes wide and ends at the right edge.
        if (y > 1.1f * f)
            g.drawText(std::to_string(level) + "dB",
                       juce::Rectangle<float>(static_cast<float>(width) - 3.0f * f, y - 0.5f * f, 3.0f * f, f),
                       juce::Justification::centredRight, false);
    }
}
} // namespace Veloran::JuceVeloranLib
