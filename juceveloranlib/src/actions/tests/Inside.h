/*
 * Lets tests read private state: each struct here specialises TestAccess for one class and reaches
 * its fields through the reference o. The accessor owns nothing, so the object must outlive it.
 * Getters that return a const reference show the live field, while those that return by value give
 * a snapshot. SetClock is the exception to reading, as it replaces the clock of a class that moves
 * over time. These are full specialisations, so their bodies are compiled wherever the header is
 * included: renaming a field breaks the build here even if no test calls its getter. A
 * specialisation must also be declared before the first use that would instantiate it.
 */
#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/SliderActions/KnobMover.h"
#include "juceveloranlib/src/SliderActions/MouseActions.h"
#include "juceveloranlib/src/actions/ABComparison.h"
#include "juceveloranlib/src/actions/AnimatedLayout.h"
#include "juceveloranlib/src/actions/Animation.h"
#include "juceveloranlib/src/actions/CableStyle.h"
#include "juceveloranlib/src/actions/ComponentFlasher.h"
#include "juceveloranlib/src/actions/ExclusiveComboboxValue.h"
#include "juceveloranlib/src/actions/FunctionGenerator.h"
#include "juceveloranlib/src/actions/GroupActions.h"
#include "juceveloranlib/src/actions/Layout.h"
#include "juceveloranlib/src/actions/LinkedComponentParamDispatcher.h"
#include "juceveloranlib/src/actions/ModulationManager.h"
#include "juceveloranlib/src/actions/MouseBoundsScroll.h"
#include "juceveloranlib/src/actions/MultiComponentListener.h"
#include "juceveloranlib/src/actions/MultipleStepComponentAnimator.h"
#include "juceveloranlib/src/actions/PanelManagers.h"
#include "juceveloranlib/src/actions/ParamBlocks.h"
#include "juceveloranlib/src/actions/ParamCopier.h"
#include "juceveloranlib/src/actions/Positionner.h"
#include "juceveloranlib/src/actions/SignalDispatcher.h"
#include "juceveloranlib/src/actions/TabbedGroup.h"
#include "juceveloranlib/src/actions/UnisonPolyConstrainer.h"
#include "juceveloranlib/src/actions/ViewLinked.h"

#include <utility>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Animation>
{
    Veloran::JuceVeloranLib::Animation& o;

    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* GetComponent() const { return o.mComponent; }
    std::int32_t GetStep() const { return o.mStep; }
    // A clock passed as a variable is copied and the copy is moved in, so assigning to the test's
    // own variable later does not change the clock in the object.
    void SetClock(Veloran::JuceVeloranLib::MotionClock clock) { o.mClock = std::move(clock); }
};

// Each getter reads one field at the moment of its call. To compare index, step count, target and
// direction with each other, read them with no step of the motion in between.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SlidingTabbedGroupControlled>
{
    Veloran::JuceVeloranLib::SlidingTabbedGroupControlled& o;

    int GetCurrentIndex() const { return o.mCurrent; }
    int GetStepCount() const { return o.mStepCount; }
    int GetTargetIndex() const { return o.mTarget; }
    bool IsBackwards() const { return o.mBackwards; }
};

// The maps are keyed by parameter id, floats apart from byte data. To compare before and after an
// action, copy the map first: a variable declared const auto& would follow the change and compare
// equal to itself.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ABComparison>
{
    Veloran::JuceVeloranLib::ABComparison& o;

    std::uint32_t GetABViewParam() const { return o.mABViewParam; }
    const std::map<std::uint32_t, float>& GetCurrentValues() const { return o.mCurrentValues; }
    const std::map<std::uint32_t, float>& GetOtherValues() const { return o.mOtherValues; }
    const std::map<std::uint32_t, std::vector<std::uint8_t>>& GetCurrentData() const { return o.mCurrentData; }
    const std::map<std::uint32_t, std::vector<std::uint8_t>>& GetOtherData() const { return o.mOtherData; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ComponentAnimator>
{
    Veloran::JuceVeloranLib::ComponentAnimator& o;

    // The map is const, so operator[] is not available. Use find, or at, which throws for a name
    // that has no entry.
    const std::map<std::string, Veloran::JuceVeloranLib::ComponentAnimatorPositions>& GetPositions() const
    {
        return o.mPositions;
    }
};

// SetClock can be const because const protects the reference o itself, not the object it refers
// to, so a const accessor can still replace the clock.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::GlidingLayout>
{
    Veloran::JuceVeloranLib::GlidingLayout& o;

    std::int32_t GetDuration() const { return o.mDuration; }
    std::int32_t GetStepCount() const { return o.mStepCount; }
    const std::vector<Veloran::JuceVeloranLib::LayoutMove>& GetMoves() const { return o.mMoves; }
    // Width is passed as x and height as y, so a pending size of 400 by 300 reads as the point
    // (400, 300). The value is a copy and does not follow later changes.
    juce::Point<int> GetPendingSize() const { return {o.mPendingWidth, o.mPendingHeight}; }
    // A derived layout is read as Inside<GlidingLayout>(layout).
    void SetClock(Veloran::JuceVeloranLib::MotionClock clock) const { o.mClock = std::move(clock); }
    // Worked out from the list of moves rather than from a flag: one entry left still counts as
    // moving, an empty list as at rest.
    bool IsMoving() const { return !o.mMoves.empty(); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::CableStyle>
{
    Veloran::JuceVeloranLib::CableStyle& o;

    const juce::Path& GetPath() const { return o.mPath; }
    // The area the last UpdatePath repainted, in the component's coordinates.
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ComponentFlasher>
{
    Veloran::JuceVeloranLib::ComponentFlasher& o;

    // The lookup uses count, not operator[], so asking about an unknown component does not add an
    // entry for it. The pointer serves as a key and is not dereferenced here.
    bool HasEntry(Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* component) const
    {
        return o.mEntries.count(component) != 0;
    }
    // False has two meanings: the component has no entry, or its entry is not active. Use HasEntry
    // as well when a test must tell them apart.
    bool IsActive(Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* component) const
    {
        const auto found = o.mEntries.find(component);
        return found != o.mEntries.end() && found->second.mActive;
    }
};

// The function time comes from the attributes, while the step count and the active type are fields
// of the generator itself. A test that changes the attributes should check each of them
// separately.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::FunctionGenerator>
{
    Veloran::JuceVeloranLib::FunctionGenerator& o;

    std::int32_t GetStepsPerPeriod() const { return o.mSteps; }
    std::int32_t GetFunctionTime() const { return o.mAttributes.mFunctionTime; }
    std::int32_t GetActiveType() const { return o.mActiveType; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::GroupDispatcher>
{
    Veloran::JuceVeloranLib::GroupDispatcher& o;

    // The array has a fixed length of kGroups, so valid indices run from 0 to kGroups - 1 and its
    // size says nothing about how many groups are in use.
    const std::array<std::int32_t, Veloran::JuceVeloranLib::GroupDispatcher::kGroups>& GetCounts() const
    {
        return o.mCounts;
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::GroupVoiceManager>
{
    Veloran::JuceVeloranLib::GroupVoiceManager& o;

    std::int32_t GetEditedGroup() const { return o.mEditedGroup; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::CopySelector>
{
    Veloran::JuceVeloranLib::CopySelector& o;

    int GetMode() const { return o.mMode; }
};

// The vectors hold unique_ptrs and so cannot be copied; bind the result to a const reference. The
// mover stays the owner, and a raw pointer taken from an entry is valid only as long as the mover
// keeps that entry.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::KnobMover>
{
    Veloran::JuceVeloranLib::KnobMover& o;

    const std::vector<std::unique_ptr<Veloran::JuceVeloranLib::FakeSlider>>& GetFakeSliders() const
    {
        return o.mFakeSliders;
    }
    const std::vector<std::unique_ptr<Veloran::JuceVeloranLib::FakeComponent>>& GetFakeComponents() const
    {
        return o.mFakeComponents;
    }
    std::int32_t GetStep() const { return o.mStep; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Layout>
{
    Veloran::JuceVeloranLib::Layout& o;

    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* GetRoot() const { return o.mRoot; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LinkedComponentParamDispatcher>
{
    Veloran::JuceVeloranLib::LinkedComponentParamDispatcher& o;

    std::uint32_t GetReference() const { return o.mReference; }
};

// The ids are passed on as signed 64-bit values. Keep that width when comparing, because narrowing
// changes negative numbers: -1 cast to std::uint32_t becomes 4294967295.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ModulationManager>
{
    Veloran::JuceVeloranLib::ModulationManager& o;

    std::int64_t GetCurrentSrc() const { return o.mCurrentSrc; }
    std::int64_t GetCurrentDest() const { return o.mCurrentDest; }
    std::int64_t GetHoveredSrc() const { return o.mHoveredSrc; }
    const Veloran::JuceVeloranLib::ModulationManager::Declaration& GetDeclaration() const { return o.mDecl; }
};

// Target is a nested type of the dispatcher, so this struct must have access to its name as well
// as to the field. The same holds for the other accessors that return nested types.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::MouseDispatcher>
{
    Veloran::JuceVeloranLib::MouseDispatcher& o;

    const std::vector<Veloran::JuceVeloranLib::MouseDispatcher::Target>& GetTargets() const { return o.mTargets; }
};

// The touched sliders and views are given as counts only. Equal counts before and after a drag do
// not prove that the same ones are held.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ClickAndDragSelector>
{
    Veloran::JuceVeloranLib::ClickAndDragSelector& o;

    float GetSelectorValue() const { return o.mSelectorValue; }
    bool IsTransferred() const { return o.mTransferred; }
    std::size_t GetTouchedSliderCount() const { return o.mTouchedSliders.size(); }
    std::size_t GetTouchedViewCount() const { return o.mTouchedViews.size(); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::MouseBoundsScroll>
{
    Veloran::JuceVeloranLib::MouseBoundsScroll& o;

    int GetStep() const { return o.mStep; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::MultiComponentListener>
{
    Veloran::JuceVeloranLib::MultiComponentListener& o;

    // The vector is const but the components it points to are not, so a test can act on them
    // through this list.
    const std::vector<Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent*>& GetWatched() const
    {
        return o.mWatched;
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::MultipleStepComponentAnimator>
{
    Veloran::JuceVeloranLib::MultipleStepComponentAnimator& o;

    bool IsDisabled() const { return o.mDisabled; }
    bool GetPosition() const { return o.mPosition; }
    // Counts the entries of mRuns at this moment, so 0 means that the list is empty.
    std::size_t GetRunCount() const { return o.mRuns.size(); }
    void SetClock(Veloran::JuceVeloranLib::MotionClock clock) { o.mClock = std::move(clock); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::EnvelopePanelManager>
{
    Veloran::JuceVeloranLib::EnvelopePanelManager& o;

    int GetShownPanel() const { return o.mShownPanel; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::EnvelopeTabbedGroup>
{
    Veloran::JuceVeloranLib::EnvelopeTabbedGroup& o;

    bool IsSynced() const { return o.mSynced; }
};

// The reference shows the newest result, so copy the list before starting a second operation if
// the first one is still to be checked.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ParamBlockModifier>
{
    Veloran::JuceVeloranLib::ParamBlockModifier& o;

    // The ids of the source block that the last copy, cut or swap left alone
    // because their partner is not the same kind of parameter.
    const std::vector<std::uint32_t>& GetLastSkipped() const { return o.mLastSkipped; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ParamBlockSelector>
{
    Veloran::JuceVeloranLib::ParamBlockSelector& o;

    const std::vector<Veloran::JuceVeloranLib::ParamBlockSelector::Target>& GetTargets() const { return o.mTargets; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ParamCopier>
{
    Veloran::JuceVeloranLib::ParamCopier& o;

    std::size_t GetCopiedCount() const { return o.mCopiedCount; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Positionner>
{
    Veloran::JuceVeloranLib::Positionner& o;

    const std::vector<Veloran::JuceVeloranLib::PositionLayout>& GetLayouts() const { return o.mLayouts; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SignalDispatcher>
{
    Veloran::JuceVeloranLib::SignalDispatcher& o;

    const std::string& GetFamily() const { return o.mFamily; }
    const std::vector<Veloran::JuceVeloranLib::SignalDispatcher::Target>& GetTargets() const { return o.mTargets; }
};

// This specialisation and the one for TabbedGroup are unrelated types, whatever the relation of
// the two classes. Each offers only its own getter, so pick the accessor by the class that holds
// the field.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::TabbedGroupControlled>
{
    Veloran::JuceVeloranLib::TabbedGroupControlled& o;

    bool IsLoaded() const { return o.mLoaded; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::TabbedGroup>
{
    Veloran::JuceVeloranLib::TabbedGroup& o;

    int GetPreviousIndex() const { return o.mPreviousIndex; }
};

// The current and the remembered voice counts are separate fields, so a test can check that one
// keeps its value while the other changes.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::UnisonPolyConstrainer>
{
    Veloran::JuceVeloranLib::UnisonPolyConstrainer& o;

    int GetCurrentPolyVoices() const { return o.mCurrentPolyVoices; }
    int GetRememberedPolyVoices() const { return o.mRememberedPolyVoices; }
};

// For a ViewLinkedControlled name the base class, as in TestAccess<ViewLinked>: the reference then
// binds to the base part, where mActive lives. The flag starts as true by its initialiser.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ViewLinked>
{
    Veloran::JuceVeloranLib::ViewLinked& o;

    bool IsActive() const { return o.mActive; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ExclusiveComboboxValue>
{
    Veloran::JuceVeloranLib::ExclusiveComboboxValue& o;

    // Counts the entries that have a component, not the length of the list: three entries of which
    // one holds null give 2, and an empty list gives 0.
    std::size_t GetAttachedCount() const
    {
        std::size_t count = 0;
        for (const auto& entry : o.mComboboxes)
            count += entry.mComponent != nullptr ? 1 : 0;
        return count;
    }
};
