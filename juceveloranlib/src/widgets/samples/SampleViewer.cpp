/*
 * Shows one slot of a sample memory as a zoomable waveform, drawn either with OpenGL or with
 * juce::Graphics. Changes of sample, zoom or size only set mRebuild; the next call to GetOutlines
 * rebuilds mOutlines, whether it comes from painting, rendering or a mouse click. Sample and zoom
 * news goes out through signals, and other components steer the view through the registered slots.
 * Both drawing methods finish by giving mPendingZoom the chance to send the current window.
 */
#include "juceveloranlib/src/widgets/samples/SampleViewer.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/GLDrawing.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ViewContext.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/widgets/samples/WaveformPeaks.h"

#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;
using namespace juce::gl;

SampleViewer::SampleViewer(const std::string& name, MultiSampleMemory* memory, std::int64_t slot) : SmartComponent(name)
{
    SetOpenGLRendered(true);
    mSlotIndex = slot;
    mMemory = memory;
    // mSlotIndex has to be set by now: it is the key the destructor and ListenSlot use to
    // unregister again.
    if (mMemory != nullptr)
        mMemory->AddListener(this, mSlotIndex);
    RegisterSignal("ZoomChanged", &mZoomChanged);
    RegisterSignal("LengthChanged", &mLengthChanged);
    RegisterSignal("SampleLength", &mSampleLength);
    RegisterSignal("SampleLengthAndSR", &mSampleLengthAndSR);
    RegisterSignal("ClickOnEmptyWaveform", &mClickOnEmptyWaveform);
    RegisterSlot<void(double, double)>("NewZoom", [this](double length, double start) { NewZoom(length, start); });
    RegisterSlot<void(int)>("ListenSlot", [this](int newSlot) { ListenSlot(newSlot); });
    RegisterSlot<void(const std::string&)>("SetCurveColor",
                                           [this](const std::string& text) { SetCurveColour(ParseHexColour(text)); });
}

SampleViewer::~SampleViewer()
{
    if (mMemory != nullptr)
        mMemory->RemoveListener(this, mSlotIndex);
    mMemory = nullptr;
}

std::unique_ptr<UI::SmartComponent> SampleViewer::Create(const XmlTools::Node* node, const std::string& name,
                                                         UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    MultiSampleMemory* memory = nullptr;
    // The memory can only be looked up through a UIBuilder. With another generator the attribute
    // is read just so that a missing one is refused; its value is dropped and the viewer works
    // without a memory.
    if (auto* builder = dynamic_cast<UI::UIBuilder*>(context.mControllerGenerator))
        memory = dynamic_cast<MultiSampleMemory*>(builder->FindMultiSampleMemory(node));
    else
        UI::GetRequiredAttributeAs<int>("memory-index", node, nullptr, context.mNumericConstants, "");
    // Both required attributes are refused with the builder's bare text.
    const std::string slotText = UI::GetRequiredAttribute("listen-slot", node, style, context.mStringConstants);
    // "all" becomes slot -1; other texts are read again as a number.
    std::int64_t slot = -1;
    if (slotText != "all")
        slot = UI::GetRequiredAttributeAs<int>("listen-slot", node, style, context.mNumericConstants, "");
    auto viewer = std::make_unique<SampleViewer>(name, memory, slot);
    if (const XmlTools::Attribute* colour = UI::FindAttribute("curve-color", node, style))
        viewer->mCurveColour = ZColour::ColourFromAttribute(colour, context);
    return viewer;
}

// A new sample resets the view to its full length, since the old window was chosen for other
// content. The reset is sent at once and also armed for the next drawing.
void SampleViewer::OnSampleChanged(std::int64_t)
{
    mZoomStart = 0.0;
    mZoomEnd = 1.0;
    mPendingZoom.Arm();
    mRebuild = true;
    // Length first, then start, the same order as the NewZoom slot takes.
    UI::EmitSignal(&mZoomChanged, 1.0, 0.0);
    const std::shared_ptr<const MultiSampleMemory::SampleData> sample =
        mMemory != nullptr ? mMemory->GetSample(mSlotIndex) : nullptr;
    if (sample != nullptr && !sample->IsEmpty())
    {
        const double frames = static_cast<double>(sample->mFrames);
        const double rate = sample->mSampleRate;
        // The length in seconds: 96000 frames at 48000 Hz give 2. A rate of 0 reports 0 instead of
        // dividing by it.
        UI::EmitSignal(&mLengthChanged, rate > 0.0 ? frames / rate : 0.0);
        UI::EmitSignal(&mSampleLength, static_cast<int>(sample->mFrames));
        UI::EmitSignal(&mSampleLengthAndSR, frames, rate);
    }
    else
    {
        UI::EmitSignal(&mSampleLength, 0);
        // A rate of 1 with 0 frames lets a receiver divide the two and get 0.
        UI::EmitSignal(&mSampleLengthAndSR, 0.0, 1.0);
    }
    repaint();
    TriggerOpenGLRepaint();
}

void SampleViewer::OnMemoryDeleted()
{
    for (auto& outline : mOutlines)
        outline.clear();
    mRebuild = false;
    repaint();
    TriggerOpenGLRepaint();
}

void SampleViewer::NewZoom(double length, double start)
{
    double end = start + length;
    // Adjusts both ends in place, so the members below only receive the limited window. A length
    // of 0.25 from 0.5 asks for 0.5 to 0.75.
    ClampZoomWindow(start, end);
    mZoomStart = start;
    mZoomEnd = end;
    mRebuild = true;
    // The window came from outside: its sender knows it already.
    repaint();
    TriggerOpenGLRepaint();
}

void SampleViewer::ListenSlot(int slot)
{
    if (mMemory == nullptr)
        return;
    // Must come before mSlotIndex changes, because the registration is held under the old slot.
    mMemory->RemoveListener(this, mSlotIndex);
    mSlotIndex = slot;
    mMemory->AddListener(this, mSlotIndex);
    // Called by hand to load the new slot's sample and reset the zoom, as switching slots does not
    // change any sample.
    OnSampleChanged(mSlotIndex);
}

void SampleViewer::SetCurveColour(const juce::Colour& colour)
{
    // The colour is applied while drawing, so the outlines stay valid and no rebuild is needed.
    mCurveColour = colour;
    repaint();
    TriggerOpenGLRepaint();
}

void SampleViewer::mouseDown(const juce::MouseEvent&)
{
    if (GetOutlines()[0].empty())
        UI::EmitSignal(&mClickOnEmptyWaveform);
}

void SampleViewer::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // The outlines are built in pixels with these margins, so a new size makes them stale.
    GetMargins(getWidth(), getHeight(), mHorizontalMargin, mVerticalMargin);
    mRebuild = true;
}

void SampleViewer::GetMargins(int, int height, float& horizontal, float& vertical)
{
    horizontal = 0.0f;
    // At a height of 200, 10 pixels stay free above and below the waveform.
    vertical = 0.05f * static_cast<float>(height);
}

void SampleViewer::UpdateAfterChildrenLoading()
{
    mRebuild = true;
}

const std::vector<std::vector<juce::Point<float>>>& SampleViewer::GetOutlines()
{
    if (mRebuild)
        BuildWaveformPaths();
    return mOutlines;
}

void SampleViewer::BuildWaveformPaths()
{
    // Cleared before the early return, so a slot without a sample is not asked for again on each
    // drawing.
    mRebuild = false;
    // Only the inner lists are emptied. The outer one keeps its entries, because callers index
    // channel 0 without checking.
    for (auto& outline : mOutlines)
        outline.clear();
    // The shared pointer keeps the sample alive while its channels are being read.
    const std::shared_ptr<const MultiSampleMemory::SampleData> sample =
        mMemory != nullptr ? mMemory->GetSample(mSlotIndex) : nullptr;
    if (sample == nullptr || sample->mChannels == 0)
        return;
    OutlineGeometry geometry;
    geometry.mDrawingWidth = static_cast<int>(static_cast<float>(getWidth()) - 2.0f * mHorizontalMargin);
    geometry.mHorizontalMargin = mHorizontalMargin;
    geometry.mHeight = static_cast<float>(getHeight());
    geometry.mDrawingHeight = static_cast<float>(getHeight()) - 2.0f * mVerticalMargin;
    geometry.mScale = GetScaleFactor();
    mOutlines[0] = BuildSampleOutline(sample->mLeft.data(), sample->mFrames, mZoomStart, mZoomEnd, geometry);
    // The right channel uses the same geometry, so both outlines lie over each other. Without it
    // the second list stays empty and is skipped when drawing.
    if (sample->mChannels == 2)
        mOutlines[1] = BuildSampleOutline(sample->mRight.data(), sample->mFrames, mZoomStart, mZoomEnd, geometry);
}

void SampleViewer::PaintBackground(juce::Graphics& g)
{
    // The drawable shows only while there is no outline.
    if (GetOutlines()[0].empty())
        SmartComponent::PaintBackground(g);
}

void SampleViewer::PaintWithoutOpenGL(juce::Graphics& g)
{
    const auto& outlines = GetOutlines();
    const float H = static_cast<float>(getHeight());
    g.setColour(mCurveColour);
    for (const auto& outline : outlines)
    {
        if (outline.empty())
            continue;
        juce::Path path;
        // The outlines have y upwards, while juce::Graphics counts from the top.
        path.startNewSubPath(outline[0].x, H - outline[0].y);
        for (std::size_t i = 1; i < outline.size(); ++i)
            path.lineTo(outline[i].x, H - outline[i].y);
        path.closeSubPath();
        path.setUsingNonZeroWinding(false);
        g.fillPath(path);
    }
    mPendingZoom.SendIfDue(*this, mZoomChanged, mZoomStart, mZoomEnd);
}

void SampleViewer::RenderOpenGL()
{
    if (mViewContext == nullptr || mViewContext->mOpenGLContext == nullptr)
        return;
    const auto& outlines = GetOutlines();
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel with y upwards, matching the outlines, so no flip is needed here.
    glOrtho(0.0, static_cast<double>(W), 0.0, static_cast<double>(H), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Runs ahead of the outlines, so its drawing lies beneath them; DrawAfterWaveform goes on top.
    DrawBeforeWaveform();
    const juce::Colour colour = mCurveColour;
    for (const auto& outline : outlines)
    {
        if (outline.empty())
            continue;
        std::vector<float> polygon;
        polygon.reserve(outline.size() * 2);
        for (const juce::Point<float>& p : outline)
        {
            polygon.push_back(p.x);
            polygon.push_back(p.y);
        }
        // The callback paints a rectangle over the whole view, and the polygon limits it to the
        // waveform's shape. That way a concave outline needs no splitting into triangles.
        UI::DrawGLVertexArray(polygon, [colour, W, H] {
            glColor4f(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), colour.getFloatAlpha());
            glBegin(GL_QUADS);
            glVertex2f(0.0f, 0.0f);
            glVertex2f(W, 0.0f);
            glVertex2f(W, H);
            glVertex2f(0.0f, H);
            glEnd();
        });
    }
    DrawAfterWaveform();
    mPendingZoom.SendIfDue(*this, mZoomChanged, mZoomStart, mZoomEnd);
}
} // namespace Veloran::JuceVeloranLib
