/*
 * Ties one EQ band to its parameters and turns their values into a magnitude per pixel column.
 * Construction sorts the declared ids into roles, picks the mappings and reads the starting
 * values. After that, edits come in through SetFreqAndGain and MoveQuality, and model changes
 * through UpdateViewFromModel; both update the plain values, recompute the magnitudes and tell the
 * owner. Edits also open parameter gestures, which stay open until EndGesture, so whoever drives
 * an edit must finish with that call.
 */
#include "juceveloranlib/src/widgets/eq/Band.h"

#include "basictools/CException.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "juceveloranlib/src/widgets/eq/EqResponse.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/eq/Band.cpp";
constexpr std::array<const char*, Band::kRoleCount> kRoleTitles = {"Freq", "Gain", "Q", "Active", "FreqControl"};

// Pairs titles with ids by position and leaves unknown titles out; if a title repeats, the last
// one wins. Titles Freq and Gain with ids 7 and 8 give 7, 8, none, none, 7, because FreqControl
// falls back to Freq.
std::array<std::uint32_t, Band::kRoleCount> RoleIds(const std::vector<std::uint32_t>& ids,
                                                    const std::vector<std::string>& titles)
{
    if (ids.size() > Band::kMaxParameters)
        throw CException("[MultiBandEQ] Too many parameters for a band.", kSource, __LINE__);
    std::array<std::uint32_t, Band::kRoleCount> roles;
    roles.fill(DeclarativeUI::IViewControlled::kNoParam);
    for (std::size_t i = 0; i < titles.size() && i < ids.size(); ++i)
        for (std::size_t role = 0; role < Band::kRoleCount; ++role)
            if (titles[i] == kRoleTitles[role])
                roles[role] = ids[i];
    for (const Band::Role role : {Band::kFreq, Band::kGain})
        if (roles[role] == DeclarativeUI::IViewControlled::kNoParam)
            throw CException(std::string("[MultiBandEQ] Unable to find mandatory parameter(s) : ") + kRoleTitles[role] +
                                 ".",
                             kSource, __LINE__);
    if (roles[Band::kFreqControl] == DeclarativeUI::IViewControlled::kNoParam)
        roles[Band::kFreqControl] = roles[Band::kFreq];
    return roles;
}

// Lists each id once, so a FreqControl that shares the Freq id is not bound twice: 7, 8, none,
// none, 7 becomes 7, 8.
std::vector<std::uint32_t> BoundIds(const std::array<std::uint32_t, Band::kRoleCount>& roles)
{
    std::vector<std::uint32_t> ids;
    for (const std::uint32_t id : roles)
        if (id != DeclarativeUI::IViewControlled::kNoParam && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    return ids;
}
} // namespace

// RoleIds runs twice because the base class needs the ids before mRoleIds exists.
Band::Band(int kind, Owner* owner, int index, DeclarativeUI::IParameterControllerGenerator* generator,
           DeclarativeUI::SmartComponent* component, const std::vector<std::uint32_t>& ids,
           const std::vector<std::string>& titles, bool defaultFreqMapping, bool defaultGainMapping,
           bool defaultQMapping)
    : IViewControlled(generator, BoundIds(RoleIds(ids, titles)), component), mKind(kind), mOwner(owner), mIndex(index),
      mRoleIds(RoleIds(ids, titles))
{
    using PotardMappingUtils::kMappingExponential;
    using PotardMappingUtils::kMappingLinear;
    // Without the default, the frequency mapping comes from FreqControl, the parameter that drags
    // write, while the value itself is read from Freq.
    mFreqMapping = defaultFreqMapping ? ParamMapping(20.0f, 20000.0f, kMappingExponential, 6.0f)
                                      : GetParameterController(mRoleIds[kFreqControl]).GetParamMapping();
    mGainMapping = defaultGainMapping ? ParamMapping(-15.0f, 15.0f, kMappingLinear, 1.0f)
                                      : GetParameterController(mRoleIds[kGain]).GetParamMapping();
    if (defaultQMapping)
        mQMapping = ParamMapping(0.1f, 2.0f, kMappingLinear, 1.0f);
    else if (HasRole(kQ))
        mQMapping = GetParameterController(mRoleIds[kQ]).GetParamMapping();
    mFrequency = mFreqMapping.NormalizedToMapped(ReadRole(kFreq));
    mGain = mGainMapping.NormalizedToMapped(ReadRole(kGain));
    // Without a Q or Active parameter the member defaults stay: quality 0.7 and switched on.
    if (HasRole(kQ))
        mQuality = mQMapping.NormalizedToMapped(ReadRole(kQ));
    if (HasRole(kActive))
        mOn = ReadRole(kActive) > 0.5f;
}

Band::~Band()
{
    EndGesture();
}

float Band::ReadRole(Role role)
{
    return GetParameterController(mRoleIds[role]).GetValue();
}

void Band::WriteRole(Role role, float normalized)
{
    const std::uint32_t id = mRoleIds[role];
    // The first write to an id opens its edit; later writes in the same gesture find the id in
    // mGesture and just set the value.
    if (std::find(mGesture.begin(), mGesture.end(), id) == mGesture.end())
    {
        GetParameterController(id).BeginEdit();
        mGesture.push_back(id);
    }
    // The band redraws itself: no notification back to it.
    SetParamValue(id, normalized, false);
}

void Band::EndGesture()
{
    // The list is emptied before any EndEdit runs, so a write made during those calls would start
    // a fresh gesture and not disturb this loop.
    const std::vector<std::uint32_t> touched = std::move(mGesture);
    mGesture.clear();
    for (const std::uint32_t id : touched)
        GetParameterController(id).EndEdit();
}

void Band::SetColumnFrequencies(const std::vector<double>& frequencies)
{
    mColumnFrequencies = frequencies;
    ComputeMagnitudes(false);
}

// Gives a linear factor, not decibels; an unknown kind gives 1.0, which leaves the owner's product
// unchanged.
double Band::MagnitudeAt(double frequency) const
{
    switch (mKind)
    {
    case kLowShelf:
        return EqResponse::AnalogLowShelf(frequency, mFrequency, mGain, mQuality);
    case kHighShelf:
        return EqResponse::AnalogHighShelf(frequency, mFrequency, mGain, mQuality);
    case kPeak:
        return EqResponse::AnalogPeak(frequency, mFrequency, mGain, mQuality);
    default:
        return 1.0;
    }
}

void Band::ComputeMagnitudes(bool tellOwner)
{
    mMagnitudes.resize(mColumnFrequencies.size());
    for (std::size_t i = 0; i < mColumnFrequencies.size(); ++i)
        mMagnitudes[i] = MagnitudeAt(mColumnFrequencies[i]);
    if (tellOwner)
        Changed();
}

void Band::Changed()
{
    if (mOwner != nullptr)
        mOwner->OnBandChanged(*this, mIndex);
}

void Band::SetFreqAndGain(double frequency, double gainDb)
{
    // std::clamp needs low <= high, so a mapping that runs downwards is put in order first. It
    // would also let NaN through, hence the separate test, which gives the low end.
    const auto clampTo = [](double value, const ParamMapping& mapping) {
        const double low = std::min(mapping.GetMin(), mapping.GetMax());
        const double high = std::max(mapping.GetMin(), mapping.GetMax());
        return std::isnan(value) ? low : std::clamp(value, low, high);
    };
    mFrequency = clampTo(frequency, mFreqMapping);
    mGain = clampTo(gainDb, mGainMapping);
    WriteRole(kFreqControl, mFreqMapping.MappedToNormalized(static_cast<float>(mFrequency)));
    WriteRole(kGain, mGainMapping.MappedToNormalized(static_cast<float>(mGain)));
    ComputeMagnitudes(true);
}

bool Band::MoveQuality(double delta)
{
    if (!HasRole(kQ))
        return false;
    // The step is taken on the normalised scale and stops at its ends: from 0.9, a delta of 0.25
    // gives 1.0.
    const float normalized = static_cast<float>(
        std::clamp(static_cast<double>(mQMapping.MappedToNormalized(static_cast<float>(mQuality))) + delta, 0.0, 1.0));
    mQuality = mQMapping.NormalizedToMapped(normalized);
    WriteRole(kQ, normalized);
    ComputeMagnitudes(true);
    return true;
}

void Band::UpdateViewFromModel(std::uint32_t paramId)
{
    const auto follow = [&](Role role, const ParamMapping& mapping, double& stored) {
        if (paramId != mRoleIds[role])
            return false;
        const double value = mapping.NormalizedToMapped(ReadRole(role));
        if (value == stored)
            return false;
        stored = value;
        return true;
    };
    bool changed = follow(kFreq, mFreqMapping, mFrequency);
    // follow stands left of the || so that it runs even when changed is already true.
    changed = follow(kGain, mGainMapping, mGain) || changed;
    if (HasRole(kQ))
        changed = follow(kQ, mQMapping, mQuality) || changed;
    if (HasRole(kActive) && paramId == mRoleIds[kActive])
    {
        const bool on = ReadRole(kActive) > 0.5f;
        changed = changed || on != mOn;
        mOn = on;
    }
    if (changed)
        ComputeMagnitudes(true);
}
} // namespace Veloran::JuceVeloranLib
