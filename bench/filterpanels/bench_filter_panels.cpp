// The preset browser's filter panels on the browser controller over a
// generated database of 100,000 presets: a click on a name until every panel
// shows what still matches, and typing into the search bar, timed by the
// longest message the message thread handles per keystroke. The controller
// searches on its worker and hands the results to the toolkit's message
// thread, as in the plug-in.
#include "../BrowserBenchSupport.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/ActiveFiltersComponent.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledBank.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledComponent.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledTypes.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartSearchBar.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/testing/PresetDatabaseGenerator.h"
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/tests/QuietBrowserView.h"
#include "juceveloranlib/src/graphics/ZFont.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace juce
{
// The toolkit's own dispatch of one message (Linux message loop).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using namespace Veloran::JuceVeloranLib;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kPresets = 100000;
// The rows one screen of the result list shows.
constexpr std::size_t kShownRows = 40;

// Runs the pending messages, each timed; the longest in seconds.
double PumpTimed(const std::function<bool()>& done, int limitMs = 20000)
{
    double longest = 0.0;
    const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
    while (!done() && Clock::now() < end)
    {
        const auto start = Clock::now();
        if (juce::dispatchNextMessageOnSystemQueue(true))
            longest = std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
        else
            juce::Thread::sleep(1);
    }
    return longest;
}

void PumpPending()
{
    while (juce::dispatchNextMessageOnSystemQueue(true))
    {}
}

class ToolkitMessageThread : public IMessageThread
{
public:
    bool IsMessageThread() const override { return juce::MessageManager::getInstance()->isThisTheMessageThread(); }
    bool Post(std::function<void()> work) override { return juce::MessageManager::callAsync(std::move(work)); }
};

class PostingPresetManager : public BrowserBench::SilentPresetManager
{
public:
    std::shared_ptr<IMessageThread> GetMessageThread() const override { return mMessageThread; }
    std::shared_ptr<IMessageThread> mMessageThread = std::make_shared<ToolkitMessageThread>();
};

// The browser page as the controller sees it: the panels the demo editor has.
class BenchBrowserView : public QuietBrowserView
{
public:
    BenchBrowserView()
    {
        mRoot.setBounds(0, 0, 900, 2000);
        FilledComponentParams list;
        list.iconAttributes.mFontName = "fontawesome-webfont.ttf";
        list.itemHeight = 24;
        list.padding = 4;
        list.elemByRow = 4;
        FilledComponentParams flow = list;
        flow.elemByRow = 0;
        FilledComponentParams grid = list;
        grid.itemHeight = 100;
        Add(std::make_unique<SmartFilledComponent>("List Types Filter", list));
        Add(std::make_unique<SmartFilledComponent>("List Designers Filter", flow));
        Add(std::make_unique<SmartFilledBankList>("List Packs Filter", flow));
        Add(std::make_unique<SmartFilledBankImage>("Grid Packs Filter", grid));
        Add(std::make_unique<SmartFilledComponent>("List Subtypes Filter", flow));
        for (const char* kind : {"Styles", "Genres", "Characteristics"})
            Add(std::make_unique<SmartFilledComponent>(std::string("List Characteristics ") + kind + " Filter", flow));
        auto active = std::make_unique<ActiveFiltersComponent>("Active Filters", flow);
        mActive = active.get();
        Add(std::move(active));
        TextBox::TextBoxAttributes settings;
        settings.mEditable = true;
        mSearchBar = std::make_unique<SmartSearchBar>("Browser Search Bar", settings);
        mSearchBar->setBounds(0, 0, 300, 28);
        mRoot.addAndMakeVisible(mSearchBar.get());
    }
    ~BenchBrowserView() override { mRoot.removeAllChildren(); }

    IFilterPanel* FindFilterPanel(const std::string& name) override
    {
        const auto found = mPanels.find(name);
        return found != mPanels.end() ? found->second.get() : nullptr;
    }
    IActiveFiltersPanel* FindActiveFiltersPanel(const std::string& name) override
    {
        return name == "Active Filters" ? mActive : nullptr;
    }

    // As the page's list does: the count, and the rows of one screen.
    void ShowResultRows(const PresetResultRows& results) override
    {
        mRowCount = results.size();
        for (std::size_t row = 0; row < std::min<std::size_t>(results.size(), kShownRows); ++row)
            benchmark::DoNotOptimize(results[row].presetKey);
    }

    SmartFilledComponent& Panel(const std::string& name)
    {
        return dynamic_cast<SmartFilledComponent&>(*mPanels.at(name));
    }

    juce::Component mRoot;
    std::map<std::string, std::unique_ptr<SimpleFilledComponent>> mPanels;
    ActiveFiltersComponent* mActive = nullptr;
    std::unique_ptr<SmartSearchBar> mSearchBar;

private:
    void Add(std::unique_ptr<SimpleFilledComponent> panel)
    {
        panel->setBounds(0, static_cast<int>(mPanels.size()) * 120, 420, 100);
        panel->mLayoutReady = true;
        panel->SetFont(CSingleton<ZFont>::GetInstance()->GetFont("Inter-Regular.ttf").withHeight(12.0f));
        mRoot.addAndMakeVisible(panel.get());
        const std::string name = panel->GetName();
        mPanels[name] = std::move(panel);
    }
};

// One browser over a generated database, its panels wired as the GUI wires
// them, for the whole run.
class Browser
{
public:
    static Browser& Get()
    {
        static Browser browser;
        return browser;
    }
    ~Browser()
    {
        mController.reset();
        mView.reset();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }

    PresetBrowserController& Controller() { return *mController; }
    BenchBrowserView& View() { return *mView; }

private:
    Browser()
    {
        juce::MessageManager::getInstance();
        // The content's fonts, as the editor finds them.
        CSingleton<Veloran::Resources>::GetInstance()->AddNewResourcesPath(VELORAN_CONTENT_BUILD_DIR "/");
        std::filesystem::create_directories(mFolder);
        mController = std::make_unique<PresetBrowserController>((mFolder / "db.db3").string(), &mManager,
                                                                std::vector<std::string>{"Corvane DORER"});
        mController->Init(false);
        PresetDatabaseGeneratorOptions options;
        options.presetCount = kPresets;
        GeneratePresetDatabase(mController->GetModel(), options);
        mView = std::make_unique<BenchBrowserView>();
        mController->setBrowserComponent(mView.get());
        mController->SetBrowserOpen(true);
        mController->UpdateSmartFilledControllers(true);
        mController->RefreshFilterEnabling();
        WaitForResults();
        // What the browser page does when its search bar announces the text.
        SmartSearchBar& bar = *mView->mSearchBar;
        DeclarativeUI::SignalSlotEntry entry;
        if (bar.GetSignal("SearchChangedString", entry))
            boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(entry.mValue)
                ->connect([this](const std::string& text) {
                    Veloran::Inside<Veloran::JuceVeloranLib::PresetBrowserController>(*mController).RequestSearch(text);
                    ++mSearches;
                });
        PumpPending();
    }

public:
    // Runs the messages until the newest search's results are shown; the
    // longest message in seconds.
    double WaitForResults()
    {
        return PumpTimed([this] { return !mController->IsPresetListPending(); });
    }
    // The same until the panels show the newest names (the list's keys may follow).
    double WaitForPanels()
    {
        return PumpTimed([this] {
            return !Veloran::Inside<Veloran::JuceVeloranLib::PresetBrowserController>(*mController)
                        .ArePanelNamesPending();
        });
    }

    int mSearches = 0;

private:
    PostingPresetManager mManager;
    std::filesystem::path mFolder =
        std::filesystem::temp_directory_path() / ("bench_filter_panels_" + std::to_string(::getpid()));
    std::unique_ptr<PresetBrowserController> mController;
    std::unique_ptr<BenchBrowserView> mView;
};

// A click on the element as the toolkit delivers it: the button turns, then
// tells its panel.
void ClickElement(SimpleFilledComponent& panel, std::size_t index)
{
    EditableButton& element = *panel.GetElement(index);
    element.SetToggleState(!element.GetToggleState());
    panel.OnClick(&element, DeclarativeUI::SmartComponent::MakeSyntheticMouseEvent(&element));
}

// A click on a panel's first name until every panel shows what still
// matches (the click posts the search; its results arrive as a message).
// Narrowing: the click selects the name, from the whole list; widening: it
// takes the name back, to the whole list. The other click of each pair is
// not timed. longest_message_ms: the longest the message thread was held.
void ClickToRefreshedPanels(benchmark::State& state, const std::string& panelName, bool narrowing)
{
    Browser& browser = Browser::Get();
    browser.Controller().ClearAllFilters(false);
    SmartFilledComponent& panel = browser.View().Panel(panelName);
    double longest = 0.0;
    double allKeys = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (!narrowing)
            ClickElement(panel, 0);
        browser.WaitForResults();
        PumpPending();
        state.ResumeTiming();
        const auto start = Clock::now();
        ClickElement(panel, 0);
        const double click = std::chrono::duration<double>(Clock::now() - start).count();
        longest = std::max({longest, click, browser.WaitForPanels()});
        benchmark::DoNotOptimize(browser.View().mRowCount);
        state.PauseTiming();
        longest = std::max(longest, browser.WaitForResults());
        allKeys += std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["rows"] = static_cast<double>(browser.View().mRowCount);
        if (narrowing)
            ClickElement(panel, 0);
        browser.WaitForResults();
        PumpPending();
        state.ResumeTiming();
    }
    state.counters["longest_message_ms"] = longest * 1000.0;
    // Until the list also holds every row's key (not waited for by the user).
    state.counters["all_keys_ms"] =
        allKeys * 1000.0 / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["panel_names"] = static_cast<double>(panel.GetCount());
    browser.Controller().ClearAllFilters(false);
    PumpPending();
}

void BM_FilterPanelsClick(benchmark::State& state)
{
    static const char* const kPanels[] = {"List Types Filter", "List Packs Filter", "List Designers Filter"};
    ClickToRefreshedPanels(state, kPanels[state.range(0)], state.range(1) != 0);
}
// Panels: 0 types, 1 banks (the bank list), 2 designers.
BENCHMARK(BM_FilterPanelsClick)
    ->ArgNames({"panel", "narrowing"})
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// One keystroke into the search bar, then the pause in which the bar
// announces the text and the browser searches; the time is the longest
// single message of the keystroke and that pause. The delay is 1 ms instead
// of 400: only what blocks the thread is timed, not the wait. Typing "warm",
// then taking it back.
void BM_FilterPanelsSearchKeystroke(benchmark::State& state)
{
    Browser& browser = Browser::Get();
    browser.Controller().ClearAllFilters(false);
    SmartSearchBar& bar = *browser.View().mSearchBar;
    bar.mRefreshDelay = 1;
    const std::string word = "warm";
    std::size_t step = 0;
    double keysOnly = 0.0;
    double searchesOnly = 0.0;
    for (auto _ : state)
    {
        const bool typing = step % (2 * word.size()) < word.size();
        const juce::KeyPress key = typing ? juce::KeyPress(word[step % word.size()], juce::ModifierKeys(),
                                                           static_cast<juce::juce_wchar>(word[step % word.size()]))
                                          : juce::KeyPress(juce::KeyPress::backspaceKey);
        ++step;
        const int searches = browser.mSearches;
        const auto start = Clock::now();
        bar.GetEditor().keyPressed(key);
        const double keyTime = std::chrono::duration<double>(Clock::now() - start).count();
        const double longest =
            PumpTimed([&] { return browser.mSearches > searches && !browser.Controller().IsPresetListPending(); });
        keysOnly = std::max(keysOnly, keyTime);
        searchesOnly = std::max(searchesOnly, longest);
        state.SetIterationTime(std::max(keyTime, longest));
    }
    state.counters["longest_key_ms"] = keysOnly * 1000.0;
    state.counters["longest_search_ms"] = searchesOnly * 1000.0;
    state.counters["rows"] = static_cast<double>(browser.View().mRowCount);
    bar.SetText("");
    browser.Controller().SetSearchText("");
    browser.Controller().ClearAllFilters(false);
    browser.WaitForResults();
    PumpPending();
}
BENCHMARK(BM_FilterPanelsSearchKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
