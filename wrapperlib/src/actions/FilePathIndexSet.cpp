/*
 * Turns entries of linked path indexes into full paths and, the other way round, splits a full
 * path into an index, an entry and the remaining text. Links run on two levels: an index names a
 * parent index by id, and an entry names an entry of that parent by position. ResolveEntryPath
 * climbs both together, SplitPathOnIndex uses it to rebuild each candidate folder, and
 * FindIndexedLocation tries the indexes by depth. The only state is the list of indexes; it may
 * hold null pointers, so loops over it test each pointer first.
 */
#include "wrapperlib/src/actions/FilePathIndexSet.h"

#include "basictools/Log.h"

#include <algorithm>
#include <set>
#include <utility>

namespace Veloran::WrapperLib
{
namespace fs = boost::filesystem;

// Linear search by the id an index reports, not by its list position. With a duplicate id the
// first one wins; the set keeps ownership of the returned index.
FilePathIndexer* FilePathIndexSet::Find(int id)
{
    for (const auto& index : mIndexes)
        if (index && index->GetId() == id)
            return index.get();
    return nullptr;
}

const FilePathIndexer* FilePathIndexSet::Find(int id) const
{
    // The cast only lends the search to const callers: the other overload changes nothing, and the
    // result becomes const again on return.
    return const_cast<FilePathIndexSet*>(this)->Find(id);
}

int FilePathIndexSet::GetDepth(const FilePathIndexer& index) const
{
    // Starting with the index itself in the set makes a self-link count as 0. Two indexes that
    // name each other give 1, because the second step comes back to the first.
    std::set<const FilePathIndexer*> seen{&index};
    int depth = 0;
    const FilePathIndexer* current = &index;
    while (current->GetParentId() != -1)
    {
        const FilePathIndexer* parent = Find(current->GetParentId());
        if (parent == nullptr || !seen.insert(parent).second)
            break;
        ++depth;
        current = parent;
    }
    return depth;
}

FilePathIndexSet::Result FilePathIndexSet::ResolveEntryPath(const FilePathIndexer& index, int entry,
                                                            std::string& outPath) const
{
    // outPath is written only on success, so callers must test the result before they use it.
    if (entry < 0 || entry >= index.GetCount())
        return Result::kPathNotFoundInIndexer;
    fs::path joined;
    const FilePathIndexer* current = &index;
    const FilePathIndexer::PathNode* node = current->GetEntry(entry);
    // Every (index, entry) is visited at most once, so a looping chain ends.
    std::set<std::pair<const FilePathIndexer*, int>> visited;
    while (true)
    {
        if (node == nullptr || !visited.emplace(current, entry).second)
            return node == nullptr ? Result::kPathNotFoundInIndexer : Result::kInvalidNodeDependency;
        const std::string_view text = node->GetPath();
        if (!IsValidPathText(text))
            return Result::kPathNotFoundInIndexer;
        if (node->mParentIndex == -1)
        {
            if (text.empty())
                return Result::kPathNotFoundInIndexer;
            // The walk runs from the leaf to the root, so each new text goes in front: "kick"
            // below "drums" below "/lib" grows to "drums/kick" and then "/lib/drums/kick".
            joined = joined.empty() ? PathFromText(text) : PathFromText(text) / joined;
            outPath = joined.string();
            return Result::kSuccess;
        }
        // An entry that extends another is one or more folder names below it; it
        // must not climb out of it or name another root.
        if (!IsContainedRelativePath(text))
            return Result::kPathNotFoundInIndexer;
        joined = joined.empty() ? PathFromText(text) : PathFromText(text) / joined;
        if (index.GetParentId() == -1)
            return Result::kInvalidNodeDependency;
        const FilePathIndexer* parent = Find(current->GetParentId());
        if (parent == nullptr)
            return Result::kIndexerNotFound;
        // mParentIndex is a position among the parent's entries, not the child's, so it is checked
        // against the parent's count.
        if (node->mParentIndex < 0 || node->mParentIndex >= parent->GetCount())
            return Result::kPathNotFoundInIndexer;
        // entry, node and current must move together: the loop check pairs current with entry, and
        // a half-made step would test a pair that was never visited.
        entry = node->mParentIndex;
        node = parent->GetEntry(entry);
        current = parent;
    }
}

bool FilePathIndexSet::SplitPathOnIndex(const FilePathIndexer& index, const std::string& genericPath,
                                        std::string& outFolder, std::string& outRest, int& outEntry) const
{
    // Entries are tried in list order and the first match wins, even when a later entry holds a
    // longer folder.
    for (int entry = 0; entry < index.GetCount(); ++entry)
    {
        std::string resolved;
        if (ResolveEntryPath(index, entry, resolved) != Result::kSuccess)
        {
            VLOG("internal", kLogError, "Unable to reconstruct path ", entry, " for indexer ", index.GetId(), __FILE__,
                 ":", __LINE__);
            // One entry that can't be rebuilt must not hide the usable ones after it.
            continue;
        }
        const std::string folder = CanonicalPathText(resolved);
        if (folder.empty() || genericPath.size() < folder.size() || genericPath.compare(0, folder.size(), folder) != 0)
            continue;
        if (genericPath.size() == folder.size())
        {
            outRest.clear();
        }
        else if (genericPath[folder.size()] == '/')
        {
            // The character after the folder must be a slash, or "kits/drums2/a.wav" would match
            // "kits/drums". For "kits/drums/a.wav" the folder has 10 characters, so the rest
            // starts at 11: "a.wav".
            outRest = genericPath.substr(folder.size() + 1);
        }
        else
            continue;
        outFolder = folder;
        outEntry = entry;
        return true;
    }
    outFolder.clear();
    outRest = genericPath;
    outEntry = -1;
    return false;
}

bool FilePathIndexSet::FindIndexedLocation(const std::string& path, AudioSample& outSample) const
{
    if (IsValidPathText(path))
    {
        const std::string generic = CanonicalPathText(path);
        std::vector<std::pair<int, const FilePathIndexer*>> order;
        for (const auto& index : mIndexes)
            if (index)
                order.emplace_back(GetDepth(*index), index.get());
        // Deepest first; equal depths keep the list order.
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        // A deeper index stands for a more specific place, so it is asked before the indexes it
        // extends.
        for (const auto& [depth, index] : order)
        {
            std::string folder;
            std::string rest;
            int entry = -1;
            if (SplitPathOnIndex(*index, generic, folder, rest, entry))
            {
                outSample.SetPath(rest);
                outSample.mIndexer = index->GetId();
                outSample.mFolderNode = entry;
                return true;
            }
        }
    }
    outSample.SetPath(path);
    // Id 0 can also be a real index, so the entry -1 or the false result is what marks an unplaced
    // path.
    outSample.mIndexer = 0;
    outSample.mFolderNode = -1;
    return false;
}

bool FilePathIndexSet::SaveIndexChain(int id, const IndexWriter& write) const
{
    if (id == -1)
        return false;
    std::set<int> saved;
    while (true)
    {
        const FilePathIndexer* index = Find(id);
        // A failure further up the chain also returns false, but the indexes written before it
        // stay written.
        if (index == nullptr)
            return false;
        // Only positions of the manager's own list are written.
        if (id < 0 || static_cast<std::size_t>(id) >= mIndexes.size() || !write || !write(id, index->SaveToBytes()))
            return false;
        saved.insert(id);
        id = index->GetParentId();
        // A chain that comes back to a saved index has been written whole.
        if (id == -1 || saved.count(id) != 0)
            return true;
    }
}

// When the id is unknown, outEntry is left as the caller set it.
bool FilePathIndexSet::GetOrAddPathIndex(int id, const std::string& path, int& outEntry, int parentEntry)
{
    FilePathIndexer* index = Find(id);
    if (index == nullptr)
    {
        VLOG("internal", kLogError, "Unable to find indexer with id ", id, __FILE__, ":", __LINE__);
        return false;
    }
    return index->GetOrAddPath(path, outEntry, parentEntry);
}

bool FilePathIndexSet::SetPathAtIndex(int id, int entry, const std::string& path, int parentEntry)
{
    FilePathIndexer* index = Find(id);
    if (index == nullptr)
    {
        VLOG("internal", kLogError, "Unable to find indexer with id ", id, __FILE__, ":", __LINE__);
        return false;
    }
    return index->SetPathAt(entry, path, parentEntry);
}

bool FilePathIndexSet::SplitSamplePath(const std::string& path, std::string& outFolder, std::string& outRest,
                                       int& outEntry) const
{
    // Only the index with id 0 is asked here; FindIndexedLocation is the search over all of them.
    // Without that index the outputs stay untouched, whereas an invalid path comes back whole in
    // outRest with entry -1.
    const FilePathIndexer* index = Find(0);
    if (index == nullptr)
    {
        VLOG("internal", kLogError, "Unable to find indexer ", 0, __FILE__, ":", __LINE__);
        return false;
    }
    if (!IsValidPathText(path))
    {
        outFolder.clear();
        outRest = path;
        outEntry = -1;
        return false;
    }
    return SplitPathOnIndex(*index, CanonicalPathText(path), outFolder, outRest, outEntry);
}
} // namespace Veloran::WrapperLib
