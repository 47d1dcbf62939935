#pragma once

// Shared by the tests of the linked parameters, the modulation matrix, the
// forcer, the proxies and the swapper.

#include "basictools/CException.h"
#include "wrapperlib/src/actions/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Veloran::WrapperLib::Testing
{
// CException texts are the message followed by "(" location ":" line ")".
inline ::testing::AssertionResult ThrowsMessage(const std::function<void()>& action, const std::string& message)
{
    try
    {
        action();
    }
    catch (const CException& error)
    {
        const std::string text = error.what();
        if (text.size() > message.size() && text.compare(0, message.size(), message) == 0 &&
            text[message.size()] == '(')
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "message was: " << text;
    }
    catch (const std::exception& error)
    {
        return ::testing::AssertionFailure() << "other exception: " << error.what();
    }
    return ::testing::AssertionFailure() << "nothing thrown";
}

// The perform calls among the recorded edit calls, in order.
inline std::vector<FakeComponent::EditCall> PerformCalls(const FakeComponent& component)
{
    std::vector<FakeComponent::EditCall> calls;
    for (const auto& call : component.GetEditCalls())
    {
        if (call.mKind == FakeComponent::EditCall::kPerform)
            calls.push_back(call);
    }
    return calls;
}

inline float ValueOf(FakeComponent& component, ParamId id)
{
    return component.GetParamValue(id);
}

// A listener that records what it is told.
class RecordingListener : public IParamListener
{
public:
    struct Call
    {
        ParamId mId;
        float mValue;
        ChangeSource mSource;
    };
    void ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source) override
    {
        mCalls.push_back({id, value.IsFloat() ? value.GetFloat() : -1.0f, source});
    }
    std::vector<Call> mCalls;
};
} // namespace Veloran::WrapperLib::Testing
