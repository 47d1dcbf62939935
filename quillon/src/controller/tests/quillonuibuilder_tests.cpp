// The instrument's UI builder over the product's real component: the wrapper
// file that names the GUI XML file to build (its constants, its first
// "xmlfile", the errors of a bad wrapper), the engine panel that every
// "internal_component" builds, the instrument's slider sets, and the
// product's editor built by it from the demo's wrapper.

#include "juceveloranlib/src/DebugTools/DebugController.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/Quillon/ModPropertiesComp.h"
#include "juceveloranlib/src/Quillon/ModulationStrip.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/graphics/tests/Inside.h"
#include "juceveloranlib/src/widgets/sliders/TextSlider.h"
#include "juceveloranlib/src/widgets/sliders/instrument/WithQuillonModulation.h"
#include "quillon/src/controller/QuillonUIBuilder.h"
#include "quillon/src/controller/tests/ComponentTestSupport.h"
#include "quillon/src/controller/tests/Inside.h"
#include "wrapperlib/src/GUI/PluginEditor.h"
#include "wrapperlib/src/GUI/RidedViewComp.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <utility>

namespace
{
namespace fs = std::filesystem;
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;
using Veloran::Inside;
using Veloran::JuceVeloranLib::Quillon::QuillonUIBuilder;
using Veloran::WrapperLib::PluginMessageLoop;

// The smallest GUI a build accepts here: one label, whose title tells a test through Has whether
// this file was the one built.
const char* const kInner = R"(<rootnode><components x="0" y="0" w="200" h="100">)"
                           R"(<label title="INNER_LABEL" x="0" y="0" w="10" h="10"/></components></rootnode>)";

// Holds one builder and the root view it fills, over the component made by the base fixture. A
// test writes its XML into the content folder, calls Build with a wrapper and then asks the
// builder for components or its last error. Builders and views are made, used for building and
// destroyed inside RunLocked.
class InstrumentBuilderTest : public Veloran::Quillon::Testing::ComponentTest
{
protected:
    void SetUp() override
    {
        // The sliders paint with the content's fonts, made at build time.
        CopyBundleFonts();
        ComponentTest::SetUp();
    }
    // The builder goes first because it was given a raw pointer to the root view. The view then
    // drops its children before it is destroyed itself. The base's teardown comes last, since the
    // builder was made over mComponent.
    void TearDown() override
    {
        PluginMessageLoop::GetInstance().RunLocked([this] {
            mBuilder.reset();
            if (mRoot)
                mRoot->ClearSmartChildren();
            mRoot.reset();
        });
        for (const fs::path& file : mFiles)
        {
            // The error code overload does not throw. A file can be listed twice, for example the
            // wrapper of a test that builds more than once, and then the second removal finds
            // nothing.
            std::error_code ignored;
            fs::remove(file, ignored);
        }
        ComponentTest::TearDown();
    }
    // The component's editor, made by its first view as a host asks for one; none when it makes none.
    Veloran::WrapperLib::PluginEditor* MakeEditor()
    {
        Steinberg::IPlugView* view = mComponent->createView(Steinberg::Vst::ViewType::kEditor);
        if (view == nullptr)
            return nullptr;
        // createView hands over a reference, which is given back at once. The editor is fetched
        // from the component afterwards and is used without this view.
        view->release();
        return dynamic_cast<Veloran::WrapperLib::PluginEditor*>(mComponent->GetEditorHost());
    }
    // A file of the content folder, where the resource lookup finds it; its name made unique.
    std::string Write(const std::string& name, const std::string& text)
    {
        // The name may contain a folder, as in ".bin/engine_...", so the parent folders are made
        // first. A wrapper can then refer to the file by its bare name, while the returned full
        // path suits a direct BuildUI call.
        const fs::path path = Veloran::WrapperLib::Testing::ProductContent::Folder() / name;
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a build reads it.
        std::ofstream(path) << text;
        mFiles.push_back(path);
        return path.string();
    }
    // The process id keeps parallel runs apart and the test's name keeps tests apart. Within one
    // test the caller must choose different names: the same name gives the same path again, and
    // Write then replaces the content.
    static std::string Unique(const std::string& name)
    {
        return "quil_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
    }
    // Writes the wrapper and builds it with a fresh view and builder, so nothing found afterwards
    // stems from an earlier call. The builder is kept even when the build fails, because the tests
    // then read GetLastError from it.
    bool Build(const std::string& wrapper)
    {
        bool built = false;
        const std::string path = Write(Unique("wrapper.xml"), wrapper);
        PluginMessageLoop::GetInstance().RunLocked([&] {
            // The old builder must go before the next line replaces the view it points to.
            mBuilder.reset();
            mRoot = std::make_unique<UI::ViewComp>();
            mRoot->setSize(200, 100);
            mBuilder = std::make_unique<QuillonUIBuilder>(*mComponent, mRoot.get(), 0);
            built = mBuilder->BuildUI(path);
        });
        return built;
    }
    bool Has(const std::string& name) const { return mBuilder->FindComponent(name) != nullptr; }
    // Resolves names for slot 0, the same slot Build gives to its builder.
    std::uint32_t Id(const std::string& name) { return mComponent->ParameterNameResolver(0)(name); }

    // Declared before mBuilder: members are destroyed in reverse order, so the view outlives the
    // builder that points to it.
    std::unique_ptr<UI::ViewComp> mRoot;
    std::unique_ptr<QuillonUIBuilder> mBuilder;
    std::vector<fs::path> mFiles;
};
} // namespace

TEST_F(InstrumentBuilderTest, TheWrapperNamesTheFileThatIsBuilt)
{
    const std::string first = Unique("first.xml");
    const std::string second = Unique("second.xml");
    Write(first, kInner);
    // INNER_LABEL and OTHER_LABEL both have 11 characters, the count replaced here. The two files
    // differ in this title alone, so the label found tells which file was built.
    Write(second, std::string(kInner).replace(std::string(kInner).find("INNER_LABEL"), 11, "OTHER_LABEL"));
    struct Case
    {
        std::string wrapper;
        bool built;
        bool inner;
        bool other;
    };
    const Case cases[] = {
        // Without constants the built-in macros still hold and the included build decides.
        {"<rootnode><xmlfile filename=\"" + first + "\"/></rootnode>", true, true, false},
        // A constant of the wrapper's own resolves the name before the lookup.
        {"<rootnode><constants><string name=\"GUI\" value=\"" + second +
             "\"/></constants><xmlfile filename=\"GUI\"/></rootnode>",
         true, false, true},
        // Only the first "xmlfile" is built.
        {"<rootnode><xmlfile filename=\"" + second + "\"/><xmlfile filename=\"" + first + "\"/></rootnode>", true,
         false, true},
        {"<rootnode><xmlfile filename=\"no_such_gui.xml\"/></rootnode>", false, false, false},
    };
    for (const Case& c : cases)
    {
        // The builder is new in each round, so the label checks below speak of this wrapper alone,
        // also after a failed build.
        EXPECT_EQ(Build(c.wrapper), c.built) << c.wrapper << "\n" << mBuilder->GetLastError();
        EXPECT_EQ(Has("INNER_LABEL"), c.inner) << c.wrapper;
        EXPECT_EQ(Has("OTHER_LABEL"), c.other) << c.wrapper;
    }
}

TEST_F(InstrumentBuilderTest, ABadWrapperFailsWithItsReason)
{
    struct Case
    {
        std::string wrapper;
        std::string reason;
    };
    // An empty file gives the same reason as a wrong root element: it parses, but has no rootnode.
    // The cut-off tag in the last case fails earlier, in the parser itself.
    const Case cases[] = {
        {"<gui><xmlfile filename=\"x.xml\"/></gui>", "Node (rootnode) required not defined "},
        {"", "Node (rootnode) required not defined "},
        {"<rootnode/>", "Node (xmlfile) required not defined "},
        {"<rootnode><xmlfile/></rootnode>", "Attribute (filename) required not defined"},
        {"<rootnode><xmlfile", "Failed to parse file: "},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(Build(c.wrapper)) << c.wrapper;
        const std::string& error = mBuilder->GetLastError();
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the error begins with the prefix. The file and the reason follow it, parted by " :
        // ".
        EXPECT_EQ(error.rfind("[XML] Error on parse file ", 0), 0u) << error;
        EXPECT_NE(error.find(" : "), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.wrapper << "\n" << error;
    }
}

TEST_F(InstrumentBuilderTest, EveryInternalComponentBuildsTheOneEnginePanel)
{
    // The engine panel's path goes through the content's "gui_xml" folder.
    fs::create_directories(Veloran::WrapperLib::Testing::ProductContent::Folder() / "gui_xml");
    const std::string panel = Unique("panel.xml");
    // The suffix constant is the whole unique file name. The panel's path
    // "gui_xml/../.bin/engine_" plus that suffix therefore leads to this file.
    Write(".bin/engine_" + panel, R"(<rootnode><components><label title="ENGINE_PANEL" x="0" y="0" w="10" )"
                                  R"(h="10"/></components></rootnode>)");
    // This panel has no components of its own, so building it twice in one GUI does not bring the
    // same title in twice.
    const std::string empty = Unique("empty.xml");
    Write(".bin/engine_" + empty, "<rootnode><components/></rootnode>");
    // Writes a GUI with the given number of internal components and returns the wrapper that names
    // it. The count is part of the file name, so the GUIs with one and two elements are separate
    // files. The elements' own title and filename do not lead to a file; the panel comes from the
    // suffix constant.
    const auto gui = [&](const std::string& suffix, int count) {
        std::string components;
        for (int i = 0; i < count; ++i)
            components += "<internal_component title=\"ignored\" filename=\"ignored\"/>";
        const std::string inner = Unique(std::to_string(count) + "_inner.xml");
        Write(inner, "<rootnode><constants><string name=\"MODULE_NAME\" value=\"Demo\"/><string name=\"XML_SUFFIX\" "
                     "value=\"" +
                         suffix + "\"/></constants><components x=\"0\" y=\"0\" w=\"200\" h=\"100\">" + components +
                         "</components></rootnode>");
        return "<rootnode><xmlfile filename=\"" + inner + "\"/></rootnode>";
    };
    ASSERT_TRUE(Build(gui(panel, 1))) << mBuilder->GetLastError();
    EXPECT_TRUE(Has("ENGINE_PANEL"));
    // The one synthesised node, its two attributes in order, texts as written.
    const XmlTools::Node* node = Inside(*mBuilder).GetEnginePanelNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(XmlTools::NameOf(node), "xmlfile_component");
    const XmlTools::Attribute* title = node->first_attribute();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(std::string(title->name(), title->name_size()), "title");
    EXPECT_EQ(XmlTools::ValueOf(title), "MODULE_NAME Engine SD Panel File");
    ASSERT_NE(title->next_attribute(), nullptr);
    // The node keeps the constants' names as text. MODULE_NAME and XML_SUFFIX are not replaced in
    // it, even though the build has already resolved them to find the panel.
    EXPECT_EQ(XmlTools::ValueOf(title->next_attribute()), "gui_xml/../.bin/engine_XML_SUFFIX");
    // Two elements build the same file twice from the same node.
    ASSERT_TRUE(Build(gui(empty, 2))) << mBuilder->GetLastError();
    // Build has replaced the builder, so the node is asked for again instead of following the
    // earlier pointer.
    const XmlTools::Node* again = Inside(*mBuilder).GetEnginePanelNode();
    EXPECT_NE(again, nullptr);
}

TEST_F(InstrumentBuilderTest, ComponentsWrittenInsideTheEventListenerAreBuiltInIt)
{
    const std::string inner = Unique("events.xml");
    Write(inner, R"(<rootnode><components x="0" y="0" w="200" h="100">)"
                 R"(<quillon_event_listener title="EVENTS" x="0" y="0" w="40" h="40">)"
                 R"(<label title="EVENTS_CAPTION" x="2" y="2" w="20" h="10"/></quillon_event_listener>)"
                 R"(</components></rootnode>)");
    ASSERT_TRUE(Build("<rootnode><xmlfile filename=\"" + inner + "\"/></rootnode>")) << mBuilder->GetLastError();
    const UI::SmartComponent* caption = mBuilder->FindComponent("EVENTS_CAPTION");
    ASSERT_NE(caption, nullptr);
    // The caption must be a direct child of the listener, not of the outer components element that
    // holds the listener.
    EXPECT_EQ(caption->getParentComponent(), mBuilder->FindComponent("EVENTS"));
}

TEST_F(InstrumentBuilderTest, TheInstrumentsSliderSetsAreKnownOnlyToItsBuilder)
{
    const std::string inner = Unique("knob.xml");
    Write(inner, R"(<rootnode><components x="0" y="0" w="200" h="100"><softknob title="MOD_KNOB" x="0" y="0" )"
                 R"(w="40" h="40" param="Level" type="quilmodulation"><multiple_params param="Pan" )"
                 R"(title="mod-amount"/></softknob></components></rootnode>)");
    ASSERT_TRUE(Build("<rootnode><xmlfile filename=\"" + inner + "\"/></rootnode>")) << mBuilder->GetLastError();
    // The cast gives null both when the knob is missing and when it was built as another kind of
    // slider, so one check covers both.
    EXPECT_NE(
        dynamic_cast<Veloran::JuceVeloranLib::Quillon::WithQuillonModulation*>(mBuilder->FindComponent("MOD_KNOB")),
        nullptr);
    // The plug-in's builder alone refuses them.
    bool built = true;
    std::string error;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        UI::ViewComp root;
        root.setSize(200, 100);
        // Made after the root view, so it is destroyed before the view it was given. It builds the
        // inner file directly, without the wrapper, so that the slider type is what decides the
        // result.
        Veloran::WrapperLib::RidedUIBuilder plain(*mComponent, &root, 0);
        built = plain.BuildUI((Veloran::WrapperLib::Testing::ProductContent::Folder() / inner).string());
        // Copied out because the builder ends with this block, while the text is checked after it.
        error = plain.GetLastError();
        root.ClearSmartChildren();
    });
    EXPECT_FALSE(built);
    EXPECT_NE(error.find("quilmodulation"), std::string::npos) << error;
}

namespace
{
// A min/max strip of the instrument's modulation matrix (3 sources, 3
// destinations) that shows its routes from the start; CHOICE is its list.
const std::string kRangeStrip =
    R"(<modulation-strip title="Range Strip" x="0" y="0" w="200" h="100" src-index="0" max-dest-slots="3" )"
    R"(item-size="150" title-font="Inter-Regular.ttf" font="Inter-Regular.ttf" fontsize="12" use-min-max="1" )"
    R"(always-show="1" item-text-color-active="FFFFFFFF" item-text-color-inactive="FF808080" )"
    R"(activated-color="FFFFFFFF" deactivated-color="FF000000" mod-color="FFFFB040" amount-color-active="FF2E5A88" )"
    R"(amount-color-inactive="FF30343A" amount-text-color-active="FFFFFFFF" item-bg-color="FF262C34">)"
    R"(<multiple_params param="Mod Focus Source" title="current-mod-src"/>)"
    R"(<multiple_params param="ModDest1" title="current-mod-dest"/>)"
    R"(<multiple_params param="ModPairAmount1" title="first-amount"/>)"
    R"(<multiple_params param="ModEngineAmount1" title="first-activated"/>)"
    R"(<multiple_params param="ModEngineAmount1" title="first-remap-curve"/>)"
    R"(<multiple_params param="ModEngineAmount1" title="first-sum-result"/>)"
    R"(<multiple_params param="Level" title="base-param"/>CHOICE</modulation-strip>)";
// The view's counterpart of the strip above, with the same CHOICE placeholder for WithChoice to
// fill.
const std::string kRouteView =
    R"(<mod-strip-view title="Route View" x="0" y="0" w="100" h="50" src-index="0" views="A">)"
    R"(<multiple_params param="Mod Focus Source" title="current-mod-src"/>)"
    R"(<multiple_params param="ModDest1" title="current-mod-dest"/>)"
    R"(<multiple_params param="ModPairAmount1" title="first-amount"/>)"
    R"(<multiple_params param="ModEngineAmount1" title="first-activated"/>)"
    R"(<multiple_params param="ModEngineAmount1" title="first-remap-curve"/>)"
    R"(<multiple_params param="ModEngineAmount1" title="first-sum-result"/>)"
    R"(<multiple_params param="PresetLoading" title="preset-loading"/>CHOICE</mod-strip-view>)";
// Pitch's lower bound is a parameter of its own, Cutoff's is chosen by the vibrato switch.
const std::string kDestinationChoices =
    R"(<choice><param name="Pitch Bend Range"/><choice param="Vibrato On"><param name="Filter Cutoff"/>)"
    R"(<param name="Filter Resonance"/></choice><param name="Glide Time"/></choice>)";

// Takes the element by value, since replace edits it in place and the shared constant must stay
// whole. The element has to contain CHOICE, 6 characters long, or replace throws. An empty choice
// just removes the placeholder, which leaves a strip without a list.
std::string WithChoice(std::string element, const std::string& choice)
{
    return element.replace(element.find("CHOICE"), 6, choice);
}
} // namespace

TEST_F(InstrumentBuilderTest, AStripsChoiceListIsReadAsTheInstrumentsChoiceTreeOfParameterNames)
{
    const std::string inner = Unique("strip.xml");
    Write(inner, R"(<rootnode><components x="0" y="0" w="200" h="100">)" +
                     WithChoice(kRangeStrip, kDestinationChoices) + "</components></rootnode>");
    // LFO 1 modulates Cutoff (destination 1) only: first + source 0 + 1 x 3 sources.
    const std::uint32_t first = Id("ModPairAmount1");
    // Routes are numbered destination by destination with three sources each: destination 1 and
    // source 0 give 1 x 3 + 0 = 3.
    const std::uint32_t route = first + 3;
    // The three routes of source 0, one for each destination. An amount of 0.5 is neutral, so only
    // the middle one, at 0.8, counts as a route to show.
    const std::pair<std::uint32_t, float> amounts[] = {{first, 0.5f}, {route, 0.8f}, {first + 6, 0.5f}};
    // The engine's results follow the same numbering, so the route's offset of 3 applies here too.
    const std::uint32_t sum = Id("ModEngineAmount1") + 3;
    struct Case
    {
        double mVibrato;
        const char* mLowerBound;
    };
    // The second entry of the choice list belongs to destination 1 and is itself a choice: with
    // the switch at 0 it gives its first parameter, with 1 its second.
    const Case cases[] = {{0.0, "Filter Cutoff"}, {1.0, "Filter Resonance"}};
    for (const Case& c : cases)
    {
        PluginMessageLoop::GetInstance().RunLocked([&] {
            EXPECT_EQ(mComponent->setParamNormalized(Id("Vibrato On"), c.mVibrato), Steinberg::kResultOk);
            for (const auto& [id, amount] : amounts)
                EXPECT_EQ(mComponent->setParamNormalized(id, amount), Steinberg::kResultOk);
        });
        // The component takes a host's edit at once, or after a preset load that runs.
        ASSERT_TRUE(WaitFor([&] {
            // Each poll takes the lock only for the reading and starts from false, so the
            // component can apply the edits between polls. The switch and all three amounts must
            // hold at the same moment.
            bool held = false;
            PluginMessageLoop::GetInstance().RunLocked([&] {
                const auto value = [&](std::uint32_t id) {
                    return mComponent->GetParamInterface(id).GetValue().GetFloat();
                };
                held = std::abs(value(Id("Vibrato On")) - static_cast<float>(c.mVibrato)) < 1e-6f;
                for (const auto& [id, amount] : amounts)
                    held = held && std::abs(value(id) - amount) < 1e-6f;
            });
            return held;
        }));
        // Built only after the values have arrived, because the strip takes its shown routes and
        // the chosen lower bound from them.
        ASSERT_TRUE(Build("<rootnode><xmlfile filename=\"" + inner + "\"/></rootnode>")) << mBuilder->GetLastError();
        const std::uint32_t base = Id(c.mLowerBound);
        PluginMessageLoop::GetInstance().RunLocked([&] {
            auto* strip = dynamic_cast<Veloran::JuceVeloranLib::Quillon::ModulationStrip*>(
                mBuilder->FindComponent("Range Strip"));
            // A failed ASSERT leaves only this lambda, not the test, so the loop still goes on to
            // the next case. It also guards the uses of the strip below.
            ASSERT_NE(strip, nullptr);
            ASSERT_EQ(Inside(*strip).GetPanelCount(), 1) << "the one route that is not neutral";
            // The count of 1 asserted above is what makes panel 0 exist, so the pointer can be
            // followed.
            const Veloran::JuceVeloranLib::Quillon::ModPropertiesComp& panel = *Inside(*strip).GetPanel(0);
            EXPECT_EQ(panel.GetDestIndex(), 1);
            ASSERT_NE(Inside(panel).GetMinSlider(), nullptr);
            ASSERT_NE(Inside(panel).GetMaxSlider(), nullptr);
            // The lower slider edits the chosen bound itself. The upper one carries three
            // parameters in this order: the sum shown, the bound it starts from and the route's
            // amount. Both must change to the other bound when the switch does.
            EXPECT_EQ(Inside(panel).GetMinSlider()->GetParamIdFromIdx(0), base) << c.mLowerBound;
            EXPECT_EQ(Inside(panel).GetMaxSlider()->GetParamIdFromIdx(0), sum);
            EXPECT_EQ(Inside(panel).GetMaxSlider()->GetParamIdFromIdx(1), base) << c.mLowerBound;
            EXPECT_EQ(Inside(panel).GetMaxSlider()->GetParamIdFromIdx(2), route);
        });
    }
}

TEST_F(InstrumentBuilderTest, AStrangeChoiceListFailsTheBuildOfItsStripOrView)
{
    struct Case
    {
        std::string mElement;
        std::string mError;
    };
    // Each message ends with or begins with the element's title, so a designer can find the strip
    // or view at fault. The last case has no list at all, which a strip with min and max cannot do
    // without.
    const Case cases[] = {
        {WithChoice(kRangeStrip, "<choice><foo/></choice>"), "[ParamChooser] Unknown choice node [Range Strip]"},
        {WithChoice(kRouteView, "<choice><foo/></choice>"), "[ParamChooser] Unknown choice node [Route View]"},
        // The names go through the instrument's lookup under the strip's title.
        {WithChoice(kRangeStrip, R"(<choice><param name="No Such Parameter"/></choice>)"),
         "[ParamChooser] Unknown parameter No Such Parameter [Range Strip]"},
        {WithChoice(kRangeStrip, ""), "Range Strip: uses-min-max requires <choice> list."},
    };
    // Counts up before use, giving 1_bad_strip.xml to 4_bad_strip.xml, so no case reads the file
    // of another.
    int written = 0;
    for (const Case& c : cases)
    {
        const std::string inner = Unique(std::to_string(++written) + "_bad_strip.xml");
        Write(inner, R"(<rootnode><components x="0" y="0" w="200" h="100">)" + c.mElement + "</components></rootnode>");
        EXPECT_FALSE(Build("<rootnode><xmlfile filename=\"" + inner + "\"/></rootnode>")) << c.mElement;
        EXPECT_NE(mBuilder->GetLastError().find(c.mError), std::string::npos) << c.mElement << "\n"
                                                                              << mBuilder->GetLastError();
    }
}

// The A/B comparison asks the builder which parameters a preset holds without
// making a controller for each: its answer must be the controller's.
TEST_F(InstrumentBuilderTest, WhetherAPresetHoldsAParameterIsWhatItsControllerSays)
{
    ASSERT_TRUE(Build("<rootnode><xmlfile filename=\"" + Write(Unique("inner.xml"), kInner) + "\"/></rootnode>"))
        << mBuilder->GetLastError();
    // Begins with two ids that belong to no parameter, so the comparison also covers the answer
    // for unknown ids. The component's own parameters and one found through the builder by name
    // follow.
    std::vector<std::uint32_t> ids = {UI::IParameterController::kNoParam, 0x7FFFFFF0u};
    for (Steinberg::int32 i = 0; i < mComponent->getParameterCount(); ++i)
    {
        Steinberg::Vst::ParameterInfo info{};
        ASSERT_EQ(mComponent->getParameterInfo(i, info), Steinberg::kResultOk);
        ids.push_back(info.id);
    }
    bool isInternal = false;
    const std::uint32_t zoom = mBuilder->GetParamIdx("test", "UI Zoom", isInternal);
    // 0xFFFFFFFF is the answer for a name that was not found; without this check the list would
    // silently gain another unknown id.
    ASSERT_NE(zoom, 0xFFFFFFFFu);
    ids.push_back(zoom);
    int held = 0;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        for (const std::uint32_t id : ids)
        {
            const bool direct = mBuilder->IsPresetRelevantParam(id);
            // The qualified call bypasses virtual dispatch and runs the interface's own version.
            // Without the qualifier the builder's override would be compared with itself.
            EXPECT_EQ(direct, mBuilder->UI::IParameterControllerGenerator::IsPresetRelevantParam(id)) << id;
            held += direct ? 1 : 0;
        }
    });
    // Both answers occur: the instrument's sound is saved, the unknown ids are not.
    EXPECT_GT(held, 0);
    // Together with the check above this rules out two versions that agree merely because both
    // give one constant answer.
    EXPECT_LT(held, static_cast<int>(ids.size()));
}

TEST_F(InstrumentBuilderTest, TheProductsEditorIsBuiltByTheInstrumentsBuilderFromTheDemosWrapper)
{
    // The first view makes the component's editor and builds it.
    Veloran::WrapperLib::PluginEditor* editor = MakeEditor();
    ASSERT_NE(editor, nullptr);
    bool built = false;
    PluginMessageLoop::GetInstance().RunLocked([&] { built = editor->BuildGui(); });
    EXPECT_TRUE(built) << Inside(*editor).GetBuilder()->GetLastError();
    // The editor's builder must be the instrument's own class, since the plug-in's plain builder
    // does not know the instrument's elements.
    EXPECT_NE(dynamic_cast<QuillonUIBuilder*>(Inside(*editor).GetBuilder()), nullptr);
    EXPECT_EQ(fs::path(Inside(*editor).GetGuiFile()).filename(), "Corvane DORER_editor.xml");
    EXPECT_NE(Inside(*editor).GetBuilder()->FindComponent("MessagePopup"), nullptr);
    PluginMessageLoop::GetInstance().RunLocked([&] { editor->Release(); });
}

// With check, the build records the components it used and the image paths'
// case is checked while it runs, and only then; the demo's paths all match.
TEST_F(InstrumentBuilderTest, ACheckedBuildRecordsWhatItUsedAndChecksImagePathCases)
{
    Veloran::WrapperLib::PluginEditor* editor = MakeEditor();
    ASSERT_NE(editor, nullptr);
    // The same editor is built twice, first without and then with the check, so the second build
    // has to set the flags anew.
    for (const bool check : {false, true})
    {
        bool built = false;
        std::uint32_t flags = 0;
        PluginMessageLoop::GetInstance().RunLocked([&] {
            built = editor->BuildGui(check);
            flags = Inside(*editor).GetBuilder()->GetFlags();
        });
        EXPECT_TRUE(built) << check << " " << Inside(*editor).GetBuilder()->GetLastError();
        // The checked build's 6 is the ordinary 2 with one more bit, 4, added.
        EXPECT_EQ(flags, check ? 6u : 2u);
        // Asked after the build has returned, so it must be off in both rounds: the image manager
        // is a singleton, and a check left on would reach later builds.
        EXPECT_FALSE(Inside(*CSingleton<Veloran::JuceVeloranLib::VeloranImageManager>::GetInstance()).IsCaseChecking());
    }
    PluginMessageLoop::GetInstance().RunLocked([&] { editor->Release(); });
}

// The component's build flag is the builder's flags too: a light build is
// the checked one (6), the full one is not (2); the shipped resources are of
// the plug-in's release.
TEST_F(InstrumentBuilderTest, TheComponentsLightBuildIsTheCheckedOneAndFitsTheShippedResources)
{
    Veloran::WrapperLib::PluginEditor* editor = MakeEditor();
    ASSERT_NE(editor, nullptr);
    // The light build comes first here, so a bit that outlived it would turn the full build's 2
    // into 6.
    for (const bool light : {true, false})
    {
        bool built = false;
        std::uint32_t flags = 0;
        PluginMessageLoop::GetInstance().RunLocked([&] {
            built = mComponent->BuildGui(light);
            flags = Inside(*editor).GetBuilder()->GetFlags();
        });
        EXPECT_TRUE(built) << light << " " << Inside(*editor).GetBuilder()->GetLastError();
        EXPECT_EQ(flags, light ? 6u : 2u) << light;
        EXPECT_FALSE(Inside(*CSingleton<Veloran::JuceVeloranLib::VeloranImageManager>::GetInstance()).IsCaseChecking());
    }
    EXPECT_FALSE(mComponent->GetInstrumentVersion().empty());
    // An empty message means the two versions fit. The check before it makes sure that the
    // resources do name a version, so the match is not one against nothing.
    EXPECT_EQ(Veloran::WrapperLib::VersionMismatchMessage(Veloran::WrapperLib::BaseController::GetVersionText(),
                                                          mComponent->GetInstrumentVersion()),
              "");
    PluginMessageLoop::GetInstance().RunLocked([&] { editor->Release(); });
}

// Only a "_gui.xml" at the very end is exchanged for "_editor.xml". In "x_gui.xml.bak" it stands
// further in, so the path comes back unchanged, while a name that is nothing but the ending is
// still converted.
TEST(InstrumentEditorFile, IsTheWrapperBesideTheGuiFile)
{
    using Veloran::Quillon::QuillonController;
    EXPECT_EQ(QuillonController::EditorFileFor("/a/Corvane DORER_gui.xml"), "/a/Corvane DORER_editor.xml");
    EXPECT_EQ(QuillonController::EditorFileFor("/a/x_gui.xml.bak"), "/a/x_gui.xml.bak");
    EXPECT_EQ(QuillonController::EditorFileFor("_gui.xml"), "_editor.xml");
}

TEST_F(InstrumentBuilderTest, TheProductsEditorOpensTheDesignersDebugTool)
{
    Veloran::WrapperLib::PluginEditor* editor = MakeEditor();
    ASSERT_NE(editor, nullptr);
    bool built = false;
    bool isTool = false;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        built = editor->BuildGui();
        // What Shift+D and the settings menu open when the marker file is present.
        Inside(*editor).GetBuilder()->OpenDebugWindow();
        // The window shows the designers' tool as its content.
        juce::DocumentWindow* window = Inside(*editor).GetBuilder()->GetDebugWindow();
        // The null check has to come first, as the content is asked of the window itself. The cast
        // then tells the designers' tool from any other content.
        isTool = window != nullptr && dynamic_cast<Veloran::JuceVeloranLib::Debug::DebugController*>(
                                          window->getContentComponent()) != nullptr;
    });
    EXPECT_TRUE(built) << Inside(*editor).GetBuilder()->GetLastError();
    EXPECT_TRUE(isTool);
    // The builder's end closes the window with the rest of the editor.
    PluginMessageLoop::GetInstance().RunLocked([&] { editor->Release(); });
}

// The built-in constants describe the instruments the preset browser shows
// (this product's key only: two instruments with "no instrument", one
// variation each) and the preset manager's sound-design mode.
TEST_F(InstrumentBuilderTest, TheBuiltInConstantsDescribeTheBrowsersInstrumentsAndTheMode)
{
    const std::string inner = Unique("inner.xml");
    Write(inner, kInner);
    const std::string wrapper = "<rootnode><xmlfile filename=\"" + inner + "\"/></rootnode>";
    // Gives -1 for a constant that is not defined, which keeps it apart from one that is defined
    // as 0. It captures by reference, so it reads whichever builder is current when called.
    const auto constant = [&](const std::string& name) {
        const auto& numeric = mBuilder->GetBuildContext().mNumericConstants;
        const auto found = numeric.find(name);
        return found != numeric.end() ? found->second : -1.0;
    };
    Veloran::WrapperLib::PresetManager* presets = mComponent->GetPresetManager();
    ASSERT_NE(presets, nullptr);
    std::filesystem::create_directories(Veloran::JuceVeloranLib::GetModeMarkerFolder());
    // The third round shows that leaving the mode takes the constant back to 0. It also leaves the
    // mode off for the last check of the test.
    for (const bool soundDesign : {false, true, false})
    {
        SCOPED_TRACE(soundDesign ? "sound design" : "presets");
        PluginMessageLoop::GetInstance().RunLocked([&] { presets->SetSoundDesignMode(soundDesign ? 1 : 0); });
        // The mode is set before the build because the constants are made with the builder's
        // build, not updated later.
        ASSERT_TRUE(Build(wrapper)) << mBuilder->GetLastError();
        EXPECT_EQ(constant("INSTRUMENTS_NB"), 2.0);
        EXPECT_EQ(constant("VARIATIONS_NB"), 2.0);
        EXPECT_EQ(constant("SOUND_DESIGN_MODE"), soundDesign ? 1.0 : 0.0);
    }
    // The builder of another slot counts no instruments.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        mBuilder.reset();
        mRoot = std::make_unique<UI::ViewComp>();
        // Made by hand because Build always uses slot 0.
        mBuilder = std::make_unique<QuillonUIBuilder>(*mComponent, mRoot.get(), 1);
        EXPECT_TRUE(mBuilder->BuildUI(Write(Unique("slot.xml"), wrapper)));
    });
    // In slot 1 the two counts are not defined at all, rather than being 0, while the mode's
    // constant is still there.
    EXPECT_EQ(constant("INSTRUMENTS_NB"), -1.0);
    EXPECT_EQ(constant("VARIATIONS_NB"), -1.0);
    EXPECT_EQ(constant("SOUND_DESIGN_MODE"), 0.0);
}
