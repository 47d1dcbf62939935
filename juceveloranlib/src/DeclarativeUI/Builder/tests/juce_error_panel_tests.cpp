// A GUI file with an error: the host keeps running and the view shows the
// error's text in its panel.

#include "BuilderTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"

using namespace BuilderTest;
using Veloran::Inside;

TEST(ErrorPanel, BrokenFileShowsItsError)
{
    const std::string path =
        WriteFile(ScratchDir("panel") + "broken.xml",
                  "<rootnode><components x=\"0\" y=\"0\" w=\"480\" h=\"320\"><label x=\"0\" y=\"0\" w=\"480\" "
                  "h=\"320\" title=\"A\"/>"
                  "<label x=\"0\" y=\"0\" w=\"10\" h=\"10\" title=\"A\"/></components></rootnode>");
    UI::ViewComp root;
    TestBuilder builder(&root);
    EXPECT_FALSE(builder.BuildUI(path));
    UI::BaseView view("Base View", &root, &builder, true);
    view.SetHostView();
    EXPECT_FALSE(Inside<UI::BaseView>(view).IsLoaded());
    EXPECT_NE(view.GetErrorText().find("Component A already found."), std::string::npos);
    EXPECT_EQ(view.getBounds(), juce::Rectangle<int>(0, 0, 480, 320));

    // The error text itself is not drawn in the picture: it holds the scratch path.
    UI::BaseView pictured("Base View", &root, nullptr, false);
    pictured.setSize(480, 320);
    EXPECT_EQ(pictured.GetErrorText(), "Unkwown error");
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(pictured), "error_panel"));
    root.ClearSmartChildren();
}
