#pragma once

#include "basictools/TestAccess.h"
#include "wrapperlib/src/actions/ParamAction.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::WrapperLib
{
struct ActionCreation;

// "param_splitter": the item index of a discrete source parameter read as a
// bit field. The first case whose pattern matches the index computes its
// target's value from named bit fields; a "merge" case also writes its
// target's index back into its bit field of the source.
class ParamSplitter : public IParamAction
{
public:
    // Bits [mLowestBit, mEndBit) of the source index.
    struct BitRange
    {
        std::uint64_t mLowestBit = 0;
        std::uint64_t mEndBit = 0;

        std::uint64_t Width() const { return mEndBit - mLowestBit; }
    };

    struct BitPattern
    {
        std::uint32_t mValueBits = 0;
        std::uint32_t mMaskBits = 0;
        std::map<char, BitRange> mVariables;
    };

    struct Case
    {
        ParamId mTarget = kNoParam;
        // An arithmetic expression over "_<c>_" variables, or "INV".
        std::string mValueExpression;
        BitPattern mPattern;
        bool mMerge = false;
    };

    static constexpr ParamId kNoParam = 0xFFFFFFFFu;
    static constexpr std::size_t kMaxPatternLength = 32;

    ParamSplitter(ParamId source, std::vector<Case> cases, const ActionComponent& component);
    ~ParamSplitter() override = default;

    // Throws Veloran::CException on a fault of the element.
    static std::unique_ptr<ParamSplitter> Create(const ActionCreation& creation);

    // The first character is the highest bit. Throws on a pattern longer than
    // 32 characters or a variable whose characters are not adjacent.
    static BitPattern ParseBitPattern(const std::string& pattern);

    // The value of variable range for index x, shifted down to bit 0.
    static std::uint64_t ExtractBits(std::uint64_t x, const BitRange& range);

    // The target and value of the first case matching the source value; none
    // when no case matches. Throws the expression's error.
    std::optional<std::pair<ParamId, ParamValue>> Split(float sourceValue);

    void ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void HandleNotification(ParamId id, const ParamValue& value, ChangeSource source);
    std::size_t GetNbItems(ParamId id) const;
    bool IsDiscrete(ParamId id) const;

    ParamId mSource;
    std::vector<Case> mCases;
    ActionComponent mComponent;
    bool mBusy = false;
};
} // namespace Veloran::WrapperLib
