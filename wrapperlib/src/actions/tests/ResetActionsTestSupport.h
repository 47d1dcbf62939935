#pragma once

// The frame of the reset and info modifier tests: an instrument built by
// hand in slot 0 of the fake component, a parsing context, and checks of
// exception texts.

#include "wrapperlib/src/actions/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace Veloran::WrapperLib::Testing
{
// The text of the exception the call throws, "<no exception>" when none.
inline std::string ErrorText(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return "<no exception>";
}

// A CException's text is its message followed directly by "(location:line)".
inline ::testing::AssertionResult HasMessage(const std::string& text, const std::string& message)
{
    if (text.rfind(message + "(", 0) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "text \"" << text << "\" does not carry the message \"" << message << "\"";
}

class ActionFixture : public ::testing::Test
{
protected:
    ActionFixture() : mInstrument(InstrumentDescBuilder::CreateInstrument()), mBuilder(Descriptions()) {}

    InstrumentParamDesc& Descriptions() { return InstrumentDescBuilder::Get(mInstrument); }

    // Builds the parameter objects of what the builder declared so far.
    void LoadSlot() { mComponent.SetSlotInstrument(0, mInstrument); }

    ParamId Id(const std::string& name) const { return mBuilder.IdOf(name); }

    ActionCreation Creation(const XmlSnippet& xml) { return WithElement(mComponent.Frame(0, mContext), xml.First()); }

    // The performEdit calls since the last ClearEditCalls.
    std::vector<FakeComponent::EditCall> Performed() const
    {
        std::vector<FakeComponent::EditCall> calls;
        for (const FakeComponent::EditCall& call : mComponent.GetEditCalls())
        {
            if (call.mKind == FakeComponent::EditCall::kPerform)
                calls.push_back(call);
        }
        return calls;
    }

    // A change made as a view controller would make it.
    void Edit(const std::string& name, float value, ChangeSource source = 13)
    {
        mComponent.performEdit(source, Id(name), ParamValue(value));
    }

    float ValueOf(const std::string& name) { return mComponent.GetParamValue(Id(name)); }

    std::uint32_t mInstrument;
    InstrumentDescBuilder mBuilder;
    ActionParsingContext mContext;
    FakeActionComponent mComponent;
};
} // namespace Veloran::WrapperLib::Testing
