#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/actions/Layout.h"
#include "juceveloranlib/src/actions/MotionClock.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// One item's glide: its top-left corner from one point to another.
struct LayoutMove
{
    std::int32_t mFromX = -1;
    std::int32_t mFromY = -1;
    std::int32_t mToX = -1;
    std::int32_t mToY = -1;
    // -1 once finished.
    std::int32_t mTickCount = -1;
    std::int32_t mItemIndex = -1;
    // Nanoseconds of the motion clock at the previous tick; 0 before the first.
    std::int64_t mLastTime = 0;
    double mElapsed = 0.0;

    bool IsFinished() const { return mTickCount == -1; }
    void Finish() { *this = LayoutMove(); }
};

// What the two gliding layouts share: a list of moves advanced by a timer
// in time (linear), a root that only shrinks once a move has ended, and
// hides that wait until the moves are over when a tabbed group drives the
// layout. Message thread.
class GlidingLayout : public Layout, public juce::Timer
{
public:
    static constexpr std::int32_t kDefaultDuration = 500;
    static constexpr std::int32_t kDefaultStepCount = 10;

    GlidingLayout(const std::string& title, LayoutDescription description);
    ~GlidingLayout() override;

    bool AllowVisibilityChange(UI::SmartComponent* component, bool visible) override;
    void OnComponentDeleted(UI::SmartComponent* component) override;
    void SetLayoutSize(int width, int height) override;
    void timerCallback() override;

    // A duration below 0 counts as 0 (the move ends at its first tick), a
    // step count below 1 as 1.
    void SetTiming(std::int32_t durationMs, std::int32_t stepCount);

protected:
    // The index of the first item whose component bears the component's name; -1 when none.
    std::int32_t ItemIndexOf(const UI::SmartComponent& component) const;
    // Appends the move, or restarts the item's running move from where it
    // stands, and has the next tick come at once.
    void StartMove(std::int32_t itemIndex, juce::Point<int> from, juce::Point<int> to);
    void RestartTimerNow();
    // The relayout of both classes: sizes the root, then hands each item its
    // place along the axis to place(component, x, y, width, height).
    template <class Place>
    void Relayout(UI::SmartComponent* component, const char* operation, Place&& place);
    void ApplyPendingSize();
    void ApplyRequestedVisibility();
    // With no move left: the root's deferred size and every item's requested visibility.
    void Settle();

    std::int32_t mPendingWidth = -1;
    std::int32_t mPendingHeight = -1;
    std::int32_t mDuration = kDefaultDuration;
    std::int32_t mStepCount = kDefaultStepCount;
    std::vector<LayoutMove> mMoves;
    MotionClock mClock = SteadyMotionClock();

private:
    VELORAN_TESTS_LOOK_INSIDE;
};

// A layout whose items glide to their new places ("animated-layout") when
// an item is hidden, shown or resized; the first item never glides.
class AnimatedLayout : public GlidingLayout
{
public:
    using GlidingLayout::GlidingLayout;

    static std::unique_ptr<AnimatedLayout> Create(const XmlTools::Node* node, const std::string& title,
                                                  UI::UIBuilder& builder);

    void ResizeLayout(UI::SmartComponent* component) override;
    void SetItemBounds(UI::SmartComponent* component, int x, int y, int width, int height) override;
};

// An item's two places, as fractions of the root's size.
struct ComponentAnimatorPositions
{
    float mInitialX = 0.0f;
    float mInitialY = 0.0f;
    float mFinalX = 0.0f;
    float mFinalY = 0.0f;
};

// A layout that never lays out by itself ("component-animator"): its slot
// "animate" glides the items to their places in the row or column, and an
// item given two positions toggles between them; "animate" during a glide
// turns it back from where it is.
class ComponentAnimator : public GlidingLayout
{
public:
    ComponentAnimator(const std::string& title, LayoutDescription description);

    static std::unique_ptr<ComponentAnimator> Create(const XmlTools::Node* node, const std::string& title,
                                                     UI::UIBuilder& builder);

    void UpdateLayout(bool) override {}
    void ResizeLayout(UI::SmartComponent*) override {}
    int GetLayoutHeight() const override;
    int GetLayoutWidth() const override;

    void AnimateLayout();
    void AnimateItem(UI::SmartComponent* component, int x, int y, int width, int height);
    void SetItemAnimation(const std::string& name, std::int32_t durationMs, std::int32_t stepCount, float initialX,
                          float initialY, float finalX, float finalY);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::map<std::string, ComponentAnimatorPositions> mPositions;
};
} // namespace Veloran::JuceVeloranLib
