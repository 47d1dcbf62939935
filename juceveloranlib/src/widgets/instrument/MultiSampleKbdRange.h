#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib::Quillon
{
// A 128-key strip of the notes a multisample plays ("multisample-kbd-range"):
// the first run of playable notes shifted by the keyboard offset, its two
// ends labelled with their note names, and the keys being played lit.
// Message thread.
class MultiSampleKbdRange : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlledWithParamList
{
public:
    static constexpr const char* kElement = "multisample-kbd-range";
    enum Role
    {
        kPlayableNotes,
        kKbdOffset,
        kTuningMode,
        kNotePressed,
        kRoleCount
    };
    static const std::array<std::string, kRoleCount> kRoleNames;
    // Semitones by "kbd-offset" step.
    static constexpr std::array<int, 13> kOffsets = {-24, -19, -17, -12, -7, -5, 0, 5, 7, 12, 17, 19, 24};
    static constexpr int kNotes = 128;

    MultiSampleKbdRange(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                        const DeclarativeUI::ParamRoleSpecification& roles);
    static std::unique_ptr<MultiSampleKbdRange> Create(const XmlTools::Node* node, const std::string& name,
                                                       DeclarativeUI::UIBuilderContext& context);
    // "white-key-color", "black-key-color" and "range-box-size".
    void ReadAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context);

    static bool IsBlackKey(int note) { return ((0x54A >> (note % 12)) & 1) != 0; }

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void UpdateChildrenBounds() override;
    void PaintBackground(juce::Graphics& g) override;


    juce::Colour mWhiteKeyColour{0xFFFFFFFFu};
    juce::Colour mBlackKeyColour{0xFF000000u};
    float mRangeBoxSize = 0.0f;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    bool Bound(Role role) const { return mParamIds[static_cast<std::size_t>(role)] != kNoParam; }
    void UpdateRange();

    std::array<juce::Rectangle<float>, kNotes> mKeys;
    std::array<bool, kNotes> mPressed{};
    int mFirst = 0;
    int mLast = 0;
    int mOffset = 0;
};
} // namespace Veloran::JuceVeloranLib::Quillon
