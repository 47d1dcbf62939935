/*
 * Wires the built interface together: it resolves the names in connection elements to the objects
 * that send signals and receive slots, and joins them through SignalConnector. Names are looked up
 * in the build context's maps, components before actions, and nothing is created on a miss, so the
 * objects named have to be entered there first. BuildConnectNode handles one source with one or
 * many destinations, and BuildMultiConnectNode joins lists of both. ConfigureTabbedGroup uses the
 * same context to give a tabbed group its controllers and then its default selection. Most
 * configuration mistakes end in an exception, and connections made before it stay in place.
 */
#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/BuilderLocation.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/SignalConnector.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
namespace
{
// The attribute's text with the string constants substituted.
bool SubstitutedAttribute(const BuildContext& context, const XmlTools::Node* element, const char* name,
                          std::string& text)
{
    // An absent attribute gives false and leaves text as it was, while one that is present but
    // empty still counts as defined.
    const XmlTools::Attribute* attribute = element->first_attribute(name);
    if (attribute == nullptr)
        return false;
    text = SubstituteConstants(ValueOf(attribute), context.mStringConstants);
    return true;
}

// For attributes an element can't do without: absence throws here, so the caller gets a value that
// was really written, though it may be empty.
std::string RequiredSubstituted(const BuildContext& context, const XmlTools::Node* element, const char* name)
{
    std::string text;
    if (!SubstitutedAttribute(context, element, name, text))
        VELORAN_BUILDER_THROW("RequiredSubstituted", "Attribute (" + std::string(name) + ") required not defined");
    return text;
}

// Leading decimal digits; 0 when there are none.
long LeadingNumber(const std::string& text)
{
    // strtol also accepts leading blanks and a sign and ignores what follows the digits, so "12px"
    // gives 12, "-1" gives -1 and "abc" gives 0.
    return std::strtol(text.c_str(), nullptr, 10);
}
} // namespace

// Null means that the name is unknown or that it is entered without a component; callers can't
// tell the two apart.
SmartComponent* FindComponent(const BuildContext& context, const std::string& name)
{
    const auto found = context.mNamedComponents.find(name);
    return found != context.mNamedComponents.end() ? found->second : nullptr;
}

ISmartComponentListener* FindAction(const BuildContext& context, const std::string& name)
{
    const auto found = context.mNamedActions.find(name);
    return found != context.mNamedActions.end() ? found->second : nullptr;
}

// Doesn't return null: the name leads to an owner or to an exception. A component hides an action
// of the same name. An action qualifies only if its class also derives from Slots, which the cast
// finds out at run time.
Slots* FindSlotsOwner(const BuildContext& context, const std::string& name)
{
    if (SmartComponent* component = DeclarativeUI::FindComponent(context, name))
        return component;
    if (ISmartComponentListener* action = DeclarativeUI::FindAction(context, name))
    {
        if (auto* slots = dynamic_cast<Slots*>(action))
            return slots;
        VELORAN_BUILDER_THROW("FindSlotsOwner", "Action '" + name + "' can't receive signals.");
    }
    VELORAN_BUILDER_THROW("FindSlotsOwner", "'" + name + "' not found in components and actions.");
}

// Reads the optional src and signal pair of an element. With neither attribute it returns null and
// leaves both strings untouched, so the caller decides whether a connection is required. With just
// one of them it throws. Otherwise signal and source receive the substituted texts, which callers
// also use in their messages.
Signals* FindSignalsOwner(const BuildContext& context, const XmlTools::Node* element, std::string& signal,
                          std::string& source)
{
    const bool hasSource = element->first_attribute("src") != nullptr;
    const bool hasSignal = element->first_attribute("signal") != nullptr;
    if (!hasSource && !hasSignal)
        return nullptr;
    const std::string name(NameOf(element));
    if (!hasSignal)
        VELORAN_BUILDER_THROW("FindSignalsOwner", name + ": can't have attribute src without attribute signal.");
    if (!hasSource)
        VELORAN_BUILDER_THROW("FindSignalsOwner", name + ": can't have attribute signal without attribute src.");
    SubstitutedAttribute(context, element, "signal", signal);
    SubstitutedAttribute(context, element, "src", source);
    if (SmartComponent* component = DeclarativeUI::FindComponent(context, source))
        return component;
    if (ISmartComponentListener* action = DeclarativeUI::FindAction(context, source))
    {
        if (auto* signals = dynamic_cast<Signals*>(action))
            return signals;
        VELORAN_BUILDER_THROW("FindSignalsOwner", "Action '" + source + "' can't send signals.");
    }
    // Shared sources come last, so a component or action with the same name takes precedence over
    // them.
    if (const auto shared = context.mSharedSignalSources.find(source); shared != context.mSharedSignalSources.end())
        return shared->second;
    VELORAN_BUILDER_THROW("FindSignalsOwner", "'" + source + "' not found in components and actions.");
}

// The receiving counterpart of FindSignalsOwner: null stands for neither dest nor slot, one
// without the other throws, and a complete pair is resolved by FindSlotsOwner, which throws for an
// unknown name.
Slots* FindConnectorDest(const BuildContext& context, const XmlTools::Node* element, std::string& slot,
                         std::string& destination)
{
    const bool hasDest = element->first_attribute("dest") != nullptr;
    const bool hasSlot = element->first_attribute("slot") != nullptr;
    if (!hasDest && !hasSlot)
        return nullptr;
    const std::string name(NameOf(element));
    if (!hasSlot)
        VELORAN_BUILDER_THROW("FindConnectorDest", name + ": can't have attribute dest without attribute slot.");
    if (!hasDest)
        VELORAN_BUILDER_THROW("FindConnectorDest", name + ": can't have attribute slot without attribute dest.");
    SubstitutedAttribute(context, element, "slot", slot);
    SubstitutedAttribute(context, element, "dest", destination);
    return FindSlotsOwner(context, destination);
}

// The match is exact and case-sensitive. Callers apply it only when the slot index isn't 0; at
// index 0 these sources are treated like any other and have to exist.
bool IsOptionalConnectionSource(const std::string& source)
{
    for (const char* optional :
         {"Smart_preset_browser", "Toolbar_Preset_Lib", "Toolbar_MidiConfig_AssignOn", "Tutorial", "ProjectSavePopup"})
        if (source == optional)
            return true;
    return false;
}

// Returns true when the element is dealt with, which includes skipping an optional source. That
// test has to run before FindSignalsOwner, which would throw for a source that doesn't exist.
bool UIBuilder::BuildConnectNode(const XmlTools::Node* element)
{
    const BuildContext& context = mBuildContext;
    // The optional sources are matched as written, before any substitution.
    if (GetSlotIndex() != 0)
        if (const XmlTools::Attribute* source = element->first_attribute("src");
            source != nullptr && IsOptionalConnectionSource(ValueOf(source)))
            return true;
    std::string signal;
    std::string source;
    // Null here means that both src and signal are absent, since FindSignalsOwner itself throws
    // for half a pair.
    Signals* signalsOwner = FindSignalsOwner(context, element, signal, source);
    if (signalsOwner == nullptr)
        VELORAN_BUILDER_THROW("UIBuilder::BuildConnectNode", "attribute signal is required for <connect> node");
    const std::string slot = RequiredSubstituted(context, element, "slot");
    const std::string dest = RequiredSubstituted(context, element, "dest");
    // "subname" is a number as written: no constant stands for it.
    const XmlTools::Attribute* subname = element->first_attribute("subname");
    // A positive subname turns dest from an exact name into a part of a name. With dest "Osc" and
    // subname "1", both "Osc1_Volume" and "Sub_Osc" are destinations; with subname "0" only an
    // object named exactly "Osc" is.
    const bool bySubname = subname != nullptr && LeadingNumber(ValueOf(subname)) > 0;
    auto cannotConnect = [&](const std::string& name) {
        VELORAN_BUILDER_THROW("UIBuilder::BuildConnectNode", "Cannot connect signal " + signal + " from component  (" +
                                                                 source + ") to slot " + slot + " for component (" +
                                                                 name + ")");
    };
    // Several destinations are possible in this branch, and finding none is not an error, unlike
    // the single destination below.
    if (dest == "*" || bySubname)
    {
        for (const auto& [name, component] : context.mNamedComponents)
        {
            if (component == nullptr || (dest != "*" && name.find(dest) == std::string::npos))
                continue;
            // Every matching component has to accept the slot, and the first one that doesn't
            // stops the build.
            if (!SignalConnector(*signalsOwner, *component).Connect(signal, slot))
                cannotConnect(name);
        }
        // HasSlot is asked for the bare name, so "Show(1)" is cut to "Show". Without a
        // parenthesis, find gives npos and substr keeps the whole text. Connect still gets the
        // full slot with its argument.
        const std::string slotName = slot.substr(0, slot.find('('));
        for (const auto& [name, action] : context.mNamedActions)
        {
            // The cast gives null for an action that can't receive signals and for a null entry
            // alike, so both are skipped.
            auto* slots = dynamic_cast<Slots*>(action);
            if (slots == nullptr || (dest != "*" && name.find(dest) == std::string::npos))
                continue;
            // Only an action that has the slot already: none is made for it.
            if (!slots->HasSlot(slotName))
                continue;
            SignalConnector(*signalsOwner, *slots).Connect(signal, slot);
        }
        return true;
    }
    Slots* slots = DeclarativeUI::FindComponent(context, dest);
    if (slots == nullptr)
        slots = dynamic_cast<Slots*>(DeclarativeUI::FindAction(context, dest));
    if (slots == nullptr)
        VELORAN_BUILDER_THROW("UIBuilder::BuildConnectNode",
                              "Component dest (" + dest + ") not found on component or listener");
    if (!SignalConnector(*signalsOwner, *slots).Connect(signal, slot))
        cannotConnect(dest);
    return true;
}

// Connects every listed source to every listed destination with the same signal and slot. Sources
// A and B with destinations A and C give four connections, or three when self_connection is false,
// because A to A is left out.
bool UIBuilder::BuildMultiConnectNode(const XmlTools::Node* element)
{
    const BuildContext& context = mBuildContext;
    std::string signal;
    if (!SubstitutedAttribute(context, element, "signal", signal))
        VELORAN_BUILDER_THROW("UIBuilder::BuildMultiConnectNode",
                              "Attribute (" + std::string("signal") + ") required not defined");
    std::string slot;
    if (!SubstitutedAttribute(context, element, "slot", slot))
        VELORAN_BUILDER_THROW("UIBuilder::BuildMultiConnectNode",
                              "Attribute (" + std::string("slot") + ") required not defined");
    // Pairs with the same name on both sides are connected unless the element says otherwise.
    bool selfConnection = true;
    if (const XmlTools::Attribute* self = element->first_attribute("self_connection"))
        selfConnection = XmlTools::GetBoolAttribute(self, "multi_connect", context.mNumericConstants);
    std::vector<std::string> sources;
    std::vector<std::string> destinations;
    // The lists are collected in full before anything is connected, so a bad child element throws
    // without leaving some of the pairs connected.
    ForEachElement(element, [&](const XmlTools::Node* child) {
        const std::string_view name = NameOf(child);
        std::string text;
        const bool named = SubstitutedAttribute(context, child, "name", text);
        if (name == "src" && named)
            sources.push_back(text);
        else if (name == "dest" && named)
            destinations.push_back(text);
        else
            VELORAN_BUILDER_THROW("UIBuilder::BuildMultiConnectNode",
                                  "[multi_connect] Unknown node " + std::string(name) + ", or missing name attribute");
    });
    if (sources.empty() || destinations.empty())
        VELORAN_BUILDER_THROW("UIBuilder::BuildMultiConnectNode", "[multi_connect] Missing sources or destinations");
    for (const std::string& source : sources)
        for (const std::string& destination : destinations)
        {
            // Both names have had their constants substituted by now, so two different spellings
            // that stand for the same name count as a self connection.
            if (!selfConnection && source == destination)
                continue;
            Signals* signalsOwner = DeclarativeUI::FindComponent(context, source);
            if (signalsOwner == nullptr)
                signalsOwner = dynamic_cast<Signals*>(DeclarativeUI::FindAction(context, source));
            // This has to stand before the null check, because an optional source may well be
            // missing when the slot index isn't 0.
            if (GetSlotIndex() != 0 && IsOptionalConnectionSource(source))
                return true;
            if (signalsOwner == nullptr)
                VELORAN_BUILDER_THROW("UIBuilder::BuildMultiConnectNode", "[multi_connect] Connector src (" + source +
                                                                              ") not found on component or listener");
            Slots* slotsOwner = DeclarativeUI::FindComponent(context, destination);
            if (slotsOwner == nullptr)
                slotsOwner = dynamic_cast<Slots*>(DeclarativeUI::FindAction(context, destination));
            if (slotsOwner == nullptr)
                VELORAN_BUILDER_THROW("UIBuilder::BuildMultiConnectNode", "[multi_connect] Component dest (" +
                                                                              destination +
                                                                              ") not found on component or listener");
            if (!SignalConnector(*signalsOwner, *slotsOwner).Connect(signal, slot))
                VELORAN_BUILDER_THROW("UIBuilder::BuildMultiConnectNode",
                                      "[multi_connect] Cannot connect signal " + signal + " from component  (" +
                                          source + ") to slot " + slot + " for component (" + destination + ")");
        }
    return true;
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// An object that isn't a tabbed group is left alone without an error, so this can be called for
// any action. The controllers are added first because the default selection depends on their
// number and on the components they show.
void UIBuilder::ConfigureTabbedGroup(ISmartComponentListener* object, const XmlTools::Node* element,
                                     const std::string& title)
{
    auto* group = dynamic_cast<ITabbedGroup*>(object);
    if (group == nullptr || element == nullptr)
        return;
    const XmlTools::Node* defaultElement = FindChildElement(element, "default");
    BuildArrayNodes(
        element, mBuildContext, "controller",
        [&](const XmlTools::Node* controller) { BuildControllersNode(controller, title, *group); }, 0);
    if (defaultElement != nullptr)
    {
        if (const XmlTools::Attribute* componentAttribute = defaultElement->first_attribute("component"))
        {
            SmartComponent* component = GetComponentOfAttribute(componentAttribute, "component", title, true);
            // A single controller works as an on/off switch: naming its off component as the
            // default toggles the group off, and another component toggles it on.
            if (group->GetControllerCount() == 1)
                group->Toggle(component != group->GetControllerOffComponent(0));
            else if (group->IsSetActiveOnShow())
                for (std::size_t i = 0; i < group->GetControllerCount(); ++i)
                    if (group->ControllerShows(i, component))
                        group->SelectIndex(static_cast<int>(i));
        }
        else
        {
            const XmlTools::Attribute* idx = defaultElement->first_attribute("idx");
            // A missing idx gives -1, while one without digits gives 0. The clamp matters where
            // long is wider than int: 4294967296 becomes INT_MAX instead of wrapping round to 0.
            const long index = idx != nullptr ? LeadingNumber(ValueOf(idx)) : -1;
            if (group->IsSetActiveOnShow())
                group->SelectIndex(static_cast<int>(std::clamp<long>(index, INT_MIN, INT_MAX)));
        }
    }
    // This runs after the controllers and the default are set, so the check sees the group as
    // configured.
    if ((GetFlags() & 2u) != 0)
        group->CheckParameterItems();
}

// Adds one controller to the group. Its control is checked before AddController is called, so a
// rejected one leaves the group unchanged. A null control passes the check and is handed on as it
// is.
void UIBuilder::BuildControllersNode(const XmlTools::Node* element, const std::string& groupTitle, ITabbedGroup& group)
{
    SmartComponent* control =
        GetComponentOfAttribute(element->first_attribute("control"), "control", groupTitle, false);
    if (control != nullptr && !group.AcceptsControl(*control))
        VELORAN_BUILDER_THROW("UIBuilder::BuildControllersNode", "Controller (" + control->GetName() + ") on group " +
                                                                     groupTitle + " should be a toggle button");
    std::vector<SmartComponent*> components;
    // The component attribute may be repeated in one element: component="A" component="B" gives
    // the list A, B in the order written. Without the attribute the list stays empty.
    for (const XmlTools::Attribute* attribute = element->first_attribute("component"); attribute != nullptr;
         attribute = attribute->next_attribute("component"))
        components.push_back(GetComponentOfAttribute(attribute, "component", groupTitle, false));
    SmartComponent* off =
        GetComponentOfAttribute(element->first_attribute("component_off"), "component_off", groupTitle, false);
    group.AddController(control, components, off);
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
