#pragma once

// One of the seven tag files, <presets root>/Shared/Tags/<name>.json, and its
// mirror in Tags_V2 and Preset_Tags_V2.

#include "juceveloranlib/src/PresetBrowser/UserFiles/JsonFile.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
namespace JsonData
{
struct TagPreset
{
    std::string name;
    std::string path;
    std::uint64_t date_added = 0;
};

struct Tag
{
    std::int32_t version = 1;
    std::int32_t idx = 0;
    std::string name;
    std::string display_name;
    std::string color;
    bool show_in_menu = false;
    std::vector<TagPreset> presets;
};

void to_json(nlohmann::json& json, const TagPreset& preset);
void from_json(const nlohmann::json& json, TagPreset& preset);
void to_json(nlohmann::json& json, const Tag& tag);
void from_json(const nlohmann::json& json, Tag& tag);
} // namespace JsonData

class TagFile : public JsonFile<JsonData::Tag>
{
public:
    // Throws CException "Tag <name> not defined." for a name that is not one
    // of BuiltInTags (before any file is touched).
    TagFile(const std::string& name, IUserFilesController* controller);

    bool UpdateDatabase() override;

    // presetPath: the preset file's full path. Neither writes the file.
    // AddPreset refuses (false, logged) a path outside the presets root.
    bool AddPreset(const std::string& presetPath);
    void RemovePreset(const std::string& presetPath);
    // Updates the database row at once; the file at the next save.
    void SetDisplayName(const std::string& displayName);
    // Drops entries whose file is gone; entry path -> preset key (may be empty).
    std::map<std::string, std::string> CheckPresets();

    const std::string& GetKey() const { return mKey; }

    // <root>/Shared/Tags/<name>.json
    static boost::filesystem::path MakePath(const std::string& name, IUserFilesController* controller);

private:
    void Init();

    std::string mKey;
};
} // namespace Veloran::JuceVeloranLib
