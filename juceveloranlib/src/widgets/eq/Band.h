#pragma once

#include "basictools/TestAccess.h"
#include "basictools/math/mapping/ParamMapping.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// One band of a multi-band EQ editor: bound to the band's own parameters
// ("Freq", "Gain", "Q", "Active", "FreqControl"), it keeps their values in
// plain units and the band's magnitude at every pixel column of its owner.
// Not a component. Message thread.
class Band : public DeclarativeUI::IViewControlled
{
public:
    enum Kind : int
    {
        kLowShelf = 0,
        kHighShelf = 1,
        kPeak = 2,
    };
    enum Role : std::size_t
    {
        kFreq = 0,
        kGain,
        kQ,
        kActive,
        kFreqControl,
        kRoleCount,
    };

    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void OnBandChanged(Band& band, int index) = 0;
    };

    static constexpr std::size_t kMaxParameters = 5;
    static constexpr double kDefaultQuality = 0.7;

    // ids and titles are the band's parameter declarations in order.
    Band(int kind, Owner* owner, int index, DeclarativeUI::IParameterControllerGenerator* generator,
         DeclarativeUI::SmartComponent* component, const std::vector<std::uint32_t>& ids,
         const std::vector<std::string>& titles, bool defaultFreqMapping, bool defaultGainMapping,
         bool defaultQMapping);
    ~Band() override;

    // The frequency of every pixel column; the magnitudes follow, without telling the owner.
    void SetColumnFrequencies(const std::vector<double>& frequencies);
    void ComputeMagnitudes(bool tellOwner);
    // Clamps both to their mappings' ranges and writes "FreqControl" and
    // "Gain" inside the band's current gesture.
    void SetFreqAndGain(double frequency, double gainDb);
    // Moves the quality by delta of its normalised range; false without a "Q".
    bool MoveQuality(double delta);
    // Closes the gesture that the band's writes opened.
    void EndGesture();

    void UpdateViewFromModel(std::uint32_t paramId) override;

    double GetFrequency() const { return mFrequency; }
    double GetGain() const { return mGain; }
    bool IsOn() const { return mOn; }
    bool HasRole(Role role) const { return mRoleIds[role] != kNoParam; }
    const std::vector<double>& GetMagnitudes() const { return mMagnitudes; }
    // The band's magnitude at a frequency, by its kind.
    double MagnitudeAt(double frequency) const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    float ReadRole(Role role);
    void WriteRole(Role role, float normalized);
    void Changed();

    int mKind;
    Owner* mOwner;
    int mIndex;
    std::array<std::uint32_t, kRoleCount> mRoleIds;
    ParamMapping mFreqMapping;
    ParamMapping mGainMapping;
    ParamMapping mQMapping;
    double mFrequency = 1000.0;
    double mGain = 0.0;
    double mQuality = kDefaultQuality;
    bool mOn = true;
    std::vector<double> mColumnFrequencies;
    std::vector<double> mMagnitudes;
    std::vector<std::uint32_t> mGesture;
};
} // namespace Veloran::JuceVeloranLib
