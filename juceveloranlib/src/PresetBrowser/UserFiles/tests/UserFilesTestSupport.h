/*
 * Supplies the fixture and the controller on which the user file tests run. Rows go into a real
 * database, while preset contents are faked: reading takes the pack name from the file's text or a
 * whole preset from mPresets, and writing records the preset in mWritten. Removals are logged in
 * mRemoved and mDeleted, so a test can tell which controller call was made. Tests reach all this
 * through UserFilesTest, whose MakePreset creates a file and, by default, its row.
 */
#pragma once

// A real database file in a temporary presets root, and a small stand-in
// for the browser controller: preset rows in Preset_Id, preset files as
// plain text files holding the preset's name.

#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/UserFilesController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace userfilestest
{
using namespace Veloran::JuceVeloranLib;

class FakeController final : public IUserFilesController
{
public:
    explicit FakeController(const std::string& dbPath)
        : mModel(dbPath, std::vector<std::string>{"Corvane DORER"}), mDatabase(mModel.mDatabase)
    {}

    PresetBrowserModel& GetModel() override { return mModel; }
    std::string GetPresetKeyId(const std::string& filePath) { return mModel.GetPresetKeyId(filePath); }
    void AddPresetToDataBase(const PresetDataId& id, const std::string& filePath, bool) override
    {
        AddRow(id.mName, filePath);
    }
    void RemovePresetFromDataBase(const std::string& filePath) override
    {
        mRemoved.push_back(filePath);
        mDatabase.execute("DELETE FROM Preset_Id WHERE file_path = ?", {filePath}, nullptr, nullptr);
        std::error_code ignored;
        std::filesystem::remove(filePath, ignored);
    }
    void DeletePreset(const std::string& presetKey, const std::string& filePath) override
    {
        mDeleted.push_back(filePath);
        // The file stays on disk here, unlike in RemovePresetFromDataBase. std::stoll throws on an
        // empty key, so the caller needs a key that was found.
        mDatabase.execute("DELETE FROM Preset_Id WHERE key_id = ?", {std::stoll(presetKey)}, nullptr, nullptr);
    }
    bool ReadPresetFile(const std::string& path, PresetData& preset) override
    {
        if (!std::filesystem::is_regular_file(path))
            return false;
        // A preset set in mPresets wins over the text, but the file must still exist because of
        // the check above.
        const auto stored = mPresets.find(path);
        if (stored != mPresets.end())
        {
            preset = stored->second;
            return true;
        }
        preset.mId.mName = std::filesystem::path(path).filename().string();
        // The file's whole text is the pack name: "Factory" gives a factory preset, "User" or
        // "Mine" a user preset.
        preset.mId.mPackName = logtest::ReadFile(path);
        preset.mId.mFactory = preset.mId.mPackName == "Factory";
        return true;
    }
    bool ReadPresetId(const std::string& path, PresetDataId& id) override
    {
        PresetData preset;
        if (!ReadPresetFile(path, preset))
            return false;
        id = preset.mId;
        return true;
    }
    bool WritePresetFile(const std::string& path, const PresetData& preset) override
    {
        if (mFailWrites)
            return false;
        // Recorded after the failure check, so mWritten holds just the writes that were reported
        // as successful.
        mWritten.push_back(preset);
        // Only the pack name reaches the disk; the other fields of a written preset can be checked
        // through mWritten alone.
        logtest::WriteFile(path, preset.mId.mPackName);
        return true;
    }

    // A preset row for the path; returns its key text.
    std::string AddRow(const std::string& name, const std::string& filePath)
    {
        mDatabase.execute("INSERT INTO Preset_Id (name, instrument_key, sound_designer, pack, file_path, "
                          "time_last_save) VALUES (?, 84, 0, 0, ?, '0')",
                          {name, filePath}, nullptr, nullptr);
        return GetPresetKeyId(filePath);
    }
    std::vector<std::string> Column(const std::string& sql)
    {
        std::vector<std::string> values;
        mDatabase.execute(sql, CollectFirstColumnCallback, &values);
        return values;
    }
    std::string Value(const std::string& sql)
    {
        // Stays empty when the query gives no row, which differs from a count of "0".
        std::string value;
        mDatabase.execute(sql, SingleValueCallback, &value);
        return value;
    }

    bool mFailWrites = false;
    std::vector<std::string> mRemoved;
    std::vector<std::string> mDeleted;
    std::vector<PresetData> mWritten;
    // What reading the file at a path gives, in place of its pack text.
    std::map<std::string, PresetData> mPresets;

private:
    // Must stay declared before mDatabase, which is bound to a member of it during construction.
    PresetBrowserModel mModel;
    Database& mDatabase;
};

// A presets root with the database in it.
class UserFilesTest : public testing::Test
{
protected:
    UserFilesTest()
        : mRoot(std::filesystem::canonical(mDir.Path()).string()),
          mController(std::make_unique<FakeController>(mRoot + "/db.db3"))
    {}

    // A preset file below the root holding the pack text; its row when asked.
    std::string MakePreset(const std::string& relative, const std::string& pack = "User", bool withRow = true)
    {
        // The relative path has to begin with a slash, since it is joined as plain text.
        const std::string full = mRoot + relative;
        logtest::WriteFile(full, pack);
        if (withRow)
            mController->AddRow(std::filesystem::path(full).filename().string(), full);
        return full;
    }

    // The order of these members matters: mRoot is computed from mDir and mController from mRoot,
    // and on destruction the controller goes before the folder that holds its database.
    logtest::TempDir mDir;
    std::string mRoot;
    std::unique_ptr<FakeController> mController;
};
} // namespace userfilestest
