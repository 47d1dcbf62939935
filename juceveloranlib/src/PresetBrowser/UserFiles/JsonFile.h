#pragma once

// One user JSON file (a tag or a playlist) beside the preset database: where
// it lives, its parsed document and typed record, and the safe write that
// replaces it.

#include "basictools/Log.h"
#include "basictools/TestAccess.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/UserFilesController.h"

#include <boost/filesystem/path.hpp>
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace Veloran::JuceVeloranLib
{
inline constexpr const char* kSharedFolderName = "Shared";
inline constexpr const char* kTagsFolderName = "Tags";
inline constexpr const char* kPlaylistsFolderName = "Playlists";
inline constexpr const char* kJsonExtension = ".json";

// The presets root: the folder of the controller's database file.
boost::filesystem::path GetUserFilesBase(IUserFilesController* controller);
// Its canonical slash text, without a trailing separator.
std::string GetUserFilesBaseText(IUserFilesController* controller);

// The path's slash text relative to the base, starting with "/". Empty (and
// logged) for a path that does not lie below the base.
std::string RelativePresetPath(IUserFilesController* controller, const std::string& path);

// One path component that names nothing but itself: not empty, not "." or
// "..", without "/", "\" or NUL.
bool IsSafePathComponent(std::string_view name);
// A path relative to the base as the files store it: "/" followed by safe
// components separated by single slashes.
bool IsSafeRelativePath(std::string_view relative);

// Replaces the file with the text through a temporary file in the same
// folder (created with the missing parent folders) and a rename; on failure
// the old file is untouched, error tells why and the result is false.
bool WriteFileAtomically(const boost::filesystem::path& path, const std::string& text, std::string& error);

// Reads the file into document and data; a missing file is no error. False
// (logged) when the file is unreadable, not JSON or not of the record's form;
// data is only replaced by a complete record.
template <class T>
bool ParseJsonFile(const std::string& path, nlohmann::json& document, T& data);

// Converts data to document and writes it compactly with sorted keys.
// False (logged) when the data cannot be encoded or the file not written.
template <class T>
bool SerializeJsonFile(const std::string& path, nlohmann::json& document, const T& data);

// The base of TagFile and PlaylistFile. One object per file and operation,
// used by one thread.
template <class T>
class JsonFile
{
public:
    JsonFile(const boost::filesystem::path& path, IUserFilesController* controller);
    virtual ~JsonFile() = default;
    JsonFile(const JsonFile&) = default;
    JsonFile& operator=(const JsonFile&) = default;

    // With updateDatabase the database is brought in step first and the file
    // written only when that succeeded. True when the file was written.
    virtual bool Save(bool updateDatabase);
    // Mirrors the file into the database; whether that succeeded.
    virtual bool UpdateDatabase() = 0;

    const std::string& GetName() const { return mName; }
    T& GetData() { return mData; }
    const T& GetData() const { return mData; }

protected:
    IUserFilesController* mController;
    std::string mName;
    std::string mPath;
    nlohmann::json mDocument;
    T mData;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};

namespace JsonFileDetail
{
void LogInvalidFile(const std::string& path);
void LogInvalidData(const std::string& path, const std::string& error);
void LogDatabaseNotUpdated(const std::string& path);
bool ReadText(const std::string& path, bool& exists, std::string& text);
std::string WeaklyCanonicalText(const boost::filesystem::path& path);
} // namespace JsonFileDetail

template <class T>
bool ParseJsonFile(const std::string& path, nlohmann::json& document, T& data)
{
    bool exists = false;
    std::string text;
    const bool read = JsonFileDetail::ReadText(path, exists, text);
    if (!exists)
        return true;
    try
    {
        if (!read)
            throw std::runtime_error("unreadable");
        document = nlohmann::json::parse(text);
        T record = document.template get<T>();
        data = std::move(record);
        return true;
    }
    catch (const std::exception&)
    {
        JsonFileDetail::LogInvalidFile(path);
        return false;
    }
}

template <class T>
bool SerializeJsonFile(const std::string& path, nlohmann::json& document, const T& data)
{
    std::string text;
    try
    {
        nlohmann::json produced = data;
        text = produced.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
        document = std::move(produced);
    }
    catch (const std::exception& error)
    {
        JsonFileDetail::LogInvalidData(path, error.what());
        return false;
    }
    std::string error;
    if (!WriteFileAtomically(boost::filesystem::path(path), text, error))
    {
        JsonFileDetail::LogInvalidData(path, error);
        return false;
    }
    return true;
}

template <class T>
JsonFile<T>::JsonFile(const boost::filesystem::path& path, IUserFilesController* controller)
    : mController(controller), mName(path.stem().string()), mPath(JsonFileDetail::WeaklyCanonicalText(path))
{
    ParseJsonFile(mPath, mDocument, mData);
}

template <class T>
bool JsonFile<T>::Save(bool updateDatabase)
{
    if (updateDatabase && !UpdateDatabase())
    {
        JsonFileDetail::LogDatabaseNotUpdated(mPath);
        return false;
    }
    return SerializeJsonFile(mPath, mDocument, mData);
}
} // namespace Veloran::JuceVeloranLib
