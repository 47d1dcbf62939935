#pragma once
// One preset pack as the store keeps it, the state of the store's current
// pack and the status codes of packs, the text forms the store tables use,
// and the descriptor file that travels with a downloaded pack.
#include <boost/date_time/gregorian/gregorian_types.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The state of the store's current pack; the pack information view gets these numbers.
enum StoreState : std::int32_t
{
    kStoreNoPack = 0,
    kStorePackSelected = 1,
    kStoreDownloading = 2,
    kStoreContentDownloaded = 3,
    kStoreContentReady = 7,
    kStoreInstalled = 8,
    kStorePreviewDownloaded = 9,
};

// The status code of a pack as the pack lists and the pack page show it.
enum PackStatus : std::int32_t
{
    kPackStatusNone = 0,
    kPackStatusInstall = 2,
    kPackStatusInstalled = 3,
    kPackStatusWorking = 5,
};

struct PresetPackInfo
{
    std::int32_t mProductId = 0;
    std::string mName;
    std::string mPrice;
    std::string mBasePrice;
    bool mIsFree = false;
    bool mIsCurrentlyFree = false;
    bool mIsNew = false;
    std::string mDiscount;
    std::int32_t mPresetCount = 0;
    std::string mIconsFolder;
    std::string mBaseline;
    std::int32_t mStatus = kPackStatusNone;
    // (product id, name).
    std::vector<std::pair<std::int32_t, std::string>> mParents;
    std::string mSoundDesigner;
    std::string mDescription;
    std::vector<std::string> mPreviews;
    std::vector<std::string> mPresets;
    // Genre name -> its sub-genre names.
    std::map<std::string, std::set<std::string>> mGenres;
    boost::gregorian::date mIssueDate{boost::gregorian::not_a_date_time};
    std::uint64_t mContentHash = 0;
    bool mHashComputed = false;
};

// "id,name" entries joined with ";".
std::string ParentsToText(const std::vector<std::pair<std::int32_t, std::string>>& parents);
// The reverse: empty pieces skipped, an id alone has an empty name; sorted by name.
std::vector<std::pair<std::int32_t, std::string>> ParentsFromText(const std::string& text);
// ISO extended form; "not-a-date-time", "-infinity" and "+infinity" for the special values.
std::string IssueDateToText(const boost::gregorian::date& date);
// Year-month-day as Boost.Date_Time reads it; false (date unchanged) when the text is no date.
bool ParseIssueDate(const std::string& text, boost::gregorian::date& date);
// A 64-bit hash over every field of the record that the companion gives (not
// the status, not the "new" mark), so that a changed offer rewrites the pack.
std::uint64_t ComputePackContentHash(const PresetPackInfo& pack);
// A pack name from the companion names folders and files of the store: one
// plain path component (no separator, no control character, not "." or
// ".."), short enough to carry the descriptor's ".json".
bool IsValidStorePackName(const std::string& name);
// Decimal digits after an optional sign, in 32 bits; 0 for anything else.
std::int32_t ParseDecimal32(const char* text);

namespace JsonData
{
// The descriptor "<pack name>.json" at the top of a pack's "Presets" folder.
struct PresetPack
{
    std::string version;
    bool is_preview = false;
};
} // namespace JsonData

// Descriptors are a few bytes; anything far larger is refused unread.
inline constexpr std::size_t kMaxDescriptorBytes = 64 * 1024;

// Reads a descriptor text: an object with a string "version" and an optional
// boolean "is_preview". False (record unchanged, error set) for anything else,
// for texts nested deeper than a descriptor ever is, and for oversized texts.
bool ParsePresetPackDescriptor(const std::string& text, JsonData::PresetPack& pack, std::string& error);
// One line, keys in alphabetical order.
std::string WritePresetPackDescriptor(const JsonData::PresetPack& pack);

// Reads the file; false (logged on "preset", record unchanged) when it is
// missing, unreadable or not a descriptor.
bool ReadPresetPackDescriptorFile(const std::string& path, JsonData::PresetPack& pack);
// Replaces the file through a temporary file and a rename; false (logged) on failure.
bool WritePresetPackDescriptorFile(const std::string& path, const JsonData::PresetPack& pack);
} // namespace Veloran::JuceVeloranLib
