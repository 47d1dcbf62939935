/*
 * Carries out console commands on a built GUI: components are found by title in the builder, acted
 * on, and the outcome is answered as a line of text. The click commands all end in SimulateClick,
 * which calls the component's own mouse handlers with the event from MakeMouseEvent, so a click
 * runs the same handlers as a real one. A missing component or one of the wrong type gives an
 * "Error" reply, and so does an index word that is no number. No component pointer is kept between
 * commands, because the GUI may change from one to the next.
 */
#include "wrapperlib/src/Remote/Editor/RemoteEditor.h"

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledComponent.h"
#include "juceveloranlib/src/UserPresets/Views/PlaylistsMenu.h"
#include "juceveloranlib/src/buttons/TextBox.h"

#include <exception>

namespace Veloran::WrapperLib
{
using JuceVeloranLib::SmartFilledComponent;
using JuceVeloranLib::DeclarativeUI::SmartComponent;

namespace
{
// The item of a filled panel at an index word; none outside the list.
SmartComponent* FilledItemAt(SmartFilledComponent& panel, const std::string& indexWord)
{
    // std::stoi throws on a word without a leading number or one too large for an int; the callers
    // catch that and answer "Wrong index".
    const int index = std::stoi(indexWord);
    // Must come before the cast: -1 as a std::size_t would be the largest possible index.
    if (index < 0)
        return nullptr;
    return panel.GetElement(static_cast<std::size_t>(index));
}
} // namespace

SmartComponent* RemoteEditor::FindComponent(const std::string& title) const
{
    return mBuilder.FindComponent(title);
}

juce::MouseEvent RemoteEditor::MakeMouseEvent(SmartComponent& component)
{
    // The component is the event's own: handlers that place the pointer from
    // the event's component would otherwise follow a null pointer.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), juce::Point<float>(0.0f, 0.0f),
                            juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, juce::Time(0),
                            juce::Point<float>(0.0f, 0.0f), juce::Time(0), 0, false);
}

std::string RemoteEditor::SimulateMouse(const std::string& action, const std::string& title, const std::string& state)
{
    // Looked up before the action is examined, so an unknown action on an unknown title reports
    // the missing component.
    SmartComponent* component = FindComponent(title);
    if (component == nullptr)
        return "Error: Component doesn't exist " + title;
    if (action == "down")
        component->mouseDown(MakeMouseEvent(*component));
    else if (action == "up")
        component->mouseUp(MakeMouseEvent(*component));
    else if (action == "hover")
    {
        // Only the exact word "true" turns the hover on; any other state turns it off. The state
        // is not read for "down" and "up".
        component->mForcedHover = state == "true";
        component->repaint();
    }
    else
        return "Error:  Action not found " + action;
    return "Simulated " + action;
}

std::string RemoteEditor::SimulateClick(SmartComponent* component)
{
    // Callers hand over their lookup result unchecked, so null is an ordinary input here.
    if (component == nullptr)
        return "Error: Component doesn't exists ";
    // The click may remove the component (a pop-up that closes itself).
    const std::string name = component->getName().toStdString();
    const juce::Component::SafePointer<SmartComponent> alive(component);
    // Set before the press, since a button may toggle on release only while it is hovered.
    component->mForcedHover = true;
    component->mouseDown(MakeMouseEvent(*component));
    if (alive != nullptr)
        component->mouseUp(MakeMouseEvent(*component));
    if (alive != nullptr)
        component->mForcedHover = false;
    return "MouseClick " + name;
}

std::string RemoteEditor::ClickComponent(const std::string& title)
{
    return SimulateClick(FindComponent(title));
}

std::string RemoteEditor::SelectPlaylist(const std::string& indexWord)
{
    try
    {
        // Parsed before the menu is looked up, so a bad word answers "Wrong index" even in a GUI
        // without the menu.
        const int index = std::stoi(indexWord);
        auto* menu = dynamic_cast<JuceVeloranLib::PlaylistsMenu*>(FindComponent(kPlaylistsMenuTitle));
        if (menu == nullptr)
            return "Error: Couldn't get [Playlist Titles] (playlistsmenu) component ";
        menu->SelectPlaylistAt(index);
        return "Selected playlist " + std::to_string(index);
    }
    catch (const std::exception&)
    {
        return "Error: Wrong index";
    }
}

std::string RemoteEditor::ClickFilledItem(const std::string& title, const std::string& indexWord)
{
    // The cast of a null pointer is null too, so an unknown title and a component of another type
    // share one reply.
    auto* panel = dynamic_cast<SmartFilledComponent*>(FindComponent(title));
    if (panel == nullptr)
        return "Error: Component " + title + " doesn't exists";
    try
    {
        return SimulateClick(FilledItemAt(*panel, indexWord));
    }
    catch (const std::exception&)
    {
        return "Error: Wrong index" + indexWord;
    }
}

std::string RemoteEditor::ClickFilledItemChild(const std::string& title, const std::string& indexWord)
{
    auto* panel = dynamic_cast<SmartFilledComponent*>(FindComponent(title));
    if (panel == nullptr)
        return "Error: Component " + title + " doesn't exists";
    try
    {
        SmartComponent* item = FilledItemAt(*panel, indexWord);
        if (item == nullptr)
            return "Error: Component not found";
        // Only the first child is clicked. An item without children passes null on, which
        // SimulateClick answers with its own error.
        return SimulateClick(item->GetSmartChildCount() > 0 ? item->GetSmartChild(0) : nullptr);
    }
    catch (...)
    {
        return "Error: Wrong index " + indexWord;
    }
}

std::string RemoteEditor::SetTextBoxText(const std::string& title, const std::string& text)
{
    auto* box = dynamic_cast<JuceVeloranLib::TextBox*>(FindComponent(title));
    if (box == nullptr)
        return "Error: Component " + title + " doesn't exists";
    box->SetText(text);
    // Success is answered with the bare title.
    return title;
}

JuceVeloranLib::DeclarativeUI::Slots& RemoteEditor::FindSlotsOwner(const std::string& target)
{
    return *JuceVeloranLib::DeclarativeUI::FindSlotsOwner(mBuilder.GetBuildContext(), target);
}
} // namespace Veloran::WrapperLib
