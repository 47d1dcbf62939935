#pragma once

#include "basictools/TestAccess.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"
#include "wrapperlib/src/actions/ParamAction.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
// Keeps a group of float parameters moving together: a change of one member
// is written to every other member, as 1 - value where the two face opposite
// ways. An optional link parameter switches the linking on (value > 0) and
// off; switching it on aligns the group to its first member. While a preset
// loads only master members propagate, so the preset restores every member's
// own value. Element "param_linked".
class ParamLinked : public IParamAction
{
public:
    struct Member
    {
        ParamId mId = kUnknownParamId;
        bool mReverse = false;
        bool mMaster = false;
    };

    // Nested notifications of the identifier being handled that still go
    // through; two links that reach each other stop there at the latest.
    static constexpr std::size_t kMaxReentry = 8;

    // Null when "ondine" is "1". Throws Veloran::CException on a fault.
    static std::unique_ptr<ParamLinked> Create(const ActionCreation& creation);

    // Registers on the link parameter (if any), then on every member, when
    // the component is valid.
    ParamLinked(ParamId linkParam, std::vector<Member> members, const ActionComponent& component);
    ~ParamLinked() override = default;

    void ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void Handle(ParamId id, const ParamValue& value, ChangeSource source);
    bool IsLoadingPreset() const;
    bool IsMasterMember(ParamId id) const;
    // False when the parameter is unknown or holds data.
    bool ReadFloat(ParamId id, float& outValue) const;
    void WriteMember(ParamId id, float value, ChangeSource source);

    ParamId mLinkParam;
    std::vector<Member> mMembers;
    ActionComponent mComponent;
    bool mLinked;
    // Re-entry guard: the identifier being handled and the float values of
    // its nested notifications (outermost first). A separate flag keeps
    // identifier 0 guarded too.
    ParamId mHandledId = 0;
    bool mHandling = false;
    std::vector<float> mHandledValues;
};
} // namespace Veloran::WrapperLib
