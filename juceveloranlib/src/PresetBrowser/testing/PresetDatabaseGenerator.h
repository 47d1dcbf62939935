#pragma once

#include "juceveloranlib/src/PresetBrowser/PresetBrowserModel.h"

#include <cstdint>
#include <string>

namespace Veloran::JuceVeloranLib
{
// Fills a preset database with made-up presets of realistic shape, for
// tests and benchmarks. No preset file is written: the rows point at paths
// under `rootFolder` that need not exist.
struct PresetDatabaseGeneratorOptions
{
    std::uint32_t presetCount = 1000;
    std::uint32_t packCount = 300;
    std::uint32_t designerCount = 200;
    std::uint32_t characteristicsPerPreset = 2;
    // Every n-th preset carries a tag (the seven built-in ones in turn).
    std::uint32_t tagEvery = 5;
    std::uint32_t playlistCount = 20;
    std::uint32_t presetsPerPlaylist = 50;
    std::uint32_t featuredCount = 1000;
    // Every n-th preset is liked.
    std::uint32_t favoriteEvery = 10;
    std::string rootFolder = "/presets";
    std::uint32_t seed = 1;
};

// The instrument rows the generator's presets use: this product (84) for
// most, a few others, and 26 for two-part presets.
void GeneratePresetDatabase(PresetBrowserModel& model, const PresetDatabaseGeneratorOptions& options);

// The result query as the browser runs it for the model's search state and
// the given extra condition (appended with AND; may be empty). Hidden presets
// are left out; the featured positions are those of `instrumentKey`.
std::string BuildResultQuery(const PresetBrowserModel& model, const std::string& extraCondition,
                             std::uint32_t instrumentKey = 84);

// "'%" + the text lower-cased (C locale) without blanks, quotes doubled + "%' ":
// the search's LIKE value as a quoted operand.
std::string BuildSearchLikePattern(const std::string& text);

// sqlite3_exec row callback that appends each row of the result query to the
// model's result rows (data: the model); always 0. Rows of another shape than
// the 22 columns (23 with the search rank) are skipped.
int PresetResultRowCallback(void* data, int columnCount, char** values, char** names);
} // namespace Veloran::JuceVeloranLib
