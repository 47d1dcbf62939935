/*
 * Declares the panel as one object in several roles: a component built from the GUI description, a
 * listener of the preset list and its header, and the interface through which the controller
 * drives the store. Construction only stores the controller; the child pointers stay null until
 * InitAfterAllGUILoaded has run. Children that need a listener removed are held as raw pointers
 * and the others as safe pointers.
 */
#pragma once

// The store's main panel ("soundstore"): where the store's views meet. It
// finds the children the store controller drives, hands itself to the
// controller, offers the store's signals and slots, loads the preview of the
// preset picked in the store's list and shows its comment.

#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/ResultList.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/ResultListHeader.h"
#include "juceveloranlib/src/SoundStore/SoundStoreViews.h"

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class SmartSearchBar;
class SoundStoreController;
class StoreResultList;
class StoreResultListHeader;

// Two bases each bring a nested IListener, so registering needs a cast to the right one.
// OnSelectionChanged also comes from two bases, once with a row and once with a list of rows.
class SoundStore : public DeclarativeUI::SmartComponent,
                   public DeclarativeUI::ISmartComponentListener,
                   public ResultList::IListener,
                   public ResultListHeader::IListener,
                   public ISoundStorePanel,
                   public IStoreCloseView
{
public:
    SoundStore(const std::string& name, SoundStoreController& controller);
    ~SoundStore() override;
    // Throws a CException when the context leads to no SoundStoreController.
    static std::unique_ptr<SoundStore> Create(const XmlTools::Node* node, const std::string& name,
                                              DeclarativeUI::UIBuilderContext& context);

    // Works once per panel; later calls return at once.
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;
    // Empty because the panel listens to the new-pack buttons only to learn of their deletion.
    void OnClick(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void OnComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // ISoundStorePanel
    void EmitIntSignal(const std::string& name, std::int32_t value) override;
    void EmitSignal(const std::string& name) override;
    void EmitTextSignal(const std::string& name, const std::string& text) override;
    void ResetPackPage() override;
    void SelectFirstPreset() override;
    void SetCollectionView(bool shown, bool searchTitle) override;
    void UpdateNewPackCounts() override;
    // A negative row means the row now selected in the list.
    void OnSelectionChanged(std::int32_t row) override;
    void SelectPresetByName(const std::string& name) override;
    IFilterPanel* FindList(const std::string& name) override;
    IStoreResultList* GetResultList() override;
    bool IsPageVisible(const std::string& name) const override;
    bool ClearSearchBar() override;

    // IStoreCloseView
    void CloseStore() override;

    // ResultList::IListener
    void OnRowClicked(std::int32_t row, std::int32_t clickType) override;
    // Empty because nothing in the store's list can be deleted.
    void OnDeleteRows(const std::vector<std::int32_t>&) override {}
    void OnSelectionChanged(const std::vector<std::int32_t>& selection) override;
    // ResultListHeader::IListener
    void OnColumnTitleChanged(std::int64_t, std::int64_t, bool) override {}
    void OnSortChanged(std::int64_t column, std::int64_t titleIndex, bool ascending) override;

    // Does nothing when selected is false. Clicks and both methods that select a preset end up
    // here.
    void OnRowSelected(std::int32_t row, bool selected);
    void ShowPresetComment(const std::string& text);

private:
    // Accepts null, so callers can pass a button the GUI does not have.
    void ApplyCount(DeclarativeUI::SmartComponent* component, std::int32_t count);
    void Forget();

    // A reference the destructor still uses, so the controller must outlive the panel.
    SoundStoreController& mController;
    // Not owned. The three button pointers are cleared when their button is deleted, and by
    // Forget.
    DeclarativeUI::SmartComponent* mNewPacksButton = nullptr;
    DeclarativeUI::SmartComponent* mNewFreePacksButton = nullptr;
    DeclarativeUI::SmartComponent* mToolbarNewPacksButton = nullptr;
    // A safe pointer turns null by itself when its component is deleted, so these need no listener
    // but must be tested at each use.
    juce::Component::SafePointer<SmartSearchBar> mSearchBar;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mPresetComments;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mCommentsContainer;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mPackPage;
    // Not owned. The panel is registered as a listener of the list and of its header, and Forget
    // must be able to reach both to undo that.
    StoreResultList* mResultList = nullptr;
    StoreResultListHeader* mResultListHeader = nullptr;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mHomePage;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mBrowsePage;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mLibraryPage;
    // Keeps a second initialisation from adding the listeners again.
    bool mInitialised = false;

    // Each holder is empty until CreateSignal is called with its name.
    std::unique_ptr<IntSignal> mPackDownloadingSignal;
    std::unique_ptr<IntSignal> mStoreInitializingSignal;
    std::unique_ptr<StringSignal> mEmailChangedSignal;
    std::unique_ptr<VoidSignal> mShowPackPageSignal;
    std::unique_ptr<IntSignal> mShowPromosSignal;
    std::unique_ptr<IntSignal> mShowCollectionSignal;
    std::unique_ptr<StringSignal> mCollectionTitleSignal;
    std::unique_ptr<VoidSignal> mOpenStoreSignal;
    std::unique_ptr<VoidSignal> mCloseStoreSignal;
};
} // namespace Veloran::JuceVeloranLib
