/*
 * Paints two lists of equal size into an offscreen image, one frame per iteration, and times only
 * the painting. Rows feeds texts to BenchList, while ListModel both supplies and draws the rows of
 * the toolkit's ListBox. Each benchmark makes a Fixture first, because JUCE must be initialised
 * before any component exists, then fills and scrolls its list ahead of the timed loop. Each runs
 * with 1000 and with 100000 rows, so a cost that follows the row count shows as a gap between the
 * two runs.
 */
#include "basictools/Resources.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/ResultList.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

// One frame of a result list of n rows scrolled to its middle, 200 pixels
// high: the list asks its rows only for those shown, so the frame should
// not grow with n. Against the toolkit's ListBox painting the same texts
// in rows of its own.

namespace
{
namespace JVL = Veloran::JuceVeloranLib;

constexpr int kWidth = 300;
constexpr int kHeight = 200;
constexpr int kRowHeight = 20;

class Rows : public JVL::ISRows
{
public:
    explicit Rows(int count) : mCount(count) {}
    std::int32_t GetNbRows() const override { return mCount; }
    std::string GetText(std::int32_t row, std::int32_t column) const override
    {
        // A row outside 0 to mCount - 1 gives an empty text instead of a made-up one.
        if (row < 0 || row >= mCount)
            return {};
        // Any column but 0 counts as the type: row 7 reads "Preset 7" and "Type 7".
        return (column == 0 ? "Preset " : "Type ") + std::to_string(row);
    }
    void OnRowsChanged() override {}

private:
    int mCount;
};

JVL::ResultListStyle Style()
{
    JVL::ResultListStyle style;
    style.mFont = "Inter-Regular.ttf";
    style.mFontSize = 12.0f;
    style.mRowHeight = static_cast<float>(kRowHeight);
    style.mTextActiveColour = juce::Colours::white;
    style.mTextGreyColour = juce::Colours::grey;
    style.mBackgroundActiveColour = juce::Colours::steelblue;
    style.mBackgroundHoverColour = juce::Colours::darkgrey;
    return style;
}

// A concrete list: the columns are the concrete lists' to set.
class BenchList : public JVL::ResultList
{
public:
    explicit BenchList(JVL::ISRows* rows) : ResultList("List", Style(), rows)
    {
        mColumns = {JVL::ResultListColumn("Name", 0.6f, 0.0f, juce::Justification::centredLeft),
                    JVL::ResultListColumn("Type", 0.4f, 0.0f, juce::Justification::centredLeft)};
    }
};

// mJuce is a member, so it is constructed before the constructor's body runs and JUCE is up by the
// time the resources folder is set. Declared first in each benchmark, the fixture is also
// destroyed last, after the components.
struct Fixture
{
    Fixture()
    {
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(std::string(VELORAN_CONTENT_BUILD_DIR) + "/");
    }
    juce::ScopedJuceInitialiser_GUI mJuce;
};

void ResultListFrame(benchmark::State& state)
{
    Fixture fixture;
    const int count = static_cast<int>(state.range(0));
    // Declared before the list that is given its address, so it outlives it.
    Rows rows(count);
    BenchList list(&rows);
    list.mBoundsFromXml[2] = kWidth;
    list.setBounds(0, 0, kWidth, kHeight);
    list.UpdateAfterChildrenLoading();
    list.UpdateChildrenBounds();
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true);
    // The list's y coordinate of its middle row: with 1000 rows, 500 * 20 = 10000. Moving the
    // origin up by that much puts row 500 at the top of the image.
    const int top = (count / 2) * kRowHeight;
    for (auto _ : state)
    {
        // A new context for every frame; on a reused one the origin shifts would add up and scroll
        // the list away.
        juce::Graphics g(image);
        g.setOrigin(0, -top);
        // Expressed in the moved coordinates, so it must follow setOrigin. It leaves a window of
        // 200 pixels, ten rows of 20.
        g.reduceClipRegion(0, top, kWidth, kHeight);
        list.paintEntireComponent(g, false);
        benchmark::DoNotOptimize(image.getPixelAt(1, 1));
    }
    state.SetLabel(std::to_string(count) + " rows");
}

class ListModel : public juce::ListBoxModel
{
public:
    // The font is made once here, so its creation is not part of the timed painting.
    explicit ListModel(int count) : mCount(count), mFont(juce::Font(12.0f)) {}
    int getNumRows() override { return mCount; }
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override
    {
        if (selected)
            g.fillAll(juce::Colours::steelblue);
        g.setColour(juce::Colours::white);
        g.setFont(mFont);
        // The split mirrors the 0.6 and 0.4 of BenchList's columns: a row 280 pixels wide gives
        // 168 to the name and 112 to the type.
        g.drawText("Preset " + juce::String(row), 0, 0, width * 6 / 10, height, juce::Justification::centredLeft, true);
        g.setColour(juce::Colours::grey);
        g.drawText("Type " + juce::String(row), width * 6 / 10, 0, width * 4 / 10, height,
                   juce::Justification::centredLeft, false);
    }

private:
    int mCount;
    juce::Font mFont;
};

void ToolkitListBoxFrame(benchmark::State& state)
{
    Fixture fixture;
    const int count = static_cast<int>(state.range(0));
    ListModel model(count);
    juce::ListBox box("List", &model);
    box.setRowHeight(kRowHeight);
    box.setBounds(0, 0, kWidth, kHeight);
    // The box must know its row count and height before it can scroll to a row.
    box.updateContent();
    // Scrolls no further than needed: coming from the top, row 500 of 1000 ends up as the last
    // visible row, with 491 to 499 above it. That is ten whole rows, as many as in the other
    // benchmark.
    box.scrollToEnsureRowIsOnscreen(count / 2);
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        box.paintEntireComponent(g, false);
        benchmark::DoNotOptimize(image.getPixelAt(1, 1));
    }
    state.SetLabel(std::to_string(count) + " rows");
}
} // namespace

BENCHMARK(ResultListFrame)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ToolkitListBoxFrame)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
