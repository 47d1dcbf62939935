#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/SharedComponentRow.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/Signals.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A designer's window ("color_selector") that edits a list of named
// colours with the toolkit's colour picker: after every change the whole
// list goes to "color.txt" on the desktop and "ColorChanged" is emitted, so
// that connected components redraw. The window never blocks: its owner (the
// builder) may delete it at any time, shown or not. Message thread.
class ColorSelector : public juce::DocumentWindow, public DeclarativeUI::Signals, public juce::ChangeListener
{
public:
    struct Entry
    {
        juce::uint32 mColour = 0;
        std::string mName;
    };
    static constexpr const char* kTitle = "Color Selector";
    static constexpr const char* kSharedKey = "color_selector";

    // The toolkit picker's own default options.
    static constexpr int kDefaultPickerFlags =
        juce::ColourSelector::showAlphaChannel | juce::ColourSelector::showColourAtTop |
        juce::ColourSelector::showSliders | juce::ColourSelector::showColourspace;

    // file: where the list is written.
    explicit ColorSelector(std::string file, int pickerFlags = kDefaultPickerFlags);
    ~ColorSelector() override;

    // The shared component row of "color_selector".
    static DeclarativeUI::SharedComponentRow MakeSharedRow();
    // The window as the builder sets it up: one entry, shown, 400 x 200.
    static std::shared_ptr<ColorSelector> CreateShown(std::string file, int pickerFlags = kDefaultPickerFlags);
    // "color.txt" in the desktop folder; empty when there is none.
    static std::string DesktopColourFile();
    // One line per entry: name " : " lower-case hex ARGB without leading zeros.
    static std::string FormatColours(const std::vector<Entry>& entries);

    void ShowCurrentEntry();
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    bool keyPressed(const juce::KeyPress& key) override;
    // The close button hides the window; its owner deletes it.
    void closeButtonPressed() override;
    // Writes the list; false (and nothing written) when the file cannot be replaced.
    bool SaveColours() const;

    std::vector<Entry> mEntries;
    std::int32_t mCurrentIndex = -1;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    bool IsValidIndex() const;
    juce::Colour StoredColour(juce::Colour colour) const;

    int mPickerFlags;
    juce::ColourSelector mPicker;
    std::string mFile;
    boost::signals2::signal<void()> mColorChanged;
};
} // namespace Veloran::JuceVeloranLib
