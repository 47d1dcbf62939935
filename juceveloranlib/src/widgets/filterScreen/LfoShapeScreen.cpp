/*
 * Turns LFO parameters into one drawn period of the wave. A resize samples the basic waveforms
 * into tables with one entry per pixel of width; a parameter update stores its value and marks the
 * geometry dirty. The next paint or GetDot call then runs BuildWave, which morphs, warps, shifts
 * and smooths the tables into points for both renderers. Drags write to the two edit parameters,
 * which the view update ignores, so the curve moves when the Shape or Symmetry value comes back
 * changed.
 */
#include "juceveloranlib/src/widgets/filterScreen/LfoShapeScreen.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Components/GLDrawing.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ViewContext.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;
using namespace juce::gl;

namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/LfoShapeScreen";
// One six-hundredth: a drag delta of 600 covers the whole normalized range.
constexpr float kDragSensitivity = 0.0016666667f;
constexpr int kDragThreshold = 15;
// About 30% opacity (76 / 255), used at the strong end of the fill gradient in both renderers.
constexpr std::uint8_t kFillAlpha = 76;

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    // Blank text has to leave here: substr with npos as its start would throw.
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}
} // namespace

const std::array<const char*, LfoShapeScreen::kRoleCount>& LfoShapeScreen::RoleNames()
{
    // The order must match the Role enum, since the constructor uses the index of a matching name
    // as the role.
    static const std::array<const char*, kRoleCount> names = {"Shape",    "Symmetry", "ShapeEdit",     "SymmetryEdit",
                                                              "Unipolar", "Phase",    "Setting",       "Smooth",
                                                              "KeyTrack", "Fade",     "PhaseFeedback", "ValueFeedback"};
    return names;
}

const std::array<const char*, LfoShapeScreen::kWaveformCount>& LfoShapeScreen::WaveformNames()
{
    // The order must match the Waveform enum: ReadAttributes stores the index found here, and
    // BuildWave uses it to pick a table.
    static const std::array<const char*, kWaveformCount> names = {"Sine",          "Triangle", "Square",
                                                                  "SampleAndHold", "Saw",      "Ramp"};
    return names;
}

LfoShapeScreen::LfoShapeScreen(const std::string& name, UI::IParameterControllerGenerator* generator,
                               const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles)
    : SmartComponent(name), IViewControlled(generator, ids, this)
{
    if (ids.size() > kRoleCount)
        throw CException("[LfoShapeScreen] Too many parameters.", kSource, 52);
    // The array has no initializer, so roles without a parameter must be marked before the
    // matching starts.
    mRoleIds.fill(kNone);
    // Ids and role names pair up by position. An id without a name, or with an unknown one, is
    // ignored, and when a role occurs twice the later id wins.
    for (std::size_t i = 0; i < ids.size() && i < roles.size(); ++i)
        for (std::size_t r = 0; r < kRoleCount; ++r)
            if (roles[i] == RoleNames()[r])
                mRoleIds[r] = ids[i];
    // The fade ramp is an overlay on top of the wave, so showing or hiding it needs a repaint but
    // no rebuild.
    RegisterSlot<void()>("DisplayFadeCurve", [this] {
        mFadeCurveShown = true;
        AskRepaint();
    });
    RegisterSlot<void()>("HideFadeCurve", [this] {
        mFadeCurveShown = false;
        AskRepaint();
    });
    SetOpenGLRendered(true);
}

std::unique_ptr<UI::SmartComponent> LfoShapeScreen::Create(const XmlTools::Node* node, const std::string& name,
                                                           UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    auto screen = std::make_unique<LfoShapeScreen>(name, context.mControllerGenerator, params.mIds, params.mTitles);
    // The attributes come first because the shape position computed by the refresh scales with the
    // number of waveforms. The refresh also lets a Unipolar parameter override the attribute.
    screen->ReadAttributes(node, context);
    screen->RefreshFromModel();
    return screen;
}

void LfoShapeScreen::ReadAttributes(const XmlTools::Node* node, UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const std::string element(UI::NameOf(node));
    // Looks a boolean up with the style at hand, replaces string constants in its text and parses
    // the result; a missing attribute gives the fallback.
    const auto flag = [&](const char* attributeName, bool fallback) {
        const XmlTools::Attribute* attribute = UI::FindAttribute(attributeName, node, style);
        return attribute == nullptr
                   ? fallback
                   : XmlTools::ParseBool(UI::SubstituteConstants(UI::ValueOf(attribute), context.mStringConstants),
                                         element, attributeName);
    };
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mUnipolar = flag("unipolar", false);
    if (const XmlTools::Attribute* waveforms = UI::FindAttribute("waveforms", node, style))
    {
        std::string text = UI::ValueOf(waveforms);
        // The whole attribute text may be the name of a string constant that holds the list.
        if (const auto constant = context.mStringConstants.find(text); constant != context.mStringConstants.end())
            text = constant->second;
        std::vector<int> list;
        std::size_t start = 0;
        // Using <= also visits the empty item after a trailing comma, and the one item of an empty
        // text; both fail the lookup and throw. The list therefore has at least one entry, which
        // BuildWave relies on. Example: "Sine, Saw" has 9 characters; the first pass ends at comma
        // 4, the second takes " Saw" and sets start to 10, leaving {0, 4}.
        while (start <= text.size())
        {
            const std::size_t comma = std::min(text.find(',', start), text.size());
            const std::string item = Trim(text.substr(start, comma - start));
            const auto& names = WaveformNames();
            const auto found = std::find_if(names.begin(), names.end(), [&](const char* n) { return item == n; });
            if (found == names.end())
                throw CException(GetName() + ": waveforms: '" + item + "' not found.", kSource, 144);
            list.push_back(static_cast<int>(found - names.begin()));
            start = comma + 1;
        }
        // Assigned after the whole text has parsed, so an unknown name leaves the previous list in
        // place.
        mWaveforms = std::move(list);
    }
    mDrawAlpha = flag("draw-alpha", true);
    if (const XmlTools::Attribute* fade = UI::FindAttribute("fade-color", node, style))
        mFadeColour = juce::Colour(UI::ColourFromString(context, UI::ValueOf(fade)));
    mDrawSampleAndHold = flag("draw-snh", true);
    mLineThickness = UI::GetAttributeOrDefault<float>("line-thickness", node, style, 1.0f, context.mNumericConstants,
                                                      std::numeric_limits<float>::max());
}

LfoShapeScreen::~LfoShapeScreen()
{
    // A screen destroyed in the middle of a drag still closes the gestures it opened.
    EndGestures();
}

void LfoShapeScreen::AskRepaint()
{
    // Both requests are made because the screen may be drawn by OpenGL or in software.
    TriggerOpenGLRepaint();
    repaint();
}

void LfoShapeScreen::UpdateAfterChildrenLoading()
{
    const float scale = GetScaleFactor();
    // RenderOpenGL multiplies the thickness by the scale again, so the base line there keeps the
    // attribute's value: 2 at scale 2 is stored as 1 and drawn as 2. Each call divides anew, so
    // this must run once per loading.
    if (scale > 0.0f)
        mLineThickness /= scale;
}

void LfoShapeScreen::UpdateChildrenBounds()
{
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        const std::size_t w = static_cast<std::size_t>(std::max(0, getWidth()));
        // A width of zero gives empty tables and must not reach the division. Sample i lies at
        // phase i / w, so the last one stops short of 1 and the period wraps without a doubled
        // point.
        const float step = w > 0 ? 1.0f / static_cast<float>(w) : 0.0f;
        for (std::size_t t = 0; t < kWaveformCount; ++t)
        {
            std::vector<float>& table = mTables[t];
            table.resize(w);
            float g = 0.0f;
            for (std::size_t i = 0; i < w; ++i)
            {
                // The phase is a running sum, so rounding could carry it slightly past 1.
                const float p = std::clamp(g, 0.0f, 1.0f);
                float value = 0.0f;
                switch (t)
                {
                case kSine:
                    // The quarter-period offset starts the sine at its trough, as the triangle
                    // does: -1 at phase 0, 0 at 0.25 and 1 at 0.5. BuildWave's shift depends on
                    // this.
                    value = std::sin(6.2831855f * p - 1.5707964f);
                    break;
                case kTriangle:
                    value = p <= 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
                    break;
                case kSquare:
                // Sample and hold has no fixed shape, so its table holds a square: 1 up to and
                // including phase 0.5, then -1.
                case kSampleAndHold:
                    value = p <= 0.5f ? 1.0f : -1.0f;
                    break;
                case kSaw:
                    value = 1.0f - 2.0f * p;
                    break;
                default:
                    value = 2.0f * p - 1.0f;
                    break;
                }
                table[i] = value;
                g += step;
            }
        }
        // BuildWave fills the wave only while it is as long as the tables, so they are resized
        // together under the lock.
        mWave.resize(w, 0.0f);
        const float h = static_cast<float>(getHeight());
        // A tenth of the height stays free above and below: a height of 100 gives a margin of 10
        // and a wave height of 80.
        mMargin = 0.1f * h;
        mWaveHeight = h - 2.0f * mMargin;
        mGeometryDirty = true;
    }
    // The lock is released before the repaint is requested.
    AskRepaint();
}

void LfoShapeScreen::UpdateViewFromModel(std::uint32_t id)
{
    bool repaintNow = false;
    bool dirty = false;
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        const float v = NormalizedValueOf(id);
        std::size_t role = kRoleCount;
        // Unassigned roles hold kNone too, so an id of kNone must not be searched for; it ends in
        // the default case. If one parameter has several roles, the first in enum order is taken.
        for (std::size_t r = 0; r < kRoleCount && id != kNone; ++r)
            if (mRoleIds[r] == id)
            {
                role = r;
                break;
            }
        // Stores the value and tells whether it differed, so that a repeated value causes no
        // rebuild.
        const auto change = [&](float& field, float value) {
            if (field == value)
                return false;
            field = value;
            return true;
        };
        switch (role)
        {
        case kShape:
            // The normalized value spans the gaps between waveforms: with four of them, 0.5 gives
            // position 1.5, halfway between the second and the third. A single waveform stays at
            // 0.
            if (change(mShapePosition, static_cast<float>(std::max<std::size_t>(mWaveforms.size(), 1) - 1) * v))
                mGeometryDirty = true;
            break;
        case kSymmetry:
            if (change(mSymmetry, v))
                mGeometryDirty = true;
            break;
        case kUnipolar:
            if (mUnipolar != (v > 0.0f))
            {
                mUnipolar = v > 0.0f;
                mGeometryDirty = true;
            }
            break;
        case kPhase:
            if (change(mPhase, v))
                mGeometryDirty = true;
            break;
        case kSetting:
        {
            UI::IParameterController* controller = FindController(id);
            const int n = controller != nullptr ? controller->GetDiscreteValueIndex() : 0;
            if (n != mSetting)
            {
                mSetting = n;
                // The order ties each setting index to its source: 0 is smoothing, 1 key tracking,
                // 2 fade. mSettingValues uses the same order.
                const Role sources[3] = {kSmooth, kKeyTrack, kFade};
                for (int i = 0; i < 3; ++i)
                {
                    UI::IParameterController* source =
                        mRoleIds[sources[i]] != kNone ? FindController(mRoleIds[sources[i]]) : nullptr;
                    if (source == nullptr)
                        mSettingValues[static_cast<std::size_t>(i)] = 0.0f;
                    else
                        mSettingValues[static_cast<std::size_t>(i)] =
                            i == n ? NormalizedValueOf(mRoleIds[sources[i]]) : source->GetDefaultValue();
                }
                mGeometryDirty = true;
            }
            break;
        }
        case kSmooth:
            // While another setting is selected the slot holds the default, which a late smoothing
            // update must not overwrite.
            if (mSetting == 0 && change(mSettingValues[0], v))
                mGeometryDirty = true;
            break;
        case kFade:
            // change() runs before the visibility test, so the new fade is stored even while the
            // ramp is hidden.
            if (mSetting == 2 && change(mSettingValues[2], v) && mFadeCurveShown)
                repaintNow = true;
            break;
        case kPhaseFeedback:
            // The feedback moves the dot alone; the wave is not rebuilt.
            if (change(mPhaseFeedback, v))
                repaintNow = true;
            break;
        case kValueFeedback:
            // The value is stored in any case, but it affects the dot only when sample and hold
            // has some weight.
            if (change(mValueFeedback, v) && mSampleAndHoldWeight > 0.0f)
                repaintNow = true;
            break;
        default:
            // Shape and symmetry edits and key tracking draw nothing.
            break;
        }
        // The flag stays set until BuildWave runs, so further updates before the next paint ask
        // for a repaint as well.
        dirty = mGeometryDirty;
    }
    if (dirty || repaintNow)
        AskRepaint();
}

// Rebuilds the wave, its points, stroke and fill from the stored parameters. The callers hold
// mLock, and mWaveforms must not be empty, or count - 1 would wrap around.
void LfoShapeScreen::BuildWave()
{
    const std::size_t n = mWave.size();
    const std::size_t count = mWaveforms.size();
    const float s = mShapePosition;
    // Splits the position into a waveform pair and a blend: 1.5 gives entries 1 and 2 with e =
    // 0.5. At the last entry both indices are equal and e is 0.
    const std::size_t j0 = std::min(static_cast<std::size_t>(std::max(0.0f, s)), count - 1);
    const int a = mWaveforms[j0];
    const int b = mWaveforms[std::min(j0 + 1, count - 1)];
    const float e = s - static_cast<float>(j0);
    const float f = static_cast<float>(n);
    const float h = f / 2.0f;
    const float u = f * mSymmetry;
    const float q = f / 4.0f;
    // Sine and triangle tables start at their trough; a shift of a quarter period makes them start
    // at mid level, rising. Square, saw and ramp need no shift.
    const auto centred = [](int w) { return w == kSine || w == kTriangle; };
    float t = 0.0f;
    if (centred(a) && centred(b))
        t = q;
    else if (centred(a))
        t = e >= 0.5f ? 0.0f : (1.0f - 2.0f * e) * q / (1.0f - e);
    else if (centred(b))
        t = e >= 0.5f ? q : 2.0f * e * q;
    const std::vector<float>& tableA = mTables[static_cast<std::size_t>(a)];
    const std::vector<float>& tableB = mTables[static_cast<std::size_t>(b)];
    // Tables of another length than the wave are skipped, since the indices below assume n
    // entries.
    for (std::size_t i = 0; i < n && tableA.size() == n && tableB.size() == n; ++i)
    {
        // t counts table samples in the first half, which the warp stretches from f / 2 to u
        // samples; the factor 2u / f converts it. Phase and pixel are added and the sum wraps at
        // the period.
        const float p = std::fmod(t * u * (2.0f / f) + f * mPhase + static_cast<float>(i), f);
        // A symmetry of 0 or 1 leaves one half empty: keep the warp finite.
        float k = 0.0f;
        // Symmetry sets where the table's midpoint falls. With n = 100 and symmetry 0.25, u is 25:
        // p = 10 reads table position 20, and p = 40 reads 15 * 50 / 75 + 50 = 60.
        if (p < u)
            k = p * h / u;
        else
            k = f - u > 0.0f ? (p - u) * h / (f - u) + h : h;
        const auto j = static_cast<std::size_t>(std::max(0.0f, k));
        const float frac = k - static_cast<float>(j);
        // Wrapping both indices lets the last table entry blend into the first.
        const std::size_t i0 = j % n;
        const std::size_t i1 = (j + 1) % n;
        mWave[i] = (1.0f - e) * ((1.0f - frac) * tableA[i0] + frac * tableA[i1]) +
                   e * ((1.0f - frac) * tableB[i0] + frac * tableB[i1]);
    }
    if (mSettingValues[0] > 0.0f && n > 0)
    {
        UI::IParameterController* smooth = mRoleIds[kSmooth] != kNone ? FindController(mRoleIds[kSmooth]) : nullptr;
        const ParamMapping mapping = smooth != nullptr ? smooth->GetParamMapping() : ParamMapping();
        // A one-pole low-pass whose time is a fraction of the drawn period, so the width in pixels
        // hardly alters the look. For time 0.01 and 100 pixels c is exp(-1), about 0.37, and each
        // pixel covers 63% of the remaining distance.
        float time = 0.5f * mapping.NormalizedToMapped(mSettingValues[0]);
        // Written as a negated test so that NaN also ends at the floor; zero would divide by zero
        // below.
        if (!(time > 1e-6f))
            time = 1e-6f;
        const float c = std::exp(-1.0f / (time * f));
        // The filter starts at mid level, so a smoothed square climbs from 0 at the left edge.
        float y = 0.0f;
        for (float& value : mWave)
        {
            y = y + (value - y) * (1.0f - c);
            value = y;
        }
    }
    mPoints.resize(n);
    // Heights count from the bottom: with a height of 100, values -1, 0 and 1 land at 10, 50 and
    // 90.
    for (std::size_t i = 0; i < n; ++i)
        mPoints[i] = {static_cast<float>(i), (mWave[i] + 1.0f) * 0.5f * mWaveHeight + mMargin};
    UI::BuildThickPolyline(mPoints, mStrokeVertices, 3.0f * GetScaleFactor());
    const float baseline = mUnipolar ? 0.0f : mWaveHeight / 2.0f + mMargin;
    mFillPolygon.clear();
    if (mDrawAlpha)
    {
        UI::PointsToFloatArray(mPoints, mFillPolygon);
        const float first = mPoints.empty() ? baseline : mPoints.front().y;
        // Closes the polygon along the base line: down at the right edge, back to the left, then
        // up to the first point.
        mFillPolygon.insert(mFillPolygon.end(), {f, baseline, 0.0f, baseline, 0.0f, first});
    }
    // Tells how far the dot must follow the reported value and not the curve. Between square and
    // sample and hold at e = 0.25 it is 0.25; with sample and hold as the lower neighbour it is 1
    // at once.
    mSampleAndHoldWeight = a == kSampleAndHold ? 1.0f : (b == kSampleAndHold ? e : 0.0f);
    mGeometryDirty = false;
}

bool LfoShapeScreen::GetDot(juce::Point<float>& at)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    // The sample-and-hold weight and the wave must be current before they are read below.
    if (mGeometryDirty)
        BuildWave();
    const std::size_t n = mWave.size();
    // No dot at phase 0, nor on an empty screen.
    if (mPhaseFeedback == 0.0f || n == 0)
        return false;
    // The curve is drawn shifted by the phase, so the dot is shifted back: feedback 0.1 with phase
    // 0.25 gives -0.15, wrapped to 0.85, or x = 170 on 200 pixels.
    float p = mPhaseFeedback - mPhase;
    if (p < 0.0f)
        p += 1.0f;
    const float x = p * static_cast<float>(n);
    const std::size_t i = static_cast<std::size_t>(std::max(0.0f, x)) % n;
    float y = 0.0f;
    // Without sample and hold the dot rides on the curve, interpolated between two pixels.
    // Otherwise the held level is not in the curve, and the height comes from the reported value.
    if (mSampleAndHoldWeight == 0.0f)
    {
        const float a = x - std::floor(x);
        y = ((1.0f - a) * mWave[i] + a * mWave[(i + 1) % n] + 1.0f) * 0.5f * mWaveHeight + mMargin;
    }
    else if (mUnipolar)
        y = (2.0f * mValueFeedback - 1.0f) * mWaveHeight + mMargin;
    else
        y = ((2.0f * mValueFeedback - 1.0f) * mWaveHeight + static_cast<float>(getHeight())) * 0.5f;
    at = {x, y};
    return true;
}

void LfoShapeScreen::DrawFill(float width, juce::Colour colour)
{
    if (!mDrawAlpha)
        return;
    // Copied to locals so that the callback captures plain values and not the object.
    const float margin = mMargin;
    const float waveHeight = mWaveHeight;
    const bool unipolar = mUnipolar;
    UI::DrawGLVertexArray(mFillPolygon, [=] {
        const juce::Colour strong = colour.withAlpha(kFillAlpha);
        const juce::Colour clear = colour.withAlpha(std::uint8_t{0});
        if (unipolar)
        {
            glBegin(GL_QUADS);
            UI::SetGLColour(strong);
            glVertex2f(0.0f, margin + waveHeight);
            glVertex2f(width, margin + waveHeight);
            UI::SetGLColour(clear);
            glVertex2f(width, margin);
            glVertex2f(0.0f, margin);
            glEnd();
            return;
        }
        // Three pairs of corners make two quads that share the middle pair: strong at both
        // extremes, clear at mid height.
        glBegin(GL_QUAD_STRIP);
        UI::SetGLColour(strong);
        glVertex2f(0.0f, margin);
        glVertex2f(width, margin);
        UI::SetGLColour(clear);
        glVertex2f(0.0f, margin + waveHeight / 2.0f);
        glVertex2f(width, margin + waveHeight / 2.0f);
        UI::SetGLColour(strong);
        glVertex2f(0.0f, margin + waveHeight);
        glVertex2f(width, margin + waveHeight);
        glEnd();
    });
}

void LfoShapeScreen::DrawCurve(juce::Colour colour)
{
    if (mStrokeVertices.size() < 4)
        return;
    UI::SetGLColour(colour);
    UI::DrawTriangleStrip(mStrokeVertices);
}

void LfoShapeScreen::RenderOpenGL()
{
    // GetDot takes the same lock again further down, which is why the mutex is recursive.
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (mGeometryDirty)
        BuildWave();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // A fully transparent disable colour counts as unset, and the normal colour stays.
    const juce::Colour c = !isEnabled() && mDisableColour.getAlpha() > 0 ? mDisableColour : mForegroundColour;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Puts y = 0 at the bottom, which matches the stored points; they need no flip here.
    glOrtho(0.0, w, 0.0, h, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const float scale = GetScaleFactor();
    const float half = scale * mLineThickness * 0.5f;
    // In unipolar mode the line lies 3 scaled units below the wave's lowest point, otherwise at
    // half height.
    const float y = mUnipolar ? mMargin - 3.0f * scale : h / 2.0f;
    const auto baseAlpha = static_cast<std::uint8_t>(
        std::min(255.0f, std::nearbyint(static_cast<float>(mBorderColour.getAlpha()) * 0.8f)));
    UI::SetGLColour(mBorderColour.withAlpha(baseAlpha));
    glBegin(GL_QUADS);
    glVertex2f(0.0f, y + half);
    glVertex2f(w, y + half);
    glVertex2f(w, y - half);
    glVertex2f(0.0f, y - half);
    glEnd();
    // A pure sample and hold can hide its placeholder square through draw-snh; the dot below is
    // still drawn.
    if (mSampleAndHoldWeight != 1.0f || mDrawSampleAndHold)
    {
        DrawFill(w, c);
        DrawCurve(c);
    }
    juce::Point<float> dot;
    if (GetDot(dot))
    {
        const float radius = 0.02f * h;
        UI::DrawFilledEllipse(dot, radius, radius, c);
    }
    if (mFadeCurveShown)
    {
        // The ramp reaches full height at the fade value: 0.25 puts the corner a quarter of the
        // way across. It is drawn last, over wave and dot.
        UI::SetGLColour(mFadeColour);
        glBegin(GL_QUADS);
        glVertex2f(0.0f, 0.0f);
        glVertex2f(w * mSettingValues[2], h);
        glVertex2f(w, h);
        glVertex2f(w, 0.0f);
        glEnd();
    }
}

void LfoShapeScreen::PaintWithoutOpenGL(juce::Graphics& g)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (mGeometryDirty)
        BuildWave();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // JUCE's y axis points down while the points count from the bottom, so they are flipped here.
    const auto at = [h](juce::Point<float> p) { return juce::Point<float>(p.x, h - p.y); };
    const juce::Colour c = !isEnabled() && mDisableColour.getAlpha() > 0 ? mDisableColour : mForegroundColour;
    const float half = mLineThickness * 0.5f;
    const float base = mUnipolar ? mMargin - 3.0f : h / 2.0f;
    const auto baseAlpha = static_cast<std::uint8_t>(
        std::min(255.0f, std::nearbyint(static_cast<float>(mBorderColour.getAlpha()) * 0.8f)));
    g.setColour(mBorderColour.withAlpha(baseAlpha));
    g.fillRect(juce::Rectangle<float>(0.0f, h - base - half, w, 2.0f * half));
    if ((mSampleAndHoldWeight != 1.0f || mDrawSampleAndHold) && !mPoints.empty())
    {
        juce::Path curve;
        curve.startNewSubPath(at(mPoints.front()));
        for (std::size_t i = 1; i < mPoints.size(); ++i)
            curve.lineTo(at(mPoints[i]));
        if (mDrawAlpha)
        {
            const float baseline = h - (mUnipolar ? 0.0f : mWaveHeight / 2.0f + mMargin);
            // A copy is closed for the fill, so the stroked curve stays open and gets no line
            // along its base.
            juce::Path fill(curve);
            fill.lineTo(w, baseline);
            fill.lineTo(0.0f, baseline);
            fill.closeSubPath();
            const juce::Colour strong = c.withAlpha(kFillAlpha);
            const juce::Colour clear = c.withAlpha(std::uint8_t{0});
            // Runs from the top of the wave to its bottom and mirrors DrawFill: clear at the
            // bottom when unipolar, clear in the middle when bipolar.
            juce::ColourGradient gradient(strong, 0.0f, h - (mMargin + mWaveHeight), mUnipolar ? clear : strong, 0.0f,
                                          h - mMargin, false);
            if (!mUnipolar)
                gradient.addColour(0.5, clear);
            g.setGradientFill(gradient);
            g.fillPath(fill);
        }
        g.setColour(c);
        g.strokePath(curve, juce::PathStrokeType(3.0f));
    }
    juce::Point<float> dot;
    if (GetDot(dot))
    {
        // A diameter, twice the radius that RenderOpenGL uses.
        const float d = 0.04f * h;
        g.setColour(c);
        g.fillEllipse(juce::Rectangle<float>(d, d).withCentre(at(dot)));
    }
    if (mFadeCurveShown)
    {
        juce::Path ramp;
        ramp.startNewSubPath(0.0f, h);
        ramp.lineTo(w * mSettingValues[2], 0.0f);
        ramp.lineTo(w, 0.0f);
        ramp.lineTo(w, h);
        ramp.closeSubPath();
        g.setColour(mFadeColour);
        g.fillPath(ramp);
    }
}

void LfoShapeScreen::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    mDrag.Start(event.getMouseDownPosition());
    // Lets a drag continue past the screen's edge; mouseUp turns it off again.
    event.source.enableUnboundedMouseMovement(true);
}

void LfoShapeScreen::Edit(Role role, int delta)
{
    const std::uint32_t id = mRoleIds[role];
    UI::IParameterController* controller = id != kNone ? FindController(id) : nullptr;
    if (controller == nullptr)
        return;
    // Runs on each step of a drag, with mEditing carrying the gestures already opened, so that
    // EndGestures can close them.
    BeginScreenGesture(*controller, id, mEditing);
    // Steps from the parameter's current value: a delta of 60 adds 0.1, and the result stays
    // within 0 to 1.
    controller->SetValue(std::clamp(NormalizedValueOf(id) + static_cast<float>(delta) * kDragSensitivity, 0.0f, 1.0f),
                         true);
}

void LfoShapeScreen::mouseDrag(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    int delta = 0;
    if (!mDrag.Move({event.x, event.y}, kDragThreshold, delta))
        return;
    // A horizontal drag edits symmetry, a vertical one the shape.
    if (mDrag.mHorizontal)
        Edit(kSymmetryEdit, delta);
    else
        Edit(kShapeEdit, delta);
}

void LfoShapeScreen::mouseUp(const juce::MouseEvent& event)
{
    // A screen disabled during a drag still closes its gestures.
    EndGestures();
    if (!isEnabled())
        return;
    mDrag.Start(mDrag.mLast);
    event.source.enableUnboundedMouseMovement(false);
    // Unbounded movement can leave the pointer far away, so it returns to where the button was
    // pressed.
    juce::Desktop::setMousePosition(event.eventComponent->localPointToGlobal(event.getMouseDownPosition()));
}

void LfoShapeScreen::EndGestures()
{
    EndScreenGestures(*this, mEditing);
}
} // namespace Veloran::JuceVeloranLib
