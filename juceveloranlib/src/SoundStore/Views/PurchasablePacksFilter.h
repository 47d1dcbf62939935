#pragma once

// A store pack list ("purchasablepacksfilter"): a filter panel whose items
// are packs, each with controls cloned from template children (action,
// busy, download, downloaded, progress). Clicks on the controls become store
// actions; the store pushes each pack's status, download and progress.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledComponent.h"
#include "juceveloranlib/src/SoundStore/PresetPackInfo.h"
#include "juceveloranlib/src/SoundStore/SoundStoreViews.h"
#include "juceveloranlib/src/buttons/Button.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IStatusBar;
class SoundStoreController;
class Spinner;

class PurchasablePacksFilter : public SmartFilledComponent, public IPackListView
{
public:
    // A control of one item: the action (kind 0) or the download (kind 2).
    class IndexedButton : public Button
    {
    public:
        IndexedButton(const std::string& name, bool toggle, std::size_t index, std::int32_t kind);
        std::size_t mIndex;
        std::int32_t mKind;
    };

    static constexpr std::int32_t kActionKind = 0;
    static constexpr std::int32_t kDownloadKind = 2;

    PurchasablePacksFilter(const std::string& name, const FilledComponentParams& params,
                           SoundStoreController& controller);
    static std::unique_ptr<PurchasablePacksFilter> Create(const XmlTools::Node* node, const std::string& name,
                                                          DeclarativeUI::UIBuilderContext& context);

    void UpdateAfterChildrenLoading() override;
    void PlaceElement(std::size_t index) override;
    void OnElementUpdated(EditableButton& element, const std::string& name, bool selected, bool matching) override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    bool CreateSlot(const std::string& name) override;

    // IPackListView
    void ShowPackStatus(const std::string& packName, std::int32_t status) override;
    void ShowPackProgress(const std::string& packName, float fraction) override;
    void RefreshDownloadButtons(const std::string& packName) override;

    // The one filter panel the view is, for both of its interfaces.
    void SetController(SmartFilledController* controller) override { SmartFilledComponent::SetController(controller); }
    void FillWithNames(const std::vector<std::string>& names) override { SmartFilledComponent::FillWithNames(names); }
    using SimpleFilledComponent::FillWithNames;
    void HighlightElement(std::int32_t index, std::int32_t number) override
    {
        SmartFilledComponent::HighlightElement(index, number);
    }
    using SimpleFilledComponent::HighlightElement;
    void ScrollToElement(std::int32_t index) override { SmartFilledComponent::ScrollToElement(index); }
    void UpdateElement(std::int32_t index) override { SmartFilledComponent::UpdateElement(index); }
    std::string GetElementImagePath(const std::string& name, bool hover, bool allowDefault) override
    {
        return SmartFilledComponent::GetElementImagePath(name, hover, allowDefault);
    }
    bool IsEnabledInTree() const override { return SmartFilledComponent::IsEnabledInTree(); }
    void ShowIf(bool show) override { SmartFilledComponent::ShowIf(show); }
    using SimpleFilledComponent::ShowIf;
    void SetVisible(bool visible) override { SmartFilledComponent::SetVisible(visible); }
    void SetShowSelectedOnly(bool selectedOnly) override { SmartFilledComponent::SetShowSelectedOnly(selectedOnly); }
    void UpdateListenersColour() override { SmartFilledComponent::UpdateListenersColour(); }
    void RemoveFromParent() override { SmartFilledComponent::RemoveFromParent(); }
    std::vector<std::string> GetNames() const override { return SmartFilledComponent::GetNames(); }
    std::vector<std::string> GetSelectedNames() const override { return SmartFilledComponent::GetSelectedNames(); }
    bool IsSelected(const std::string& name) const override { return SmartFilledComponent::IsSelected(name); }
    bool IsNameDisabled(const std::string& name) const override { return SmartFilledComponent::IsNameDisabled(name); }

    // The pack's icon file: "<id>.png", else "default.png", in its icons
    // folder; empty when neither is there.
    static std::string GetPackIconPath(const PresetPackInfo& pack);


    juce::Colour mNotificationColour{0u};
    bool mPresetCountAsBaseline = false;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    EditableButton* FindItem(const std::string& packName) const;
    static DeclarativeUI::SmartComponent* ItemChild(const EditableButton& item, const std::string& suffix);
    std::int32_t ProductIdOf(const std::string& packName);
    // With refreshPackData the pack is read again, for what the store changed.
    void ApplyStatus(EditableButton& item, std::int32_t status, bool refreshPackData);
    void ClearPrices(EditableButton& item);
    void ShowPlayMark(DeclarativeUI::SmartComponent* component, bool on);
    void RefreshDownloadControls(EditableButton& item);

    SoundStoreController& mSoundStoreController;
    // Unselected baselines; the view's own "Sound Bank Baseline" drawable gives it.
    juce::Colour mBaselineColour{0x00FFFFFFu};
    juce::Component::SafePointer<Button> mActionTemplate;
    juce::Component::SafePointer<Spinner> mBusyTemplate;
    juce::Component::SafePointer<Button> mDownloadTemplate;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mDownloadedTemplate;
    juce::Component::SafePointer<IStatusBar> mStatusBarTemplate;
    // The templates' bounds as the GUI gives them: the list later resizes
    // itself to its items, and its children with it.
    std::map<const juce::Component*, juce::Rectangle<int>> mTemplateBounds;
    std::map<std::string, std::int32_t> mProductIds;
};
} // namespace Veloran::JuceVeloranLib
