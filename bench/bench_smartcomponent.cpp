#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

// The smart component on the paths that an editor of a few thousand widgets
// takes: reading the common attributes of every element while the editor is
// built, laying the whole tree out again on a resize step, and painting a
// panel of widgets against the same rectangles and texts painted by plain
// toolkit components.

namespace
{
namespace JVL = Veloran::JuceVeloranLib;
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;

struct Element
{
    explicit Element(const std::string& xml) : mText(xml)
    {
        mText.push_back('\0');
        mDocument.parse<0>(mText.data());
    }
    const XmlTools::Node& Root() const { return *mDocument.first_node(); }
    std::string mText;
    XmlTools::Document mDocument;
};

const char* const kWidget = R"(<panel x="COLUMN_X" y="ROW_Y" w="20" h="12" bg-color="FF3A6EA5" rounded-corners-size="3"
    border="1" border-color="FFB8D4F0" text="w" text-color="white" hover-color="30FFFFFF" tooltip="value"/>)";

// A root of rows x columns widgets, each read from kWidget. The places come
// from constants of their own: the reader sets the previous-sibling ones.
std::unique_ptr<UI::SmartComponent> BuildTree(int rows, int columns, UI::UIBuilderContext& context)
{
    const Element widget(kWidget);
    auto root = std::make_unique<UI::SmartComponent>("root");
    root->setSize(columns * 20, rows * 12);
    for (int r = 0; r < rows; ++r)
    {
        for (int c = 0; c < columns; ++c)
        {
            auto child = std::make_unique<UI::SmartComponent>("w" + std::to_string(r * columns + c));
            UI::SmartComponent* raw = child.get();
            root->addAndMakeVisible(raw);
            context.mNumericConstants["COLUMN_X"] = c * 20.0;
            context.mNumericConstants["ROW_Y"] = r * 12.0;
            UI::SmartComponent::GetSmartComponentAttribute(widget.Root(), *raw, context);
            root->AddSmartChild(child.release());
        }
    }
    return root;
}

UI::UIBuilderContext MakeContext()
{
    UI::UIBuilderContext context;
    context.mColourParser = JVL::ZColour::MakeColourParser();
    return context;
}

void BM_ReadWidgetAttributes(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    UI::UIBuilderContext context = MakeContext();
    for (auto _ : state)
    {
        std::unique_ptr<UI::SmartComponent> root = BuildTree(50, 40, context);
        benchmark::DoNotOptimize(root->GetSmartChildCount());
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_ReadWidgetAttributes)->Unit(benchmark::kMillisecond);

void BM_RelayoutTwoThousandWidgets(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    UI::UIBuilderContext context = MakeContext();
    std::unique_ptr<UI::SmartComponent> root = BuildTree(50, 40, context);
    bool wide = false;
    for (auto _ : state)
    {
        wide = !wide;
        root->setSize(wide ? 1200 : 800, wide ? 900 : 600);
        benchmark::DoNotOptimize(root->GetSmartChild(1999)->getWidth());
    }
    root->setSize(1200, 900);
    if (root->GetSmartChild(1999)->getBounds() != juce::Rectangle<int>(1170, 882, 30, 18))
        state.SkipWithError("the widgets did not follow the root");
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_RelayoutTwoThousandWidgets)->Unit(benchmark::kMicrosecond);

void BM_PaintPanelOfSmartComponents(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    UI::UIBuilderContext context = MakeContext();
    std::unique_ptr<UI::SmartComponent> root = BuildTree(10, 20, context);
    if (root->GetSmartChild(199)->getBounds() != juce::Rectangle<int>(380, 108, 20, 12))
    {
        state.SkipWithError("the widgets are not at their places");
        return;
    }
    juce::Image image(juce::Image::ARGB, root->getWidth(), root->getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        root->paintEntireComponent(g, true);
        benchmark::DoNotOptimize(image.getPixelAt(5, 5));
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_PaintPanelOfSmartComponents)->Unit(benchmark::kMicrosecond);

// The same picture from plain components: a rounded rectangle, its outline and a text.
class PlainWidget : public juce::Component
{
public:
    void paint(juce::Graphics& g) override
    {
        const juce::Rectangle<float> area = getLocalBounds().toFloat();
        g.setColour(juce::Colour(0xFF3A6EA5u));
        g.fillRoundedRectangle(area, 3.0f);
        g.setColour(juce::Colour(0xFFB8D4F0u));
        g.drawRoundedRectangle(area.reduced(0.5f), 3.0f, 1.0f);
        g.setColour(juce::Colours::white);
        g.drawText("w", getLocalBounds(), juce::Justification::centred);
    }
};

void BM_PaintPanelOfPlainComponents(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Component root;
    root.setSize(400, 120);
    std::vector<std::unique_ptr<PlainWidget>> widgets;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 20; ++c)
        {
            widgets.push_back(std::make_unique<PlainWidget>());
            widgets.back()->setBounds(c * 20, r * 12, 20, 12);
            root.addAndMakeVisible(widgets.back().get());
        }
    juce::Image image(juce::Image::ARGB, 400, 120, true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        root.paintEntireComponent(g, true);
        benchmark::DoNotOptimize(image.getPixelAt(5, 5));
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_PaintPanelOfPlainComponents)->Unit(benchmark::kMicrosecond);

// One parent of N children added as the builder adds them: each child is
// registered, then looked up by its name and as the last child (its
// neighbour's place for the next one). The time per child should not grow
// with N.
void BM_AddManySiblings(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto count = static_cast<int>(state.range(0));
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back("child" + std::to_string(i));
    for (auto _ : state)
    {
        auto rootOwner = std::make_unique<UI::SmartComponent>("root");
        UI::SmartComponent& root = *rootOwner;
        for (const std::string& name : names)
        {
            auto* child = new UI::SmartComponent(name);
            root.addAndMakeVisible(child);
            root.AddSmartChild(child);
            benchmark::DoNotOptimize(root.FindChild(name, false));
            benchmark::DoNotOptimize(root.FindChild(root.GetLastChildName(), false));
        }
        if (root.FindChild(names.front(), false) == nullptr)
            state.SkipWithError("the first child is not found");
        state.PauseTiming();
        rootOwner.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AddManySiblings)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
} // namespace
