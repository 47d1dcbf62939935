#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/SoundDesignManager/ControllerSoundDesigner.h"
#include "juceveloranlib/src/SoundDesignManager/Window/DraggableListBox.h"
#include "juceveloranlib/src/SoundDesignManager/Window/SDLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
// The name a list takes from the file it was imported from: the file name
// without its last extension.
std::string ListNameFromPath(const std::string& path);

// An editable list of featured presets, saved to and read from an XML file
// of preset paths, with its statistics panel.
class FeaturedPresetList : public juce::Component, public juce::Button::Listener
{
public:
    FeaturedPresetList(ControllerSoundDesigner& controller, const std::string& name);
    ~FeaturedPresetList() override;

    // Replaces the items by the file's presets; false (the list unchanged)
    // when the file cannot be read.
    bool ImportList(const std::string& path);
    // Writes the items' paths (through a temporary file).
    bool ExportList(const std::string& path) const;

    void buttonClicked(juce::Button* button) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    InfoFeatured& GetPanel() { return mPanel; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    SDLookAndFeel mLookAndFeel;
    ControllerSoundDesigner& mController;
    InfoFeatured mPanel;
    juce::TextButton mImport{"Import"};
    juce::TextButton mExport{"Export"};
    juce::TextEditor mName;
    std::vector<PresetDataId> mItems;
    DraggableListBox mList;
    DraggableListBoxModel mModel;
    juce::TextButton mInfos{"Infos"};
};

// The "Featured" tab: the selected pack's presets, a working list and the
// featured list, with drag and drop between them.
class TabOrganize : public juce::Component,
                    public ObserverSoundDesigner,
                    public juce::DragAndDropContainer,
                    private juce::AsyncUpdater
{
public:
    explicit TabOrganize(ControllerSoundDesigner& controller);
    ~TabOrganize() override;

    void PackChanged() override {}
    void ModelChanged(std::int32_t currentTab) override;

    void paint(juce::Graphics& g) override;
    void resized() override;


private:
    VELORAN_TESTS_LOOK_INSIDE;
    void handleAsyncUpdate() override;

    ControllerSoundDesigner& mController;
    juce::DropShadow mShadow{juce::Colour(0xFF808080u), 3, {}};
    FeaturedPresetList mFeatured;
    FeaturedPresetList mCandidate;
    DraggableListBox mSource;
    DraggableListBoxModel mSourceModel;
};
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
