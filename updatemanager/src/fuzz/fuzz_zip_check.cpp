// The archive check against Poco's reader over any bytes (see
// ZipCheckFuzz.h). Allocations are capped low: a record the check let
// through would have the reader allocate what it declares.
#include "basictools/ZipRecords.h"
#include "updatemanager/src/fuzz/ZipCheckFuzz.h"

#include <Poco/Exception.h>
#include <Poco/Zip/ParseCallback.h>
#include <Poco/Zip/SkipCallback.h>
#include <Poco/Zip/ZipArchive.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

namespace
{
// The local headers Poco parses, where they start, handled as the readers
// of this program have them handled.
class Recorder : public Poco::Zip::ParseCallback
{
public:
    bool handleZipEntry(std::istream& zipStream, const Poco::Zip::ZipLocalFileHeader& header) override
    {
        // Recorded before the entry is skipped, so a header still counts when skipping its data
        // throws.
        mStarts.push_back(static_cast<std::uint64_t>(header.getStartPos()));
        // The callback has to move the stream past the entry's data, or the reader would look for
        // the next header inside it.
        return mSkip.handleZipEntry(zipStream, header);
    }
    const std::vector<std::uint64_t>& Starts() const { return mStarts; }

private:
    Poco::Zip::SkipCallback mSkip;
    std::vector<std::uint64_t> mStarts;
};

std::string Describe(const Veloran::ZipDirectoryEntry& entry)
{
    return entry.name + " at " + std::to_string(entry.offset) + " (" + std::to_string(entry.compressedSize) + "/" +
           std::to_string(entry.uncompressedSize) + ")";
}
} // namespace

std::string Veloran::UpdateManager::Testing::ZipCheckDisagreement(const std::string& archive)
{
    std::istringstream in(archive);
    ZipLayout layout;
    if (CheckZipArchive(in, 1000, &layout) != ZipCheck::Readable || !layout.followsDirectory)
        return {};
    std::vector<ZipDirectoryEntry> placed = layout.directory;
    // A directory may list its entries in any order, while the reader meets local headers by
    // position. Sorted by offset, the i-th entry belongs to the i-th header parsed.
    std::sort(placed.begin(), placed.end(),
              [](const ZipDirectoryEntry& a, const ZipDirectoryEntry& b) { return a.offset < b.offset; });

    Recorder recorder;
    std::string failure;
    // Counts how many kept headers share a start and a compressed size, so that one header cannot
    // answer for two directory entries.
    std::map<std::tuple<std::uint64_t, std::uint64_t>, int> headers;
    std::map<std::string, ZipDirectoryEntry> infos;
    try
    {
        const Poco::Zip::ZipArchive zip(in, recorder);
        for (auto it = zip.headerBegin(); it != zip.headerEnd(); ++it)
            ++headers[{static_cast<std::uint64_t>(it->second.getStartPos()), it->second.getCompressedSize()}];
        for (auto it = zip.fileInfoBegin(); it != zip.fileInfoEnd(); ++it)
            infos[it->first] = {it->first, it->second.getOffset(), it->second.getCompressedSize(),
                                it->second.getUncompressedSize()};
    }
    catch (const Poco::Exception& exception)
    {
        // Not a disagreement in itself: the headers parsed before the failure are still compared
        // below.
        failure = exception.displayText();
    }
    catch (const std::exception& exception)
    {
        // Allocations beyond the cap end here in the test.
        return std::string("the reader failed outside its own checks: ") + exception.what();
    }

    const std::vector<std::uint64_t>& starts = recorder.Starts();
    // Checked before the loop, which uses the index of a start to reach into placed.
    if (starts.size() > placed.size())
        return "the reader parsed " + std::to_string(starts.size()) + " local headers, the directory has " +
               std::to_string(placed.size());
    for (std::size_t i = 0; i < starts.size(); ++i)
    {
        if (starts[i] != placed[i].offset)
            return "the reader parsed a local header at " + std::to_string(starts[i]) + " where the directory has " +
                   Describe(placed[i]);
    }
    // After a failure there is no archive object, and both maps are empty. If the reader stopped
    // after 2 of 3 headers and those 2 were in place, that counts as agreement.
    if (!failure.empty())
        return {};
    if (starts.size() != placed.size())
        return "the reader read the archive after " + std::to_string(starts.size()) + " of " +
               std::to_string(placed.size()) + " local headers";
    for (const ZipDirectoryEntry& entry : placed)
    {
        // A missing key is created with 0 and fails at once. A count of 1 passes and drops to 0,
        // so a second entry with the same place and size fails.
        if (headers[{entry.offset, entry.compressedSize}]-- <= 0)
            return "the reader keeps no header for " + Describe(entry);
        const auto info = infos.find(entry.name);
        if (info == infos.end() ||
            std::tie(info->second.offset, info->second.compressedSize, info->second.uncompressedSize) !=
                std::tie(entry.offset, entry.compressedSize, entry.uncompressedSize))
            return "the reader keeps no file record equal to " + Describe(entry) +
                   (info == infos.end() ? std::string() : ", but " + Describe(info->second));
    }
    // The loop found a record for each entry, so this catches records the directory does not have.
    if (infos.size() != placed.size())
        return "the reader keeps " + std::to_string(infos.size()) + " file records, the directory has " +
               std::to_string(placed.size());
    return {};
}

// libFuzzer calls this before it reads its flags, so an argument added here works as if given on
// the command line.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Unless the run sets its own.
    for (int i = 1; i < *argc; ++i)
    {
        // 17 is the length of the prefix, so any value after the equals sign matches.
        if (std::strncmp((*argv)[i], "-malloc_limit_mb=", 17) == 0)
            return 0;
    }
    // Static, as libFuzzer goes on using the array after this function returns.
    static std::vector<char*> arguments(*argv, *argv + *argc);
    static char limit[] = "-malloc_limit_mb=64";
    arguments.push_back(limit);
    // Keeps the null that ends an argument array, and is not counted: 3 arguments become 4, in a
    // vector of 5.
    arguments.push_back(nullptr);
    *argc += 1;
    *argv = arguments.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string disagreement =
        Veloran::UpdateManager::Testing::ZipCheckDisagreement(std::string(reinterpret_cast<const char*>(data), size));
    if (!disagreement.empty())
    {
        // Printed before the abort, so that the reason stands in the output of the crash.
        std::fprintf(stderr, "%s\n", disagreement.c_str());
        std::abort();
    }
    return 0;
}
