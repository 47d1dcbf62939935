// The mini preset manager built from GUI XML: files saved and loaded back,
// conditions, sample paths, malformed files and creation errors.

#include "GraphicsWidgetsTestSupport.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/widgets/graphicswidgets/MiniPresetFile.h"
#include "juceveloranlib/src/widgets/graphicswidgets/tests/Inside.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace GraphicsWidgetsTest;
using JVL::MiniPresetManager;
using Veloran::Inside;

namespace
{
// These numbers are the ids under which the parameters sit in the generator. The load test looks
// for "value 6 1" in the call log, which is kLoading spelled out, so renumbering here means
// changing that string too.
constexpr std::uint32_t kGain = 1;
constexpr std::uint32_t kMode = 2;
constexpr std::uint32_t kBlob = 3;
constexpr std::uint32_t kSample = 4;
constexpr std::uint32_t kPath = 5;
constexpr std::uint32_t kLoading = 6;
constexpr std::uint32_t kFixed = 7;

// The order of the param elements is the order in which they are expected in the saved file. The
// title "Minis" is the name under which Make finds the widget, and the dont-reload test inserts
// its attribute in front of the text "preset-loading", so both strings have to stay in place.
const std::string kManager = R"(<mini_preset_manager title="Minis" load="Mini Path" preset-loading="Mini Loading">
  <param key="gain" name="Gain"/>
  <param key="mode" name="Mode"/>
  <param key="blob" name="Blob"/>
  <param key="sample" name="Sample"/>
  <param key="fixed" name="Fixed"/>
</mini_preset_manager>
)";

// Binary mode keeps the bytes as they are on disk, so two reads can be compared exactly. A file
// that cannot be opened gives an empty string, not an error.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An editor whose generator already holds the parameters that the XML names. The tests create a
// new one for each scenario, so no values, popup or error detail carry over from one to the next.
struct MiniEditor : Editor
{
    MiniEditor()
    {
        // The parameters have to exist before Make runs, because the build resolves them by name
        // and fails on an unknown one.
        auto& params = mGenerator.mParams;
        // Value and default differ on purpose: a gain of 0.25 after a load came from the file,
        // while 0.5 came from a reset.
        params[kGain] = MakeParam("Gain", 0.25f, 0.5f);
        // Three items spread over 0 to 1: 0.0 is A, 0.5 is B and 1.0 is C.
        params[kMode] = MakeParam("Mode", 0.0f, 0.0f, 3);
        params[kMode].mItemTexts = {"A", "B", "C"};
        params[kBlob] = MakeParam("Blob", 0.0f, 0.0f, 0, 4);
        // These four bytes appear in the saved file as the base64 text AQIDBA==.
        params[kBlob].mData = {1, 2, 3, 4};
        params[kSample] = MakeParam("Sample", 0.0f, 0.0f, 0, 260);
        params[kPath] = MakeParam("Mini Path", 0.0f, 0.0f, 0, 260);
        params[kLoading] = MakeParam("Mini Loading", 0.0f, 0.0f);
        // A reset would show as 0.1, so finding 0.75 after loading a file without this key proves
        // that the parameter was left alone.
        params[kFixed] = MakeParam("Fixed", 0.75f, 0.1f);
        // The load attribute accepts a data parameter that represents a file path, which is why
        // kPath is listed next to the sample.
        mGenerator.mPathIds = {kSample, kPath};
        mGenerator.mFixedIds = {kFixed};
        // File names are appended to mFolder without a separator, so it has to end with one.
        mSamples = mFolder + "Samples";
        // The backslashes are deliberate: the path still has to be recognised as lying below
        // mSamples, is saved as \sub\kick.wav and comes back with forward slashes.
        SetSample(mSamples + "\\sub\\kick.wav");
    }
    // Returns null when the build fails, and Error() then tells why. Callers assert on the pointer
    // before using it.
    MiniPresetManager* Make(const std::string& manager = kManager)
    {
        if (!Build(MessagePopupXml(), manager))
            return nullptr;
        auto* minis = Action<MiniPresetManager>("Minis");
        // Sample paths are saved relative to this folder and put back under it on load, so it is
        // set before any test saves or loads.
        if (minis != nullptr)
            minis->SetBaseFolder(mSamples);
        return minis;
    }
    // Replaces the whole buffer with just the characters of the path, without a closing zero or
    // padding to the size given to MakeParam.
    void SetSample(const std::string& path) { mGenerator.mParams[kSample].mData.assign(path.begin(), path.end()); }
    std::string Sample() const
    {
        const auto& data = mGenerator.mParams.at(kSample).mData;
        // The path ends at the first zero byte, or at the end of the data if there is none, so
        // padded and unpadded buffers read alike.
        return std::string(data.begin(), std::find(data.begin(), data.end(), std::uint8_t{0}));
    }
    // Every parameter's value and data, to see that nothing changed.
    std::string State() const
    {
        // std::to_string prints six decimals, so a change smaller than that would not show in the
        // text.
        std::string text;
        for (const auto& [id, param] : mGenerator.mParams)
            text += std::to_string(id) + "=" + std::to_string(param.mValue) + ":" +
                    std::string(param.mData.begin(), param.mData.end()) + ";";
        return text;
    }
    std::string PopupMessage()
    {
        // A popup that is absent or hidden gives an empty string, so a match with a real message
        // also proves that the popup is showing.
        auto* popup = Find<JVL::MessagePopup>("MessagePopup");
        return popup != nullptr && popup->isVisible() ? popup->GetMessageComponent()->GetText() : std::string();
    }
    std::string mSamples;
};

TEST(MiniPresetManager, SavedValuesLoadBackAfterTheyChanged)
{
    MiniEditor editor;
    MiniPresetManager* minis = editor.Make();
    ASSERT_NE(minis, nullptr) << editor.Error();
    auto& params = editor.mGenerator.mParams;
    // Selects B, which the file is expected to hold as the item's text together with the
    // normalized 0.5.
    params[kMode].mValue = 0.5f;
    const std::string file = editor.mFolder + "section.xml";
    ASSERT_EQ(minis->SaveInternal(file), MiniPresetManager::kOk) << Inside(*minis).GetLastErrorDetail();
    // If nothing was written, find_last_not_of returns npos, npos + 1 wraps to 0, and the
    // comparison fails on a lone line break instead of throwing.
    const std::string text = Slurp(file);
    // The writer ends the file with a line break of its own.
    EXPECT_EQ(text.substr(0, text.find_last_not_of('\n') + 1) + "\n",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
              "\t<instrument_version value=\"1.0.0.3538\"/>\n"
              "\t<param key=\"gain\" value=\"0.250000\" normalized=\"0.250000\"/>\n"
              "\t<param key=\"mode\" value=\"B\" normalized=\"0.500000\"/>\n"
              "\t<param key=\"blob\" value=\"AQIDBA==\"/>\n"
              "\t<param key=\"sample\" value=\"\\sub\\kick.wav\"/>\n"
              "\t<param key=\"fixed\" value=\"0.750000\" normalized=\"0.750000\"/>\n"
              "</rootnode>\n");
    // Each saved parameter moves away from its saved value, so an entry that the load skipped
    // would be noticed below.
    params[kGain].mValue = 0.9f;
    params[kMode].mValue = 1.0f;
    params[kBlob].mData = {9, 9, 9, 9};
    editor.SetSample("/elsewhere/snare.wav");
    params[kFixed].mValue = 0.2f;
    // Through the slot, as a connection of the GUI XML calls it.
    UI::SignalSlotEntry entry;
    // The cast below yields a null pointer unless the slot holds exactly this function type, and
    // its result is dereferenced at once.
    ASSERT_TRUE(minis->GetSlot("LoadPreset", entry));
    (*boost::any_cast<std::function<void(const std::string&)>>(&entry.mValue))(file);
    EXPECT_EQ(Inside(*minis).GetLastErrorDetail(), "");
    EXPECT_FLOAT_EQ(params[kGain].mValue, 0.25f);
    EXPECT_FLOAT_EQ(params[kMode].mValue, 0.5f);
    EXPECT_EQ(params[kBlob].mData, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    // The relative path from the file is joined to the samples folder again, with forward slashes
    // in place of the saved backslashes.
    EXPECT_EQ(editor.Sample(), editor.mSamples + "/sub/kick.wav");
    EXPECT_FLOAT_EQ(params[kFixed].mValue, 0.75f);
    // The loading parameter went up and back down around the load.
    EXPECT_FLOAT_EQ(params[kLoading].mValue, 0.0f);
    // The final 0 equals the starting value and proves nothing alone. The logged call that set
    // parameter 6 to 1 shows that the flag was raised in between.
    const auto& calls = editor.mGenerator.mCalls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "value 6 1"), calls.end());
}

TEST(MiniPresetManager, AFileWithOnlyItsVersionResetsTheResetableParameters)
{
    MiniEditor editor;
    MiniPresetManager* minis = editor.Make();
    ASSERT_NE(minis, nullptr) << editor.Error();
    const std::string file = editor.mFolder + "empty.xml";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(file) << R"(<rootnode><instrument_version value="1.0.0.3538"/></rootnode>)";
    EXPECT_EQ(minis->LoadInternal(file), MiniPresetManager::kOk);
    const auto& params = editor.mGenerator.mParams;
    EXPECT_FLOAT_EQ(params.at(kGain).mValue, 0.5f);
    // A reset leaves data empty instead of filling it with zeros.
    EXPECT_TRUE(params.at(kBlob).mData.empty());
    EXPECT_EQ(editor.Sample(), "");
    // Not resetable: kept.
    EXPECT_FLOAT_EQ(params.at(kFixed).mValue, 0.75f);
}

TEST(MiniPresetManager, AMalformedFileChangesNothingAndSaysWhy)
{
    struct Case
    {
        const char* mName;
        std::string mText;
        int mCode;
        // Matched as a part of the error detail. An empty string is found in any text, so the
        // truncated case checks just the code and the unchanged state.
        const char* mDetail;
    };
    // Leaves rootnode open; the cases that are meant to be well-formed close it themselves.
    const std::string head = R"(<rootnode><instrument_version value="1.0.0.3538"/>)";
    // Where a valid mode of C precedes the bad gain, the state check proves that nothing is
    // applied until the whole file has been accepted, since mode starts at A. The two large
    // numbers differ: 1e999 exceeds even a double, while 1e300 fits a double but not a float,
    // whose limit is about 3.4e38.
    const Case cases[] = {
        {"not xml", "<rootnode><param key=\"gain\" value=\"0.5\"/>", MiniPresetManager::kCannotOpen, "expected"},
        {"truncated", head + R"(<param key="gain" value="0.)", MiniPresetManager::kCannotOpen, ""},
        {"no rootnode", R"(<other><param key="gain" value="0.5"/></other>)", MiniPresetManager::kCannotOpen,
         "no \"rootnode\" element"},
        {"empty file", "", MiniPresetManager::kCannotOpen, "Cannot read"},
        {"no value", head + R"(<param key="mode" value="C"/><param key="gain"/></rootnode>)",
         MiniPresetManager::kCorrupted, "param 2 has no value"},
        {"letters", head + R"(<param key="mode" value="C"/><param key="gain" value="abc"/></rootnode>)",
         MiniPresetManager::kCorrupted, " cannot decode float value for key gain"},
        {"blank before", head + R"(<param key="gain" value=" 0.5"/></rootnode>)", MiniPresetManager::kCorrupted,
         " cannot decode float value for key gain"},
        {"blank after", head + R"(<param key="gain" value="0.5 "/></rootnode>)", MiniPresetManager::kCorrupted,
         " cannot decode float value for key gain"},
        {"nan", head + R"(<param key="gain" value="nan"/></rootnode>)", MiniPresetManager::kCorrupted,
         " cannot decode float value for key gain"},
        {"overflow", head + R"(<param key="gain" value="1e999"/></rootnode>)", MiniPresetManager::kCorrupted,
         " cannot decode float value for key gain"},
        {"beyond float", head + R"(<param key="gain" value="1e300"/></rootnode>)", MiniPresetManager::kCorrupted,
         " cannot decode float value for key gain"},
        {"bad base64", head + R"(<param key="blob" value="AQID!A=="/></rootnode>)", MiniPresetManager::kCorrupted,
         " cannot decode data for key blob"},
        {"escaping path", head + R"(<param key="sample" value="\..\..\secret.wav"/></rootnode>)",
         MiniPresetManager::kCorrupted,
         " cannot use the path for key sample: a sample path leaving the samples folder"},
        {"long path", head + "<param key=\"sample\" value=\"/" + std::string(300, 'a') + "\"/></rootnode>",
         MiniPresetManager::kCorrupted,
         " cannot use the path for key sample: a sample path longer than 256 characters"},
    };
    for (const Case& c : cases)
    {
        MiniEditor editor;
        MiniPresetManager* minis = editor.Make();
        ASSERT_NE(minis, nullptr) << editor.Error();
        const std::string file = editor.mFolder + "bad.xml";
        std::ofstream(file, std::ios::binary) << c.mText;
        // Taken after the build, so that parameter changes made while building do not count.
        const std::string before = editor.State();
        // Load rather than LoadInternal, because the error code is checked here through the
        // message the user sees in the popup.
        minis->Load(file);
        EXPECT_EQ(editor.State(), before) << c.mName;
        EXPECT_NE(Inside(*minis).GetLastErrorDetail().find(c.mDetail), std::string::npos)
            << c.mName << ": " << Inside(*minis).GetLastErrorDetail();
        EXPECT_EQ(editor.PopupMessage(), MiniPresetManager::ErrorMessage(c.mCode, file)) << c.mName;
    }
}

TEST(MiniPresetManager, PathsThatAreNoAbsoluteFilePathsAreRefused)
{
    MiniEditor editor;
    MiniPresetManager* minis = editor.Make();
    ASSERT_NE(minis, nullptr) << editor.Error();
    const std::string good = editor.mFolder + "good.xml";
    ASSERT_EQ(minis->SaveInternal(good), MiniPresetManager::kOk);
    struct Case
    {
        std::string mPath;
        int mLoad;
        int mSave;
    };
    // In order: a relative name, a path with a ".." step, a folder instead of a file, and a file
    // in a folder that does not exist.
    const Case cases[] = {
        {"good.xml", MiniPresetManager::kCannotOpen, MiniPresetManager::kCannotWrite},
        {editor.mFolder + "../" + "good.xml", MiniPresetManager::kCannotOpen, MiniPresetManager::kCannotWrite},
        {editor.mFolder, MiniPresetManager::kCannotOpen, MiniPresetManager::kCannotWrite},
        {editor.mFolder + "missing/x.xml", MiniPresetManager::kCannotOpen, MiniPresetManager::kCannotWrite},
    };
    for (const Case& c : cases)
    {
        // Loading comes first, so a save that wrongly succeeded could not supply the file for the
        // load to find.
        EXPECT_EQ(minis->LoadInternal(c.mPath), c.mLoad) << c.mPath;
        EXPECT_EQ(minis->SaveInternal(c.mPath), c.mSave) << c.mPath;
    }
    // A relative save that was not refused would have landed in the working directory.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "good.xml"));
    // A backslash path from a preset made elsewhere reads as the same file.
    std::string windows = good;
    // For example, /tmp/x/good.xml becomes \tmp\x\good.xml.
    std::replace(windows.begin(), windows.end(), '/', '\\');
    EXPECT_EQ(minis->LoadInternal(windows), MiniPresetManager::kOk) << Inside(*minis).GetLastErrorDetail();
}

TEST(MiniPresetManager, ASaveThatFailsKeepsThePreviousFileWhole)
{
    // The folder's permissions do not hold back the superuser.
    if (::geteuid() == 0)
        GTEST_SKIP() << "run as root";
    MiniEditor editor;
    MiniPresetManager* minis = editor.Make();
    ASSERT_NE(minis, nullptr) << editor.Error();
    const std::string file = editor.mFolder + "keep.xml";
    ASSERT_EQ(minis->SaveInternal(file), MiniPresetManager::kOk);
    const std::string before = Slurp(file);
    // With a different gain, a save that got through would change the file's content and fail the
    // comparison below.
    editor.mGenerator.mParams[kGain].mValue = 0.9f;
    namespace fs = std::filesystem;
    // Without write permission on the folder no file can be created or renamed in it, while
    // keep.xml itself keeps its own permissions. An overwrite in place would still be possible, so
    // the expected kCannotWrite depends on the save needing to write to the folder.
    fs::permissions(editor.mFolder, fs::perms::owner_read | fs::perms::owner_exec);
    // The result is stored so that the permissions are restored before anything is checked.
    const int result = minis->SaveInternal(file);
    fs::permissions(editor.mFolder, fs::perms::owner_all);
    EXPECT_EQ(result, MiniPresetManager::kCannotWrite);
    EXPECT_EQ(Slurp(file), before);
    // A failed save must not leave a temporary file beside the preset.
    for (const auto& entry : fs::directory_iterator(editor.mFolder))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST(MiniPresetManager, ConditionsDecideWhatIsSaved)
{
    // The inner condition applies on top of the outer one, so blob needs both to hold. "value" and
    // "value1" are both accepted as the first value, and the key "always" shows that keys are
    // independent of parameter names.
    const std::string manager = R"(<mini_preset_manager title="Minis">
  <param key="always" name="Fixed"/>
  <condition param="Mode" value="A" value3="C">
    <param key="gain" name="Gain"/>
    <condition param="Mode" value1="A">
      <param key="blob" name="Blob"/>
    </condition>
  </condition>
</mini_preset_manager>
)";
    struct Case
    {
        float mMode;
        std::vector<std::string> mKeys;
    };
    // "value3" without "value2" is not read: only A counts.
    const Case cases[] = {{0.0f, {"always", "gain", "blob"}}, {0.5f, {"always"}}, {1.0f, {"always"}}};
    for (const Case& c : cases)
    {
        MiniEditor editor;
        MiniPresetManager* minis = editor.Make(manager);
        ASSERT_NE(minis, nullptr) << editor.Error();
        // Set after the build, so the conditions have to be evaluated when saving, not when the
        // XML is read.
        editor.mGenerator.mParams[kMode].mValue = c.mMode;
        const std::string file = editor.mFolder + "c.xml";
        ASSERT_EQ(minis->SaveInternal(file), MiniPresetManager::kOk);
        const JVL::MiniPresetFile::ReadResult read = JVL::MiniPresetFile::Read(Slurp(file));
        std::vector<std::string> keys;
        for (const auto& entry : read.mEntries)
            keys.push_back(entry.mKey);
        // Comparing the vectors checks the order of the entries as well as their presence.
        EXPECT_EQ(keys, c.mKeys) << c.mMode;
    }
}

TEST(MiniPresetManager, DontReloadReadsTheSamePathOnce)
{
    for (const bool dontReload : {true, false})
    {
        MiniEditor editor;
        std::string manager = kManager;
        // A replace of length 0 is an insertion, giving dont-reload="1" preset-loading=... in the
        // opening tag. If the marker text were gone, find would return npos and replace would
        // throw.
        manager.replace(manager.find("preset-loading"), 0,
                        std::string("dont-reload=\"") + (dontReload ? "1" : "0") + "\" ");
        MiniPresetManager* minis = editor.Make(manager);
        ASSERT_NE(minis, nullptr) << editor.Error();
        const std::string file = editor.mFolder + "once.xml";
        ASSERT_EQ(minis->SaveInternal(file), MiniPresetManager::kOk);
        minis->Load(file);
        // Tells the two outcomes apart: a skipped second load leaves 0.9, a real one brings back
        // the saved 0.25.
        editor.mGenerator.mParams[kGain].mValue = 0.9f;
        minis->Load(file);
        EXPECT_FLOAT_EQ(editor.mGenerator.mParams[kGain].mValue, dontReload ? 0.9f : 0.25f) << dontReload;
    }
}

TEST(MiniPresetManager, TheLoadParameterLoadsUnlessAPresetIsLoading)
{
    MiniEditor editor;
    MiniPresetManager* minis = editor.Make();
    ASSERT_NE(minis, nullptr) << editor.Error();
    const std::string file = editor.mFolder + "param.xml";
    ASSERT_EQ(minis->SaveInternal(file), MiniPresetManager::kOk);
    editor.mGenerator.mParams[kGain].mValue = 0.9f;
    auto& path = editor.mGenerator.mParams[kPath].mData;
    // Writing the data directly notifies nobody; the manager reacts when HostSets is called. The
    // path travels in the data, so the float passed there is 0 both times.
    path.assign(file.begin(), file.end());
    editor.mPresets.mLoading = true;
    editor.mGenerator.HostSets(kPath, 0.0f);
    EXPECT_FLOAT_EQ(editor.mGenerator.mParams[kGain].mValue, 0.9f);
    // The path is remembered even though the load was held back.
    EXPECT_EQ(Inside(*minis).GetCurrentPath(), file);
    editor.mPresets.mLoading = false;
    // The same path again, now with no preset loading: having been remembered before does not stop
    // it from being loaded.
    editor.mGenerator.HostSets(kPath, 0.0f);
    EXPECT_FLOAT_EQ(editor.mGenerator.mParams[kGain].mValue, 0.25f);
}

TEST(MiniPresetManager, CreationErrorsAsTheBuilderReportsThem)
{
    struct Case
    {
        std::string mXml;
        const char* mError;
    };
    // Gain serves as the wrong kind of parameter twice: it has no items, so it cannot drive a
    // condition, and it holds no data, so it cannot be the load parameter. D fails because Mode
    // offers just A, B and C.
    const Case cases[] = {
        {R"(<mini_preset_manager title="Minis"><param key="a" name="Gain"/><param key="a" name="Mode"/></mini_preset_manager>)",
         "[MiniPresetManager] Key: a already found. [Minis]"},
        {R"(<mini_preset_manager title="Minis"><condition param="Mode"><param key="a" name="Gain"/></condition></mini_preset_manager>)",
         "[MiniPresetManager] Condition values are undefined."},
        {R"(<mini_preset_manager title="Minis"><condition param="Gain" value="A"><param key="a" name="Gain"/></condition></mini_preset_manager>)",
         "[MiniPresetManager] Condition parameter must be discrete: Gain [Minis]"},
        {R"(<mini_preset_manager title="Minis"><condition param="Mode" value="D"><param key="a" name="Gain"/></condition></mini_preset_manager>)",
         "[MiniPresetManager] Condition value D not valid for parameter Mode [Minis]"},
        {R"(<mini_preset_manager title="Minis" load="Gain"/>)",
         "[MiniPresetManager] Load param should be a data representing a file path. [Minis]"},
        {R"(<mini_preset_manager title="Minis"><param name="Gain"/></mini_preset_manager>)",
         "Attribute (key) required not defined"},
        {R"(<mini_preset_manager title="Minis"><param key="a" name="Nothing"/></mini_preset_manager>)",
         "[MiniPresetManager] Unknown parameter: Nothing [Minis]"},
    };
    for (const Case& c : cases)
    {
        MiniEditor editor;
        EXPECT_EQ(editor.Make(c.mXml), nullptr) << c.mXml;
        // Searched for as a part of the text, since the builder may put more around the message.
        EXPECT_NE(editor.Error().find(c.mError), std::string::npos) << editor.Error();
    }
}
} // namespace
