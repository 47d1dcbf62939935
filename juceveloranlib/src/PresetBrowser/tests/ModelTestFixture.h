/*
 * Gives each test a preset model of its own and a few shortcuts for looking into its database.
 * SetUp creates the folder and opens the model on it, the test body fills and queries the model
 * through the helpers, and TearDown takes both away again. The helpers use mModel directly, so
 * they work only between SetUp and TearDown.
 */
#pragma once

#include "juceveloranlib/src/PresetBrowser/PresetBrowserModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace Veloran::JuceVeloranLib::Testing
{
// A model on a fresh database file in a temporary folder of its own.
class ModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device device;
        mFolder = std::filesystem::temp_directory_path() /
                  ("presetmodel_" + std::to_string(device()) + "_" + std::to_string(device()));
        std::filesystem::create_directories(mFolder);
        mModel = std::make_unique<PresetBrowserModel>((mFolder / "db.db3").string(),
                                                      std::vector<std::string>{"Corvane DORER"});
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
        // database that failed to load; TearDown still runs.
        ASSERT_TRUE(mModel->mDatabase.IsLoaded());
    }

    void TearDown() override
    {
        // The model goes first because it holds the database, whose file lies in the folder
        // removed next.
        mModel.reset();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }

    std::int32_t Count(const std::string& sql) { return mModel->mDatabase.ExecuteInt(sql); }
    std::string Single(const std::string& sql)
    {
        // Stays empty when the query yields no row, as the callback then has nothing to deliver.
        std::string value;
        mModel->mDatabase.execute(sql, SingleValueCallback, &value);
        return value;
    }

    // A preset row with fresh lookup rows; returns its key.
    std::uint32_t AddSimplePreset(const std::string& name, const std::string& path, const std::string& pack = "P",
                                  std::map<std::string, std::string> metadata = {})
    {
        PresetDataId id;
        id.mName = name;
        // The lookup keys are gathered first because AddPreset takes them as arguments.
        const std::int32_t type = mModel->GetOrAddType("Bass");
        const std::int32_t subtype = mModel->GetOrAddSubtype("Sub Bass", "Bass");
        const std::int32_t designer = mModel->GetOrAddSoundDesigner("D");
        const std::int32_t packKey = mModel->GetOrAddPack(pack, true);
        mModel->AddInstrumentSet({84});
        const int variation = mModel->GetOrAddVariation(0, 84, false);
        return mModel->AddPreset(id, type, subtype, 84, designer, packKey, variation, path, "", 1700000000, "0", false,
                                 metadata, false, 0, 0, 1, 1, 0);
    }

    std::filesystem::path mFolder;
    std::unique_ptr<PresetBrowserModel> mModel;
};
} // namespace Veloran::JuceVeloranLib::Testing
