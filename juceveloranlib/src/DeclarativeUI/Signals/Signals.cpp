#include "juceveloranlib/src/DeclarativeUI/Signals/Signals.h"

#include "juceveloranlib/src/DeclarativeUI/Signals/SignalsLog.h"

#include <algorithm>
#include <functional>
#include <tuple>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
using namespace SignalsLog;

// ---- NameKey ----

NameKey NameKey::Stored(std::string_view text)
{
    NameKey key(text);
    key.mOwnText.assign(text.data(), text.size());
    key.mView = key.mOwnText;
    key.mStored = true;
    return key;
}

NameKey::NameKey(const NameKey& other) : mOwnText(other.mOwnText), mView(other.mView), mStored(other.mStored)
{
    if (mStored)
        mView = mOwnText;
}

NameKey::NameKey(NameKey&& other) noexcept
    : mOwnText(std::move(other.mOwnText)), mView(other.mView), mStored(other.mStored)
{
    // A short text lives inside the string object, so the view follows the move.
    if (mStored)
        mView = mOwnText;
    other.mView = std::string_view();
    other.mStored = false;
}

NameKey& NameKey::operator=(const NameKey& other)
{
    if (this != &other)
    {
        mOwnText = other.mOwnText;
        mStored = other.mStored;
        mView = mStored ? std::string_view(mOwnText) : other.mView;
    }
    return *this;
}

NameKey& NameKey::operator=(NameKey&& other) noexcept
{
    if (this != &other)
    {
        mOwnText = std::move(other.mOwnText);
        mStored = other.mStored;
        mView = mStored ? std::string_view(mOwnText) : other.mView;
        other.mView = std::string_view();
        other.mStored = false;
    }
    return *this;
}

// ---- ConnectionKey ----

bool ConnectionKey::operator<(const ConnectionKey& other) const
{
    const std::less<const void*> before;
    if (mSignalOwner != other.mSignalOwner)
        return before(mSignalOwner, other.mSignalOwner);
    if (const int order = mSignalName.compare(other.mSignalName); order != 0)
        return order < 0;
    if (mSlotOwner != other.mSlotOwner)
        return before(mSlotOwner, other.mSlotOwner);
    return mSlotName < other.mSlotName;
}

bool ConnectionKey::operator==(const ConnectionKey& other) const
{
    return mSignalOwner == other.mSignalOwner && mSlotOwner == other.mSlotOwner && mSignalName == other.mSignalName &&
           mSlotName == other.mSlotName;
}

// ---- Signals ----

Signals::Signals() = default;
Signals::~Signals() = default;

bool Signals::CreateSignal(const std::string&)
{
    return false;
}

bool Signals::ReportIfRegistered(std::string_view name) const
{
    if (mSignals.find(NameKey(name)) == mSignals.end())
        return false;
    VLOG(kInternal, kLogWarning, "[RegisterSignal] signal is registered for the second time : ", name);
    return true;
}

void Signals::Insert(std::string_view name, SignalSignature code, boost::any&& value)
{
    SignalSlotEntry entry{std::string(name), code, std::move(value)};
    mSignals.emplace(NameKey::Stored(name), std::move(entry));
}

bool Signals::AdoptSignal(const Signals& other, std::string_view name)
{
    const auto found = other.mSignals.find(NameKey(name));
    if (found == other.mSignals.end())
        return false;
    if (!ReportIfRegistered(name))
        Insert(name, static_cast<SignalSignature>(found->second.mSignature), boost::any(found->second.mValue));
    return true;
}

bool Signals::GetSignal(const std::string& name, SignalSlotEntry& entry)
{
    if (const auto found = mSignals.find(NameKey(name)); found != mSignals.end())
    {
        entry = found->second;
        return true;
    }
    if (!CreateSignal(name))
    {
        VELORAN_SIGNALS_LOG_AT(kInternal, kLogWarning, "Signals::GetSignal",
                               "this signal has not been created: ", name);
        return false;
    }
    if (const auto found = mSignals.find(NameKey(name)); found != mSignals.end())
    {
        entry = found->second;
        return true;
    }
    VELORAN_SIGNALS_LOG_AT(kInternal, kLogError, "Signals::GetSignal",
                           "SHOULD NEVER HAPPEN - this signal is not registered: ", name);
    return false;
}

// ---- Slots ----

Slots::Slots() = default;

Slots::~Slots()
{
    EndSlotConnections();
}

bool Slots::CreateSlot(const std::string&)
{
    return false;
}

bool Slots::ReportIfRegistered(std::string_view name) const
{
    if (mSlots.find(NameKey(name)) == mSlots.end())
        return false;
    VLOG(kInternal, kLogWarning, "[RegisterSlot] slot is registered for the second time : ", name);
    return true;
}

void Slots::Insert(std::string_view name, SignalSignature code, boost::any&& value)
{
    SignalSlotEntry entry{std::string(name), code, std::move(value)};
    mSlots.emplace(NameKey::Stored(name), std::move(entry));
}

bool Slots::AdoptSlot(const Slots& other, std::string_view name)
{
    const auto found = other.mSlots.find(NameKey(name));
    if (found == other.mSlots.end())
        return false;
    if (!ReportIfRegistered(name))
        Insert(name, static_cast<SignalSignature>(found->second.mSignature), boost::any(found->second.mValue));
    return true;
}

bool Slots::HasSlot(std::string_view name) const
{
    return mSlots.find(NameKey(name)) != mSlots.end();
}

bool Slots::GetSlot(const std::string& name, SignalSlotEntry& entry)
{
    if (const auto found = mSlots.find(NameKey(name)); found != mSlots.end())
    {
        entry = found->second;
        return true;
    }
    if (!CreateSlot(name))
    {
        VELORAN_SIGNALS_LOG_AT(kInternal, kLogWarning, "Slots::GetSlot", "this slot has not been created: ", name);
        return false;
    }
    if (const auto found = mSlots.find(NameKey(name)); found != mSlots.end())
    {
        entry = found->second;
        return true;
    }
    VELORAN_SIGNALS_LOG_AT(kInternal, kLogError, "Slots::GetSlot",
                           "SHOULD NEVER HAPPEN - this slot is not registered: ", name);
    return false;
}

void Slots::RecordIncomingConnection(const boost::signals2::connection& connection)
{
    // Connections that ended by other means are dropped now and then, so
    // that an object reconnected many times keeps a short list.
    if (mIncoming.size() >= mPruneSize)
    {
        std::erase_if(mIncoming, [](const boost::signals2::connection& old) { return !old.connected(); });
        mPruneSize = std::max<std::size_t>(16, 2 * mIncoming.size());
    }
    mIncoming.push_back(connection);
}

void Slots::EndSlotConnections()
{
    mEnded = true;
    // Safe during an emission, also of one of these slots: the library
    // keeps a running slot alive and skips the ended ones.
    std::vector<boost::signals2::connection> incoming;
    incoming.swap(mIncoming);
    for (boost::signals2::connection& connection : incoming)
        connection.disconnect();
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
