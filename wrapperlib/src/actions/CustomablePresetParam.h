#pragma once

#include "basictools/TestAccess.h"
#include "wrapperlib/src/actions/ParamAction.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
struct ActionCreation;

// "customablepresetparam": the items of a discrete preset parameter select
// stored value sets of a group of affected parameters; its last item stands
// for the user's own values, which editing any affected parameter selects.
class CustomablePresetParam : public IParamAction
{
public:
    struct Settings
    {
        ParamId mPresetParam = kNoParam;
        std::vector<ParamId> mAffected;
        // Set k for item k of the preset parameter, one value per affected parameter.
        std::vector<std::vector<float>> mPresetSets;
        bool mNoRecall = false;
        ParamId mLockParam = kNoParam;
    };

    static constexpr ParamId kNoParam = 0xFFFFFFFFu;

    // Registers and checks the preset parameter; throws Veloran::CException
    // when it is not discrete or has more items than sets + 1.
    CustomablePresetParam(Settings settings, const ActionComponent& component);
    ~CustomablePresetParam() override;

    // Throws Veloran::CException on a fault of the element.
    static std::unique_ptr<CustomablePresetParam> Create(const ActionCreation& creation);

    // "values": fields between commas (runs of commas count once), each read
    // as a float without the locale; a field that is no number gives 0.
    static std::vector<float> ParseValues(const std::string& text);

    void ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void HandleNotification(ParamId id, ChangeSource source);
    void ApplyPresetSet(ChangeSource source);
    std::uint64_t GetPresetIndex();
    float GetCurrentValue(ParamId id);

    Settings mSettings;
    std::uint64_t mNbItems = 1;
    ActionComponent mComponent;
    std::vector<float> mCustomValues;
    bool mLocked = false;
    bool mApplying = false;
};
} // namespace Veloran::WrapperLib
