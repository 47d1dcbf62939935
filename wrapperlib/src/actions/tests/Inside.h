/*
 * Gives tests direct sight of the fields that the action classes hold, through one TestAccess
 * specialisation per class. A test wraps a live object with Inside(object) and calls a getter on
 * the result; nothing is cached, so the getters show the state at that moment. Those that return a
 * reference point into the object itself: the reference dies with the object and follows later
 * edits, so a before and after comparison needs a copy. A source that uses Inside() on one of
 * these classes has to include the specialisation before that first use.
 */
#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "wrapperlib/src/Params/FilePathIndexer.h"
#include "wrapperlib/src/actions/CustomablePresetParam.h"
#include "wrapperlib/src/actions/DiscreteParamSwapper.h"
#include "wrapperlib/src/actions/LocalPresetReseter.h"
#include "wrapperlib/src/actions/ModMatrixManager.h"
#include "wrapperlib/src/actions/ParamForcer.h"
#include "wrapperlib/src/actions/ParamInfoModifier.h"
#include "wrapperlib/src/actions/ParamLinked.h"
#include "wrapperlib/src/actions/ParamReseter.h"
#include "wrapperlib/src/actions/ParamSplitter.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"
#include "wrapperlib/src/actions/SamplesManager.h"
#include "wrapperlib/src/actions/XMLDataLoader.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::SamplesManager>
{
    // A reference, not a copy: the wrapper is cheap to make on the spot, cannot be empty, and must
    // not outlive the manager it looks into.
    Veloran::WrapperLib::SamplesManager& o;

    bool IsBusy() const { return o.mBusy; }
    const std::string& GetExtraSamplesFolder() const { return o.mExtraSamplesFolder; }
    int GetExtraSamplesEntry() const { return o.mExtraEntry; }
    // Returned without const, so a test can change the manager's own index set through it and not
    // just read it.
    Veloran::WrapperLib::FilePathIndexSet& GetIndexSet() const { return o.mIndexes; }
    Veloran::WrapperLib::ChangeSource GetChangeSource() const { return o.mChangeSource; }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::CustomablePresetParam>
{
    Veloran::WrapperLib::CustomablePresetParam& o;

    std::uint64_t GetNbItems() const { return o.mNbItems; }
    bool IsLocked() const { return o.mLocked; }
    // Refers to the live vector; an edit that resizes it leaves earlier element pointers and
    // iterators dangling, so fetch it again after an action ran.
    const std::vector<float>& GetCustomValues() const { return o.mCustomValues; }
    const Veloran::WrapperLib::CustomablePresetParam::Settings& GetSettings() const { return o.mSettings; }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::DiscreteParamSwapper>
{
    Veloran::WrapperLib::DiscreteParamSwapper& o;

    // Returned by value, so the number stays as it was when a later edit moves the swapper; call
    // again to see the new index.
    std::int32_t GetCurrentIndex() const { return o.mCurrentIndex; }
    Veloran::WrapperLib::ChangeSource GetChangeSource() const { return o.mChangeSource; }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::FilePathIndexer>
{
    Veloran::WrapperLib::FilePathIndexer& o;

    const std::vector<Veloran::WrapperLib::FilePathIndexer::PathNode>& GetEntries() const { return o.mEntries; }
    // The ids a stored index record carries.
    void SetId(int id) const { o.mId = id; }
    // The const covers the wrapper alone. Since o is a reference, the assignment still reaches the
    // indexer, here and in SetId(), which lets a test set up ids without going through a stored
    // record.
    void SetParentId(int parentId) const { o.mParentId = parentId; }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::LocalPresetReseter>
{
    Veloran::WrapperLib::LocalPresetReseter& o;

    const std::vector<Veloran::WrapperLib::ParamId>& GetParameters() const { return o.mParameters; }
    const std::string& GetLocalPresetPath() const { return o.mLocalPresetPath; }
    Veloran::WrapperLib::ParamId GetEnableParam() const { return o.mEnableParam; }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::ModMatrixManager>
{
    Veloran::WrapperLib::ModMatrixManager& o;

    // A row without a source holds an empty optional, which is different from a row whose source
    // is 0; test for a value before reading it.
    const std::vector<std::optional<std::int32_t>>& GetRowSources() const { return o.mRowSources; }
    const Veloran::WrapperLib::ModMatrixManager::AmountCells& GetAmountCells() const { return o.mAmountCells; }
    const Veloran::WrapperLib::ModMatrixManager::CellAmounts& GetCellAmounts() const { return o.mCellAmounts; }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::ParamForcer>
{
    Veloran::WrapperLib::ParamForcer& o;

    // A copy of the number, while GetParams() below refers to the live list.
    float GetForcedValue() const { return o.mForcedValue; }
    const std::vector<Veloran::WrapperLib::ParamId>& GetParams() const { return o.mParams; }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::ParamInfoModifier>
{
    Veloran::WrapperLib::ParamInfoModifier& o;

    const std::vector<Veloran::WrapperLib::ParamInfoModifier::ItemRecord>& GetItemRecords() const
    {
        return o.mItemRecords;
    }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::ParamLinked>
{
    Veloran::WrapperLib::ParamLinked& o;

    // The vector's order is part of what a test compares, since equality of vectors goes element
    // by element.
    const std::vector<Veloran::WrapperLib::ParamLinked::Member>& GetMembers() const { return o.mMembers; }
    bool IsLinked() const { return o.mLinked; }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::ParamReseter>
{
    Veloran::WrapperLib::ParamReseter& o;

    bool IsBypassed() const { return o.mBypassed; }
    float GetLastMasterValue() const { return o.mLastMasterValue; }
    const std::vector<Veloran::WrapperLib::ParamReseter::ItemRecord>& GetItemRecords() const { return o.mItemRecords; }
    // Float and data parameters are recorded in separate lists of different types, so a check that
    // covers a whole reset has to look at both this list and GetAllData().
    const std::vector<Veloran::WrapperLib::ParamReseter::FloatReset>& GetAllFloats() const { return o.mAllFloats; }
    const std::vector<Veloran::WrapperLib::ParamReseter::DataReset>& GetAllData() const { return o.mAllData; }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::ParamSplitter>
{
    Veloran::WrapperLib::ParamSplitter& o;

    const std::vector<Veloran::WrapperLib::ParamSplitter::Case>& GetCases() const { return o.mCases; }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::PolyLimiter>
{
    Veloran::WrapperLib::PolyLimiter& o;

    std::int32_t GetCurrentInstrument() const { return o.mCurrentInstrument; }
    Veloran::WrapperLib::ChangeSource GetOwnChangeSource() const { return o.mOwnChangeSource; }
    std::int32_t GetMaxVoices() const { return o.mMaxVoices; }
    // The map is ordered by its integer key, so walking it gives ascending keys whatever the order
    // of insertion.
    const std::map<std::int32_t, Veloran::WrapperLib::PolyLimiter::InstrumentLimits>& GetInstrumentLimits() const
    {
        return o.mLimits;
    }
    const std::vector<std::int32_t>& GetDisplayVoiceList() const { return o.mDisplayVoices; }
    const std::vector<std::int32_t>& GetPolyVoiceList() const { return o.mPolyVoices; }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::PresetParametersLock>
{
    Veloran::WrapperLib::PresetParametersLock& o;

    Veloran::WrapperLib::ParamId GetLockId() const { return o.mLockId; }
    // The walking order of this map is unspecified: look values up by id or compare whole maps,
    // which ignores the order.
    const std::unordered_map<Veloran::WrapperLib::ParamId, float>& GetRememberedValues() const { return o.mRemembered; }
};

// The paths are complete ones, the resources folder followed by the name in the element, one per
// item of the source parameter. The routing bits are the loader's own bytes; after a successful
// load they equal the value of the destination parameter.
template <>
struct Veloran::TestAccess<Veloran::WrapperLib::XMLDataLoader>
{
    Veloran::WrapperLib::XMLDataLoader& o;

    Veloran::WrapperLib::ParamId GetSourceId() const { return o.mSourceId; }
    Veloran::WrapperLib::ParamId GetDestinationId() const { return o.mDestinationId; }
    const std::vector<std::string>& GetFilePaths() const { return o.mFilePaths; }
    const std::vector<std::uint8_t>& GetRoutingBits() const { return o.mRoutingBits; }
};
