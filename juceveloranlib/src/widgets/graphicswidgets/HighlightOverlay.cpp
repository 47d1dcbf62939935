/*
 * Paints a background colour over the whole overlay except for holes where highlighted components
 * lie. Create() splits the "leds" names, and InitAfterAllGUILoaded() resolves them to components
 * once the tree exists, since they can't be looked up earlier. Containers come and go through
 * RegisterContainer() and UnregisterContainer(). Each paint() starts from the full bounds and has
 * CollectHighlightedAreas() subtract the holes afresh, so it follows components that have moved or
 * been hidden.
 */
#include "juceveloranlib/src/widgets/graphicswidgets/HighlightOverlay.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "HighlightOverlay.cpp";
constexpr const char* kElement = "highlight_overlay";
} // namespace

HighlightOverlay::HighlightOverlay(const std::string& name, std::vector<std::string> componentNames)
    : OpenGLRenderedSmartComponent(name), mComponentNames(std::move(componentNames))
{
    mContainers.reserve(100);
}

std::unique_ptr<HighlightOverlay> HighlightOverlay::Create(const XmlTools::Node* node, const std::string& name,
                                                           DeclarativeUI::UIBuilderContext& context)
{
    if (name != kRequiredName)
        throw CException(std::string(kElement) + ": must be named " + kRequiredName, kSource, __LINE__);
    std::vector<std::string> names;
    if (const XmlTools::Attribute* leds = DeclarativeUI::FindAttribute("leds", node, nullptr))
    {
        // Names are split at every comma and used as they stand.
        const std::string text =
            DeclarativeUI::SubstituteConstants(DeclarativeUI::ValueOf(leds), context.mStringConstants);
        std::size_t start = 0;
        for (;;)
        {
            const std::size_t comma = text.find(',', start);
            // The last piece runs to the end of the text. "a,b," gives "a", "b" and an empty name,
            // and a space after a comma stays part of the name.
            names.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    }
    return std::make_unique<HighlightOverlay>(name, std::move(names));
}

void HighlightOverlay::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    OpenGLRenderedSmartComponent::InitAfterAllGUILoaded(root);
    mComponents.clear();
    // A name that can't be found throws, and so does any name when root is null. Clearing the list
    // first lets this run again without doubling entries.
    for (const std::string& name : mComponentNames)
    {
        DeclarativeUI::SmartComponent* found = root != nullptr ? root->FindChild(name, true) : nullptr;
        if (found == nullptr)
            throw CException(std::string(kElement) + ": component " + name + " not found.", kSource, __LINE__);
        mComponents.emplace_back(found);
    }
}

void HighlightOverlay::Show()
{
    setAlwaysOnTop(true);
    setVisible(true);
}

void HighlightOverlay::Hide()
{
    setAlwaysOnTop(false);
    setVisible(false);
}

void HighlightOverlay::RegisterContainer(IHighlightContainer* container)
{
    if (container == nullptr)
        return;
    for (const Container& entry : mContainers)
        if (entry.mContainer == container)
            return;
    // The container is not owned, and its component is asked for only once, here. The SafePointer
    // turns null when that component is deleted.
    mContainers.push_back(
        {container, juce::Component::SafePointer<juce::Component>(&container->GetHighlightComponent())});
}

void HighlightOverlay::UnregisterContainer(IHighlightContainer* container)
{
    mContainers.erase(std::remove_if(mContainers.begin(), mContainers.end(),
                                     [container](const Container& entry) { return entry.mContainer == container; }),
                      mContainers.end());
}

void HighlightOverlay::CollectHighlightedAreas(juce::RectangleList<int>& region)
{
    const auto cut = [&](juce::Component& component) {
        if (!component.isShowing())
            return;
        // The bounds are relative to the component's parent, so they are converted from there: at
        // (10, 5) in a parent that sits at (100, 50) in the overlay, the hole starts at (110, 55).
        region.subtract(getLocalArea(component.getParentComponent(), component.getBounds()));
    };
    for (const Container& entry : mContainers)
    {
        juce::Component* component = entry.mComponent.getComponent();
        // The null test must come first: once the component has gone, the container behind the raw
        // pointer may have gone too. The highlight pair only decides whether there is a hole; the
        // hole is the entire component, not the highlighted part.
        if (component == nullptr || entry.mContainer->GetCurrentHighlight() == std::make_pair(-1, -1))
            continue;
        cut(*component);
    }
    for (const auto& component : mComponents)
        if (component != nullptr)
            cut(*component);
}

void HighlightOverlay::paint(juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    juce::RectangleList<int> region(getLocalBounds());
    CollectHighlightedAreas(region);
    g.setColour(mBackgroundColour);
    // Subtracting leaves rectangles that don't overlap, so a translucent background colour is laid
    // on just once everywhere.
    g.fillRectList(region);
}
} // namespace Veloran::JuceVeloranLib
