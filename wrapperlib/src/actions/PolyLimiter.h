#pragma once

#include "basictools/TestAccess.h"
#include "wrapperlib/src/Params/ItemList.h"
#include "wrapperlib/src/actions/ParamAction.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
struct ActionCreation;

// "poly_limiter": keeps the polyphony shown to the user consistent with a
// voice limit that depends on the instrument loaded in a slot. The component
// calls SetInstrument whenever the slot's processing is set up or its
// instrument changes.
class PolyLimiter : public IParamAction
{
public:
    // What an action file gives for one instrument.
    struct InstrumentLimits
    {
        std::string mPolyParam;
        std::string mPolyOnParam;
        std::string mUnisonParam;
        std::string mUnisonOnParam;
        std::string mOutputParam;
        std::int32_t mMaxVoices = 0;
        std::int32_t mBudget = 0;
        bool mPolyOnInverted = false;
    };

    struct ParamRef
    {
        std::int32_t mId = -1;
        bool mValid = false;

        ParamId Id() const { return static_cast<ParamId>(mId); }
        void Set(ParamId id)
        {
            mId = static_cast<std::int32_t>(id);
            mValid = true;
        }
        void Reset()
        {
            mId = -1;
            mValid = false;
        }
    };

    // Construction takes the limiter's own change source and reads the
    // display parameter's voice list in slot 0.
    PolyLimiter(std::uint32_t slotId, const std::string& displayParam, std::map<std::int32_t, InstrumentLimits> limits,
                const ActionComponent& component);
    ~PolyLimiter() override;

    // Throws Veloran::CException on a fault of the element.
    static std::unique_ptr<PolyLimiter> Create(const ActionCreation& creation);

    // The voices of each item: 1 for a text with "mono" or "legato" (any
    // case), else the number from the text's first digit on, else the item's
    // processor value + 1.
    static std::vector<std::int32_t> BuildVoiceList(const ItemList& items);

    // The slot whose record receives the limiter ("slot_id").
    std::uint32_t GetSlotId() const { return mSlotId; }

    // Listens to the instrument's parameters and applies its limits. Throws
    // when the polyphony parameter of slot 0 is host-visible.
    int SetInstrument(std::int32_t instrument);
    // Stops listening and marks every parameter reference invalid.
    void Unregister();

    void ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source) override;

    // The limited values the engine gets in place of the parameters' own, in
    // this order: polyphony, unison, unison on. An entry applies while enabled.
    struct EngineOverride
    {
        bool mEnabled = false;
        ParamId mId = 0xFFFFFFFFu;
        float mValue = 0.0f;
    };
    std::array<EngineOverride, 3> GetEngineOverrides() const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void ReadVoiceList(std::uint32_t slot, const std::string& name, ParamRef& ref, std::vector<std::int32_t>& list,
                       bool requireInternal, bool listen);
    void Update();
    void ResendParam(ParamId id);
    void ShowVoices(std::int32_t voices);
    void HandleNotification(ParamId id, const ParamValue& value, ChangeSource source);

    ParamId ResolveInSlot(std::uint32_t slot, const std::string& name) const;
    void Listen(ParamId id);
    float CurrentFloat(ParamId id) const;
    bool FindReservedInternal(unsigned position, ParamId& outId) const;

    std::uint32_t mSlotId = 0;
    ParamRef mDisplayParam;
    std::vector<std::int32_t> mDisplayVoices;
    ChangeSource mOwnChangeSource = -1;
    ActionComponent mComponent;
    std::map<std::int32_t, InstrumentLimits> mLimits;
    std::int32_t mCurrentInstrument = 0;
    ParamRef mPolyParam;
    ParamRef mPolyOnParam;
    std::vector<std::int32_t> mPolyVoices;
    float mLastPolyValue = 0.0f;
    float mLastUnisonValue = 0.0f;
    float mUnisonActive = 0.0f;
    // The unison values above were computed by an update for the current
    // instrument's references.
    bool mUnisonKnown = false;
    bool mPolyOnInverted = false;
    ParamRef mUnisonParam;
    ParamRef mUnisonOnParam;
    ParamRef mOutputParam;
    std::vector<std::int32_t> mOutputVoices;
    std::vector<std::int32_t> mUnisonVoices;
    std::int32_t mMaxVoices = 0;
    // Every id registered on, also those whose reference ended invalid.
    std::vector<ParamId> mRegistrations;
};
} // namespace Veloran::WrapperLib
