#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/buttons/Button.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class MessagePopup;

// The button of the sound design tips ("highlightmenu"): its menu shows or
// hides the tips, switches the edit mode and removes every tip after a
// confirmation ("RemoveAll"). The component named by "button" previews the
// tips while hovered. Shares with the highlight containers only the three
// parameters "highlight-on", "highlight-edit" and "highlight-hover".
// Message thread.
class HighlightMenu : public Button,
                      public DeclarativeUI::IViewControlledWithParamList,
                      public DeclarativeUI::ISmartComponentListener
{
public:
    enum Role
    {
        kOn,
        kEdit,
        kHover,
        kRoleCount
    };
    enum Item
    {
        kItemShowTips = 1,
        kItemEditTips = 2,
        kItemRemoveAll = 3,
    };
    static constexpr const char* kRemoveAllSignal = "RemoveAll";

    HighlightMenu(const std::string& name, bool isToggle, DeclarativeUI::IParameterControllerGenerator* generator,
                  const DeclarativeUI::ParamRoleSpecification& roles, std::string triggerName);
    ~HighlightMenu() override;

    static std::unique_ptr<HighlightMenu> Create(const XmlTools::Node* node, const std::string& name,
                                                 DeclarativeUI::UIBuilderContext& context);
    // The three role names followed by the names the element gave.
    static DeclarativeUI::ParamRoleSpecification Roles(const std::vector<std::string>& fixed,
                                                       const std::vector<std::string>& titles,
                                                       const std::vector<std::uint32_t>& ids);

    void mouseDown(const juce::MouseEvent& event) override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void UpdateViewFromModel(std::uint32_t) override {}

    // ---- The preview trigger's events ----
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    // What a choice of the menu does (0: dismissed).
    void ApplyChoice(int item);
    juce::PopupMenu BuildMenu();

private:
    float ValueOf(Role role);
    void Write(Role role, float value);

    std::string mTriggerName;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mTrigger;
    juce::Component::SafePointer<MessagePopup> mPopup;
    std::unique_ptr<DeclarativeUI::SignalType<DeclarativeUI::e_void_void>> mRemoveAll;
};
} // namespace Veloran::JuceVeloranLib
