#pragma once

#include <string>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
class Slots;
}

namespace Veloran::WrapperLib
{
// The editor as the console acts on it: components found by their title in the
// main GUI builder, driven through their own mouse handlers, slots and setters.
// Each operation answers the console's reply. Message thread only.
class IRemoteEditor
{
public:
    virtual ~IRemoteEditor() = default;

    // "down", "up" or "hover" (or anything else) on the component of the title;
    // hover sets the forced-hover flag when state is "true" and clears it otherwise.
    virtual std::string SimulateMouse(const std::string& action, const std::string& title,
                                      const std::string& state) = 0;
    // Press and release on the component of the title.
    virtual std::string ClickComponent(const std::string& title) = 0;
    virtual std::string SelectPlaylist(const std::string& indexWord) = 0;
    virtual std::string ClickFilledItem(const std::string& title, const std::string& indexWord) = 0;
    virtual std::string ClickFilledItemChild(const std::string& title, const std::string& indexWord) = 0;
    virtual std::string SetTextBoxText(const std::string& title, const std::string& text) = 0;
    // The component of that title, or the action of that name, that receives
    // signals; throws CException when there is none.
    virtual JuceVeloranLib::DeclarativeUI::Slots& FindSlotsOwner(const std::string& target) = 0;
};
} // namespace Veloran::WrapperLib
