#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/actions/ActionSupport.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// Keeps a chord preset parameter (titled "ChordSelected") and 25 note switches
// ("ChordNote1" .. "ChordNote25", note k+1 sounding k semitones above the
// played note) in step ("chordpresetselector"): a preset sets the switches
// from its chord, editing a switch makes the chord the custom preset (11),
// choosing the custom preset again brings the custom chord back. Changes
// while a preset loads are left alone. Message thread.
class ChordPresetSelector : public NonVisualAction, public UI::IViewControlled
{
public:
    static constexpr int kNotes = 25;
    static constexpr int kPresets = 11;
    static constexpr std::int32_t kCustomPreset = 11;
    // The chords of the presets, bit k set: note k sounds.
    static const std::array<std::bitset<kNotes>, kPresets> kChords;

    static constexpr const char* kElement = "chordpresetselector";

    // names: the parameters' titles in the GUI, in the order of ids.
    ChordPresetSelector(const std::string& title, UI::IParameterControllerGenerator* generator,
                        const std::vector<std::uint32_t>& ids, const std::vector<std::string>& names);

    // The instrument's builder makes it; no generic builder knows the element.
    static std::unique_ptr<ChordPresetSelector> Create(const XmlTools::Node* node, const std::string& title,
                                                       UI::UIBuilder& builder);

    void UpdateViewFromModel(std::uint32_t paramId) override;


private:
    VELORAN_TESTS_LOOK_INSIDE;
    // The slot (0 .. 25) of a bound parameter id, -1 for none.
    int SlotOf(std::uint32_t paramId) const;
    void SetNote(int note, float value);

    // Slot 0: the preset parameter; slot k: note k - 1. kNoParam when not bound.
    std::array<std::uint32_t, kNotes + 1> mSlots;
    std::array<float, kNotes> mCustom{};
    // While the selector writes the notes itself.
    bool mApplying = false;
};
} // namespace Veloran::JuceVeloranLib
