/*
 * Draws a time ruler divided into bars, beats and finer steps, and thins out labels and ticks when
 * they would get too crowded. Each step has a level, 0 for a bar up to 4 for the finest, and
 * ChooseLevels decides from the width, font and step count which levels are shown. PaintMusical
 * only reads those decisions, so ChooseLevels has to run after a change of size or grid. The grid
 * is fixed, or follows a parameter in SyncedTimeRulerControlled, while SyncableTimeRuler switches
 * between this ruler and the plain one of its base class.
 */
#include "juceveloranlib/src/widgets/window/SyncedTimeRuler.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
int ValueIndex(UI::IViewControlled& view, std::uint32_t id)
{
    const int n = view.GetParamNbDiscreteValues(id);
    if (n <= 0)
        return 0;
    const float value = view.GetParameterController(id).GetValue();
    const float scaled = std::isfinite(value) ? static_cast<float>(n) * value : 0.0f;
    return std::clamp(static_cast<int>(std::max(scaled, 0.0f)), 0, n - 1);
}

// n of the finer levels: the steps between beats that may get a level 3.
int FineSteps(int r, int t)
{
    if (r == 12 || r == 16)
        return t;
    // In these grids every second step is level 3 and the odd ones are level 4, so only half of
    // the t steps count.
    if (r == 24 || r == 32)
        return t / 2;
    return 0;
}
} // namespace

SyncedTimeRuler::SyncedTimeRuler(const std::string& name, int rulerHeight, float defaultZoom, int stepsPerBar,
                                 int length)
    : TimeRuler(name, 0.0f, rulerHeight, defaultZoom), mStepsPerBar(stepsPerBar), mLength(length)
{}

// The grids that the step arithmetic handles. StepLevel divides by r and by r / 4, so it must not
// be called with an r such as 0; PaintMusical tests this first.
bool SyncedTimeRuler::IsSupported(int r)
{
    return r == 4 || r == 6 || r == 8 || r == 12 || r == 16 || r == 24 || r == 32;
}

// q is the number of steps in a beat and v the position within it. For r = 32, q is 8: step 8 is a
// beat (1), step 2 gives 2 % 2 = 0 and level 3, step 3 gives 1 and level 4. For r = 16 the divisor
// is 1, so every step between beats is level 3.
int SyncedTimeRuler::StepLevel(int i, int r)
{
    if (i % r == 0)
        return 0;
    const int q = r / 4;
    const int v = (i % r) % q;
    if (v == 0)
        return 1;
    if (r == 6 || r == 8)
        return 2;
    return v % (q / (r % 3 == 0 ? 3 : 4)) != 0 ? 4 : 3;
}

// Builds "bar.beat.part", each counted from 1. For r = 16, step 21 is in bar 2 with rest 5, which
// is beat 2 and part 2: "2.2.2". An empty string means that the step has no label.
std::string SyncedTimeRuler::StepLabel(int i, int r)
{
    if (!IsSupported(r) || i < 0)
        return {};
    const int bar = static_cast<int>(std::floor(static_cast<float>(i) * (1.0f / static_cast<float>(r)))) + 1;
    const int rest = i % r;
    const std::string b = std::to_string(bar);
    if (rest == 0)
        return b;
    switch (r)
    {
    case 4:
        return b + "." + std::to_string(rest + 1);
    case 6:
        return {};
    case 8:
        return rest % 2 != 0 ? std::string() : b + "." + std::to_string(rest / 2 + 1);
    case 12:
    case 16:
    {
        const int per = r == 12 ? 3 : 4;
        std::string text = b + "." + std::to_string(rest / per + 1);
        if (rest % per != 0)
            text += "." + std::to_string(rest % per + 1);
        return text;
    }
    default:
    {
        const int per = r == 24 ? 6 : 8;
        const int t = rest % per;
        const std::string beat = b + "." + std::to_string(rest / per + 1);
        if (t == 0)
            return beat;
        // The fine grids name only every second step, so step 10 of r = 32 reads "1.2.2", just as
        // step 5 of r = 16 does, and step 11 stays blank.
        if (t % 2 != 0)
            return {};
        return beat + "." + std::to_string(t / 2 + 1);
    }
    }
}

// Switches levels on from coarse to fine and stops at the first that doesn't fit, so a finer level
// never shows without the bars and beats. t is the number of steps, w the width, d and h the
// widths of a short and a long label. For r = 16, t = 64 and d = 40 there are 4 bars and 16 beats:
// at w = 1000 the bars need 160 of 850 and fit, but the beats need 640 of 300 and don't.
std::array<bool, SyncedTimeRuler::kLevels> SyncedTimeRuler::LabelLevels(int r, int t, double w, double d, double h)
{
    std::array<bool, kLevels> on{};
    if (!IsSupported(r) || t <= 0)
        return on;
    const int bars = t / r;
    const int beats = (t % r) * 4 / r + 4 * bars;
    if (d * bars > 0.85 * w)
        return on;
    on[0] = true;
    const double a = 0.3 * w;
    if (a < d * beats)
        return on;
    on[1] = true;
    if (r == 6 || r == 8)
    {
        if (a >= d * t)
            on[2] = true;
        return on;
    }
    const int n = FineSteps(r, t);
    if (n > 0 && a >= h * n)
    {
        on[3] = true;
        if (r == 24 || r == 32)
            on[4] = a >= h * t;
    }
    return on;
}

// Works like LabelLevels, but asks for 30 pixels per tick within 70% of the width, and bar ticks
// are always on. For r = 16, t = 64 and w = 1000 the 16 beats need 480 of 700 and are shown; the
// 64 steps would need 1920 and are not.
std::array<bool, SyncedTimeRuler::kLevels> SyncedTimeRuler::TickLevels(int r, int t, double w)
{
    std::array<bool, kLevels> on{};
    on[0] = true;
    if (!IsSupported(r) || t <= 0)
        return on;
    const double g = 0.7 * w;
    const int bars = t / r;
    const int beats = (t % r) * 4 / r + 4 * bars;
    if (g < 30.0 * beats)
        return on;
    on[1] = true;
    if (r == 6 || r == 8)
    {
        if (g >= 30.0 * t)
            on[2] = true;
        return on;
    }
    const int n = FineSteps(r, t);
    if (n == 0 || g < 30.0 * n)
        return on;
    on[3] = true;
    if (r == 24 || r == 32)
        on[4] = g >= 30.0 * t;
    return on;
}

void SyncedTimeRuler::ReadCommon(SyncedTimeRuler& ruler, const XmlTools::Node* node, const XmlTools::Node* style,
                                 UI::UIBuilderContext&)
{
    // "0" or "1" as written.
    const auto flag = [&](const char* attribute) {
        const XmlTools::Attribute* found = UI::FindAttribute(attribute, node, style);
        return found != nullptr &&
               AttributeReading::Flag(found, std::string(UI::NameOf(node)), ruler.getName().toStdString());
    };
    // auto_zoom_reset is looked at only when zoom_reset is present, since both are set in one
    // call.
    if (UI::FindAttribute("zoom_reset", node, style) != nullptr)
    {
        const bool reset = flag("zoom_reset");
        const bool automatic = flag("auto_zoom_reset");
        ruler.SetZoomReset(reset, automatic);
    }
    // Create calls this after setting its own maximum zoom, so the attribute wins over that value.
    if (const XmlTools::Attribute* zoom = UI::FindAttribute("max-synced-zoom", node, style))
        ruler.SetMaxZoom(std::atoi(UI::ValueOf(zoom).c_str()));
}

std::unique_ptr<UI::SmartComponent> SyncedTimeRuler::Create(const XmlTools::Node* node, const std::string& name,
                                                            UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const auto& numbers = context.mNumericConstants;
    if (UI::FindAttribute("ruler_height", node, style) == nullptr)
        VELORAN_THROW("Time Ruler - undefined ruler height");
    if (UI::FindAttribute("length", node, style) == nullptr)
        VELORAN_THROW("Synced Time Ruler - undefined length");
    const int height = UI::GetRequiredAttributeAs<int>("ruler_height", node, style, numbers, name);
    const int length = std::max(0, UI::GetRequiredAttributeAs<int>("length", node, style, numbers, name));
    const float defaultZoom = UI::GetAttributeOrDefault<float>("default_zoom", node, style, 1.0f, numbers);
    // The single parameter's attribute is "param" in this GUI XML.
    const bool bound = XmlTools::FindAttribute(node, "param") != nullptr ||
                       XmlTools::FindAttribute(node, "params") != nullptr ||
                       XmlTools::FirstChildElement(node, "multiple_params") != nullptr;
    const bool hasResolution = UI::FindAttribute("resolution", node, style) != nullptr;
    if (!bound && !hasResolution)
        VELORAN_THROW("Synced Time Ruler - undefined resolution");
    const int resolution = UI::GetAttributeOrDefault<int>("resolution", node, style, 0, numbers);
    std::unique_ptr<SyncedTimeRuler> ruler;
    if (!bound)
        ruler = std::make_unique<SyncedTimeRuler>(name, height, defaultZoom, resolution, length);
    else
    {
        const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
        // An empty id list means a single parameter, which selects the grid; a list makes the
        // ruler that can be switched.
        if (params.mIds.empty())
            ruler = std::make_unique<SyncedTimeRulerControlled>(name, height, defaultZoom, length,
                                                                context.mControllerGenerator, params.mId);
        else
            ruler = std::make_unique<SyncableTimeRuler>(name, height, defaultZoom, resolution, length,
                                                        context.mControllerGenerator, params.mIds);
    }
    // For these two kinds length counts steps directly. SyncedTimeRulerControlled is left out
    // because its constructor has already derived the maximum time and zoom from its parameter,
    // and this would overwrite them.
    if (!bound || dynamic_cast<SyncableTimeRuler*>(ruler.get()) != nullptr)
    {
        ruler->SetMaxTime(static_cast<float>(length));
        ruler->SetMaxZoom(length);
    }
    ReadCommon(*ruler, node, style, context);
    return ruler;
}

// Here mLength counts 32nds of a bar, so the ruler covers the same bars on every grid: a length of
// 128 gives 64 steps at 16 per bar and 32 steps at 8, both 4 bars. The maximum time must be set
// before ChooseLevels, which reads it as the step count.
void SyncedTimeRuler::SetStepsFromIndex(int index)
{
    // A parameter with more items than the table stays on its last grid.
    mStepsPerBar =
        kStepsTable[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(kStepsTable.size()) - 1))];
    SetMaxZoom(32);
    SetMaxTime(static_cast<float>(mStepsPerBar * mLength / 32));
    ChooseLevels();
    repaint();
}

void SyncedTimeRuler::ChooseLevels()
{
    // The sample strings stand for the widest usual labels, bar and beat for d, and bar, beat and
    // part for h.
    const juce::Font font = GetScaledFont();
    const double d = std::ceil(font.getStringWidthFloat("XX.X"));
    const double h = std::ceil(font.getStringWidthFloat("X.X.X"));
    const int t = static_cast<int>(GetMaxTime());
    mLabelLevels = LabelLevels(mStepsPerBar, t, getWidth(), d, h);
    mTickLevels = TickLevels(mStepsPerBar, t, getWidth());
}

void SyncedTimeRuler::UpdateChildrenBounds()
{
    TimeRuler::UpdateChildrenBounds();
    // The levels depend on the width, so they are chosen again once the base class has handled the
    // new bounds.
    ChooseLevels();
}

void SyncedTimeRuler::PaintBackground(juce::Graphics& g)
{
    PaintMusical(g);
}

void SyncedTimeRuler::PaintMusical(juce::Graphics& g)
{
    const int width = getWidth(), height = getHeight();
    // The top zone, e0 high, holds ticks in its upper quarter and labels beneath them; grid lines
    // fill the rest of the height.
    const int e0 = static_cast<int>(static_cast<float>(height) * GetZoneRatio());
    const int m = e0 / 4;
    g.setColour(mBackgroundColour);
    g.fillRect(0, 0, width, e0);
    const int r = mStepsPerBar;
    const float t = GetMaxTime();
    // Written as a negation so that a NaN time is refused too. The zone's background is already
    // painted by then.
    if (!IsSupported(r) || !(t > 0.0f) || !std::isfinite(t))
        return;
    const juce::Font font = GetScaledFont();
    g.setFont(font);
    const int labelHeight = static_cast<int>(1.5f * font.getHeight());
    const int labelWidth = static_cast<int>(
        std::max(std::ceil(font.getStringWidthFloat("XX.X")), std::ceil(font.getStringWidthFloat("X.X.X"))));
    const double e = static_cast<double>(width) / t;
    // Only the steps that reach into the clip: a zoomed-in ruler has many.
    const juce::Rectangle<int> clip = g.getClipBounds();
    // A label extends to the right of its step, so the loop starts one label width before the
    // clip. With 10 pixels per step, a label width of 40 and a clip from 500 to 800, it runs from
    // step 46 to step 80.
    const int first = std::max(0, static_cast<int>(std::floor((clip.getX() - labelWidth) / e)));
    const double last = std::min(static_cast<double>(t), std::ceil(clip.getRight() / e) + 1.0);
    for (int i = first; i < last; ++i)
    {
        const int u = StepLevel(i, r);
        const int x = static_cast<int>(i * e);
        // When there is no room for all bar labels, every fourth bar keeps its own, so the ruler
        // still shows bars 1, 5, 9 and so on.
        const bool everyFourthBar = u == 0 && !mLabelLevels[0] && i % (4 * r) == 0;
        if (mLabelLevels[static_cast<std::size_t>(u)] || everyFourthBar)
        {
            g.setColour(mForegroundColour);
            g.drawFittedText(StepLabel(i, r), x, m, labelWidth, std::min(e0 - m, labelHeight),
                             juce::Justification::centredLeft, 1);
        }
        if (mTickLevels[static_cast<std::size_t>(u)])
        {
            g.setColour(mForegroundColour);
            if (m > 0)
                g.fillRect(x, 0, 1, m);
            if (e0 < height)
            {
                // The line's opacity depends on the level of its step.
                g.setColour(mForegroundColour.withAlpha(kGridAlpha[static_cast<std::size_t>(u)]));
                g.fillRect(x, e0, 1, height - e0);
            }
        }
    }
}

SyncedTimeRulerControlled::SyncedTimeRulerControlled(const std::string& name, int rulerHeight, float defaultZoom,
                                                     int length, UI::IParameterControllerGenerator* generator,
                                                     std::uint32_t id)
    : SyncedTimeRuler(name, rulerHeight, defaultZoom, 32, length), IViewControlled(generator, id, this)
{
    // Picks the grid at construction, so the ruler has a valid maximum time before the first
    // parameter change. The 32 steps passed to the base class are only a starting value, replaced
    // here.
    SetStepsFromIndex(GetParamCount() > 0 ? ValueIndex(*this, id) : 0);
}

void SyncedTimeRulerControlled::UpdateViewFromModel(std::uint32_t)
{
    if (GetParamCount() == 0)
        return;
    SetStepsFromIndex(ValueIndex(*this, kNoParam));
}

SyncableTimeRuler::SyncableTimeRuler(const std::string& name, int rulerHeight, float defaultZoom, int stepsPerBar,
                                     int length, UI::IParameterControllerGenerator* generator,
                                     const std::vector<std::uint32_t>& ids)
    : SyncedTimeRuler(name, rulerHeight, defaultZoom, stepsPerBar, length), IViewControlled(generator, ids, this),
      mIds(ids)
{}

void SyncableTimeRuler::UpdateViewFromModel(std::uint32_t id)
{
    // Only the first parameter switches the ruler; changes of the others are ignored.
    if (mIds.empty() || id != mIds.front())
        return;
    // With a two-valued parameter, values from 0.5 up give index 1 and select the musical ruler.
    mSynced = ValueIndex(*this, id) != 0;
    repaint();
}

void SyncableTimeRuler::PaintBackground(juce::Graphics& g)
{
    if (mSynced)
        PaintMusical(g);
    else
        TimeRuler::PaintBackground(g);
}
} // namespace Veloran::JuceVeloranLib
