/*
 * Lets tests read the internal state of the shape widgets through one TestAccess specialisation
 * per widget class. Each holds a reference to its widget, so it must not outlive it, and its
 * getters read the widget's members directly. Getters that return references show later changes of
 * the widget, while the curve is handed out as a copy.
 */
#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/Combobox.h"
#include "juceveloranlib/src/widgets/shapes/DispersionPanel.h"
#include "juceveloranlib/src/widgets/shapes/GrainShapeScreen.h"
#include "juceveloranlib/src/widgets/shapes/MsegRegenDrawingFeature.h"
#include "juceveloranlib/src/widgets/shapes/ShapeScreen.h"

#include <algorithm>
#include <mutex>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DispersionPanel>
{
    Veloran::JuceVeloranLib::DispersionPanel& o;

    std::size_t GetBlockCount() const { return o.mBlockIds.size(); }
    std::size_t GetLedCount() const { return o.mLeds.size(); }
    JuceVeloranLib::Combobox& GetSelection() const { return *o.mSelection; }
    JuceVeloranLib::Button& GetResetButton() const { return *o.mReset; }
    JuceVeloranLib::Button& GetExportButton() const { return *o.mExport; }
    JuceVeloranLib::Button& GetImportButton() const { return *o.mImport; }
    Veloran::JuceVeloranLib::DispersionSlider& GetSlider(int voice) const
    {
        // A voice outside the slider list throws std::out_of_range; a negative one becomes a huge
        // index and throws as well.
        return *o.mSliders.at(static_cast<std::size_t>(voice));
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::GrainShapeScreen>
{
    Veloran::JuceVeloranLib::GrainShapeScreen& o;

    int GetShapeNumber() const { return o.mShape; }
    const std::vector<int>& GetShapeOrder() const { return o.mShapeOrder; }
    float GetShapeAmount() const { return o.mShapeAmount; }
    JuceVeloranLib::GrainShapes::Layout GetLayout() const { return o.mLayout; }
    // The curve drawn, recomputed first when it is due.
    std::vector<juce::Point<float>> GetCurve() const
    {
        // The lock covers the check, the rebuild and the copy into the return value, so the caller
        // gets one consistent curve. The const method can still rebuild, because the constness
        // does not reach through the reference o.
        std::lock_guard<std::recursive_mutex> lock(o.mLock);
        if (o.mDirty)
            o.RebuildCurve();
        return o.mCurve;
    }
};

// The shape screen reads as the grain shape screen it is.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LumoraShared::ShapeScreen>
    : Veloran::TestAccess<Veloran::JuceVeloranLib::GrainShapeScreen>
{
    // The screen converts to its GrainShapeScreen base, so the inherited getters read the very
    // same object.
    explicit TestAccess(JuceVeloranLib::LumoraShared::ShapeScreen& screen)
        : TestAccess<JuceVeloranLib::GrainShapeScreen>{screen}
    {}
};

template <class Editor>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::MsegRegenDrawingFeature<Editor>>
{
    Veloran::JuceVeloranLib::MsegRegenDrawingFeature<Editor>& o;

    int GetDrawingTool() const { return o.mDrawingTool; }
    const std::vector<float>& GetBaseLevels() const { return o.mBase; }
    const std::vector<float>& GetTargetLevels() const { return o.mTarget; }
    juce::Rectangle<int> GetBand() const { return o.mBand; }
    juce::Colour GetCursorColour() const { return o.mCursorColour; }
    std::uint32_t RegenOnParam() const { return o.mRegenOnParam; }
    std::uint32_t RegenAmountParam() const { return o.mRegenAmountParam; }
    std::uint32_t DrawingToolParam() const { return o.mDrawingToolParam; }
    const std::vector<juce::Point<int>>& GetCentres() const { return o.mCentres; }
    // How many times the feature is among the editor's envelope listeners.
    long ListeningCount() const
    {
        // The conversion to the listener base comes before the comparison, because that base may
        // lie at another address than the feature itself. A result of 1 means registered once, 0
        // not at all.
        const JuceVeloranLib::IMultiPointEnvelopeEditor::EnvelopeListener* self = &o;
        return std::count(o.mListeners.begin(), o.mListeners.end(), self);
    }
};
