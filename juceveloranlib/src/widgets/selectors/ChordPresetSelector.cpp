/*
 * Links one preset parameter with up to 25 note parameters, in both directions. Create reads the
 * parameter ids and titles from the GUI node, and the constructor sorts them by title into slots,
 * slot 0 for the preset and slot k for note k - 1. From then on UpdateViewFromModel drives the
 * rest: a change in slot 0 writes the notes, a change in another slot updates the stored custom
 * chord and may switch the preset. The mApplying flag keeps the selector's own writes from being
 * taken for edits.
 */
#include "juceveloranlib/src/widgets/selectors/ChordPresetSelector.h"

#include "basictools/CException.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kPresetName = "ChordSelected";
constexpr const char* kNoteName = "ChordNote";

const std::array<std::bitset<ChordPresetSelector::kNotes>, ChordPresetSelector::kPresets> MakeChords()
{
    using Bits = std::bitset<ChordPresetSelector::kNotes>;
    // The rightmost character is bit 0, the played note. In the second chord the ones are bits 0,
    // 7, 12 and 19, so it sounds the fifth, the octave and the fifth above that.
    return {Bits("0000000000001000000000001"), Bits("0000010000001000010000001"), Bits("0000010100001000010100001"),
            Bits("0000010001001000010001001"), Bits("0010010001000010010001001"), Bits("0010010000100000010001001"),
            Bits("0010010100100010000101001"), Bits("0000010010001000010010001"), Bits("0100010010001100010010001"),
            Bits("0100010000100000010010001"), Bits("0100010100100100000110001")};
}
} // namespace

const std::array<std::bitset<ChordPresetSelector::kNotes>, ChordPresetSelector::kPresets> ChordPresetSelector::kChords =
    MakeChords();

ChordPresetSelector::ChordPresetSelector(const std::string& title, UI::IParameterControllerGenerator* generator,
                                         const std::vector<std::uint32_t>& ids, const std::vector<std::string>& names)
    : NonVisualAction(title), IViewControlled(generator, ids, nullptr)
{
    if (ids.size() < kNotes + 1)
        VELORAN_THROW("[ChordPresetSelector] PresetLoading, chord preset param and chord notes param must be defined "
                      "in the action");
    // Slots must start as kNoParam, since a title that matches nothing leaves its slot untouched.
    // When two parameters share a title, the later one wins.
    mSlots.fill(kNoParam);
    // The names are the titles the GUI gave the parameters, position by position.
    for (std::size_t position = 0; position < names.size() && position < ids.size(); ++position)
    {
        const std::string& name = names[position];
        if (name == kPresetName)
            mSlots[0] = ids[position];
        for (int k = 1; k <= kNotes; ++k)
            if (name == kNoteName + std::to_string(k))
                mSlots[static_cast<std::size_t>(k)] = ids[position];
    }
}

std::unique_ptr<ChordPresetSelector> ChordPresetSelector::Create(const XmlTools::Node* node, const std::string& title,
                                                                 UI::UIBuilder& builder)
{
    const UI::ParametersAttributes params = ActionSupport::ReadParameters(node, title, builder);
    const std::vector<std::uint32_t> ids = ActionSupport::ParameterIds(params, title);
    return std::make_unique<ChordPresetSelector>(title, builder.GetBuildContext().mControllerGenerator, ids,
                                                 params.mTitles);
}

int ChordPresetSelector::SlotOf(std::uint32_t paramId) const
{
    // Unbound slots hold kNoParam, so without this test that id would match the first of them.
    if (paramId == kNoParam)
        return -1;
    for (std::size_t slot = 0; slot < mSlots.size(); ++slot)
        if (mSlots[slot] == paramId)
            return static_cast<int>(slot);
    return -1;
}

void ChordPresetSelector::SetNote(int note, float value)
{
    // A note the GUI did not bind is left out.
    const std::uint32_t id = mSlots[static_cast<std::size_t>(note + 1)];
    if (id != kNoParam)
        ActionSupport::EditValue(*this, id, value, false);
}

void ChordPresetSelector::UpdateViewFromModel(std::uint32_t paramId)
{
    const int slot = SlotOf(paramId);
    // The slot test comes first, so no controller is asked for an id that is not bound here.
    // mApplying turns away notifications caused by the writes below.
    if (slot < 0 || mApplying || GetParameterController(paramId).IsLoadingPreset())
        return;
    mApplying = true;
    if (slot == 0)
    {
        const std::int32_t preset = GetParameterController(paramId).GetDiscreteValueIndex();
        for (int k = 0; k < kNotes; ++k)
        {
            // Index 11 has no entry in kChords, which ends at 10, so it is handled before the
            // table is read. Before a custom chord is stored, mCustom is all zero and this
            // switches the bound notes off. Other indexes outside the table change nothing.
            if (preset == kCustomPreset)
                SetNote(k, mCustom[static_cast<std::size_t>(k)]);
            else if (preset >= 0 && preset < kPresets)
                SetNote(k, kChords[static_cast<std::size_t>(preset)][static_cast<std::size_t>(k)] ? 1.0f : 0.0f);
        }
    }
    else if (mSlots[0] != kNoParam)
    {
        // Already on the custom preset, the other notes are stored, so one value is enough. Coming
        // from preset 1 (notes 0, 7, 12, 19) with note 4 just switched on, the other branch stores
        // 0, 4, 7, 12 and 19.
        if (GetParameterController(mSlots[0]).GetDiscreteValueIndex() == kCustomPreset)
            mCustom[static_cast<std::size_t>(slot - 1)] = GetParameterController(paramId).GetValue();
        else
        {
            // The chord as it is now, the edited note included, before the
            // preset changes: the change would otherwise bring the old custom chord.
            for (int k = 0; k < kNotes; ++k)
            {
                const std::uint32_t id = mSlots[static_cast<std::size_t>(k + 1)];
                mCustom[static_cast<std::size_t>(k)] = id != kNoParam ? GetParameterController(id).GetValue() : 0.0f;
            }
            ActionSupport::EditValue(*this, mSlots[0], 1.0f, false);
        }
    }
    mApplying = false;
}
} // namespace Veloran::JuceVeloranLib
