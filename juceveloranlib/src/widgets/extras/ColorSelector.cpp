/*
 * Ties a colour picker, a list of named colours and a text file together. A change in the picker
 * reaches changeListenerCallback, which stores the colour in the current entry, has the whole list
 * written and then emits the signal. ShowCurrentEntry works the other way, from the entry to the
 * title and the picker, and the keyboard only moves the index before calling it. All of these rely
 * on mCurrentIndex, which counts as "no entry" until CreateShown has filled the list.
 */
#include "juceveloranlib/src/widgets/extras/ColorSelector.h"

#include "basictools/Resources.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/JsonFile.h"

#include <cstdio>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

ColorSelector::ColorSelector(std::string file, int pickerFlags)
    : juce::DocumentWindow(kTitle, juce::Colours::white,
                           juce::DocumentWindow::minimiseButton | juce::DocumentWindow::maximiseButton |
                               juce::DocumentWindow::closeButton,
                           true),
      mPickerFlags(pickerFlags), mPicker(pickerFlags), mFile(std::move(file))
{
    mPicker.addChangeListener(this);
    RegisterSignal("ColorChanged", &mColorChanged);
    // Without keyboard focus keyPressed would not be called and the entries could not be stepped
    // through.
    setWantsKeyboardFocus(true);
}

ColorSelector::~ColorSelector()
{
    // Both links are cut here because the members die before the window base, which would
    // otherwise still hold mPicker as its content.
    mPicker.removeChangeListener(this);
    // The picker is a member, not owned by the window.
    clearContentComponent();
}

UI::SharedComponentRow ColorSelector::MakeSharedRow()
{
    return {"color_selector", [](const XmlTools::Node* node, UI::UIBuilder&) {
                UI::SharedComponentParts parts;
                std::shared_ptr<ColorSelector> window = CreateShown(DesktopColourFile());
                // A "connect" names it by its title, or by the element's name without one.
                const XmlTools::Attribute* title = node != nullptr ? node->first_attribute("title") : nullptr;
                // The raw pointer is taken before the move below, which leaves window null. The
                // shared pointer in mObjects keeps it valid.
                parts.mSignalSources[title != nullptr ? UI::ValueOf(title) : std::string(kSharedKey)] = window.get();
                parts.mObjects[kSharedKey] = std::move(window);
                return parts;
            }};
}

std::shared_ptr<ColorSelector> ColorSelector::CreateShown(std::string file, int pickerFlags)
{
    auto window = std::make_shared<ColorSelector>(std::move(file), pickerFlags);
    window->mEntries = {{0xFFFF0000u, "MyColor"}};
    window->mCurrentIndex = 0;
    window->setVisible(true);
    window->setContentNonOwned(&window->mPicker, true);
    window->setResizable(true, true);
    window->setBounds(window->getX(), window->getY(), 400, 200);
    // Comes after setBounds, since the window's own layout also sizes its content. With 400 x 200
    // the picker becomes 400 x 400.
    window->mPicker.setSize(window->getWidth(), 2 * window->getHeight());
    window->ShowCurrentEntry();
    return window;
}

std::string ColorSelector::DesktopColourFile()
{
    std::string desktop;
    // An empty result reaches mFile, and SaveColours then returns false without writing.
    if (!GetKnownFolderPath(KnownFolder::Desktop, desktop) || desktop.empty())
        return {};
    return desktop + "/color.txt";
}

std::string ColorSelector::FormatColours(const std::vector<Entry>& entries)
{
    std::string text;
    for (const Entry& entry : entries)
    {
        // Eight hex digits and the terminator need 9 of the 16 characters. The red entry of
        // CreateShown gives "MyColor : ffff0000", while 0x0F00FF00 gives "f00ff00".
        char hex[16];
        std::snprintf(hex, sizeof(hex), "%x", static_cast<unsigned>(entry.mColour));
        text += entry.mName + " : " + hex + "\n";
    }
    return text;
}

bool ColorSelector::IsValidIndex() const
{
    // False for the start value -1 and for an empty list, where 0 < 0 fails.
    return mCurrentIndex >= 0 && static_cast<std::size_t>(mCurrentIndex) < mEntries.size();
}

juce::Colour ColorSelector::StoredColour(juce::Colour colour) const
{
    // With the alpha slider hidden the user could not see or change transparency, so 0x80FF0000
    // becomes 0xFFFF0000.
    const bool alphaShown = (mPickerFlags & juce::ColourSelector::showAlphaChannel) != 0;
    return alphaShown ? colour : colour.withAlpha(static_cast<juce::uint8>(255));
}

void ColorSelector::ShowCurrentEntry()
{
    if (!IsValidIndex())
        return;
    const Entry& entry = mEntries[static_cast<std::size_t>(mCurrentIndex)];
    setName(juce::String(kTitle) + " : " + juce::String(entry.mName));
    // Skipping an equal colour avoids a notification that would save and signal again.
    if (juce::Colour(entry.mColour) != mPicker.getCurrentColour())
        mPicker.setCurrentColour(StoredColour(juce::Colour(entry.mColour)), juce::sendNotification);
}

void ColorSelector::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    // The entry is updated first, so both the file and the signal's receivers see the new colour.
    if (IsValidIndex() && source == &mPicker)
        mEntries[static_cast<std::size_t>(mCurrentIndex)].mColour = StoredColour(mPicker.getCurrentColour()).getARGB();
    SaveColours();
    UI::EmitSignal(&mColorChanged);
}

bool ColorSelector::SaveColours() const
{
    if (mFile.empty())
        return false;
    std::string error;
    return WriteFileAtomically(boost::filesystem::path(mFile), FormatColours(mEntries), error);
}

bool ColorSelector::keyPressed(const juce::KeyPress& key)
{
    // Another key pressed while backspace or space is down steps too. With three entries,
    // backspace at 0 goes to 2 and space at 2 goes to 0. Backspace wins when both are held.
    const auto held = [&key](int code) { return key.getKeyCode() == code || juce::KeyPress::isKeyCurrentlyDown(code); };
    const auto count = static_cast<std::int32_t>(mEntries.size());
    if (count > 0)
    {
        if (held(juce::KeyPress::backspaceKey))
            mCurrentIndex = mCurrentIndex <= 0 ? count - 1 : mCurrentIndex - 1;
        else if (held(juce::KeyPress::spaceKey))
            mCurrentIndex = mCurrentIndex + 1 >= count ? 0 : mCurrentIndex + 1;
    }
    ShowCurrentEntry();
    return true;
}

void ColorSelector::closeButtonPressed()
{
    // The entries, index and listener stay as they are, so the window can be shown again
    // unchanged.
    setVisible(false);
}
} // namespace Veloran::JuceVeloranLib
