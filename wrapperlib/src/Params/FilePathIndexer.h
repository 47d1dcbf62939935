#pragma once

#include "basictools/TestAccess.h"

#include <boost/filesystem/path.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace boost::serialization
{
class access;
}

namespace Veloran::WrapperLib
{
// A small table of folder paths that sample records refer to by position, so a
// preset finds its samples on a machine where the samples folder lies elsewhere.
// It is stored, as a portable binary archive, in the data of an indexer parameter.
class FilePathIndexer
{
public:
    static constexpr int kDefaultCapacity = 16;
    // GetOrAddPath refuses new entries once this many are in use, whatever the capacity.
    static constexpr int kMaxCount = 16;
    // Entries an index may have; stored records with more are refused.
    static constexpr int kMaxCapacity = 1024;
    static constexpr std::size_t kPathFieldSize = 260;
    static constexpr std::size_t kMaxAddedPathLength = 258;
    static constexpr std::size_t kMaxSetPathLength = kPathFieldSize - 1;

    struct PathNode
    {
        // -1: a root, its path is complete; else the entry of the parent index it extends.
        std::int32_t mParentIndex = -1;
        // Zero-terminated UTF-8 text, zero-padded; all zero when the entry is free.
        char mPath[kPathFieldSize] = {};

        std::string_view GetPath() const;
        // Zeroes the field and copies at most 259 bytes of the text.
        void SetPath(std::string_view path);
        bool operator==(const PathNode&) const = default;

    private:
        friend class boost::serialization::access;
        template <class Archive>
        void save(Archive& ar, unsigned int version) const;
        template <class Archive>
        void load(Archive& ar, unsigned int version);
        template <class Archive>
        void serialize(Archive& ar, unsigned int version);
    };

    // A capacity of 0 or less becomes 16; one above kMaxCapacity is cut to it.
    explicit FilePathIndexer(int id = -1, int capacity = kDefaultCapacity);
    FilePathIndexer(const FilePathIndexer& other);
    FilePathIndexer& operator=(const FilePathIndexer& other);
    // Reads a stored record (usually the data of an indexer parameter). What can't be
    // read is logged on "parameters" and leaves the defaults (id -1, capacity 16)
    // overwritten by whatever was read before the failure.
    FilePathIndexer(const void* data, std::size_t size);
    virtual ~FilePathIndexer();

    std::string SaveToBytes() const;

    // Position of the first entry whose text equals `path` byte for byte; -1 when
    // none does or the text is longer than 260 bytes. The empty text finds the first
    // free entry.
    int FindPath(std::string_view path) const;
    // Finds the entry with this (normalised) path and parent index, or fills the
    // first free entry with it.
    bool GetOrAddPath(const std::string& path, int& outEntry, int parentEntry);
    // Overwrites entry `entry` (below the count) with the normalised path and the
    // parent index; the empty text frees one from the count.
    bool SetPathAt(int entry, const std::string& path, int parentEntry);

    int GetCount() const { return mCount; }
    int GetId() const { return mId; }
    int GetParentId() const { return mParentId; }
    int GetCapacity() const { return mCapacity; }
    // Null for a position outside the entries.
    const PathNode* GetEntry(int entry) const;

    bool operator==(const FilePathIndexer& other) const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    friend class boost::serialization::access;
    template <class Archive>
    void save(Archive& ar, unsigned int version) const;
    template <class Archive>
    void load(Archive& ar, unsigned int version);
    template <class Archive>
    void serialize(Archive& ar, unsigned int version);

    // Makes a record read from outside consistent: capacity is the number of
    // entries really present and the count lies within them.
    void Repair();

    std::int32_t mCount = 0;
    std::int32_t mId = -1;
    std::int32_t mParentId = -1;
    std::int32_t mCapacity = kDefaultCapacity;
    std::vector<PathNode> mEntries;
};

// Paths. Texts are UTF-8; texts made on Windows may use "\", which counts as a separator.
bool IsValidPathText(std::string_view text);
// The path object of a text, every "\" read as "/".
boost::filesystem::path PathFromText(std::string_view text);
// The text of a path with every "\" turned into "/".
std::string GenericText(const boost::filesystem::path& path);

// Rebuilds the path from its end, dropping "." and resolving ".." against the
// elements before them, without touching the file system.
boost::filesystem::path NormalizePathLexically(const boost::filesystem::path& path);
// The canonical form of the longest leading part that exists, joined with the
// lexically normalised rest; relative paths are taken from the current folder.
boost::filesystem::path WeaklyCanonicalPath(const boost::filesystem::path& path);
// True when the weak canonical form of `path` (links resolved) lies in the
// weak canonical form of `root`.
bool IsPathInside(const boost::filesystem::path& root, const boost::filesystem::path& path);
// GenericText of the lexical normalisation of a text: the form entries are stored in.
std::string NormalizePathText(std::string_view text);
// The generic text of the weak canonical form of a text: the form paths are compared in.
std::string CanonicalPathText(std::string_view text);
// True for a relative text with no ".." element and no drive or root: safe to join
// below a folder.
bool IsContainedRelativePath(std::string_view text);
} // namespace Veloran::WrapperLib
