/*
 * Holds a parameter as an atomic normalised value and turns it into a real value, a text or a
 * packet on request. The manager and the dispatcher work through the untyped AAX_IParameter;
 * AAX_CParameter implements it and leaves the conversions to the taper and display it owns.
 * SetNormalizedValue only asks the automation delegate when there is one, and
 * UpdateNormalizedValue does the storing. GetValueString and GetPacketValue convert the stored
 * value anew at each call, so no converted copy can go out of date.
 */
#pragma once

// Parameters of an effect: a normalised value in 0..1 with a taper that maps
// it to the parameter's own value and a display that writes that value as
// text. The value is read and written from several threads without a lock;
// the name, which the plug-in may change, is kept under one.

#include "basictools/NumberText.h"
#include "vantrel/src/aax/AAX_Interfaces.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>

// Has no value type in its signatures, so parameters of different types can stand in one list.
class AAX_IParameter
{
public:
    // The manager deletes parameters through this base, which needs the destructor to be virtual.
    virtual ~AAX_IParameter() = default;
    virtual AAX_CParamID Identifier() const = 0;
    virtual std::string Name() const = 0;
    virtual void SetName(const std::string& name) = 0;
    virtual bool Automatable() const = 0;
    virtual double GetNormalizedValue() const = 0;
    // A request through the host's automation, which answers with the update;
    // without automation the update is made at once.
    virtual void SetNormalizedValue(double value) = 0;
    // The stored value, as the host has decided it.
    virtual void UpdateNormalizedValue(double value) = 0;
    virtual void SetNumberOfSteps(std::uint32_t steps) = 0;
    virtual std::uint32_t GetNumberOfSteps() const = 0;
    virtual void SetType(AAX_EParameterType type) = 0;
    virtual AAX_EParameterType GetType() const = 0;
    virtual std::string GetValueString() const = 0;
    // The value as a packet for the algorithm: a 32-bit integer for a switch, a float otherwise.
    virtual std::uint32_t GetPacketValue(void* data, std::uint32_t size) const = 0;
    virtual void SetAutomationDelegate(AAX_IAutomationDelegate* delegate) = 0;
    virtual void Touch() = 0;
    virtual void Release() = 0;
};

template <class T>
class AAX_ITaperDelegate
{
public:
    virtual ~AAX_ITaperDelegate() = default;
    virtual T NormalizedToReal(double normalized) const = 0;
    virtual double RealToNormalized(T real) const = 0;
};

template <class T>
class AAX_CLinearTaperDelegate final : public AAX_ITaperDelegate<T>
{
public:
    AAX_CLinearTaperDelegate(T minimum, T maximum) : mMin(minimum), mMax(maximum) {}
    T NormalizedToReal(double normalized) const override
    {
        // For a range of -60 to 12, 0.5 gives -60 + 72 * 0.5 = -24. Input outside 0..1 is clamped,
        // so the result stays within the range.
        return static_cast<T>(mMin + (mMax - mMin) * std::clamp(normalized, 0.0, 1.0));
    }
    double RealToNormalized(T real) const override
    {
        // A range of no width answers 0 rather than dividing by zero. For -60 to 12, the real
        // value 0 gives 60 / 72, about 0.83.
        return mMax == mMin ? 0.0 : std::clamp((static_cast<double>(real) - mMin) / (mMax - mMin), 0.0, 1.0);
    }

private:
    T mMin;
    T mMax;
};

template <class T>
class AAX_CBinaryTaperDelegate final : public AAX_ITaperDelegate<T>
{
public:
    // The threshold belongs to the upper half: 0.5 is on, 0.49 is off.
    T NormalizedToReal(double normalized) const override { return static_cast<T>(normalized >= 0.5); }
    double RealToNormalized(T real) const override { return real ? 1.0 : 0.0; }
};

template <class T>
class AAX_IDisplayDelegate
{
public:
    virtual ~AAX_IDisplayDelegate() = default;
    virtual std::string ValueToString(T value) const = 0;
};

template <class T, int Precision>
class AAX_CNumberDisplayDelegate final : public AAX_IDisplayDelegate<T>
{
public:
    std::string ValueToString(T value) const override
    {
        return Veloran::FormatFixed(static_cast<double>(value), Precision);
    }
};

template <class T>
class AAX_CBinaryDisplayDelegate final : public AAX_IDisplayDelegate<T>
{
public:
    AAX_CBinaryDisplayDelegate(std::string falseText, std::string trueText)
        : mFalse(std::move(falseText)), mTrue(std::move(trueText))
    {}
    std::string ValueToString(T value) const override { return value ? mTrue : mFalse; }

private:
    std::string mFalse;
    std::string mTrue;
};

template <class T>
class AAX_CParameter final : public AAX_IParameter
{
public:
    // The default is given in real units and the taper converts it. Taper and display are used
    // without a null test, so both must be supplied.
    AAX_CParameter(std::string identifier, std::string name, T defaultValue,
                   std::unique_ptr<AAX_ITaperDelegate<T>> taper, std::unique_ptr<AAX_IDisplayDelegate<T>> display,
                   bool automatable)
        : mIdentifier(std::move(identifier)), mName(std::move(name)), mTaper(std::move(taper)),
          mDisplay(std::move(display)), mAutomatable(automatable)
    {
        mValue.store(mTaper->RealToNormalized(defaultValue), std::memory_order_relaxed);
    }

    // The pointer leads into mIdentifier, which is const, so it holds as long as the parameter
    // lives.
    AAX_CParamID Identifier() const override { return mIdentifier.c_str(); }
    std::string Name() const override
    {
        // The caller gets a copy made under the lock, so SetName cannot change text that is still
        // being read.
        std::lock_guard<std::mutex> lock(mNameMutex);
        return mName;
    }
    void SetName(const std::string& name) override
    {
        std::lock_guard<std::mutex> lock(mNameMutex);
        mName = name;
    }
    bool Automatable() const override { return mAutomatable; }
    double GetNormalizedValue() const override { return mValue.load(std::memory_order_relaxed); }
    void SetNormalizedValue(double value) override
    {
        value = std::clamp(value, 0.0, 1.0);
        // The delegate is loaded once, so the pointer tested is the one called even when another
        // thread replaces it meanwhile.
        if (AAX_IAutomationDelegate* delegate = mDelegate.load(std::memory_order_acquire))
            delegate->PostSetValueRequest(Identifier(), value);
        else
            UpdateNormalizedValue(value);
    }
    void UpdateNormalizedValue(double value) override
    {
        // Relaxed order is enough for the value on its own; for packets, the dispatcher's dirty
        // flag, released after this store, gives the order.
        mValue.store(std::clamp(value, 0.0, 1.0), std::memory_order_relaxed);
    }
    void SetNumberOfSteps(std::uint32_t steps) override { mSteps.store(steps, std::memory_order_relaxed); }
    std::uint32_t GetNumberOfSteps() const override { return mSteps.load(std::memory_order_relaxed); }
    void SetType(AAX_EParameterType type) override { mType.store(type, std::memory_order_relaxed); }
    AAX_EParameterType GetType() const override { return mType.load(std::memory_order_relaxed); }
    std::string GetValueString() const override
    {
        return mDisplay->ValueToString(mTaper->NormalizedToReal(GetNormalizedValue()));
    }
    std::uint32_t GetPacketValue(void* data, std::uint32_t size) const override
    {
        const T real = mTaper->NormalizedToReal(GetNormalizedValue());
        // T is tested at compile time, so each parameter type contains one branch. Both write 4
        // bytes and answer 4, or write nothing and answer 0 when data is null or too small. A
        // switch that is on goes out as the integer 1, not as 1.0f.
        if constexpr (std::is_same_v<T, bool>)
        {
            const std::int32_t value = real ? 1 : 0;
            if (data == nullptr || size < sizeof value)
                return 0;
            std::memcpy(data, &value, sizeof value);
            return sizeof value;
        }
        else
        {
            const float value = static_cast<float>(real);
            if (data == nullptr || size < sizeof value)
                return 0;
            std::memcpy(data, &value, sizeof value);
            return sizeof value;
        }
    }
    void SetAutomationDelegate(AAX_IAutomationDelegate* delegate) override
    {
        mDelegate.store(delegate, std::memory_order_release);
    }
    void Touch() override
    {
        if (AAX_IAutomationDelegate* delegate = mDelegate.load(std::memory_order_acquire))
            delegate->PostTouchRequest(Identifier());
    }
    void Release() override
    {
        if (AAX_IAutomationDelegate* delegate = mDelegate.load(std::memory_order_acquire))
            delegate->PostReleaseRequest(Identifier());
    }

private:
    const std::string mIdentifier;
    mutable std::mutex mNameMutex;
    std::string mName;
    std::unique_ptr<AAX_ITaperDelegate<T>> mTaper;
    std::unique_ptr<AAX_IDisplayDelegate<T>> mDisplay;
    const bool mAutomatable;
    std::atomic<double> mValue{0.0};
    std::atomic<std::uint32_t> mSteps{0};
    std::atomic<AAX_EParameterType> mType{AAX_eParameterType_Continuous};
    // Not owned. Null means no automation: new values are stored at once, and touch and release do
    // nothing.
    std::atomic<AAX_IAutomationDelegate*> mDelegate{nullptr};
};
