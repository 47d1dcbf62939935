// Every composed slider type of the catalogue, from generated GUI files
// through a builder and the slider rows (the library's sets through the
// library's, the instrument's through the instrument's): each is created,
// painted once, dragged with the mouse and destroyed with the tree. Names
// outside a factory's list are refused with its texts.

#include "basictools/Resources.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/widgets/SliderFactory.h"
#include "juceveloranlib/src/widgets/sliders/catalogue/tests/CatalogueTestSupport.h"

#include <set>
#include <sstream>

using namespace CatalogueTest;

namespace
{
// The grid's pitch in pixels, used for both the position of an element and the size of the whole
// component.
constexpr int kCell = 44;

// The shared Resources object is pointed at a temporary folder that holds the generated strips.
// The fonts are linked into it because the whole resources folder is replaced, not just the
// images.
struct Gallery : testing::Test
{
    Gallery()
    {
        std::filesystem::create_directory_symlink(ContentDir() + "fonts", mFolder / "fonts");
        WriteStrips(mFolder.Path() + "/");
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(mFolder.Path() + "/");
        AddTitledParameters(mGenerator);
    }
    // The singleton outlives the fixture, so it gets the usual folder back. This body runs before
    // the members are destroyed, hence before the temporary folder goes.
    ~Gallery() override { CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(ContentDir()); }

    // The GUI file: one row per feature set, one column per view.
    std::string GenerateGui(const std::vector<SliderTest::SliderFeatureSetRow>& rows)
    {
        const std::vector<std::string_view>& views = JVL::GetSliderViewNames();
        std::ostringstream xml;
        // Nine views make the component 9 x 44 = 396 wide; the library's 40 sets make it 40 x 44 =
        // 1760 high.
        xml << "<rootnode>\n  <components x=\"0\" y=\"0\" w=\"" << views.size() * kCell << "\" h=\""
            << rows.size() * kCell << "\">\n";
        // Main parameters are numbered from 1, up to 9 x 40 = 360 for the library. They must stay
        // below 901, where the titled parameters begin, or they would overwrite those.
        std::uint32_t id = 1;
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t v = 0; v < views.size(); ++v)
            {
                mGenerator.mParams[id] = MakeParam("p" + std::to_string(id), 0.25f, 0.5f);
                // The id advances in the ElementFor call that follows, so the parameter, this
                // entry and the element share one number. The map is what the checks walk later to
                // find each slider by its title.
                mMain[TitleFor(views[v], rows[r])] = id;
                xml << "    "
                    << ElementFor(views[v], rows[r], id++, static_cast<int>(v) * kCell, static_cast<int>(r) * kCell)
                    << "\n";
            }
        xml << "  </components>\n</rootnode>\n";
        return xml.str();
    }

    // Builds the file of the sets through a builder with the rows given, and
    // checks every type it names as a user would meet it.
    void BuildPaintDragAndDestroy(const std::vector<SliderTest::SliderFeatureSetRow>& rows, bool instrument,
                                  const std::string& golden)
    {
        const std::string gui = GenerateGui(rows);
        EXPECT_TRUE(MatchesTextGolden(gui, golden + "_gui.xml"));
        const std::string path = mFolder.Path() + "/" + golden + "_gui.xml";
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the builder reads it.
        std::ofstream(path) << gui;

        // Declared ahead of the builder's scope, so the root outlives the builder. Its children
        // are therefore cleared by hand while the builder still exists.
        UI::ViewComp root;
        {
            CatalogueBuilder builder(&root, mGenerator);
            // The library's rows are registered in both runs; the instrument's come on top of them
            // when its sets are to be built.
            builder.AddWidgetFactoryRows(JVL::GetSliderFactoryRows());
            if (instrument)
                builder.AddWidgetFactoryRows(JVL::GetInstrumentSliderFactoryRows());
            builder.SetFlags(4u);
            ASSERT_TRUE(builder.BuildUI(path)) << builder.GetLastError();
            root.setBounds(10, 150, root.getWidth(), root.getHeight());
            root.addToDesktop(0);
            root.setVisible(true);
            ComponentsTest::Pump(50);
            // The picture is taken before the drags, which change the values that the sliders
            // show.
            EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(root), golden));

            std::size_t made = 0;
            // A missing slider ends the function here through the ASSERT, since the steps after it
            // use the pointer.
            for (const auto& [title, id] : mMain)
            {
                SCOPED_TRACE(title);
                auto* slider = dynamic_cast<ISlider*>(builder.FindComponent(title));
                ASSERT_NE(slider, nullptr);
                ++made;
                // Splits at the last underscore because a type may contain one while a view does
                // not: mapped_sensitivity_softbar gives the view softbar and the type
                // mapped_sensitivity.
                const std::string view = title.substr(title.rfind('_') + 1);
                const std::string type = title.substr(0, title.rfind('_'));
                EXPECT_EQ(slider->GetAttributeDefinitions().mKindName, view);
                // The plain slider is titled "slider_" and the view, but its type attribute reads
                // as empty.
                EXPECT_EQ(slider->GetAttribute("type").ToString(), type == "slider" ? "" : type);
                const auto& used = builder.GetBuildContext().mUsedComponents;
                // The plain slider is recorded under its view alone, so slider_softbar is looked
                // up as softbar. The others are recorded under the same text as their title.
                EXPECT_EQ(used.count(title == "slider_" + view ? view : title), 1u);

                // Once painted as the window would.
                juce::Image picture(juce::Image::ARGB, std::max(1, slider->getWidth()),
                                    std::max(1, slider->getHeight()), true);
                // The picture behind this context is at least one pixel each way, because a
                // juce::Image needs a positive size even if the slider has none.
                juce::Graphics g(picture);
                slider->paintEntireComponent(g, false);

                // A drag upwards from the middle moves the main parameter.
                const float before = mGenerator.mParams[id].mValue;
                const juce::Point<int> centre(slider->getWidth() / 2, slider->getHeight() / 2);
                const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
                // The pointer first arrives with no button held and then presses at the same
                // point, so the slider meets a hover before the click.
                SendMouse(root, *slider, centre, {});
                SendMouse(root, *slider, centre, left);
                // Five moves of 4 pixels end 20 above the centre, and the release that follows is
                // sent at that same point, so it adds no movement of its own.
                for (int step = 1; step <= 5; ++step)
                    SendMouse(root, *slider, centre.translated(0, -4 * step), left);
                SendMouse(root, *slider, centre.translated(0, -20), {});
                // The modifiers are global to JUCE. Left as they are, a held button could carry
                // over to the next slider.
                juce::ModifierKeys::currentModifiers = {};
                // Only a change is required, not a direction or an amount, since features such as
                // steps or reversed views move the value differently.
                EXPECT_NE(mGenerator.mParams[id].mValue, before);
            }
            // The map is keyed by title, so two elements with the same title would leave fewer
            // entries than the grid has cells and fail here.
            EXPECT_EQ(made, JVL::GetSliderViewNames().size() * rows.size());
            const auto& used = builder.GetBuildContext().mUsedComponents;
            EXPECT_EQ(used.count("ISlider"), 1u);
            EXPECT_EQ(used.count("custom_slider_features"), instrument ? 1u : 0u);
            // Destroys the sliders before the builder and its context go. The check after the
            // scope then finds whether any controller is still held.
            root.ClearSmartChildren();
        }
        EXPECT_TRUE(mGenerator.mLive.empty()) << "every slider let its controllers go";
    }

    // Members are destroyed in reverse order, so the folder is removed last.
    logtest::TempDir mFolder;
    RichGenerator mGenerator;
    std::map<std::string, std::uint32_t> mMain;
};
} // namespace

TEST_F(Gallery, EveryLibraryTypeIsBuiltPaintedDraggedAndDestroyed)
{
    // 40 sets on nine views, so this run goes through 360 sliders.
    ASSERT_EQ(LibraryRows(true).size(), 40u);
    BuildPaintDragAndDestroy(LibraryRows(true), false, "catalogue");
}

TEST_F(Gallery, EveryInstrumentTypeIsBuiltPaintedDraggedAndDestroyed)
{
    ASSERT_EQ(InstrumentRows().size(), 3u);
    BuildPaintDragAndDestroy(InstrumentRows(), true, "instrument");
}

namespace
{
struct Refusals : SliderFixture
{
    // Returns the text of the failure, or an empty text if the slider was made. Recording is
    // switched on first, since the check for an empty set would prove nothing without it. The set
    // is not cleared here, so the caller must start with an empty one.
    std::string ErrorOf(const std::string& xml, bool instrument = false)
    {
        mXmls.push_back(std::make_unique<Xml>(xml));
        context.mRecordUsedComponents = true;
        const std::string error = AnyMessageOf([&] {
            if (instrument)
                JVL::CreateInstrumentSlider(mXmls.back()->Root, "slider", nullptr, context);
            else
                JVL::CreateSlider(mXmls.back()->Root, "slider", nullptr, context);
        });
        EXPECT_TRUE(context.mUsedComponents.empty()) << "a failed creation records nothing: " << xml;
        return error;
    }
};
} // namespace

TEST_F(Refusals, EverySetIsComposedAndTheInstrumentsOnlyByItsFactory)
{
    WriteStrips(mFolder.Path() + "/");
    AddTitledParameters(generator);
    // Asks for the rows that are not composed, so an empty answer means the build has all of the
    // library's.
    EXPECT_TRUE(LibraryRows(false).empty());
    for (const SliderTest::SliderFeatureSetRow& row : SliderTest::SliderFeatureSets())
        EXPECT_TRUE(row.mAvailable) << row.mType;
    for (const SliderTest::SliderFeatureSetRow& row : InstrumentRows())
        for (std::string_view view : JVL::GetSliderViewNames())
        {
            const std::string xml = ElementFor(view, row, 1);
            // View and type are both spelled correctly here, yet the library's factory answers as
            // it does for an unknown name.
            EXPECT_EQ(ErrorOf(xml), "ISlider: slider unknown. view:'" + std::string(view) + "', type='" +
                                        std::string(row.mType) + "'");
            // Made directly and not through ErrorOf, which expects nothing to be recorded.
            // Recording is still on from the call above, so this success fills the set and it has
            // to be emptied before the next round.
            mXmls.push_back(std::make_unique<Xml>(xml));
            EXPECT_NE(JVL::CreateInstrumentSlider(mXmls.back()->Root, "slider", nullptr, context), nullptr) << xml;
            context.mUsedComponents.clear();
        }
}

TEST_F(Refusals, NamesOutsideTheCatalogue)
{
    struct Case
    {
        const char* xml;
        const char* error;
    };
    // An unknown view is reported alone when the type is missing or "slider"; with any other type
    // the text names both. Names are matched exactly: a capital letter or a space at either end is
    // enough for a refusal, and the text quotes the name unchanged.
    for (const Case c : {
             Case{R"(<slider view="knob" param="1"/>)", "ISlider: view unknown:'knob'"},
             Case{R"(<slider view="knob" type="slider" param="1"/>)", "ISlider: view unknown:'knob'"},
             Case{R"(<slider view="knob" type="fader" param="1" fader-size="8"/>)",
                  "ISlider: slider unknown. view:'knob', type='fader'"},
             Case{R"(<slider view="SoftKnob" param="1"/>)", "ISlider: view unknown:'SoftKnob'"},
             Case{R"(<slider view=" softknob" param="1"/>)", "ISlider: view unknown:' softknob'"},
             Case{R"(<softknob type="Fader" param="1"/>)", "ISlider: slider unknown. view:'softknob', type='Fader'"},
             Case{R"(<softknob type=" fader" param="1"/>)", "ISlider: slider unknown. view:'softknob', type=' fader'"},
             Case{R"(<softknob type="fader " param="1"/>)", "ISlider: slider unknown. view:'softknob', type='fader '"},
             Case{R"(<softknob type="magneticmodulationhighlightdiscretize" param="1"/>)",
                  "ISlider: slider unknown. view:'softknob', type='magneticmodulationhighlightdiscretize'"},
             Case{R"(<softknob type="Slider" param="1"/>)", "ISlider: slider unknown. view:'softknob', type='Slider'"},
             Case{R"(<softknob type="quilmodfader" param="1"/>)",
                  "ISlider: slider unknown. view:'softknob', type='quilmodfader'"},
         })
        EXPECT_EQ(ErrorOf(c.xml), c.error) << c.xml;
}

TEST_F(Gallery, TheBuilderReportsTheFactorysRefusal)
{
    const std::string path = mFolder.Path() + "/refused.xml";
    std::ofstream(path) << R"(<rootnode><components x="0" y="0" w="60" h="60">
<softknob title="K" x="0" y="0" w="40" h="40" param="901" type="quilmodfader"/></components></rootnode>)";
    UI::ViewComp root;
    CatalogueBuilder builder(&root, mGenerator);
    builder.AddWidgetFactoryRows(JVL::GetSliderFactoryRows());
    // The factory's error does not leave BuildUI as an exception; it comes back as false with the
    // text in GetLastError.
    EXPECT_FALSE(builder.BuildUI(path));
    // Searched for as a part of the message, which leaves the builder free to add its own words
    // around it.
    EXPECT_NE(builder.GetLastError().find("ISlider: slider unknown. view:'softknob', type='quilmodfader'"),
              std::string::npos)
        << builder.GetLastError();
    // The builder was declared after the root and is destroyed first, so whatever was built before
    // the refusal is cleared while it still exists.
    root.ClearSmartChildren();
}
