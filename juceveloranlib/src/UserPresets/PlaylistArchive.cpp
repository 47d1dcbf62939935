/*
 * Packs a folder into a ZIP archive and unpacks one again, with Read as the checker behind both.
 * Read first judges the names, sizes and directory records of all entries, and only then passes
 * them one by one to a sink. Unpack's sink writes them below a folder it has just made, which is
 * removed again on failure. PackFolder builds a temporary file, reads it back through Read and
 * renames it over the destination only if everything it added is found. Failures come back as
 * false with a text in the error argument.
 */
#include "juceveloranlib/src/UserPresets/PlaylistArchive.h"

#include "basictools/ZipRecords.h"

#include <Poco/DateTime.h>
#include <Poco/Exception.h>
#include <Poco/Path.h>
#include <Poco/Timestamp.h>
#include <Poco/Zip/Compress.h>
#include <Poco/Zip/ZipArchive.h>
#include <Poco/Zip/ZipStream.h>
#include <boost/filesystem/operations.hpp>
#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace Veloran::JuceVeloranLib::PlaylistArchive
{
namespace fs = boost::filesystem;

namespace
{
constexpr std::size_t kChunk = 64 * 1024;
// Counted in bytes, not characters: a name of 100 three-byte UTF-8 characters has 300 and is
// refused.
constexpr std::size_t kMaxComponentBytes = 255;

// Judges a single path part. It serves both directions: the parts of entry names when reading, and
// the top folder's name when packing.
bool IsSafeComponent(const std::string& part)
{
    if (part.empty() || part == "." || part == ".." || part.size() > kMaxComponentBytes)
        return false;
    for (const char c : part)
    {
        // Where char is signed, the bytes of UTF-8 characters are negative and would pass for
        // control characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\')
            return false;
    }
    return true;
}

// The bytes of one entry, bounded by what its directory record declares.
bool ReadEntryBytes(std::istream& archive, const Poco::Zip::ZipLocalFileHeader& header, std::uint64_t declared,
                    std::uint32_t crc, std::string& bytes, std::string& error)
{
    // The last argument moves the archive stream to this entry's data, so it does not matter where
    // the previous read left it.
    Poco::Zip::ZipInputStream in(archive, header, true);
    bytes.clear();
    std::string chunk(kChunk, '\0');
    while (true)
    {
        // The last, short read sets the fail bit although it delivered bytes, so the count is used
        // before the stream's state is looked at.
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const std::streamsize got = in.gcount();
        if (got > 0)
        {
            // Checked before appending, so the buffer never outgrows the declared size. With
            // 100000 declared, a first chunk of 65536 fits; a second of 34464 just fits, and one
            // of 40000 is refused.
            if (bytes.size() + static_cast<std::size_t>(got) > declared)
            {
                error = "entry " + header.getFileName() + " is larger than its directory says";
                return false;
            }
            bytes.append(chunk.data(), static_cast<std::size_t>(got));
        }
        if (!in)
            break;
    }
    if (in.bad())
    {
        error = "entry " + header.getFileName() + " cannot be read";
        return false;
    }
    // Too many bytes were refused in the loop, so a difference here means too few.
    if (bytes.size() != declared)
    {
        error = "entry " + header.getFileName() + " is cut short";
        return false;
    }
    const uLong computed =
        ::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    if (static_cast<std::uint32_t>(computed) != crc)
    {
        error = "entry " + header.getFileName() + " is damaged (checksum)";
        return false;
    }
    return true;
}

// Does not follow links, so a link whose target is gone still counts as existing. A path that
// cannot be examined counts as absent.
bool PathExists(const fs::path& path)
{
    boost::system::error_code code;
    return fs::exists(fs::symlink_status(path, code)) && !code;
}

// Shared by the whole recursion of AddFolderContent. The compressor is only referred to and has to
// outlive this.
struct PackState
{
    Poco::Zip::Compress& compress;
    // What was added, as entry names ("/" after folders).
    std::set<std::string> added;
};

// Adds the folder's content below `name`; links and other special files stay out.
void AddFolderContent(PackState& state, const fs::path& folder, const std::string& name)
{
    // Collected and sorted first because a directory is listed in no fixed order; the entries then
    // come in the same order each time.
    std::vector<fs::path> children;
    for (fs::directory_iterator it(folder), end; it != end; ++it)
        children.push_back(it->path());
    std::sort(children.begin(), children.end());
    for (const fs::path& child : children)
    {
        // Looks at the link itself, not its target. Following links could take in files from
        // outside the folder or recurse without end.
        const fs::file_status status = fs::symlink_status(child);
        const std::string entry = name + "/" + child.filename().string();
        if (fs::is_symlink(status))
            continue;
        if (fs::is_directory(status))
        {
            // A folder gets an entry of its own, ended by "/", so an empty one is kept too.
            state.compress.addDirectory(Poco::Path(entry + "/", Poco::Path::PATH_UNIX),
                                        Poco::DateTime(Poco::Timestamp::fromEpochTime(fs::last_write_time(child))));
            state.added.insert(entry + "/");
            AddFolderContent(state, child, entry);
        }
        else if (fs::is_regular_file(status))
        {
            std::ifstream in(child.string(), std::ios::binary);
            if (!in)
                throw std::runtime_error("cannot read " + child.string());
            state.compress.addFile(in, Poco::DateTime(Poco::Timestamp::fromEpochTime(fs::last_write_time(child))),
                                   Poco::Path(entry, Poco::Path::PATH_UNIX), Poco::Zip::ZipCommon::CM_DEFLATE,
                                   Poco::Zip::ZipCommon::CL_NORMAL);
            // A read error in the middle would otherwise pass for the end of the file and store a
            // shortened copy.
            if (in.bad())
                throw std::runtime_error("cannot read " + child.string());
            state.added.insert(entry);
        }
    }
}
} // namespace

// Joins the parts with "/" and adds none at the end, so a file "a/b" and a folder "a/b/" give the
// same text. Read relies on this to find duplicates.
std::string Entry::Path() const
{
    std::string text;
    for (const std::string& part : components)
    {
        if (!text.empty())
            text += '/';
        text += part;
    }
    return text;
}

// Splits a name into parts, taking "\" as "/" and dropping empty and "." parts: "Lists\.\a.txt"
// gives "Lists" and "a.txt". A ".." part is refused, not resolved. After a failure the components
// may hold the parts read so far.
bool NormaliseEntryName(const std::string& name, std::vector<std::string>& components, std::string& error)
{
    components.clear();
    std::string text = name;
    std::replace(text.begin(), text.end(), '\\', '/');
    // The second character is tested for drive names such as "C:". An empty name is refused here
    // with the same message.
    if (text.empty() || text.front() == '/' || (text.size() >= 2 && text[1] == ':'))
    {
        error = "entry '" + name + "' is an absolute path";
        return false;
    }
    std::size_t start = 0;
    // The "<=" gives a name that ends in "/" one more round with an empty part. For "a/", start
    // goes from 0 to 2 and then to 3, which ends the loop.
    while (start <= text.size())
    {
        std::size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string part = text.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (!IsSafeComponent(part))
        {
            error = "entry '" + name + "' leaves its folder or has a name no file may have";
            return false;
        }
        components.push_back(part);
    }
    // Reached by names made up only of dropped parts, such as "./".
    if (components.empty())
    {
        error = "entry '" + name + "' has no name";
        return false;
    }
    return true;
}

// Runs in two passes: the sink sees nothing until every header has passed. Data is unpacked and
// checked only in the second pass, so a damaged entry can still fail after the sink has taken
// earlier ones, and a caller has to undo those itself.
bool Read(std::istream& archive, bool oneRoot, const Limits& limits, const EntrySink& take, std::string& error)
{
    try
    {
        // Poco keeps every header it reads: the count is checked first.
        ZipLayout layout;
        const ZipCheck check = CheckZipArchive(archive, limits.maxEntries, &layout);
        if (check != ZipCheck::Readable)
        {
            error = DescribeZipCheck(check, limits.maxEntries);
            return false;
        }
        const Poco::Zip::ZipArchive zip(archive);
        // Reading the directory can leave the stream at its end; the flags are cleared so that it
        // can be used again.
        archive.clear();
        // Only what the directory the end record describes lists is an
        // entry: a directory record the reader met before it is none.
        std::set<std::string> listed;
        for (const ZipDirectoryEntry& entry : layout.directory)
            listed.insert(entry.name);
        // Holds pointers into zip, as does Checked below, so both are usable only while zip lives.
        std::map<std::string, const Poco::Zip::ZipFileInfo*> infos;
        for (auto it = zip.fileInfoBegin(); it != zip.fileInfoEnd(); ++it)
            if (listed.count(it->second.getFileName()) != 0)
                infos[it->second.getFileName()] = &it->second;

        struct Checked
        {
            Entry entry;
            const Poco::Zip::ZipLocalFileHeader* header = nullptr;
            std::uint32_t crc = 0;
        };
        std::vector<Checked> entries;
        std::set<std::string> paths;
        std::uint64_t total = 0;
        std::string root;
        for (auto it = zip.headerBegin(); it != zip.headerEnd(); ++it)
        {
            const Poco::Zip::ZipLocalFileHeader& header = it->second;
            const std::string& name = header.getFileName();
            if (entries.size() >= limits.maxEntries)
            {
                error = "more than " + std::to_string(limits.maxEntries) + " entries";
                return false;
            }
            const auto info = infos.find(name);
            if (info == infos.end())
            {
                error = "the archive is cut short or damaged: entry " + name + " is not in its directory";
                return false;
            }
            if (header.isEncrypted() || info->second->isEncrypted())
            {
                error = "entry " + name + " is encrypted";
                return false;
            }
            const auto method = header.getCompressionMethod();
            if (method != Poco::Zip::ZipCommon::CM_STORE && method != Poco::Zip::ZipCommon::CM_DEFLATE)
            {
                error = "entry " + name + " uses a compression this reader does not know";
                return false;
            }
            Checked checked;
            if (!NormaliseEntryName(name, checked.entry.components, error))
                return false;
            // Tested on the raw name, since the components no longer show a trailing separator.
            checked.entry.isFolder = !name.empty() && (name.back() == '/' || name.back() == '\\');
            // Size and checksum come from the directory record because a local header may leave
            // them out when they follow the data.
            checked.entry.size = info->second->getUncompressedSize();
            checked.crc = info->second->getCRC();
            checked.header = &header;
            if (checked.entry.isFolder && checked.entry.size != 0)
            {
                error = "folder entry " + name + " holds data";
                return false;
            }
            // Each entry is bounded before it is added to the total, so one huge declared size
            // cannot make the sum wrap round.
            if (checked.entry.size > limits.maxEntryBytes)
            {
                error = "entry " + name + " is larger than " + std::to_string(limits.maxEntryBytes) + " bytes";
                return false;
            }
            total += checked.entry.size;
            if (total > limits.maxTotalBytes)
            {
                error = "the archive unpacks to more than " + std::to_string(limits.maxTotalBytes) + " bytes";
                return false;
            }
            if (oneRoot)
            {
                // The first entry sets the root for the rest. A component is never empty, so an
                // empty root means that none is set yet.
                if (root.empty())
                    root = checked.entry.components.front();
                if (checked.entry.components.front() != root)
                {
                    error = "entries lie below more than one top folder (" + root + ", " +
                            checked.entry.components.front() + ")";
                    return false;
                }
                // "Root/a" has two components and passes. A file named just "Root" is refused,
                // while the folder "Root/" is allowed.
                if (!checked.entry.isFolder && checked.entry.components.size() < 2)
                {
                    error = "entry " + name + " lies outside the top folder";
                    return false;
                }
            }
            // Compares the normalised paths, so "a/b" and "a\b" count as the same entry.
            if (!paths.insert(checked.entry.Path()).second)
            {
                error = "entry " + checked.entry.Path() + " appears twice";
                return false;
            }
            entries.push_back(std::move(checked));
        }
        if (entries.empty())
        {
            error = "the archive holds no entry";
            return false;
        }
        // Every accepted entry is listed and none appears twice, so equal counts mean that both
        // hold the same names. A listed name without a local header makes the counts differ.
        if (listed.size() != entries.size())
        {
            error = "the archive is damaged: its directory does not match its entries";
            return false;
        }
        for (const Checked& checked : entries)
        {
            // A folder reaches the sink with this stream empty.
            std::istringstream data;
            if (!checked.entry.isFolder)
            {
                archive.clear();
                std::string bytes;
                if (!ReadEntryBytes(archive, *checked.header, checked.entry.size, checked.crc, bytes, error))
                    return false;
                data.str(std::move(bytes));
            }
            // The sink gets an entry only after its length and checksum have matched. It sets the
            // error text itself when it refuses.
            if (!take(checked.entry, data, error))
                return false;
        }
        return true;
    }
    catch (const Poco::Exception& failure)
    {
        // Poco's exceptions derive from std::exception, so they must be caught first to keep their
        // fuller text. An exception thrown by the sink ends up in these handlers too.
        error = "not a readable ZIP archive: " + failure.displayText();
    }
    catch (const std::exception& failure)
    {
        error = std::string("not a readable ZIP archive: ") + failure.what();
    }
    return false;
}

bool Unpack(const fs::path& archive, const fs::path& destination, bool oneRoot, std::string& root, std::string& error,
            const Limits& limits)
{
    root.clear();
    std::ifstream in(archive.string(), std::ios::binary);
    if (!in)
    {
        error = "cannot open " + archive.string();
        return false;
    }
    boost::system::error_code code;
    // The destination must not exist yet. This is what allows the clean-up below to delete the
    // whole folder: nothing in it is older than this call.
    if (PathExists(destination) || !fs::create_directories(destination, code) || code)
    {
        error = "cannot make the folder " + destination.string();
        return false;
    }
    const bool done = Read(
        in, oneRoot, limits,
        [&](const Entry& entry, std::istream& data, std::string& failure) {
            // Read has already checked that the entries share one top folder, so the first one
            // speaks for the rest. Without oneRoot the root stays empty.
            if (root.empty() && oneRoot)
                root = entry.components.front();
            fs::path target = destination;
            for (const std::string& part : entry.components)
                target /= part;
            boost::system::error_code made;
            // The parent is made for files as well, since an archive need not list a folder before
            // its content, or at all.
            fs::create_directories(entry.isFolder ? target : target.parent_path(), made);
            if (made)
            {
                failure = "cannot make the folder of " + entry.Path() + ": " + made.message();
                return false;
            }
            if (entry.isFolder)
                return true;
            // Paths that differ as text can still name one file where the file system ignores
            // case.
            if (PathExists(target))
            {
                failure = "entry " + entry.Path() + " clashes with another";
                return false;
            }
            std::ofstream out(target.string(), std::ios::binary | std::ios::trunc);
            out << data.rdbuf();
            out.close();
            if (!out)
            {
                failure = "cannot write " + target.string();
                return false;
            }
            return true;
        },
        error);
    if (!done)
    {
        // The result of the removal is dropped so that error keeps the reason for the failure.
        boost::system::error_code ignored;
        fs::remove_all(destination, ignored);
        root.clear();
    }
    return done;
}

// Packs the folder's content below rootName, whatever the folder itself is called. With rootEntry
// the top folder gets an explicit entry, so even an empty folder gives an archive; without it an
// empty folder is an error.
bool PackFolder(const fs::path& folder, const std::string& rootName, bool rootEntry, const fs::path& archive,
                std::string& error)
{
    if (!IsSafeComponent(rootName))
    {
        error = "not a folder name: " + rootName;
        return false;
    }
    const fs::path parent = archive.has_parent_path() ? archive.parent_path() : fs::path(".");
    // The temporary file lies beside the destination so that the final rename stays within one
    // file system. For "lists.zip" the template is ".lists.zip.XXXXXX", and mkstemp writes the
    // real name into the string.
    std::string temporary = (parent / ("." + archive.filename().string() + ".XXXXXX")).string();
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0)
    {
        error = "cannot make a temporary file in " + parent.string() + ": " + std::strerror(errno);
        return false;
    }
    ::close(descriptor);
    const auto discard = [&temporary] { ::unlink(temporary.c_str()); };
    std::set<std::string> added;
    try
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            throw std::runtime_error("cannot write " + temporary);
        // The second argument tells Poco that the output can seek, which holds for a file.
        Poco::Zip::Compress compress(out, true);
        PackState state{compress, {}};
        if (rootEntry)
        {
            compress.addDirectory(Poco::Path(rootName + "/", Poco::Path::PATH_UNIX), Poco::DateTime());
            state.added.insert(rootName + "/");
        }
        AddFolderContent(state, folder, rootName);
        // Closing the compressor writes the ZIP directory, so the stream can only be judged after
        // this and after its own close, when late write errors have shown.
        compress.close();
        out.flush();
        out.close();
        if (!out)
            throw std::runtime_error("cannot write " + temporary);
        // Copied out because state ends with the try block and the comparison comes later.
        added = state.added;
    }
    catch (const Poco::Exception& failure)
    {
        error = failure.displayText();
        discard();
        return false;
    }
    catch (const std::exception& failure)
    {
        error = failure.what();
        discard();
        return false;
    }
    // The archive replaces the destination only when it reads back whole:
    // everything added is there (the compressor adds the folders above the
    // entries itself, the top folder among them).
    std::set<std::string> read;
    std::ifstream check(temporary, std::ios::binary);
    std::string readError;
    const auto collect = [&read](const Entry& entry, std::istream&, std::string&) {
        // The slash is put back after folders to match the spelling used in added. The data can be
        // ignored here, as Read has checked it before this call.
        read.insert(entry.Path() + (entry.isFolder ? "/" : ""));
        return true;
    };
    // Read back under the default limits, so an archive too large for those is never put in place.
    const bool whole = !added.empty() && Read(check, true, Limits{}, collect, readError);
    if (!whole || !std::includes(read.begin(), read.end(), added.begin(), added.end()))
    {
        error = "the archive does not read back whole" + (readError.empty() ? std::string() : ": " + readError);
        discard();
        return false;
    }
    // Until this point an existing archive at the destination is untouched, and the rename
    // replaces it in one step.
    if (::rename(temporary.c_str(), archive.c_str()) != 0)
    {
        // The error text is built before discard runs, since unlink may change errno.
        error = "cannot replace " + archive.string() + ": " + std::strerror(errno);
        discard();
        return false;
    }
    return true;
}
} // namespace Veloran::JuceVeloranLib::PlaylistArchive
