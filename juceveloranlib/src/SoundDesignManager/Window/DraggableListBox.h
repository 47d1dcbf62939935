#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/SoundDesignManager/ControllerSoundDesigner.h"
#include "juceveloranlib/src/SoundDesignManager/Window/SDLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
// Moves the element at `from` to the drop boundary `boundary` (0 = before
// the first element, size = after the last). Out-of-range indices change nothing.
void MoveToBoundary(std::vector<PresetDataId>& items, int from, int boundary);

// The boundary a drop at `dragY` (list coordinates) falls on.
int DropBoundary(int rowHeight, int viewY, int dragY, int viewportY, int rows);

// How many presets of a list there are of each type and of each sound designer.
class InfoFeatured : public juce::Component
{
public:
    explicit InfoFeatured(ControllerSoundDesigner& controller);

    // Every type of the instrument taxonomy at 0, no designer.
    void Reset();
    void Add(const PresetDataId& preset);
    void Remove(const PresetDataId& preset);
    void UpdateTypeText();
    void UpdateDesignerText();
    int GetWantedHeight() const;


    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    ControllerSoundDesigner& mController;
    std::map<std::string, int> mTypes;
    juce::Label mTypeLabel;
    std::map<std::string, int> mDesigners;
    juce::Label mDesignerLabel;
};

// A list of presets whose rows are dragged to reorder them or onto another
// list to copy them; the component ID tells the lists apart.
class DraggableListBox : public juce::ListBox, public juce::AsyncUpdater, public juce::DragAndDropTarget
{
public:
    static constexpr const char* kDragDescription = "DraggableListBoxItem";

    DraggableListBox(ControllerSoundDesigner& controller, InfoFeatured* panel);

    void handleAsyncUpdate() override;
    bool isInterestedInDragSource(const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    void paint(juce::Graphics& g) override;

    std::vector<PresetDataId>* GetItems() const;
    InfoFeatured* GetPanel() const { return mPanel; }
    ControllerSoundDesigner& GetController() const { return mController; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void DragFeedback(const SourceDetails& details);

    bool mDragStart = true;
    bool mMarker = false;
    int mStartHeight = 0;
    int mDragHeight = 0;
    ControllerSoundDesigner& mController;
    InfoFeatured* mPanel;
};

class DraggableListBoxModel : public juce::ListBoxModel, public juce::Timer
{
public:
    DraggableListBoxModel(DraggableListBox& list, std::vector<PresetDataId>& items);

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    juce::Component* refreshComponentForRow(int row, bool selected, juce::Component* existing) override;
    void returnKeyPressed(int lastRowSelected) override;
    void timerCallback() override;
    // Loads the first selected preset in the instrument; with messages, the
    // end of the load is awaited and announced.
    void OpenSelected(bool withMessages);

    std::vector<PresetDataId>& GetItems() { return mItems; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    DraggableListBox& mList;
    std::vector<PresetDataId>& mItems;
    int mRows = 0;
};

class DraggableListBoxItem : public juce::Component, public juce::Button::Listener
{
public:
    DraggableListBoxItem(DraggableListBox& list, DraggableListBoxModel& model, int row);
    ~DraggableListBoxItem() override;

    void SetRow(int row)
    {
        mRow = row;
        repaint();
    }
    int GetRow() const { return mRow; }
    DraggableListBox& GetList() const { return mList; }

    void resized() override;
    void paint(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void buttonClicked(juce::Button* button) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    SDLookAndFeel mLookAndFeel;
    DraggableListBox& mList;
    DraggableListBoxModel& mModel;
    int mRow;
    juce::MouseCursor mKeptCursor;
    juce::TextButton mRemove{"x"};
};
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
