/*
 * Shows preset lists whose rows can be dragged, removed and opened, and counts their presets by
 * type and designer. A DraggableListBox paints the drop marker and takes drops; its
 * DraggableListBoxModel refers to a preset vector held elsewhere and creates the
 * DraggableListBoxItem rows, which start drags and handle clicks. Copies and removals edit that
 * vector directly, update the InfoFeatured panel if there is one, and trigger an asynchronous
 * refresh of the rows. Edits are accepted only while the controller is idle, and rows are checked
 * against the vector's size because a row number can outlive its preset.
 */
#include "juceveloranlib/src/SoundDesignManager/Window/DraggableListBox.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/PresetTypeTaxonomy.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
namespace
{
// Null when there is no preset manager, or when its browser controller is missing or of another
// type.
PresetBrowserController* FindBrowser(ControllerSoundDesigner& controller)
{
    IPresetManager* manager = controller.GetPresetManager();
    return manager != nullptr ? dynamic_cast<PresetBrowserController*>(manager->GetBrowserController()) : nullptr;
}

void Announce(ControllerSoundDesigner& controller, const std::string& text, std::int32_t kind)
{
    // The message is set before the notifications, so that whoever reacts to them reads the new
    // text.
    controller.SetStatus(text, kind);
    controller.NotifyStatusChanged();
    controller.NotifyModelChanged();
}
} // namespace

void MoveToBoundary(std::vector<PresetDataId>& items, int from, int boundary)
{
    const int size = static_cast<int>(items.size());
    if (from < 0 || from >= size)
        return;
    // The boundary is counted with the element still in place, so a move down loses one position
    // to the removal. In A B C D E, moving B (1) to boundary 4 gives target 3 and A C D B E;
    // moving D (3) to boundary 1 gives target 1 and A D B C E. The boundaries just before and just
    // after the element both lead to its own index and change nothing.
    const int to = boundary - 1;
    const int target = to >= from ? std::min(to, size - 1) : std::max(to + 1, 0);
    if (target == from)
        return;
    // Copied out first, since erase shifts the later elements over this slot.
    PresetDataId moved = items[static_cast<std::size_t>(from)];
    items.erase(items.begin() + from);
    items.insert(items.begin() + target, std::move(moved));
}

int DropBoundary(int rowHeight, int viewY, int dragY, int viewportY, int rows)
{
    if (rowHeight <= 0)
        return 0;
    // Adding half a row rounds to the nearest boundary. With rows of 40 and no offsets, a drop at
    // 50 gives 70 / 40 = 1 and one at 70 gives 90 / 40 = 2. Scrolled down by 80, the drop at 50
    // gives 150 / 40 = 3. The clamp keeps drops below the last row at the end of the list.
    const int boundary = (rowHeight / 2 + viewY + dragY - viewportY) / rowHeight;
    return std::clamp(boundary, 0, std::max(rows, 0));
}

// ---------------------------------------------------------------- statistics

InfoFeatured::InfoFeatured(ControllerSoundDesigner& controller) : mController(controller)
{
    for (juce::Label* label : {&mTypeLabel, &mDesignerLabel})
    {
        label->setJustificationType(juce::Justification::topLeft);
        label->setColour(juce::Label::textColourId, juce::Colours::white);
        addAndMakeVisible(*label);
    }
    // Reset changes only the counts, so the type label is filled separately. The designer label
    // can stay empty, as there are no designers yet.
    Reset();
    UpdateTypeText();
}

void InfoFeatured::Reset()
{
    mTypes.clear();
    mDesigners.clear();
    for (const auto& [type, subtypes] : kInstrumentTypesSubtypes)
    {
        (void)subtypes;
        // Entering the types at 0 gives each of them a line in the panel before any preset is
        // added.
        mTypes[type] = 0;
    }
}

void InfoFeatured::Add(const PresetDataId& preset)
{
    // A type or designer not yet in the map starts from 0 here.
    ++mTypes[preset.mType];
    ++mDesigners[preset.mSoundDesigner];
    UpdateTypeText();
    UpdateDesignerText();
}

void InfoFeatured::Remove(const PresetDataId& preset)
{
    --mTypes[preset.mType];
    UpdateTypeText();
    const auto designer = mDesigners.find(preset.mSoundDesigner);
    // A designer's line disappears with the last preset, whereas a type keeps its line at 0.
    if (designer != mDesigners.end() && --designer->second <= 0)
        mDesigners.erase(designer);
    UpdateDesignerText();
}

void InfoFeatured::UpdateTypeText()
{
    std::string text;
    for (const auto& [type, count] : mTypes)
        text += std::to_string(count) + " " + type + "\n";
    mTypeLabel.setText(juce::String::fromUTF8(text.c_str()), juce::dontSendNotification);
    resized();
}

void InfoFeatured::UpdateDesignerText()
{
    std::string text;
    // Each line is put in front of the earlier ones, so designers appear in descending order,
    // unlike the types: A with 2 and B with 1 give "1 B" above "2 A".
    for (const auto& [designer, count] : mDesigners)
        text = std::to_string(count) + " " + designer + "\n" + text;
    mDesignerLabel.setText(juce::String::fromUTF8(text.c_str()), juce::dontSendNotification);
    // The number of lines may have changed, and the label heights depend on it.
    resized();
    // Add and Remove both end here, so callers that set a status text before calling them have it
    // announced by these notifications.
    mController.NotifyStatusChanged();
    mController.NotifyModelChanged();
}

int InfoFeatured::GetWantedHeight() const
{
    const auto line = static_cast<int>(mTypeLabel.getFont().getHeight());
    // Has to agree with resized(): one line per map entry plus the borders of both labels. With a
    // line height of 15, 10 types, 3 designers and 2 pixels of border per label this is 15 * 13 +
    // 4 = 199.
    return line * static_cast<int>(mTypes.size() + mDesigners.size()) +
           2 * mTypeLabel.getBorderSize().getTopAndBottom();
}

void InfoFeatured::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::white);
    g.drawRect(getLocalBounds(), 1);
}

void InfoFeatured::resized()
{
    const auto line = static_cast<int>(mTypeLabel.getFont().getHeight());
    const int typeHeight = line * static_cast<int>(mTypes.size()) + mTypeLabel.getBorderSize().getTopAndBottom();
    mTypeLabel.setBounds(0, 0, getWidth(), typeHeight);
    // The designers start directly below the type label, so they move down when a new type adds a
    // line.
    mDesignerLabel.setBounds(0, typeHeight, getWidth(),
                             line * static_cast<int>(mDesigners.size()) +
                                 mDesignerLabel.getBorderSize().getTopAndBottom());
}

// ---------------------------------------------------------------- list

DraggableListBox::DraggableListBox(ControllerSoundDesigner& controller, InfoFeatured* panel)
    : mController(controller), mPanel(panel)
{
    setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
}

// Gives the model's own vector, not a copy, so changes through the pointer change the list. Null
// without a model or with a model of another class.
std::vector<PresetDataId>* DraggableListBox::GetItems() const
{
    auto* model = dynamic_cast<DraggableListBoxModel*>(getModel());
    return model != nullptr ? &model->GetItems() : nullptr;
}

void DraggableListBox::handleAsyncUpdate()
{
    // Triggers that pile up before the message loop gets here are merged into one refresh.
    updateContent();
}

bool DraggableListBox::isInterestedInDragSource(const SourceDetails&)
{
    return true;
}

void DraggableListBox::DragFeedback(const SourceDetails& details)
{
    mMarker = false;
    // The first event of a drag fixes the height it is measured from; leaving the list or dropping
    // on it arms this again.
    if (mDragStart)
    {
        mStartHeight = details.localPosition.y;
        mDragStart = false;
    }
    mDragHeight = details.localPosition.y;
    // The marker waits until the mouse has moved more than half a row, so a small slip shows none.
    // With rows of 40 and a start at 100 it appears from 121 downwards or 79 upwards.
    if (std::abs(mDragHeight - mStartHeight) > getRowHeight() / 2)
        mMarker = true;
    repaint();
}

void DraggableListBox::itemDragEnter(const SourceDetails& details)
{
    DragFeedback(details);
}

void DraggableListBox::itemDragMove(const SourceDetails& details)
{
    DragFeedback(details);
}

void DraggableListBox::itemDragExit(const SourceDetails&)
{
    mDragStart = true;
    mMarker = false;
    repaint();
}

void DraggableListBox::itemDropped(const SourceDetails& details)
{
    auto* item = dynamic_cast<DraggableListBoxItem*>(details.sourceComponent.get());
    std::vector<PresetDataId>* items = GetItems();
    if (item == nullptr || items == nullptr || !mController.IsIdle())
        return;
    std::vector<PresetDataId>* sourceItems = item->GetList().GetItems();
    const int row = item->GetRow();
    // The row number was stored when the item was last refreshed, so it is checked against the
    // source list as it is now.
    if (sourceItems == nullptr || row < 0 || row >= static_cast<int>(sourceItems->size()))
        return;
    juce::Viewport* viewport = getViewport();
    // Uses the height of the last drag event, the same one the marker was painted from, and the
    // list's size before any insertion.
    const int boundary =
        DropBoundary(getRowHeight(), viewport != nullptr ? viewport->getViewPositionY() : 0, mDragHeight,
                     viewport != nullptr ? viewport->getY() : 0, static_cast<int>(items->size()));
    // Different component IDs mean a copy from another list, which keeps its preset; equal IDs
    // mean reordering within the list.
    if (getComponentID() != item->GetList().getComponentID())
    {
        const PresetDataId preset = (*sourceItems)[static_cast<std::size_t>(row)];
        if (std::find(items->begin(), items->end(), preset) != items->end())
            Announce(mController, preset.mName + " is already in list", kStatusError);
        else
        {
            items->push_back(preset);
            // Set before the panel is updated, because the panel's update sends out the
            // notifications.
            mController.SetStatus("Added " + preset.mName, kStatusSuccess);
            if (mPanel != nullptr)
                mPanel->Add(preset);
            updateContent();
            // The new preset is last at this point and is moved from there. In a list that held 3,
            // boundary 1 takes it from index 3 to index 1, while boundary 3 leaves it at the end.
            MoveToBoundary(*items, static_cast<int>(items->size()) - 1, boundary);
        }
    }
    else
        MoveToBoundary(*items, row, boundary);
    // When reordering, the dragged row belongs to this very list, so the refresh waits until the
    // drop has been handled.
    triggerAsyncUpdate();
    mDragStart = true;
    mMarker = false;
    repaint();
}

void DraggableListBox::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF27272Du));
    if (!mMarker)
        return;
    // At least 1, as the height is used as a divisor below.
    const int rowHeight = std::max(getRowHeight(), 1);
    const int count = getModel() != nullptr ? getModel()->getNumRows() : 0;
    // Below the last row the marker stays at the end of the list.
    const int y = std::min(mDragHeight, count * rowHeight);
    int scrolled = 0;
    if (const juce::Viewport* viewport = getViewport())
    {
        const int extra = viewport->getViewedComponent() != nullptr
                              ? viewport->getViewedComponent()->getHeight() - viewport->getViewHeight()
                              : 0;
        const double fraction = extra > 0 ? static_cast<double>(viewport->getViewPositionY()) / extra : 0.0;
        // Only the part of a row that is scrolled out of view matters for the marker. With 10 rows
        // of 40 in a list 250 high, scrolled to the end, 150 % 40 shifts it up by 30. When
        // everything fits, the fraction is 0.
        scrolled = static_cast<int>((count * rowHeight - getHeight()) * fraction) % rowHeight;
    }
    const int rounded = ((y + rowHeight - 1) / rowHeight) * rowHeight;
    // Picks the nearer row edge. With rows of 40, y = 50 rounds up to 80, which is 30 away, so the
    // marker goes to 40; y = 70 stays at 80.
    const int marker = rounded - y > rowHeight / 2 ? rounded - rowHeight : rounded;
    g.setColour(juce::Colours::white);
    // Starting 2 pixels higher centres the 5-pixel line on the edge.
    g.fillRect(0, marker - scrolled - 2, getWidth(), 5);
}

// ---------------------------------------------------------------- model

DraggableListBoxModel::DraggableListBoxModel(DraggableListBox& list, std::vector<PresetDataId>& items)
    : mList(list), mItems(items)
{}

int DraggableListBoxModel::getNumRows()
{
    // The source column's presets belong to a running task until it ends.
    if (mList.GetController().IsIdle())
        mRows = static_cast<int>(mItems.size());
    return mRows;
}

void DraggableListBoxModel::paintListBoxItem(int, juce::Graphics& g, int, int, bool selected)
{
    if (selected)
        g.fillAll(juce::Colour(0xFF47464Du));
}

juce::Component* DraggableListBoxModel::refreshComponentForRow(int row, bool, juce::Component* existing)
{
    if (auto* item = dynamic_cast<DraggableListBoxItem*>(existing))
    {
        if (row < getNumRows())
        {
            // Reusing the component keeps it alive across refreshes and only points it at its new
            // row.
            item->SetRow(row);
            return item;
        }
    }
    // The list box hands over the old component: whatever is not returned has to be deleted here.
    // Deleting null does nothing.
    delete existing;
    if (row >= 0 && row < getNumRows())
        return new DraggableListBoxItem(mList, *this, row);
    return nullptr;
}

void DraggableListBoxModel::OpenSelected(bool withMessages)
{
    const int row = mList.getSelectedRow(0);
    // Both limits are needed, because getNumRows() may still return an older count while a task
    // runs.
    if (row < 0 || row >= getNumRows() || row >= static_cast<int>(mItems.size()))
        return;
    ControllerSoundDesigner& controller = mList.GetController();
    PresetBrowserController* browser = FindBrowser(controller);
    if (browser == nullptr)
    {
        Announce(controller, kNoBrowserText, kStatusError);
        return;
    }
    try
    {
        // A failure to find the path or to load ends in the handler below, which returns before
        // the timer starts, so no success is announced after an error.
        const std::string path = browser->GetPresetFilePath(mItems[static_cast<std::size_t>(row)], true);
        if (withMessages)
            Announce(controller, "Loading Preset", kStatusNotice);
        browser->LoadPresetFromPath(false, 0, path, 3);
    }
    catch (const std::exception& failure)
    {
        VLOG("common", kLogError, "cannot open the preset: ", failure.what());
        Announce(controller, failure.what(), kStatusError);
        return;
    }
    if (withMessages)
        startTimer(33);
}

void DraggableListBoxModel::returnKeyPressed(int)
{
    OpenSelected(true);
}

void DraggableListBoxModel::timerCallback()
{
    ControllerSoundDesigner& controller = mList.GetController();
    IPresetManager* manager = controller.GetPresetManager();
    // Without a manager there is nothing to wait for, and the load counts as ended.
    if (manager != nullptr && manager->IsLoadingPreset())
        return;
    // Focus is taken from whichever component has it and given back to the list, so its keys,
    // Return among them, work again.
    if (juce::Component* focused = juce::Component::getCurrentlyFocusedComponent())
        focused->giveAwayKeyboardFocus();
    mList.grabKeyboardFocus();
    controller.SetStatus("Preset Loaded", kStatusSuccess);
    controller.NotifyModelChanged();
    controller.NotifyStatusChanged();
    stopTimer();
}

// ---------------------------------------------------------------- item

DraggableListBoxItem::DraggableListBoxItem(DraggableListBox& list, DraggableListBoxModel& model, int row)
    : mList(list), mModel(model), mRow(row)
{
    mRemove.setLookAndFeel(&mLookAndFeel);
    mRemove.setColour(juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    mRemove.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    mRemove.setColour(juce::TextButton::textColourOnId, juce::Colour(0xFF47464Du));
    mRemove.addListener(this);
    addAndMakeVisible(mRemove);
}

DraggableListBoxItem::~DraggableListBoxItem()
{
    mRemove.setLookAndFeel(nullptr);
}

void DraggableListBoxItem::resized()
{
    // Takes only the upper half of the right edge, leaving the lower right corner to the type name
    // that paint draws there.
    mRemove.setBounds(getWidth() - 20, 0, 20, getHeight() / 2);
}

void DraggableListBoxItem::paint(juce::Graphics& g)
{
    const std::vector<PresetDataId>& items = mModel.GetItems();
    // A row without a preset, or any row while a task is running, is left blank.
    if (!mList.GetController().IsIdle() || mRow < 0 || mRow >= static_cast<int>(items.size()))
        return;
    const PresetDataId& preset = items[static_cast<std::size_t>(mRow)];
    g.setColour(juce::Colour(0xFF555555u));
    g.drawRect(3, 3, getWidth() - 6, getHeight() - 6, 1);
    g.setColour(juce::Colours::white);
    const juce::Rectangle<int> inner(6, 3, getWidth() - 12, getHeight() - 6);
    g.drawText(juce::String::fromUTF8(preset.mName.c_str()), inner, juce::Justification::topLeft, true);
    g.drawText(juce::String::fromUTF8(preset.mType.c_str()), inner, juce::Justification::bottomRight, true);
}

void DraggableListBoxItem::mouseEnter(const juce::MouseEvent&)
{
    // Kept so that mouseExit can bring the previous cursor back.
    mKeptCursor = getMouseCursor();
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
}

void DraggableListBoxItem::mouseExit(const juce::MouseEvent&)
{
    setMouseCursor(mKeptCursor);
}

void DraggableListBoxItem::mouseDown(const juce::MouseEvent& event)
{
    // The row component receives the click itself, so it has to select its row. This comes before
    // OpenSelected, which loads whatever row is selected.
    mList.selectRow(mRow, false, true);
    if (event.getNumberOfClicks() == 2)
        mModel.OpenSelected(false);
}

void DraggableListBoxItem::mouseDrag(const juce::MouseEvent&)
{
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this))
        if (!container->isDragAndDropActive())
            container->startDragging(DraggableListBox::kDragDescription, this, juce::ScaledImage(), false);
}

void DraggableListBoxItem::buttonClicked(juce::Button* button)
{
    if (button != &mRemove)
        return;
    std::vector<PresetDataId>& items = mModel.GetItems();
    if (!mList.GetController().IsIdle() || mRow < 0 || mRow >= static_cast<int>(items.size()))
        return;
    // A copy, as the preset is erased from the vector below.
    const PresetDataId preset = items[static_cast<std::size_t>(mRow)];
    ControllerSoundDesigner& controller = mList.GetController();
    // As with a drop, the text comes before the panel's update, which notifies the controller.
    controller.SetStatus("Removed " + preset.mName, kStatusSuccess);
    if (InfoFeatured* panel = mList.GetPanel())
        panel->Remove(preset);
    items.erase(items.begin() + mRow);
    // The update may delete this item: it runs once the click has been handled.
    mList.triggerAsyncUpdate();
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
