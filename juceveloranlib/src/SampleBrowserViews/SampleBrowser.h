#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/windows/TopLevelComponent.h"

#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
class NewSampleBrowser;

// "samplebrowser": the older sample browser, a panel that opens over the
// editor (while it is open the rest of the editor takes no click, and closing
// hands the keyboard back). Its content is the shared browser in its older
// mode; the element's children, signals, slots and keys are that browser's.
// Message thread.
class SampleBrowser : public ZTopLevelComponent
{
public:
    SampleBrowser(const std::string& name, std::unique_ptr<NewSampleBrowser> browser);
    ~SampleBrowser() override;

    static std::unique_ptr<SampleBrowser> Create(const XmlTools::Node* node, const std::string& name,
                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void Show() override;
    void Hide() override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // Owned here until the children are loaded, then as the only child.
    std::unique_ptr<NewSampleBrowser> mOwnedBrowser;
    NewSampleBrowser* mBrowser = nullptr;
};
} // namespace Veloran::JuceVeloranLib
