/*
 * Keeps a fixed-size table of path texts, each with the index of a parent entry, and converts the
 * table to and from a portable binary archive. An entry's position in the table is the number
 * callers hold, and an empty text marks a free slot. Texts are checked as UTF-8 and normalized
 * before they are stored, so lookups compare plain bytes. Reading from bytes ends with Repair,
 * which brings count and capacity in line with the entries present. The free functions at the end
 * do the path work: some rewrite only the text, others consult the file system.
 */
#include "wrapperlib/src/Params/FilePathIndexer.h"

#include "basictools/Log.h"
#include "basictools/portable_binary_archive.hpp"

#include <boost/filesystem/operations.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/level.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>
#include <utf8.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace Veloran::WrapperLib
{
namespace
{
// The entry vector as one object with its own class information, written as the
// serialization library writes a vector (count, item version, items) but read
// item by item, so a forged count costs no memory.
struct EntryList
{
    // Borrowed from the caller and dereferenced without a check, so it must be set before saving
    // or loading.
    std::vector<FilePathIndexer::PathNode>* mEntries = nullptr;

    // The order of count, item version and items is the stored format; load has to read them in
    // the same order.
    template <class Archive>
    void save(Archive& ar, unsigned int /*version*/) const
    {
        const boost::serialization::collection_size_type count(mEntries->size());
        ar << count;
        const boost::serialization::item_version_type itemVersion(0);
        ar << itemVersion;
        for (const FilePathIndexer::PathNode& node : *mEntries)
            ar << node;
    }

    template <class Archive>
    void load(Archive& ar, unsigned int version)
    {
        if (version > 0)
            throw boost::archive::archive_exception(boost::archive::archive_exception::unsupported_class_version);
        boost::serialization::collection_size_type count(0);
        ar >> count;
        // Archives of library version 3 or lower hold no item version. Reading one there would
        // consume the first bytes of the first entry.
        if (ar.get_library_version() > boost::serialization::library_version_type(3))
        {
            boost::serialization::item_version_type itemVersion(0);
            ar >> itemVersion;
        }
        // The limit is checked before an entry is read. Below it, the vector grows only by entries
        // that were really read, so a stream that ends early throws first.
        if (static_cast<std::size_t>(count) > static_cast<std::size_t>(FilePathIndexer::kMaxCapacity))
            throw boost::archive::archive_exception(boost::archive::archive_exception::array_size_too_short);
        mEntries->clear();
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
        {
            FilePathIndexer::PathNode node;
            ar >> node;
            mEntries->push_back(node);
        }
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()
};

// The classes here are written as version 0, so a higher number means a layout that these load
// methods do not know.
[[noreturn]] void ThrowNewerClass()
{
    throw boost::archive::archive_exception(boost::archive::archive_exception::unsupported_class_version);
}
} // namespace
} // namespace Veloran::WrapperLib

// Saved by value only: no tracking, class version 0, class information written.
BOOST_CLASS_IMPLEMENTATION(Veloran::WrapperLib::FilePathIndexer, boost::serialization::object_class_info)
BOOST_CLASS_TRACKING(Veloran::WrapperLib::FilePathIndexer, boost::serialization::track_never)
BOOST_CLASS_IMPLEMENTATION(Veloran::WrapperLib::FilePathIndexer::PathNode, boost::serialization::object_class_info)
BOOST_CLASS_TRACKING(Veloran::WrapperLib::FilePathIndexer::PathNode, boost::serialization::track_never)
BOOST_CLASS_IMPLEMENTATION(Veloran::WrapperLib::EntryList, boost::serialization::object_class_info)
BOOST_CLASS_TRACKING(Veloran::WrapperLib::EntryList, boost::serialization::track_never)

namespace Veloran::WrapperLib
{
namespace fs = boost::filesystem;

// ---------------------------------------------------------------------------
// Entries

std::string_view FilePathIndexer::PathNode::GetPath() const
{
    // The length is bounded by the field, so a text that fills it without a terminator is not read
    // past its end.
    return std::string_view(mPath, ::strnlen(mPath, kPathFieldSize));
}

void FilePathIndexer::PathNode::SetPath(std::string_view path)
{
    // The whole field is cleared first because save writes all its bytes; the tail of a longer old
    // text would otherwise reach the archive.
    std::memset(mPath, 0, sizeof(mPath));
    // A longer text is cut at a byte count, which can split a UTF-8 character. GetOrAddPath and
    // SetPathAt therefore check the normalized length before they call this.
    const std::size_t length = std::min(path.size(), kMaxSetPathLength);
    if (length > 0)
        std::memcpy(mPath, path.data(), length);
}

template <class Archive>
void FilePathIndexer::PathNode::save(Archive& ar, unsigned int /*version*/) const
{
    ar << mParentIndex;
    // One raw byte each: an array would be preceded by a count.
    for (const char& c : mPath)
        ar << c;
}

template <class Archive>
void FilePathIndexer::PathNode::load(Archive& ar, unsigned int version)
{
    if (version > 0)
        ThrowNewerClass();
    ar >> mParentIndex;
    for (char& c : mPath)
        ar >> c;
    // The field always keeps its terminator, and nothing follows the text.
    mPath[kPathFieldSize - 1] = '\0';
    const std::size_t length = ::strnlen(mPath, kPathFieldSize);
    std::fill(mPath + length, mPath + kPathFieldSize, '\0');
}

template <class Archive>
void FilePathIndexer::PathNode::serialize(Archive& ar, unsigned int version)
{
    // Calls save or load, depending on the direction of the archive.
    boost::serialization::split_member(ar, *this, version);
}

// ---------------------------------------------------------------------------
// Index

FilePathIndexer::FilePathIndexer(int id, int capacity)
    : mId(id), mCapacity(capacity <= 0 ? kDefaultCapacity : std::min(capacity, kMaxCapacity)),
      mEntries(static_cast<std::size_t>(mCapacity))
{}

FilePathIndexer::FilePathIndexer(const FilePathIndexer& other)
    : mCount(other.mCount), mId(other.mId), mParentId(other.mParentId), mCapacity(other.mCapacity),
      mEntries(static_cast<std::size_t>(std::max(other.mCapacity, 0)))
{
    // Capacity and entry count can differ in the source, so only the part that both tables have is
    // copied; further slots stay as constructed.
    const std::size_t copied = std::min(mEntries.size(), other.mEntries.size());
    std::copy_n(other.mEntries.begin(), copied, mEntries.begin());
}

FilePathIndexer& FilePathIndexer::operator=(const FilePathIndexer& other)
{
    if (this != &other)
    {
        // The copy is made before any member changes, so a failed allocation leaves this object as
        // it was.
        FilePathIndexer copy(other);
        mCount = copy.mCount;
        mId = copy.mId;
        mParentId = copy.mParentId;
        mCapacity = copy.mCapacity;
        mEntries = std::move(copy.mEntries);
    }
    return *this;
}

// Delegating first gives a complete table with default capacity and id -1, which stays in place
// when the entries cannot be read. Errors while reading are logged and not passed on to the
// caller.
FilePathIndexer::FilePathIndexer(const void* data, std::size_t size) : FilePathIndexer(-1, kDefaultCapacity)
{
    try
    {
        // Null data is read as an empty stream, whatever the size says.
        std::istringstream stream(std::string(static_cast<const char*>(data), data == nullptr ? 0 : size),
                                  std::ios::in | std::ios::binary);
        archive::portable_binary_iarchive ar(stream, 0);
        ar >> *this;
    }
    catch (const boost::archive::archive_exception& e)
    {
        VLOG("parameters", kLogError,
             "[FILE PATH INDEXER]: Unable to deserialize indexer data, boost exception: ", e.what());
    }
    catch (const std::exception& e)
    {
        VLOG("parameters", kLogError,
             "[FILE PATH INDEXER]: Unable to deserialize indexer data with error : ", e.what());
    }
    catch (...)
    {
        VLOG("parameters", kLogError, "[FILE PATH INDEXER]: Unable to deserialize indexer data");
    }
    // Runs after failures too: load writes the four numbers straight into the members, so they may
    // already be replaced while the entries are still the default ones.
    Repair();
}

FilePathIndexer::~FilePathIndexer() = default;

template <class Archive>
void FilePathIndexer::save(Archive& ar, unsigned int /*version*/) const
{
    ar << mCount << mId << mParentId << mCapacity;
    // EntryList serves both directions and so holds a non-const pointer; saving only reads through
    // it.
    const EntryList list{const_cast<std::vector<PathNode>*>(&mEntries)};
    ar << list;
}

template <class Archive>
void FilePathIndexer::load(Archive& ar, unsigned int version)
{
    if (version > 0)
        ThrowNewerClass();
    ar >> mCount >> mId >> mParentId >> mCapacity;
    // The entries are taken over only once all of them were read.
    std::vector<PathNode> entries;
    EntryList list{&entries};
    ar >> list;
    mEntries = std::move(entries);
}

template <class Archive>
void FilePathIndexer::serialize(Archive& ar, unsigned int version)
{
    boost::serialization::split_member(ar, *this, version);
}

void FilePathIndexer::Repair()
{
    // The table size wins over the stored capacity, and the count is limited afterwards because it
    // depends on the result. A stored capacity of 100 and count of 70 with 40 entries become 40
    // and 40.
    if (mCapacity != static_cast<int>(mEntries.size()))
        mCapacity = static_cast<int>(mEntries.size());
    mCount = std::clamp(mCount, 0, mCapacity);
}

std::string FilePathIndexer::SaveToBytes() const
{
    std::ostringstream stream(std::ios::out | std::ios::binary);
    {
        // The inner scope destroys the archive before the bytes are taken, so whatever it still
        // writes or flushes at its end is included.
        archive::portable_binary_oarchive ar(stream, 0);
        ar << *this;
    }
    return std::move(stream).str();
}

int FilePathIndexer::FindPath(std::string_view path) const
{
    if (path.size() > kPathFieldSize)
        return -1;
    // Scans the whole table and not just the first mCount slots. An empty path therefore finds the
    // first free slot, which GetOrAddPath relies on.
    for (std::size_t i = 0; i < mEntries.size(); ++i)
        if (mEntries[i].GetPath() == path)
            return static_cast<int>(i);
    return -1;
}

bool FilePathIndexer::GetOrAddPath(const std::string& path, int& outEntry, int parentEntry)
{
    if (path.size() > kMaxAddedPathLength || mCount >= kMaxCount || !IsValidPathText(path))
    {
        outEntry = -1;
        return false;
    }
    const std::string normalized = NormalizePathText(path);
    // The first length check saw the raw text against another limit; this one makes sure that
    // SetPath will not cut what is stored.
    if (normalized.size() > kMaxSetPathLength)
    {
        outEntry = -1;
        return false;
    }
    const int found = FindPath(normalized);
    // The parent has to match as well. The same text under another parent goes on to take a slot
    // of its own.
    if (found >= 0 && mEntries[static_cast<std::size_t>(found)].mParentIndex == parentEntry)
    {
        outEntry = found;
        return true;
    }
    const int free = FindPath(std::string_view());
    if (free < 0)
        return false;
    PathNode& node = mEntries[static_cast<std::size_t>(free)];
    node.SetPath(normalized);
    node.mParentIndex = parentEntry;
    outEntry = free;
    ++mCount;
    return true;
}

bool FilePathIndexer::SetPathAt(int entry, const std::string& path, int parentEntry)
{
    // Only positions below mCount are accepted: with a count of 3, entries 0 to 2 can be set.
    if (path.size() > kMaxSetPathLength || entry < 0 || entry >= mCount ||
        static_cast<std::size_t>(entry) >= mEntries.size() || !IsValidPathText(path))
        return false;
    if (path.empty())
        mCount = std::max(mCount - 1, 0);
    const std::string normalized = NormalizePathText(path);
    if (normalized.size() > kMaxSetPathLength)
        return false;
    PathNode& node = mEntries[static_cast<std::size_t>(entry)];
    node.SetPath(normalized);
    node.mParentIndex = parentEntry;
    return true;
}

const FilePathIndexer::PathNode* FilePathIndexer::GetEntry(int entry) const
{
    // Bounded by the table and not by mCount, so a free slot is returned too, with an empty path.
    // The pointer refers into the table and is lost when the index is assigned or destroyed.
    if (entry < 0 || static_cast<std::size_t>(entry) >= mEntries.size())
        return nullptr;
    return &mEntries[static_cast<std::size_t>(entry)];
}

bool FilePathIndexer::operator==(const FilePathIndexer& other) const
{
    // Slots are compared by position, so two indexes with the same paths in a different order are
    // not equal.
    return mCount == other.mCount && mId == other.mId && mParentId == other.mParentId && mCapacity == other.mCapacity &&
           mEntries == other.mEntries;
}

// ---------------------------------------------------------------------------
// Paths

bool IsValidPathText(std::string_view text)
{
    return utf8::is_valid(text.begin(), text.end());
}

fs::path PathFromText(std::string_view text)
{
    std::string native(text);
    // Where a backslash is an ordinary name character, "a\b" would otherwise count as one element
    // instead of two.
    std::replace(native.begin(), native.end(), '\\', '/');
    return fs::path(native);
}

std::string GenericText(const fs::path& path)
{
    std::string text = path.string();
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

namespace
{
std::string JoinElements(const std::string& left, const std::string& right)
{
    if (right.empty())
        return left;
    if (left.empty())
        return right;
    // Keeps a root from getting a second separator: "/" and "a" give "/a", while "a" and "b" give
    // "a/b".
    if (left.back() == '/' || right.front() == '/')
        return left + right;
    return left + "/" + right;
}
} // namespace

fs::path NormalizePathLexically(const fs::path& path)
{
    if (path.empty())
        return {};
    std::vector<std::string> elements;
    for (const fs::path& element : path)
        elements.push_back(element.string());
    // The loop below drops "." elements, which would turn this path into an empty one.
    if (elements.size() == 1 && elements.front() == ".")
        return fs::path(".");
    // Counts the ".." elements still waiting for a name to cancel. Walking from the back,
    // "a/b/../c" keeps "c", drops "b" and keeps "a", which gives "a/c".
    std::size_t pending = 0;
    std::string result;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
    {
        if (*it == ".")
            continue;
        if (*it == "..")
            ++pending;
        else if (pending > 0)
            --pending;
        else
            result = JoinElements(*it, result);
    }
    // What found no name to cancel goes back to the front: "a/../../b" becomes "../b".
    for (; pending > 0; --pending)
        result = JoinElements("..", result);
    return fs::path(result);
}

fs::path WeaklyCanonicalPath(const fs::path& path)
{
    boost::system::error_code error;
    fs::path head = path;
    fs::path rest;
    // Moves names from the end of head to rest until head exists. If only "/data" exists,
    // "/data/new/file" splits into "/data" and "new/file".
    while (!head.empty() && !fs::exists(head, error))
    {
        const fs::path name = head.filename();
        rest = rest.empty() ? name : name / rest;
        head = head.parent_path();
    }
    // The file system cannot resolve ".." below a directory that does not exist, so this part is
    // resolved as text.
    rest = NormalizePathLexically(rest);
    if (!head.empty())
    {
        fs::path canonical = fs::canonical(head, error);
        if (error)
            canonical = NormalizePathLexically(fs::absolute(head));
        return rest.empty() ? canonical : canonical / rest;
    }
    if (rest.is_absolute())
        return rest;
    if (rest.empty())
        return {};
    // Nothing of a relative path exists here, so it is placed under the current directory; if that
    // cannot be resolved, the path stays relative.
    fs::path current = fs::canonical(fs::current_path(error), error);
    if (error)
        return rest;
    return current / rest;
}

bool IsPathInside(const fs::path& root, const fs::path& path)
{
    if (root.empty())
        return false;
    // Both sides are resolved the same way first, so links in their existing parts and ".."
    // elements do not distort the text comparison.
    const std::string base = GenericText(WeaklyCanonicalPath(root));
    const std::string candidate = GenericText(WeaklyCanonicalPath(path));
    if (base.empty() || candidate.size() <= base.size() || candidate.compare(0, base.size(), base) != 0)
        return false;
    // A common prefix must end at a separator: "/data/ab" starts with "/data/a" but is not inside
    // it. The root itself was already refused above for its equal length.
    return base.back() == '/' || candidate[base.size()] == '/';
}

std::string NormalizePathText(std::string_view text)
{
    // Works on the text alone, so the result does not depend on what exists on disk and links are
    // not followed.
    return GenericText(NormalizePathLexically(PathFromText(text)));
}

std::string CanonicalPathText(std::string_view text)
{
    // Consults the file system, so the same text can give another result once directories or links
    // change.
    return GenericText(WeaklyCanonicalPath(PathFromText(text)));
}

bool IsContainedRelativePath(std::string_view text)
{
    if (text.empty() || text.find('\0') != std::string_view::npos || !IsValidPathText(text))
        return false;
    if (text.front() == '/' || text.front() == '\\')
        return false;
    // "C:..." is a drive on the machine that made the record.
    if (text.size() >= 2 && text[1] == ':')
        return false;
    std::size_t start = 0;
    // The bound includes the size itself, so a text ending in a separator yields one last empty
    // element, which substr allows at that position.
    while (start <= text.size())
    {
        const std::size_t end = std::min(text.find_first_of("/\\", start), text.size());
        // Only a whole element counts: "a..b" passes, while "a/../b" is refused even though it
        // would lead back to "b".
        if (text.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}
} // namespace Veloran::WrapperLib
