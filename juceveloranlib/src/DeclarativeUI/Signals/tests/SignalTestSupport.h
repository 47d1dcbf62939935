#pragma once

// A test object with a signal of every signature and a slot of every slot
// signature, created on demand, and the log lines a test produced.

#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/Signals.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace SignalTest
{
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;
using UI::SignalSignature;

// The log lines of the test's scope, on every channel from level debug.
class LogLines : public CLog::Output
{
public:
    LogLines() : mLog("LogInRelease 1\nLogOutputColors 0\ndescription debug\ninternal debug\n")
    {
        CSingleton<CLog>::GetInstance()->SetOutput(this);
    }
    ~LogLines() override { CSingleton<CLog>::GetInstance()->SetOutput(nullptr); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    void Receive(const std::string& line) override
    {
        logtest::LogLine parsed;
        if (logtest::ParseLogLine(line, parsed))
            mLines.push_back(parsed);
    }

    // "channel level message" of every line, in order.
    std::vector<std::string> All() const
    {
        std::vector<std::string> all;
        for (const logtest::LogLine& line : mLines)
            all.push_back(line.channel + " " + line.level + " " + Unlocated(line.message));
        return all;
    }
    void Clear() { mLines.clear(); }

    // A located message "juceveloranlib/src/DeclarativeUI/Signals:<line> [ <function> ] <text>"
    // as "[<function>] <text>": line numbers are the source's own.
    static std::string Unlocated(const std::string& message)
    {
        const std::string source = "juceveloranlib/src/DeclarativeUI/Signals:";
        if (message.rfind(source, 0) != 0)
            return message;
        std::size_t position = source.size();
        while (position < message.size() && message[position] >= '0' && message[position] <= '9')
            ++position;
        const std::string open = " [ Veloran::JuceVeloranLib::DeclarativeUI::";
        const std::size_t close = message.find(" ] ", position);
        if (position == source.size() || message.compare(position, open.size(), open) != 0 ||
            close == std::string::npos)
            return "MALFORMED PREFIX: " + message;
        return "[" + message.substr(position + open.size(), close - position - open.size()) + "] " +
               message.substr(close + 3);
    }

    std::vector<logtest::LogLine> mLines;

private:
    logtest::ConfiguredLog mLog;
};

inline void AppendValue(std::ostringstream& text, const std::string& value)
{
    text << '"' << value << '"';
}
template <class T>
void AppendValue(std::ostringstream& text, const T& value)
{
    text << value;
}

// "name(a,b)" for a call with the values.
template <class... Values>
std::string CallText(const std::string& name, const Values&... values)
{
    std::ostringstream text;
    text << name << '(';
    int index = 0;
    ((text << (index++ == 0 ? "" : ","), AppendValue(text, values)), ...);
    text << ')';
    return text.str();
}

// A slot function of the signature that records each call into calls.
template <SignalSignature Code>
UI::SlotType<Code> Recorder(std::vector<std::string>& calls, const std::string& name)
{
    return [&calls, name](const auto&... values) { calls.push_back(CallText(name, values...)); };
}

inline std::string SignalName(int code)
{
    return logtest::Numbered("Sig", code);
}
inline std::string SlotName(int code)
{
    return logtest::Numbered("Slot", code);
}

namespace Detail
{
template <class Sequence>
struct SignalMembers;
template <std::size_t... Code>
struct SignalMembers<std::index_sequence<Code...>>
{
    using Type = std::tuple<std::unique_ptr<UI::SignalType<static_cast<SignalSignature>(Code)>>...>;
};
} // namespace Detail

// Signals "Sig0" to "Sig10" and slots "Slot0" to "Slot10" (but 5 and 7) of
// the signatures of their codes, created on first request. Slots record
// their calls as "Slot<code>(values)"; strings appear in double quotes.
class Widget : public UI::Slots, public UI::Signals
{
public:
    explicit Widget(std::vector<std::string>& calls) : mCalls(calls) {}
    ~Widget() override { EndSlotConnections(); }

    bool CreateSignal(const std::string& name) override
    {
        bool created = false;
        [&]<std::size_t... Code>(std::index_sequence<Code...>)
        {
            ((created = created || MakeSignal<static_cast<SignalSignature>(Code)>(name)), ...);
        }
        (std::make_index_sequence<UI::kSignalSignatureCount>());
        return created || UI::Signals::CreateSignal(name);
    }

    bool CreateSlot(const std::string& name) override
    {
        bool created = false;
        [&]<std::size_t... Code>(std::index_sequence<Code...>)
        {
            ((created = created || MakeSlot<static_cast<SignalSignature>(Code)>(name)), ...);
        }
        (std::make_index_sequence<UI::kSignalSignatureCount>());
        return created || UI::Slots::CreateSlot(name);
    }

    // The signal of the code once it was asked for, else null.
    template <SignalSignature Code>
    UI::SignalType<Code>* Signal() const
    {
        return std::get<Code>(mSignalObjects).get();
    }

    // Ends the connections to this object's slots now (as a derived destructor would).
    void EndSlots() { EndSlotConnections(); }

private:
    template <SignalSignature Code>
    bool MakeSignal(const std::string& name)
    {
        if (name != SignalName(Code))
            return false;
        auto& member = std::get<Code>(mSignalObjects);
        member = std::make_unique<UI::SignalType<Code>>();
        RegisterSignal(name, member.get());
        return true;
    }

    template <SignalSignature Code>
    bool MakeSlot(const std::string& name)
    {
        if constexpr (!UI::IsSlotSignature(Code))
            return false;
        else
        {
            if (name != SlotName(Code))
                return false;
            RegisterSlot(name, Recorder<Code>(mCalls, name));
            return true;
        }
    }

    std::vector<std::string>& mCalls;
    typename Detail::SignalMembers<std::make_index_sequence<UI::kSignalSignatureCount>>::Type mSignalObjects;
};

// Calls f(std::integral_constant<SignalSignature, code>) for every code.
template <class F>
void ForEachSignature(F&& f)
{
    [&]<std::size_t... Code>(std::index_sequence<Code...>)
    {
        (f(std::integral_constant<SignalSignature, static_cast<SignalSignature>(Code)>()), ...);
    }
    (std::make_index_sequence<UI::kSignalSignatureCount>());
}
} // namespace SignalTest
