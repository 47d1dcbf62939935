#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/ISRows.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/ResultListColumn.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The scrolling list of rows with columns under the preset, MIDI-assignment,
// store and undo-history lists. It draws only the rows its zoomable parent
// shows and asks its rows object only for those; it keeps a selection
// (single, Shift range, Ctrl toggle), a hovered and a highlighted row,
// handles the mouse, the arrow, Tab and Delete keys, double clicks, dragging
// of selected rows and scrolls texts that do not fit while hovered. What
// happens to a row is told to the listeners and to the virtual operations of
// the concrete lists. Message thread.
class ResultList : public DeclarativeUI::SmartComponent, public juce::MultiTimer
{
public:
    class IListener
    {
    public:
        virtual ~IListener() = default;
        // Click type 0 double click, 1 click, 2 secondary click.
        virtual void OnRowClicked(std::int32_t row, std::int32_t clickType) = 0;
        virtual void OnDeleteRows(const std::vector<std::int32_t>& selection) = 0;
        virtual void OnSelectionChanged(const std::vector<std::int32_t>&) {}
        // -1: no row.
        virtual void OnRowHovered(std::int32_t) {}
    };

    class ResultListAH : public SmartComponentAH
    {
    public:
        explicit ResultListAH(ResultList& list) : SmartComponentAH(list, juce::AccessibilityRole::listItem) {}
    };

    static constexpr int kScrollTimer = 1;
    static constexpr std::int64_t kDoubleClickMs = 400;
    static constexpr int kDragThreshold = 7;

    ResultList(const std::string& name, const ResultListStyle& style, ISRows* rows);
    ~ResultList() override;

    // Reads the style of a list or header element; missing required
    // attributes and too big numbers throw, naming the component.
    static ResultListStyle ReadListStyleAttributes(const XmlTools::Node* node, const std::string& name,
                                                   DeclarativeUI::UIBuilderContext& context);

    // ---- Toolkit and SmartComponent overrides ----------------------------------------
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent&) override {}
    void parentHierarchyChanged() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(juce::Component::FocusChangeType cause) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void PaintBackground(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    void timerCallback(int timerId) override;

    // ---- Operations of the concrete lists ------------------------------------------------
    virtual void HandleRowClick(std::int32_t clickType, std::int32_t row, int x, juce::ModifierKeys modifiers);
    virtual bool IsRowClickable(std::int32_t) const { return true; }
    virtual void NotifyDeleteRequest(const std::vector<std::int32_t>& selection);
    virtual void NotifyRowClicked(std::int32_t row, std::int32_t clickType);
    virtual void NotifySelectionChanged(const std::vector<std::int32_t>& selection);
    virtual void NotifyRowHovered(std::int32_t row);
    virtual void SetSelection(const std::vector<std::int32_t>& rows, bool scroll);
    virtual void SetHighlightedRow(std::int32_t row);
    virtual void UpdateAccessibleTitle(const std::string& text, bool notify);
    virtual int GetColumnTextWidth(std::int32_t column) const;
    virtual void GetRowColours(juce::Colour&, juce::Colour&, std::int32_t) const {}
    virtual void UpdateHeight();
    virtual std::int32_t GetMaxDragRows() const { return 128; }
    virtual void StartDrag(juce::DragAndDropContainer&, const juce::Image&, juce::Point<int>) {}

    using DeclarativeUI::SmartComponent::AddListener;
    using DeclarativeUI::SmartComponent::RemoveListener;
    // Listeners are told in the order they were added.
    void AddListener(IListener* listener);
    void RemoveListener(IListener* listener);

    void AddToSelection(std::int32_t row);
    void RemoveFromSelection(std::int32_t row);
    void SelectRange(std::int32_t row);
    void ClearSelection();
    std::int32_t RowAtY(int y) const;
    int RowTop(std::int32_t row) const;
    void ScrollToRow(std::int32_t row);
    void SelectFirstRowAndFocus();
    std::int32_t FirstVisibleRow() const;
    std::int32_t LastVisibleRow() const;
    static void LayoutColumns(std::vector<ResultListColumn>& columns, int innerWidth, int x)
    {
        LayoutResultListColumns(columns, innerWidth, x);
    }
    // The drag image of the dragged rows and its offset from the pointer.
    std::pair<juce::Image, juce::Point<int>> CreateDragImage(juce::Point<int> mouseDown) const;
    void StartTextScroll();
    void UpdateTextScroll(std::int32_t row, int offset);

    // ---- State --------------------------------------------------------------------------------
    // Row height in pixels at the current width, at least 1.
    int GetRowHeightPixels() const;
    int GetPaddingPixels() const;
    std::int32_t GetRowCount() const { return mRowSource != nullptr ? mRowSource->GetNbRows() : 0; }
    const std::vector<std::int32_t>& GetSelection() const { return mSelection; }
    std::int32_t GetHighlightedRow() const { return mHighlightedRow; }
    ZoomableComponent* GetViewport() const { return mViewport.getComponent(); }

    bool mMultiSelection = true;
    bool mSelectionLocked = false;
    bool mDeleteKey = true;
    std::int32_t mExtraRows = 1;
    bool mTextScroll = false;
    bool mSecondaryClickActivates = false;
    bool mDragEnabled = false;

protected:
    juce::Font ListFont() const;
    // The cell's overflow (cell width - text width) of the scroll row, or 0.
    int CellOverflow(std::int32_t column) const;
    void RepaintRow(std::int32_t row);
    void FindViewport();

    // Each listener in the order it was added; one removed meanwhile is
    // skipped, and a listener that deletes the list ends the round.
    template <class Notify>
    void ForEachListListener(Notify&& notify)
    {
        const juce::Component::SafePointer<ResultList> alive(this);
        const std::vector<IListener*> listeners = mListListeners;
        for (IListener* listener : listeners)
        {
            if (alive == nullptr)
                return;
            if (std::find(mListListeners.begin(), mListListeners.end(), listener) != mListListeners.end())
                notify(*listener);
        }
    }

    // In the order they were added, each once.
    std::vector<IListener*> mListListeners;
    ISRows* mRowSource;
    bool mInitialised = false;
    std::int64_t mLastClickTime = 0;
    std::int32_t mLastClickedRow = -1;
    juce::Colour mTextHoverColour;
    juce::Colour mTextActiveColour;
    juce::Colour mTextGreyColour;
    juce::Colour mBackgroundHoverColour;
    juce::Colour mBackgroundActiveColour;
    std::string mFontName;
    float mFontSize;
    float mRowHeight;
    float mPaddingX;
    std::vector<std::int32_t> mSelection;
    std::int32_t mHoveredRow = -1;
    std::int32_t mHighlightedRow = -1;
    std::vector<ResultListColumn> mColumns;
    // Kept as it was when the list leaves its zoomable parent; never left dangling.
    juce::Component::SafePointer<ZoomableComponent> mViewport;
    bool mInRowsUpdate = false;
    float mScrollDelay = 500.0f;
    float mScrollTick = 30.0f;
    float mScrollSpeed = 20.0f;
    float mScrollDuration = 0.0f;
    std::int32_t mScrollOverflow = 0;
    std::int32_t mScrollRow = -1;
    float mScrollPhase = 0.0f;
    std::vector<int> mScrollOffsets;
    std::string mNonClickableIcon;
    bool mDragging = false;
    std::vector<std::int32_t> mDraggedRows;
    std::unique_ptr<VoidSignal> mListChangedSignal;
    std::unique_ptr<VoidSignal> mListDoubleClickedSignal;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};
} // namespace Veloran::JuceVeloranLib
