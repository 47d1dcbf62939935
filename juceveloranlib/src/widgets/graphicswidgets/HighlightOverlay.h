#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/DeclarativeUI/Components/OpenGLRenderedSmartComponent.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A widget that highlights part of itself and registers with the editor's
// highlight overlay; (-1, -1): nothing highlighted.
class IHighlightContainer
{
public:
    virtual ~IHighlightContainer() = default;
    virtual std::pair<int, int> GetCurrentHighlight() const = 0;
    virtual juce::Component& GetHighlightComponent() = 0;
};

// A component over the editor that fills its area with its background
// colour except where highlighted components are ("highlight_overlay"): the
// components named in "leds" and the registered containers that highlight
// something. Drawn on the editor's OpenGL pass, where there is one.
// Message thread.
class HighlightOverlay : public DeclarativeUI::OpenGLRenderedSmartComponent
{
public:
    static constexpr const char* kRequiredName = "Highlight Overlay";

    explicit HighlightOverlay(const std::string& name, std::vector<std::string> componentNames);

    static std::unique_ptr<HighlightOverlay> Create(const XmlTools::Node* node, const std::string& name,
                                                    DeclarativeUI::UIBuilderContext& context);

    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void Show() override;
    void Hide() override;
    void paint(juce::Graphics& g) override;

    // A container registers once; one that is destroyed is dropped, so the
    // overlay never paints through a container that has gone.
    void RegisterContainer(IHighlightContainer* container);
    void UnregisterContainer(IHighlightContainer* container);
    // Cuts the holes out of the region (in the overlay's coordinates).
    virtual void CollectHighlightedAreas(juce::RectangleList<int>& region);


private:
    VELORAN_TESTS_LOOK_INSIDE;
    struct Container
    {
        IHighlightContainer* mContainer;
        juce::Component::SafePointer<juce::Component> mComponent;
    };

    std::vector<Container> mContainers;
    std::vector<juce::Component::SafePointer<juce::Component>> mComponents;
    std::vector<std::string> mComponentNames;
};
} // namespace Veloran::JuceVeloranLib
