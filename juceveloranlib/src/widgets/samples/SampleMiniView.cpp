/*
 * Draws a button whose right four fifths hold a sample's waveform outlines, with a glow at the
 * grain position. Parameter, sample and size changes set only dirty flags; the outlines and the
 * glow's x are pixel caches that Refresh rebuilds when a painter runs. Both painters call Refresh
 * first, then draw centre line, waveform, glow and overlay in that order. They share no drawing
 * code, so a change of geometry or colour in one has to be repeated in the other.
 */
#include "juceveloranlib/src/widgets/samples/SampleMiniView.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/widgets/samples/SampleSlotDrawing.h"
#include "juceveloranlib/src/widgets/samples/SampleSlotGeometry.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib::LumoraShared
{
namespace UI = DeclarativeUI;
namespace Geometry = SampleSlotGeometry;
namespace Drawing = SampleSlotDrawing;

// The names stand in the order of Role, so a name's index equals its enum value, which RoleId uses
// to index mParamIds.
const std::vector<std::string>& SampleMiniView::RoleNames()
{
    static const std::vector<std::string> names = {"trim-start", "trim-end", "grains-feedback"};
    return names;
}

SampleMiniView::SampleMiniView(const std::string& name, MultiSampleMemory* memory, std::int64_t slot,
                               UI::IParameterControllerGenerator* generator, const UI::ParamRoleSpecification& roles,
                               bool isToggle)
    : Button(name, isToggle), IViewControlledWithParamList(generator, this, roles)
{
    // The grain feedback is optional, and kNoParam skips the check. When bound, its data must have
    // exactly the size that DecodeGrainFeedback is later given. The throw comes before
    // AddListener: a constructor that throws runs no destructor, so a listener added earlier would
    // stay registered.
    const std::uint32_t grains = RoleId(kGrainsFeedback);
    if (grains != kNoParam && (GetParamIdxFromId(grains) < 0 ||
                               GetParameterController(grains).GetDataSize() != Geometry::kGrainFeedbackBytes))
        throw CException("SampleMiniView : Grain Feedback param is not a data of valid size.",
                         "lumora_shared/gui/sgosc/SampleMiniView", 33);
    SetOpenGLRendered(true);
    mSlotIndex = slot;
    mMemory = memory;
    // A null memory is accepted: the view then has no outlines. The destructor unregisters with
    // the same memory and slot, so neither may change in between.
    if (mMemory != nullptr)
        mMemory->AddListener(this, mSlotIndex);
}

SampleMiniView::~SampleMiniView()
{
    if (mMemory != nullptr)
        mMemory->RemoveListener(this, mSlotIndex);
    mMemory = nullptr;
}

std::unique_ptr<UI::SmartComponent> SampleMiniView::Create(const XmlTools::Node* node, const std::string& name,
                                                           UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const UI::ParamRoleSpecification roles{RoleNames().size(), RoleNames(), params.mTitles, params.mIds};
    const MultiSampleMemory::SlotBinding binding = MultiSampleMemory::ReadSlotBinding(node, name, context);
    const ToggleAttributes toggle = GetToggleAttribute(node, context);
    auto view = std::make_unique<SampleMiniView>(name, binding.mMemory, binding.mSlot, context.mControllerGenerator,
                                                 roles, toggle.mIsToggle);
    view->SetToggleAttributes(toggle);
    return view;
}

// Asks both the software and the OpenGL path to redraw. It leaves the dirty flags alone, so a
// hover or toggle change repaints from the cached outlines.
void SampleMiniView::Invalidate()
{
    repaint();
    TriggerOpenGLRepaint();
}

void SampleMiniView::SetToggleState(bool on)
{
    // The base class goes first, because the overlay is chosen from the toggle state at paint
    // time.
    Button::SetToggleState(on);
    Invalidate();
}

void SampleMiniView::mouseEnter(const juce::MouseEvent& event)
{
    Button::mouseEnter(event);
    Invalidate();
}

void SampleMiniView::mouseExit(const juce::MouseEvent& event)
{
    Button::mouseExit(event);
    Invalidate();
}

// The slot argument is unused, since the listener was registered for mSlotIndex alone.
void SampleMiniView::OnSampleChanged(std::int64_t)
{
    mWaveformDirty = true;
    mGrainDirty = true;
    Invalidate();
}

void SampleMiniView::UpdateAfterChildrenLoading()
{
    Button::UpdateAfterChildrenLoading();
    mWaveformDirty = true;
}

// Outlines and glow position are kept in pixels, so a new size makes both stale.
void SampleMiniView::UpdateChildrenBounds()
{
    Button::UpdateChildrenBounds();
    mWaveformDirty = true;
    mGrainDirty = true;
}

void SampleMiniView::UpdateViewFromModel(std::uint32_t id)
{
    // Ids outside the parameter list stop here, before any controller is looked up.
    if (id == kNoParam || GetParamIdxFromId(id) < 0)
        return;
    if (id == RoleId(kTrimStart) || id == RoleId(kTrimEnd))
    {
        float& trim = id == RoleId(kTrimStart) ? mTrimStart : mTrimEnd;
        const float v = GetParameterController(id).GetValue();
        // An exact comparison is enough: a repeated notification with the same value must not cost
        // a rebuild of the outlines.
        if (v != trim)
        {
            trim = v;
            mWaveformDirty = true;
        }
    }
    else if (id == RoleId(kGrainsFeedback))
    {
        const Geometry::GrainFeedback grains = Geometry::DecodeGrainFeedback(GetParameterController(id).GetData());
        // -1 stands for no grain on this slot. The first match wins: with slots 4, 2, 2 and
        // mSlotIndex 2, the second entry gives the position.
        float position = -1.0f;
        for (int i = 0; i < grains.mCount; ++i)
            if (grains.mSlots[static_cast<std::size_t>(i)] == static_cast<float>(mSlotIndex))
            {
                position = grains.mPositions[static_cast<std::size_t>(i)];
                break;
            }
        if (position != mGrain)
        {
            mGrain = position;
            mGrainDirty = true;
        }
    }
    // The glow is placed relative to the trim start, so a trim change moves it even when the grain
    // stays put.
    if (mWaveformDirty)
        mGrainDirty = true;
    if (mWaveformDirty || mGrainDirty)
        Invalidate();
}

void SampleMiniView::Refresh()
{
    const float w = static_cast<float>(getWidth());
    const float x0 = 0.2f * w;
    if (mWaveformDirty)
    {
        mWaveformDirty = false;
        // Emptied before the lookup, so that a missing memory or sample leaves no outline of the
        // previous one on screen.
        mOutlines = {};
        const auto sample = mMemory != nullptr ? mMemory->GetSample(mSlotIndex) : nullptr;
        if (sample != nullptr)
            mOutlines = Geometry::BuildMiniViewOutlines(*sample, mTrimStart, mTrimEnd, w,
                                                        static_cast<float>(getHeight()), GetScaleFactor());
    }
    // The offset from the trim start is scaled to the area right of x0. For a width of 200, x0 is
    // 40; with trim start 0, a grain at 0.5 lands at 0.5 * 160 + 40 = 120.
    if (mGrainDirty)
    {
        mGrainDirty = false;
        // A position that is not a number shows no grain.
        mGrainX = mGrain >= 0.0f ? (mGrain - mTrimStart) * (w - x0) + x0 : -1.0f;
    }
}

void SampleMiniView::RenderOpenGL()
{
    Refresh();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float x0 = 0.2f * w;
    const float band = 0.1f * h;
    Drawing::SetPixelProjection(w, h);
    // A line one pixel thick, centred in the height left beside the band. For a height of 100 the
    // band is 10 and the line spans 44.5 to 45.5, around the middle of the remaining 90.
    Drawing::FillRectGL({x0, (h - 1.0f) / 2.0f - band / 2.0f, w - x0, 1.0f}, mBorderColour);
    const juce::Colour fill = mBackgroundColour.withAlpha(Geometry::AlphaFactorByte(0.9));
    for (const auto& outline : mOutlines)
        Drawing::InsideGL(outline, [&] { Drawing::FillRectGL({x0, 0.0f, w - x0, h - band}, fill); });
    // A negative x means no glow. Otherwise it reaches 2% of the width to each side, cut at x0 and
    // at the right edge: for a width of 200 and x = 198 it runs from 194 to 200. It is drawn
    // inside the outlines, so without a waveform there is none.
    if (mGrainX >= 0.0f)
    {
        const float glow = 0.02f * w;
        const float x = mGrainX;
        for (const auto& outline : mOutlines)
            Drawing::InsideGL(outline, [&] {
                Drawing::FillGlowGL(std::max(x - glow, x0), x, std::min(x + glow, w), 0.0f, h, juce::Colours::white,
                                    true);
            });
    }
    // Drawn last, over everything else. A hovered or switched-on view gets a faint tint, and the
    // bar only when on; any other view is covered with mForegroundColour at its own alpha, which
    // decides how far the waveform shows through.
    if (IsHighlighted())
    {
        Drawing::FillRectGL({0.0f, 0.0f, w, h}, mForegroundColour.withAlpha(Geometry::AlphaFactorByte(0.15)));
        if (GetToggleState())
            Drawing::FillRectGL({0.0f, 0.0f, w, band}, mBackgroundColour);
    }
    else
    {
        Drawing::FillRectGL({0.0f, 0.0f, w, h}, mForegroundColour);
    }
}

void SampleMiniView::PaintWithoutOpenGL(juce::Graphics& g)
{
    Refresh();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float x0 = 0.2f * w;
    const float band = 0.1f * h;
    Drawing::FillRect(g, h, {x0, (h - 1.0f) / 2.0f - band / 2.0f, w - x0, 1.0f}, mBorderColour);
    const juce::Colour fill = mBackgroundColour.withAlpha(Geometry::AlphaFactorByte(0.9));
    for (const auto& outline : mOutlines)
    {
        if (outline.empty())
            continue;
        // Restores the clip after each outline. Without it the second outline would be cut by the
        // first, and the overlay below would be confined to the waveform.
        const juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(Drawing::OutlinePath(outline, h));
        Drawing::FillRect(g, h, {x0, 0.0f, w - x0, h - band}, fill);
        if (mGrainX >= 0.0f)
        {
            const float glow = 0.02f * w;
            Drawing::FillGlow(g, h, std::max(mGrainX - glow, x0), mGrainX, std::min(mGrainX + glow, w), 0.0f, h,
                              juce::Colours::white, true);
        }
    }
    if (IsHighlighted())
    {
        Drawing::FillRect(g, h, {0.0f, 0.0f, w, h}, mForegroundColour.withAlpha(Geometry::AlphaFactorByte(0.15)));
        if (GetToggleState())
            Drawing::FillRect(g, h, {0.0f, 0.0f, w, band}, mBackgroundColour);
    }
    else
    {
        Drawing::FillRect(g, h, {0.0f, 0.0f, w, h}, mForegroundColour);
    }
}
} // namespace Veloran::JuceVeloranLib::LumoraShared
