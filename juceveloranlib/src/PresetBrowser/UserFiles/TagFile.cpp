#include "juceveloranlib/src/PresetBrowser/UserFiles/TagFile.h"

#include "basictools/CException.h"
#include "basictools/JsonInteger.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModelTags.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>

namespace Veloran::JuceVeloranLib
{
namespace fs = boost::filesystem;

namespace JsonData
{
void to_json(nlohmann::json& json, const TagPreset& preset)
{
    json = nlohmann::json{{"date_added", preset.date_added}, {"name", preset.name}, {"path", preset.path}};
}

void from_json(const nlohmann::json& json, TagPreset& preset)
{
    // A date is a number; unlike the integer fields it takes no boolean.
    const nlohmann::json& date = json.at("date_added");
    if (date.is_boolean())
        throw nlohmann::json::type_error::create(302, "type must be number, but is boolean", &date);
    GetIntegerTo(date, preset.date_added);
    json.at("name").get_to(preset.name);
    json.at("path").get_to(preset.path);
}

void to_json(nlohmann::json& json, const Tag& tag)
{
    json = nlohmann::json{
        {"color", tag.color},     {"display_name", tag.display_name}, {"idx", tag.idx},        {"name", tag.name},
        {"presets", tag.presets}, {"show_in_menu", tag.show_in_menu}, {"version", tag.version}};
}

void from_json(const nlohmann::json& json, Tag& tag)
{
    json.at("color").get_to(tag.color);
    json.at("display_name").get_to(tag.display_name);
    GetIntegerTo(json.at("idx"), tag.idx);
    json.at("name").get_to(tag.name);
    json.at("presets").get_to(tag.presets);
    json.at("show_in_menu").get_to(tag.show_in_menu);
    GetIntegerTo(json.at("version"), tag.version);
}
} // namespace JsonData

namespace
{
const BuiltInTag* FindBuiltInTag(const std::string& name)
{
    for (const BuiltInTag& tag : BuiltInTags())
    {
        if (name == tag.mName)
            return &tag;
    }
    return nullptr;
}

[[noreturn]] void ThrowUnknownTag(const std::string& name)
{
    VLOG("init", kLogError, " [TagFile::Init] Failed to init tag ", name);
    throw CException("Tag " + name + " not defined.", __FILE__, __LINE__);
}
} // namespace

fs::path TagFile::MakePath(const std::string& name, IUserFilesController* controller)
{
    // Only the fixed names reach the file system.
    if (FindBuiltInTag(name) == nullptr)
        ThrowUnknownTag(name);
    return fs::path(PathToUtf8String(
        GetUserFilesBase(controller) / kSharedFolderName / kTagsFolderName / (name + kJsonExtension), true));
}

TagFile::TagFile(const std::string& name, IUserFilesController* controller)
    : JsonFile<JsonData::Tag>(MakePath(name, controller), controller)
{
    Init();
}

void TagFile::Init()
{
    const BuiltInTag* row = FindBuiltInTag(mName);
    if (row == nullptr)
        ThrowUnknownTag(mName);

    const bool keep =
        !mDocument.is_null() && mData.name == mName && !mData.display_name.empty() && !mData.color.empty();
    if (!keep)
    {
        mData = JsonData::Tag{};
        mData.idx = row->mIdx;
        mData.name = row->mName;
        mData.display_name = row->mName;
        mData.show_in_menu = row->mShowInMenu;
    }
    mData.version = 1;
    mData.color = row->mColor;

    PresetBrowserModel& model = mController->GetModel();
    mKey = model.GetTagKeyId(mName);
    if (!mKey.empty())
        model.UpdateTag(mKey, mName, mData.display_name, mData.idx, mData.show_in_menu, mData.color);
    else
    {
        model.AddTag(mName, mData.display_name, mData.idx, mData.show_in_menu, mData.color);
        mKey = model.GetTagKeyId(mName);
    }
}

std::map<std::string, std::string> TagFile::CheckPresets()
{
    const std::string base = GetUserFilesBaseText(mController);
    std::map<std::string, std::string> keys;
    std::vector<JsonData::TagPreset> kept;
    kept.reserve(mData.presets.size());
    for (JsonData::TagPreset& entry : mData.presets)
    {
        // An entry path from the file must stay below the root: anything
        // else is dropped without looking at what it names.
        if (!IsSafeRelativePath(entry.path))
        {
            VLOG("GUI", kLogError, "[TagFile::CheckPresets] refused preset path : ", entry.path);
            continue;
        }
        const std::string full = base + entry.path;
        const std::string presetKey = mController->GetModel().GetPresetKeyId(full);
        boost::system::error_code code;
        const bool exists = fs::exists(fs::path(full), code) && !code;
        if (!exists)
        {
            VLOG("GUI", kLogError, "[TagFile::CheckPresets] Couldn't find preset key or file : ", entry.path);
            if (!presetKey.empty())
                mController->DeletePreset(presetKey, full);
            continue;
        }
        keys[entry.path] = presetKey;
        kept.push_back(std::move(entry));
    }
    mData.presets = std::move(kept);
    return keys;
}

bool TagFile::UpdateDatabase()
{
    std::map<std::string, std::string> keys = CheckPresets();
    std::string tagLiteral;
    if (!TrySqlKey(mKey, tagLiteral))
    {
        VLOG("database", kLogError, "[TagFile::UpdateDatabase] tag ", mName, " has no database row");
        return false;
    }
    const long long tagKey = std::stoll(tagLiteral);
    Database& database = mController->GetDatabase();
    ScopedTransaction transaction(database);
    database.execute("DELETE FROM Preset_Tags_V2 WHERE tag_key = ?", {tagKey}, nullptr, nullptr);

    // One row per preset; a second entry of the same preset and entries
    // without a preset row are skipped instead of failing the whole set.
    Statement insert(database, "INSERT OR IGNORE INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES "
                               "(?, ?, ?)");
    for (const JsonData::TagPreset& entry : mData.presets)
    {
        std::string presetLiteral;
        if (!TrySqlKey(keys[entry.path], presetLiteral))
            continue;
        insert.Reset();
        if (!insert.BindAll({std::stoll(presetLiteral), tagKey, std::to_string(entry.date_added)}) ||
            insert.Run() != Sqlite::kOk)
        {
            VLOG("database", kLogError, "[TagFile::UpdateDatabase] insert failed for ", entry.path, ": ",
                 insert.GetError());
            return false;
        }
    }
    return transaction.Commit();
}

bool TagFile::AddPreset(const std::string& presetPath)
{
    const std::string relative = RelativePresetPath(mController, presetPath);
    if (relative.empty())
        return false;
    const bool present = std::any_of(mData.presets.begin(), mData.presets.end(),
                                     [&](const JsonData::TagPreset& entry) { return entry.path == relative; });
    if (present)
        return true;
    const bool wasEmpty = mData.presets.empty();
    mData.presets.push_back(JsonData::TagPreset{fs::path(presetPath).filename().string(), relative, NowUnixSeconds()});
    if (wasEmpty && !mData.show_in_menu)
    {
        mController->GetModel().SetTagShowInMenu(mKey, true);
        mData.show_in_menu = true;
    }
    return true;
}

void TagFile::RemovePreset(const std::string& presetPath)
{
    const std::string relative = RelativePresetPath(mController, presetPath);
    if (relative.empty())
        return;
    mData.presets.erase(std::remove_if(mData.presets.begin(), mData.presets.end(),
                                       [&](const JsonData::TagPreset& entry) { return entry.path == relative; }),
                        mData.presets.end());
}

void TagFile::SetDisplayName(const std::string& displayName)
{
    TagPlaylistQueries::SetTagDisplayName(mController->GetDatabase(), mKey, displayName);
    mData.display_name = displayName;
}
} // namespace Veloran::JuceVeloranLib
