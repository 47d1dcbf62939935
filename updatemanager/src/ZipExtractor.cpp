#include "updatemanager/src/ZipExtractor.h"

#include "basictools/ZipRecords.h"

#include <Poco/Exception.h>
#include <Poco/Zip/ZipArchive.h>
#include <Poco/Zip/ZipLocalFileHeader.h>
#include <Poco/Zip/ZipStream.h>

#include <stdlib.h>

#include <fstream>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace Veloran::UpdateManager
{
namespace
{
struct Entry
{
    const Poco::Zip::ZipLocalFileHeader* header;
    fs::path relative;
    bool directory;
};

// Removes the staging folder, which this code made, whatever happens.
class StagingFolder
{
public:
    explicit StagingFolder(const fs::path& parent)
    {
        std::string pattern = (parent / ".veloran-extract-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            mPath = pattern;
    }
    ~StagingFolder()
    {
        if (!mPath.empty())
        {
            std::error_code ignored;
            fs::remove_all(mPath, ignored);
        }
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    const fs::path& Path() const { return mPath; }

private:
    fs::path mPath;
};

// The moves of one install: undone in reverse order unless committed.
class InstallMoves
{
public:
    explicit InstallMoves(const fs::path& replaced) : mReplaced(replaced) {}
    ~InstallMoves()
    {
        if (!mCommitted)
            RollBack();
    }
    InstallMoves(const InstallMoves&) = delete;
    InstallMoves& operator=(const InstallMoves&) = delete;

    // Creates the missing folders down to folder, remembering them.
    void MakeFolders(const fs::path& folder)
    {
        std::vector<fs::path> missing;
        for (fs::path walk = folder; !walk.empty() && !fs::exists(fs::symlink_status(walk)); walk = walk.parent_path())
            missing.push_back(walk);
        for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        {
            fs::create_directory(*it);
            mFolders.push_back(*it);
        }
    }

    // Moves staged to target; what was at target is kept aside.
    void Place(const fs::path& staged, const fs::path& target, const fs::path& relative)
    {
        Move move{target, {}};
        if (fs::exists(fs::symlink_status(target)))
        {
            move.kept = mReplaced / relative;
            fs::create_directories(move.kept.parent_path());
            fs::rename(target, move.kept);
        }
        try
        {
            fs::rename(staged, target);
        }
        catch (...)
        {
            if (!move.kept.empty())
                fs::rename(move.kept, target);
            throw;
        }
        mMoves.push_back(move);
    }

    void Commit() { mCommitted = true; }

private:
    struct Move
    {
        fs::path target;
        fs::path kept;
    };

    void RollBack()
    {
        std::error_code ignored;
        for (auto it = mMoves.rbegin(); it != mMoves.rend(); ++it)
        {
            fs::remove(it->target, ignored);
            if (!it->kept.empty())
                fs::rename(it->kept, it->target, ignored);
        }
        for (auto it = mFolders.rbegin(); it != mFolders.rend(); ++it)
            fs::remove(*it, ignored); // only when left empty
    }

    fs::path mReplaced;
    std::vector<Move> mMoves;
    std::vector<fs::path> mFolders;
    bool mCommitted = false;
};
} // namespace

bool NormaliseZipEntryName(const std::string& name, fs::path& relative)
{
    if (name.empty() || name.find('\0') != std::string::npos)
        return false;
    std::string text = name;
    for (char& c : text)
    {
        if (c == '\\')
            c = '/';
    }
    if (text[0] == '/')
        return false;
    fs::path result;
    std::size_t start = 0;
    while (start <= text.size())
    {
        const std::size_t slash = text.find('/', start);
        const std::string part = text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            result /= part;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    if (result.empty())
        return false;
    relative = result;
    return true;
}

ZipResult ExtractZipArchive(const fs::path& archive, const fs::path& destination, const ZipLimits& limits,
                            std::string& error)
{
    std::ifstream in(archive, std::ios::binary);
    if (!in)
    {
        error = "cannot open " + archive.string();
        return ZipResult::CannotOpen;
    }
    // Poco keeps every header it reads: the count is checked first.
    ZipLayout layout;
    const ZipCheck check = CheckZipArchive(in, limits.maxEntries, &layout);
    if (check != ZipCheck::Readable)
    {
        error = DescribeZipCheck(check, limits.maxEntries);
        return check == ZipCheck::TooManyEntries ? ZipResult::Refused : ZipResult::Failed;
    }
    try
    {
        const Poco::Zip::ZipArchive zip(in);
        in.clear();

        // Every entry is checked before anything is written, and only what
        // the directory the end record describes lists is one: a header or a
        // directory record the reader met elsewhere (inside an entry's data,
        // or between the entries) is none.
        std::set<std::string> described;
        for (const ZipDirectoryEntry& entry : layout.directory)
            described.insert(entry.name);
        std::set<std::string> listed;
        for (auto it = zip.fileInfoBegin(); it != zip.fileInfoEnd(); ++it)
            if (described.count(it->second.getFileName()) != 0)
                listed.insert(it->second.getFileName());
        std::vector<Entry> entries;
        std::uint64_t declared = 0;
        for (auto it = zip.headerBegin(); it != zip.headerEnd(); ++it)
        {
            const Poco::Zip::ZipLocalFileHeader& header = it->second;
            if (listed.count(header.getFileName()) == 0)
            {
                error = "archive is damaged: entry " + header.getFileName() + " is not in its directory";
                return ZipResult::Failed;
            }
            Entry entry{&header, {}, false};
            if (!NormaliseZipEntryName(header.getFileName(), entry.relative))
            {
                error = "entry leaves the destination folder: " + header.getFileName();
                return ZipResult::Refused;
            }
            entry.directory = header.isDirectory();
            if (!entry.directory)
            {
                if (header.isEncrypted() || !header.hasSupportedCompressionMethod())
                {
                    error = "entry cannot be extracted: " + header.getFileName();
                    return ZipResult::Refused;
                }
                declared += header.getUncompressedSize();
                if (declared > limits.maxTotalBytes)
                {
                    error = "archive holds more than " + std::to_string(limits.maxTotalBytes) + " bytes";
                    return ZipResult::Refused;
                }
            }
            entries.push_back(entry);
            if (entries.size() > limits.maxEntries)
            {
                error = "archive holds more than " + std::to_string(limits.maxEntries) + " entries";
                return ZipResult::Refused;
            }
        }

        if (entries.empty())
        {
            // Also what a file that is no archive at all reads as.
            error = "no entries in " + archive.string();
            return ZipResult::Failed;
        }
        if (described.size() != entries.size())
        {
            error = "archive is damaged: its directory does not match its entries";
            return ZipResult::Failed;
        }

        fs::create_directories(destination);
        StagingFolder staging(destination);
        if (staging.Path().empty())
        {
            error = "cannot create a folder in " + destination.string();
            return ZipResult::Failed;
        }

        std::uint64_t written = 0;
        std::vector<char> buffer(64 * 1024);
        for (const Entry& entry : entries)
        {
            const fs::path target = staging.Path() / entry.relative;
            if (entry.directory)
            {
                fs::create_directories(target);
                continue;
            }
            fs::create_directories(target.parent_path());
            // The declared size bounds what an entry may inflate to.
            const std::uint64_t entryLimit = entry.header->searchCRCAndSizesAfterData()
                                                 ? limits.maxTotalBytes - written
                                                 : entry.header->getUncompressedSize();
            std::uint64_t entryBytes = 0;
            Poco::Zip::ZipInputStream source(in, *entry.header, true);
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            if (!out)
            {
                error = "cannot write " + target.string();
                return ZipResult::Failed;
            }
            while (source)
            {
                source.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
                const std::streamsize n = source.gcount();
                if (n <= 0)
                    break;
                entryBytes += static_cast<std::uint64_t>(n);
                written += static_cast<std::uint64_t>(n);
                if (entryBytes > entryLimit || written > limits.maxTotalBytes)
                {
                    error = "entry inflates beyond its declared size: " + entry.header->getFileName();
                    return ZipResult::Refused;
                }
                out.write(buffer.data(), n);
            }
            if (source.bad() || entryBytes != entry.header->getUncompressedSize())
            {
                error = "entry is damaged: " + entry.header->getFileName();
                return ZipResult::Failed;
            }
            out.close();
            if (!out)
            {
                error = "cannot write " + target.string();
                return ZipResult::Failed;
            }
            in.clear();
        }

        // Everything was read whole: move it into place. What an entry
        // replaces waits in a folder of its own until all are in place, and
        // goes back if one of them cannot be moved.
        StagingFolder replaced(destination);
        if (replaced.Path().empty())
        {
            error = "cannot create a folder in " + destination.string();
            return ZipResult::Failed;
        }
        InstallMoves moves(replaced.Path());
        for (const Entry& entry : entries)
        {
            const fs::path target = destination / entry.relative;
            moves.MakeFolders(entry.directory ? target : target.parent_path());
            if (entry.directory)
                continue;
            if (fs::is_directory(fs::symlink_status(target)))
            {
                error = "a folder is in the way of " + target.string();
                return ZipResult::Failed;
            }
            moves.Place(staging.Path() / entry.relative, target, entry.relative);
        }
        moves.Commit();
        return ZipResult::Extracted;
    }
    catch (const Poco::Exception& exception)
    {
        error = exception.displayText();
    }
    catch (const std::exception& exception)
    {
        error = exception.what();
    }
    return ZipResult::Failed;
}
} // namespace Veloran::UpdateManager
