#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/graphics/Drawable.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

// Painting one panel of the editor (gradient, rounded corners, border, inner
// shadow and text) through a drawable read from GUI XML, against the same
// picture painted with plain JUCE calls. The ratio of the two is the cost of
// the drawable's relative geometry, pixel snapping and declared settings.

namespace
{
namespace JVL = Veloran::JuceVeloranLib;

constexpr int kWidth = 300;
constexpr int kHeight = 120;

juce::Typeface::Ptr Inter()
{
    static juce::Typeface::Ptr typeface = [] {
        juce::MemoryBlock data;
        juce::File(VELORAN_FONTS_DIR "/Inter-Regular.ttf").loadFileAsData(data);
        return juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
    }();
    return typeface;
}

const char* const kPanel = R"(<drawable title="panel" x="10" y="10" w="280" h="100" bg-color="FF3A6EA5"
    gradient-color="0,FF5B8FC9;1,FF1E3F66" rounded-corners-size="12" border-color="FFB8D4F0" border-thickness="2"
    border-resize="0" inner-shadow-radius="3" inner-shadow-color="99000000" text="Cutoff 440 Hz" fontsize="18"
    text-color="white"/>)";

void BM_PaintPanelDrawable(benchmark::State& state)
{
    std::string text(kPanel);
    text.push_back('\0');
    XmlTools::Document document;
    document.parse<0>(text.data());
    JVL::DeclarativeUI::UIBuilderContext context;
    JVL::ZDrawable panel("panel");
    panel.ResizeDrawable(kWidth, kHeight);
    JVL::ZDrawable::GetDrawableAttribute(document.first_node(), panel, context, false);
    juce::Font font(Inter());
    font.setHeight(18.0f / JVL::HeightToPointsFactor(font));
    panel.SetFont(font);

    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true);
    for (auto _ : state)
    {
        image.clear(image.getBounds());
        juce::Graphics g(image);
        panel.DrawBackground(g, false, false, JVL::UnsetColour(), true);
        panel.DrawBorder(g);
        panel.DrawTextContent(g, true);
        benchmark::DoNotOptimize(image.getPixelAt(kWidth / 2, kHeight / 2));
    }
}
BENCHMARK(BM_PaintPanelDrawable);

// The same picture: the same gradient, outline, Gaussian inner shadow strokes and text.
void BM_PaintPanelPlainJuce(benchmark::State& state)
{
    juce::Font font(Inter());
    font.setHeight(18.0f / JVL::HeightToPointsFactor(font));
    const juce::Rectangle<float> area(10.0f, 10.0f, 280.0f, 100.0f);
    const float thickness = 2.0f;
    const float corner = 12.0f;
    const juce::Colour shadowColour(0x99000000u);
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true);
    for (auto _ : state)
    {
        image.clear(image.getBounds());
        juce::Graphics g(image);
        juce::ColourGradient gradient(juce::Colour(0xFF5B8FC9u), area.getX(), area.getY(), juce::Colour(0xFF1E3F66u),
                                      area.getX(), area.getBottom(), false);
        g.setGradientFill(gradient);
        g.fillRoundedRectangle(area, corner + thickness);

        juce::Path outline;
        outline.addRoundedRectangle(area.reduced(thickness / 2.0f), corner);
        {
            const juce::Graphics::ScopedSaveState saved(g);
            g.reduceClipRegion(outline);
            const float radius = thickness * 3.0f;
            double previous = 0.0;
            for (int n = static_cast<int>(radius); n >= 0; --n)
            {
                const double ratio = 2.0 * n / radius;
                const double p = std::exp(-(ratio * ratio));
                const int alpha = juce::roundToInt(shadowColour.getAlpha() * (p - previous) / (1.0 - previous));
                g.setColour(shadowColour.withAlpha(static_cast<juce::uint8>(std::min(255, alpha))));
                g.strokePath(outline,
                             juce::PathStrokeType(static_cast<float>(n) + thickness, juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
                previous = p;
            }
        }
        g.setColour(juce::Colour(0xFFB8D4F0u));
        g.strokePath(outline, juce::PathStrokeType(thickness));

        g.setColour(juce::Colours::white);
        g.setFont(font);
        g.drawText("Cutoff 440 Hz", area.toNearestInt(), juce::Justification::centred, true);
        benchmark::DoNotOptimize(image.getPixelAt(kWidth / 2, kHeight / 2));
    }
}
BENCHMARK(BM_PaintPanelPlainJuce);
} // namespace
