// Building a GUI file into a component tree, against parsing the same file
// with the XML layer alone.

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/testing/RecordingBuildWalk.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;

// Supplies the two controller hooks so that a build can run with no parameter model behind it. The
// base class gets null for its first two arguments, and the root passed in is borrowed: it has to
// outlive the builder.
class BenchBuilder : public UI::UIBuilder
{
public:
    explicit BenchBuilder(UI::SmartComponent* root) : UIBuilder(nullptr, nullptr, root, 0) {}
    // Returns null for every id, so no controller work of its own is added to the measured build.
    std::unique_ptr<UI::IParameterController> CreateController(std::uint32_t, UI::SmartComponent*,
                                                               UI::IViewControlled*) override
    {
        return nullptr;
    }
    void RebindController(UI::IParameterController*, std::uint32_t) override {}
};

// A GUI of 40 panels of 25 styled labels each, with constants, a template,
// a loop and connections, written once.
const std::string& GalleryFile()
{
    // The lambda runs on the first call only, and later calls return the same path. Benchmarks
    // call this ahead of their timing loop, so writing the file is never part of a measurement.
    static const std::string path = [] {
        // The name is fixed, so a new run overwrites the file of the previous one instead of
        // piling up copies in the temp directory.
        const std::string file = (std::filesystem::temp_directory_path() / "veloran_bench_gui.xml").string();
        std::ofstream out(file);
        // The name cell is used twice, once for the style and once for the template. The template
        // gives its label parameter as both title and text, which is what lets the connections
        // further down address single labels.
        out << "<rootnode><constants><double name=\"GAP\" value=\"2\"/><string name=\"NAME\" value=\"Row\"/>"
               "</constants><resolutions><resolution name=\"50%\" w=\"500\" h=\"400\"/><resolution name=\"100%\" "
               "w=\"1000\" h=\"800\"/></resolutions><predefined-styles><predefined-style title=\"cell\" "
               "bg-color=\"FF303030\" text-color=\"FFFFFFFF\"/></predefined-styles><templates><template id=\"cell\">"
               "<attribute name=\"label\" type=\"string\" default=\"X\"/><label title=\"${label}\" x=\"PXE+GAP\" "
               "y=\"0\" w=\"36\" h=\"PH\" predefined-style=\"cell\" text=\"${label}\"/></template></templates>"
               "<components x=\"0\" y=\"0\" w=\"1000\" h=\"800\">";
        // Forty panels of height 20 add up to 800, the height of the components area.
        for (int p = 0; p < 40; ++p)
        {
            out << "<smartcomponent title=\"NAME " << p << "\" x=\"0\" y=\"PYE\" w=\"PW\" h=\"20\">";
            for (int c = 0; c < 20; ++c)
                out << "<template:cell label=\"c" << p << "_" << c << "\"/>";
            // The %I% placeholder is written out literally and left for the loop expansion. For p
            // = 3 the title in the file is o3_%I%.
            out << "<for src=\"%I%\" from=\"1\" to=\"5\"><smartcomponentover title=\"o" << p
                << "_%I%\" x=\"PXE\" y=\"0\" w=\"10\" h=\"PH\" predefined-style=\"cell\"/></for>";
            out << "</smartcomponent>";
        }
        out << "</components><actions>";
        // Joins the first two labels of each panel, for example c3_0 to c3_1. The titles must
        // match those written by the template loop above, so that loop has to keep producing at
        // least two labels.
        for (int p = 0; p < 40; ++p)
            out << "<connect src=\"c" << p << "_0\" signal=\"TextChanged\" dest=\"c" << p << "_1\" slot=\"SetText\"/>";
        out << "</actions></rootnode>";
        // The stream is destroyed as the lambda returns, which flushes and closes the file before
        // any caller can open it.
        return file;
    }();
    return path;
}

void BM_BuildGalleryGui(benchmark::State& state)
{
    // JUCE components need the message manager, so this comes before any of them and, being
    // declared first, goes away last. Outside the loop, its startup is not timed.
    juce::ScopedJuceInitialiser_GUI gui;
    const std::string& path = GalleryFile();
    for (auto _ : state)
    {
        // Root and builder are new in each pass, so the timing includes their construction and
        // destruction. The builder holds a pointer to root and is declared after it, so it is
        // destroyed first.
        UI::ViewComp root;
        BenchBuilder builder(&root);
        if (!builder.BuildUI(path))
            state.SkipWithError(builder.GetLastError().c_str());
        benchmark::DoNotOptimize(root.GetSmartChildCount());
        root.ClearSmartChildren();
    }
}
BENCHMARK(BM_BuildGalleryGui)->Unit(benchmark::kMillisecond);

void BM_ParseGalleryGuiOnly(benchmark::State& state)
{
    const std::string& path = GalleryFile();
    for (auto _ : state)
    {
        // Fresh in each pass, so no pass reuses earlier storage, and releasing both is timed too.
        std::unique_ptr<XmlTools::Document> document;
        std::string text;
        benchmark::DoNotOptimize(XmlTools::ParseFileRootNode(path, document, text));
    }
}
BENCHMARK(BM_ParseGalleryGuiOnly)->Unit(benchmark::kMillisecond);

// The same walk without components: the share of the build that the XML
// expansion (constants, styles, templates, loops) takes.
void BM_WalkGalleryGuiWithoutDisplay(benchmark::State& state)
{
    // Read once before timing, so these figures leave out file access, whereas the two benchmarks
    // above hand over the path in every pass. Keep that in mind when subtracting one from another.
    const std::string text = XmlTools::ReadFile(GalleryFile());
    for (auto _ : state)
    {
        UI::RecordingBuildWalk walk;
        if (!walk.WalkText(text))
            state.SkipWithError(walk.GetLastError().c_str());
        benchmark::DoNotOptimize(walk.GetComponents().size());
    }
}
BENCHMARK(BM_WalkGalleryGuiWithoutDisplay)->Unit(benchmark::kMillisecond);

// One component's attribute reads: an element of 10 attributes with a style
// of 25, asked for 40 names of which 8 are there, as the common readers ask.
// Arg 0 walks both lists for each name, arg 1 goes through the lookup.
void BM_ComponentAttributeReads(benchmark::State& state)
{
    // Owns the tree behind element and style, so it must stay alive until the timing loop ends.
    auto document = std::make_unique<XmlTools::Document>();
    XmlTools::Node* root = XmlTools::CreateDocument(document);
    XmlTools::Node* element = XmlTools::AddChildNode(*document, "softknob", root);
    XmlTools::Node* style = XmlTools::AddChildNode(*document, "predefined-style", root);
    std::vector<std::string> names;
    for (const char* name : {"title", "x", "y", "w", "h", "predefined-style", "param", "tooltip", "text", "value"})
        XmlTools::AddAttribute(*document, element, name, "1");
    // None of these names is ever asked for, so the style adds search length but no hits.
    for (int i = 0; i < 25; ++i)
        XmlTools::AddAttribute(*document, style, "style-attribute-" + std::to_string(i), "1");
    for (const char* name : {"x", "y", "w", "h", "text", "param", "tooltip", "value"})
        names.emplace_back(name);
    // These 32 names are in neither list. A plain walk has to pass all 10 + 25 = 35 attributes
    // before giving up on one of them.
    for (const char* name : {"flex",
                             "min-width",
                             "max-width",
                             "min-height",
                             "max-height",
                             "flex-margin-left",
                             "flex-margin-right",
                             "flex-margin-top",
                             "flex-margin-bottom",
                             "force-scale-resize",
                             "align-self",
                             "bg-image",
                             "offset-x",
                             "offset-y",
                             "center-x",
                             "center-y",
                             "bg-color",
                             "grad-down",
                             "grad-outline-color",
                             "gradient-color",
                             "gradient-size",
                             "radial-gradient",
                             "mirror-gradient",
                             "gradient-direction",
                             "border-color",
                             "border-size",
                             "corner-size",
                             "shadow",
                             "inner-shadow",
                             "visible",
                             "enabled",
                             "alpha"})
        names.emplace_back(name);
    const bool lookup = state.range(0) != 0;
    for (auto _ : state)
    {
        std::size_t found = 0;
        if (lookup)
        {
            // Built inside the loop on purpose: its setup cost counts against what the faster
            // finds save, as it would for a component read once.
            const UI::AttributeLookup reader(element, style);
            for (const std::string& name : names)
                found += reader.Find(name) != nullptr ? 1 : 0;
        }
        else
        {
            for (const std::string& name : names)
                found += UI::FindAttribute(name, element, style) != nullptr ? 1 : 0;
        }
        // Both branches should arrive at 8. Using the count keeps the compiler from dropping the
        // searches.
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ComponentAttributeReads)->Arg(0)->Arg(1);
} // namespace
