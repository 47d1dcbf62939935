/*
 * Declares a component that plays three roles: an element of the declarative interface, a listener
 * to its own action button, and the IPackInfoView through which pack updates arrive. Create builds
 * it from a layout, and UpdateAfterChildrenLoading must follow before the cached children can be
 * used. The view owns its copy of the pack and the status bar link, while the controller, the
 * preset manager and the children are only referred to.
 */
#pragma once

// The store's pack page ("pack-info-viewer"): the current pack's name,
// baseline, description, instruments and preset count, its install button
// and the progress of its download, as the store controller pushes them.

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/SoundStore/PresetPackInfo.h"
#include "juceveloranlib/src/SoundStore/SoundStoreViews.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
class Button;
class IPresetManager;
class IStatusBar;
class SmartFilledComponent;
class SoundStoreController;

class PackInfoViewer : public DeclarativeUI::SmartComponent,
                       public DeclarativeUI::ISmartComponentListener,
                       public IPackInfoView
{
public:
    using StoreFonts = std::map<std::string, std::string>;
    using StoreColours = std::map<std::string, std::uint32_t>;

    PackInfoViewer(const std::string& name, SoundStoreController& controller, StoreFonts fonts = {},
                   StoreColours colours = {}, const IPresetManager* presets = nullptr);
    ~PackInfoViewer() override;
    // Throws a CException when the context leads to no SoundStoreController; it never returns
    // null.
    static std::unique_ptr<PackInfoViewer> Create(const XmlTools::Node* node, const std::string& name,
                                                  DeclarativeUI::UIBuilderContext& context);

    void UpdateAfterChildrenLoading() override;
    void Show() override;
    // The instruments' icons sit above the busy indicator.
    void UpdateChildrenBounds() override;
    bool CreateSlot(const std::string& name) override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    void ShowPackInfo(const PresetPackInfo& pack);
    // IPackInfoView
    void UpdatePriceAndCount(std::int32_t storeState) override;
    void UpdateActionButton(std::int32_t packStatus) override;
    IStoreStatusBar* GetStatusBar() override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // The page's progress bar as the controller drives it.
    class StatusBarLink : public IStoreStatusBar
    {
    public:
        explicit StatusBarLink(PackInfoViewer& owner) : mOwner(owner) {}
        void SetProgress(double fraction, bool animate) override;
        void StopAnimation() override;

    private:
        PackInfoViewer& mOwner;
    };

    DeclarativeUI::SmartComponent* Child(const char* name) const;
    void SetChildText(const char* name, const std::string& text);

    SoundStoreController& mController;
    StoreFonts mStoreFonts;
    StoreColours mStoreColours;
    // May be null, in which case no instrument's icon is filtered out.
    const IPresetManager* mPresets;
    PresetPackInfo mPack;
    // Kept apart from the pack so that UpdatePriceAndCount can rebuild the count without being
    // given a pack.
    std::int32_t mShownPresetCount = 0;
    // JUCE safe pointers turn null when their component is deleted, so test them before each use.
    juce::Component::SafePointer<Button> mActionButton;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mBusy;
    juce::Component::SafePointer<IStatusBar> mStatusBar;
    // Only stores the reference to the view, so it can be built while the view is still being
    // constructed.
    StatusBarLink mStatusBarLink{*this};
};
} // namespace Veloran::JuceVeloranLib
