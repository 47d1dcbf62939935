#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/graphicswidgets/LocalPresetManager.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IPresetManager;
class MessagePopup;

// The strip of preset buttons of the multi-segment envelope editor
// ("msegpresetbrowser"): one button per local preset, shown a few at a time
// in fixed slots with a left and a right scroll button. A click loads that
// preset into the envelope its parameter selects, as one undoable step; a
// failure shows the editor's message pop-up. Message thread.
class MsegPresetBrowser : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::IViewControlled,
                          public DeclarativeUI::ISmartComponentListener,
                          public LocalPresetManager::GuiHandler
{
public:
    MsegPresetBrowser(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<std::uint32_t>& ids, IPresetManager* presetManager);
    ~MsegPresetBrowser() override;

    static std::unique_ptr<MsegPresetBrowser> Create(const XmlTools::Node* node, const std::string& name,
                                                     DeclarativeUI::UIBuilderContext& context);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void resized() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    void Layout();


private:
    VELORAN_TESTS_LOOK_INSIDE;
    void LoadPreset(std::size_t index);
    void ForgetChildren();

    std::vector<DeclarativeUI::SmartComponent*> mSlots;
    std::vector<DeclarativeUI::SmartComponent*> mPresetButtons;
    DeclarativeUI::SmartComponent* mScrollLeft = nullptr;
    DeclarativeUI::SmartComponent* mScrollRight = nullptr;
    juce::Component::SafePointer<juce::Component> mMessagePopup;
    IPresetManager* mPresetManager;
    std::size_t mFirstVisible = 0;
    int mTargetIndex = 0;
    unsigned mScrollStep = 1;
    bool mIndexAtZero = false;
    boost::signals2::signal<void()> mPresetLoaded;
};
} // namespace Veloran::JuceVeloranLib
