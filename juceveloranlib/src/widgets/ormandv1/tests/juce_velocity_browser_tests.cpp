// The velocity profile browser over a velocity curve editor, built from GUI
// XML: profiles listed from the resources, loaded into the editor (bad files
// change nothing), saved as user profiles under valid names only, deleted
// from the User folder, and the menu that its list button opens.

#include "basictools/CSingleton.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/buttons/tests/MenuRecorder.h"
#include "juceveloranlib/src/widgets/curves/CurvesFactory.h"
#include "juceveloranlib/src/widgets/ormandv1/BrowsableVelocityEditor.h"
#include "juceveloranlib/src/widgets/ormandv1/DeprecatedVelocityCurveEditor.h"
#include "juceveloranlib/src/widgets/ormandv1/LegacyEditorsFactory.h"
#include "juceveloranlib/src/widgets/ormandv1/tests/Inside.h"
#include "juceveloranlib/src/widgets/tools/tests/FamilyTestSupport.h"

#include <filesystem>
#include <fstream>
#include <regex>

using namespace FamilyTest;
using Veloran::Inside;
using Veloran::JuceVeloranLib::BrowsableVelocityEditor;
using Veloran::JuceVeloranLib::DeprecatedVelocityCurveEditor;

namespace
{
namespace fs = std::filesystem;
// Doubles as an id: parameters 0 to 127 are the velocities, id 128 is the point count, and the
// curve values start at 129.
constexpr std::uint32_t kPoints = 128;
// Each pair is one x and one y, so the curve takes 2 * 8 = 16 parameters, ids 129 to 144.
constexpr int kPairs = 8;

// The stream is a temporary, so it is flushed and closed when the statement ends and the file is
// complete before the caller goes on. Binary mode keeps the bytes as given on every platform.
void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Supplies the declaration and the root element, so a test spells out the points alone and can get
// a point wrong while the document stays well formed.
std::string Profile(const std::string& points)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><rootnode>" + points + "</rootnode>";
}

// Gives each test its own temporary folder with two separate trees: mRoot stands for the
// installation and mUserRoot for the user's data. Tests check both, since a save or a delete in
// the wrong tree would otherwise go unnoticed. Every test asserts mBuilt->mOk first, because the
// widget pointers stay null when the build fails.
struct Browser : testing::Test
{
    Browser()
    {
        for (std::uint32_t id = 0; id < kPoints; ++id)
            generator.mParams[id] = MakeParam("velocity " + std::to_string(id), 0.0f, 0.0f);
        // The count is held as a fraction of kPairs: 0.25 * 8 = 2 points, which matches the two
        // pairs in xy. The kPairs + 1 steps cover the counts 0 to 8.
        generator.mParams[kPoints] = MakeParam("points", 0.25f, 0.0f, kPairs + 1);
        const std::vector<float> xy = {0.0f, 0.0f, 1.0f, 1.0f};
        // The first four values are the points (0, 0) and (1, 1), a straight line. The remaining
        // pairs are filled with 1 and lie beyond the count.
        for (std::uint32_t i = 0; i < 2 * kPairs; ++i)
            generator.mParams[kPoints + 1 + i] =
                MakeParam("curve " + std::to_string(i), i < xy.size() ? xy[i] : 1.0f, 0.0f);
        // The resources object is shared by the whole process, so the previous folder is kept here
        // and put back in the destructor. Without that, later tests would look in a temporary
        // folder that is gone.
        auto* resources = CSingleton<Veloran::Resources>::GetInstance();
        mPrevious = resources->GetResourcesFolder();
        resources->SetResourcesFolder(mFolder.Path() + "/res/");
        mRoot = fs::path(mFolder.Path()) / "res" / "resources" / "vel_profiles";
        mUserRoot = fs::path(mFolder.Path()) / "data" / "vel_profiles";
        // The profiles must be on disk before the browser reads its list, because the first test
        // expects them without asking for a refresh. The second point has its attributes in the
        // opposite order, and the third lies outside 0 to 1 on both axes.
        Write(mRoot / "Factory" / "soft.vel",
              Profile(R"(<velocity-curve-point x="0" y="0"/><velocity-curve-point y="0.3" x="0.5"/>)"
                      R"(<velocity-curve-point x="1.5" y="-0.2"/>)"));
        // Three different kinds of bad input: a well-formed file whose point lacks y, a file cut
        // off inside a tag, and one with the wrong extension.
        Write(mRoot / "Factory" / "broken.vel", Profile(R"(<velocity-curve-point x="0.5"/>)"));
        Write(mRoot / "Factory" / "junk.vel", "<rootnode><velocity-curve-point x=");
        Write(mRoot / "Factory" / "soft.txt", "not a profile");
        std::string params;
        // One element for each of the 128 + 1 + 16 = 145 parameters, in id order: velocities,
        // count, then curve values.
        for (std::uint32_t id = 0; id < kPoints + 1 + 2 * kPairs; ++id)
            params += "<multiple_params param=\"" + std::to_string(id) + "\"/>";
        mBuilt = std::make_unique<Built>(
            generator, mRows,
            R"(<browsablevelocityeditor title="vb" x="10" y="10" w="220" h="170" browser-text-color="FFFFFFFF" browser-hover-color="FF306090">
                 <velocitycurveeditor title="vb Editor" x="0" y="0" w="220" h="140" fg-color="FFE0A030">)" +
                params + R"(</velocitycurveeditor>
                 <button title="vb List Button" x="0" y="144" w="220" h="26" text="Profiles" bg-color="FF30363F" text-color="FF8090A0"/>
               </browsablevelocityeditor>)",
            240, 200, "ORMAND1", "ORMAND1", 1);
        if (mBuilt->mOk)
        {
            mBrowser = mBuilt->Get<BrowsableVelocityEditor>("vb");
            // As the editor does once it is built.
            mBrowser->SetUserFolder(mFolder.Path() + "/data/");
            mEditor = mBuilt->Get<DeprecatedVelocityCurveEditor>("vb Editor");
        }
    }
    ~Browser() override
    {
        // Order matters: open menus go first, while the widgets they came from still exist, then
        // the widgets, and last the shared resources folder.
        juce::PopupMenu::dismissAllActiveMenus();
        mBuilt.reset();
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(mPrevious);
    }
    std::vector<std::pair<float, float>> Points() const { return mEditor->GetCurvePoints(); }

    MemoryGenerator generator;
    logtest::TempDir mFolder;
    fs::path mRoot;
    fs::path mUserRoot;
    std::string mPrevious;
    // Declared before mBuilt, so the tables are still there when mBuilt is destroyed.
    const std::vector<const std::vector<JVL::WidgetFactoryRow>*> mRows = {
        &JVL::GetLegacyEditorsFactoryRows(), &JVL::GetButtonFactoryRows(), &JVL::GetCurvesFactoryRows()};
    std::unique_ptr<Built> mBuilt;
    // Both are plain pointers to widgets found by title in mBuilt, valid only until it is reset.
    BrowsableVelocityEditor* mBrowser = nullptr;
    DeprecatedVelocityCurveEditor* mEditor = nullptr;
};
} // namespace

TEST_F(Browser, AProfileLoadsIntoTheEditorAndBadOnesChangeNothing)
{
    ASSERT_TRUE(mBuilt->mOk) << mBuilt->mBuilder.GetLastError();
    ASSERT_NE(mBrowser, nullptr);
    ASSERT_NE(mEditor, nullptr);
    // The list goes by extension and not by content: broken and junk are counted although they
    // can't be loaded, while soft.txt is left out.
    ASSERT_EQ(Inside(*mBrowser).GetProfiles().size(), 3u) << "factory .vel files only";
    EXPECT_EQ(Inside(*mBrowser).GetCurrentProfile(), "") << "nothing loaded: the Save As field starts empty";
    const auto before = Points();
    for (const char* bad : {"broken", "junk", "missing"})
    {
        EXPECT_FALSE(mBrowser->LoadProfile(bad, false, 0)) << bad;
        EXPECT_EQ(Points(), before) << bad;
    }
    // Drops the calls recorded so far, so that the begin and end counts below belong to this one
    // load.
    generator.mCalls.clear();
    ASSERT_TRUE(mBrowser->LoadProfile("soft", false, 2));
    const auto points = Points();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_NEAR(points[2].first, 1.0f, 1e-6f) << "x 1.5 is clamped";
    EXPECT_NEAR(points[2].second, 0.0f, 1e-6f) << "y -0.2 is clamped";
    EXPECT_NEAR(points[1].second, 0.3f, 0.02f);
    EXPECT_FALSE(mEditor->mModified);
    EXPECT_EQ(Inside(*mBrowser).GetCurrentProfile(), "soft");
    // The index is the one passed to LoadProfile, and 2 is the place of soft after broken and
    // junk.
    EXPECT_EQ(Inside(*mBrowser).GetCurrentIndex(), 2);
    EXPECT_NEAR(generator.mParams[kPoints].mValue, 3.0f / kPairs, 1e-6f) << "the count is written";
    const auto& calls = generator.mCalls;
    // Exactly one begin and one end means that the host sees the change of the count as a single
    // gesture, however many points are loaded.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin " + std::to_string(kPoints)), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "end " + std::to_string(kPoints)), 1);
}

TEST_F(Browser, SavingAndDeletingStayInTheUserFolder)
{
    ASSERT_TRUE(mBuilt->mOk) << mBuilt->mBuilder.GetLastError();
    // Names with either kind of slash, the parent folder and the empty name are refused. The
    // backslash counts on every platform, even where it is legal in a file name.
    for (const char* bad : {"a/b", "..", "", "..\\x"})
        EXPECT_FALSE(mBrowser->SaveProfile(bad)) << bad;
    EXPECT_FALSE(fs::exists(mUserRoot / "User")) << "a refused name creates nothing";
    ASSERT_TRUE(mBrowser->SaveProfile("mine")) << "the User folder is made";
    ASSERT_TRUE(fs::exists(mUserRoot / "User" / "mine.vel"));
    EXPECT_FALSE(fs::exists(mRoot / "User")) << "nothing is written in the installation";
    // The three factory profiles come first and the user's own follows, so back() is the new one.
    ASSERT_EQ(Inside(*mBrowser).GetProfiles().size(), 4u);
    EXPECT_TRUE(Inside(*mBrowser).GetProfiles().back().mUser);
    const auto saved = Points();
    // Loading soft replaces the two saved points with three, so the size check after the next load
    // can only pass if mine was really read back.
    ASSERT_TRUE(mBrowser->LoadProfile("soft", false, 2));
    ASSERT_TRUE(mBrowser->LoadProfile("mine", true, 3));
    ASSERT_EQ(Points().size(), saved.size());
    for (std::size_t i = 0; i < saved.size(); ++i)
        EXPECT_NEAR(Points()[i].second, saved[i].second, 0.02f) << i;
    EXPECT_FALSE(mBrowser->DeleteUserProfile("soft")) << "factory profiles stay";
    EXPECT_TRUE(fs::exists(mRoot / "Factory" / "soft.vel"));
    EXPECT_TRUE(mBrowser->DeleteUserProfile("mine"));
    EXPECT_FALSE(fs::exists(mUserRoot / "User" / "mine.vel"));
    EXPECT_EQ(Inside(*mBrowser).GetProfiles().size(), 3u);

    // A profile an earlier version saved in the installation: listed, loaded, kept.
    Write(mRoot / "User" / "old.vel",
          Profile(R"(<velocity-curve-point x="0" y="0.5"/><velocity-curve-point x="1" y="1"/>)"));
    // The file was written directly to disk and not through SaveProfile, so the list has to be
    // read again before it can show it.
    mBrowser->RefreshProfileList();
    ASSERT_EQ(Inside(*mBrowser).GetProfiles().size(), 4u);
    EXPECT_EQ(Inside(*mBrowser).GetProfiles().back().mName, "old");
    EXPECT_TRUE(mBrowser->LoadProfile("old", true, 3));
    // The profile counts as a user one for loading, but it lies under mRoot and not under the user
    // folder, so deletion refuses it.
    EXPECT_FALSE(mBrowser->DeleteUserProfile("old"));
    EXPECT_TRUE(fs::exists(mRoot / "User" / "old.vel"));
    // Without a user folder nothing is saved anywhere.
    mBrowser->SetUserFolder({});
    EXPECT_FALSE(mBrowser->SaveProfile("other"));
    // The User folder under mRoot exists by now because of old.vel, so a missing folder can't be
    // what keeps the file out.
    EXPECT_FALSE(fs::exists(mRoot / "User" / "other.vel"));
}

// Failures are logged with the source position and the operation, then the message.
TEST_F(Browser, FailuresAreLoggedWithTheirPosition)
{
    ASSERT_TRUE(mBuilt->mOk) << mBuilt->mBuilder.GetLastError();
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\nMIDI error\nDESCRIPTION error\n");
    // Well-formed XML with a different root element, so the parser accepts it and the load fails
    // at the later check for the root.
    Write(mRoot / "Factory" / "noroot.vel", "<?xml version=\"1.0\"?><other/>");
    // A directory that already has the name of the file makes opening it for writing fail, even
    // for a user with full rights.
    fs::create_directories(mUserRoot / "User" / "taken.vel");
    EXPECT_FALSE(mBrowser->LoadProfile("noroot", false, 0));
    EXPECT_FALSE(mBrowser->LoadProfile("junk", false, 0));
    EXPECT_FALSE(mBrowser->SaveProfile("taken"));
    const std::string text = log.Text();
    // The line number is matched as any digits, so edits to the source don't break the test, while
    // the function name must match.
    const std::string load =
        R"(BrowsableVelocityEditor\.cpp:\d+ \[ Veloran::JuceVeloranLib::BrowsableVelocityEditor::LoadProfile \] )";
    const std::string save =
        R"(BrowsableVelocityEditor\.cpp:\d+ \[ Veloran::JuceVeloranLib::BrowsableVelocityEditor::SaveVelocityCurveFile \] )";
    const auto quoted = [](const fs::path& path) {
        // Paths go into a regular expression, so special characters are escaped: soft.vel becomes
        // soft\.vel. In the replacement, $& stands for the matched character.
        return std::regex_replace(path.string(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
    };
    // Each pattern is searched for on its own, so the order of the log entries isn't checked. The
    // missing root is logged on the midi channel, the parse error on the description channel.
    for (const std::string& line :
         {"\\| midi +\\| error +\\| " + load + " Error on opening XML file : filename_plug_prefmidi = " +
              quoted(mRoot / "Factory" / "noroot.vel") + "\n",
          "\\| description +\\| error +\\| " + load + R"(\[XML\] Error on parse midi config file )" +
              quoted(mRoot / "Factory" / "junk.vel") + " : .+\n",
          "\\| midi +\\| error +\\| " + save + " Failed to save midi config pref on file " +
              quoted(mUserRoot / "User" / "taken.vel") + "\n"})
        EXPECT_TRUE(std::regex_search(text, std::regex(line))) << line << "\n" << text;
}

TEST_F(Browser, TheListButtonsMenuLoadsAndDeletes)
{
    ASSERT_TRUE(mBuilt->mOk) << mBuilt->mBuilder.GetLastError();
    ButtonsTest::MenuRecorder menus;
    ASSERT_TRUE(mBrowser->SaveProfile("mine"));
    mBuilt->Show();
    // A button without a background takes no clicks: it has nothing to hit.
    auto* button = mBuilt->Find("vb List Button");
    ASSERT_NE(button, nullptr);
    mBuilt->mMouse->Click(*button, {20, 13});
    ASSERT_TRUE(menus.IsOpen());
    // Row ids are the list index plus one, as 0 means that nothing was chosen. Save As takes the
    // next free id, 5 after four profiles. Answering 3 below therefore picks index 2, soft.
    EXPECT_EQ(menus.mLines, (std::vector<std::string>{"# Velocity Curve Presets", "broken[custom 1]", "junk[custom 2]",
                                                      "soft[custom 3]", "mine[custom 4]", "--", "Save As[5]"}));
    menus.Answer(3);
    EXPECT_EQ(Inside(*mBrowser).GetCurrentProfile(), "soft");
    // Opened again, the loaded profile is the current row until the curve is edited.
    mBuilt->mMouse->Click(*button, {20, 13});
    ASSERT_TRUE(menus.IsOpen());
    const std::shared_ptr<JVL::VelocityCurvePopupMenu> menu = Inside(*mBrowser).GetOpenMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->mItems.size(), 4u);
    JVL::VelocityCurvePopupItem& soft = *menu->mItems[2];
    JVL::VelocityCurvePopupItem& mine = *menu->mItems[3];
    EXPECT_TRUE(soft.IsCurrent());
    EXPECT_FALSE(soft.IsUser());
    EXPECT_FALSE(menu->mItems[0]->IsCurrent());
    EXPECT_TRUE(mine.IsUser());
    EXPECT_EQ(mine.getHeight(), 52) << "the row height of the size the browser was built with";
    // The current row: highlight text on the hover colour lightened by a sixth.
    const auto holds = [](juce::Component& row, juce::Colour colour) {
        // Draws the row off screen and looks for an exact colour match, so blended pixels at the
        // edges of letters don't count and at least one pixel must have the full colour.
        const juce::Image image = row.createComponentSnapshot(row.getLocalBounds());
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt(x, y).getARGB() == colour.getARGB())
                    return true;
        return false;
    };
    // The hover colour is 306090, and each channel moves a sixth of the way to 255. For red, 48 +
    // 207 / 6 = 82.5, rounded to 83 or 53 in hex; green gives 7B and blue A3. The pixel near the
    // corner shows the background and not the text.
    EXPECT_EQ(soft.createComponentSnapshot(soft.getLocalBounds()).getPixelAt(2, 2).getARGB(), 0xFF537BA3u);
    EXPECT_TRUE(holds(soft, mBrowser->mBrowserTextColour));
    EXPECT_FALSE(holds(*menu->mItems[0], mBrowser->mBrowserTextColour)) << "a plain row takes the button's colour";
    EXPECT_TRUE(holds(*menu->mItems[0], juce::Colour(0xFF8090A0u)));
    // Presses short of the delete glyph, or on a factory row, ask for no deletion.
    const auto press = [](JVL::VelocityCurvePopupItem& row, float x) {
        // The event is built by hand with the row as its component, so x is measured from the
        // row's left edge, and it goes straight to mouseDown.
        const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), {x, 5.0f},
                                     juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                     juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &row, &row,
                                     juce::Time::getCurrentTime(), {x, 5.0f}, juce::Time::getCurrentTime(), 1, false);
        row.mouseDown(event);
    };
    // The delete area begins somewhere between 0.9 and 0.95 of the width. The press on soft is
    // well inside it, so there it is the factory row that prevents the request.
    press(mine, 0.9f * static_cast<float>(mine.getWidth()));
    press(soft, 0.99f * static_cast<float>(soft.getWidth()));
    EXPECT_FALSE(menu->mDeleteRequest);
    press(mine, 0.95f * static_cast<float>(mine.getWidth()));
    EXPECT_TRUE(menu->mDeleteRequest);
    // The menu closes with the row's id: the profile goes and the menu comes back without it.
    menus.Answer(4);
    EXPECT_FALSE(fs::exists(mUserRoot / "User" / "mine.vel"));
    ASSERT_TRUE(menus.IsOpen());
    // With three profiles left, Save As moves down to id 4, the id that mine had before.
    EXPECT_EQ(menus.mLines, (std::vector<std::string>{"# Velocity Curve Presets", "broken[custom 1]", "junk[custom 2]",
                                                      "soft[custom 3]", "--", "Save As[4]"}));
    // The request must be cleared once served, or the next row chosen would be deleted and not
    // loaded. The rows are fetched through the menu again here, as the earlier references belong
    // to the previous opening.
    EXPECT_FALSE(menu->mDeleteRequest);
    EXPECT_TRUE(menu->mItems[2]->IsCurrent());
    // Zero is the JUCE result for a menu closed without a choice, after which the browser lets go
    // of its menu.
    menus.Answer(0);
    EXPECT_EQ(Inside(*mBrowser).GetOpenMenu(), nullptr);
}
