#pragma once

#include "wrapperlib/src/Remote/IRemoteEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
class SmartComponent;
class UIBuilder;
} // namespace Veloran::JuceVeloranLib::DeclarativeUI

namespace Veloran::WrapperLib
{
// The remote console's hands on a built GUI: components by title in the
// builder, their mouse handlers called with a synthetic event. Message thread.
class RemoteEditor final : public IRemoteEditor
{
public:
    using SmartComponent = JuceVeloranLib::DeclarativeUI::SmartComponent;

    // The title of the playlists menu that "click playlist" chooses in.
    static constexpr const char* kPlaylistsMenuTitle = "Playlist Titles";

    explicit RemoteEditor(JuceVeloranLib::DeclarativeUI::UIBuilder& builder) : mBuilder(builder) {}

    std::string SimulateMouse(const std::string& action, const std::string& title, const std::string& state) override;
    std::string ClickComponent(const std::string& title) override;
    std::string SelectPlaylist(const std::string& indexWord) override;
    std::string ClickFilledItem(const std::string& title, const std::string& indexWord) override;
    std::string ClickFilledItemChild(const std::string& title, const std::string& indexWord) override;
    std::string SetTextBoxText(const std::string& title, const std::string& text) override;
    JuceVeloranLib::DeclarativeUI::Slots& FindSlotsOwner(const std::string& target) override;

    SmartComponent* FindComponent(const std::string& title) const;
    // Hover on, press, release, hover off; "MouseClick " and the component's name.
    std::string SimulateClick(SmartComponent* component);
    // At (0, 0) of the component, no button or modifier, time zero, no click
    // counted, from the desktop's main mouse source.
    static juce::MouseEvent MakeMouseEvent(SmartComponent& component);

private:
    JuceVeloranLib::DeclarativeUI::UIBuilder& mBuilder;
};
} // namespace Veloran::WrapperLib
