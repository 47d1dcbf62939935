/*
 * Checks and rewrites text from outside before it becomes a path, an address, a log line or a
 * number, and writes files and folders with controlled names and modes. The predicates accept only
 * listed forms and change nothing, while the name builders turn arbitrary input into one path
 * component. The address functions share FindAuthority to tell the host part from the path. Apart
 * from an atomic counter for temporary names there is no changing shared state, so the functions
 * can be called in any order.
 */
#include "updatemanager/src/Safety.h"

#include <utf8.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace Veloran::UpdateManager
{
namespace
{
// In valid UTF-8 a C1 control is 0xC2 followed by 0x80 to 0x9F; as a raw byte
// it is no valid UTF-8.
bool HoldsControl(std::string_view text)
{
    if (!utf8::is_valid(text.begin(), text.end()))
        return true;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return true;
        // The text is valid UTF-8 here, so the byte after 0xC2 is at least 0x80 and only the upper
        // bound needs a test.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            return true;
    }
    return false;
}

bool IsAsciiAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Returns 0 to 15, or -1 for a character that is no hexadecimal digit, which SafeFileNameFromUrl
// uses to leave a malformed escape as it stands.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Where the authority of url begins (after "scheme://", else 0) and ends.
void FindAuthority(const std::string& url, std::size_t& begin, std::size_t& end)
{
    const std::size_t scheme = url.find("://");
    begin = scheme == std::string::npos ? 0 : scheme + 3;
    end = url.find_first_of("/?#", begin);
    if (end == std::string::npos)
        end = url.size();
}
} // namespace

bool IsSafePathComponent(std::string_view name)
{
    // The limit counts bytes, not characters, and 255 is the usual longest file name on Unix file
    // systems.
    if (name.empty() || name == "." || name == ".." || name.size() > 255)
        return false;
    for (const char c : name)
    {
        if (c == '/' || c == '\\' || c == '\0' || c == ':')
            return false;
    }
    return true;
}

bool IsSafeUrlSegment(std::string_view segment)
{
    if (segment.empty() || segment == "." || segment == "..")
        return false;
    for (const char c : segment)
    {
        if (!IsAsciiAlnum(c) && c != '-' && c != '.' && c != '_' && c != '~')
            return false;
    }
    return true;
}

bool IsSafeExtension(std::string_view extension)
{
    if (extension.size() < 2 || extension.size() > 17 || extension[0] != '.')
        return false;
    for (std::size_t i = 1; i < extension.size(); ++i)
    {
        if (!IsAsciiAlnum(extension[i]))
            return false;
    }
    return true;
}

// Type "app" and identifier "a/b" give "app+a%2Fb". The escape mark "%" and the joining "+" are
// themselves escaped inside either part, so the first plain "+" is where the type ends.
std::string ProductFolderName(const std::string& identifier, const std::string& type)
{
    static const char kHex[] = "0123456789ABCDEF";
    // Every byte but letters, digits, "-", "_" and a dot that does not lead is
    // escaped, so "+" joins the two parts and no two keys share a name.
    const auto encode = [](const std::string& text, std::string& out) {
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            const char c = text[i];
            if (IsAsciiAlnum(c) || c == '-' || c == '_' || (c == '.' && i > 0))
                out += c;
            else
            {
                const auto byte = static_cast<unsigned char>(c);
                out += '%';
                out += kHex[byte >> 4];
                out += kHex[byte & 15];
            }
        }
    };
    std::string name;
    encode(type, name);
    name += '+';
    encode(identifier, name);
    if (name.size() > 128)
    {
        // A long key keeps its start and a hash of the whole (64-bit FNV-1a).
        std::uint64_t hash = 14695981039346656037ull;
        for (const char c : name)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        std::string digits;
        for (int shift = 60; shift >= 0; shift -= 4)
            digits += kHex[(hash >> shift) & 15];
        // 111 kept characters, "~" and 16 hash digits make exactly 128. The encoding escapes "~",
        // so a shortened name cannot equal one that was short enough from the start.
        name = name.substr(0, 128 - 17) + "~" + digits;
    }
    return name;
}

std::string SafeFileNameFromUrl(const std::string& url)
{
    // The path begins after the authority when the address names a scheme.
    std::size_t begin = 0;
    std::size_t end = 0;
    if (url.find("://") != std::string::npos)
        FindAuthority(url, begin, end);
    const std::size_t stop = url.find_first_of("?#", end);
    const std::string path = url.substr(end, (stop == std::string::npos ? url.size() : stop) - end);
    const std::size_t slash = path.find_last_of('/');
    const std::string segment = slash == std::string::npos ? path : path.substr(slash + 1);

    std::string decoded;
    for (std::size_t i = 0; i < segment.size(); ++i)
    {
        // Decoding comes after the split at the last slash and before the replacement, so an
        // encoded slash "%2F" ends up as "_" instead of starting a new path component.
        if (segment[i] == '%' && i + 2 < segment.size())
        {
            const int high = HexValue(segment[i + 1]);
            const int low = HexValue(segment[i + 2]);
            if (high >= 0 && low >= 0)
            {
                decoded.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        decoded.push_back(segment[i]);
    }

    std::string name;
    for (const char c : decoded)
        name.push_back(IsAsciiAlnum(c) || c == '-' || c == '_' || c == '.' ? c : '_');
    // Dropping the leading dots turns ".." into an empty name, which becomes the fallback below,
    // and keeps a download from being a hidden file.
    const std::size_t firstKept = name.find_first_not_of('.');
    name = firstKept == std::string::npos ? std::string() : name.substr(firstKept);
    if (name.size() > 128)
    {
        // Keep the extension, which tells an archive from a program.
        const std::size_t dot = name.find_last_of('.');
        // An extension counts up to 17 characters with its dot, the same limit as in
        // IsSafeExtension. With ".zip" the stem is cut to 124 characters; a longer ending is cut
        // like the rest of the name.
        const std::string extension = dot != std::string::npos && name.size() - dot <= 17 ? name.substr(dot) : "";
        name = name.substr(0, 128 - extension.size()) + extension;
    }
    if (name.empty())
        return "download.bin";
    return name;
}

std::string RedactUrl(const std::string& address)
{
    std::size_t begin = 0;
    std::size_t end = 0;
    FindAuthority(address, begin, end);
    // The query and the fragment may carry the tokens of a signed link.
    const std::string url = address.substr(0, address.find_first_of("?#", end));
    const std::size_t at = url.rfind('@', end == 0 ? 0 : end - 1);
    if (at == std::string::npos || at < begin || at >= end)
        return EscapedForLog(url);
    const std::size_t colon = url.find(':', begin);
    if (colon == std::string::npos || colon > at)
        return EscapedForLog(url);
    return EscapedForLog(url.substr(0, colon + 1) + "***" + url.substr(at));
}

// httpsUrl is written only when the result is true.
bool MakeHttpsUrl(const std::string& url, std::string& httpsUrl)
{
    if (HoldsControl(url))
        return false;
    if (StartsWithNoCase(url, "https://"))
    {
        httpsUrl = url;
        return true;
    }
    if (url.empty() || url.find("://") != std::string::npos || url.rfind("//", 0) == 0)
        return false;
    // A bare host may carry a port; anything else before the first ':' is a scheme.
    const std::size_t colon = url.find(':');
    const std::size_t slash = url.find('/');
    // A colon after the first slash belongs to the path and is not examined. "host:8443/x" passes;
    // "mailto:x" and "host:" fail, because digits have to fill the whole space between colon and
    // slash.
    if (colon != std::string::npos && (slash == std::string::npos || colon < slash))
    {
        const std::size_t portEnd = slash == std::string::npos ? url.size() : slash;
        if (colon + 1 >= portEnd)
            return false;
        for (std::size_t i = colon + 1; i < portEnd; ++i)
        {
            if (url[i] < '0' || url[i] > '9')
                return false;
        }
    }
    httpsUrl = "https://" + url;
    return true;
}

bool IsMd5Text(std::string_view text)
{
    return text.size() == 32 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string QuotePath(const std::string& path)
{
    std::string quoted = "\"";
    for (const char c : path)
    {
        // "&" is the escape character here, so a literal one has to be doubled as well or it would
        // change the meaning of the character after it.
        if (c == '"' || c == '&')
            quoted.push_back('&');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

bool ParseUnsigned64(std::string_view text, std::uint64_t& value)
{
    if (text.empty() || text.size() > 20)
        return false;
    std::uint64_t result = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, since unsigned overflow would wrap silently. With
        // 1844674407370955161 read so far, a last digit 5 gives the largest 64-bit value and
        // passes, while 6 is refused.
        if (result > (UINT64_MAX - digit) / 10)
            return false;
        result = result * 10 + digit;
    }
    // Assigned only after the whole text has passed, so a failed call leaves the caller's value
    // untouched.
    value = result;
    return true;
}

std::string ToLowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && ToLowerAscii(text.substr(0, prefix.size())) == ToLowerAscii(prefix);
}

// Readers of path see the old content or the new, never a half-written file, because rename
// replaces the name in one step. The temporary file sits beside the target since rename does not
// work across file systems.
void WriteFileReplacing(const std::filesystem::path& path, const std::string& content)
{
    static std::atomic<unsigned> counter{0};
    const std::string target = path.string();
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        // Process number and atomic counter keep processes and threads apart. O_EXCL refuses a
        // name that exists, even as a link, and the next attempt takes the next number; any other
        // error ends the loop at once.
        temporary = target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw std::runtime_error("cannot open file");

    bool ok = true;
    const char* data = content.data();
    std::size_t left = content.size();
    while (ok && left > 0)
    {
        const ssize_t written = ::write(fd, data, left);
        // A signal before any byte was written is no failure; a short write just continues with
        // what is left.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            ok = false;
            break;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // Closing can report a delayed write error, so it is checked before the rename puts the new
    // file in place.
    if (::close(fd) != 0)
        ok = false;
    if (ok && ::rename(temporary.c_str(), target.c_str()) == 0)
        return;
    ::unlink(temporary.c_str());
    throw std::runtime_error("write error");
}

bool MakePrivateFolder(const std::filesystem::path& folder, std::string& why)
{
    // Creates one level only: the parent has to exist, else mkdir fails with an error other than
    // EEXIST.
    if (::mkdir(folder.c_str(), 0700) == 0)
        return true;
    if (errno != EEXIST)
    {
        why = std::strerror(errno);
        return false;
    }
    struct stat status = {};
    // lstat looks at the entry itself, so a symbolic link to a folder is refused instead of
    // followed.
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
    {
        why = "not a folder";
        return false;
    }
    if (status.st_uid != ::getuid())
    {
        why = "owned by another user";
        return false;
    }
    if ((status.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0)
    {
        why = std::strerror(errno);
        return false;
    }
    return true;
}
} // namespace Veloran::UpdateManager
