/*
 * Gives tests read access to the private state of the widgets and managers in this folder. Each
 * TestAccess specialization wraps a reference to one live object, and its methods are const and
 * hand back fields, or counts of them, without changing the object. Tests reach them through
 * Veloran::Inside, as in Inside(*browser).GetCurrentIndex(). A specialization has to be declared
 * before the first use of TestAccess for that class, so a test includes this header before it
 * looks inside one of these types.
 */
#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/graphicswidgets/AutoScrollLabel.h"
#include "juceveloranlib/src/widgets/graphicswidgets/HighlightOverlay.h"
#include "juceveloranlib/src/widgets/graphicswidgets/LocalPresetComboboxBrowser.h"
#include "juceveloranlib/src/widgets/graphicswidgets/LocalPresetManager.h"
#include "juceveloranlib/src/widgets/graphicswidgets/MiniPresetManager.h"
#include "juceveloranlib/src/widgets/graphicswidgets/MsegPresetBrowser.h"
#include "juceveloranlib/src/widgets/graphicswidgets/ZoomRuler.h"

#include <cstdint>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::AutoScrollLabel>
{
    // The wrapper holds a plain reference and owns nothing, so neither it nor a reference it
    // returns may outlive the label.
    Veloran::JuceVeloranLib::AutoScrollLabel& o;

    // Scrolling has no flag of its own here: the label counts as scrolling exactly while its timer
    // runs.
    bool IsScrolling() const { return o.isTimerRunning(); }
    bool IsScrollNeeded() const { return o.mScrollNeeded; }
    int GetTextWidthPixels() const { return o.mTextWidthPixels; }
    int GetOffset() const { return o.mOffset; }
    int GetMinOffset() const { return o.mMinOffset; }
    float GetElapsed() const { return o.mElapsed; }
    float GetScrollPeriod() const { return o.mScrollPeriod; }
    float GetScrollDelay() const { return o.mScrollDelay; }
    float GetScrollDuration() const { return o.mScrollDuration; }
    int GetDirection() const { return o.mDirection; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::HighlightOverlay>
{
    Veloran::JuceVeloranLib::HighlightOverlay& o;

    std::size_t GetComponentCount() const { return o.mComponents.size(); }
    std::size_t GetContainerCount() const { return o.mContainers.size(); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LocalPresetComboboxBrowser>
{
    Veloran::JuceVeloranLib::LocalPresetComboboxBrowser& o;

    // The context of the menu shown last (its entries), until the next opening.
    int GetSaveAsId() const { return o.mSaveAsId; }
    // It is -1 while nothing is chosen. Otherwise it counts through the factory presets and on
    // into the user presets: with two factory presets, the second user preset is 3.
    int GetCurrentIndex() const { return o.mCurrentIndex; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LocalPresetManager>
{
    Veloran::JuceVeloranLib::LocalPresetManager& o;

    // Where saved presets go (ends with "/"); empty when they cannot be saved.
    const std::string& GetUserPresetPath() const { return o.mUserPresetPath; }
    // What went wrong beyond the error's text (the file and the reason).
    const std::string& GetLastErrorDetail() const { return o.mLastErrorDetail; }
    // This index is unsigned while the browser's is an int, so a test comparing the two has to
    // cast.
    std::size_t GetCurrentPreset() const { return o.mCurrentPreset; }
    std::size_t GetCurrentTarget() const { return o.mCurrentTarget; }
    std::int32_t GetLastError() const { return o.mLastError; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::MiniPresetManager>
{
    Veloran::JuceVeloranLib::MiniPresetManager& o;

    const std::string& GetBaseFolder() const { return o.mBaseFolder; }
    const std::string& GetCurrentPath() const { return o.mCurrentPath; }
    // Why the last load or save failed.
    const std::string& GetLastErrorDetail() const { return o.mLastErrorDetail; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::MsegPresetBrowser>
{
    Veloran::JuceVeloranLib::MsegPresetBrowser& o;

    std::size_t GetFirstVisible() const { return o.mFirstVisible; }
    int GetTargetIndex() const { return o.mTargetIndex; }
    std::size_t GetSlotCount() const { return o.mSlots.size(); }
    std::size_t GetPresetButtonCount() const { return o.mPresetButtons.size(); }
    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* GetPresetButton(std::size_t index) const
    {
        // Checked access: an index past the last button throws std::out_of_range, so a wrong index
        // fails the test with an exception.
        return o.mPresetButtons.at(index);
    }
    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* GetScrollLeft() const { return o.mScrollLeft; }
    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* GetScrollRight() const { return o.mScrollRight; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ZoomRuler>
{
    Veloran::JuceVeloranLib::ZoomRuler& o;

    // Start and end are fractions of the 0..1 axis, not values on the scale that ends at the
    // maximum.
    double GetStart() const { return o.mStart; }
    double GetEnd() const { return o.mEnd; }
    float GetMaxValue() const { return o.mMaxValue; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LocalPresetPopupItem>
{
    Veloran::JuceVeloranLib::LocalPresetPopupItem& o;

    bool IsDeletable() const { return o.mDeletable; }
    bool IsCurrent() const { return o.mCurrent; }
};

// A specialization matches the exact type only, so a widget that derives from GuiHandler must be
// passed as a GuiHandler reference to reach this one.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LocalPresetManager::GuiHandler>
{
    Veloran::JuceVeloranLib::LocalPresetManager::GuiHandler& o;

    Veloran::JuceVeloranLib::LocalPresetManager* GetManager() const { return o.mManager; }
};
