/*
 * Shows one slot's sample as a waveform with trim, loop, start and grain marks, and lets a drag
 * move the start position. Parameter changes arrive in UpdateViewFromModel and sample changes in
 * OnSampleChanged; both update the state, mark what is stale and ask for a redraw. The costly work
 * waits for Refresh, which the paint methods reach through HasWaveform before they read mOutlines
 * or mGeometry. RenderOpenGL and PaintWithoutOpenGL draw the same layers in the same order, so a
 * change to one belongs in the other too.
 */
#include "juceveloranlib/src/widgets/samples/LumoraSampleView.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/widgets/samples/SampleSlotDrawing.h"
#include "juceveloranlib/src/widgets/samples/WaveformPeaks.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib::LumoraShared
{
namespace UI = DeclarativeUI;
namespace Geometry = SampleSlotGeometry;
namespace Drawing = SampleSlotDrawing;

namespace
{
constexpr const char* kViewSource = "lumora_shared/gui/sgosc/LumoraSampleView";
} // namespace

const std::vector<std::string>& LumoraSampleView::RoleNames()
{
    static const std::vector<std::string> names = {
        "trim-start", "trim-end",       "loop-start", "loop-end",        "loop-on", "loop-crossfade", "loop-mode",
        "start-pos",  "start-pos-cont", "edit-mode",  "grains-feedback", "reverse", "granular-on"};
    return names;
}

LumoraSampleView::LumoraSampleView(const std::string& name, MultiSampleMemory* memory, std::int64_t slot,
                                   UI::IParameterControllerGenerator* generator,
                                   const UI::ParamRoleSpecification& roles)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, roles)
{
    // Both checks come before AddListener: when a constructor throws, the destructor does not run,
    // and the memory would be left with a listener that no longer exists.
    if (IsBound(kGrainsFeedback) &&
        GetParameterController(RoleId(kGrainsFeedback)).GetDataSize() != Geometry::kGrainFeedbackBytes)
        throw CException("SGSampleView : Grain Feedback param is not a data of valid size.", kViewSource, 45);
    if (IsBound(kEditMode) && GetParameterController(RoleId(kEditMode)).GetParamNbDiscreteValues() != 3)
        throw CException("SGSampleView : invalid nb of views.", kViewSource, 48);
    SetOpenGLRendered(true);
    mSlotIndex = slot;
    mState.mListenSlot = slot;
    mState.mStartBound = IsBound(kStartPos);
    mMemory = memory;
    if (mMemory != nullptr)
        mMemory->AddListener(this, mSlotIndex);
    RegisterSignal("ZoomChanged", &mZoomChanged);
    RegisterSignal("LengthChanged", &mLengthChanged);
    RegisterSignal("SampleLength", &mSampleLength);
    RegisterSignal("SampleLengthAndSR", &mSampleLengthAndSR);
    RegisterSignal("ClickOnEmptyWaveform", &mClickOnEmptyWaveform);
    RegisterSlot<void(double, double)>("NewZoom", [this](double length, double start) { NewZoom(length, start); });
}

LumoraSampleView::~LumoraSampleView()
{
    // Comes first so that no queued handleAsyncUpdate can reach the object while it is being torn
    // down.
    cancelPendingUpdate();
    if (mDragging && IsBound(kStartPosCont))
        GetParameterController(RoleId(kStartPosCont)).EndEdit();
    if (mMemory != nullptr)
        mMemory->RemoveListener(this, mSlotIndex);
    mMemory = nullptr;
}

std::unique_ptr<UI::SmartComponent> LumoraSampleView::Create(const XmlTools::Node* node, const std::string& name,
                                                             UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const UI::ParamRoleSpecification roles{RoleNames().size(), RoleNames(), params.mTitles, params.mIds};
    const MultiSampleMemory::SlotBinding binding = MultiSampleMemory::ReadSlotBinding(node, name, context);
    auto view =
        std::make_unique<LumoraSampleView>(name, binding.mMemory, binding.mSlot, context.mControllerGenerator, roles);
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    if (const XmlTools::Attribute* colour = UI::FindAttribute("marker-color", node, style))
        view->mMarkerColour = ZColour::ColourFromAttribute(colour, context);
    return view;
}

bool LumoraSampleView::IsBound(Role role)
{
    // A role counts as bound only when it has an id and the parameter list knows that id. Callers
    // test this before they ask for the controller.
    return RoleId(role) != kNoParam && GetParamIdxFromId(RoleId(role)) >= 0;
}

void LumoraSampleView::Invalidate()
{
    repaint();
    TriggerOpenGLRepaint();
}

void LumoraSampleView::ResetZoomToTrim()
{
    mState.mZoomStart = mState.mTrimStart;
    mState.mZoomEnd = mState.mTrimEnd;
    mWaveformDirty = true;
    mGeometryDirty = true;
    // Length goes first, then start, in the order NewZoom takes them: a trim from 0.25 to 0.75
    // sends 0.5 and 0.25.
    UI::EmitSignal(&mZoomChanged, static_cast<double>(mState.mTrimEnd - mState.mTrimStart),
                   static_cast<double>(mState.mTrimStart));
    Invalidate();
}

void LumoraSampleView::NewZoom(double length, double start)
{
    // Sends no ZoomChanged, so a control wired to both the signal and this slot does not set off
    // an endless exchange.
    mState.mZoomStart = start;
    mState.mZoomEnd = start + length;
    mWaveformDirty = true;
    mGeometryDirty = true;
    Invalidate();
}

void LumoraSampleView::OnSampleChanged(std::int64_t)
{
    ResetZoomToTrim();
    // ResetZoomToTrim has already signalled; the flag asks for a second announcement once the
    // message loop runs, with whatever zoom holds by then.
    mZoomAnnouncementPending = true;
    triggerAsyncUpdate();
    const auto sample = mMemory != nullptr ? mMemory->GetSample(mSlotIndex) : nullptr;
    mGain = 1.0f;
    if (sample != nullptr && sample->mChannels != 0)
    {
        const double frames = static_cast<double>(sample->mFrames);
        const double rate = sample->mSampleRate;
        UI::EmitSignal(&mLengthChanged, rate > 0.0 ? frames / rate : 0.0);
        UI::EmitSignal(&mSampleLength, static_cast<int>(std::min<std::int64_t>(sample->mFrames, 2147483647)));
        UI::EmitSignal(&mSampleLengthAndSR, frames, rate);
        float peak = 0.0f;
        for (const std::vector<float>* channel : {&sample->mLeft, &sample->mRight})
            for (float v : *channel)
                peak = std::max(peak, std::abs(v));
        // Scales the loudest value of either channel to 1, so a peak of 0.25 gives a gain of 4. At
        // 0.001 or below the gain stays 1, which keeps near silence from being blown up and avoids
        // a division by zero.
        if (peak > 0.001f)
            mGain = 1.0f / peak;
    }
    else
    {
        UI::EmitSignal(&mSampleLength, 0);
        UI::EmitSignal(&mSampleLengthAndSR, 0.0, 1.0);
    }
    // mGain is baked into the outlines. A receiver of the signals above could have caused a
    // Refresh with the old gain, which clears the flag, so it is set again.
    mWaveformDirty = true;
    Invalidate();
}

void LumoraSampleView::handleAsyncUpdate()
{
    // Announced from the message thread, never from an OpenGL frame.
    if (!mZoomAnnouncementPending)
        return;
    // Cleared before the signal, so that a new request raised by a receiver is not wiped out. A
    // zoom window of zero length is not announced.
    mZoomAnnouncementPending = false;
    if (mState.mZoomEnd != mState.mZoomStart)
        UI::EmitSignal(&mZoomChanged, mState.mZoomEnd - mState.mZoomStart, mState.mZoomStart);
}

void LumoraSampleView::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    mWaveformDirty = true;
}

void LumoraSampleView::InitAfterAllGUILoaded(UI::SmartComponent* root)
{
    SmartComponent::InitAfterAllGUILoaded(root);
    if (mZoomAnnouncementPending)
        triggerAsyncUpdate();
}

void LumoraSampleView::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // Outlines and geometry are in pixels of the current size, so a resize makes both stale.
    mWaveformDirty = true;
    mGeometryDirty = true;
}

void LumoraSampleView::UpdateViewFromModel(std::uint32_t id)
{
    // Unbound roles have kNoParam as their id, so without this test such an id would match the
    // first unbound role below.
    if (id == kNoParam || GetParamIdxFromId(id) < 0)
        return;
    IParameterController& controller = GetParameterController(id);
    const float v = controller.GetValue();
    // Writes only a differing value and reports whether it did, so repeated notifications cost no
    // rebuild or redraw.
    const auto store = [](auto& field, auto value) {
        if (field == value)
            return false;
        field = value;
        return true;
    };
    if (id == RoleId(kGrainsFeedback))
    {
        if (store(mState.mGrains, Geometry::DecodeGrainFeedback(controller.GetData())))
        {
            mGeometryDirty = true;
            Invalidate();
        }
    }
    else if (id == RoleId(kTrimStart) || id == RoleId(kTrimEnd))
    {
        // The conditional yields the field itself, not a copy, so store writes into mState.
        // Outside edit mode 1 the zoom follows the trim; in mode 1 it stays, so the trim moves
        // within a fixed window.
        if (store(id == RoleId(kTrimStart) ? mState.mTrimStart : mState.mTrimEnd, v))
        {
            mGeometryDirty = true;
            Invalidate();
            if (mEditMode != 1)
                ResetZoomToTrim();
        }
    }
    else if (id == RoleId(kLoopStart) || id == RoleId(kLoopEnd) || id == RoleId(kLoopCrossfade) ||
             id == RoleId(kLoopMode))
    {
        bool changed = false;
        if (id == RoleId(kLoopStart))
            changed = store(mState.mLoopStart, v);
        else if (id == RoleId(kLoopEnd))
            changed = store(mState.mLoopEnd, v);
        else if (id == RoleId(kLoopCrossfade))
            changed = store(mState.mLoopCrossfade, v);
        else
            changed = store(mState.mLoopMode, v > 0.5f);
        if (changed)
        {
            // With the loop off nothing visible changes, so the redraw is left out, yet the
            // geometry is still marked stale for the next one.
            mGeometryDirty = true;
            if (mState.mLoopOn)
                Invalidate();
        }
    }
    else if (id == RoleId(kLoopOn) || id == RoleId(kStartPos) || id == RoleId(kReverse))
    {
        bool changed = false;
        if (id == RoleId(kLoopOn))
            changed = store(mState.mLoopOn, v > 0.5f);
        else if (id == RoleId(kStartPos))
            changed = store(mState.mStartPosition, v);
        else
            changed = store(mState.mReverse, v > 0.5f);
        if (changed)
        {
            mGeometryDirty = true;
            Invalidate();
        }
    }
    else if (id == RoleId(kEditMode))
    {
        if (store(mEditMode, controller.GetDiscreteValueIndex()))
            ResetZoomToTrim();
    }
    else if (id == RoleId(kGranularOn))
    {
        // Affects only how the loop is shown, which is decided while drawing, so no cached data
        // goes stale.
        if (store(mGranularOn, v > 0.5f))
            Invalidate();
    }
}

void LumoraSampleView::Refresh()
{
    // The waveform comes first because rebuilding it marks the geometry too. The outlines are
    // emptied even when no sample is found, and that emptiness is what HasWaveform reports.
    if (mWaveformDirty)
    {
        mWaveformDirty = false;
        mGeometryDirty = true;
        mOutlines = {};
        const auto sample = mMemory != nullptr ? mMemory->GetSample(mSlotIndex) : nullptr;
        if (sample != nullptr && sample->mChannels != 0)
        {
            OutlineGeometry geometry;
            geometry.mDrawingWidth = getWidth();
            geometry.mHeight = static_cast<float>(getHeight());
            geometry.mDrawingHeight = 0.9f * static_cast<float>(getHeight());
            geometry.mScale = GetScaleFactor();
            geometry.mGain = mGain;
            mOutlines[0] =
                BuildSampleOutline(sample->mLeft.data(), sample->mFrames, mState.mZoomStart, mState.mZoomEnd, geometry);
            if (sample->mChannels == 2)
                mOutlines[1] = BuildSampleOutline(sample->mRight.data(), sample->mFrames, mState.mZoomStart,
                                                  mState.mZoomEnd, geometry);
        }
    }
    if (mGeometryDirty)
    {
        mGeometryDirty = false;
        mGeometry = Geometry::ComputeSampleViewGeometry(mState, static_cast<float>(getWidth()),
                                                        static_cast<float>(getHeight()));
    }
}

const std::array<std::vector<juce::Point<float>>, 2>& LumoraSampleView::GetOutlines()
{
    Refresh();
    return mOutlines;
}

const Geometry::SampleViewGeometry& LumoraSampleView::GetGeometry()
{
    Refresh();
    return mGeometry;
}

bool LumoraSampleView::HasWaveform()
{
    // Also brings the cached data up to date: the paint methods call this first and then read
    // mOutlines and mGeometry directly.
    return !GetOutlines()[0].empty();
}

juce::uint8 LumoraSampleView::GetLoopAlpha() const
{
    if (!mState.mLoopOn)
        return 0;
    double factor = 0.0;
    if (mEditMode == 1)
        factor = 0.2;
    else if (!mGranularOn)
        factor = 0.15;
    else
        return 0;
    // For an opaque marker colour this gives 255 * 0.2 = 51 in edit mode 1, and 255 * 0.15 =
    // 38.25, rounded to 38, in the other modes with granular off.
    return static_cast<juce::uint8>(std::min(255.0, std::nearbyint(mMarkerColour.getAlpha() * factor)));
}

void LumoraSampleView::PaintBackground(juce::Graphics& g)
{
    // The drawable shows only while there is no waveform.
    if (!HasWaveform())
        SmartComponent::PaintBackground(g);
}

void LumoraSampleView::RenderOpenGL()
{
    if (!HasWaveform())
        return;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float s = GetScaleFactor();
    // The 0.9 matches the drawing height Refresh gives the outlines. At h = 100, m is 5 and ha is
    // 90, so the three glow heights are 27.5, 50 and 72.5.
    const float m = 0.05f * h;
    const float ha = 0.9f * h;
    Drawing::SetPixelProjection(w, h);
    for (float x : mGeometry.mGrainX)
        if (x >= 0.0f)
            Drawing::FillGlowGL(m + ha / 4.0f, m + ha / 2.0f, m + 3.0f * ha / 4.0f, x - s, x + s, mMarkerColour, false);
    const juce::Rectangle<float> trim = mGeometry.mTrim;
    const juce::Colour dim = mForegroundColour.withAlpha(Geometry::AlphaFactorByte(0.3));
    for (const auto& outline : mOutlines)
        Drawing::InsideGL(outline, [&] {
            // Dimmed fills cover both sides of the trim and a full one its inside. With w = 400
            // and a trim from 100 to 300 they span 0 to 100, 300 to 400 and 100 to 300. The max
            // calls keep a width from going negative when a trim edge lies outside the view.
            Drawing::FillRectGL({0.0f, 0.0f, std::max(trim.getX(), 0.0f), h}, dim);
            Drawing::FillRectGL({trim.getRight(), 0.0f, std::max(w - trim.getRight(), 0.0f), h}, dim);
            Drawing::FillRectGL(trim, mForegroundColour);
        });
    if (const juce::uint8 alpha = GetLoopAlpha(); mState.mLoopOn && (mEditMode == 1 || !mGranularOn))
    {
        const juce::Colour loop = mMarkerColour.withAlpha(alpha);
        if (mGeometry.mLoop.getWidth() > 0.0f && mGeometry.mLoop.getHeight() > 0.0f)
            Drawing::FillRectGL(mGeometry.mLoop, loop);
        Drawing::InsideGL(mGeometry.mCrossfade, [&] { Drawing::FillRectGL({0.0f, 0.0f, w, h}, loop); });
    }
    if (mGeometry.mStartX >= 0.0f)
        Drawing::FillRectGL({mGeometry.mStartX - 1.5f * s, 0.0f, 3.0f * s, h}, mMarkerColour);
    for (const auto& outline : mOutlines)
        Drawing::InsideGL(outline, [&] {
            for (float x : mGeometry.mGrainX)
                if (x >= 0.0f)
                    Drawing::FillRectGL({x - s, 0.0f, 2.0f * s, h}, mMarkerColour);
        });
}

void LumoraSampleView::PaintWithoutOpenGL(juce::Graphics& g)
{
    if (!HasWaveform())
        return;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float s = GetScaleFactor();
    const float m = 0.05f * h;
    const float ha = 0.9f * h;
    for (float x : mGeometry.mGrainX)
        if (x >= 0.0f)
            Drawing::FillGlow(g, h, m + ha / 4.0f, m + ha / 2.0f, m + 3.0f * ha / 4.0f, x - s, x + s, mMarkerColour,
                              false);
    const juce::Rectangle<float> trim = mGeometry.mTrim;
    const juce::Colour dim = mForegroundColour.withAlpha(Geometry::AlphaFactorByte(0.3));
    for (const auto& outline : mOutlines)
    {
        if (outline.empty())
            continue;
        // The saved state is restored at the end of each pass. Without it the clip regions of the
        // two channels would be intersected, and everything drawn later would be clipped as well.
        const juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(Drawing::OutlinePath(outline, h));
        Drawing::FillRect(g, h, {0.0f, 0.0f, std::max(trim.getX(), 0.0f), h}, dim);
        Drawing::FillRect(g, h, {trim.getRight(), 0.0f, std::max(w - trim.getRight(), 0.0f), h}, dim);
        Drawing::FillRect(g, h, trim, mForegroundColour);
    }
    if (const juce::uint8 alpha = GetLoopAlpha(); mState.mLoopOn && (mEditMode == 1 || !mGranularOn))
    {
        const juce::Colour loop = mMarkerColour.withAlpha(alpha);
        if (mGeometry.mLoop.getWidth() > 0.0f && mGeometry.mLoop.getHeight() > 0.0f)
            Drawing::FillRect(g, h, mGeometry.mLoop, loop);
        if (!mGeometry.mCrossfade.empty())
        {
            g.setColour(loop);
            g.fillPath(Drawing::OutlinePath(mGeometry.mCrossfade, h));
        }
    }
    if (mGeometry.mStartX >= 0.0f)
        Drawing::FillRect(g, h, {mGeometry.mStartX - 1.5f * s, 0.0f, 3.0f * s, h}, mMarkerColour);
    // Drawn last so that the grain lines lie over the loop and the start line; the clip confines
    // them to the waveform.
    for (const auto& outline : mOutlines)
    {
        if (outline.empty())
            continue;
        const juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(Drawing::OutlinePath(outline, h));
        for (float x : mGeometry.mGrainX)
            if (x >= 0.0f)
                Drawing::FillRect(g, h, {x - s, 0.0f, 2.0f * s, h}, mMarkerColour);
    }
}

void LumoraSampleView::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    if (!HasWaveform())
    {
        UI::EmitSignal(&mClickOnEmptyWaveform);
        return;
    }
    mLastMouse = event.position.roundToInt();
    mPressPosition = mLastMouse;
    event.source.enableUnboundedMouseMovement(true);
    // mDragging becomes true only with the parameter bound, so mouseDrag and mouseUp can use its
    // id without testing again.
    if (!mDragging && IsBound(kStartPosCont))
    {
        GetParameterController(RoleId(kStartPosCont)).BeginEdit();
        mDragging = true;
    }
}

void LumoraSampleView::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (!mDragging)
        return;
    const juce::Point<int> at = event.position.roundToInt();
    const std::uint32_t id = RoleId(kStartPosCont);
    const double current = GetParameterController(id).GetValue();
    const double shown = mState.mZoomEnd - mState.mZoomStart;
    // Scaled by the visible part of the sample, so a zoomed view moves more finely: with half of
    // it shown, a move of a tenth of kDragRange changes the value by 0.05.
    const double value = std::clamp(current + shown * (at.x - mLastMouse.x) / kDragRange, 0.0, 1.0);
    SetParamValue(id, value, true);
    // Moves on even when the value was clamped, so turning back at either end takes effect at
    // once.
    mLastMouse = at;
}

void LumoraSampleView::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    if (!mDragging)
        return;
    event.source.enableUnboundedMouseMovement(false);
    mDragging = false;
    GetParameterController(RoleId(kStartPosCont)).EndEdit();
    // A move under 2 pixels counts as a click and leaves the pointer alone. Otherwise the pointer
    // is put on the start line at half height; a negative startX means there is no line to put it
    // on.
    const int moved = std::abs(event.position.roundToInt().x - mPressPosition.x);
    const float startX = GetGeometry().mStartX;
    if (moved >= 2 && startX >= 0.0f && isShowing())
        juce::Desktop::setMousePosition(
            localPointToGlobal(juce::Point<float>(startX, 0.5f * static_cast<float>(getHeight()))).roundToInt());
}
} // namespace Veloran::JuceVeloranLib::LumoraShared
