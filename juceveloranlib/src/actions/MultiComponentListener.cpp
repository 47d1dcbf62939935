/*
 * Turns visibility changes of several components into one number, their order of watching deciding
 * which counts. Create resolves the titles of the child nodes and passes each component to Watch,
 * which fixes its position and subscribes to it. OnVisibilityChanged then scans that list, and the
 * deletion of a watched component empties it, after which no signal is sent.
 */
#include "juceveloranlib/src/actions/MultiComponentListener.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Veloran::JuceVeloranLib
{
MultiComponentListener::MultiComponentListener(const std::string& title) : NonVisualAction(title)
{
    RegisterSignal("sendfirstvisible", &mSendFirstVisible);
}

MultiComponentListener::~MultiComponentListener()
{
    EndSlotConnections();
}

std::unique_ptr<MultiComponentListener> MultiComponentListener::Create(const XmlTools::Node* node,
                                                                       const std::string& title, UI::UIBuilder& builder)
{
    UI::BuildContext& context = builder.GetBuildContext();
    auto listener = std::make_unique<MultiComponentListener>(title);
    // Taken as a copy, so that aliases applied for one expansion stay out of the build context's
    // own constants.
    std::map<std::string, std::string> constants = context.mStringConstants;
    for (const UI::AliasMapEntry& expansion : UI::ReplaceNodeGetListOfAliasMap(node, context))
    {
        UI::ApplyAliasMap(expansion.mAliases, constants);
        UI::ForEachElement(expansion.mNode, [&](const XmlTools::Node* child) {
            const std::string element(UI::NameOf(child));
            if (element != "smartcomponent")
                VELORAN_THROW("[MultiComponentListener] Unknown node " + element);
            const XmlTools::Attribute* attribute = child->first_attribute("title");
            if (attribute == nullptr)
                VELORAN_THROW("Attribute (" + std::string("title") + ") required not defined");
            const std::string name = UI::SubstituteConstants(UI::ValueOf(attribute), constants);
            UI::SmartComponent* component = builder.FindComponent(name);
            if (component == nullptr)
                VELORAN_THROW("The component " + name + " has not been found.");
            listener->Watch(component);
        });
    }
    return listener;
}

// The order of calls defines the number sent later. The component must not be null, since it is
// subscribed to at once.
void MultiComponentListener::Watch(UI::SmartComponent* component)
{
    mWatched.push_back(component);
    component->AddListener(this);
}

void MultiComponentListener::OnVisibilityChanged(UI::SmartComponent*, bool)
{
    // Which component changed does not matter, as the scan starts again from the front. With the
    // first hidden and the second and third visible it sends 1. With none visible it sends
    // nothing, so receivers keep their last number.
    for (std::size_t i = 0; i < mWatched.size(); ++i)
        if (mWatched[i]->isVisible())
        {
            UI::EmitSignal(&mSendFirstVisible, static_cast<int>(i));
            return;
        }
}

void MultiComponentListener::OnComponentDeleted(UI::SmartComponent*)
{
    // The whole list goes: the listener falls silent for good. The base still
    // unhooks it from the components that remain.
    mWatched.clear();
}
} // namespace Veloran::JuceVeloranLib
