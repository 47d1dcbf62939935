#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/ResultListHeader.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
class Button;
class MessagePopup;

// The header above the preset list: "NAME", "TYPE" and "DESIGNER" or "BANK"
// with the base's sort and title controls, the favourites and featured
// toggles (children "<name> Favorites Button" and "<name> Featured Button")
// placed over the list's hearts and featured marks, and the counts
// published on "NumSelectedText" and "NumSelectedShowResultsText".
// Message thread.
class PresetsResultListHeader : public ResultListHeader
{
public:
    class IListener : public ResultListHeader::IListener
    {
    public:
        virtual void OnFavoritesChanged(bool on, bool refilter) = 0;
        virtual void OnFeaturedChanged(bool on, bool refilter) = 0;
    };

    PresetsResultListHeader(const std::string& name, const ResultListStyle& style);
    ~PresetsResultListHeader() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void SetupColumns(bool twoColumns);
    void SetCounts(std::int32_t selected, std::int32_t total);
    void ResetSortIndicators();
    void NotifyFavoritesChanged(bool on, bool refilter);
    void NotifyFeaturedChanged(bool on, bool refilter);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void UpdateChildrenBounds() override;

    // The text of SetCounts (kept as the subtitle).
    static std::string CountText(std::int32_t selected, std::int32_t total);
    Button* GetFavoritesButton() const { return mFavoritesButton; }
    Button* GetFeaturedButton() const { return mFeaturedButton; }
    // The third column's shown title index (0 sound designer, 1 bank); 0 without one.
    std::int64_t GetThirdColumnTitleIndex() const;
    void SetColumnTitleIndex(std::size_t column, std::int64_t index);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    class TogglesListener : public DeclarativeUI::ISmartComponentListener
    {
    public:
        TogglesListener(PresetsResultListHeader& owner, const std::string& name)
            : ISmartComponentListener(name), mOwner(owner)
        {}
        void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override;
        void OnComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    private:
        PresetsResultListHeader& mOwner;
    };

    Button* FindToggle(const char* suffix);

    TogglesListener mTogglesListener;
    bool mDisplayOnlyTwoColumns = false;
    Button* mFavoritesButton = nullptr;
    Button* mFeaturedButton = nullptr;
    MessagePopup* mMessagePopup = nullptr;
    std::unique_ptr<StringSignal> mNumSelectedTextSignal;
    std::unique_ptr<StringSignal> mNumSelectedShowResultsTextSignal;
};

// "presetbrowserresultlistheader".
class PresetBrowserResultListHeader : public PresetsResultListHeader
{
public:
    using PresetsResultListHeader::PresetsResultListHeader;
};
} // namespace Veloran::JuceVeloranLib
