#pragma once

#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"
#include "wrapperlib/src/Params/FilePathIndexer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
// The ordered list of path indexes of one samples manager and the operations
// over it. Within a manager the index at position i has id i; indexes are found
// by id. Parent links come from stored data, so every walk over them is bounded.
class FilePathIndexSet
{
public:
    using Result = JuceVeloranLib::ISamplesManager::Result;
    using AudioSample = JuceVeloranLib::ISamplesManager::AudioSample;
    // Writes stored index bytes into the indexer parameter at a position; false
    // when there is no such parameter.
    using IndexWriter = std::function<bool(int position, const std::string& bytes)>;

    std::vector<std::unique_ptr<FilePathIndexer>>& GetIndexes() { return mIndexes; }

    FilePathIndexer* Find(int id);
    const FilePathIndexer* Find(int id) const;

    // Number of parent-id links that can be followed from the index; a link to a
    // missing index or back into the chain ends the count.
    int GetDepth(const FilePathIndexer& index) const;

    // The full path of entry `entry` of `index`, its parents' paths in front:
    // 0, or 3 (no usable entry), 2 (missing parent index), 8 (parent entry without
    // parent index, or a chain that loops).
    Result ResolveEntryPath(const FilePathIndexer& index, int entry, std::string& outPath) const;

    // Finds the first entry of `index` whose folder begins `genericPath` (followed
    // by "/" or the end); gives the folder, the rest after the "/" and the entry.
    bool SplitPathOnIndex(const FilePathIndexer& index, const std::string& genericPath, std::string& outFolder,
                          std::string& outRest, int& outEntry) const;

    // Places a path in the deepest index that holds a folder beginning it. Without
    // one the record holds the path as given, index id 0 and entry -1.
    bool FindIndexedLocation(const std::string& path, AudioSample& outSample) const;

    // Writes the index with id `id` and every index it depends on.
    bool SaveIndexChain(int id, const IndexWriter& write) const;

    // The index operations of the samples-manager interface, by index id.
    bool GetOrAddPathIndex(int id, const std::string& path, int& outEntry, int parentEntry);
    bool SetPathAtIndex(int id, int entry, const std::string& path, int parentEntry);
    bool SplitSamplePath(const std::string& path, std::string& outFolder, std::string& outRest, int& outEntry) const;

private:
    std::vector<std::unique_ptr<FilePathIndexer>> mIndexes;
};
} // namespace Veloran::WrapperLib
