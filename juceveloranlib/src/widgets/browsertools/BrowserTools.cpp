/*
 * Small helpers for browsers: finding components and pop-ups in the tree, checking paths, reading
 * selection colours and showing messages. They keep no state of their own, and the pop-up
 * functions work on a MessagePopup the caller has found, for instance with
 * FindMandatoryMessagePopup. The same pop-up can serve many messages, so it is reset and fully set
 * up before it is shown.
 */
#include "juceveloranlib/src/widgets/browsertools/BrowserTools.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Searches depth first, through plain JUCE components too, and does not test the parent itself.
// With duplicate names, a match inside an earlier child wins over a later sibling. The depth limit
// ends the recursion in a very deep tree with a null result.
DeclarativeUI::SmartComponent* FindSmartBelow(juce::Component& parent, const std::string& name, int depth)
{
    if (depth > 64)
        return nullptr;
    for (juce::Component* child : parent.getChildren())
    {
        auto* smart = dynamic_cast<DeclarativeUI::SmartComponent*>(child);
        if (smart != nullptr && smart->GetName() == name)
            return smart;
        if (DeclarativeUI::SmartComponent* found = FindSmartBelow(*child, name, depth + 1))
            return found;
    }
    return nullptr;
}
} // namespace

DeclarativeUI::SmartComponent* FindSmartBelow(juce::Component& parent, const std::string& name)
{
    return FindSmartBelow(parent, name, 0);
}

bool IsDirectory(const std::string& path)
{
    // The overload with an error code returns false for a missing or unreadable path, where the
    // other one may throw.
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

bool IsRegularFile(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

MessagePopup* FindMandatoryMessagePopup(DeclarativeUI::SmartComponent* root)
{
    // A null root ends in the same exception, so the result is never null.
    MessagePopup* popup = root != nullptr ? FindMessagePopup(*root) : nullptr;
    if (popup == nullptr)
        throw std::runtime_error("Mandatory component MessagePopup not found");
    return popup;
}

std::string BankKindPath(bool factory, const std::string& bankSubfolder)
{
    const std::string kind = factory ? "Factory" : "User";
    return bankSubfolder.empty() ? kind : kind + "/" + bankSubfolder;
}

void ForgetDeleted(const DeclarativeUI::SmartComponent* component,
                   std::initializer_list<DeclarativeUI::SmartComponent**> buttons)
{
    // Only addresses are compared, so the component may already be partly destroyed. The entries
    // of the list themselves must not be null.
    for (DeclarativeUI::SmartComponent** button : buttons)
        if (*button == component)
            *button = nullptr;
}

void ReadSelectedColours(const XmlTools::Node* node, const XmlTools::Node* style,
                         DeclarativeUI::UIBuilderContext& context, const std::string& owner, juce::Colour& text,
                         juce::Colour& border, juce::Colour& background)
{
    const auto colour = [&](std::string_view attribute, juce::Colour& field) {
        // A colour whose attribute is absent keeps its value, so the caller sets the defaults
        // beforehand.
        if (const XmlTools::Attribute* found = DeclarativeUI::FindAttribute(attribute, node, style))
            field = AttributeReading::Colour(found, context, owner);
    };
    colour("text-color-selected", text);
    colour("border-color-selected", border);
    colour("bg-color-selected", background);
}

void ShowInformation(MessagePopup& popup, const std::string& title, const std::string& message)
{
    popup.Reset();
    popup.SetTitle(title);
    popup.SetMessage(message);
    popup.SetButton(
        0, "OK", [] { return true; }, true, true);
    popup.Show();
}

void ConfirmRemoval(MessagePopup& popup, const std::string& message, std::function<void()> remove)
{
    popup.Reset();
    popup.SetTitle("Warning");
    popup.SetMessage(message);
    popup.SetButton(
        0, "Ok",
        [remove = std::move(remove)] {
            remove();
            return true;
        },
        true, true);
    popup.SetButton(
        1, "Cancel", [] { return true; }, true, true);
    popup.Show();
}
} // namespace Veloran::JuceVeloranLib
