#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IPresetManager;
class MessagePopup;

// The local presets a preset widget shows and loads: the local preset
// manager of the GUI XML implements it and links itself to the widgets it
// names.
class ILocalPresetSource
{
public:
    virtual ~ILocalPresetSource() = default;
    virtual std::size_t GetPresetCount() const = 0;
    virtual std::string GetPresetName(std::size_t index) const = 0;
    // Loads preset index into target (an envelope); false when busy or unreadable.
    virtual bool LoadPresetByIndex(std::size_t index, std::size_t target) = 0;
    // What the last failure was.
    virtual std::string GetErrorMessage() const = 0;
};

// A widget that a local preset source drives. Neither side calls the other
// once it went: a source that goes unlinks its widgets, and a source checks a
// widget's lifetime token (expired once the widget went) before calling it.
class LocalPresetGuiHandler
{
public:
    virtual ~LocalPresetGuiHandler() = default;
    std::weak_ptr<const void> GetLifetimeToken() const { return mLifetime; }
    void LinkPresetSource(ILocalPresetSource* source) { mPresetSource = source; }
    ILocalPresetSource* GetPresetSource() const { return mPresetSource; }
    // The name shown for a target changed.
    virtual void OnTargetPresetNameChanged(std::size_t /*target*/, const std::string& /*name*/) {}

protected:
    ILocalPresetSource* mPresetSource = nullptr;

private:
    std::shared_ptr<const void> mLifetime = std::make_shared<int>(0);
};

// The strip of preset buttons of the multi-segment envelope editor
// ("msegpresetbrowser"): one button per local preset, shown a few at a time
// in fixed slots with a left and a right scroll button. A click loads that
// preset into the envelope its parameter selects, as one undoable step; a
// failure shows the editor's message pop-up. Message thread.
class MsegPresetBrowser : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::IViewControlled,
                          public DeclarativeUI::ISmartComponentListener,
                          public LocalPresetGuiHandler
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

    std::size_t GetFirstVisible() const { return mFirstVisible; }
    int GetTargetIndex() const { return mTargetIndex; }
    unsigned GetScrollStep() const { return mScrollStep; }
    std::size_t GetSlotCount() const { return mSlots.size(); }
    std::size_t GetPresetButtonCount() const { return mPresetButtons.size(); }
    DeclarativeUI::SmartComponent* GetPresetButton(std::size_t index) const { return mPresetButtons.at(index); }
    DeclarativeUI::SmartComponent* GetScrollLeft() const { return mScrollLeft; }
    DeclarativeUI::SmartComponent* GetScrollRight() const { return mScrollRight; }

private:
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
