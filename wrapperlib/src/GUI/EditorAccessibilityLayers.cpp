#include "wrapperlib/src/GUI/EditorAccessibilityLayers.h"

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"

namespace Veloran::WrapperLib
{
namespace UI = JuceVeloranLib::DeclarativeUI;

namespace
{
JuceVeloranLib::AccessibilityLayersManager::ComponentLookup LookupIn(UI::BuildContext& context)
{
    return [&context](const std::string& name) -> UI::SmartComponent* {
        if (UI::SmartComponent* found = UI::FindComponent(context, name))
            return found;
        // The root is known by its own name too, not only by the builder's.
        UI::SmartComponent* root = context.mRootView;
        return root != nullptr && root->GetName() == name ? root : nullptr;
    };
}
} // namespace

EditorAccessibilityLayers::EditorAccessibilityLayers()
    : mManager(std::make_unique<JuceVeloranLib::AccessibilityLayersManager>())
{}

EditorAccessibilityLayers::~EditorAccessibilityLayers() = default;

void EditorAccessibilityLayers::BuildFromXML(const XmlTools::Node* node, const std::string& title,
                                             UI::BuildContext& context)
{
    mManager->BuildFromXML(node, title, context, LookupIn(context));
}

void EditorAccessibilityLayers::CreateLayer(UI::BuildContext& context)
{
    mManager->BuildLayers(LookupIn(context), context.mContentWaits);
    // Made again while the editor shows, the walk goes on from the control
    // that has the focus (or holds the toolkit's part that has it).
    for (juce::Component* up = juce::Component::getCurrentlyFocusedComponent(); up != nullptr;
         up = up->getParentComponent())
        if (auto* control = dynamic_cast<UI::SmartComponent*>(up); control != nullptr && control->mAccessibilityLayer)
        {
            control->mAccessibilityLayer->SetCurrentComponent(control);
            break;
        }
    // The layers become named actions; an action already holding a name
    // keeps it, and only the names entered here are taken out again.
    for (const auto& [name, description] : mManager->GetDescriptions())
        if (JuceVeloranLib::AccessibilityLayer* layer = mManager->GetLayer(name))
            if (context.mNamedActions.emplace(name, layer).second)
                mRegisteredNames.push_back(name);
}

std::vector<std::string> EditorAccessibilityLayers::GetLayerNames() const
{
    return mRegisteredNames;
}

void EditorAccessibilityLayers::ClearLayers()
{
    // The layers unhook themselves from the components that still exist.
    mRegisteredNames.clear();
    mManager = std::make_unique<JuceVeloranLib::AccessibilityLayersManager>();
}
} // namespace Veloran::WrapperLib
