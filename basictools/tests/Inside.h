/*
 * Opens internal state of the logging, profiling, resource, teardown and mapping classes to tests
 * through specialisations of one template, TestAccess. Where state belongs to an object, a test
 * wraps that object in its accessor, which keeps only a reference, so the object must outlive it.
 * Where state is class-wide, the accessor's functions are static and need no object. Readers of
 * data guarded by a mutex take the class's own mutex and return a copy or a plain value, which may
 * be out of date once the lock is released.
 */
#pragma once

// What the tests read inside this folder's classes.

#include "basictools/ArithmeticExpression.h"
#include "basictools/CRefCountedSingleton.h"
#include "basictools/Log.h"
#include "basictools/PerfLogger.h"
#include "basictools/Resources.h"
#include "basictools/SoundFile.h"
#include "basictools/TestAccess.h"
#include "basictools/ThreadTeardown.h"
#include "basictools/math/mapping/ParamMapping.h"
#include "basictools/math/mapping/PotardMapping.h"
#include "basictools/math/mapping/PotardMappingHolder.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

// A partial specialisation, so it serves every T. The counter and its mutex are static members of
// CRefCountedSingleton<T>, hence separate for each T: references to one singleton type never show
// in another's count.
template <class T>
struct Veloran::TestAccess<CRefCountedSingleton<T>>
{
    // Number of live Refs.
    static int64_t GetRefCount()
    {
        std::lock_guard<std::mutex> lock(CRefCountedSingleton<T>::sCountMutex);
        return CRefCountedSingleton<T>::sCount;
    }
};

template <>
struct Veloran::TestAccess<CLog>
{
    // Being a reference, this keeps the struct an aggregate to be initialised with braces, as in
    // {log}. Const on the methods does not extend through it, so they can still lock the object's
    // mutex.
    CLog& o;

    // A copy of the current configuration.
    CLog::Conf GetConf() const
    {
        // The returned copy is made before the guard is destroyed, so the whole configuration is
        // read under the lock.
        std::lock_guard<std::mutex> lock(o.mConfMutex);
        return o.mConf;
    }
    std::int64_t GetStartTicks() const { return o.mStartTicks; }
    // Read on the thread that configured the logger.
    int GetConsoleFlag() const { return o.mConsole; }
};

template <>
struct Veloran::TestAccess<Veloran::ArithmeticExpression>
{
    Veloran::ArithmeticExpression& o;

    // The read position: where the next character would be read.
    std::size_t position() const { return o.mPosition; }
};

template <>
struct Veloran::TestAccess<Veloran::PerfLogger>
{
    Veloran::PerfLogger& o;

    bool IsPrinterRunning() const
    {
        // Both tests are needed: a thread that has finished but was not joined still counts as
        // joinable, so mStop tells a printer asked to stop from one at work. Without a started
        // thread the result is false.
        std::lock_guard<std::mutex> lock(o.mMutex);
        return o.mPrinter.joinable() && !o.mStop.load();
    }
    size_t GetProbeCount() const
    {
        std::lock_guard<std::mutex> lock(o.mMutex);
        return o.mProbes.size();
    }
    // A relaxed load gives the index alone. It does not order other memory, so it is no proof that
    // writes to that buffer by another thread are visible.
    uint32_t GetActiveBuffer() const { return o.mActiveBuffer.load(std::memory_order_relaxed); }
    // Where the printer writes (nullptr: standard output).
    static void SetOutputStream(std::ostream* out) { Veloran::PerfLogger::sOutput.store(out); }
};

template <>
struct Veloran::TestAccess<Veloran::PerfProbe>
{
    Veloran::PerfProbe& o;

    double GetCalibration() const { return o.mCalibration; }
    // The index must be below the number of measures, as nothing here checks it. The result is the
    // probe's own measure, not a copy, so a test can also change it.
    Veloran::PerfProbe::Measure& GetMeasure(size_t index) { return o.mMeasures[index]; }
    std::string GetMeasureName(size_t index) const
    {
        std::lock_guard<std::mutex> lock(o.mMutex);
        // The range check and the read share one lock, so the size cannot change between them. An
        // index past the end gives an empty string, the same as a measure with an empty name.
        return index < o.mMeasures.size() ? o.mMeasures[index].mName : std::string();
    }
    bool IsHistogramOn() const { return o.mHistogramOn; }
    size_t GetHistogramIndex() const { return o.mHistogramIndex; }
    const Veloran::PerfProbe::HistogramSettings& GetHistogramSettings() const { return o.mHisto; }
    bool IsEnabled() const { return o.mEnabled; }
};

template <>
struct Veloran::TestAccess<Veloran::Resources>
{
    Veloran::Resources& o;

    const std::string& GetProductName() const { return o.mProductName; }
};

template <>
struct Veloran::TestAccess<Veloran::SoundFileLibrary>
{
    // The library name the next process-wide load uses; empty restores the default.
    static void SetLibraryNameOverride(const std::string& name)
    {
        // The override is static and outlasts the test that sets it, until another call replaces
        // it.
        std::lock_guard<std::mutex> lock(Veloran::SoundFileLibrary::sOverrideMutex);
        Veloran::SoundFileLibrary::sLibraryNameOverride = name;
    }
};

template <>
struct Veloran::TestAccess<Veloran::ThreadTeardown>
{
    // The names of the listed steps, in listing order.
    static std::vector<std::string> Names()
    {
        // Bound by reference on purpose: the lock below must be on the shared registry's mutex.
        // The names are copied out, so the list may change once this returns.
        auto& registry = Veloran::ThreadTeardown::TheRegistry();
        std::lock_guard<std::mutex> lock(registry.mMutex);
        std::vector<std::string> names;
        for (const auto& entry : registry.mEntries)
            names.push_back(entry.mName);
        return names;
    }
};

template <>
struct Veloran::TestAccess<Veloran::ThreadTeardown::Registration>
{
    Veloran::ThreadTeardown::Registration& o;

    // Id 0 stands for a registration that holds no step.
    bool IsSet() const { return o.mId != 0; }
};

template <>
struct Veloran::TestAccess<Veloran::ParamMapping>
{
    Veloran::ParamMapping& o;

    // The curve in use; never null.
    const Veloran::MappingTools::IPotardMapping* GetMapping() const { return o.mMapping; }
    const Veloran::PotardMappingHolder& GetHolder() const { return o.mHolder; }
    bool IsFlipped() const { return o.mFlipped; }
};

template <>
struct Veloran::TestAccess<Veloran::PotardMappingHolder>
{
    Veloran::PotardMappingHolder& o;

    // Which alternative is stored (see the holder's index table).
    std::size_t Index() const { return o.mStorage.index(); }

    // The stored alternative of type T, or null.
    template <typename T>
    const T* GetIf() const
    {
        // Null when another alternative is stored. T must occur exactly once in the variant, or
        // this does not compile. The pointer leads into the holder's own storage and must not be
        // used after a different alternative is stored there.
        return std::get_if<T>(&o.mStorage);
    }
};

// Specialisations are not inherited, so an accessor for a base class or a sibling curve does not
// serve here: a curve whose parameters are read needs its own.
template <>
struct Veloran::TestAccess<Veloran::MappingTools::PolynomialPotardMapping>
{
    Veloran::MappingTools::PolynomialPotardMapping& o;

    float GetOrder() const { return o.mOrder; }
};

template <>
struct Veloran::TestAccess<Veloran::MappingTools::InvPolynomialPotardMapping>
{
    Veloran::MappingTools::InvPolynomialPotardMapping& o;

    float GetOrder() const { return o.mOrder; }
};

template <>
struct Veloran::TestAccess<Veloran::MappingTools::ExponentialPotardMapping>
{
    Veloran::MappingTools::ExponentialPotardMapping& o;

    float GetSteepness() const { return o.mSteepness; }
    float GetScale() const { return o.mScale; }
};

template <>
struct Veloran::TestAccess<Veloran::MappingTools::BipolarPolynomialPotardMapping>
{
    Veloran::MappingTools::BipolarPolynomialPotardMapping& o;

    float GetOrder() const { return o.mOrder; }
};

template <>
struct Veloran::TestAccess<Veloran::MappingTools::BipolarVariableCenterInvPowPotardMapping>
{
    Veloran::MappingTools::BipolarVariableCenterInvPowPotardMapping& o;

    float GetCenter() const { return o.mCenter; }
};

template <>
struct Veloran::TestAccess<Veloran::MappingTools::HarmonicMapping>
{
    Veloran::MappingTools::HarmonicMapping& o;

    float GetMaxRatio() const { return o.mMaxRatio; }
};

template <>
struct Veloran::TestAccess<Veloran::MappingTools::PiecewiseLinearPotardMapping>
{
    Veloran::MappingTools::PiecewiseLinearPotardMapping& o;

    float GetValueAtThreeQuarters() const { return o.mValueAtThreeQuarters; }
};

template <>
struct Veloran::TestAccess<Veloran::MappingTools::SemiToneToFreqMapping>
{
    Veloran::MappingTools::SemiToneToFreqMapping& o;

    float GetReference() const { return o.mReference; }
    float GetSemitones() const { return o.mSemitones; }
};

// GetTable returns the mapping's own vector, so the reference is good only while the mapping
// lives.
template <>
struct Veloran::TestAccess<Veloran::MappingTools::TablePotardMapping>
{
    Veloran::MappingTools::TablePotardMapping& o;

    // The given entries followed by a copy of the last one.
    const std::vector<float>& GetTable() const { return o.mTable; }
};

// Both bounds come back by value and stay usable after the mapping is gone.
template <>
struct Veloran::TestAccess<Veloran::MappingTools::InversePotardMapping>
{
    Veloran::MappingTools::InversePotardMapping& o;

    float GetMin() const { return o.mMin; }
    float GetMax() const { return o.mMax; }
};
