#pragma once

#include "basictools/TestAccess.h"
#include "basictools/math/mapping/ParamMapping.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"
#include "wrapperlib/src/actions/ParamAction.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
// "param_info_modifier": a discrete source parameter decides how a destination
// parameter is presented (name, mapping, unit, default), one record per item
// of the source; a record may also reset the destination to its default.
class ParamInfoModifier : public IParamAction
{
public:
    static constexpr const char* kMessagePrefix = "[DISCRETE PARAM CONVERTER] ";

    struct ItemRecord
    {
        std::string mName;
        bool mResetOnChange = false;
        std::optional<float> mDefault;
        std::optional<ParamMapping> mMapping;
        std::optional<std::string> mUnit;
    };

    // Validates the element completely; throws Veloran::CException. With a
    // component the action is registered on the source.
    static std::unique_ptr<ParamInfoModifier> Create(const ActionCreation& creation);

    ParamInfoModifier(std::vector<ItemRecord> records, const ActionComponent& component, ParamId source,
                      ParamId destination);

    void ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void ApplyRecord(const ItemRecord& record);

    std::vector<ItemRecord> mItemRecords;
    ActionComponent mComponent;
    // [0] the source, [1] the destination.
    std::array<ParamId, 2> mIds;
};
} // namespace Veloran::WrapperLib
