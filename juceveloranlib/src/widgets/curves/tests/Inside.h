/*
 * Lets the curve tests look at widget state directly by specialising Veloran::TestAccess once per
 * widget class. An accessor holds the reference o to a live widget, so it copies nothing when it
 * is made and must not outlive that widget. The numeric getters return the value at the moment of
 * the call, while the path and attribute getters return const references that go on showing the
 * widget's later changes. Nothing here writes to a widget: the tests change state through public
 * calls, host changes or mouse events.
 */
#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/curves/BasicCurveEditor.h"
#include "juceveloranlib/src/widgets/curves/CurveEditor.h"
#include "juceveloranlib/src/widgets/curves/CurveSmallView.h"
#include "juceveloranlib/src/widgets/curves/EnvelopeEditor.h"
#include "juceveloranlib/src/widgets/curves/EnvelopeMixer.h"
#include "juceveloranlib/src/widgets/curves/ModulationCurve.h"
#include "juceveloranlib/src/widgets/curves/VelocityCurveEditor.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::BasicCurveEditor>
{
    Veloran::JuceVeloranLib::BasicCurveEditor& o;

    int GetMaxPoints() const { return o.mMaxPoints; }
    const juce::Path& GetCurvePath() const { return o.mCurvePath; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::CurveEditor>
{
    Veloran::JuceVeloranLib::CurveEditor& o;

    int GetTool() const { return o.mTool; }
    std::size_t GetUndoDepth() const { return o.mUndoStack.size(); }
    std::size_t GetRedoDepth() const { return o.mRedoStack.size(); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::CurveSmallView>
{
    Veloran::JuceVeloranLib::CurveSmallView& o;

    int GetPointCount() const { return o.mPointCount; }
    int GetSteps() const { return o.mSteps; }
    // The index is not checked here. A negative one would become a huge unsigned value in the
    // cast, so callers pass 0 up to the point count less one.
    int GetAge(int index) const { return o.mAges[static_cast<std::size_t>(index)]; }
    int GetDirection() const { return o.mDirection; }
    bool IsActive() const { return o.mActive; }
    const juce::Path& GetCurvePath() const { return o.mCurvePath; }
    const std::vector<juce::Path>& GetRemanencePaths() const { return o.mRemanencePaths; }
    const juce::Path& GetDotsPath() const { return o.mDotsPath; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::EnvelopeEditor>
{
    Veloran::JuceVeloranLib::EnvelopeEditor& o;

    int GetSelected() const { return o.mSelected; }
    const Veloran::JuceVeloranLib::EnvelopeEditor::Attributes& GetAttributes() const { return o.mAttributes; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::EnvelopeMixer>
{
    Veloran::JuceVeloranLib::EnvelopeMixer& o;

    int GetSelected() const { return o.mSelected; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ModulationCurve>
{
    Veloran::JuceVeloranLib::ModulationCurve& o;

    // The tests read 1 to 3 as the held handle and -1 as none.
    int GetSelectedHandle() const { return o.mSelected; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::VelocityCurveEditor>
{
    Veloran::JuceVeloranLib::VelocityCurveEditor& o;

    int GetHit(int index) const { return o.mHits[static_cast<std::size_t>(index)]; }
    // Read from the timer itself, so it tells whether more fading steps will come, not which
    // columns are lit.
    bool IsFading() const { return o.isTimerRunning(); }
};
