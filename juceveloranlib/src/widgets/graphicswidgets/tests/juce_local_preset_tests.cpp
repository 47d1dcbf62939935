// The local preset manager built from GUI XML: its folders and lists (the
// installation's only read, the user's in the user data folder), saves and
// loads between targets, damaged files that change nothing and leave the
// other presets usable, removal, and the MSEG preset browser it drives.

#include "GraphicsWidgetsTestSupport.h"
#include "juceveloranlib/src/widgets/graphicswidgets/LocalPresetManager.h"
#include "juceveloranlib/src/widgets/graphicswidgets/tests/Inside.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace GraphicsWidgetsTest;
using JVL::LocalPresetManager;
using Veloran::Inside;
namespace fs = std::filesystem;

namespace
{
// Two envelopes of the same layout (attack, release, shape data) and one
// data parameter that names the preset shown for the first.
constexpr std::uint32_t kAttack1 = 1;
// These numbers key the generator's parameters and differ from the ids inside a preset file. A
// file's ids count the controlled params of a block from 0, so id 0 is the attack, 1 the release
// and 2 the shape, whichever envelope is the target.
constexpr std::uint32_t kRelease1 = 2;
constexpr std::uint32_t kShape1 = 3;
constexpr std::uint32_t kAttack2 = 4;
constexpr std::uint32_t kRelease2 = 5;
constexpr std::uint32_t kShape2 = 6;
// The preset name travels as the bytes of a data parameter, without a closing null: the tests
// store 'W', 'a', 'r', 'm' and expect "Warm".
constexpr std::uint32_t kName1 = 7;
constexpr std::uint32_t kTarget = 8;

// Targets are the controlled-blocks in document order: target 0 is the first envelope, target 1
// the second. Make edits a copy of this text by searching for "Presets/Env" and for the first
// space, so the path must keep that spelling and the tag name must be followed by a space.
const std::string kManager =
    R"(<localpresetmanager title="Envelopes" extension="env" path="Presets/Env" handler="Mseg" history-description="Envelope">
  <controlled-block preset-name-param="Env 1 Name">
    <controlled param="Attack 1"/>
    <controlled param="Release 1"/>
    <controlled param="Shape 1"/>
  </controlled-block>
  <controlled-block>
    <controlled param="Attack 2"/>
    <controlled param="Release 2"/>
    <controlled param="Shape 2"/>
  </controlled-block>
</localpresetmanager>
)";

// Every entry below the folder with its size: what a write would change.
std::string Listing(const fs::path& folder)
{
    std::vector<std::string> lines;
    std::error_code error;
    // The error_code overloads keep a missing folder from throwing: the iterator then equals the
    // end and the listing is empty.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        lines.push_back(it->path().lexically_relative(folder).string() +
                        (it->is_regular_file() ? " " + std::to_string(it->file_size()) : std::string("/")));
    // Directory iteration has no specified order, so two listings can be compared as text only
    // after sorting.
    std::sort(lines.begin(), lines.end());
    std::ostringstream out;
    for (const std::string& line : lines)
        out << line << "\n";
    return out.str();
}

std::string Slurp(const fs::path& path)
{
    // Binary mode gives the bytes as they are on disk. A file that cannot be opened reads as an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& path, const std::string& text)
{
    // The parents are made first because an ofstream does not create folders. This also lets a
    // name such as "Pads/Warm.env" bring its subfolder with it.
    fs::create_directories(path.parent_path());
    // The temporary stream truncates an existing file and closes at the end of the statement, so
    // the text is on disk before the next call and a test can rewrite one file again and again.
    std::ofstream(path, std::ios::binary) << text;
}

std::string PresetFile(const std::string& flag, const std::vector<std::string>& params)
{
    // The strings in params are the raw attributes of one param node apiece, and the size node
    // gets their count, so a file built here agrees with itself. With flag "User" and one entry
    // `id="0" value="0.5"` it holds a protection node, nb-params="1" and one param node.
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n";
    // An empty flag leaves the protection node out altogether, which is how the tests make an
    // unmarked file.
    if (!flag.empty())
        xml += "<protection flag=\"" + flag + "\"/>\n";
    xml += "<size nb-params=\"" + std::to_string(params.size()) + "\"/>\n";
    for (const std::string& param : params)
        xml += "<param " + param + "/>\n";
    return xml + "</rootnode>\n";
}

// A damaged preset file and the error it gives.
struct DamagedFile
{
    const char* name;
    std::string text;
    // The code GetLastError must return after the file was refused.
    std::int32_t error;
};

std::string MsegBrowser(int presets)
{
    // The presets argument is the number of preset buttons declared. It has to match the presets
    // that the manager lists when it is created, so callers count their files and pass the total.
    std::string xml =
        R"(<msegpresetbrowser title="Mseg" x="10" y="100" w="380" h="40" bg-color="FF23262B" param="Target">)";
    xml += R"(<label title="Mseg_ScrollLeft" x="0" y="5" w="30" h="30"/>)";
    xml += R"(<label title="Mseg_ScrollRight" x="350" y="5" w="30" h="30"/>)";
    // The slots are 70 wide and 78 apart: the first stands at x = 40, the second at 40 + 78 = 118.
    for (int i = 1; i <= 2; ++i)
        xml += "<label title=\"Mseg_Slot" + std::to_string(i) + "\" x=\"" + std::to_string(40 + (i - 1) * 78) +
               "\" y=\"5\" w=\"70\" h=\"30\"/>";
    for (int i = 1; i <= presets; ++i)
        xml += "<label title=\"Mseg_Preset" + std::to_string(i) + "\" x=\"0\" y=\"0\" w=\"70\" h=\"30\" " +
               "bg-color=\"FF46C6F5\" text=\"P" + std::to_string(i) + "\"" + kFont + "/>";
    return xml + "</msegpresetbrowser>\n" + MessagePopupXml();
}

// A resources folder of the test's own (the fonts stay the build's).
struct ResourcesFolder
{
    // fresh: what an earlier run or the test left there goes.
    explicit ResourcesFolder(bool fresh = true)
    {
        // The folder carries the running test's name, so tests do not share files, while two of
        // these objects inside one test mean the same folder. current_test_info() is null outside
        // a running test, so the object must be made within one.
        mScratch = fs::path(PICTURE_OUTPUT_DIR) / "scratch" / "localpresets" /
                   testing::UnitTest::GetInstance()->current_test_info()->name();
        if (fresh)
            fs::remove_all(mScratch);
        // Only "resources" is made. The user data folder is left absent, so a test can check that
        // it appears with the first save and not before.
        fs::create_directories(mScratch / "resources");
    }
    // The resources folder the builder gives the manager.
    std::string Resources() const { return (mScratch / "resources").string() + "/"; }
    // The installation's preset folder, and the one in the user's data folder.
    fs::path Folder() const { return mScratch / "resources" / "Presets" / "Env"; }
    fs::path UserData() const { return mScratch / "data"; }
    // "User" is the subfolder that the manager appends to the preset path of the declaration, here
    // below the user's data folder.
    fs::path UserFolder() const { return UserData() / "Presets" / "Env" / "User"; }
    fs::path mScratch;
};

// ResourcesFolder is the first base, so the scratch folder is in place before the Editor part is
// constructed.
struct LocalEditor : ResourcesFolder, Editor
{
    // Pass false when the test has already written presets through a ResourcesFolder of its own;
    // the default would delete them before the manager could list them.
    explicit LocalEditor(bool fresh = true) : ResourcesFolder(fresh)
    {
        auto& params = mGenerator.mParams;
        // Values and defaults differ on purpose. The release is at 0.4 with a default of 0.3, so a
        // test can tell a parameter that was reset from one that was left alone.
        params[kAttack1] = MakeParam("Attack 1", 0.2f, 0.1f);
        params[kRelease1] = MakeParam("Release 1", 0.4f, 0.3f);
        params[kShape1] = MakeParam("Shape 1", 0.0f, 0.0f, 0, 4);
        params[kShape1].mData = {1, 2, 3, 4};
        params[kAttack2] = MakeParam("Attack 2", 0.6f, 0.1f);
        params[kRelease2] = MakeParam("Release 2", 0.8f, 0.3f);
        params[kShape2] = MakeParam("Shape 2", 0.0f, 0.0f, 0, 4);
        // The second shape starts with other bytes than the first, so a load from one envelope
        // into the other is visible in the data too.
        params[kShape2].mData = {9, 9, 9, 9};
        params[kName1] = MakeParam("Env 1 Name", 0.0f, 0.0f, 0, 16);
        params[kTarget] = MakeParam("Target", 0.0f, 0.0f, 3);
        // Both folders must be set before Build, since the manager is created there and lists its
        // presets at creation. Both strings end in a slash.
        mBuilder->GetBuildContext().mResourcesFolder = Resources();
        mBuilder->GetBuildContext().mUserFolder = UserData().string() + "/";
    }
    // attributes: more of the declaration's; path: its preset path.
    LocalPresetManager* Make(int buttons = 0, const std::string& attributes = {},
                             const std::string& path = "Presets/Env")
    {
        std::string manager = kManager;
        // The 11 is the length of "Presets/Env". The path is replaced before attributes are
        // inserted, so the search sees only the original declaration.
        manager.replace(manager.find("Presets/Env"), 11, path);
        // The first space follows the tag name, so extra attributes land before the title:
        // `verbose-save="1"` gives `<localpresetmanager  verbose-save="1" title=...`. With no
        // attributes just a blank is added, which XML ignores.
        manager.insert(manager.find(' '), " " + attributes);
        // A null return means that the build failed; the callers print editor.Error() to show why.
        if (!Build(MsegBrowser(buttons), manager))
            return nullptr;
        return Action<LocalPresetManager>("Envelopes");
    }
    float Value(std::uint32_t id) { return mGenerator.mParams[id].mValue; }
    std::vector<std::uint8_t> Data(std::uint32_t id) { return mGenerator.mParams[id].mData; }
};
} // namespace

TEST(LocalPresetManager, ListsFactoryThenUserPresetsWithDefaultFirstAndOnlyItsExtension)
{
    // The folders exist before the editor is built, as an installation has them.
    ResourcesFolder scratch;
    const fs::path folder = scratch.mScratch / "resources" / "Presets" / "Env";
    // "notes.txt" and "Upper.ENV" must both be missing from the list: the extension is compared
    // with its case.
    for (const char* name : {"Soft.env", "Default.env", "Attack.env", "notes.txt", "Upper.ENV"})
        Write(folder / "Factory" / name, PresetFile("Factory", {}));
    // A preset in a subfolder stays out of the list here, because the declaration does not set
    // show-subfolders.
    Write(folder / "Factory" / "Pads" / "Warm.env", PresetFile("Factory", {}));
    for (const char* name : {"Mine.env", "Default.env", "Another.env"})
        Write(scratch.UserFolder() / name, PresetFile("User", {}));
    LocalEditor editor(false);
    // Six buttons for three factory and three user presets; the ignored files do not count.
    LocalPresetManager* manager = editor.Make(6);
    ASSERT_NE(manager, nullptr) << editor.Error();
    EXPECT_EQ(manager->GetFactoryPresets(), (std::vector<std::string>{"Default", "Attack", "Soft"}));
    EXPECT_EQ(manager->GetUserPresets(), (std::vector<std::string>{"Another", "Default", "Mine"}))
        << "Default comes first only among the factory presets";
    EXPECT_EQ(manager->GetPresetCount(), 6u);
    // One index runs over both lists, factory first: 0 to 2 are Default, Attack and Soft, so 3 is
    // the first user preset.
    EXPECT_EQ(manager->GetPresetName(3), "Another");
    // An index past the end gives an empty name and sets the last error, which the next two checks
    // read.
    EXPECT_EQ(manager->GetPresetNameFromIdx(6), "");
    EXPECT_EQ(Inside(*manager).GetLastError(), LocalPresetManager::kFileNotFound);
    EXPECT_EQ(manager->GetErrorMessage(), "File not found.");
}

// The user's presets and an older version's ones saved inside the
// installation make one list; the user folder's file wins a shared name.
TEST(LocalPresetManager, AnOlderVersionsUserPresetsInTheInstallationAreListedBesideTheUsersOwn)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> installed; // in the installation's "User"
        std::vector<std::string> user;      // in the user folder
        std::string attributes;
        std::vector<std::string> listed;
    };
    const std::vector<Case> cases = {
        {"only older ones", {"Old"}, {}, "", {"Old"}},
        {"only the user's", {}, {"Mine"}, "", {"Mine"}},
        {"sorted as one list", {"Old", "Zed"}, {"Mine"}, "", {"Mine", "Old", "Zed"}},
        {"a shared name once", {"Both", "Old"}, {"Both"}, "", {"Both", "Old"}},
        {"subfolders after the top level",
         {"Old", "Pads/Warm", "Pads/Both"},
         {"Mine", "Pads/Cold", "Keys/Bell", "Pads/Both"},
         R"(show-subfolders="1")",
         {"Mine", "Old", "Keys/Bell", "Pads/Both", "Pads/Cold", "Pads/Warm"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ResourcesFolder scratch;
        // A single factory preset takes index 0, so entry j of the user list is preset 1 + j in
        // the loads below.
        Write(scratch.Folder() / "Factory" / "Default.env", PresetFile("Factory", {}));
        // The value tells the two sources apart: files of the installation set the attack to 0.11,
        // files of the user folder to 0.77.
        for (const std::string& name : c.installed)
            Write(scratch.Folder() / "User" / (name + ".env"), PresetFile("User", {"id=\"0\" value=\"0.11\""}));
        for (const std::string& name : c.user)
            Write(scratch.UserFolder() / (name + ".env"), PresetFile("User", {"id=\"0\" value=\"0.77\""}));
        LocalEditor editor(false);
        // The MSEG browser has one button per preset of the listing made at
        // creation, which holds the top level only; subfolders join at the
        // next refresh.
        const auto topLevel = std::count_if(c.listed.begin(), c.listed.end(), [](const std::string& name) {
            return name.find('/') == std::string::npos;
        });
        // One button for the factory preset plus the names without a slash. In the last case six
        // names are listed but only "Mine" and "Old" are at the top level, so three buttons are
        // declared.
        LocalPresetManager* manager = editor.Make(static_cast<int>(1 + topLevel), c.attributes);
        ASSERT_NE(manager, nullptr) << editor.Error();
        manager->Refresh();
        EXPECT_EQ(manager->GetFactoryPresets(), std::vector<std::string>{"Default"});
        EXPECT_EQ(manager->GetUserPresets(), c.listed);
        for (std::size_t j = 0; j < c.listed.size(); ++j)
        {
            const std::string& name = c.listed[j];
            // A name present in both places counts as the user's. "Both" must therefore load 0.77,
            // which shows that the user's file is opened and not merely that the name is listed
            // once.
            const bool users = std::find(c.user.begin(), c.user.end(), name) != c.user.end();
            ASSERT_TRUE(manager->LoadPreset(1 + j, 0)) << name << ": " << Inside(*manager).GetLastErrorDetail();
            EXPECT_FLOAT_EQ(editor.Value(kAttack1), users ? 0.77f : 0.11f) << name;
        }
    }
}

// Opening the editor makes nothing anywhere; a save goes to the user folder,
// made then, even when the installation cannot be written; nothing in the
// installation is ever changed or removed.
TEST(LocalPresetManager, SavesGoToTheUserFolderAndTheInstallationIsOnlyRead)
{
    ResourcesFolder scratch;
    // The file has no protection flag, so a refusal to remove it later can come only from where it
    // lies.
    Write(scratch.Folder() / "Factory" / "Default.env", PresetFile("", {"id=\"0\" value=\"0.5\""}));
    Write(scratch.Folder() / "User" / "Old.env", PresetFile("User", {"id=\"0\" value=\"0.11\""}));
    const fs::path resources = scratch.mScratch / "resources";
    // Taken before the permissions change. The listing holds names and sizes but no permissions,
    // so the later comparisons are not upset by the change.
    const std::string before = Listing(resources);
    // Read-only as a system-wide install is (root writes anyway: the listing checks).
    for (const fs::path& folder :
         {resources / "Presets", scratch.Folder(), scratch.Folder() / "Factory", scratch.Folder() / "User"})
        fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    // Gives the owner's rights back when the test ends, also when a failed ASSERT returns early.
    // Without it the next run could not clear its scratch folder.
    struct Restore
    {
        fs::path mFolder;
        ~Restore()
        {
            std::error_code error;
            // The walk visits a folder before its contents, so rights are restored before the
            // iterator goes deeper. The root itself is not visited, but its permissions were not
            // changed either.
            for (fs::recursive_directory_iterator it(mFolder, error), end; !error && it != end; it.increment(error))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
        }
    } restore{resources};

    LocalEditor editor(false);
    LocalPresetManager* manager = editor.Make(2);
    ASSERT_NE(manager, nullptr) << editor.Error();
    EXPECT_EQ(Listing(resources), before) << "opening makes nothing in the installation";
    EXPECT_FALSE(fs::exists(editor.UserData())) << "nor in the user's folder";
    // The path is known, with its closing slash, although the folder does not exist yet.
    EXPECT_EQ(Inside(*manager).GetUserPresetPath(), editor.UserFolder().string() + "/");
    EXPECT_EQ(manager->GetUserPresets(), std::vector<std::string>{"Old"});

    // "Save As".
    ASSERT_TRUE(manager->SavePreset("Pluck", 0, true)) << Inside(*manager).GetLastErrorDetail();
    EXPECT_TRUE(fs::is_regular_file(editor.UserFolder() / "Pluck.env"));
    EXPECT_EQ(manager->GetUserPresets(), (std::vector<std::string>{"Old", "Pluck"}));
    // An older version's name is taken for "Save As"; "Save" puts the user's own before it.
    EXPECT_FALSE(manager->SavePreset("Old", 0, true));
    EXPECT_EQ(Inside(*manager).GetLastError(), LocalPresetManager::kPresetAlreadyExists);
    ASSERT_TRUE(manager->SavePreset("Old", 0, false)) << Inside(*manager).GetLastErrorDetail();
    // The list looks the same as before the save because a shared name shows once. Only the path,
    // checked next, tells that "Old" now comes from the user folder.
    EXPECT_EQ(manager->GetUserPresets(), (std::vector<std::string>{"Old", "Pluck"}));
    EXPECT_EQ(manager->GetPresetPathFromIdx(1), (editor.UserFolder() / "Old.env").string());

    // Removing: the user's "Old" goes and the older one shows again; nothing of the installation goes.
    ASSERT_TRUE(manager->RemovePreset(1)) << Inside(*manager).GetLastErrorDetail();
    // With the user's copy gone, index 1 names the installation's file again, so the next removal
    // meets a different file under the same index.
    EXPECT_EQ(manager->GetPresetPathFromIdx(1), (scratch.Folder() / "User" / "Old.env").string());
    EXPECT_FALSE(manager->RemovePreset(1));
    // The file is flagged "User", yet it stays: for a file in the installation its place decides,
    // and the error differs from the one for factory presets.
    EXPECT_EQ(Inside(*manager).GetLastError(), LocalPresetManager::kCannotWriteFile);
    EXPECT_FALSE(manager->RemovePreset(0)) << "a factory file without a flag";
    EXPECT_EQ(Inside(*manager).GetLastError(), LocalPresetManager::kFactoryRemovalForbidden);
    EXPECT_EQ(Listing(resources), before);

    // Without a user data folder nothing can be saved, and nothing is made.
    fs::remove_all(editor.UserData());
    // An empty folder leaves the manager no place to write. The save must then fail instead of
    // falling back to the installation, which the last listing confirms.
    manager->SetUserFolder({});
    EXPECT_FALSE(manager->SavePreset("Pluck", 0, false));
    EXPECT_EQ(Inside(*manager).GetLastError(), LocalPresetManager::kCannotCreateFile);
    EXPECT_FALSE(fs::exists(editor.UserData()));
    EXPECT_EQ(Listing(resources), before);
}

TEST(LocalPresetManager, APresetPathThatWouldLeaveTheUserFolderSavesNothing)
{
    // "Presets/../../Out" looks as if it starts inside, but "Presets/.." cancels out and leaves
    // "../Out". "." names the user folder itself and is the one path here that is accepted.
    for (const std::string path : {"../Out", "/tmp/Out", "Presets/../../Out", "."})
    {
        LocalEditor editor;
        LocalPresetManager* manager = editor.Make(0, {}, path);
        ASSERT_NE(manager, nullptr) << editor.Error();
        // A refused path shows as an empty user preset path, and the save below then fails. For
        // "." the presets go straight to "User" below the data folder.
        EXPECT_EQ(Inside(*manager).GetUserPresetPath(), path == "." ? editor.UserData().string() + "/User/" : "")
            << path;
        EXPECT_EQ(manager->SavePreset("Mine", 0, false), path == ".") << path;
        // This is where "../Out" would lead from the data folder: data/../Out is Out beside it in
        // the scratch folder.
        EXPECT_FALSE(fs::exists(editor.mScratch / "Out" / "User" / "Mine.env")) << path;
    }
}

TEST(LocalPresetManager, APresetSavedFromOneTargetLoadsIntoTheOtherAsOneUndoableStep)
{
    LocalEditor editor;
    LocalPresetManager* manager = editor.Make();
    ASSERT_NE(manager, nullptr) << editor.Error();
    ASSERT_TRUE(manager->SavePreset("Pluck", 0, true)) << Inside(*manager).GetLastErrorDetail();
    const fs::path file = editor.UserFolder() / "Pluck.env";
    const std::string text = Slurp(file);
    EXPECT_NE(text.find("<protection flag=\"User\""), std::string::npos) << text;
    EXPECT_NE(text.find("<size nb-params=\"3\""), std::string::npos) << text;
    // The first shape holds the bytes 1, 2, 3, 4, which are "AQIDBA==" in Base64. Id 2 is its
    // position in the block, not kShape1.
    EXPECT_NE(text.find("id=\"2\" value=\"AQIDBA==\""), std::string::npos) << "data in Base64: " << text;
    // Any other file left in the folder after the save would fail here.
    for (const auto& entry : fs::directory_iterator(editor.UserFolder()))
        EXPECT_EQ(entry.path().filename(), "Pluck.env") << "no temporary file is left";
    EXPECT_EQ(manager->GetUserPresets(), std::vector<std::string>{"Pluck"});
    // Saving also makes the preset the one shown for the target it was saved from.
    EXPECT_EQ(manager->GetTargetPresetNames()[0], "Pluck");

    // Drops what was recorded up to now, so the comparison below sees the load alone.
    editor.mPresets.mUndo.mCalls.clear();
    // Preset 0 goes into target 1. The ids in the file are positions in a block, so values taken
    // from the first envelope fit the second one.
    ASSERT_TRUE(manager->LoadPreset(0, 1)) << Inside(*manager).GetLastErrorDetail();
    EXPECT_FLOAT_EQ(editor.Value(kAttack2), 0.2f);
    EXPECT_FLOAT_EQ(editor.Value(kRelease2), 0.4f);
    EXPECT_EQ(editor.Data(kShape2), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    // The step's text is the history-description followed by the preset's name. The three
    // parameters change inside one begin and end, so a single undo takes the whole load back.
    EXPECT_EQ(editor.mPresets.mUndo.mCalls, (std::vector<std::string>{"begin 'Envelope Pluck' 0", "end 0"}));
    EXPECT_EQ(Inside(*manager).GetCurrentTarget(), 1u);
    EXPECT_EQ(manager->GetTargetPresetNames()[1], "Pluck");

    // The same name again: refused when asked, replaced otherwise.
    EXPECT_FALSE(manager->SavePreset("Pluck", 0, true));
    EXPECT_EQ(manager->GetErrorMessage(), "Preset already existing. Please choose another name.");
    EXPECT_TRUE(manager->SavePreset("Pluck", 1, false));
}

TEST(LocalPresetManager, SavesUnderACommaLocaleWritePointsAndLoadAgain)
{
    // Copied into a string at once, because the storage that setlocale returns may be overwritten
    // by the next call.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // A failed setlocale returns null and leaves the locale as it was, so skipping here needs no
    // restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    // The locale belongs to the whole process. It is put back on every way out, so later tests do
    // not read or write numbers with a comma.
    struct Restore
    {
        ~Restore() { std::setlocale(LC_NUMERIC, mName.c_str()); }
        std::string mName;
    } restore{previous};

    LocalEditor editor;
    // The attack shows 0..200; the release is a list of three items.
    editor.mGenerator.mParams[kAttack1].mMapping.SetRange(0.0f, 200.0f);
    editor.mGenerator.mParams[kRelease1].mItems = 3;
    // With three items the normalised 0.4 falls on the second one, so the readable value in the
    // file must be "Mid".
    editor.mGenerator.mParams[kRelease1].mItemTexts = {"Soft", "Mid", "Hard"};
    LocalPresetManager* manager = editor.Make(0, "verbose-save=\"1\"");
    ASSERT_NE(manager, nullptr) << editor.Error();
    ASSERT_TRUE(manager->SavePreset("Comma", 0, true)) << Inside(*manager).GetLastErrorDetail();
    const std::string text = Slurp(editor.UserFolder() / "Comma.env");
    // 0.2 of the range 0 to 200 is 40. Under this locale the C library's own formatting would
    // write "40,000000", so the point shows that the save does not depend on it.
    EXPECT_NE(text.find(R"(param-name="Attack 1" mapped-value="40.000000" id="0" value="0.200000")"), std::string::npos)
        << text;
    EXPECT_NE(text.find(R"(param-name="Release 1" mapped-value="Mid" id="1" value="0.400000")"), std::string::npos)
        << text;
    // The search begins at the shape, the last param of the block, so it covers the rest of the
    // file.
    EXPECT_EQ(text.find("mapped-value", text.find("Shape 1")), std::string::npos) << "none for data: " << text;

    // The load runs under the same locale: a reader that expected a comma would stop at the point
    // and take 0.200000 as 0.
    ASSERT_TRUE(manager->LoadPreset(0, 1))
        << manager->GetErrorMessage() << " " << Inside(*manager).GetLastErrorDetail();
    EXPECT_FLOAT_EQ(editor.Value(kAttack2), 0.2f);
    EXPECT_FLOAT_EQ(editor.Value(kRelease2), 0.4f);
}

TEST(LocalPresetManager, LoadPreviousStepsBackAndFailsForAnIndexBeyondTheLists)
{
    ResourcesFolder scratch;
    for (const char* name : {"A", "B", "C"})
        Write(scratch.UserFolder() / (std::string(name) + ".env"), PresetFile("User", {}));
    LocalEditor editor(false);
    LocalPresetManager* manager = editor.Make(3);
    ASSERT_NE(manager, nullptr) << editor.Error();
    ASSERT_EQ(manager->GetPresetCount(), 3u);

    // The steps share one manager and their removals last, so their order matters: the third
    // leaves only "A", and the fourth removes that too.
    struct Step
    {
        const char* name;
        std::size_t loadFirst;   // loaded before the slot runs
        std::size_t removeAfter; // presets removed from the end after that load
        std::size_t current;
        std::int32_t error;
    };
    // Stepping back from 0 wraps to the last of three presets, index 2. When the step fails, the
    // current index stays where the first load put it: 2 in the third step and 0 in the fourth.
    const Step steps[] = {
        {"from 0 to the last", 0, 0, 2, LocalPresetManager::kNoError},
        {"one back", 2, 0, 1, LocalPresetManager::kNoError},
        // Two removed behind index 2: index 1 names nothing any more.
        {"beyond the lists after a deletion", 2, 2, 2, LocalPresetManager::kFileNotFound},
        {"no presets at all", 0, 1, 0, LocalPresetManager::kFileNotFound},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(manager->LoadPreset(step.loadFirst, 0)) << Inside(*manager).GetLastErrorDetail();
        // Removing from the end keeps the lower indices valid while the loop runs. In the third
        // step "C" and then "B" go.
        for (std::size_t i = 0; i < step.removeAfter; ++i)
            ASSERT_TRUE(manager->RemovePreset(manager->GetPresetCount() - 1));
        // The slot returns nothing, so its outcome is read from the current index and the last
        // error.
        CallSlot<void()>(*manager, "LoadPrevious");
        EXPECT_EQ(Inside(*manager).GetCurrentPreset(), step.current);
        EXPECT_EQ(Inside(*manager).GetLastError(), step.error) << Inside(*manager).GetLastErrorDetail();
    }
}

TEST(LocalPresetManager, NamesThatWouldLeaveTheUserFolderAreRefusedAndSubfoldersTakeTheirPresets)
{
    LocalEditor editor;
    LocalPresetManager* manager = editor.Make();
    ASSERT_NE(manager, nullptr) << editor.Error();
    // The length 5 keeps the embedded null and the "x" behind it; without it the string would end
    // at "nul" and be a valid name. "Pads//Warm" and "Pads/" are refused for their empty part.
    for (const std::string& name : std::vector<std::string>{"", ".", "..", "../escape", "Pads/../../escape", "/escape",
                                                            "Pads//Warm", "Pads/", "a\\b", std::string("nul\0x", 5)})
    {
        EXPECT_FALSE(manager->SavePreset(name, 0, false)) << name;
        EXPECT_EQ(Inside(*manager).GetLastError(), LocalPresetManager::kInvalidFileName) << name;
    }
    // The place "../escape" would lead to, one level above "User"; the next line checks the same
    // for "/escape".
    EXPECT_FALSE(fs::exists(editor.UserFolder().parent_path() / "escape.env"));
    EXPECT_FALSE(fs::exists("/escape.env"));
    // A name below a subfolder of the user folder is saved there once that
    // folder exists.
    EXPECT_FALSE(manager->SavePreset("Pads/Warm", 0, false));
    // The name itself is accepted, so the error is not kInvalidFileName: the save does not make
    // the missing subfolder.
    EXPECT_EQ(Inside(*manager).GetLastError(), LocalPresetManager::kCannotCreateFile);
    EXPECT_NE(Inside(*manager).GetLastErrorDetail().find("Failed to save preset "), std::string::npos)
        << Inside(*manager).GetLastErrorDetail();
    fs::create_directories(editor.UserFolder() / "Pads");
    EXPECT_TRUE(manager->SavePreset("Pads/Warm", 0, false)) << Inside(*manager).GetLastErrorDetail();
    EXPECT_TRUE(fs::is_regular_file(editor.UserFolder() / "Pads" / "Warm.env"));
    // The declaration has two blocks, so targets 0 and 1 exist. The name is good, and the refusal
    // comes from the target alone.
    EXPECT_FALSE(manager->SavePreset("Fine", 5, false)) << "no such target";
    EXPECT_EQ(Inside(*manager).GetLastError(), LocalPresetManager::kCannotCreateFile);
}

// Each damaged file is refused whole: no parameter moves, the error says
// why, and the good preset beside it still loads.
TEST(LocalPresetManager, ADamagedFileChangesNothingAndTheOthersStillLoad)
{
    // The code depends on how the file fails: broken XML or bad contents give kCorruptedFile, an
    // empty file or one without a rootnode gives kCannotOpenFile. In "bad base64" two good values
    // stand before the bad one, so a loader that applied values while reading would be caught by
    // the attack moving from 0.2 to 0.5.
    const std::vector<DamagedFile> cases = {
        {"not xml", "<rootnode><size", LocalPresetManager::kCorruptedFile},
        {"no rootnode", "<?xml version=\"1.0\"?><other/>", LocalPresetManager::kCannotOpenFile},
        {"no size", "<rootnode><param value=\"0.5\"/></rootnode>", LocalPresetManager::kCorruptedFile},
        {"size without count", "<rootnode><size/></rootnode>", LocalPresetManager::kCorruptedFile},
        {"bad base64",
         PresetFile("User", {"id=\"0\" value=\"0.5\"", "id=\"1\" value=\"0.5\"", "id=\"2\" value=\"A*==\""}),
         LocalPresetManager::kCorruptedFile},
        {"not a number", PresetFile("User", {"id=\"0\" value=\"abc\""}), LocalPresetManager::kCorruptedFile},
        {"nan", PresetFile("User", {"id=\"0\" value=\"nan\""}), LocalPresetManager::kCorruptedFile},
        {"no value", PresetFile("User", {"id=\"0\""}), LocalPresetManager::kCorruptedFile},
        {"empty file", "", LocalPresetManager::kCannotOpenFile},
    };
    LocalEditor editor;
    LocalPresetManager* manager = editor.Make();
    ASSERT_NE(manager, nullptr) << editor.Error();
    Write(editor.UserFolder() / "Good.env",
          PresetFile("User", {"id=\"0\" value=\"0.9\"", "id=\"1\" value=\"0.7\"", "id=\"2\" value=\"BQYHCA==\""}));
    for (const DamagedFile& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The same name is rewritten in every round. Sorted, "Bad" is preset 0 and "Good" is
        // preset 1.
        Write(editor.UserFolder() / "Bad.env", c.text);
        manager->Refresh();
        ASSERT_EQ(manager->GetUserPresets(), (std::vector<std::string>{"Bad", "Good"}));
        EXPECT_FALSE(manager->LoadPreset(0, 0));
        EXPECT_EQ(Inside(*manager).GetLastError(), c.error) << Inside(*manager).GetLastErrorDetail();
        EXPECT_NE(Inside(*manager).GetLastErrorDetail().find("Bad.env"), std::string::npos)
            << Inside(*manager).GetLastErrorDetail();
        EXPECT_FLOAT_EQ(editor.Value(kAttack1), 0.2f);
        EXPECT_FLOAT_EQ(editor.Value(kRelease1), 0.4f);
        EXPECT_EQ(editor.Data(kShape1), (std::vector<std::uint8_t>{1, 2, 3, 4}));
        // The good preset goes into the second envelope, so the first keeps its starting values as
        // the reference for the next round.
        EXPECT_TRUE(manager->LoadPreset(1, 1))
            << "the good preset still loads: " << Inside(*manager).GetLastErrorDetail();
        EXPECT_FLOAT_EQ(editor.Value(kAttack2), 0.9f);
        // Set back to its start, so that 0.9 in the next round proves a new load and not a
        // leftover.
        editor.mGenerator.mParams[kAttack2].mValue = 0.6f;
    }
    // A count that disagrees with the params is refused too.
    Write(editor.UserFolder() / "Bad.env", "<rootnode><size nb-params=\"3\"/><param value=\"0.5\"/></rootnode>");
    // No Refresh is needed: the name is already listed and the file is read at the time of the
    // load.
    EXPECT_FALSE(manager->LoadPreset(0, 0));
    EXPECT_EQ(Inside(*manager).GetLastError(), LocalPresetManager::kCorruptedFile);
    // A listed file removed behind the manager's back.
    fs::remove(editor.UserFolder() / "Bad.env");
    EXPECT_FALSE(manager->LoadPreset(0, 0));
    // A listed file that has gone is reported as corrupted. "File not found." stands for an index
    // without a preset, as index 7 in the next test.
    EXPECT_EQ(manager->GetErrorMessage(), "Corrupted file.");
}

// Error lines name the operation that found the fault, and a load of an
// index without a file says that it had no path to open.
TEST(LocalPresetManager, ErrorLinesNameTheirOperation)
{
    LocalEditor editor;
    LocalPresetManager* manager = editor.Make();
    ASSERT_NE(manager, nullptr) << editor.Error();
    Write(editor.UserFolder() / "Bad.env", "<rootnode><param value=\"0.5\"/></rootnode>");
    manager->Refresh();
    ASSERT_EQ(manager->GetUserPresets(), std::vector<std::string>{"Bad"});
    // The log starts after the refresh, so the counts below concern the two loads only.
    GraphicsTest::ChannelLog log("Local Preset Manager");
    // This one call logs two lines: the index lookup finds nothing and returns an empty path, and
    // opening that path then fails as well.
    EXPECT_FALSE(manager->LoadPreset(7, 0));
    EXPECT_EQ(Inside(*manager).GetLastError(), LocalPresetManager::kFileNotFound);
    EXPECT_FALSE(manager->LoadPreset(0, 0));
    const std::string scope = " [ Veloran::JuceVeloranLib::LocalPresetManager::";
    EXPECT_EQ(log.Count(scope + "GetPresetPathFromIdx ]  Preset idx out of bounds."), 1);
    EXPECT_EQ(log.Count(scope + "OpenPreset ]  OpenPreset : specified path is empty."), 1);
    EXPECT_EQ(log.Count(scope + "IsPresetValid ]  Invalid preset : no size node found."), 1);
    // Two lines from the first load and one from the second. The line that names the preset's file
    // carries no source location and is not among them.
    EXPECT_EQ(log.Count("LocalPresetManager.cpp:"), 3);
}

// An invalid preset's error line holds the fixed text alone; the file is
// named on the next line.
TEST(LocalPresetManager, AnInvalidPresetLogsItsFixedTextAndTheFileApart)
{
    const struct
    {
        const char* mFile;
        const char* mText;
    } cases[] = {
        {"<rootnode><param value=\"0.5\"/></rootnode>", " Invalid preset : no size node found."},
        {"<rootnode><size/></rootnode>", " Invalid preset : invalid size node format."},
        {"<rootnode><size nb-params=\"3\"/><param value=\"0.5\"/></rootnode>",
         " Invalid preset : inconsistent nb of param between size node and param nodes."},
    };
    LocalEditor editor;
    LocalPresetManager* manager = editor.Make();
    ASSERT_NE(manager, nullptr) << editor.Error();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mText);
        Write(editor.UserFolder() / "Bad.env", c.mFile);
        manager->Refresh();
        // Asked for before the log opens, so that nothing this call might log gets into the
        // compared lines.
        const std::string path = manager->GetPresetPathFromIdx(0);
        ASSERT_FALSE(path.empty());
        // A new log for each case, so its lines belong to this one load.
        GraphicsTest::ChannelLog log("Local Preset Manager");
        EXPECT_FALSE(manager->LoadPreset(0, 0));
        EXPECT_EQ(Inside(*manager).GetLastError(), LocalPresetManager::kCorruptedFile);
        std::vector<std::string> lines;
        for (const logtest::LogLine& line : log.mLines)
        {
            const std::size_t scope = line.message.find("::IsPresetValid ] ");
            // Cuts the location and scope, which change with the source, and keeps the message.
            // One blank belongs to the searched text and a second remains, which is why the
            // expected texts begin with a space. Lines without the scope are kept whole.
            lines.push_back(scope == std::string::npos
                                ? line.message
                                : line.message.substr(scope + std::strlen("::IsPresetValid ] ")));
        }
        // Comparing the whole list also checks the order and that no third line was written.
        EXPECT_EQ(lines, (std::vector<std::string>{c.mText, "Preset file : " + path}));
    }
}

TEST(LocalPresetManager, AShortFileResetsTheRestValuesOutOfRangeAreClampedAndStrayIdsSkipped)
{
    LocalEditor editor;
    LocalPresetManager* manager = editor.Make();
    ASSERT_NE(manager, nullptr) << editor.Error();
    // The ids -1 and 99 lie outside the block's positions 0 to 2. The size node still counts three
    // params and agrees with the file, so the stray ids do not make it invalid.
    Write(editor.UserFolder() / "Short.env",
          PresetFile("User", {"id=\"0\" value=\"7.0\"", "id=\"-1\" value=\"0.5\"", "id=\"99\" value=\"0.5\""}));
    manager->Refresh();
    ASSERT_TRUE(manager->LoadPreset(0, 0)) << Inside(*manager).GetLastErrorDetail();
    EXPECT_FLOAT_EQ(editor.Value(kAttack1), 1.0f) << "clamped to the normalised range";
    EXPECT_FLOAT_EQ(editor.Value(kRelease1), 0.3f) << "not in the file: its default";
    // Unlike the release, a data parameter missing from the file is not reset.
    EXPECT_EQ(editor.Data(kShape1), (std::vector<std::uint8_t>{1, 2, 3, 4})) << "data keeps its bytes";
}

// A value is read as its leading number, as files made outside the system
// are; it is then kept to the normalised range.
TEST(LocalPresetManager, AValueIsItsLeadingNumber)
{
    // "0,5" stops at the comma and gives 0. "1e9" and "-3" are read in full and then clamped to 1
    // and 0. Text without any leading number, such as "abc", is refused instead, as the damaged
    // files show.
    const struct
    {
        const char* mValue;
        float mAttack;
    } cases[] = {{" 0.25", 0.25f}, {"0.75abc", 0.75f}, {"5e-1", 0.5f}, {"1e9", 1.0f}, {"-3", 0.0f}, {"0,5", 0.0f}};
    LocalEditor editor;
    LocalPresetManager* manager = editor.Make();
    ASSERT_NE(manager, nullptr) << editor.Error();
    for (const auto& c : cases)
    {
        Write(editor.UserFolder() / "Value.env",
              PresetFile("User", {std::string("id=\"0\" value=\"") + c.mValue + "\""}));
        // The file keeps its name, so it stays preset 0 in every round.
        manager->Refresh();
        ASSERT_TRUE(manager->LoadPreset(0, 0)) << c.mValue << ": " << Inside(*manager).GetLastErrorDetail();
        EXPECT_FLOAT_EQ(editor.Value(kAttack1), c.mAttack) << c.mValue;
    }
}

// The end signal of a load that went through comes while the load still
// runs, so a slot cannot start another from it; after a failure it comes
// once the load is over.
TEST(LocalPresetManager, TheEndSignalOfASuccessfulLoadStillCountsAsLoading)
{
    LocalEditor editor;
    LocalPresetManager* manager = editor.Make();
    ASSERT_NE(manager, nullptr) << editor.Error();
    Write(editor.UserFolder() / "Good.env", PresetFile("User", {"id=\"0\" value=\"0.9\""}));
    manager->Refresh();
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(manager->GetSignal("LocalPresetLoading", entry));
    // The entry holds a pointer to the signal in a boost::any, so the type named here must match
    // the stored one exactly; any_cast throws otherwise.
    auto* signal = boost::any_cast<boost::signals2::signal<void(int)>*>(entry.mValue);
    std::vector<std::string> seen;
    // A load started inside the slot sends an end signal of its own. The flag makes the slot
    // ignore it, which keeps it from starting loads without end.
    bool reloading = false;
    // The value 0 marks the end of a load. The connection is declared after the variables that the
    // lambda captures, so it is cut before they are destroyed.
    boost::signals2::scoped_connection connection = signal->connect([&](int value) {
        if (value != 0 || reloading)
            return;
        reloading = true;
        seen.push_back(manager->LoadPreset(0, 1) ? "reloaded" : "refused");
        reloading = false;
    });
    // Only preset 0 exists, so index 5 makes the outer load fail. The last field is what the load
    // tried from within the slot must report at that moment.
    const struct
    {
        std::size_t mPreset;
        bool mLoaded;
        const char* mAtTheEnd;
    } cases[] = {{0, true, "refused"}, {5, false, "reloaded"}};
    for (const auto& c : cases)
    {
        seen.clear();
        EXPECT_EQ(manager->LoadPreset(c.mPreset, 0), c.mLoaded) << c.mPreset;
        EXPECT_EQ(seen, std::vector<std::string>{c.mAtTheEnd}) << c.mPreset;
    }
}

TEST(LocalPresetManager, FactoryPresetsCannotBeRemovedUserOnesCan)
{
    ResourcesFolder scratch;
    const fs::path folder = scratch.mScratch / "resources" / "Presets" / "Env";
    Write(folder / "Factory" / "Locked.env", PresetFile("Factory", {}));
    Write(folder / "Factory" / "Unmarked.env", PresetFile("", {}));
    // Marked lies in the user folder but carries the factory flag, so the place and the flag can
    // be told apart in the checks below.
    Write(scratch.UserFolder() / "Marked.env", PresetFile("Factory", {}));
    Write(scratch.UserFolder() / "Mine.env", PresetFile("User", {}));
    LocalEditor editor(false);
    LocalPresetManager* manager = editor.Make(4);
    ASSERT_NE(manager, nullptr) << editor.Error();
    ASSERT_EQ(manager->GetPresetCount(), 4u);
    // The indices are Locked 0, Unmarked 1, Marked 2 and Mine 3. The one removal that succeeds
    // comes last, so the earlier refusals do not shift them.
    EXPECT_FALSE(manager->RemovePreset(0)) << "Locked";
    EXPECT_EQ(manager->GetErrorMessage(), "Removing factory presets is not allowed.");
    EXPECT_FALSE(manager->RemovePreset(1)) << "Unmarked: the installation is only read";
    EXPECT_FALSE(manager->RemovePreset(2)) << "Marked: in the user folder the flag decides";
    EXPECT_TRUE(manager->RemovePreset(3)) << "Mine";
    EXPECT_EQ(manager->GetFactoryPresets(), (std::vector<std::string>{"Locked", "Unmarked"}));
    EXPECT_EQ(manager->GetUserPresets(), std::vector<std::string>{"Marked"});
    EXPECT_FALSE(manager->RemovePreset(7));
    EXPECT_EQ(Inside(*manager).GetLastError(), LocalPresetManager::kFileNotFound);

    // A file whose flag cannot be read stays.
    const std::vector<DamagedFile> cases = {
        {"not xml", "<rootnode><size", LocalPresetManager::kCorruptedFile},
        {"no rootnode", "<?xml version=\"1.0\"?><other/>", LocalPresetManager::kCannotOpenFile},
    };
    for (const DamagedFile& c : cases)
    {
        SCOPED_TRACE(c.name);
        Write(scratch.UserFolder() / "Broken.env", c.text);
        manager->Refresh();
        // "Broken" sorts before "Marked", so after the two factory presets it has index 2.
        ASSERT_EQ(manager->GetUserPresets(), (std::vector<std::string>{"Broken", "Marked"}));
        EXPECT_FALSE(manager->RemovePreset(2));
        EXPECT_EQ(Inside(*manager).GetLastError(), c.error) << Inside(*manager).GetLastErrorDetail();
        // The flag has to be read before the removal. When that fails the file is kept, since it
        // might be protected.
        EXPECT_TRUE(fs::exists(scratch.UserFolder() / "Broken.env"));
    }
}

TEST(LocalPresetManager, TheMsegBrowserLoadsTheManagersPresetsIntoTheChosenEnvelope)
{
    ResourcesFolder scratch;
    const fs::path folder = scratch.mScratch / "resources" / "Presets" / "Env";
    // These params have no id, so their place in the file decides: the first value is the attack,
    // the second the release.
    Write(folder / "Factory" / "A.env", PresetFile("Factory", {"value=\"0.11\"", "value=\"0.22\""}));
    Write(folder / "Factory" / "B.env", PresetFile("Factory", {"value=\"0.33\"", "value=\"0.44\""}));
    LocalEditor editor(false);
    LocalPresetManager* manager = editor.Make(2);
    ASSERT_NE(manager, nullptr) << editor.Error();
    auto* browser = editor.Find<JVL::MsegPresetBrowser>("Mseg");
    ASSERT_NE(browser, nullptr);
    // The link comes from handler="Mseg" in the manager's declaration, which names the browser's
    // title.
    EXPECT_EQ(Inside<JVL::LocalPresetManager::GuiHandler>(*browser).GetManager(), manager);
    // "Target" at index 2 chooses the second envelope (index minus one).
    editor.mGenerator.mParams[kTarget].mValue = 2.0f / 3.0f;
    // The value was written straight into the generator, which tells no one, so the browser has to
    // be told to read it.
    browser->UpdateViewFromModel(kTarget);
    ASSERT_EQ(Inside(*browser).GetTargetIndex(), 1);
    editor.mPresets.mUndo.mCalls.clear();
    // Preset buttons count from 0, so button 1 is "B" with 0.33 and 0.44.
    editor.Click(*Inside(*browser).GetPresetButton(1));
    // The manager's own "begin 'Envelope B'" must be absent. Otherwise one click would need more
    // than one undo.
    EXPECT_EQ(editor.mPresets.mUndo.mCalls,
              (std::vector<std::string>{"begin 'MSEG Envelope : Preset Load' 0", "change ''", "end 1"}))
        << "the load is part of the browser's one step";
    EXPECT_FLOAT_EQ(editor.Value(kAttack2), 0.33f);
    EXPECT_FLOAT_EQ(editor.Value(kRelease2), 0.44f);
    EXPECT_FLOAT_EQ(editor.Value(kAttack1), 0.2f) << "the first envelope is untouched";
}

TEST(LocalPresetManager, NeitherSideCallsTheOtherAfterItWent)
{
    LocalEditor editor;
    LocalPresetManager* manager = editor.Make(0);
    ASSERT_NE(manager, nullptr) << editor.Error();
    {
        // A handler that goes first is forgotten by the manager.
        auto handler = std::make_unique<LocalPresetManager::GuiHandler>();
        manager->AddHandler(handler.get());
        // The handler is destroyed at the end of this block while the manager lives on. A pointer
        // left behind would be used by the name update below.
        EXPECT_EQ(Inside(*handler).GetManager(), manager);
    }
    // Name changes reach the remaining handler only (the browser).
    editor.mGenerator.mParams[kName1].mData = {'W', 'a', 'r', 'm'};
    manager->UpdateViewFromModel(kName1);
    EXPECT_EQ(manager->GetTargetPresetNames()[0], "Warm");
    auto* browser = editor.Find<JVL::MsegPresetBrowser>("Mseg");
    ASSERT_NE(browser, nullptr);
    // The builder goes with its actions: the browser then holds no manager.
    editor.mBuilder.reset();
    // The manager dies before the browser here, and the browser must have dropped its pointer by
    // then.
    EXPECT_EQ(Inside<JVL::LocalPresetManager::GuiHandler>(*browser).GetManager(), nullptr);
}

// Every "handler" attribute links one handler: named twice, it is told twice.
TEST(LocalPresetManager, AHandlerNamedTwiceIsToldTwice)
{
    LocalEditor editor;
    const std::string handler = R"(<test_handler title="Names" x="0" y="0" w="10" h="10"/>)";
    // Strict XML forbids repeating an attribute, but this declaration relies on the builder's
    // parser handing over all three: Names, Mseg and Names again.
    ASSERT_TRUE(editor.Build(handler + MsegBrowser(0), R"(<localpresetmanager title="Envelopes" extension="env"
            path="Presets/Env" handler="Names" handler="Mseg" handler="Names">
          <controlled-block preset-name-param="Env 1 Name"><controlled param="Attack 1"/></controlled-block>
        </localpresetmanager>)"))
        << editor.Error();
    auto* manager = editor.Action<LocalPresetManager>("Envelopes");
    auto* names = editor.Find<RecordingPresetHandler>("Names");
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(Inside<JVL::LocalPresetManager::GuiHandler>(*names).GetManager(), manager);
    editor.mGenerator.mParams[kName1].mData = {'W', 'a', 'r', 'm'};
    manager->UpdateViewFromModel(kName1);
    // An entry is the target index and its new name. One update arrives twice, once for each time
    // the handler is named.
    EXPECT_EQ(names->mNames, (std::vector<std::string>{"0 Warm", "0 Warm"}));
}

TEST(LocalPresetManager, DeclarationErrorsAsTheBuilderReportsThem)
{
    struct Case
    {
        std::string xml;
        const char* error;
    };
    // Some cases refer to "Plain", a label built beside the manager: it exists but is no
    // GuiHandler, which gives another error than "Nobody", which does not exist at all.
    const std::vector<Case> cases = {
        {R"(<localpresetmanager title="E" path="p"/>)", "Attribute (extension) required not defined"},
        {R"(<localpresetmanager title="E" extension="env"/>)", "Attribute (path) required not defined"},
        {R"(<localpresetmanager title="E" extension="env" path="p" handler="Nobody"/>)",
         "Local Preset Manager : handler Nobody not found."},
        {R"(<localpresetmanager title="E" extension="env" path="p" handler="Plain"/>)",
         "Local Preset Manager : handler Plain not a GuiHandler."},
        {R"(<localpresetmanager title="E" extension="env" path="p"><controlled-block><controlled name="Plain" param="Attack 1"/></controlled-block></localpresetmanager>)",
         "E: controlled can't have both 'name' and 'param' attribute."},
        {R"(<localpresetmanager title="E" extension="env" path="p"><controlled-block><controlled/></controlled-block></localpresetmanager>)",
         "E: controlled requires either 'name' or 'param' attribute."},
    };
    for (const Case& c : cases)
    {
        // A new editor for each case, so the error text compared cannot come from the one before.
        LocalEditor editor;
        EXPECT_FALSE(editor.Build(R"(<label title="Plain" x="0" y="0" w="10" h="10"/>)", c.xml)) << c.xml;
        // Searched for and not compared as a whole, so the builder may put other text around the
        // message.
        EXPECT_NE(editor.Error().find(c.error), std::string::npos) << editor.Error();
    }
}
