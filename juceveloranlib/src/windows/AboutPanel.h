#pragma once

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/windows/TopLevelComponent.h"

#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
// The editor's about box ("aboutpanel"), drawn by the GUI XML: the children
// named after the panel with "_Version", "_Name", "_BuildArch" and
// "_BuildTime" get the build's values unless the XML gave them a text; a
// click on "<panel>_Content" or "<panel>_ScrollableContent" closes it.
// Opened by the builder's OpenAboutBox. Message thread.
class AboutPanel : public ZTopLevelComponent, public DeclarativeUI::IAboutPanel
{
public:
    static constexpr std::uint8_t kFlags = kCloseOnClick | kCloseOnEscape | kDarkeningParent | kCenterOnOpening;

    explicit AboutPanel(const std::string& name);
    ~AboutPanel() override;

    static std::unique_ptr<AboutPanel> Create(const XmlTools::Node* node, const std::string& name,
                                              DeclarativeUI::UIBuilderContext& context);

    // The texts the panel writes, by child suffix, in the order written.
    static std::string BuildValue(const std::string& suffix);

    void UpdateAfterChildrenLoading() override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

private:
    void StopListening();

    DeclarativeUI::SmartComponent* mContent = nullptr;
    DeclarativeUI::SmartComponent* mScrollableContent = nullptr;
};
} // namespace Veloran::JuceVeloranLib
