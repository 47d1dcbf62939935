#pragma once

// How the preset records travel in a text archive, and the entry points that
// write and read whole presets. The serialize functions are templates, so any
// Boost archive can carry the records; stored data uses PresetTextOArchive
// and PresetTextIArchive.

#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/Preset/PresetTextArchive.h"

#include <boost/serialization/level.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

#include <cmath>
#include <cstdint>
#include <istream>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// Writes one complete archive (header, the preset, final line break). Float
// values that are not finite become 0 in `preset`, and the identities'
// metadata maps take the key-backed fields. Throws on a failed stream.
std::ostream& WritePresetDataToStream(std::ostream& stream, PresetData& preset);
// Reads one complete archive from the stream's buffer into a fresh preset.
// Throws boost::archive::archive_exception on malformed input and
// std::runtime_error on a class version this reader does not know.
PresetData& ReadPresetDataFromArchive(PresetData& preset, std::istream& stream);
// The preset object alone, into or out of an archive the caller made.
void SavePresetDataToArchive(PresetTextOArchive& archive, PresetData& preset);
void LoadPresetDataFromArchive(PresetTextIArchive& archive, PresetData& preset);

// Only the identity of a preset archive; the rest of the input is not read.
PresetDataId& ReadPresetDataIdFromArchive(PresetDataId& identity, std::istream& stream);

// The ".info" side file record, as one complete archive.
std::ostream& WritePresetDataFactoryModifiedToStream(std::ostream& stream, const PresetDataFactoryModified& record);
PresetDataFactoryModified& ReadPresetDataFactoryModifiedFromArchive(PresetDataFactoryModified& record,
                                                                    std::istream& stream);

// The metadata map that an identity carries into the archive.
std::map<std::string, std::string> MetadataForArchive(const PresetDataId& identity);
// Non-finite floats become 0; identities take their key-backed metadata.
void PrepareForArchive(PresetData& preset);

// Readers at a class version above the last one known.
[[noreturn]] void ThrowPresetDataVersionTooHigh(unsigned int version);
[[noreturn]] void ThrowPresetDataIdVersionTooHigh(unsigned int version);
// After a version-0 preset is read: head fields into the identity, numeric
// string values into the float values.
void FinishVersion0Preset(PresetData& preset, std::uint8_t headByte1, std::uint8_t headByte2, std::uint8_t headByte3,
                          std::int32_t headMode);
// The float that a version-0 string value converts to, as strtof would take
// it (leading blanks, longest prefix) but independent of the locale; false
// when the text starts with no number or one out of the float range.
bool ConvertLegacyFloatText(const std::string& text, float& value);

inline constexpr unsigned int kPresetDataClassVersion = 7;
inline constexpr unsigned int kPresetDataIdClassVersion = 7;
inline constexpr unsigned int kPresetDataLastReadableVersion = 9;

namespace ArchiveDetail
{
// Collections go through these wrappers instead of Boost's own container
// support: the tokens are the same (class information, count, item version,
// elements; pairs as objects), but elements are added one by one as they are
// read, so a count that lies about the input allocates nothing up front.
template <class Container>
struct Collection
{
    Container* mContainer;
};

// A list of numbers: no class information.
template <class Value>
struct NumberList
{
    std::vector<Value>* mValues;
};

template <class Key, class Value>
struct MapEntry
{
    Key* mKey;
    Value* mValue;
};

template <class T>
struct IsContainer : std::false_type
{};
template <class T>
struct IsContainer<std::vector<T>> : std::true_type
{};
template <class K, class V>
struct IsContainer<std::map<K, V>> : std::true_type
{};

template <class Archive>
void CheckCount(Archive& archive, std::uint64_t count)
{
    if constexpr (std::is_same_v<Archive, PresetTextIArchive>)
        archive.CheckCount(count);
    else
        (void)archive, (void)count;
}

template <class Archive>
boost::serialization::item_version_type LoadItemVersion(Archive& archive)
{
    boost::serialization::item_version_type itemVersion(0);
    if (boost::serialization::library_version_type(3) < archive.get_library_version())
        archive >> itemVersion;
    return itemVersion;
}

template <class Archive, class T>
void SaveElement(Archive& archive, const T& element)
{
    if constexpr (IsContainer<T>::value)
    {
        const Collection<T> wrapped{const_cast<T*>(&element)};
        archive << wrapped;
    }
    else
        archive << element;
}

template <class Archive, class T>
void LoadElement(Archive& archive, T& element)
{
    if constexpr (IsContainer<T>::value)
    {
        Collection<T> wrapped{&element};
        archive >> wrapped;
    }
    else
        archive >> element;
}

template <class Archive, class T>
void SaveCollection(Archive& archive, const std::vector<T>& values)
{
    const boost::serialization::collection_size_type count(values.size());
    archive << count;
    const boost::serialization::item_version_type itemVersion(boost::serialization::version<T>::value);
    archive << itemVersion;
    for (const T& value : values)
        SaveElement(archive, value);
}

template <class Archive, class T>
void LoadCollection(Archive& archive, std::vector<T>& values)
{
    boost::serialization::collection_size_type count(0);
    archive >> count;
    LoadItemVersion(archive);
    const std::size_t total = count;
    CheckCount(archive, total);
    values.clear();
    for (std::size_t i = 0; i < total; ++i)
    {
        T value{};
        LoadElement(archive, value);
        values.push_back(std::move(value));
    }
}

template <class Archive, class K, class V>
void SaveCollection(Archive& archive, const std::map<K, V>& values)
{
    const boost::serialization::collection_size_type count(values.size());
    archive << count;
    const boost::serialization::item_version_type itemVersion(boost::serialization::version<MapEntry<K, V>>::value);
    archive << itemVersion;
    for (const auto& [key, value] : values)
    {
        const MapEntry<K, V> entry{const_cast<K*>(&key), const_cast<V*>(&value)};
        archive << entry;
    }
}

template <class Archive, class K, class V>
void LoadCollection(Archive& archive, std::map<K, V>& values)
{
    boost::serialization::collection_size_type count(0);
    archive >> count;
    LoadItemVersion(archive);
    const std::size_t total = count;
    CheckCount(archive, total);
    values.clear();
    auto hint = values.begin();
    for (std::size_t i = 0; i < total; ++i)
    {
        K key{};
        V value{};
        MapEntry<K, V> entry{&key, &value};
        archive >> entry;
        // A repeated key keeps its first value, as Boost's map reader does.
        hint = values.emplace_hint(hint, std::move(key), std::move(value));
        ++hint;
    }
}

template <class Archive, class Container>
void SaveList(Archive& archive, const Container& container)
{
    const Collection<Container> wrapped{const_cast<Container*>(&container)};
    archive << wrapped;
}

template <class Archive, class Container>
void LoadList(Archive& archive, Container& container)
{
    Collection<Container> wrapped{&container};
    archive >> wrapped;
}

template <class Archive, class Value>
void SaveNumbers(Archive& archive, const std::vector<Value>& values)
{
    const NumberList<Value> wrapped{const_cast<std::vector<Value>*>(&values)};
    archive << wrapped;
}

template <class Archive, class Value>
void LoadNumbers(Archive& archive, std::vector<Value>& values)
{
    NumberList<Value> wrapped{&values};
    archive >> wrapped;
}
} // namespace ArchiveDetail
} // namespace Veloran::JuceVeloranLib

// Class versions, levels and tracking of the archived records.
BOOST_CLASS_VERSION(Veloran::JuceVeloranLib::PresetData, 7)
BOOST_CLASS_VERSION(Veloran::JuceVeloranLib::PresetDataId, 7)
BOOST_CLASS_VERSION(Veloran::JuceVeloranLib::PresetDataFactoryModified, 7)
BOOST_CLASS_VERSION(Veloran::JuceVeloranLib::PresetDataParseHelper, 7)
BOOST_CLASS_VERSION(Veloran::JuceVeloranLib::IPresetManager::SPresetState, 0)
BOOST_CLASS_TRACKING(Veloran::JuceVeloranLib::PresetData, boost::serialization::track_never)
BOOST_CLASS_TRACKING(Veloran::JuceVeloranLib::PresetDataId, boost::serialization::track_never)
BOOST_CLASS_TRACKING(Veloran::JuceVeloranLib::PresetDataFactoryModified, boost::serialization::track_never)
BOOST_CLASS_TRACKING(Veloran::JuceVeloranLib::PresetDataParseHelper, boost::serialization::track_never)
BOOST_CLASS_TRACKING(Veloran::JuceVeloranLib::IPresetManager::SPresetState, boost::serialization::track_never)

namespace boost::serialization
{
template <class C>
struct tracking_level<Veloran::JuceVeloranLib::ArchiveDetail::Collection<C>>
{
    typedef mpl::integral_c_tag tag;
    typedef mpl::int_<track_never> type;
    BOOST_STATIC_CONSTANT(int, value = type::value);
};
template <class K, class V>
struct tracking_level<Veloran::JuceVeloranLib::ArchiveDetail::MapEntry<K, V>>
{
    typedef mpl::integral_c_tag tag;
    typedef mpl::int_<track_never> type;
    BOOST_STATIC_CONSTANT(int, value = type::value);
};
template <class V>
struct tracking_level<Veloran::JuceVeloranLib::ArchiveDetail::NumberList<V>>
{
    typedef mpl::integral_c_tag tag;
    typedef mpl::int_<track_never> type;
    BOOST_STATIC_CONSTANT(int, value = type::value);
};
template <class V>
struct implementation_level_impl<const Veloran::JuceVeloranLib::ArchiveDetail::NumberList<V>>
{
    typedef mpl::integral_c_tag tag;
    typedef mpl::int_<object_serializable> type;
    BOOST_STATIC_CONSTANT(int, value = type::value);
};

// Collections.
template <class Archive, class C>
void save(Archive& archive, const Veloran::JuceVeloranLib::ArchiveDetail::Collection<C>& wrapped, unsigned int)
{
    Veloran::JuceVeloranLib::ArchiveDetail::SaveCollection(archive, *wrapped.mContainer);
}
template <class Archive, class C>
void load(Archive& archive, Veloran::JuceVeloranLib::ArchiveDetail::Collection<C>& wrapped, unsigned int)
{
    Veloran::JuceVeloranLib::ArchiveDetail::LoadCollection(archive, *wrapped.mContainer);
}
template <class Archive, class C>
void serialize(Archive& archive, Veloran::JuceVeloranLib::ArchiveDetail::Collection<C>& wrapped, unsigned int version)
{
    split_free(archive, wrapped, version);
}

template <class Archive, class K, class V>
void serialize(Archive& archive, Veloran::JuceVeloranLib::ArchiveDetail::MapEntry<K, V>& entry, unsigned int)
{
    archive&* entry.mKey;
    archive&* entry.mValue;
}

template <class Archive, class V>
void save(Archive& archive, const Veloran::JuceVeloranLib::ArchiveDetail::NumberList<V>& wrapped, unsigned int)
{
    Veloran::JuceVeloranLib::ArchiveDetail::SaveCollection(archive, *wrapped.mValues);
}
template <class Archive, class V>
void load(Archive& archive, Veloran::JuceVeloranLib::ArchiveDetail::NumberList<V>& wrapped, unsigned int)
{
    Veloran::JuceVeloranLib::ArchiveDetail::LoadCollection(archive, *wrapped.mValues);
}
template <class Archive, class V>
void serialize(Archive& archive, Veloran::JuceVeloranLib::ArchiveDetail::NumberList<V>& wrapped, unsigned int version)
{
    split_free(archive, wrapped, version);
}

// PresetDataId.
template <class Archive>
void save(Archive& archive, const Veloran::JuceVeloranLib::PresetDataId& id, unsigned int)
{
    using namespace Veloran::JuceVeloranLib::ArchiveDetail;
    archive << id.mName << id.mPackName << id.mInstrumentIndex << id.mSoundDesigner << id.mLegacyType;
    SaveList(archive, id.mLegacyCharacteristics);
    archive << id.mFactory << id.mFavorite << id.mComment << id.mTimeLastSave << id.mVersion;
    archive << id.mLegacyByte1 << id.mLegacyByte2 << id.mLegacyByte3 << id.mMode << id.mVariationIndex;
    SaveNumbers(archive, id.mProductIds);
    archive << id.mProductText;
    const std::map<std::string, std::string> metadata = Veloran::JuceVeloranLib::MetadataForArchive(id);
    SaveList(archive, metadata);
}

template <class Archive>
void load(Archive& archive, Veloran::JuceVeloranLib::PresetDataId& id, unsigned int version)
{
    using namespace Veloran::JuceVeloranLib;
    using namespace Veloran::JuceVeloranLib::ArchiveDetail;
    if (version > kPresetDataLastReadableVersion)
        ThrowPresetDataIdVersionTooHigh(version);
    if (version == 0)
    {
        archive >> id.mName >> id.mSoundDesigner >> id.mLegacyType >> id.mFactory;
        id.mPackName = id.mFactory ? kFactoryKind : kUserKind;
        return;
    }
    archive >> id.mName >> id.mPackName >> id.mInstrumentIndex >> id.mSoundDesigner >> id.mLegacyType;
    LoadList(archive, id.mLegacyCharacteristics);
    archive >> id.mFactory >> id.mFavorite >> id.mComment >> id.mTimeLastSave >> id.mVersion;
    if (version >= 2)
        archive >> id.mLegacyByte1 >> id.mLegacyByte2 >> id.mLegacyByte3 >> id.mMode;
    if (version >= 4)
        archive >> id.mVariationIndex;
    if (version >= 5)
    {
        LoadNumbers(archive, id.mProductIds);
        archive >> id.mProductText;
    }
    if (version == 6)
    {
        std::uint64_t sampleDuration = 0;
        archive >> sampleDuration;
        if (sampleDuration != 0 && id.mMetadata.count(kMetaSampleDuration) == 0)
            id.mMetadata[kMetaSampleDuration] = std::to_string(sampleDuration);
    }
    if (version >= 7)
    {
        LoadList(archive, id.mMetadata);
        id.ReadFieldsFromMetadata();
    }
    if (version == 8 || version == 9)
    {
        std::vector<std::string> reserved;
        LoadList(archive, reserved);
    }
    if (version == 9)
        archive >> id.mPlaylistPreset;
}

template <class Archive>
void serialize(Archive& archive, Veloran::JuceVeloranLib::PresetDataId& id, unsigned int version)
{
    split_free(archive, id, version);
}

// PresetData.
template <class Archive>
void save(Archive& archive, const Veloran::JuceVeloranLib::PresetData& preset, unsigned int)
{
    using namespace Veloran::JuceVeloranLib::ArchiveDetail;
    archive << preset.mId;
    SaveList(archive, preset.mChildren);
    SaveList(archive, preset.mChildGroups);
    // Non-finite floats would not read back; PrepareForArchive also clears
    // them in the caller's preset.
    bool allFinite = true;
    for (const auto& entry : preset.mFloatValues)
        allFinite = allFinite && std::isfinite(entry.second);
    if (allFinite)
        SaveList(archive, preset.mFloatValues);
    else
    {
        std::map<std::string, float> finite = preset.mFloatValues;
        for (auto& entry : finite)
            if (!std::isfinite(entry.second))
                entry.second = 0.0f;
        SaveList(archive, finite);
    }
    SaveList(archive, preset.mStringValues);
}

template <class Archive>
void load(Archive& archive, Veloran::JuceVeloranLib::PresetData& preset, unsigned int version)
{
    using namespace Veloran::JuceVeloranLib;
    using namespace Veloran::JuceVeloranLib::ArchiveDetail;
    if (version > kPresetDataLastReadableVersion)
        ThrowPresetDataVersionTooHigh(version);
    std::uint8_t headByte1 = 0, headByte2 = 0, headByte3 = 0;
    std::int32_t headMode = 0;
    bool headFlag = false;
    if (version == 0)
        archive >> headByte1 >> headByte2 >> headByte3 >> headMode >> headFlag;
    archive >> preset.mId;
    LoadList(archive, preset.mChildren);
    if (version >= 3)
        LoadList(archive, preset.mChildGroups);
    LoadList(archive, preset.mFloatValues);
    LoadList(archive, preset.mStringValues);
    if (version == 0)
        FinishVersion0Preset(preset, headByte1, headByte2, headByte3, headMode);
}

template <class Archive>
void serialize(Archive& archive, Veloran::JuceVeloranLib::PresetData& preset, unsigned int version)
{
    split_free(archive, preset, version);
}

// PresetDataParseHelper: the beginning of a preset archive, read only.
template <class Archive>
void serialize(Archive& archive, Veloran::JuceVeloranLib::PresetDataParseHelper& helper, unsigned int version)
{
    using namespace Veloran::JuceVeloranLib;
    static_assert(Archive::is_loading::value, "PresetDataParseHelper is only read");
    if (version > kPresetDataLastReadableVersion)
        ThrowPresetDataVersionTooHigh(version);
    if (version == 0)
    {
        std::uint8_t headByte = 0;
        std::int32_t headMode = 0;
        bool headFlag = false;
        archive >> headByte >> headByte >> headByte >> headMode >> headFlag;
    }
    archive >> helper.mId;
}

template <class Archive>
void serialize(Archive& archive, Veloran::JuceVeloranLib::PresetDataFactoryModified& record, unsigned int)
{
    archive& record.mFavorite;
}

template <class Archive>
void serialize(Archive& archive, Veloran::JuceVeloranLib::IPresetManager::SPresetState& state, unsigned int)
{
    archive& state.mPresetData;
    archive& state.mModified;
}
} // namespace boost::serialization
