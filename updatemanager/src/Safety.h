#pragma once

// The rules that keep what the server sends from reaching further than it
// should: the updater runs what it downloads.

#include "basictools/LogText.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Veloran::UpdateManager
{
// One plain name: not empty, not "." or "..", no separator, no NUL, no ':'.
bool IsSafePathComponent(std::string_view name);

// A request path segment of letters, digits and "-._~" (not "." or "..").
bool IsSafeUrlSegment(std::string_view segment);

// "." followed by 1 to 16 letters or digits.
bool IsSafeExtension(std::string_view extension);

// The file name under which a download from url is saved: the last segment of
// the address's path (no query or fragment), percent-decoded, with every
// character but letters, digits, "-", "_" and "." replaced by "_", leading dots
// dropped and at most 128 characters; "download.bin" when nothing is left.
std::string SafeFileNameFromUrl(const std::string& url);

// The folder of one product's downloads, one plain name that differs for
// every identifier and type: "<type>+<identifier>" with every byte but
// letters, digits, "-", "_" and a dot that does not lead written as "%XX";
// a name longer than 128 characters is cut and ends with a hash of the whole.
std::string ProductFolderName(const std::string& identifier, const std::string& type);

// url for logs: the password of its user-info part replaced by "***", the
// query and the fragment left out, escaped as EscapedForLog does. Also for a
// request target ("/path?query").
std::string RedactUrl(const std::string& url);

// The https:// form of an address: one that begins with "https://" (any letter
// case) as it is, a bare host (no scheme) with "https://" put in front. Any
// other scheme (http, ftp, ...) is refused: false; so is an address holding a
// C0 or C1 control, DEL or a byte of no valid UTF-8 character, which no valid
// address holds.
bool MakeHttpsUrl(const std::string& url, std::string& httpsUrl);

// 32 lower-case hexadecimal digits: the form of a checksum the downloader
// compares with the MD5 of what it fetched.
bool IsMd5Text(std::string_view text);

// path in double quotes, "&" put before every double quote and "&" inside.
std::string QuotePath(const std::string& path);

// Decimal digits only, fitting 64 bits.
bool ParseUnsigned64(std::string_view text, std::uint64_t& value);

// Lower-case ASCII copy.
std::string ToLowerAscii(std::string_view text);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// The updater's own folder: made with mode 0700, or an existing folder (not a
// link) of this user, set to 0700. False with the reason in `why` otherwise.
bool MakePrivateFolder(const std::filesystem::path& folder, std::string& why);

// Writes content beside path under a temporary name and renames it over path.
// Throws std::runtime_error("cannot open file") or ("write error").
void WriteFileReplacing(const std::filesystem::path& path, const std::string& content);
} // namespace Veloran::UpdateManager
