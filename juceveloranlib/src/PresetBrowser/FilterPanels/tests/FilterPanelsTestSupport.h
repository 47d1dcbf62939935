#pragma once
// The filter panel family built from small GUI XML by the real builder, in a
// window on the screen, with a message pop-up as every browser GUI has.
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/FilterPanelFactory.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserViews.h"
#include "juceveloranlib/src/PresetBrowser/tests/QuietBrowserView.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/buttons/tests/ButtonsTestSupport.h"
#include "juceveloranlib/src/windows/WindowFactory.h"

#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace FilterPanelsTest
{
using namespace ButtonsTest;

inline const std::string kFont = R"( font="Inter-Regular.ttf" fontsize="14" text-color="FFE0E0E0")";

inline std::string MessagePopupXml()
{
    const std::string name = "MessagePopup";
    std::string xml = "<message-popup title=\"" + name +
                      "\" x=\"50\" y=\"50\" w=\"300\" h=\"150\" bg-color=\"FF2A2D33\" visible=\"0\">\n";
    xml += "<label title=\"" + name + " Title\" x=\"0\" y=\"0\" w=\"300\" h=\"30\"" + kFont + "/>\n";
    xml += "<label title=\"" + name + " Message\" x=\"10\" y=\"40\" w=\"280\" h=\"50\"" + kFont + "/>\n";
    for (int i = 1; i <= 3; ++i)
        xml += "<button title=\"" + name + " Buttons " + std::to_string(i) + "\" x=\"" + std::to_string(20 + 90 * i) +
               "\" y=\"110\" w=\"80\" h=\"30\" bg-color=\"FF3A3D44\"" + kFont + "/>\n";
    xml += "<button title=\"" + name + " Checkbox\" x=\"10\" y=\"95\" w=\"12\" h=\"12\"/>\n";
    xml += "<label title=\"" + name + " Checkbox Text\" x=\"26\" y=\"92\" w=\"200\" h=\"18\"" + kFont + "/>\n";
    return xml + "</message-popup>\n";
}

// The pop-up that shows a long step's progress; its bar is a "progressbar" element.
inline std::string ProgressBarPopupXml()
{
    return "<progressbar-popup title=\"ProgressBarPopup\" x=\"50\" y=\"50\" w=\"300\" h=\"150\" visible=\"0\">"
           "<label title=\"ProgressBarPopup Title\" x=\"0\" y=\"0\" w=\"300\" h=\"30\"/>"
           "<label title=\"ProgressBarPopup Message\" x=\"0\" y=\"30\" w=\"300\" h=\"30\"/>"
           "<progressbar title=\"ProgressBarPopup ProgressBar\" x=\"10\" y=\"70\" w=\"280\" h=\"10\"/>"
           "<button title=\"ProgressBarPopup Buttons 1\" x=\"200\" y=\"100\" w=\"80\" h=\"30\"/>"
           "</progressbar-popup>\n";
}

// The pop-up that asks for a name (a bank's new name), with Ok and Cancel.
inline std::string TextInputPopupXml()
{
    const std::string name = "TextInputPopup";
    std::string xml = "<text-input-popup title=\"" + name +
                      "\" x=\"50\" y=\"50\" w=\"300\" h=\"160\" bg-color=\"FF2A2D33\" visible=\"0\">\n";
    xml += "<label title=\"" + name + " Title\" x=\"0\" y=\"0\" w=\"300\" h=\"30\"" + kFont + "/>\n";
    xml += "<label title=\"" + name + " Message\" x=\"10\" y=\"34\" w=\"280\" h=\"20\"" + kFont + "/>\n";
    xml += "<textbox title=\"" + name +
           " Text Entry\" x=\"10\" y=\"60\" w=\"280\" h=\"28\" editable=\"1\" bg-color=\"FF111111\"" + kFont + "/>\n";
    for (int i = 1; i <= 2; ++i)
        xml += "<button title=\"" + name + " Buttons " + std::to_string(i) + "\" x=\"" +
               std::to_string(220 - 90 * (i - 1)) + "\" y=\"120\" w=\"80\" h=\"30\" bg-color=\"FF3A3D44\"" + kFont +
               "/>\n";
    return xml + "</text-input-popup>\n";
}

struct EditorWindow
{
    EditorWindow()
    {
        builder.AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
        builder.AddWidgetFactoryRows(JVL::GetWindowFactoryRows());
        builder.AddWidgetFactoryRows(JVL::GetFilterPanelFactoryRows());
    }
    ~EditorWindow()
    {
        screen.Close();
        root.ClearSmartChildren();
    }
    // Builds the components (and a message pop-up) into a 400 x 300 root on the screen.
    bool Build(const std::string& components, int width = 400, int height = 300)
    {
        // A file of its own per build: the tests run in parallel processes.
        static int builds = 0;
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        const std::string file = "filterpanels_" + std::to_string(::getpid()) + "_" +
                                 (test != nullptr ? std::string(test->name()) : std::string("none")) + "_" +
                                 std::to_string(++builds) + ".xml";
        const std::string path =
            ScratchFile(file, "<rootnode><components x=\"0\" y=\"0\" w=\"" + std::to_string(width) + "\" h=\"" +
                                  std::to_string(height) + "\">" + components + MessagePopupXml() +
                                  "</components><actions></actions></rootnode>");
        if (!builder.BuildUI(path))
            return false;
        screen.Show(root, width, height);
        return true;
    }
    std::string Error() const { return builder.GetLastError(); }
    template <class T>
    T& Find(const std::string& name)
    {
        auto* found = dynamic_cast<T*>(builder.FindComponent(name));
        if (found == nullptr)
            throw std::runtime_error("no " + name);
        return *found;
    }
    // Runs the message loop until the condition holds (false when it never does).
    static bool WaitFor(const std::function<bool()>& condition, int limitMs = 10000)
    {
        const auto start = juce::Time::getMillisecondCounter();
        while (!condition())
        {
            if (juce::Time::getMillisecondCounter() - start > static_cast<juce::uint32>(limitMs))
                return false;
            Pump(5);
        }
        return true;
    }

    MemoryGenerator generator;
    UI::ViewComp root;
    MemoryBuilder builder{&root, generator};
    Screen screen;
};
struct Editor : testing::Test, EditorWindow
{};

// The browser page as the controller sees it, over the panels of a built GUI.
class GuiBrowserView : public JVL::QuietBrowserView
{
public:
    explicit GuiBrowserView(UI::UIBuilder& builder) : mBuilder(builder) {}
    JVL::IFilterPanel* FindFilterPanel(const std::string& name) override
    {
        return dynamic_cast<JVL::IFilterPanel*>(mBuilder.FindComponent(name));
    }
    JVL::IActiveFiltersPanel* FindActiveFiltersPanel(const std::string& name) override
    {
        return dynamic_cast<JVL::IActiveFiltersPanel*>(mBuilder.FindComponent(name));
    }
    // Null unless a test gives the page a result list.
    JVL::IPresetResultView* GetResultList() override { return mResultList; }
    void BuildResultRows(const std::vector<JVL::PresetResultRow>& results) override
    {
        mRows.clear();
        for (const JVL::PresetResultRow& row : results)
            mRows.push_back(row.mId.mName);
    }

    UI::UIBuilder& mBuilder;
    JVL::IPresetResultView* mResultList = nullptr;
    std::vector<std::string> mRows;
};
} // namespace FilterPanelsTest
