/*
 * Keeps a slot's polyphony and unison within the voice maximum an action file sets for an
 * instrument, and shows the resulting voice count in a display parameter. Create parses the
 * element into a table of limits keyed by instrument; SetInstrument drops the old listeners,
 * resolves the new record's parameter names to ids and voice lists, then runs Update or, without a
 * usable polyphony parameter, writes the maximum to a reserved parameter. Later parameter changes
 * come in through ParamChangedNotification and lead to Update or straight to ShowVoices. Update
 * leaves the user's stored values alone: it keeps the limited ones in members that
 * GetEngineOverrides hands out. Edits made here carry the limiter's own change source, by which
 * their notifications are recognised and dropped.
 */
#include "wrapperlib/src/actions/PolyLimiter.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/StringUtils.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/IParametersModifier.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Params/ReservedParamIdTable.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>

namespace Veloran::WrapperLib
{
namespace
{
constexpr const char* kCreateOrigin = "Veloran::WrapperLib::PolyLimiter::Create";

std::string ToLower(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII text.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// atoi from the first digit on, saturated instead of overflowing.
std::int32_t ReadVoiceCount(const std::string& text, std::size_t firstDigit)
{
    std::int32_t value = 0;
    const char* first = text.data() + firstDigit;
    // from_chars stops at the first character that is not a digit, so "8 voices" read from its 8
    // gives 8. On overflow it leaves value untouched, hence the separate saturation below.
    const auto result = std::from_chars(first, text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        return std::numeric_limits<std::int32_t>::max();
    return value;
}

// clamp(truncate(n * v), 0, n - 1); 0 for an empty list or NaN.
std::size_t IndexOf(std::size_t n, float value)
{
    if (n == 0)
        return 0;
    // With n = 4, a value of 0.5 gives 2, and 1.0 gives 4, which is clamped to 3. The negated
    // comparison below also catches NaN, and the -1 that CurrentFloat returns for an unavailable
    // parameter ends at index 0.
    const double scaled = std::trunc(static_cast<double>(n) * static_cast<double>(value));
    if (!(scaled > 0.0))
        return 0;
    if (scaled >= static_cast<double>(n - 1))
        return n - 1;
    return static_cast<std::size_t>(scaled);
}

// The highest index whose entry is at most x, scanning from the end; 0 when none is.
std::size_t LastNotAbove(const std::vector<std::int32_t>& list, std::int32_t x)
{
    // For {1, 2, 4, 8} and x = 5 the scan stops at index 2. It expects entries in ascending order;
    // among equal entries the last one wins.
    for (std::size_t i = list.size(); i > 0; --i)
    {
        if (list[i - 1] <= x)
            return i - 1;
    }
    return 0;
}

// idx / (n - 1), 0 when n - 1 is 0.
float Position(std::size_t index, std::size_t n)
{
    // IndexOf maps the result back to the same index: index 2 of 5 gives 0.5, and 5 * 0.5
    // truncates to 2.
    return n > 1 ? static_cast<float>(static_cast<double>(index) / static_cast<double>(n - 1)) : 0.0f;
}

// A missing attribute and an empty one both give an empty string, which callers take as "parameter
// not used". Variables are expanded with the action file's string constants.
std::string AttributeText(const XmlTools::Node* element, const char* name,
                          const std::map<std::string, std::string>& strings)
{
    const XmlTools::Attribute* attribute = element->first_attribute(name);
    if (attribute == nullptr)
        return std::string();
    return ExpandVariables(std::string(attribute->value(), attribute->value_size()), strings);
}

// The result 0 stands for "not found", so an instrument at table index 0 cannot be told from an
// unknown name. Create rejects 0, and SetInstrument treats it as no instrument.
std::int32_t FindInstrumentByName(const std::string& name)
{
    for (std::uint32_t i = 0; i < JuceVeloranLib::kInstrumentCount; ++i)
    {
        if (JuceVeloranLib::GetInstrumentName(i, true) == name)
            return static_cast<std::int32_t>(i);
    }
    return 0;
}
} // namespace

std::vector<std::int32_t> PolyLimiter::BuildVoiceList(const ItemList& items)
{
    std::vector<std::int32_t> voices;
    voices.reserve(items.mItems.size());
    // Exactly one entry is pushed per item, so an index into the voice list is also the item's
    // index. The word test comes before the digit test: "Mono 2" counts as 1 voice, not 2.
    for (std::size_t i = 0; i < items.mItems.size(); ++i)
    {
        const std::string& text = items.mItems[i];
        const std::string lower = ToLower(text);
        if (lower.find("mono") != std::string::npos || lower.find("legato") != std::string::npos)
        {
            voices.push_back(1);
            continue;
        }
        const std::size_t digit = text.find_first_of("0123456789");
        if (digit != std::string::npos)
        {
            voices.push_back(ReadVoiceCount(text, digit));
            continue;
        }
        // Items beyond the processor values use their own index, so a text without digits at index
        // 3 gives 4 voices. The largest value is kept as it is because adding 1 would overflow.
        const std::int32_t processorValue =
            i < items.mProcessorValues.size() ? items.mProcessorValues[i] : static_cast<std::int32_t>(i);
        voices.push_back(processorValue == std::numeric_limits<std::int32_t>::max() ? processorValue
                                                                                    : processorValue + 1);
    }
    return voices;
}

PolyLimiter::PolyLimiter(std::uint32_t slotId, const std::string& displayParam,
                         std::map<std::int32_t, InstrumentLimits> limits, const ActionComponent& component)
    : mSlotId(slotId), mComponent(component), mLimits(std::move(limits))
{
    // The change source has to be in place before any edit is made, since HandleNotification
    // compares against it to recognise the limiter's own edits. Without a host or a parameter
    // manager it stays -1.
    if (mComponent.mHost != nullptr)
        mOwnChangeSource = static_cast<ChangeSource>(mComponent.mHost->TakeChangeSource());
    else if (mComponent.mParamManager != nullptr)
        mOwnChangeSource =
            static_cast<ChangeSource>(mComponent.mParamManager->RegisterController(0xFFFFFFFFu, nullptr));
    // The display parameter is looked up in slot 0 whatever mSlotId is, and it is not listened to,
    // because the limiter only writes it.
    ReadVoiceList(0, displayParam, mDisplayParam, mDisplayVoices, false, false);
}

PolyLimiter::~PolyLimiter()
{
    // The parameter manager was given this object as a listener, so the registrations must end
    // before the object does.
    Unregister();
}

std::unique_ptr<PolyLimiter> PolyLimiter::Create(const ActionCreation& creation)
{
    const XmlTools::Node* element = creation.mElement;
    if (element == nullptr)
        throw CException("poly_limiter: no element", kCreateOrigin, __LINE__);
    const auto& numbers = creation.NumericConstants();
    const auto& strings = creation.StringConstants();

    // Read as a signed number so that a negative slot_id is rejected by the range check instead of
    // wrapping to a large slot. The default is the slot the action is created for.
    const std::int32_t slotId = ActionFileParsingHelper::GetAttributeOrDefault(
        "slot_id", element, nullptr, static_cast<std::int32_t>(creation.mSlot), numbers);
    // The component has a record for slots 0 to 2 only.
    if (slotId < 0 || static_cast<std::uint32_t>(slotId) >= kSlotCount)
        throw CException("[PolyLimiter] slot_id out of range: " + std::to_string(slotId) + " (slots 0 to 2)",
                         kCreateOrigin, __LINE__);
    const std::string displayParam = AttributeText(element, "poly_display_param", strings);

    std::map<std::int32_t, InstrumentLimits> limits;
    for (const XmlTools::Node* child = element->first_node("instrument"); child != nullptr;
         child = child->next_sibling("instrument"))
    {
        const XmlTools::Attribute* nameAttribute = child->first_attribute("name");
        if (nameAttribute == nullptr)
            throw CException("Attribute (name) required not defined", kCreateOrigin, __LINE__);
        const std::string name =
            ExpandVariables(std::string(nameAttribute->value(), nameAttribute->value_size()), strings);
        const std::int32_t instrument = FindInstrumentByName(name);
        if (instrument == 0)
            throw CException("poly_limiter: Unknown instrument \"" + name + "\".", kCreateOrigin, __LINE__);

        // A second element for the same instrument replaces the whole earlier record, except that
        // an inversion set before is carried over.
        InstrumentLimits& record = limits[instrument];
        const bool wasInverted = record.mPolyOnInverted;
        record = InstrumentLimits();
        record.mMaxVoices = ActionFileParsingHelper::GetAttributeOrDefault("max_voices", child, nullptr, 0, numbers);
        // A negative maximum would reach the engine as a negative limit; it means no limit.
        if (record.mMaxVoices < 0)
        {
            VLOG("description", kLogError, "poly_limiter: max_voices ", record.mMaxVoices, " of ", name,
                 " taken as 0 (no limit)");
            record.mMaxVoices = 0;
        }
        record.mPolyParam = AttributeText(child, "poly_param", strings);
        record.mPolyOnParam = AttributeText(child, "poly_on_param", strings);
        // poly_off_param is only a fallback for a missing or empty poly_on_param. Its meaning is
        // reversed, so ShowVoices then takes a value of 0.5 or more as polyphony off.
        if (record.mPolyOnParam.empty() && child->first_attribute("poly_off_param") != nullptr)
        {
            record.mPolyOnParam = AttributeText(child, "poly_off_param", strings);
            record.mPolyOnInverted = true;
        }
        record.mPolyOnInverted = record.mPolyOnInverted || wasInverted;
        record.mUnisonParam = AttributeText(child, "unison_param", strings);
        record.mUnisonOnParam = AttributeText(child, "unison_on_param", strings);
        record.mOutputParam = AttributeText(child, "output_poly_param", strings);
        // Given in thousandths: SetInstrument writes 500 as 0.5, and writes nothing for 0 or less.
        record.mBudget = ActionFileParsingHelper::GetAttributeOrDefault("budget", child, nullptr, 0, numbers);
    }

    return std::make_unique<PolyLimiter>(static_cast<std::uint32_t>(slotId), displayParam, std::move(limits),
                                         creation.mComponent);
}

// The name is looked up for the instrument the modifier reports for the slot, not for
// mCurrentInstrument, so the modifier must already know the new instrument when SetInstrument
// runs.
ParamId PolyLimiter::ResolveInSlot(std::uint32_t slot, const std::string& name) const
{
    IParametersModifier* modifier = mComponent.mParametersModifier;
    if (modifier == nullptr || slot >= kSlotCount)
        return kUnknownParamId;
    const auto id =
        modifier->mInstrumentParamDescProxy.GetParamIdFromNameInSlot(modifier->GetSlotInstrumentId(slot), slot, name);
    return id ? *id : kUnknownParamId;
}

void PolyLimiter::Listen(ParamId id)
{
    if (mComponent.mParamManager == nullptr)
        return;
    // The id is recorded with the registration so that Unregister can undo it later, whether or
    // not a reference to the parameter becomes valid.
    mComponent.mParamManager->RegisterParamListener(id, this);
    mRegistrations.push_back(id);
}

float PolyLimiter::CurrentFloat(ParamId id) const
{
    // The -1 reads as "off" in the tests against 0.5 and as the first entry in IndexOf.
    if (mComponent.mParametersModifier == nullptr || id == kUnknownParamId)
        return -1.0f;
    return mComponent.mParametersModifier->GetParamValue(id);
}

// outId is written only on success. A true result also means that the parameter manager exists,
// which the callers rely on when they call performEdit without a check of their own.
bool PolyLimiter::FindReservedInternal(unsigned position, ParamId& outId) const
{
    IParamManager* manager = mComponent.mParamManager;
    if (manager == nullptr || mSlotId >= kSlotCount || !manager->HasReservedInternalParam(position, mSlotId))
        return false;
    outId = manager->GetReservedInternalParamInterface(position, mSlotId).GetId();
    return true;
}

// Sets ref only at the very end, once the list has at least one entry. Update and
// HandleNotification depend on this: they index a list, or take its front, after checking nothing
// but the reference's valid flag.
void PolyLimiter::ReadVoiceList(std::uint32_t slot, const std::string& name, ParamRef& ref,
                                std::vector<std::int32_t>& list, bool requireInternal, bool listen)
{
    ref.Reset();
    list.clear();
    if (name.empty())
        return;
    const ParamId id = ResolveInSlot(slot, name);
    if (id == kUnknownParamId)
        return;
    // Checked before Listen, so a rejected parameter leaves no registration behind. Only slot 0 is
    // restricted; in other slots any resolved id is accepted.
    if (requireInternal && slot == 0 && !IsInternalParamId(id))
        throw CException("PolyLimiter must be used with internal parameters only param:" + name,
                         "Veloran::WrapperLib::PolyLimiter::ReadVoiceList", __LINE__);
    // Registration comes before the type and item checks, so a parameter that fails them still
    // sends notifications, although its reference stays invalid.
    if (listen)
        Listen(id);
    if (mComponent.mParamManager == nullptr)
        return;
    const ParameterDescriptor& descriptor = mComponent.mParamManager->GetParamDescriptor(id);
    if (descriptor.mType != kParamTypeDiscrete)
    {
        VLOG("parameters", kLogError, "PolyLimiter : parameter ", name, " in slot ", slot, " should be discrete");
        return;
    }
    list = BuildVoiceList(descriptor.GetItemList());
    // A discrete parameter without items gives no voice count to read.
    if (list.empty())
    {
        VLOG("parameters", kLogError, "PolyLimiter : parameter ", name, " in slot ", slot, " has no items");
        return;
    }
    ref.Set(id);
}

// The voice lists keep their old contents; the cleared valid flags are what stops their use. The
// display reference is left alone because it is read once, in the constructor, and does not depend
// on the instrument.
void PolyLimiter::Unregister()
{
    if (mComponent.mParamManager != nullptr)
    {
        for (const ParamId id : mRegistrations)
            mComponent.mParamManager->UnregisterParamListener(id, this);
    }
    mRegistrations.clear();
    mUnisonKnown = false;
    mPolyParam.Reset();
    mPolyOnParam.Reset();
    mUnisonParam.Reset();
    mUnisonOnParam.Reset();
    mOutputParam.Reset();
}

int PolyLimiter::SetInstrument(std::int32_t instrument)
{
    // Old listeners and references go first, also for instrument 0, so that nothing of the
    // previous instrument can trigger or feed an update.
    Unregister();
    mCurrentInstrument = instrument;
    if (instrument == 0)
        return 0;

    const auto found = mLimits.find(instrument);
    if (found != mLimits.end())
    {
        const InstrumentLimits& record = found->second;
        ReadVoiceList(mSlotId, record.mPolyParam, mPolyParam, mPolyVoices, true, true);
        ReadVoiceList(mSlotId, record.mUnisonParam, mUnisonParam, mUnisonVoices, false, true);
        // An on/off parameter needs no voice list, as it is only compared with 0.5. It is
        // therefore resolved here directly instead of through ReadVoiceList.
        if (!record.mPolyOnParam.empty())
        {
            const ParamId id = ResolveInSlot(mSlotId, record.mPolyOnParam);
            if (id != kUnknownParamId)
            {
                Listen(id);
                mPolyOnParam.Set(id);
                mPolyOnInverted = record.mPolyOnInverted;
            }
        }
        if (!record.mUnisonOnParam.empty())
        {
            const ParamId id = ResolveInSlot(mSlotId, record.mUnisonOnParam);
            if (id != kUnknownParamId)
            {
                Listen(id);
                mUnisonOnParam.Set(id);
            }
        }
        if (!record.mOutputParam.empty())
            ReadVoiceList(mSlotId, record.mOutputParam, mOutputParam, mOutputVoices, false, true);
        else
            mOutputVoices.clear();
        mMaxVoices = record.mMaxVoices;
        ParamId budgetId = kUnknownParamId;
        if (record.mBudget > 0 && FindReservedInternal(kReservedInternalPolyBudget, budgetId))
            mComponent.mParamManager->performEdit(mOwnChangeSource, budgetId,
                                                  ParamValue(static_cast<float>(record.mBudget * 0.001)));
    }

    if (mPolyParam.mValid)
    {
        // A value of -1 differs from any ordinary parameter value, so the Update that follows
        // sends the polyphony parameter again even if its value equals the one of the previous
        // instrument. It also keeps the polyphony override disabled until Update has stored a
        // result.
        mLastPolyValue = -1.0f;
        Update();
        return 0;
    }
    ParamId limiterId = kUnknownParamId;
    // With no polyphony parameter to limit, the maximum itself is passed on as a fraction of 512:
    // 16 voices become 0.03125.
    if (FindReservedInternal(kReservedInternalPolyLimiter, limiterId))
        mComponent.mParamManager->performEdit(mOwnChangeSource, limiterId,
                                              ParamValue(static_cast<float>(mMaxVoices / 512.0)));
    mLastPolyValue = static_cast<float>(mMaxVoices);
    if (!mOutputParam.mValid)
        ShowVoices(mMaxVoices);
    return 0;
}

void PolyLimiter::ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source)
{
    // Nothing thrown here may leave the notifier.
    try
    {
        HandleNotification(id, value, source);
    }
    catch (const std::exception& error)
    {
        VLOG("parameters", kLogError, "[PolyLimiter] change of parameter ", id, " not applied: ", error.what());
    }
    catch (...)
    {
        VLOG("parameters", kLogError, "[PolyLimiter] change of parameter ", id, " not applied");
    }
}

void PolyLimiter::HandleNotification(ParamId id, const ParamValue& value, ChangeSource source)
{
    // Update and ShowVoices edit parameters themselves. If those edits were handled like a user's,
    // an update could set off another one.
    if (source == mOwnChangeSource)
        return;
    if (mOutputParam.mValid && id == mOutputParam.Id())
    {
        // The output parameter reports a voice count directly, so it only refreshes the display.
        // With the list {1, 2, 4, 8}, a value of 0.5 selects index 2 and shows 4 voices; a value
        // that is not a float selects the first entry.
        const float v = value.IsFloat() ? value.GetFloat() : 0.0f;
        ShowVoices(mOutputVoices[IndexOf(mOutputVoices.size(), v)]);
        return;
    }
    // The notified value is not used. Update reads the parameters again, because the limits depend
    // on polyphony and unison together.
    Update();
}

void PolyLimiter::Update()
{
    if (!mPolyParam.mValid)
        return;
    const float vP = CurrentFloat(mPolyParam.Id());
    const std::size_t nP = mPolyVoices.size();
    std::int32_t polyVoices = mPolyVoices[IndexOf(nP, vP)];
    // An instrument without a unison switch counts as having unison on.
    const bool unisonOn = !mUnisonOnParam.mValid || CurrentFloat(mUnisonOnParam.Id()) >= 0.5f;
    std::int32_t unisonVoices = 1;

    if (mUnisonParam.mValid)
    {
        const float previousActive = mUnisonActive;
        mUnisonActive = unisonOn ? 1.0f : 0.0f;
        const float previousUnison = mLastUnisonValue;
        mLastUnisonValue = CurrentFloat(mUnisonParam.Id());
        if (unisonOn)
        {
            const std::size_t nU = mUnisonVoices.size();
            unisonVoices = mUnisonVoices[IndexOf(nU, mLastUnisonValue)];
            if (mMaxVoices > 0 && mMaxVoices < unisonVoices)
            {
                // If even the first unison entry is above the maximum and there is a switch,
                // unison is treated as off. With the list {8, 16} and a maximum of 4, the
                // unison-on override becomes 0 and each note counts as one voice.
                if (mUnisonVoices.front() > mMaxVoices && mUnisonOnParam.mValid)
                {
                    mUnisonActive = 0.0f;
                    unisonVoices = 1;
                }
                else
                {
                    mLastUnisonValue = Position(LastNotAbove(mPolyVoices, mMaxVoices), nU);
                }
            }
        }
        // The flag and the new values are set before the parameters are sent again, so overrides
        // read during those edits are already the new ones.
        mUnisonKnown = true;
        if (mLastUnisonValue != previousUnison)
            ResendParam(mUnisonParam.Id());
        if (mUnisonOnParam.mValid && mUnisonActive != previousActive)
            ResendParam(mUnisonOnParam.Id());
    }

    float newPolyValue = vP;
    if (mMaxVoices > 0)
    {
        // An item text "0" gives no voice; it must not divide by zero.
        const std::int32_t divisor = std::max(unisonVoices, 1);
        // The number of notes that fit: a maximum of 16 with 4 unison voices leaves 4, and with 6
        // it leaves 2 after truncation. It is at least 1, so an entry of one voice is never
        // reduced.
        const std::int32_t g = divisor < mMaxVoices ? mMaxVoices / divisor : 1;
        if (polyVoices > g)
        {
            // With the list {1, 2, 4, 8, 16}, 8 selected and g = 4, index 2 is taken and the
            // limited value is 2 / 4 = 0.5. When only one note fits, the first entry is used; the
            // search would give the last one-voice entry, such as a legato item after a mono one.
            const std::size_t index = g < 2 ? 0 : LastNotAbove(mPolyVoices, g);
            polyVoices = mPolyVoices[index];
            newPolyValue = Position(index, nP);
        }
    }
    if (newPolyValue != mLastPolyValue)
    {
        // Stored before the edit so that GetEngineOverrides already returns the new value while
        // the edit is being processed.
        mLastPolyValue = newPolyValue;
        ResendParam(mPolyParam.Id());
    }
    else
    {
        mLastPolyValue = newPolyValue;
    }
    // With a valid output parameter the display follows that parameter's notifications instead.
    if (!mOutputParam.mValid)
        ShowVoices(polyVoices);
}

std::array<PolyLimiter::EngineOverride, 3> PolyLimiter::GetEngineOverrides() const
{
    std::array<EngineOverride, 3> overrides;
    // A value is known once an update has computed it for this instrument;
    // without a usable polyphony parameter no update runs, and the engine
    // gets the parameters' own values.
    overrides[0] = {mPolyParam.mValid && mLastPolyValue >= 0.0f, mPolyParam.Id(), mLastPolyValue};
    // The ids and values are filled in even for disabled entries, and an invalid reference gives
    // the id 0xFFFFFFFF, so a reader must check mEnabled first.
    overrides[1] = {mUnisonKnown, mUnisonParam.Id(), mLastUnisonValue};
    overrides[2] = {mUnisonKnown && mUnisonOnParam.mValid, mUnisonOnParam.Id(), mUnisonActive};
    return overrides;
}

void PolyLimiter::ResendParam(ParamId id)
{
    if (mComponent.mParamManager == nullptr)
        return;
    // Writes back the value the parameter already has, not the limited one. The user's choice thus
    // survives and applies again once the limit allows it; the limited value is found only in
    // GetEngineOverrides.
    mComponent.mParamManager->performEdit(mOwnChangeSource, id, ParamValue(CurrentFloat(id)));
}

void PolyLimiter::ShowVoices(std::int32_t voices)
{
    if (!mDisplayParam.mValid || mComponent.mParamManager == nullptr)
        return;
    // With polyphony switched off one voice is shown, whatever count the caller passed.
    if (mPolyOnParam.mValid)
    {
        const bool above = CurrentFloat(mPolyOnParam.Id()) >= 0.5f;
        const bool on = mPolyOnInverted ? !above : above;
        if (!on)
            voices = 1;
    }
    // A count missing from the display list is shown as the next lower entry: 6 voices in {1, 2,
    // 4, 8, 16} select index 2, which is position 0.5. The comparison below skips the edit when
    // the display already holds that position.
    const float f = Position(LastNotAbove(mDisplayVoices, voices), mDisplayVoices.size());
    if (CurrentFloat(mDisplayParam.Id()) != f)
        mComponent.mParamManager->performEdit(mOwnChangeSource, mDisplayParam.Id(), ParamValue(f));
}

// Exceptions thrown by Create for a faulty element pass through to the caller.
std::unique_ptr<PolyLimiter> CreatePolyLimiter(const ActionCreation& creation)
{
    return PolyLimiter::Create(creation);
}
} // namespace Veloran::WrapperLib
