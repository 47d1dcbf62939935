#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/actions/ActionSupport.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
struct FunctionGeneratorAttributes
{
    std::int32_t mFunctionTime = 0;
    std::int32_t mIncrementTime = 0;
    std::int32_t mMaxTime = 10000;
    std::int32_t mFunctionType = 0;
    bool mReverse = false;
    float mMinimum = 0.0f;
    float mMaximum = 1.0f;
};

// Drives a parameter with a periodic function of time ("function-generator"),
// like an oscillator in the editor: at every tick of its timer the next value
// of its shape goes to the first bound parameter; an optional second
// parameter sets the period.
class FunctionGenerator : public UI::IViewControlled, public NonVisualAction, public UI::Slots, public juce::Timer
{
public:
    enum FunctionType
    {
        kSquare = 0,
        kLinear = 1,
        kExponential = 2,
        kSine = 3,
        kCosine = 4,
        kPureSine = 5,
        kPureCosine = 6,
        kRandom = 7,
    };

    FunctionGenerator(const std::string& title, const FunctionGeneratorAttributes& attributes,
                      UI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids);
    ~FunctionGenerator() override;

    static std::unique_ptr<FunctionGenerator> Create(const XmlTools::Node* node, const std::string& title,
                                                     UI::UIBuilder& builder);
    static FunctionGeneratorAttributes ReadAttributes(const XmlTools::Node* node, const std::string& title);
    // The number of a type name; -1 for an unknown name.
    static int GetFunctionType(const std::string& name);

    void UpdateViewFromModel(std::uint32_t) override {}
    void timerCallback() override;
    void ComputeValue();


private:
    VELORAN_TESTS_LOOK_INSIDE;
    void PeriodFromSecondParameter();
    float PeriodStartValue() const;

    FunctionGeneratorAttributes mAttributes;
    std::vector<std::uint32_t> mIds;
    float mCurrentValue = 0.0f;
    std::int32_t mTick = 0;
    std::int32_t mSteps = 1;
    std::int32_t mActiveType;
};
} // namespace Veloran::JuceVeloranLib
