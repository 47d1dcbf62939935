#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib::LumoraShared
{
// The "split" flag of a key map view, from the element or its predefined style.
bool ReadKeyMapSplit(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context);

// A simplified keyboard of six octaves, or three with "split" ("keymapkbd"),
// labelled from the first octave its discrete parameter names; a horizontal
// drag of whole octave widths steps the parameter. Message thread.
class KeyMapKBD : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    KeyMapKBD(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t id,
              bool split);
    ~KeyMapKBD() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t id) override;
    void UpdateAfterChildrenLoading() override;
    // The keys over the drawable's background.
    void PaintBackground(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    int GetOctaveCount() const { return mSplit ? 3 : 6; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::uint32_t mId;
    bool mSplit = false;
    int mFirstOctave = 0;
    juce::Point<int> mLastMouse;
    juce::Point<int> mPressScreen;
    bool mDragging = false;
};
} // namespace Veloran::JuceVeloranLib::LumoraShared
