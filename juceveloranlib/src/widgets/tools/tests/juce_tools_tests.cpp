// The file navigator, the web view placeholder and the log console as the
// builder makes them from GUI XML: the navigator's choices and start folders
// scripted through its dialog seam, the placeholder's runtime check, the
// console fed from threads that never wait on the message thread, and one
// picture of the family.

#include "basictools/Resources.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/widgets/tools/FileNavigator.h"
#include "juceveloranlib/src/widgets/tools/LoggerOutputView.h"
#include "juceveloranlib/src/widgets/tools/ToolsFactory.h"
#include "juceveloranlib/src/widgets/tools/WebBrowser.h"
#include "juceveloranlib/src/widgets/tools/tests/FamilyTestSupport.h"
#include "juceveloranlib/src/widgets/tools/tests/Inside.h"
#include "juceveloranlib/src/widgets/tools/tests/ScriptedChooser.h"

#include <atomic>
#include <filesystem>
#include <thread>

using namespace FamilyTest;
using Veloran::Inside;
using Veloran::JuceVeloranLib::FileNavigator;
using Veloran::JuceVeloranLib::GetToolsFactoryRows;
using Veloran::JuceVeloranLib::IFileDialogRunner;
using Veloran::JuceVeloranLib::LoggerOutputView;
using Veloran::JuceVeloranLib::WebBrowser;
namespace fs = std::filesystem;

namespace
{
// Holds the address of a table that is a function-local static: the call here builds it if needed,
// whatever the order in which globals are set up, and the pointer then stays good for the whole
// run.
const std::vector<const std::vector<JVL::WidgetFactoryRow>*> kRows = {&GetToolsFactoryRows()};

using ScriptedRunner = Veloran::JuceVeloranLib::Testing::ScriptedChooser;

// Gives each test its own folder tree and an instrument with one path parameter. Build makes a
// navigator from XML and swaps a scripted chooser into it; the navigator and chooser pointers
// refer into the latest Built, so a test must keep that object alive while it uses them.
struct NavigatorFixture : testing::Test
{
    NavigatorFixture()
    {
        fs::create_directories(mRoot / "samples" / "drums");
        fs::create_directories(mOutside);
        std::ofstream(mRoot / "samples" / "kick.wav") << "x";
        std::ofstream(mRoot / "samples" / "snare.wav") << "x";
        std::ofstream(mOutside / "secret.wav") << "x";
        // Two ways out of root that look like entries of samples: a folder link and a file link.
        // The tests use them to show that links are kept as chosen or stored instead of being
        // resolved to their targets.
        fs::create_directory_symlink(mOutside, mRoot / "samples" / "escape");
        fs::create_symlink(mOutside / "secret.wav", mRoot / "samples" / "link.wav");
        // Key 0 is the parameter that param="0" in the tests' XML refers to.
        generator.mParams[0] = MakeParam("path", 0.0f, 0.0f, 0, FileNavigator::kPathBlockSize);
    }

    // On a failed build neither pointer is updated, so callers assert mOk before they touch
    // navigator or chooser. Any children are placed inside the navigator element, which is where a
    // selector is looked up by name.
    std::unique_ptr<Built> Build(const std::string& attributes, const std::string& children = "")
    {
        auto built = std::make_unique<Built>(generator, kRows,
                                             R"(<file_navigator title="nav" x="10" y="10" w="100" h="40" )" +
                                                 attributes + ">" + children + "</file_navigator>");
        if (built->mOk)
        {
            navigator = built->Get<FileNavigator>("nav");
            auto runner = std::make_unique<ScriptedRunner>();
            // Taken before the move, which leaves runner empty; from the next line on the
            // navigator owns the chooser and this pointer only observes it.
            chooser = runner.get();
            Inside(*navigator).SetDialogRunner(std::move(runner));
        }
        return built;
    }
    std::string Rooted() const { return "param=\"0\" default-path=\"" + (mRoot / "samples").string() + "\""; }
    // Reads the parameter's block as text up to the first zero byte: a block of "drums" followed
    // by zeros gives "drums". Data without a zero is taken whole, and empty data gives an empty
    // string.
    std::string StoredText() const
    {
        const std::vector<std::uint8_t>& data = generator.mParams.at(0).mData;
        return std::string(data.begin(), std::find(data.begin(), data.end(), std::uint8_t{0}));
    }
    // Replaces the parameter's data with a zero-padded block and then notifies the live
    // controllers of parameter 0, which is how the navigator learns of it. The text must be
    // shorter than kPathBlockSize: the copy does not check the length, and one zero has to remain
    // as the end mark.
    void Store(const std::string& text)
    {
        std::vector<std::uint8_t> block(FileNavigator::kPathBlockSize, 0);
        std::copy(text.begin(), text.end(), block.begin());
        generator.mParams.at(0).mData = block;
        for (MemoryController* controller : generator.mLive)
            if (controller->mParamId == 0)
                controller->Changed();
    }

    // Must stay ahead of mRoot and mOutside, since members are initialised in the order of
    // declaration and both read its path.
    logtest::TempDir mFolder;
    fs::path mRoot = fs::path(mFolder.Path()) / "root";
    fs::path mOutside = fs::path(mFolder.Path()) / "outside";
    // A member of the fixture, so it outlives the Built objects local to a test, whose builders
    // work on it by reference.
    MemoryGenerator generator;
    FileNavigator* navigator = nullptr;
    ScriptedRunner* chooser = nullptr;
};
} // namespace

// default-path stands twice, first with a missing folder and then with an existing one, and the
// existing one must be in use. A wildcard of blanks must come out as "*". Only the folder title is
// set, so the other two modes show their default titles.
TEST_F(NavigatorFixture, AttributesAndDefaults)
{
    auto built = Build("param=\"0\" default-path=\"" + (mFolder.Path() + "/missing") + "\" default-path=\"" +
                       (mRoot / "samples").string() + R"(" wildcard="  " folder-navigator-title="Pick a folder")");
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    EXPECT_EQ(Inside(*navigator).GetDefaultPath().getFullPathName().toStdString(), (mRoot / "samples").string());
    EXPECT_EQ(Inside(*navigator).GetWildcard(), "*");
    EXPECT_EQ(navigator->GetTitle(IFileDialogRunner::kFile), "Please select a file to load...");
    EXPECT_EQ(navigator->GetTitle(IFileDialogRunner::kMultiFile), "Please select one or multiple files to load...");
    EXPECT_EQ(navigator->GetTitle(IFileDialogRunner::kFolder), "Pick a folder");
    // "__PROGRAM_DATA__" is known to everything built afterwards.
    EXPECT_EQ(built->mBuilder.GetBuildContext().mStringConstants.count("__PROGRAM_DATA__"), 1u);

    // The values 2 and -1 pin down how the slot reads its int: a test for non-zero would wrongly
    // accept -1, and a test for exactly 1 would wrongly refuse 2.
    EXPECT_TRUE(CallSlot<void(int)>(*navigator, "UseDefaultPath", 2));
    EXPECT_TRUE(Inside(*navigator).IsUsingDefaultPath());
    EXPECT_TRUE(CallSlot<void(int)>(*navigator, "UseDefaultPath", -1));
    EXPECT_FALSE(Inside(*navigator).IsUsingDefaultPath());
}

TEST_F(NavigatorFixture, TheSelectorOpensTheFileChooserAndTheChoiceIsWrittenAndTold)
{
    auto built = Build(Rooted() + R"( selector-name="open")", R"(<label title="open" x="0" y="0" w="40" h="40"/>)");
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    ASSERT_NE(Inside(*navigator).GetSelector(), nullptr);
    std::vector<std::string> heard;
    const auto a = Listen<void(const std::string&)>(*navigator, "FileChanged",
                                                    [&](const std::string& path) { heard.push_back("file " + path); });
    const auto b = Listen<void()>(*navigator, "FileChangedVoid", [&] { heard.push_back("void"); });
    built->Show();
    // The click travels through the window's peer, so Show has to come first. The point is
    // relative to the selector and lies inside its 40 by 40 area.
    built->mMouse->Click(*Inside(*navigator).GetSelector(), {10, 10});
    ASSERT_EQ(chooser->mOpened.size(), 1u);
    EXPECT_EQ(chooser->mOpened[0].mMode, IFileDialogRunner::kFile);
    EXPECT_EQ(chooser->mOpened[0].mTitle, "Please select a file to load...");
    // Nothing stored yet and the default path not asked for: the toolkit's own start.
    EXPECT_EQ(chooser->mOpened[0].mStart, "");
    // Forgets the calls made while building, so that the list compared below holds only what the
    // choice causes.
    generator.mCalls.clear();
    const fs::path kick = mRoot / "samples" / "kick.wav";
    chooser->Answer({kick});
    EXPECT_EQ(StoredText(), kick.string());
    EXPECT_EQ(generator.mParams.at(0).mData.size(), static_cast<std::size_t>(FileNavigator::kPathBlockSize));
    // The write must be one complete gesture: a begin, a single data block, an end, in that order.
    EXPECT_EQ(generator.mCalls, (std::vector<std::string>{"begin 0", "data 0 256", "end 0"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"file " + kick.string(), "void"}));
    // The parameter tells the navigator where to start next time.
    EXPECT_EQ(navigator->GetStartLocation().getFullPathName().toStdString(), kick.string());
}

TEST_F(NavigatorFixture, ChoicesAreAcceptedOrRefusedByMode)
{
    // mHeard lists the expected signals in order, the one for the mode first and the plain "void"
    // one after it; it is empty for a refused choice. mAccepted decides whether the first chosen
    // path must be found in the parameter.
    struct Case
    {
        const char* mName;
        IFileDialogRunner::Mode mMode;
        std::vector<fs::path> mChosen;
        bool mAccepted;
        std::vector<std::string> mHeard;
    };
    const fs::path kick = mRoot / "samples" / "kick.wav";
    const fs::path snare = mRoot / "samples" / "snare.wav";
    const fs::path drums = mRoot / "samples" / "drums";
    // Several files are told as one string with a semicolon after each path, the last included.
    // For "up and out", juce::File resolves the dots when it is made: from root/samples two steps
    // up reach the temporary folder, so the path told is outside/secret.wav. Links hold no dots
    // and stay as written.
    const std::vector<Case> cases = {
        {"a file", IFileDialogRunner::kFile, {kick}, true, {"file " + kick.string(), "void"}},
        {"the file chooser takes no folder", IFileDialogRunner::kFile, {drums}, false, {}},
        {"two files",
         IFileDialogRunner::kMultiFile,
         {kick, snare},
         true,
         {"multi " + kick.string() + ";" + snare.string() + ";", "void"}},
        {"a folder among several files", IFileDialogRunner::kMultiFile, {kick, drums}, false, {}},
        {"a folder", IFileDialogRunner::kFolder, {drums}, true, {"folder " + drums.string(), "void"}},
        {"the folder chooser takes no file", IFileDialogRunner::kFolder, {kick}, false, {}},
        {"cancelled", IFileDialogRunner::kFile, {}, false, {}},
        // The user picks in the system's dialog: a choice outside the default
        // path is theirs to make, links kept as chosen.
        {"outside the default path",
         IFileDialogRunner::kFile,
         {mOutside / "secret.wav"},
         true,
         {"file " + (mOutside / "secret.wav").string(), "void"}},
        {"up and out",
         IFileDialogRunner::kFile,
         {mRoot / "samples" / ".." / ".." / "outside" / "secret.wav"},
         true,
         {"file " + (mOutside / "secret.wav").string(), "void"}},
        {"a link that leads out",
         IFileDialogRunner::kFile,
         {mRoot / "samples" / "link.wav"},
         true,
         {"file " + (mRoot / "samples" / "link.wav").string(), "void"}},
        {"a folder link that leads out",
         IFileDialogRunner::kFolder,
         {mRoot / "samples" / "escape"},
         true,
         {"folder " + (mRoot / "samples" / "escape").string(), "void"}},
    };
    for (const Case& c : cases)
    {
        auto built = Build(Rooted());
        ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
        std::vector<std::string> heard;
        // Makes a callback that puts the signal's label before the path. The callback outlives
        // this call, so it copies the label pointer; it refers to heard, which lasts for the whole
        // round.
        const auto tell = [&](const char* what) {
            return [&heard, what](const std::string& path) { heard.push_back(std::string(what) + " " + path); };
        };
        const auto a = Listen<void(const std::string&)>(*navigator, "FileChanged", tell("file"));
        const auto b = Listen<void(const std::string&)>(*navigator, "MultiFileChanged", tell("multi"));
        const auto d = Listen<void(const std::string&)>(*navigator, "FolderChanged", tell("folder"));
        const auto e = Listen<void()>(*navigator, "FileChangedVoid", [&] { heard.push_back("void"); });
        // A slot takes no mode argument, so the mode is picked by the slot's name; the chooser's
        // record then shows that the slot asked for the right one.
        const char* slot = c.mMode == IFileDialogRunner::kFile        ? "OpenFileBrowser"
                           : c.mMode == IFileDialogRunner::kMultiFile ? "OpenMultiFileBrowser"
                                                                      : "OpenFolderBrowser";
        // The generator is shared by all rounds. Without this, the path an accepted case wrote
        // would still be there and a refused case after it would appear to have written something.
        generator.mParams.at(0).mData.clear();
        ASSERT_TRUE(CallSlot<void()>(*navigator, slot)) << c.mName;
        ASSERT_EQ(chooser->mOpened.size(), 1u) << c.mName;
        EXPECT_EQ(chooser->mOpened[0].mMode, c.mMode) << c.mName;
        // An empty list is how the chooser reports a cancelled dialog.
        chooser->Answer(c.mChosen);
        EXPECT_EQ(heard, c.mHeard) << c.mName;
        // A refused choice writes nothing; an accepted one writes its first path.
        const std::string first =
            c.mChosen.empty() ? std::string() : juce::File(c.mChosen.front().string()).getFullPathName().toStdString();
        // With two files chosen, only kick.wav lands in the parameter although the signal told
        // both. The expected text passes through juce::File as the answer did, so both sides have
        // their dots resolved alike.
        EXPECT_EQ(StoredText(), c.mAccepted ? first : std::string()) << c.mName;
    }
}

// Covers where the dialog opens for a stored text. A relative name is resolved against the default
// path: "drums" gives samples/drums, and "../../outside/secret.wav" climbs from samples past root
// into outside. With the flag at 1 the default path wins even over a stored absolute path.
TEST_F(NavigatorFixture, TheChooserStartsAtTheStoredPathOrTheDefaultPath)
{
    struct Case
    {
        const char* mName;
        std::string mStored;
        int mUseDefaultPath;
        std::string mStart;
    };
    const std::string samples = (mRoot / "samples").string();
    const std::vector<Case> cases = {
        {"a file below the default path", samples + "/kick.wav", 0, samples + "/kick.wav"},
        {"a name below the default path", "drums", 0, samples + "/drums"},
        {"a name that climbs out", "../../outside/secret.wav", 0, (mOutside / "secret.wav").string()},
        {"an absolute path elsewhere", mOutside.string(), 0, mOutside.string()},
        {"a link kept as stored", samples + "/link.wav", 0, samples + "/link.wav"},
        {"the default path when asked for", mOutside.string(), 1, samples},
    };
    for (const Case& c : cases)
    {
        auto built = Build(Rooted());
        ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
        // Comes after the build because only controllers that are live at that moment are told of
        // the change.
        Store(c.mStored);
        ASSERT_TRUE(CallSlot<void(int)>(*navigator, "UseDefaultPath", c.mUseDefaultPath));
        EXPECT_EQ(navigator->GetStartLocation().getFullPathName().toStdString(), c.mStart) << c.mName;
        ASSERT_TRUE(CallSlot<void()>(*navigator, "OpenFileBrowser"));
        EXPECT_EQ(chooser->mOpened.back().mStart, c.mStart) << c.mName;
    }
}

TEST_F(NavigatorFixture, WithoutAnExistingDefaultPathTheToolkitChoosesTheStart)
{
    // The first entry is spelled out as std::string because the list's element type is deduced and
    // both entries must agree on it. The two entries are the two ways to lack a default path: no
    // attribute, or one that names a missing folder.
    for (const std::string& attributes :
         {std::string("param=\"0\""), "param=\"0\" default-path=\"" + mFolder.Path() + "/missing\""})
    {
        auto built = Build(attributes);
        ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
        ASSERT_TRUE(CallSlot<void(int)>(*navigator, "UseDefaultPath", 1));
        // Even with the default path asked for, the answer is the empty juce::File, whose full
        // path is the empty string the chooser records below.
        EXPECT_EQ(navigator->GetStartLocation(), juce::File()) << attributes;
        ASSERT_TRUE(CallSlot<void()>(*navigator, "OpenFileBrowser"));
        EXPECT_EQ(chooser->mOpened.back().mStart, "") << attributes;
    }
}

TEST_F(NavigatorFixture, AMissingSelectorIsLoggedOnceAndTheSlotsStillOpen)
{
    // Set up before the build, since the missing selector is reported while the GUI is being made
    // and the text is read right after it.
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\ngui debug\n");
    auto built = Build(Rooted() + R"( selector-name="nope")", R"(<label title="open" x="0" y="0" w="40" h="40"/>)");
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    EXPECT_EQ(Inside(*navigator).GetSelector(), nullptr);
    const std::string text = log.Text();
    std::size_t count = 0;
    // Each search starts one character past the previous hit, so every occurrence counts once and
    // the loop ends at npos. A repeated message would raise the count above 1.
    for (std::size_t at = text.find("Child nope not found"); at != std::string::npos;
         at = text.find("Child nope not found", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << text;
    ASSERT_TRUE(CallSlot<void()>(*navigator, "OpenFileBrowser"));
    EXPECT_EQ(chooser->mOpened.size(), 1u);
}

// A path that does not fit must be dropped, not cut short: no signal is sent and the parameter
// stays empty. The file really exists, so its length is the only ground for refusing it.
TEST_F(NavigatorFixture, APathTooLongForTheBlockIsRefusedWhole)
{
    fs::path deep = mRoot / "samples";
    // Adds 23-character folder names until the path has at least 300 characters, because Linux
    // limits a single name to 255 bytes. The selector test sees blocks of 256 bytes written, so
    // such a path cannot fit.
    while (deep.string().size() < 300)
        deep /= "folder_with_a_long_name";
    fs::create_directories(deep);
    const fs::path file = deep / "kick.wav";
    std::ofstream(file) << "x";
    auto built = Build(Rooted());
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    bool told = false;
    const auto a =
        Listen<void(const std::string&)>(*navigator, "FileChanged", [&](const std::string&) { told = true; });
    navigator->OpenFileBrowser(true);
    chooser->Answer({file});
    EXPECT_FALSE(told);
    EXPECT_TRUE(generator.mParams.at(0).mData.empty());
}

// A navigator without a parameter still tells its listeners what was chosen; it just makes no call
// on the instrument.
TEST_F(NavigatorFixture, WithoutParamNothingIsWritten)
{
    auto built = Build("default-path=\"" + (mRoot / "samples").string() + "\"");
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    std::string heard;
    const auto a =
        Listen<void(const std::string&)>(*navigator, "FileChanged", [&](const std::string& path) { heard = path; });
    navigator->OpenFileBrowser(true);
    // Leaves only calls caused by the answer to be seen by the check at the end.
    generator.mCalls.clear();
    chooser->Answer({mRoot / "samples" / "kick.wav"});
    EXPECT_EQ(heard, (mRoot / "samples" / "kick.wav").string());
    EXPECT_TRUE(generator.mCalls.empty());
}

// ---- Web browser placeholder --------------------------------------------------------------------------------

// No web engine is compiled into the toolkit the placeholder stands in for.
static_assert(JUCE_WEB_BROWSER == 0, "the web view placeholder loads no web engine");

// Runs once without the runtime folder and once with it. Either way the widget must look the same;
// only the remembered path and the log message differ.
TEST(WebBrowserPlaceholder, ChecksItsRuntimeFolderAndLoadsNothing)
{
    for (const bool present : {false, true})
    {
        logtest::TempDir data;
        // Points the program data folder at this round's temporary folder; it must be set before
        // the Resources instance is made.
        logtest::EnvGuard env("XDG_DATA_HOME", data.Path());
        if (present)
            fs::create_directories(data.Path() + "/Veloran/Shared/x64/webview2");
        logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\ngui error\n");
        // Drops an instance that may remain from earlier, so the one the build asks for is made
        // under the environment set above.
        CSingleton<Veloran::Resources>::DestroyInstance();
        MemoryGenerator generator;
        Built built(generator, kRows,
                    R"(<webbrowser title="web" x="0" y="0" w="200" h="100" bg-color="FF202020"/>)"
                    R"(<label title="sink" x="0" y="0" w="10" h="10"/>)");
        ASSERT_TRUE(built.mOk) << built.mBuilder.GetLastError();
        auto* web = built.Get<WebBrowser>("web");
        ASSERT_NE(web, nullptr);
        EXPECT_EQ(Inside(*web).GetRuntimeFolder().empty(), !present);
        const bool logged =
            log.Text().find("[WebBrowser] unable to find webview2 folder in ProgramData folder: " + data.Path() +
                            "/Veloran/Shared/x64/webview2") != std::string::npos;
        EXPECT_EQ(logged, !present);
        EXPECT_EQ(web->mText, "Loading...");
        // Nothing is embedded: no child view and no window of its own.
        EXPECT_EQ(web->getNumChildComponents(), 0);
        EXPECT_FALSE(web->isOnDesktop());
        // The element's own colour wins over the white of the placeholder.
        EXPECT_EQ(web->mBackgroundColour.getARGB(), 0xFF202020u);
        // Its signals can be connected to; they never fire.
        bool fired = false;
        // Listen returns an empty connection when no signal has that name, so connected() also
        // proves that the widget registered it.
        const auto a = Listen<void(const std::string&)>(*web, "newurl", [&](const std::string&) { fired = true; });
        EXPECT_TRUE(a.connected());
        // Lets the message loop run, so that a signal sent later from the loop would be noticed as
        // well.
        Pump(50);
        EXPECT_FALSE(fired);
        // Keeps later tests from getting an instance made for this round's temporary folder.
        CSingleton<Veloran::Resources>::DestroyInstance();
    }
}

// ---- Log console ------------------------------------------------------------------------------------------------

namespace
{
// Gives a line with the level in the fourth field and a closing newline, which makes it a line of
// its own in the document. Callers pad the level to seven characters: "debug  " and "x" give "| 12
// | T1 | gui | debug   | x".
std::string LineOf(const char* level, const std::string& text)
{
    return "| 12 | T1 | gui | " + std::string(level) + " | " + text + "\n";
}

int TokenOfLine(juce::CodeDocument& document, juce::CodeTokeniser& tokeniser, int line)
{
    juce::CodeDocument::Iterator source(document);
    int type = -1;
    while (source.getLine() <= line && !source.isEOF())
        type = tokeniser.readNextToken(source);
    return type;
}
} // namespace

TEST(LoggerConsole, ColoursEachLineByTheLastLevelItNames)
{
    MemoryGenerator generator;
    Built built(generator, kRows, R"(<logger_output title="console" x="0" y="0" w="300" h="120"/>)");
    ASSERT_TRUE(built.mOk) << built.mBuilder.GetLastError();
    auto* console = built.Get<LoggerOutputView>("console");
    ASSERT_NE(console, nullptr);
    console->WriteLine(LineOf("warning", "a warning"));
    console->WriteLine(LineOf("info   ", "an error was only mentioned"));
    console->WriteLine(LineOf("debug  ", "two lines,"));
    console->WriteLine("  the second without a level\n");
    // Moves the lines over at once, so the test need not run the message loop for the queued
    // update.
    console->Flush();
    struct Case
    {
        int mLine;
        const char* mType;
        std::uint32_t mColour;
    };
    const std::vector<Case> cases = {
        {0, "warning", 0xFFFFA500u}, {1, "error", 0xFFFF0000u}, {2, "debug", 0xFF0000FFu}, {3, "debug", 0xFF0000FFu}};
    const juce::CodeEditorComponent::ColourScheme scheme = LoggerOutputView::CodeTok().getDefaultColourScheme();
    for (const Case& c : cases)
    {
        // A new tokeniser for each case, so that no type is carried over from the previous
        // reading.
        LoggerOutputView::CodeTok tokeniser;
        const int type = TokenOfLine(Inside(*console).GetDocument(), tokeniser, c.mLine);
        // Guards the two lookups below, which use the type as an index into the scheme.
        ASSERT_GE(type, 0);
        EXPECT_EQ(scheme.types[type].name, c.mType) << c.mLine;
        EXPECT_EQ(scheme.types[type].colour.getARGB(), c.mColour) << c.mLine;
    }
}

TEST(LoggerConsole, ThreadsThatLogNeverWaitOnTheMessageThreadAndMemoryStaysBounded)
{
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\ngui debug\n");
    MemoryGenerator generator;
    Built built(generator, kRows, R"(<logger_output title="console" x="0" y="0" w="300" h="120"/>)");
    ASSERT_TRUE(built.mOk) << built.mBuilder.GetLastError();
    auto* console = built.Get<LoggerOutputView>("console");
    ASSERT_NE(console, nullptr);
    // The message thread (this one) is busy in the test: the threads finish all the same.
    constexpr int kThreads = 4;
    // Four threads with 1500 lines make 6000, while the queue holds 2000 and nothing empties it
    // meanwhile. If all of them reach the queue, 4000 are dropped; the check below asks only for
    // more than none.
    constexpr int kLines = 1500;
    std::vector<std::thread> threads;
    std::atomic<int> finished{0};
    // The thread number is copied because the loop variable changes while the threads run; the
    // counter can be shared by reference because all threads are joined before it goes away.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &finished] {
            for (int i = 0; i < kLines; ++i)
                VLOG("gui", kLogInfo, "line ", t, " ", i);
            ++finished;
        });
    // Blocks the message thread until the loggers are done. Were one of them to wait for the
    // message thread, neither could go on and the test would hang here.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(finished.load(), kThreads);
    EXPECT_GT(Inside(*console).GetDroppedLineCount(), 0u);
    // A full queue drops its oldest lines: the newest always arrives.
    VLOG("gui", kLogInfo, "the newest line");
    // Does not call Flush: the line has to arrive through the asynchronous update, which runs only
    // while messages are pumped.
    Pump(5000, [&] { return Inside(*console).GetDocument().getAllContent().contains("the newest line"); });
    EXPECT_GT(Inside(*console).GetDocument().getNumLines(), 1);
    // The extra one is the empty line that a CodeDocument keeps after a final newline.
    EXPECT_LE(Inside(*console).GetDocument().getNumLines(), LoggerOutputView::kMaxDocumentLines + 1);
    // A tighter bound than the document's own: nothing was flushed while the threads ran, so one
    // full queue of 2000 lines is the most that can have arrived.
    EXPECT_LE(static_cast<std::size_t>(Inside(*console).GetDocument().getNumLines()),
              LoggerOutputView::kMaxPendingLines + 1);
    EXPECT_TRUE(Inside(*console).GetDocument().getAllContent().contains("the newest line"));
}

TEST(LoggerConsole, TheLatestConsoleHearsTheLogAndTheFirstGoingLeavesIt)
{
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\ngui debug\n");
    MemoryGenerator generator;
    // Held by pointer so that the test can destroy it while the second console is still there.
    auto first =
        std::make_unique<Built>(generator, kRows, R"(<logger_output title="console" x="0" y="0" w="300" h="120"/>)");
    Built second(generator, kRows, R"(<logger_output title="console" x="0" y="0" w="300" h="120"/>)");
    ASSERT_TRUE(first->mOk && second.mOk);
    auto* old = first->Get<LoggerOutputView>("console");
    auto* latest = second.Get<LoggerOutputView>("console");
    VLOG("gui", kLogWarning, "for the latest");
    latest->Flush();
    // The old console is flushed too, so that a line still waiting in its queue could not pass for
    // one it was not given.
    old->Flush();
    EXPECT_TRUE(Inside(*latest).GetDocument().getAllContent().contains("for the latest"));
    EXPECT_FALSE(Inside(*old).GetDocument().getAllContent().contains("for the latest"));
    // The first console going does not take the log from the second.
    first.reset();
    VLOG("gui", kLogWarning, "still heard");
    latest->Flush();
    EXPECT_TRUE(Inside(*latest).GetDocument().getAllContent().contains("still heard"));
}

// Stresses the handover of the log's output: consoles register and go away while three threads
// keep writing. A logger that still used a destroyed console would show up here as a crash or a
// hang.
TEST(LoggerConsole, ConsolesComeAndGoWhileThreadsLog)
{
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\ngui debug\n");
    constexpr int kThreads = 3;
    constexpr int kLines = 3000;
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&running] {
            for (int i = 0; i < kLines; ++i)
                VLOG("gui", kLogInfo, "busy ", i);
            --running;
        });
    // Consoles are made and destroyed while the lines are handed over.
    MemoryGenerator generator;
    int rounds = 0;
    // Continues as long as a thread is logging and for at least five rounds, so consoles are made
    // and destroyed several times even if the threads finish early.
    while (running.load() > 0 || rounds < 5)
    {
        Built built(generator, kRows, R"(<logger_output title="console" x="0" y="0" w="300" h="120"/>)");
        ASSERT_TRUE(built.mOk);
        auto* console = built.Get<LoggerOutputView>("console");
        // More than one line means that a logged line and the empty one after it have arrived. The
        // second condition ends the wait once the threads are done, when no line may come any
        // more.
        Pump(2000, [&] { return Inside(*console).GetDocument().getNumLines() > 1 || running.load() == 0; });
        ++rounds;
    }
    for (std::thread& thread : threads)
        thread.join();
    // Nobody hears the log any more: a line now goes nowhere.
    VLOG("gui", kLogInfo, "after the last console");
    EXPECT_GE(rounds, 5);
}

TEST(LoggerConsole, AClickMovesWhereLaterLinesGo)
{
    MemoryGenerator generator;
    Built built(generator, kRows, R"(<logger_output title="console" x="0" y="0" w="300" h="120"/>)");
    ASSERT_TRUE(built.mOk);
    auto* console = built.Get<LoggerOutputView>("console");
    console->WriteLine(LineOf("info   ", "first"));
    console->WriteLine(LineOf("info   ", "second"));
    console->Flush();
    built.Show();
    // Puts the caret at the start of the second line; false means that no text is selected on the
    // way, so the next insertion replaces nothing.
    Inside(*console).GetEditor().moveCaretTo(juce::CodeDocument::Position(Inside(*console).GetDocument(), 1, 0), false);
    console->WriteLine(LineOf("info   ", "third"));
    console->Flush();
    EXPECT_TRUE(Inside(*console).GetDocument().getLine(1).contains("third"));
}

// ---- Picture ---------------------------------------------------------------------------------------------------

TEST(ToolsPicture, Family)
{
    logtest::TempDir data;
    logtest::EnvGuard env("XDG_DATA_HOME", data.Path());
    CSingleton<Veloran::Resources>::DestroyInstance();
    MemoryGenerator generator;
    // Gives the navigator's param="0" below a parameter to work on.
    generator.mParams[0] = MakeParam("path", 0.0f, 0.0f, 0, FileNavigator::kPathBlockSize);
    Built built(generator, kRows,
                R"(<webbrowser title="web" x="10" y="10" w="180" h="80" text-color="FF303030"/>)"
                R"(<file_navigator title="nav" x="200" y="10" w="190" h="80" param="0" bg-color="FF3A4660">)"
                R"(<label title="open" x="10" y="20" w="170" h="40" bg-color="FF6B8BD0" text="Open..."/>)"
                R"(</file_navigator>)"
                R"(<logger_output title="console" x="10" y="100" w="380" h="90"/>)",
                400, 200);
    ASSERT_TRUE(built.mOk) << built.mBuilder.GetLastError();
    auto* console = built.Get<LoggerOutputView>("console");
    // One line for each of four levels, to show four colours in the picture. The texts name no
    // level themselves, since the last name in a line decides its colour.
    console->WriteLine(LineOf("info   ", "editor opened"));
    console->WriteLine(LineOf("warning", "preset without tags"));
    console->WriteLine(LineOf("error  ", "sample not found"));
    console->WriteLine(LineOf("debug  ", "voice 3 started"));
    // The lines must be in the document before the snapshot, as no message loop runs in between.
    console->Flush();
    // Sets background and font explicitly, so that the picture does not hang on the editor's
    // defaults for them.
    Inside(*console).GetEditor().setColour(juce::CodeEditorComponent::backgroundColourId, juce::Colours::white);
    Inside(*console).GetEditor().setFont(built.mRoot->mFont.withHeight(12.0f));
    built.mRoot->mBackgroundColour = juce::Colour(0xFFD8DCE4u);
    EXPECT_TRUE(MatchesGolden(Snapshot(*built.mRoot), "tools"));
    CSingleton<Veloran::Resources>::DestroyInstance();
}
