/*
 * Limits the poly voice parameter while unison is active, by reacting to updates of its bound
 * parameters. Create checks the definition and fills the voice lists; afterwards
 * UpdateViewFromModel turns an update into stored state and calls Constrain, which works out the
 * limit, lowers the parameter through SetPolyStep and signals which choices are disabled. The
 * current and remembered voice counts carry state between calls: they differ after a lowering, and
 * that difference triggers the restore when unison goes off. While IsBusy reports a preset load,
 * neither lowering nor restoring takes place.
 */
#include "juceveloranlib/src/actions/UnisonPolyConstrainer.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/actions/ParameterData.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace Veloran::JuceVeloranLib
{
// Reads ids[0] to ids[3] unchecked, so the caller must pass at least four; Create tests the count
// first.
UnisonPolyConstrainer::UnisonPolyConstrainer(UI::IParameterControllerGenerator* generator, const std::string& title,
                                             const std::vector<std::uint32_t>& ids, IPresetManager* presetManager)
    : NonVisualAction(title), IViewControlled(generator, ids, nullptr), mPolyMode(ids[0]), mUnisonVoicesParam(ids[1]),
      mPolyVoicesParam(ids[2]), mUnisonSwitch(ids[3]), mPresetManager(presetManager)
{
    RegisterSignal("DisableItem", &mDisableItem);
}

bool UnisonPolyConstrainer::ItemNumber(const std::string& text, int& number)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol reports overflow only through errno and does not clear it on success, so an old
    // ERANGE would reject a good number.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    // The INT limits matter where long is wider than int: 3000000000 fits such a long but not an
    // int. On failure number stays untouched.
    if (end == begin || errno == ERANGE || value > INT_MAX || value < INT_MIN)
        return false;
    number = static_cast<int>(value);
    return true;
}

std::unique_ptr<UnisonPolyConstrainer> UnisonPolyConstrainer::Create(const XmlTools::Node* node,
                                                                     const std::string& title, UI::UIBuilder& builder)
{
    const std::vector<std::uint32_t> ids =
        ActionSupport::ParameterIds(ActionSupport::ReadParameters(node, title, builder), title);
    if (ids.size() != 4)
        VELORAN_THROW("[UnisonPolyConstrainer] " + title +
                      " needs 4 parameters (poly mode, unison voices, poly "
                      "voices, unison switch), not " +
                      std::to_string(ids.size()) + ".");
    auto action = std::make_unique<UnisonPolyConstrainer>(builder.GetBuildContext().mControllerGenerator, title, ids,
                                                          builder.GetPresetManager());
    UI::IParameterController& unison = action->GetParameterController(ids[1]);
    const std::int32_t steps = unison.GetParamNbDiscreteValues();
    if (steps <= 0)
        VELORAN_THROW("[UnisonPolyConstrainer] Unison voices parameter must be discrete.");
    const std::vector<std::string> names = ReadItemNames(unison);
    // The parameter's step indexes this list directly, so each step needs its own entry.
    if (names.size() != static_cast<std::size_t>(steps))
        VELORAN_THROW("[UnisonPolyConstrainer] Unison voices list must have as many elements as unison voices "
                      "parameters discrete values.");
    std::vector<int> unisonVoices;
    for (const std::string& name : names)
    {
        int number = 0;
        if (!ItemNumber(name, number))
            VELORAN_THROW("[UnisonPolyConstrainer] Error converting unison voices parameter list to number, ensure "
                          "strings can be cast to integers.");
        unisonVoices.push_back(number);
    }
    action->SetUnisonVoiceList(std::move(unisonVoices));
    action->SetInvertPolyMode(ActionSupport::BoolAttribute(node, "invert-poly-mode", title, builder, false));
    std::string text;
    if (ActionSupport::Attribute(node, "poly-voices", text))
    {
        std::vector<int> voices;
        for (const std::string& piece : ActionSupport::Split(text, ','))
            voices.push_back(ActionSupport::PlainInt(piece));
        action->SetPolyVoices(std::move(voices));
    }
    return action;
}

void UnisonPolyConstrainer::SetPolyVoices(std::vector<int> voices)
{
    // Constrain and UpdateViewFromModel use front(), back() and size() - 1 without a check, so the
    // list must never become empty.
    if (voices.empty())
        VELORAN_THROW("[UnisonPolyConstrainer] " + mName + ": empty poly-voices list.");
    // Constrain needs ascending order, and positions are parameter steps: "8,2,4" becomes 2, 4, 8,
    // and step 0 then means 2 voices.
    std::sort(voices.begin(), voices.end());
    mPolyVoiceList = std::move(voices);
}

bool UnisonPolyConstrainer::IsBusy() const
{
    return mPresetManager != nullptr && (mPresetManager->IsLoadingPreset() || mPresetManager->IsLoadingPresetOrState());
}

void UnisonPolyConstrainer::SetPolyStep(std::size_t index)
{
    const std::size_t n = mPolyVoiceList.size();
    // Spreads the positions over 0 to 1: with 10 choices, index 7 gives 7/9, about 0.78. A single
    // choice gives 0 instead of dividing by zero.
    const float value = n > 1 ? static_cast<float>(index) / static_cast<float>(n - 1) : 0.0f;
    ActionSupport::EditValue(*this, mPolyVoicesParam, value, false);
}

void UnisonPolyConstrainer::UpdateViewFromModel(std::uint32_t paramId)
{
    if (paramId == mPolyMode)
    {
        const float value = GetParameterController(paramId).GetValue();
        mPolyActive = mInvertPolyMode ? !(value >= 0.5f) : value > 0.0f;
        Constrain(false);
        return;
    }
    if (paramId == mPolyVoicesParam)
    {
        const std::size_t step = static_cast<std::size_t>(ActionSupport::StepOf(GetParameterController(paramId)));
        // A step past the list's end counts as its last entry.
        const int voices = mPolyVoiceList[std::min(step, mPolyVoiceList.size() - 1)];
        // Both counts take the reported choice, so nothing is left to restore until Constrain
        // lowers the current one again.
        mCurrentPolyVoices = mRememberedPolyVoices = voices;
        mPolyVoicesKnown = true;
        Constrain(false);
        return;
    }
    if (paramId == mUnisonVoicesParam || paramId == mUnisonSwitch)
    {
        const bool busy = IsBusy();
        UI::IParameterController& controller = GetParameterController(paramId);
        if (paramId == mUnisonVoicesParam)
        {
            const auto step = static_cast<std::size_t>(ActionSupport::StepOf(controller));
            // A step without a list entry counts as one voice, which the next line treats as
            // unison off.
            mUnisonVoices = step < mUnisonVoiceList.size() ? mUnisonVoiceList[step] : 1;
            mUnisonActive = mUnisonVoices != 1;
        }
        else
            mUnisonActive = controller.GetValue() > 0.5f;
        // Restores only a count that was lowered, and not during a preset load, where the edit
        // would interfere with the values being loaded.
        if (!mUnisonActive && !busy && mPolyVoicesKnown && mRememberedPolyVoices != mCurrentPolyVoices)
        {
            mCurrentPolyVoices = mRememberedPolyVoices;
            const auto found = std::find(mPolyVoiceList.begin(), mPolyVoiceList.end(), mRememberedPolyVoices);
            SetPolyStep(found == mPolyVoiceList.end() ? mPolyVoiceList.size() - 1
                                                      : static_cast<std::size_t>(found - mPolyVoiceList.begin()));
        }
        // Outside a preset load a unison change is applied even with poly mode off; during one,
        // Constrain returns at once.
        Constrain(!busy);
        return;
    }
    Constrain(false);
}

void UnisonPolyConstrainer::Constrain(bool force)
{
    if (!force && !(mPolyActive && !IsBusy()))
        return;
    const std::size_t n = mPolyVoiceList.size();
    // Unison voices of 0 or less would divide by zero: no limit then.
    const int limit = mUnisonVoices > 0 ? mPolyVoiceList.back() / mUnisonVoices : mPolyVoiceList.back();
    // This start value covers a limit equal to the largest choice, which the loop below cannot
    // match because it looks at pairs.
    std::size_t index = n - 1;
    int allowed = limit;
    // A limit below the smallest choice keeps the smallest one: the last
    // position would raise the voices to the largest choice.
    if (limit < mPolyVoiceList.front())
    {
        index = 0;
        allowed = mPolyVoiceList.front();
    }
    // Picks the largest choice within the limit. With the default list and 3 unison voices, 32 / 3
    // gives 10, which lies between 8 and 16, so index is 7 and allowed is 8.
    for (std::size_t i = 0; i + 1 < n; ++i)
        if (mPolyVoiceList[i] <= limit && limit < mPolyVoiceList[i + 1])
        {
            index = i;
            allowed = mPolyVoiceList[i];
            break;
        }
    if (mUnisonActive && mCurrentPolyVoices > allowed)
    {
        // The count must be saved before it is overwritten, as the restore looks it up in the
        // list.
        mRememberedPolyVoices = mCurrentPolyVoices;
        mCurrentPolyVoices = allowed;
        SetPolyStep(index);
    }
    // Every choice is signalled, with 0 as well as 1, so that choices disabled earlier become
    // available again. With index 7 of 10, positions 8 and 9 get 1.
    for (std::size_t j = 0; j < n; ++j)
        UI::EmitSignal(&mDisableItem, static_cast<int>(j), mUnisonActive && j > index ? 1 : 0);
}
} // namespace Veloran::JuceVeloranLib
