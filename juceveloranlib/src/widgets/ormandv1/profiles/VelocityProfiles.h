#pragma once

#include "basictools/xml_tools.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The velocity-curve profile files (".vel"): factory profiles in "Factory"
// under the resources' "resources/vel_profiles/", which is only read; the
// user's in "User" under "vel_profiles/" of the instrument's user data folder.
// Profiles an earlier version saved in the resources' "User" are still listed
// and read. Reading never changes anything on failure; writing goes to a
// temporary file renamed over the old one.
namespace Veloran::JuceVeloranLib::VelocityProfiles
{
constexpr const char* kExtension = "vel";
// Longest name the Save As field takes.
constexpr std::size_t kMaxNameLength = 32;

struct Point
{
    float mX = 0.0f;
    float mY = 0.0f;
};

struct Profile
{
    std::string mName;
    bool mUser = false;
};

enum class ReadStatus
{
    kOk,
    // Unreadable or empty file, or no top-level "rootnode".
    kNotOpened,
    // A point without "x" or "y": the load ends silently.
    kMissingCoordinate,
    // A malformed document, a number that does not convert, too many points.
    kError,
};

struct ReadResult
{
    ReadStatus mStatus = ReadStatus::kNotOpened;
    std::vector<Point> mPoints;
    std::string mError;
};

// The points of a profile's text, in file order, x and y as written (0..1
// from the bottom left); numbers that are not finite are errors.
ReadResult ParseProfile(std::string text, std::size_t maxPoints);
ReadResult ReadProfile(const std::string& path, std::size_t maxPoints);
// The document: declaration, "rootnode", one "velocity-curve-point" per point
// with "x" and "y" printed with six decimals, whatever the locale; null when
// it cannot be made.
std::unique_ptr<XmlTools::Document> MakeDocument(const std::vector<Point>& points);
enum class WriteStatus
{
    kWritten,
    // The document itself could not be made.
    kNoDocument,
    // The file could not be written; the previous one is kept.
    kNotOpened,
};

// Temporary file and rename: a failure keeps the previous file.
WriteStatus WriteProfile(const std::string& path, const std::vector<Point>& points);

// The resources folder up to its last separator, then "resources/vel_profiles/".
std::string ProfileRoot(const std::string& resourcesFolder);
// The user's root in the instrument's user data folder; empty without one.
std::string UserProfileRoot(const std::string& userFolder);
// Factory profiles, then the user's (root's "User" of an earlier version and
// userRoot's "User" as one list, a shared name once), each in name order;
// none without a Factory folder.
std::vector<Profile> ListProfiles(const std::string& root, const std::string& userRoot = {});
// The user profile's file: userRoot's before root's of the same name; empty when there is none.
std::string FindUserProfileFile(const std::string& root, const std::string& userRoot, const std::string& name);
// The regular file of the folder whose name without extension is the name; the last in name order.
std::string FindProfileFile(const std::string& folder, const std::string& name);
// A name the user may give: one path component, not empty, not "." or "..", no
// control characters, valid UTF-8, at most kMaxNameLength bytes.
bool IsValidProfileName(const std::string& name);
// The user profile's path, empty for a name that is not valid or no root.
std::string UserProfilePath(const std::string& root, const std::string& name);
// Deletes the user profile's file inside the root's User folder only.
bool DeleteUserProfile(const std::string& root, const std::string& name);
} // namespace Veloran::JuceVeloranLib::VelocityProfiles
