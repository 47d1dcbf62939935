#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/graphics/Drawable.h"
#include "juceveloranlib/src/graphics/DrawableRasterCache.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

// Painting one panel of the editor (gradient, rounded corners, border, inner
// shadow and text) through a drawable read from GUI XML, against the same
// picture painted with plain JUCE calls. The ratio of the two is the cost of
// the drawable's relative geometry, pixel snapping and declared settings.
// Below, the keyboard's SVG key pictures drawn directly and from bitmaps.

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

// The demo editor's keyboard strip: 52 white and 36 black keys of 88, each
// key its SVG picture stretched over it, drawn directly, through the bitmap
// cache on an editor's first frame (keys of one size share a bitmap), and
// on later frames or another instance's first frame (every bitmap found).
const char* const kWhiteKey = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="120" viewBox="0 0 24 120">
  <rect x="0" y="0" width="24" height="120" fill="#2E3540"/>
  <rect x="0" y="0" width="23" height="118" rx="2" fill="#E8ECF1"/>
  <rect x="0" y="110" width="23" height="8" rx="2" fill="#C9CFD8"/></svg>)";
const char* const kBlackKey = R"(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="74" viewBox="0 0 14 74">
  <rect x="0" y="0" width="14" height="74" rx="2" fill="#14171C"/>
  <rect x="2" y="0" width="10" height="66" rx="2" fill="#2A3038"/></svg>)";
constexpr int kKeyboardWidth = 880;
constexpr int kKeyboardHeight = 80;
constexpr int kWhiteKeys = 52;

std::unique_ptr<juce::Drawable> KeyPicture(const char* svg)
{
    return juce::Drawable::createFromSVG(*juce::XmlDocument::parse(juce::String(svg)));
}

enum class KeyDrawing
{
    kDirect,
    kCachedFirstFrame,
    kCached,
};

void PaintKeyboard(benchmark::State& state, KeyDrawing drawing)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const std::unique_ptr<juce::Drawable> white = KeyPicture(kWhiteKey);
    const std::unique_ptr<juce::Drawable> black = KeyPicture(kBlackKey);
    JVL::DrawableRasterCache cache;
    const auto draw = [&](juce::Graphics& g, const juce::Drawable& picture, juce::Rectangle<int> area) {
        if (drawing == KeyDrawing::kDirect)
            picture.drawWithin(g, area.toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
        else
            cache.DrawWithin(g, picture, area.toFloat(), juce::RectanglePlacement::stretchToFit);
    };
    // The black keys of an octave follow the white keys C, D, F, G and A.
    const bool hasBlackKey[7] = {true, true, false, true, true, true, false};
    juce::Image image(juce::Image::ARGB, kKeyboardWidth, kKeyboardHeight, true);
    for (auto _ : state)
    {
        if (drawing == KeyDrawing::kCachedFirstFrame)
            cache.Clear();
        juce::Graphics g(image);
        for (int key = 0; key < kWhiteKeys; ++key)
        {
            const int left = key * kKeyboardWidth / kWhiteKeys;
            const int right = (key + 1) * kKeyboardWidth / kWhiteKeys;
            draw(g, *white, {left, 0, right - left, kKeyboardHeight});
        }
        // The 88 keys start on A: its black key, then whole octaves from C.
        for (int key = 0; key + 1 < kWhiteKeys; ++key)
        {
            if (!hasBlackKey[(key + 5) % 7])
                continue;
            const int centre = (key + 1) * kKeyboardWidth / kWhiteKeys;
            draw(g, *black, {centre - 5, 0, 10, kKeyboardHeight * 62 / 100});
        }
        benchmark::DoNotOptimize(image.getPixelAt(kKeyboardWidth / 2, kKeyboardHeight / 2));
    }
    state.counters["bitmaps"] = static_cast<double>(cache.GetEntryCount());
}

void BM_PaintKeyboardDirect(benchmark::State& state)
{
    PaintKeyboard(state, KeyDrawing::kDirect);
}
BENCHMARK(BM_PaintKeyboardDirect);

void BM_PaintKeyboardCachedFirstFrame(benchmark::State& state)
{
    PaintKeyboard(state, KeyDrawing::kCachedFirstFrame);
}
BENCHMARK(BM_PaintKeyboardCachedFirstFrame);

void BM_PaintKeyboardCached(benchmark::State& state)
{
    PaintKeyboard(state, KeyDrawing::kCached);
}
BENCHMARK(BM_PaintKeyboardCached);
} // namespace
