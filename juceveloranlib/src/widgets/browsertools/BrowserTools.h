#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// What the sample and wavetable browsers and their lists do alike.
namespace Veloran::JuceVeloranLib
{
class MessagePopup;

// Below a zoomable component a list sits in its viewport, not among the
// smart children: the component tree is searched.
DeclarativeUI::SmartComponent* FindSmartBelow(juce::Component& parent, const std::string& name);

// An existing folder, or file, named by a path that is not empty.
bool IsDirectory(const std::string& path);
bool IsRegularFile(const std::string& path);

// The editor's message pop-up under root; throws when there is none.
MessagePopup* FindMandatoryMessagePopup(DeclarativeUI::SmartComponent* root);

// "Factory" or "User", followed by the bank subfolder when there is one.
std::string BankKindPath(bool factory, const std::string& bankSubfolder);

// Clears the pointers among buttons that point to a deleted component.
void ForgetDeleted(const DeclarativeUI::SmartComponent* component,
                   std::initializer_list<DeclarativeUI::SmartComponent**> buttons);

// "text-color-selected", "border-color-selected", "bg-color-selected" of node
// or its predefined style, into the colours they are given for.
void ReadSelectedColours(const XmlTools::Node* node, const XmlTools::Node* style,
                         DeclarativeUI::UIBuilderContext& context, const std::string& owner, juce::Colour& text,
                         juce::Colour& border, juce::Colour& background);

// Shows a message with one "OK" button.
void ShowInformation(MessagePopup& popup, const std::string& title, const std::string& message);

// Shows a warning with "Ok" and "Cancel"; remove runs on "Ok".
void ConfirmRemoval(MessagePopup& popup, const std::string& message, std::function<void()> remove);

// Adds an item to a list at position (the end for -1), visible, listened to.
template <typename Item>
Item* AddListItem(juce::Component& list, DeclarativeUI::ISmartComponentListener* listener,
                  std::vector<std::unique_ptr<Item>>& items, std::unique_ptr<Item> item, std::int64_t position)
{
    Item* added = item.get();
    list.addAndMakeVisible(added);
    added->AddListener(listener);
    if (position < 0 || static_cast<std::size_t>(position) >= items.size())
        items.push_back(std::move(item));
    else
        items.insert(items.begin() + position, std::move(item));
    return added;
}
} // namespace Veloran::JuceVeloranLib
