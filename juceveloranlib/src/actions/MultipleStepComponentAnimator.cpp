/*
 * Plays lists of timed steps on components, scaling their rectangles from fractions of a root
 * component to pixels. Animate hands each component that has steps to AnimateComponent, which
 * either places it at once or has StartNextStep fill its entry in mRuns. From then on
 * timerCallback advances the entries, places the components and asks StartNextStep for the
 * following step until the list is used up. The entries stay in mRuns until every component has
 * finished, and only then is the end signalled. Position changes start nothing before
 * onAllGUILoaded has run.
 */
#include "juceveloranlib/src/actions/MultipleStepComponentAnimator.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/NumberText.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/widgetbases/Easing.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
// A missing attribute counts as 0, so a step that leaves out its final width shrinks the component
// to no width.
float Expression(const XmlTools::Node* node, const char* name, const std::map<std::string, double>& constants)
{
    std::string text;
    if (!ActionSupport::Attribute(node, name, text))
        return 0.0f;
    return static_cast<float>(ArithmeticExpression::evaluate(text, constants));
}

bool ZeroOne(const XmlTools::Node* node, const char* name, bool defaultValue)
{
    const XmlTools::Attribute* attribute = node->first_attribute(name);
    return attribute != nullptr ? XmlTools::GetBoolAttribute(attribute, "step") : defaultValue;
}

// Truncates toward zero and saturates, because casting an out-of-range float to int is undefined.
// NaN fails the first comparison and becomes 0. INT_MAX rounds up to 2147483648 as a float, hence
// the >= in the last test.
int ToInt(float value)
{
    if (!(value > static_cast<float>(INT_MIN)))
        return value != value ? 0 : INT_MIN;
    return value >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

// One value of a step at elapsed time: eased, and never past its end
// (overshooting curves are cut at the end, not at the start).
int Interpolate(float from, float to, double elapsed, float duration, int easing)
{
    const int a = ToInt(from);
    const int b = ToInt(to);
    // The duration is cut to whole milliseconds, so anything below 1 ms counts as 0 and gives the
    // end value at once, without a division by zero.
    const int d = ToInt(duration);
    float t = d == 0 ? 1.0f : static_cast<float>(elapsed) / static_cast<float>(d);
    t = std::min(t, 1.0f);
    // Going from 100 to 200 with 100 of 400 ms elapsed, t is 0.25, and a curve that returns t
    // unchanged gives 125. A curve that returns 1.1 would give 210, which the next line cuts to
    // 200.
    const int value = ToInt(ApplyEasing(t, easing) * static_cast<float>(b - a) + static_cast<float>(a));
    return b >= a ? std::min(value, b) : std::max(value, b);
}

// Position and size are truncated separately with the same ToInt as Interpolate, so an immediate
// placement lands on the same pixels as the end of an animated step.
juce::Rectangle<int> Truncated(const juce::Rectangle<float>& r)
{
    return {ToInt(r.getX()), ToInt(r.getY()), ToInt(r.getWidth()), ToInt(r.getHeight())};
}
} // namespace

MultipleStepComponentAnimator::MultipleStepComponentAnimator(const std::string& title, UI::SmartComponent* root,
                                                             UI::IParameterControllerGenerator* generator,
                                                             const std::vector<std::uint32_t>& ids)
    : IViewControlled(generator, ids, nullptr), NonVisualAction(title), mRoot(root)
{
    // A single parameter is taken as the disabling one whatever its name. Among several the name
    // decides, "Disable" is tested before "Position", and the last match wins.
    if (ids.size() == 1)
        mDisableId = ids[0];
    else
        for (std::uint32_t id : ids)
        {
            const std::string name = GetParamName(id);
            if (name.find("Disable") != std::string::npos)
                mDisableId = id;
            else if (name.find("Position") != std::string::npos)
                mPositionId = id;
        }
    RegisterSignal("mscompanim_isrunning", &mIsRunningSignal);
    RegisterSignal("mscompanim_ended", &mEndedSignal);
    RegisterSignal("mscompanim_direction", &mDirectionSignal);
    RegisterSlot("animate", std::function<void(int)>([this](int value) { Animate(value > 1 ? 1 : value); }));
    RegisterSlot("animateVoid", std::function<void()>([this] { Animate(1); }));
}

MultipleStepComponentAnimator::~MultipleStepComponentAnimator()
{
    stopTimer();
}

std::unique_ptr<MultipleStepComponentAnimator> MultipleStepComponentAnimator::Create(const XmlTools::Node* node,
                                                                                     const std::string& title,
                                                                                     UI::UIBuilder& builder)
{
    UI::BuildContext& context = builder.GetBuildContext();
    UI::SmartComponent* root = builder.GetRootComponent();
    std::string text;
    if (ActionSupport::Attribute(node, "component", text))
    {
        root = builder.FindComponent(text);
        if (root == nullptr)
            VELORAN_THROW("The Animator root component " + text + " has not been found.");
    }
    std::vector<std::uint32_t> ids;
    // Parameters are optional: without them the animator can still be started through its slots.
    if (node->first_attribute("param") != nullptr || node->first_node() != nullptr)
    {
        const UI::ParametersAttributes record = ActionSupport::ReadParameters(node, title, builder);
        if (record.mId != UI::ParametersAttributes::kNoParam || !record.mIds.empty())
            ids = ActionSupport::ParameterIds(record, title);
    }
    auto animator = std::make_unique<MultipleStepComponentAnimator>(title, root, context.mControllerGenerator, ids);
    animator->SetOneWay(ActionSupport::BoolAttribute(node, "is-one-way", title, builder, false));
    UI::ForEachChildNode(node, context, [&](const XmlTools::Node* child) {
        if (UI::NameOf(child) != "smartcomponent")
            return;
        const std::string name = ActionSupport::RequiredAttribute(child, "title", builder);
        UI::SmartComponent* component = builder.FindComponent(name);
        if (component == nullptr)
            VELORAN_THROW("[MultipleStepComponentAnimator] Unknown component " + name);
        std::string initial;
        if (ActionSupport::Attribute(child, "init-step", initial) && ActionSupport::PlainInt(initial) >= 0)
            animator->SetInitialStep(component, static_cast<std::uint32_t>(ActionSupport::PlainInt(initial)));
        UI::ForEachChildNode(const_cast<XmlTools::Node*>(child), context, [&](const XmlTools::Node* stepNode) {
            std::string time;
            // A step without "time-ms" is dropped and takes no index, which matters when choosing
            // "init-step".
            if (UI::NameOf(stepNode) != "step" || !ActionSupport::Attribute(stepNode, "time-ms", time))
                return;
            const auto& constants = context.mNumericConstants;
            AnimatorStep step;
            step.mInitialX = Expression(stepNode, "initial-pos-x", constants);
            step.mInitialY = Expression(stepNode, "initial-pos-y", constants);
            step.mInitialWidth = Expression(stepNode, "initial-width", constants);
            step.mInitialHeight = Expression(stepNode, "initial-height", constants);
            step.mFinalX = Expression(stepNode, "final-pos-x", constants);
            step.mFinalY = Expression(stepNode, "final-pos-y", constants);
            step.mFinalWidth = Expression(stepNode, "final-width", constants);
            step.mFinalHeight = Expression(stepNode, "final-height", constants);
            step.mTime = ParseLeadingFloat(time);
            std::string easing;
            if (ActionSupport::Attribute(stepNode, "easing", easing))
                step.mEasing = EasingFromName(easing);
            step.mToFront = ZeroOne(stepNode, "to-front", false);
            step.mDrawAsImage = ZeroOne(stepNode, "draw-as-image", true);
            animator->AddStep(component, step);
        });
    });
    return animator;
}

// Steps play in the order they are added. The subscription is made with the first one only, so a
// component with several steps is not subscribed to repeatedly.
void MultipleStepComponentAnimator::AddStep(UI::SmartComponent* component, const AnimatorStep& step)
{
    auto& steps = mSteps[component];
    if (steps.empty())
        component->AddListener(this);
    steps.push_back(step);
}

void MultipleStepComponentAnimator::SetInitialStep(UI::SmartComponent* component, std::uint32_t index)
{
    mInitialSteps[component] = index;
}

// Reads the root's size at the time of the call: 0.25 of a root 800 wide is 200. A step already
// playing keeps the pixels computed at its start even if the root is resized. If the root is gone,
// everything becomes 0.
juce::Rectangle<float> MultipleStepComponentAnimator::Pixels(float x, float y, float width, float height) const
{
    const auto W = static_cast<float>(mRoot != nullptr ? mRoot->getWidth() : 0);
    const auto H = static_cast<float>(mRoot != nullptr ? mRoot->getHeight() : 0);
    return {x * W, y * H, width * W, height * H};
}

juce::Rectangle<float> MultipleStepComponentAnimator::InitialOf(const AnimatorStep& step) const
{
    return Pixels(step.mInitialX, step.mInitialY, step.mInitialWidth, step.mInitialHeight);
}

juce::Rectangle<float> MultipleStepComponentAnimator::FinalOf(const AnimatorStep& step) const
{
    return Pixels(step.mFinalX, step.mFinalY, step.mFinalWidth, step.mFinalHeight);
}

void MultipleStepComponentAnimator::Place(UI::SmartComponent& component, juce::Rectangle<int> bounds)
{
    component.setBounds(bounds);
    component.StoreBoundsInParent();
}

void MultipleStepComponentAnimator::onAllGUILoaded()
{
    for (const auto& [component, index] : mInitialSteps)
    {
        const auto steps = mSteps.find(component);
        // An index past the end of the list, or a component without steps, leaves the component
        // where it is.
        if (steps == mSteps.end() || index >= steps->second.size())
            continue;
        Place(*component, Truncated(InitialOf(steps->second[index])));
    }
    // Has to be set before ProcessPosition below, which does nothing while it is false.
    mLoaded = true;
    if (mPositionId != UI::IParameterController::kNoParam)
    {
        // Disabling for the length of this call makes the opening state appear without movement.
        // mPosition starts as false, so a parameter below 0.5 leaves the initial placements alone,
        // while 0.5 or more puts each component at the end of its last step. The real setting is
        // put back afterwards.
        const bool disabled = mDisabled;
        mDisabled = true;
        ProcessPosition();
        mDisabled = disabled;
    }
}

void MultipleStepComponentAnimator::UpdateViewFromModel(std::uint32_t paramId)
{
    if (paramId == mDisableId)
    {
        const float value = std::clamp(GetParameterController(paramId).GetValue(), 0.0f, 1.0f);
        // Any value above 0 disables. During a run the change is noticed by the next
        // timerCallback.
        mDisabled = value > 0.0f;
    }
    else if (paramId == mPositionId)
        ProcessPosition();
}

void MultipleStepComponentAnimator::ProcessPosition()
{
    const float value = std::clamp(GetParameterController(mPositionId).GetValue(), 0.0f, 1.0f);
    const bool position = value >= 0.5f;
    // Only crossing 0.5 starts a movement; going from 0.6 to 0.9 does nothing. Before loading,
    // mPosition is left untouched, so onAllGUILoaded still sees the difference.
    if (position != mPosition && mLoaded)
    {
        mPosition = position;
        Animate(position ? 1 : 0);
    }
}

void MultipleStepComponentAnimator::Animate(int direction)
{
    if (mSuspended)
        return;
    stopTimer();
    for (auto& [component, steps] : mSteps)
        if (!steps.empty())
            AnimateComponent(*component, direction);
    // Sent ahead of the first tick, so receivers know the direction before they hear that the
    // animation runs or has ended.
    UI::EmitSignal(&mDirectionSignal, direction);
    // The first tick is made directly: it sets the time origin of new runs and starts the timer,
    // or reports the end at once when disabled.
    timerCallback();
}

void MultipleStepComponentAnimator::AnimateComponent(UI::SmartComponent& component, int direction)
{
    if (mOneWay && direction == 0)
        return;
    const std::vector<AnimatorStep>& steps = mSteps[&component];
    if (mDisabled)
    {
        // The intermediate steps are skipped: backwards goes straight to the start of the first
        // step, forwards to the end of the last.
        const AnimatorStep& step = direction == 0 ? steps.front() : steps.back();
        if (step.mToFront)
            component.toFront(false);
        Place(component, Truncated(direction == 0 ? InitialOf(step) : FinalOf(step)));
        return;
    }
    const auto found = mRuns.find(&component);
    if (found != mRuns.end())
    {
        AnimatorStepRun& run = found->second;
        if (run.mRunning)
        {
            // A trigger during a run turns the current step round. At 100 ms of a 400 ms step,
            // elapsed becomes 300, so the way back takes the 100 ms already spent.
            run.mDirection = 1 - run.mDirection;
            std::swap(run.mFrom, run.mTo);
            run.mElapsed = static_cast<double>(run.mDuration) - run.mElapsed;
        }
        return;
    }
    // The flag of the first step decides for the whole path; those of later steps are not read.
    // StartNextStep tests the same flag when it switches the buffering off.
    if (steps.front().mDrawAsImage)
        component.setBufferedToImage(true);
    // The start index lies just outside the list, -1 or the number of steps, so that StartNextStep
    // moves to the first or the last step.
    StartNextStep(component, direction, direction != 0 ? -1 : static_cast<std::int32_t>(steps.size()));
}

void MultipleStepComponentAnimator::StartNextStep(UI::SmartComponent& component, int direction, std::int32_t current)
{
    const std::vector<AnimatorStep>& steps = mSteps[&component];
    const std::int32_t next = direction == 1 ? current + 1 : current - 1;
    AnimatorStepRun& run = mRuns[&component];
    if (next >= 0 && next < static_cast<std::int32_t>(steps.size()))
    {
        const AnimatorStep& step = steps[static_cast<std::size_t>(next)];
        run.mStepIndex = next;
        run.mDirection = direction;
        // Backwards a step is played from its final to its initial rectangle.
        run.mFrom = direction != 0 ? InitialOf(step) : FinalOf(step);
        run.mTo = direction != 0 ? FinalOf(step) : InitialOf(step);
        run.mDuration = step.mTime;
        run.mEasing = step.mEasing;
        // Zero marks a step not yet ticked. Its first tick becomes the time origin, so time the
        // previous step ran over is not carried into this one.
        run.mLastTime = 0;
        run.mElapsed = 0.0;
        run.mRunning = true;
        if (step.mToFront)
            component.toFront(false);
        return;
    }
    // Equal ends make timerCallback skip the placement, so a finished component stays at its last
    // bounds. mStepIndex is kept, and a further tick therefore runs off the list again and ends
    // here.
    run.mFrom = run.mTo = {-1.0f, -1.0f, -1.0f, -1.0f};
    run.mDuration = 0.0f;
    run.mEasing = 0;
    run.mElapsed = 0.0;
    run.mRunning = false;
    if (!steps.empty() && steps.front().mDrawAsImage)
    {
        component.setBufferedToImage(false);
        component.repaint();
    }
}

void MultipleStepComponentAnimator::timerCallback()
{
    if (mDisabled)
    {
        stopTimer();
        UI::EmitSignal(&mIsRunningSignal, 0);
        UI::EmitSignal(&mEndedSignal);
        return;
    }
    if (mRuns.empty())
        return;
    bool anyRunning = false;
    // A slot of the signals below may delete a component (and its run).
    std::vector<UI::SmartComponent*> components;
    for (const auto& entry : mRuns)
        components.push_back(entry.first);
    for (UI::SmartComponent* component : components)
    {
        // A finished run is ticked too: it finishes again and still counts as running this tick.
        const auto found = mRuns.find(component);
        if (found == mRuns.end())
            continue;
        AnimatorStepRun& run = found->second;
        const std::int64_t now = mClock();
        if (run.mLastTime == 0)
            run.mLastTime = now;
        // Converts the clock difference to whole milliseconds, the unit of "time-ms"; the fraction
        // is dropped at each tick.
        run.mElapsed += static_cast<double>((now - run.mLastTime) / 1000000);
        run.mLastTime = now;
        if (run.mFrom != run.mTo)
        {
            const juce::Rectangle<int> bounds(
                Interpolate(run.mFrom.getX(), run.mTo.getX(), run.mElapsed, run.mDuration, run.mEasing),
                Interpolate(run.mFrom.getY(), run.mTo.getY(), run.mElapsed, run.mDuration, run.mEasing),
                Interpolate(run.mFrom.getWidth(), run.mTo.getWidth(), run.mElapsed, run.mDuration, run.mEasing),
                Interpolate(run.mFrom.getHeight(), run.mTo.getHeight(), run.mElapsed, run.mDuration, run.mEasing));
            Place(*component, bounds);
            component->repaint();
        }
        // Tested after the placement, so the end of a step is reached before the next one begins.
        // A step of no duration is placed at its end and left in the same tick.
        if (run.mElapsed > static_cast<double>(run.mDuration) || run.mDuration == 0.0f)
            StartNextStep(*component, run.mDirection, run.mStepIndex);
        anyRunning = anyRunning || run.mRunning;
        startTimer(40);
        // The slot may erase this run, so the reference must not be used past this line.
        UI::EmitSignal(&mIsRunningSignal, 1);
    }
    if (anyRunning)
        return;
    // Cleared, with the timer stopped, before the signals go out: a slot that calls Animate then
    // starts a fresh run. With the old entries still present AnimateComponent would return early,
    // and a later stopTimer would halt the new run.
    mRuns.clear();
    stopTimer();
    UI::EmitSignal(&mIsRunningSignal, 0);
    UI::EmitSignal(&mEndedSignal);
}

void MultipleStepComponentAnimator::OnComponentDeleted(UI::SmartComponent* component)
{
    mSteps.erase(component);
    mInitialSteps.erase(component);
    mRuns.erase(component);
    // When the last run disappears this way the timer stops without an end signal.
    if (mRuns.empty())
        stopTimer();
}
} // namespace Veloran::JuceVeloranLib
