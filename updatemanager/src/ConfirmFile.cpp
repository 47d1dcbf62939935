/*
 * Builds and reads the small JSON record that stands beside a download and states its size,
 * checksum and extension. MakeConfirmText produces the text; VerifyConfirmFile compares the
 * recorded size with the file on disk, and GetInstallerExtension takes the extension from the same
 * kind of record. A size of 0 stands for missing or unreadable throughout.
 */
#include "updatemanager/src/ConfirmFile.h"

#include "basictools/Log.h"
#include "updatemanager/src/JsonText.h"
#include "updatemanager/src/Safety.h"

#include <boost/property_tree/json_parser.hpp>

#include <sstream>

namespace fs = std::filesystem;

namespace Veloran::UpdateManager
{
namespace
{
constexpr const char* kChannel = "update_manager";
// A confirm file is three short strings; anything larger is not one.
constexpr std::size_t kMaxConfirmBytes = 64 * 1024;
} // namespace

std::uint64_t FileSizeOrZero(const fs::path& path)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    return error ? 0 : static_cast<std::uint64_t>(size);
}

// The number goes in as text: size 1024 is written as "1024" in quotes, which ReadConfirmSize
// parses back.
std::string MakeConfirmText(std::uint64_t size, const std::string& checksum, const std::string& extension)
{
    JsonTree tree;
    tree.put_child("size", JsonTree(std::to_string(size)));
    tree.put_child("checksum", JsonTree(checksum));
    tree.put_child("extension", JsonTree(extension));
    std::ostringstream text;
    boost::property_tree::write_json(text, tree, true);
    return text.str();
}

// error is set for a parse failure alone; a missing or malformed "size" returns 0 and leaves it as
// it was.
std::uint64_t ReadConfirmSize(const std::string& text, std::string& error)
{
    JsonTree tree;
    try
    {
        ParseJsonText(text, tree);
    }
    catch (const boost::property_tree::json_parser_error& parseError)
    {
        error = parseError.what();
        return 0;
    }
    std::uint64_t size = 0;
    const std::optional<std::string> sizeText = MemberText(tree, "size");
    if (!sizeText || !ParseUnsigned64(*sizeText, size))
        return 0;
    return size;
}

bool VerifyConfirmFile(const fs::path& download, const fs::path& confirm)
{
    const std::uint64_t current = FileSizeOrZero(download);
    std::uint64_t recorded = 0;
    std::string text;
    if (!ReadSmallFile(confirm, text, kMaxConfirmBytes))
    {
        VLOG(kChannel, kLogError, "Error reading confirm file ", confirm.string());
    }
    else
    {
        std::string error;
        recorded = ReadConfirmSize(text, error);
        if (!error.empty())
            VLOG(kChannel, kLogError, "Error reading confirm file ", confirm.string(), "(", error, ")");
    }
    // 0 is ruled out first: a missing download and an unreadable record both give 0 and would
    // otherwise count as equal.
    if (current != 0 && current == recorded)
        return true;

    // With an error code, a confirm file that is not there is no error, and a real failure is
    // logged instead of thrown.
    std::error_code removeError;
    fs::remove(confirm, removeError);
    if (removeError)
        VLOG(kChannel, kLogError, "Failed to remove ", confirm.string(), "(", removeError.message(), ")");
    return false;
}

// For a download named a.bin the record is a.bin.confirm. If that holds ".zip", ".zip" is
// returned; an unreadable record or an empty entry gives ".bin".
std::string GetInstallerExtension(const fs::path& download)
{
    const std::string own = download.extension().string();
    std::string text;
    if (!ReadSmallFile(fs::path(download.string() + ".confirm"), text, kMaxConfirmBytes))
        return own;
    JsonTree tree;
    try
    {
        ParseJsonText(text, tree);
    }
    catch (const boost::property_tree::json_parser_error&)
    {
        return own;
    }
    const std::optional<std::string> extension = MemberText(tree, "extension");
    if (extension && !extension->empty())
        return *extension;
    return own;
}
} // namespace Veloran::UpdateManager
