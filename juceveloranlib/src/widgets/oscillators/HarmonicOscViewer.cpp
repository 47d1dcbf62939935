/*
 * Keeps the harmonic view's state in step with its parameters and draws it. The constructor ties
 * parameter ids to roles by title; UpdateViewFromModel then turns each change into cached values
 * such as the window, the shown count or the feedback block. Both renderers call BuildFrame, which
 * copies that state under mLock and passes it to HarmonicMath, so they draw the same geometry. The
 * timer drives the fade, and the axis has to be recomputed whenever the width or the frequency
 * limits change.
 */
#include "juceveloranlib/src/widgets/oscillators/HarmonicOscViewer.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/ColourText.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Components/GLDrawing.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ViewContext.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/widgets/filterScreen/ScreenParams.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;
namespace HM = HarmonicMath;
using namespace juce::gl;

namespace
{
constexpr const char* kSource = "lumora_shared/gui/HarmonicOscViewer";
constexpr float kHighestFrequency = 22050.0f;

bool IsSilence(const std::vector<std::uint8_t>& data)
{
    // Tests the bytes, not the amplitudes: a block with zero amplitudes but non-zero frequencies
    // still counts as sounding.
    return std::all_of(data.begin(), data.end(), [](std::uint8_t b) { return b == 0; });
}
} // namespace

const std::array<const char*, HarmonicOscViewer::kRoleCount>& HarmonicOscViewer::RoleNames()
{
    // The order must match the Role enum, because the constructor uses a name's position here as
    // its role.
    static const std::array<const char*, kRoleCount> names = {
        "feedback_data",   "stream",      "effect_mode",  "window_winpos", "window_winsize", "cluster_winpos",
        "cluster_winsize", "shep_winpos", "shep_winsize", "nb_partials",   "limit"};
    return names;
}

HarmonicOscViewer::HarmonicOscViewer(const std::string& name, UI::IParameterControllerGenerator* generator,
                                     const std::vector<std::uint32_t>& ids, const std::vector<std::string>& titles)
    : SmartComponent(name), IViewControlled(generator, ids, this)
{
    SetOpenGLRendered(true);
    // Roles without a matching title keep kNoParam; Controller then returns null for them and
    // Mapped returns 0.
    mRoleIds.fill(kNoParam);
    for (std::size_t i = 0; i < titles.size() && i < ids.size(); ++i)
    {
        const auto found = std::find(RoleNames().begin(), RoleNames().end(), titles[i]);
        if (found == RoleNames().end())
            throw CException("HarmonicOScViewer :  param " + titles[i] + " not found.", kSource, 34);
        // If a title occurs twice, the later id replaces the earlier one.
        mRoleIds[static_cast<std::size_t>(found - RoleNames().begin())] = ids[i];
    }
    if (UI::IParameterController* mode = Controller(kEffectMode);
        mode != nullptr && mode->GetParamNbDiscreteValues() != 3)
        throw CException("effect mode must have " + std::to_string(3) + " states", kSource, 38);
    if (UI::IParameterController* limit = Controller(kLimit);
        limit != nullptr && limit->GetParamNbDiscreteValues() != 7)
        throw CException("limit param must have " + std::to_string(7) + " states", kSource, 41);
    if (UI::IParameterController* feedback = Controller(kFeedback); feedback != nullptr && !feedback->IsDataParameter())
        throw CException("feedback_data must be a data param", kSource, 45);
    RegisterSlot<void(const std::string&)>("SetBarColor", [this](const std::string& text) {
        {
            std::lock_guard<std::recursive_mutex> lock(mLock);
            mBarColour = juce::Colour(ParseHexColour(text));
        }
        AskRepaint();
    });
}

HarmonicOscViewer::~HarmonicOscViewer()
{
    // Members are destroyed before the Timer base, so the timer is stopped here, while everything
    // its callback uses still exists.
    stopTimer();
}

std::unique_ptr<UI::SmartComponent> HarmonicOscViewer::Create(const XmlTools::Node* node, const std::string& name,
                                                              UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    auto viewer = std::make_unique<HarmonicOscViewer>(name, context.mControllerGenerator, params.mIds, params.mTitles);
    viewer->ReadAttributes(node, context);
    return viewer;
}

void HarmonicOscViewer::ReadAttributes(const XmlTools::Node* node, UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    std::lock_guard<std::recursive_mutex> lock(mLock);
    const auto colour = [&](const char* attribute, juce::Colour& target) {
        // An attribute that is not found leaves the current colour in place.
        if (const XmlTools::Attribute* found = UI::FindAttribute(attribute, node, style))
            target = ZColour::ColourFromAttribute(found, context);
    };
    colour("barcolor", mBarColour);
    colour("selected-barcolor", mSelectedColour);
    const double largest = std::numeric_limits<float>::max();
    const auto number = [&](const char* attribute, double fallback) {
        return static_cast<float>(
            UI::GetAttributeOrDefault<double>(attribute, node, style, fallback, context.mNumericConstants, largest));
    };
    // The floor of 1 Hz keeps the minimum positive, as the logarithmic axis needs.
    mMinFrequency = std::max(number("min-frequency", 1.0), 1.0f);
    mMaxFrequency = std::min(number("max-frequency", kHighestFrequency), kHighestFrequency);
    // If no size has been set yet, mWidth is 0 and the axis comes out flat; UpdateChildrenBounds
    // computes it again with the real width.
    UpdateAxis();
}

UI::IParameterController* HarmonicOscViewer::Controller(Role role)
{
    return mRoleIds[role] == kNoParam ? nullptr : FindScreenController(*this, mRoleIds[role]);
}

float HarmonicOscViewer::Mapped(Role role)
{
    UI::IParameterController* controller = Controller(role);
    if (controller == nullptr)
        return 0.0f;
    return controller->GetParamMapping().NormalizedToMapped(ScreenNormalizedValueOf(*this, mRoleIds[role]));
}

HarmonicOscViewer::Role HarmonicOscViewer::RoleOf(std::uint32_t id) const
{
    for (std::size_t r = 0; r < kRoleCount; ++r)
        if (mRoleIds[r] == id && id != kNoParam)
            return static_cast<Role>(r);
    return kRoleCount;
}

void HarmonicOscViewer::UpdateAxis()
{
    mAxis = HM::MakeAxis(mMinFrequency, mMaxFrequency, mWidth);
}

void HarmonicOscViewer::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // These four cover the other roles too: the effect mode update also reads the positions and
    // sizes, and the partial count update also reads the limit.
    for (Role role : {kStream, kFeedback, kEffectMode, kPartialCount})
        if (mRoleIds[role] != kNoParam)
            UpdateViewFromModel(mRoleIds[role]);
}

void HarmonicOscViewer::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        mWidth = getWidth();
        UpdateAxis();
    }
    AskRepaint();
}

void HarmonicOscViewer::StartFade()
{
    // Restarts the fade from full opacity. The caller holds mLock, since BuildFrame reads both
    // values.
    mProgress = 0.0f;
    mFading = true;
    startTimer(kFadeIntervalMs);
}

void HarmonicOscViewer::UpdateViewFromModel(std::uint32_t id)
{
    const Role role = RoleOf(id);
    if (role == kRoleCount)
        return;
    bool repaintNow = false;
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        switch (role)
        {
        case kFeedback:
        {
            UI::IParameterController* controller = Controller(kFeedback);
            mFeedback = controller != nullptr ? controller->GetData() : std::vector<std::uint8_t>();
            // While hidden, the block is stored but the fade state is left alone.
            if (!isShowing())
                break;
            // A block of any other size is treated like silence.
            const bool whole = mFeedback.size() == HM::kFeedbackBytes;
            const bool sounding = whole && !IsSilence(mFeedback);
            // mFading stays true after a fade has finished, so further silent blocks do not start
            // it again; only a sounding block clears it.
            if (!mFading)
            {
                if (!sounding)
                    StartFade();
                else
                    repaintNow = true;
            }
            else if (sounding)
            {
                mProgress = 0.0f;
                mFading = false;
                stopTimer();
                repaintNow = true;
            }
            break;
        }
        case kStream:
            UpdateAxis();
            break;
        case kPartialCount:
        case kLimit:
        {
            UI::IParameterController* limit = Controller(kLimit);
            // Without a limit parameter, index 6 selects the largest cap, 512.
            mShown = HM::ShownPartials(Mapped(kPartialCount), limit != nullptr ? limit->GetDiscreteValueIndex() : 6);
            break;
        }
        // The effect mode and all positions and sizes end here, since each of them can move the
        // window.
        default:
        {
            UI::IParameterController* mode = Controller(kEffectMode);
            const int effect = mode != nullptr ? mode->GetDiscreteValueIndex() : 0;
            const Role centre = effect == 1 ? kClusterPosition : (effect == 2 ? kShepardPosition : kWindowPosition);
            // Relies on the Role enum placing each size directly after its position: effect 2
            // picks kShepardPosition, and adding 1 gives kShepardSize.
            const Role size = static_cast<Role>(centre + 1);
            mWindow = HM::MakeWindow(effect, Mapped(centre), Mapped(size));
            repaintNow = true;
            break;
        }
        }
    }
    // Asked for after mLock is released, so this call does not hold up a renderer waiting in
    // BuildFrame.
    if (repaintNow)
        AskRepaint();
}

void HarmonicOscViewer::timerCallback()
{
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        mFading = true;
        mProgress += kFadeStep;
        // A hidden view has nothing to animate: the fade ends at once.
        if (mProgress >= 1.0f || !isShowing())
        {
            // mFading is left true on purpose of the state it guards: at progress 1 the bars and
            // the band have alpha 0, and the snapshot stays frozen until sound returns.
            mProgress = 1.0f;
            stopTimer();
        }
    }
    AskRepaint();
}

void HarmonicOscViewer::AskRepaint()
{
    TriggerOpenGLRepaint();
    repaint();
}

HM::Frame HarmonicOscViewer::BuildFrame()
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    HM::FrameInput input;
    input.mWidth = static_cast<float>(getWidth());
    input.mHeight = static_cast<float>(getHeight());
    input.mScale = GetScaleFactor();
    input.mMinFrequency = mMinFrequency;
    input.mAxis = mAxis;
    input.mWindow = mWindow;
    input.mShown = mShown;
    input.mProgress = mProgress;
    input.mBarColour = mBarColour;
    input.mSelectedColour = mSelectedColour;
    // Checked before ReadPartials, which reads a full block without knowing the size. A block of
    // another size leaves just the centre line.
    if (mFeedback.size() != HM::kFeedbackBytes)
        return HM::BuildFrame(input, nullptr);
    // A fade shows the last sound heard.
    if (!mFading)
        mSnapshot = HM::ReadPartials(mFeedback.data());
    return HM::BuildFrame(input, &mSnapshot);
}

void HarmonicOscViewer::RenderOpenGL()
{
    if (mViewContext == nullptr || mViewContext->mOpenGLContext == nullptr)
        return;
    // The frame is a copy, so the drawing below runs without mLock.
    const HM::Frame frame = BuildFrame();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Puts the origin at the bottom left with y upwards, which is how the frame's rectangles are
    // laid out.
    glOrtho(0.0, getWidth(), 0.0, getHeight(), 0.0, -256.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (const HM::Rect& rect : frame.mRects)
    {
        UI::SetGLColour(rect.mColour);
        UI::DrawGLRect(rect.mX0, rect.mY0, rect.mX1, rect.mY1);
    }
    const float h = static_cast<float>(getHeight());
    for (const HM::BandQuad& quad : frame.mBand)
    {
        glBegin(GL_QUADS);
        // The colour changes between the two edges, so OpenGL blends it across the quad and
        // produces the soft ends of the band.
        UI::SetGLColour(quad.mLeft);
        glVertex2f(quad.mX0, 0.0f);
        glVertex2f(quad.mX0, h);
        UI::SetGLColour(quad.mRight);
        glVertex2f(quad.mX1, h);
        glVertex2f(quad.mX1, 0.0f);
        glEnd();
    }
}

void HarmonicOscViewer::PaintWithoutOpenGL(juce::Graphics& g)
{
    const HM::Frame frame = BuildFrame();
    const float h = static_cast<float>(getHeight());
    for (const HM::Rect& rect : frame.mRects)
    {
        g.setColour(rect.mColour);
        // JUCE's y runs downwards, so the rectangle is flipped. At height 100, an upper bar from
        // 50 to 80 gets top 20 and height 30; a lower bar from 50 to 30 gets top 50 and height 20.
        const float top = h - std::max(rect.mY0, rect.mY1);
        g.fillRect(juce::Rectangle<float>(std::min(rect.mX0, rect.mX1), top, std::abs(rect.mX1 - rect.mX0),
                                          std::abs(rect.mY1 - rect.mY0)));
    }
    for (const HM::BandQuad& quad : frame.mBand)
    {
        const float left = std::min(quad.mX0, quad.mX1);
        const float width = std::abs(quad.mX1 - quad.mX0);
        // An empty quad has nothing to fill, and its gradient would have two identical end points.
        if (width <= 0.0f)
            continue;
        // The gradient runs from mX0 to mX1 even when mX1 is further left, so the colours stay on
        // their own edges.
        g.setGradientFill(juce::ColourGradient(quad.mLeft, quad.mX0, 0.0f, quad.mRight, quad.mX1, 0.0f, false));
        g.fillRect(juce::Rectangle<float>(left, 0.0f, width, h));
    }
}
} // namespace Veloran::JuceVeloranLib
