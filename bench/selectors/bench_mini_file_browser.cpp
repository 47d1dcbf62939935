#include "juceveloranlib/src/widgets/selectors/MiniFileBrowser.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <fstream>
#include <string>

// What a click on the mini file browser costs before its menu shows, for a
// folder of n files of which half have the browser's extension: the folder
// listing (read, filter, sort) and the whole menu build. Against the
// toolkit's own listing of the same folder with the same pattern, sorted.

namespace
{
namespace JVL = Veloran::JuceVeloranLib;
namespace fs = std::filesystem;

// A folder of n files, made once per size for the whole run.
std::string Folder(int count)
{
    const fs::path folder = fs::temp_directory_path() / ("veloran_bench_files_" + std::to_string(count));
    if (!fs::is_directory(folder))
    {
        fs::create_directories(folder);
        for (int i = 0; i < count; ++i)
            std::ofstream(folder / ("shape " + std::to_string(i) + (i % 2 == 0 ? ".xml" : ".txt"))) << "<shape/>";
    }
    return folder.string();
}

void BM_MiniFileBrowserListFiles(benchmark::State& state)
{
    const std::string folder = Folder(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(JVL::MiniFileBrowser::ListFiles(folder, {".xml"}, false));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MiniFileBrowserListFiles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_JuceFindChildFiles(benchmark::State& state)
{
    const juce::File folder(Folder(static_cast<int>(state.range(0))));
    for (auto _ : state)
    {
        juce::Array<juce::File> files = folder.findChildFiles(juce::File::findFiles, false, "*.xml");
        files.sort();
        benchmark::DoNotOptimize(files.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_JuceFindChildFiles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The listing plus the menu's items and the toolkit menu they fill.
void BM_MiniFileBrowserMenu(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    JVL::MiniFileBrowser::Entry folder;
    folder.mText = Folder(static_cast<int>(state.range(0)));
    JVL::MiniFileBrowser browser("Files", {folder}, {".xml"});
    for (auto _ : state)
    {
        const std::vector<JVL::MiniFileBrowser::MenuItem> items = browser.BuildMenu();
        juce::PopupMenu menu;
        int id = 0;
        for (const auto& item : items)
            menu.addItem(++id, juce::String::fromUTF8(item.mLabel.c_str()));
        benchmark::DoNotOptimize(menu.getNumItems());
    }
}
BENCHMARK(BM_MiniFileBrowserMenu)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
} // namespace
