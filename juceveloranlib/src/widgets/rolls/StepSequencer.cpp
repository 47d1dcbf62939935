/*
 * Turns a row of child sliders into one step sequencer, where a single drag can draw, line or
 * erase across many steps. The sequencer listens to its children's mouse events, converts them to
 * its own coordinates and writes values through SetStep, which opens an edit gesture for each step
 * it touches; EndTouched closes them. Length, current step, link and accent values come from
 * parameters: UpdateStepState caches them, then LayoutSteps and the paint methods use the cache.
 * The children must be loaded before any step can be edited, because the step list is filled in
 * UpdateAfterChildrenLoading.
 */
#include "juceveloranlib/src/widgets/rolls/StepSequencer.h"

#include "basictools/CException.h"
#include "basictools/CSingleton.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/graphics/ZLookAndFeel.h"
#include "juceveloranlib/src/widgets/Slider.h"
#include "juceveloranlib/src/widgets/sliders/ISlider.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/rolls/StepSequencer";
} // namespace

// Accepts two unrelated slider kinds, trying ISlider first. For anything else, null included,
// Component() stays null, and the other methods must not be called on such a Step because they
// would dereference a null mSlider.
StepSequencer::Step StepSequencer::Step::Of(UI::SmartComponent* component)
{
    Step step;
    step.mComposed = dynamic_cast<ISlider*>(component);
    step.mSlider = step.mComposed == nullptr ? dynamic_cast<Slider*>(component) : nullptr;
    if (step.mComposed != nullptr || step.mSlider != nullptr)
        step.mComponent = component;
    return step;
}

void StepSequencer::Step::SetBindingFlag(bool on) const
{
    if (mComposed != nullptr)
        mComposed->SetBindingFlag(on);
    else
        mSlider->SetBindingFlag(on);
}

void StepSequencer::Step::SetValue(float normalised) const
{
    if (mComposed != nullptr)
        mComposed->ApplyNormalizedValue(normalised);
    else
        mSlider->SetValue(normalised);
}

// Sets whether the child reacts to drags itself. It is on while the sequencer paints and off while
// a step edits itself.
void StepSequencer::Step::IgnoreDrags(bool ignore) const
{
    if (mComposed != nullptr)
        mComposed->mDragSuppressed = ignore;
    else
        mSlider->mDragDisabled = ignore;
}

// Must be paired with EndEdit. For an ISlider without a controller both do nothing.
void StepSequencer::Step::BeginEdit() const
{
    if (mComposed != nullptr)
    {
        if (UI::IParameterController* controller = mComposed->ControllerOf(kNoParam))
            controller->BeginEdit();
    }
    // A knob or fader writes all its notified parameters: its own gesture covers them.
    else if (!mSlider->mGestureStarted)
    {
        // mGestureStarted lives in the slider, so a gesture that is already open there is not
        // begun a second time.
        mSlider->BeginNotifiedParamsEdit();
        mSlider->mGestureStarted = true;
    }
}

void StepSequencer::Step::EndEdit() const
{
    if (mComposed != nullptr)
    {
        if (UI::IParameterController* controller = mComposed->ControllerOf(kNoParam))
            controller->EndEdit();
    }
    else if (mSlider->mGestureStarted)
    {
        // Ends the gesture only if the flag says one is open, then clears it so that a repeated
        // call has no effect.
        mSlider->EndNotifiedParamsEdit();
        mSlider->mGestureStarted = false;
    }
}

std::unique_ptr<UI::SmartComponent> StepSequencer::Create(const XmlTools::Node* node, const std::string& name,
                                                          UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const auto& numbers = context.mNumericConstants;
    StepSequencerAttributes a;
    const auto steps = UI::GetRequiredAttributeAs<std::uint64_t>("max-step", node, style, numbers, name, 4096);
    const auto minimum = UI::GetRequiredAttributeAs<std::uint64_t>("min-step", node, style, numbers, name, 4096);
    a.mStepCount = static_cast<int>(steps);
    a.mMinLength = static_cast<int>(minimum);
    const auto colour = [&](const char* attribute, juce::Colour fallback) {
        const XmlTools::Attribute* found = UI::FindAttribute(attribute, node, style);
        return found != nullptr ? ZColour::ColourFromAttribute(found, context) : fallback;
    };
    a.mAccentColour = colour("accent-color", a.mAccentColour);
    a.mCurrentColour = colour("current-color", a.mCurrentColour);
    // The axis falls back to the current-step colour, so that colour has to be read first.
    a.mAxisColour = colour("axis-color", a.mCurrentColour);
    a.mLink = UI::GetAttributeOrDefault<bool>("link", node, style, true, numbers);
    a.mAccent = UI::GetAttributeOrDefault<bool>("accent", node, style, true, numbers);
    a.mGlowOnAxis = UI::GetAttributeOrDefault<bool>("glow-on-axis", node, style, false, numbers);
    a.mDrawGradient = UI::GetAttributeOrDefault<bool>("draw-gradient", node, style, true, numbers);
    a.mUniformStepsColour = UI::GetAttributeOrDefault<bool>("uniform-steps-color", node, style, false, numbers);
    a.mResetValue = UI::GetAttributeOrDefault<float>("reset-value", node, style, 0.5f, numbers);
    if (a.mDrawGradient)
        a.mGradientAlpha = UI::GetAttributeOrDefault<float>("gradient-alpha", node, style, 0.3f, numbers);
    // A shortest length above the step count would make every length a step that does not exist.
    if (a.mStepCount >= 2 && a.mMinLength > a.mStepCount)
        throw CException(name + ": [StepSequencer] min-step cannot be above max-step", kSource, __LINE__);
    // The ids are handed over in the order the attributes list them; the constructor relies on
    // that order and checks their number.
    return std::make_unique<StepSequencer>(name, context.mControllerGenerator, params.mIds, a);
}

// The ids have fixed places: 0 is the length, 1 the current step, then with links on one per step
// from 2, and with accents on one per step from AccentStart(). With 16 steps and links, at least
// 18 ids are needed.
StepSequencer::StepSequencer(const std::string& name, UI::IParameterControllerGenerator* generator,
                             const std::vector<std::uint32_t>& ids, const StepSequencerAttributes& attributes)
    : SmartComponent(name), IViewControlled(generator, ids, this), ISmartComponentListener(name + "_Listener"),
      StepSequencerAttributes(attributes), mIds(ids)
{
    const std::string prefix = name + ": ";
    if (mStepCount < 2)
        throw CException(prefix + "Invalid number of steps, must be at least 2", kSource, __LINE__);
    const auto n = static_cast<std::size_t>(mStepCount);
    if (mLink && mIds.size() < n + 2)
        throw CException(prefix + "[StepSequencer] Not enough link parameters given", kSource, __LINE__);
    if (mAccent && mIds.size() < AccentStart() + n)
        throw CException(prefix + "[StepSequencer] Not enough accent parameters given", kSource, __LINE__);
    // Matters only when links and accents are both off; otherwise the checks above already demand
    // at least two ids.
    if (mIds.size() < 2)
        throw CException(prefix + "[StepSequencer] The length and current step parameters are required", kSource,
                         __LINE__);
    // The caches must have their full size before UpdateStepState writes into them by index. That
    // call is possible here, before the children exist, because it touches no step component.
    mLinkValues.assign(n, 0.0f);
    mAccentValues.assign(n, 0.0f);
    mStepWidths.assign(n, 0);
    UpdateStepState();
    RegisterSlot<void(int)>("SelectCurrentTool", [this](int tool) { SelectCurrentTool(tool); });
    RegisterSlot<void()>("EraseAll", [this] { EraseAll(); });
    RegisterSlot<void()>("Randomize", [this] { Randomize(); });
}

StepSequencer::~StepSequencer()
{
    // EndTouched skips the pressed step, so the pointer is cleared first to let it close every
    // gesture still on the list.
    mPressed = nullptr;
    EndTouched();
}

// Gives a value that is always within 0 to 1. A missing parameter or a non-finite value counts as
// 0, which keeps the float to int conversions in UpdateStepState defined.
float StepSequencer::Normalised(std::uint32_t id)
{
    if (id == kNoParam)
        return 0.0f;
    const float value = GetParameterController(id).GetValue();
    return std::isfinite(value) ? juce::jlimit(0.0f, 1.0f, value) : 0.0f;
}

// Needs exactly one slider child per step, in step order, and throws otherwise. The list keeps
// plain pointers; it does not own the children.
void StepSequencer::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    if (GetSmartChildCount() != static_cast<std::size_t>(mStepCount))
        throw CException(GetName() + ": Incompatible number of steps and sliders in sequencer", kSource, __LINE__);
    mSteps.clear();
    for (unsigned i = 0; i < static_cast<unsigned>(mStepCount); ++i)
    {
        const Step step = Step::Of(GetSmartChild(i));
        if (step.Component() == nullptr)
            throw CException(GetName() + ": Incompatible number of steps and sliders in sequencer", kSource, __LINE__);
        mSteps.push_back(step);
    }
    // The first step's colours stand for all of them. They are copied now because LayoutSteps
    // later overwrites the foreground colour of the children.
    const UI::SmartComponent& first = *mSteps[0].Component();
    mStepBackground = first.mBackgroundColour;
    mStepColour = first.mForegroundColour;
    mInactiveColour = first.mDisableColour;
    for (const Step& step : mSteps)
    {
        step.Component()->AddListener(this);
        // From here on the sequencer handles the drags, so that one movement can cross several
        // steps.
        step.IgnoreDrags(true);
    }
    // The natural widths must be noted before LayoutSteps stretches linked steps, or an unlinked
    // step could not shrink back.
    if (mLink)
        for (std::size_t i = 0; i < mSteps.size(); ++i)
            mStepWidths[i] = mSteps[i].Component()->getWidth();
    LayoutSteps();
}

void StepSequencer::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // Before the children are loaded the step list is empty while the width list has its full
    // size, so this test skips the work.
    if (mLink && mSteps.size() == mStepWidths.size())
    {
        for (std::size_t i = 0; i < mSteps.size(); ++i)
            mStepWidths[i] = mSteps[i].Component()->getWidth();
        LayoutSteps();
    }
}

void StepSequencer::UpdateViewFromModel(std::uint32_t)
{
    UpdateStepState();
    LayoutSteps();
    repaint();
}

// Refreshes the cached values only; callers follow it with LayoutSteps and repaint to show them.
void StepSequencer::UpdateStepState()
{
    const auto n = static_cast<std::size_t>(mStepCount);
    for (std::size_t i = 0; i < n; ++i)
    {
        if (mLink)
            mLinkValues[i] = Normalised(ParamAt(2 + i));
        if (mAccent)
            mAccentValues[i] = Normalised(ParamAt(AccentStart() + i));
    }
    const float v = Normalised(ParamAt(1));
    // Scales 0 to 1 onto the step indices. With 16 steps, 0.5 gives step 8, and 1.0 gives 16,
    // which is limited to the last index, 15.
    mCurrentStep = std::max(0, std::min(static_cast<int>(static_cast<float>(mStepCount) * v), mStepCount - 1));
    const float u = Normalised(ParamAt(0));
    // Maps 0 to 1 onto the range from the shortest length to the step count. With 16 steps and a
    // minimum of 4, 0.5 gives 0.5 * 12 + 4 = 10.
    mLength = juce::jlimit(
        0, mStepCount,
        static_cast<int>(std::round(u * static_cast<float>(mStepCount - mMinLength) + static_cast<float>(mMinLength))));
}

void StepSequencer::LayoutSteps()
{
    for (std::size_t i = 0; i < mSteps.size(); ++i)
    {
        UI::SmartComponent* step = mSteps[i].Component();
        juce::Colour colour = mStepColour;
        // The current step's colour wins over the accent colour when both apply.
        if (static_cast<int>(i) == mCurrentStep)
            colour = mCurrentColour;
        else if (mAccent && mAccentValues[i] > 0.0f)
            colour = mAccentColour;
        if (step->mForegroundColour != colour)
        {
            step->mForegroundColour = colour;
            step->repaint();
        }
        if (mLink && i + 1 < mSteps.size())
        {
            // A linked step is widened to the left edge of the next one, closing the gap. With
            // edges at 0 and 24 and a natural width of 20, it becomes 24 wide when linked and 20
            // otherwise. The last step has no neighbour and keeps its width.
            const int width = mLinkValues[i] > 0.0f ? mSteps[i + 1].Component()->getX() - step->getX() : mStepWidths[i];
            if (width != step->getWidth())
                step->setSize(width, step->getHeight());
        }
    }
}

// A step owns the space from its left edge to the next step's, gap included. With left edges at 0,
// 24 and 48, x = 22 gives 0, x = 24 gives 1 and x = 100 gives 2. Link widths do not matter, as
// only left edges are compared.
int StepSequencer::StepIndexAt(int x) const
{
    for (int i = 0; i + 1 < static_cast<int>(mSteps.size()); ++i)
        if (x < mSteps[static_cast<std::size_t>(i) + 1].Component()->getX())
            return i;
    return std::max(0, static_cast<int>(mSteps.size()) - 1);
}

void StepSequencer::SelectCurrentTool(int tool)
{
    if (tool < kDraw || tool > kErase)
        return;
    // The saved copy is what OnMouseUp goes back to after a temporary switch to self editing, so
    // both change together.
    mTool = mSavedTool = tool;
}

void StepSequencer::EraseAll()
{
    for (int i = 0; i < mStepCount; ++i)
        SetStep(i, mResetValue);
    // A slot's change is a gesture of its own: the host never sees one left open.
    EndTouched();
}

void StepSequencer::Randomize()
{
    for (int i = 0; i < mStepCount; ++i)
        SetStep(i, juce::Random::getSystemRandom().nextFloat());
    EndTouched();
}

// The single path by which the sequencer writes a step. An index outside the loaded steps is
// ignored, so the slots do nothing before the children are loaded.
void StepSequencer::SetStep(int i, float value)
{
    if (i < 0 || i >= static_cast<int>(mSteps.size()))
        return;
    const Step& step = mSteps[static_cast<std::size_t>(i)];
    // The pressed step opened its own gesture and closes it on release.
    if (step.Component() != mPressed && std::none_of(mTouched.begin(), mTouched.end(), [&](const Step& touched) {
            return touched.Component() == step.Component();
        }))
    {
        // The gesture opens before the value is written, and only once however often a drag passes
        // over the step. The entry stays listed until EndTouched.
        mTouched.push_back(step);
        step.BeginEdit();
    }
    step.SetValue(juce::jlimit(0.0f, 1.0f, std::isfinite(value) ? value : 0.0f));
}

void StepSequencer::EndTouched()
{
    // The list is emptied before any gesture is ended, so a call that comes back here during
    // EndEdit finds nothing to end twice.
    std::vector<Step> touched;
    touched.swap(mTouched);
    for (const Step& step : touched)
        if (step.Component() != mPressed)
            step.EndEdit();
}

void StepSequencer::SetValueAt(int x, int y)
{
    if (x < 0)
        return;
    const auto h = static_cast<float>(getHeight());
    // Height is inverted: the top edge is 1 and the bottom 0. In a sequencer 200 high, y = 50
    // gives 0.75.
    const float v = h > 0.0f ? juce::jlimit(0.0f, 1.0f, (h - static_cast<float>(y)) / h) : 0.0f;
    switch (mTool)
    {
    case kDraw:
        SetStep(mCurrentEdit, v);
        break;
    case kLine:
    {
        const int from = std::min(mDragStartStep, mCurrentEdit);
        const int to = std::max(mDragStartStep, mCurrentEdit);
        for (int i = from; i <= to; ++i)
        {
            // A line within one step would divide by zero below, so it just takes the pointer's
            // value.
            if (mDragStartStep == mCurrentEdit)
                SetStep(i, v);
            else
                SetStep(i, mDragStartValue + (v - mDragStartValue) * static_cast<float>(i - mDragStartStep) /
                                                 static_cast<float>(mCurrentEdit - mDragStartStep));
        }
        break;
    }
    case kErase:
        SetStep(mCurrentEdit, mResetValue);
        break;
    default:
        break;
    }
}

void StepSequencer::SetStepsSelfEditing(bool self)
{
    for (const Step& step : mSteps)
        step.IgnoreDrags(!self);
}

// Returns -1 for null or for a component that is not a step; the mouse handlers use this to tell
// their steps from other senders.
int StepSequencer::IndexOf(const UI::SmartComponent* component) const
{
    for (std::size_t i = 0; i < mSteps.size(); ++i)
        if (mSteps[i].Component() == component)
            return static_cast<int>(i);
    return -1;
}

void StepSequencer::OnMouseDown(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    if (component == nullptr || IndexOf(component) < 0)
        return;
    // The event is relative to the pressed child; adding the child's position gives sequencer
    // coordinates.
    const juce::Point<int> at = event.getMouseDownPosition() + component->getPosition();
    if (at.x < 0 || at.y < 0)
        return;
    // Has to be set before SetValueAt, so that SetStep sees the pressed step and does not open a
    // second gesture on it.
    mPressed = component;
    if (event.mods.isRightButtonDown() && mTool == kDraw)
    {
        // A right press with the draw tool lets the steps handle their own drags until release.
        // SetValueAt writes nothing in this mode.
        mTool = kSelfEditing;
        SetStepsSelfEditing(true);
    }
    mDragStartStep = mCurrentEdit = std::min(StepIndexAt(at.x), mStepCount - 1);
    mStartStepLeft = false;
    const auto h = static_cast<float>(getHeight());
    // Keeps the height of the press as the fixed end of a line; SetStep limits the results to 0 to
    // 1.
    mDragStartValue = h > 0.0f ? (h - static_cast<float>(at.y)) / h : 0.0f;
    SetValueAt(at.x, at.y);
    UpdateStepState();
    LayoutSteps();
    repaint();
}

void StepSequencer::OnMouseDrag(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    if (component == nullptr || mTool == kSelfEditing || IndexOf(component) < 0)
        return;
    const juce::Point<int> at =
        component->getPosition() + event.getMouseDownPosition() + event.getOffsetFromDragStart();
    mCurrentEdit = std::min(StepIndexAt(at.x), mStepCount - 1);
    // The pressed step keeps the mouse while the drag paints others: its hover goes now.
    if (mCurrentEdit != mDragStartStep && !mStartStepLeft && mDragStartStep >= 0 &&
        mDragStartStep < static_cast<int>(mSteps.size()))
    {
        // Makes the hover removal happen once per drag; the next press resets it.
        mStartStepLeft = true;
        const Step& start = mSteps[static_cast<std::size_t>(mDragStartStep)];
        start.Component()->mouseExit(event.getEventRelativeTo(start.Component()));
        start.SetBindingFlag(false);
    }
    SetValueAt(at.x, at.y);
    UpdateStepState();
    LayoutSteps();
    repaint();
}

// Has no early return for a component that is not a step, so the tool is restored and the open
// gestures are ended in that case too.
void StepSequencer::OnMouseUp(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    if (mTool == kSelfEditing)
    {
        mTool = mSavedTool;
        SetStepsSelfEditing(false);
    }
    if (event.mods.isRightButtonDown())
        mTool = mSavedTool;
    // The released step ends its own gesture; the sequencer ends the others it opened.
    const int released = IndexOf(component);
    // Set just for the EndTouched call, which then leaves the released step alone.
    mPressed = released >= 0 ? component : nullptr;
    if (released >= 0)
        mSteps[static_cast<std::size_t>(released)].SetBindingFlag(true);
    EndTouched();
    mPressed = nullptr;
}

void StepSequencer::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    // Steps are backed in groups of four, with every second group dimmed unless the colour is
    // uniform. With 6 steps the bands cover steps 0 to 3 and 4 to 5. The union also fills the gaps
    // between steps.
    for (std::size_t first = 0; first < mSteps.size(); first += 4)
    {
        const std::size_t last = std::min(mSteps.size(), first + 4) - 1;
        const juce::Rectangle<int> band =
            mSteps[first].Component()->getBounds().getUnion(mSteps[last].Component()->getBounds());
        const bool dim = !mUniformStepsColour && (first / 4) % 2 == 1;
        g.setColour(dim ? mStepBackground.withMultipliedAlpha(0.6f) : mStepBackground);
        g.fillRect(band);
    }
}

void StepSequencer::paintOverChildren(juce::Graphics& g)
{
    if (!mSteps.empty())
    {
        // The clip keeps the axis, gradient and overlay within the span of the steps. It is undone
        // at the end of this block, before the base class and the disabled overlay paint.
        juce::Graphics::ScopedSaveState state(g);
        const int left = mSteps.front().Component()->getX();
        const int right = mSteps.back().Component()->getRight();
        g.reduceClipRegion(left, 0, right - left, getHeight());
        const float middle = static_cast<float>(getHeight()) * 0.5f;
        if (mGlowOnAxis)
        {
            juce::Path axis;
            axis.startNewSubPath(0.0f, middle);
            axis.lineTo(static_cast<float>(getWidth()), middle);
            CSingleton<ZLookAndFeel>::GetInstance()->DrawStrokeWithGlow(g, axis, 2.0f, 16.0f, mAxisColour);
        }
        else
        {
            g.setColour(mAxisColour);
            g.drawLine(0.0f, middle, static_cast<float>(getWidth()), middle, 2.0f);
        }
        if (mDrawGradient)
        {
            const UI::SmartComponent* current = mSteps[static_cast<std::size_t>(mCurrentStep)].Component();
            const auto w = static_cast<float>(current->getWidth());
            const auto r = static_cast<float>(current->getRight());
            // The fade is five step widths long and ends at the current step's right edge. For
            // width 20 and right edge 160 it runs from 60 to 160. For steps 0 to 4 the fill starts
            // at 0, while the gradient may start further left, so only its later part shows.
            const float from = mCurrentStep <= 4 ? 0.0f : r - 5.0f * w;
            g.setGradientFill(juce::ColourGradient(juce::Colours::transparentWhite, r - 5.0f * w, 0.0f,
                                                   mAxisColour.withAlpha(juce::jlimit(0.0f, 1.0f, mGradientAlpha)), r,
                                                   0.0f, false));
            g.fillRect(juce::Rectangle<float>(from, 0.0f, r - from, static_cast<float>(getHeight())));
        }
        // Covers the steps beyond the length: a length of 12 out of 16 covers indices 12 to 15. At
        // full length nothing is covered, and the index would be past the end of the list.
        if (mLength < mStepCount && mLength >= 0)
        {
            const juce::Rectangle<int> first = mSteps[static_cast<std::size_t>(mLength)].Component()->getBounds();
            const juce::Rectangle<int> last = mSteps.back().Component()->getBounds();
            g.setColour(mInactiveColour);
            g.fillRect(juce::Rectangle<int>::leftTopRightBottom(first.getX(), first.getY(), last.getRight(),
                                                                last.getBottom()));
        }
    }
    SmartComponent::paintOverChildren(g);
    // Painted last and over the full bounds, so it also covers what the base class has drawn.
    if (!isEnabled())
    {
        g.setColour(mDisableColour);
        g.fillRect(getLocalBounds());
    }
}
} // namespace Veloran::JuceVeloranLib
