#pragma once

// The gallery GUI as the editor builds it: every family's rows, the gallery
// instrument's parameters in memory, the images it names written into a
// resources folder of the test's own, and a program-data folder that holds
// the file navigator's samples and the web view's runtime folder.

#include "BuilderTestSupport.h"
#include "MemoryBuilder.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "juceveloranlib/src/Catalogue/Families.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/widgets/joystick/tests/JoystickTestImages.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace GalleryTest
{
using namespace ViewsTest;

// The legacy sibling whose older editors its slot views show.
constexpr const char* kLegacyProduct = "ORMAND1";

// The five-band EQ's eighteen parameters from first, and the selected band:
// frequency, gain, (quality), on per band for a low cut, a mid boost, a
// narrow dip and an air lift.
inline void AddParamEqParameters(MemoryGenerator& generator, std::uint32_t first)
{
    const std::vector<float> values = {0.12f, 0.3f,  1.0f,  0.25f, 0.5f, 0.3f,  1.0f,  0.45f, 0.8f, 0.2f,
                                       1.0f,  0.68f, 0.25f, 0.8f,  1.0f, 0.92f, 0.75f, 1.0f,  0.25f};
    for (std::uint32_t i = 0; i < values.size(); ++i)
        generator.mParams[first + i] = MakeParam("Param EQ " + std::to_string(i), values[i], 0.5f);
    generator.mParams[first + 18].mItems = 5;
}

// The parameters the gallery's controls bind to, by the ids its XML names.
inline void AddGalleryParameters(MemoryGenerator& generator)
{
    for (std::uint32_t id : {1u, 2u})
    {
        generator.mParams[id] = MakeParam("Patch input " + std::to_string(id), 0.0f, 0.0f, 3);
        generator.mParams[id].mItemTexts = {"Off", "Osc", "Noise"};
    }
    generator.mParams[2].mValue = 0.5f; // the second input takes the oscillator
    generator.mParams[3] = MakeParam("Pad X", 0.5f, 0.5f);
    generator.mParams[4] = MakeParam("Pad Y", 0.5f, 0.5f);
    generator.mParams[5] = MakeParam("Sample path", 0.0f, 0.0f, 0, 256);
    const auto linear = [](float min, float max) {
        return Veloran::ParamMapping(min, max, Veloran::PotardMappingUtils::kMappingLinear, 1.0f);
    };
    const auto param = [&](std::uint32_t id, const std::string& name, float value, Veloran::ParamMapping mapping,
                           std::int32_t items = 0) {
        generator.mParams[id] = MakeParam(name, value, 0.5f, items);
        generator.mParams[id].mMapping = mapping;
    };
    // The multi-mode filter and its controls, the comb and its controls.
    param(10, "Cutoff", 0.05f, linear(0.0f, 20000.0f));
    param(11, "Resonance", 0.1f, linear(0.0f, 20.0f));
    param(12, "Cutoff control", 0.5f, linear(0.0f, 20000.0f));
    param(13, "Resonance control", 0.5f, linear(0.0f, 20.0f));
    param(14, "Filter type", 0.0f, {}, 14);
    param(15, "Comb frequency", 0.05f, linear(0.0f, 20000.0f));
    param(16, "Comb gain", 0.8f, {});
    param(17, "Comb frequency control", 0.5f, linear(0.0f, 20000.0f));
    param(18, "Comb gain control", 0.5f, {});
    param(19, "Comb feed forward", 0.0f, {}, 3);
    // The LFO's twelve roles: a sine between shapes, centred, no dot.
    for (std::uint32_t id = 20; id < 32; ++id)
        param(id, "Lfo " + std::to_string(id - 20), 0.0f, {});
    generator.mParams[20].mValue = 0.5f;
    generator.mParams[21].mValue = 0.5f;
    generator.mParams[26].mItems = 3;
    generator.mParams[27].mMapping = linear(0.0f, 2.0f);
    generator.mParams[27].mDefault = 0.0f;
    // The legacy sibling's EQ (its slot view): frequency, gain, (Q), enabled per band.
    const std::vector<float> eq = {0.25f, 0.75f, 1.0f, 0.45f, 0.3f,  0.6f, 1.0f,
                                   0.65f, 0.85f, 0.3f, 1.0f,  0.85f, 0.4f, 1.0f};
    for (std::uint32_t i = 0; i < eq.size(); ++i)
        generator.mParams[40 + i] = MakeParam("EQ " + std::to_string(i), eq[i], 0.5f);
    AddParamEqParameters(generator, 60);
    // The velocity curve: 128 velocities, the point count (4 of 8), then x/y pairs.
    for (std::uint32_t i = 0; i < 128; ++i)
        generator.mParams[100 + i] = MakeParam("Velocity " + std::to_string(i), 0.0f, 0.0f);
    generator.mParams[228] = MakeParam("Curve points", 0.5f, 0.0f, 9);
    const std::vector<float> xy = {0.0f, 0.0f, 0.3f, 0.55f, 0.6f, 0.75f, 1.0f, 1.0f};
    for (std::uint32_t i = 0; i < 16; ++i)
        generator.mParams[229 + i] = MakeParam("Curve " + std::to_string(i), i < xy.size() ? xy[i] : 1.0f, 0.0f);
    // The loopable envelope: four points (x, level), three tensions, the count (four),
    // the loop start, its end and the loop display.
    const std::vector<float> envelope = {0.0f, 0.0f, 0.25f, 1.0f, 0.6f, 0.55f, 1.0f, 0.0f};
    for (std::uint32_t i = 0; i < envelope.size(); ++i)
        generator.mParams[300 + i] = MakeParam("Envelope " + std::to_string(i), envelope[i], 0.0f);
    for (std::uint32_t j = 0; j < 3; ++j)
        generator.mParams[308 + j] = MakeParam("Envelope tension " + std::to_string(j), j == 1 ? 0.3f : 0.5f, 0.5f);
    generator.mParams[311] = MakeParam("EnvelopLastActivePointIndex", 1.0f, 0.0f, 4);
    generator.mParams[312] = MakeParam("Envelope Loop Start", 1.0f / 3.0f, 0.0f, 4);
    generator.mParams[313] = MakeParam("Envelope Sustain Point", 2.0f / 3.0f, 0.0f, 4);
    generator.mParams[314] = MakeParam("Envelope Display Sust Point", 1.0f, 0.0f, 2);
}

// The picture as a PNG file of that name in the folder.
inline void WritePng(const std::string& folder, const std::string& name, const juce::Image& image)
{
    juce::FileOutputStream stream(juce::File(juce::String(folder + "/" + name)));
    juce::PNGImageFormat().writeImageToStream(image, stream);
}

// The curve editor's point, plain and hovered: its height sets the points' size.
inline void WriteCurvePoints(const std::string& folder)
{
    for (const auto& [name, colour] : {std::pair<const char*, juce::uint32>{"curve_point.png", 0xFFE0A030u},
                                       std::pair<const char*, juce::uint32>{"curve_point_hover.png", 0xFFFFFFFFu}})
    {
        juce::Image image(juce::Image::ARGB, 14, 14, true);
        {
            juce::Graphics g(image);
            g.setColour(juce::Colour(colour));
            g.fillEllipse(1.0f, 1.0f, 12.0f, 12.0f);
        }
        WritePng(folder, name, image);
    }
}

// The folders the gallery reads, for the life of a test.
class GalleryFolders
{
public:
    GalleryFolders() : mDataHome("XDG_DATA_HOME", mData.Path())
    {
        std::filesystem::create_directory_symlink(GraphicsTest::ContentDir() + "fonts", mResources / "fonts");
        JoystickTest::WriteGrid(mResources.Path());
        WriteCurvePoints(mResources.Path());
        std::filesystem::create_directories(mData / "Veloran/Shared/x64/webview2");
        std::filesystem::create_directories(mData / "Veloran/Samples/Drums");
        std::ofstream(mData / "Veloran/Samples/kick.wav") << "RIFF";
    }
    std::string Samples() const { return mData / "Veloran/Samples"; }
    // The resources folder the gallery's images are read from.
    std::string Resources() const { return mResources.Path(); }

private:
    logtest::TempDir mResources;
    GraphicsTest::ScopedResourcesFolder mResourcesFolder{mResources.Path() + "/"};
    logtest::TempDir mData;
    logtest::EnvGuard mDataHome;
};

// The editor's builder over the gallery instrument, with every widget family.
class GalleryBuilder : public MemoryBuilder
{
public:
    GalleryBuilder(UI::SmartComponent* root, MemoryGenerator& generator, JVL::IPresetManager* presets = nullptr,
                   unsigned slotIndex = 0)
        : MemoryBuilder(root, generator, presets, kByNumber, nullptr, slotIndex)
    {
        Veloran::Inside<Veloran::JuceVeloranLib::DeclarativeUI::UIBuilder>(*this).SetImageSwitchingEnabled(false);
        // The pager stays the test's group, which records what it is told.
        UI::AddAllWidgetFamilies(*this);
        AddActionFactoryRows(BuilderTest::TestTabbedGroupRows());
        Veloran::Inside<Veloran::JuceVeloranLib::DeclarativeUI::UIBuilder>(*this).SetLegacyProductKeys(kLegacyProduct,
                                                                                                       "");
    }
    bool BuildGallery() { return BuildUI(BuilderTest::DataDir() + "gallery.xml", kLegacyProduct); }
    // A family's own gallery page, "gallery_<page>.xml" beside the main one.
    bool BuildGalleryPage(const std::string& page)
    {
        return BuildUI(BuilderTest::DataDir() + "gallery_" + page + ".xml", kLegacyProduct);
    }
};

// A built component by title; throws when there is none of that kind.
template <class Kind>
Kind& FindBuilt(Veloran::JuceVeloranLib::DeclarativeUI::UIBuilder& builder, const std::string& name)
{
    auto* found = dynamic_cast<Kind*>(builder.FindComponent(name));
    if (found == nullptr)
        throw std::runtime_error("no " + name);
    return *found;
}

// A left click at a point of a component of the window, with the keys held,
// at times after time (moved on).
inline void ClickThrough(juce::Component& window, juce::Component& target, juce::Point<int> point, int heldKeys,
                         juce::int64& time)
{
    const juce::ModifierKeys held(heldKeys);
    const auto down = held.withFlags(juce::ModifierKeys::leftButtonModifier);
    // The toolkit asks the display where the pointer is at a release.
    juce::Desktop::setMousePosition(target.localPointToGlobal(point));
    ComponentsTest::Pump(10);
    for (const juce::ModifierKeys& mods : {held, down, held})
        ComponentsTest::SendMouse(window, target, point, mods, time += 300);
    juce::ModifierKeys::currentModifiers = {};
}

// A family's gallery page as the editor builds it, for the page's own tests:
// the folders, the in-memory instrument, the root view and the builder. The
// page sets up its parameters and files, then builds.
struct GalleryPage
{
    GalleryPage() = default;
    GalleryPage(const GalleryPage&) = delete;
    GalleryPage& operator=(const GalleryPage&) = delete;
    ~GalleryPage()
    {
        if (mRoot.getPeer() != nullptr)
            mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
    }
    bool Build(const std::string& page)
    {
        mResult = mBuilder.BuildGalleryPage(page);
        return mResult;
    }
    // The page in a window of its own at bounds, once the window shows.
    bool Show(juce::Rectangle<int> bounds)
    {
        mRoot.setBounds(bounds);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        ComponentsTest::Pump(5000, [this] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
        return mRoot.isShowing();
    }
    // A built component of the page by title; throws when there is none of that kind.
    template <class Kind>
    Kind& Find(const std::string& name)
    {
        return FindBuilt<Kind>(mBuilder, name);
    }
    // A left click at the point of the shown page's component (its centre by
    // default), with the keys held.
    void Click(juce::Component& target, std::optional<juce::Point<int>> at = std::nullopt, int heldKeys = 0)
    {
        ClickThrough(mRoot, target, at.value_or(target.getLocalBounds().getCentre()), heldKeys, mTime);
    }

    GalleryFolders mFolders;
    MemoryGenerator mGenerator;
    UI::ViewComp mRoot;
    GalleryBuilder mBuilder{&mRoot, mGenerator};
    bool mResult = false;
    juce::int64 mTime = juce::Time::currentTimeMillis();
};
} // namespace GalleryTest
