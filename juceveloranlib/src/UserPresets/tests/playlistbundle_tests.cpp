// ".vplst" bundles: a playlist exported by one installation and imported by
// another, and bundles that must import nothing (and say why).

#include "basictools/testing/AllocationCounter.h"
#include "basictools/testing/HandmadeZip.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/PlaylistFile.h"
#include "juceveloranlib/src/UserPresets/PlaylistArchive.h"
#include "juceveloranlib/src/UserPresets/tests/Inside.h"
#include "juceveloranlib/src/UserPresets/tests/PlaylistTestSupport.h"
#include "ziptool/src/ZipFile.h"

#include <Poco/DateTime.h>
#include <Poco/Path.h>
#include <Poco/Zip/Compress.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <streambuf>

using namespace playlisttest;

namespace
{
// Song header rows are skipped, so only presets count. A set drops order and duplicates: two
// playlists compare equal here whatever their row order, which the tests check apart with
// RowNames.
std::set<std::string> Uuids(const PlaylistController& controller)
{
    std::set<std::string> uuids;
    for (const auto& row : controller.GetRows())
    {
        if (!row.isSong)
            uuids.insert(row.preset.uuid);
    }
    return uuids;
}

// The entry names of an archive, as POCO reads them.
std::vector<std::string> EntryNames(const std::string& archive)
{
    std::vector<std::string> names;
    std::ifstream in(archive, std::ios::binary);
    std::string error;
    // The callback returns true for each entry so that the walk goes on to the end. The result of
    // Read is not looked at: an archive that can't be read gives the names taken so far, and the
    // caller's checks then miss the ones they look for.
    PlaylistArchive::Read(
        in, true, {},
        [&](const PlaylistArchive::Entry& entry, std::istream&, std::string&) {
            // The added slash tells a folder entry from a file entry of the same name, so
            // "Live/A/" is found only when the archive holds A as a folder entry.
            names.push_back(entry.Path() + (entry.isFolder ? "/" : ""));
            return true;
        },
        error);
    return names;
}

// Files and folders below a folder (relative), for "nothing changed" checks.
std::set<std::string> Tree(const std::string& folder)
{
    std::set<std::string> paths;
    // A missing folder gives the same empty set as an empty one, so the checks on a temporary
    // folder hold whether or not it was ever made. Without this test the iterator would throw on a
    // missing folder.
    if (!fs::exists(folder))
        return paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        paths.insert(fs::relative(entry.path(), folder).string());
    return paths;
}

// Bytes read through a stream that remembers the lowest offset it handed
// out, a kilobyte at a time.
class WatchedBytes : public std::streambuf
{
public:
    // No get area is set here, so the very first read already goes through underflow and is
    // recorded.
    explicit WatchedBytes(std::string bytes) : mBytes(std::move(bytes)) {}
    std::size_t Lowest() const { return mLowest; }

protected:
    // Hands out the next window of at most 1,024 bytes and moves mNext behind it. For 2,500 bytes
    // read in order the windows start at 0, 1,024 and 2,048, the last one 452 bytes long.
    int_type underflow() override
    {
        if (mNext >= mBytes.size())
            return traits_type::eof();
        const std::size_t length = std::min<std::size_t>(1024, mBytes.size() - mNext);
        // The start of the window counts, even if the reader then takes a single byte of it. A
        // seek alone records nothing, as no byte is handed out.
        mLowest = std::min(mLowest, mNext);
        char* start = mBytes.data() + mNext;
        setg(start, start, start + length);
        mNext += length;
        return traits_type::to_int_type(*gptr());
    }
    pos_type seekoff(off_type offset, std::ios_base::seekdir from, std::ios_base::openmode mode) override
    {
        // mNext is the offset behind the window, so the unread rest is taken off to get the
        // reader's own position. With the window 0 to 1,024 and 24 bytes consumed that is 1,024 -
        // 1,000 = 24. Without a window the rest is 0 and mNext itself is the position.
        const auto current = static_cast<off_type>(mNext) - (egptr() - gptr());
        const off_type base = from == std::ios_base::beg   ? 0
                              : from == std::ios_base::cur ? current
                                                           : static_cast<off_type>(mBytes.size());
        return seekpos(pos_type(base + offset), mode);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode) override
    {
        // The size itself is a valid position: the next read there gives end of file. Anything
        // outside returns -1, which the stream takes as a failed seek, and leaves the window and
        // mNext as they were.
        if (off_type(position) < 0 || off_type(position) > static_cast<off_type>(mBytes.size()))
            return pos_type(off_type(-1));
        mNext = static_cast<std::size_t>(off_type(position));
        // The old window must go: otherwise reads would go on from its bytes instead of the new
        // position, and underflow would not record the new offset.
        setg(nullptr, nullptr, nullptr);
        return position;
    }

private:
    std::string mBytes;
    std::size_t mNext = 0;
    // The largest value there is, so the first window handed out replaces it. It also stands for
    // "nothing read yet".
    std::size_t mLowest = std::string::npos;
};

// Works with two installations: the fixture's own, reached through Controller(), exports, and
// mOther imports. Both live below one temporary folder, but the second has its own root, database
// and playlists, so an import can't find anything the export left behind.
class BundleTest : public PlaylistTest
{
protected:
    BundleTest() : mOther(std::make_unique<Installation>(fs::canonical(mDir.Path()).string() + "/elsewhere")) {}

    std::string Bundle(const std::string& name) const { return fs::canonical(mDir.Path()).string() + "/" + name; }

    // A bundle of stored entries with exactly these names and contents.
    std::string Handmade(const std::string& file, const std::vector<std::pair<std::string, std::string>>& entries)
    {
        // Returns a path, so the checks are EXPECT: the ASSERT macros of GoogleTest need a
        // function that returns void. A failed entry is reported by its name and the rest is still
        // written.
        Veloran::zip::ZipFile zip;
        for (const auto& [name, content] : entries)
        {
            std::istringstream stream(content);
            EXPECT_TRUE(zip.AddFile(name, stream)) << name;
        }
        const std::string path = Bundle(file);
        EXPECT_TRUE(zip.WriteToFile(path));
        return path;
    }
    // The texts are put into the JSON as they are, so a name or instrument with a quote or
    // backslash would break the document. The song list is empty: a bundle made with it needs no
    // preset files.
    std::string Document(const std::string& name, const std::string& instrument = kInstrument) const
    {
        return R"({"version":2,"idx":0,"name":")" + name + R"(","instrument":")" + instrument + R"(","songs":[]})";
    }
    // Nothing of a refused import is left: no playlist, no unpacked files.
    void ExpectUnchanged(Installation& installation, const std::set<std::string>& before)
    {
        // The caller takes the "before" snapshot ahead of its imports. The Playlists_V2 check
        // below expects no row at all, so this helper only fits an installation without playlists;
        // tests that import successfully first compare their own snapshots.
        EXPECT_EQ(Tree(installation.Root() + "/Corvane DORER/Playlists"), before);
        EXPECT_TRUE(Tree(installation.Root() + "/tmp").empty());
        EXPECT_TRUE(installation.Column("SELECT name FROM Playlists_V2").empty());
        EXPECT_FALSE(fs::exists(fs::canonical(mDir.Path()) / "evil"));
        EXPECT_FALSE(fs::exists(fs::path(installation.Root()) / "evil"));
    }

    // As a member of the derived fixture it is destroyed before mDir, the folder its root lies in.
    std::unique_ptr<Installation> mOther;
};
} // namespace

TEST_F(BundleTest, ExportThenImportKeepsUuidsAndASecondImportRenewsThem)
{
    // Live has the songs A with three presets, B with none and C with two, which gives five
    // identifiers.
    MakeLive();
    const std::string bundle = Bundle("Live.vplst");
    ASSERT_TRUE(Controller().Export("Live", bundle, "Live"));
    const std::vector<std::string> names = EntryNames(bundle);
    EXPECT_NE(std::find(names.begin(), names.end(), "Live/Live.json"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Live/A/"), names.end());
    const std::set<std::string> uuids = Uuids(Controller());
    for (const std::string& uuid : uuids)
    {
        // An identifier folder may lie below A or C; B holds no preset, so it isn't searched.
        const bool listed = std::find(names.begin(), names.end(), "Live/A/" + uuid + "/") != names.end() ||
                            std::find(names.begin(), names.end(), "Live/C/" + uuid + "/") != names.end();
        EXPECT_TRUE(listed) << uuid;
    }

    PlaylistController& other = mOther->Controller();
    std::string error;
    ASSERT_TRUE(other.Import(bundle, error)) << error;
    EXPECT_EQ(other.GetPlaylistNames(), std::vector<std::string>{"Live"});
    // GetRows and RowNames show the current playlist only, so it has to be chosen before the rows
    // of the two installations can be compared.
    other.SetCurrentPlaylist("Live");
    EXPECT_EQ(RowNames(other), RowNames(Controller()));
    EXPECT_EQ(Uuids(other), uuids);
    for (const auto& row : other.GetRows())
    {
        if (!row.isSong)
        {
            // rfind with start 0 can only match at the very beginning, so this is a "starts with"
            // test. The rows must point at the copies in the importing installation, not at the
            // exporter's paths.
            EXPECT_EQ(row.preset.filePath.rfind(mOther->PlaylistFolder("Live") + "/", 0), 0u) << row.preset.filePath;
        }
    }
    EXPECT_TRUE(Tree(mOther->Root() + "/tmp").empty());

    // The same bundle again: a free name, new identifiers in file and folders.
    ASSERT_TRUE(other.Import(bundle, error)) << error;
    EXPECT_EQ(other.GetPlaylistNames(), (std::vector<std::string>{"Live", "Live (1)"}));
    other.SetCurrentPlaylist("Live (1)");
    EXPECT_EQ(RowNames(other), RowNames(Controller()));
    const std::set<std::string> renewed = Uuids(other);
    // The same size shows that no two presets were given one new identifier, and the loop below
    // that no old one was kept. Five old and five new identifiers make the ten preset rows counted
    // at the end.
    EXPECT_EQ(renewed.size(), uuids.size());
    for (const std::string& uuid : renewed)
    {
        EXPECT_EQ(uuids.count(uuid), 0u) << uuid;
    }
    // The set above came from the controller's rows. Here the playlist's document is held against
    // it, and each preset's file must lie under song, new identifier and preset name, so a renewal
    // that missed one of the three places shows up.
    PlaylistFile file("Live (1)", kInstrument, other.GetUserFiles());
    for (const auto& song : file.GetData().songs)
    {
        for (const auto& preset : song.presets)
        {
            EXPECT_EQ(renewed.count(preset.uuid), 1u) << preset.uuid;
            EXPECT_TRUE(fs::exists(mOther->PlaylistFolder("Live (1)") + "/" + song.name + "/" + preset.uuid + "/" +
                                   preset.name));
        }
    }
    // The document inside the folder takes the new name along with the folder; a leftover
    // Live.json would be a second document.
    EXPECT_TRUE(fs::exists(mOther->PlaylistFolder("Live (1)") + "/Live (1).json"));
    EXPECT_FALSE(fs::exists(mOther->PlaylistFolder("Live (1)") + "/Live.json"));
    // Each copy of each import is a preset row of its own.
    EXPECT_EQ(mOther->Column("SELECT COUNT(*) FROM Playlist_Presets"), std::vector<std::string>{"10"});
}

TEST_F(BundleTest, ARenamedBundleImportsUnderItsTopFolder)
{
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\nGUI warning\n");
    MakeLive();
    const std::string bundle = Bundle("My Copy.vplst");
    // The bundle file and the top folder inside it get different names here. The import takes the
    // playlist's name from the folder and only warns about the file name.
    ASSERT_TRUE(Controller().Export("Live", bundle, "Live"));
    std::string error;
    ASSERT_TRUE(mOther->Controller().Import(bundle, error)) << error;
    EXPECT_EQ(mOther->Controller().GetPlaylistNames(), std::vector<std::string>{"Live"});
    EXPECT_NE(log.Text().find("[PlaylistController::Import] Playlist filename has been changed from Live to My Copy"),
              std::string::npos)
        << log.Text();
}

// A legacy bundle's top folder may hold any byte a file name may: the paths
// built from it reach the log escaped.
TEST_F(BundleTest, PathsFromALegacyBundlesTopFolderAreLoggedEscaped)
{
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\nGUI warning\n");
    // The literal is split because a hex escape takes every hex digit that follows it: unsplit,
    // the "2" after \x9B and the "F" after \xA8 would be read as part of the escape.
    const std::string bundle = Handmade("Live.vplst", {{"\x9B"
                                                        "2J\xE2\x80\xA8"
                                                        "FORGED\xE2\x80\xAE.vplst/x",
                                                        "x"}});
    std::string error;
    EXPECT_FALSE(mOther->Controller().Import(bundle, error));
    const std::string text = log.Text();
    const std::size_t line = text.find("[PlaylistController::ImportLegacy] Couldn't parse : ");
    // This must stop the test: with npos as its start, the substr below would throw.
    ASSERT_NE(line, std::string::npos) << text;
    // Only this one message is cut out, so the escaped path is proved for it, while the loop after
    // it looks for the raw bytes in the whole log.
    const std::string parsed = text.substr(line, text.find('\n', line) - line);
    EXPECT_NE(parsed.find("/\\x9B2J\\xE2\\x80\\xA8FORGED\\xE2\\x80\\xAE.vplst/"), std::string::npos) << parsed;
    for (const std::string raw : {"\x9B", "\xE2\x80\xA8", "\xE2\x80\xAE"})
        EXPECT_EQ(text.find(raw), std::string::npos) << text;
}

TEST_F(BundleTest, ExportFailuresLeaveNoFile)
{
    MakeLive();
    EXPECT_FALSE(Controller().Export("Live", Bundle("missing/folder/Live.vplst"), "Live"));
    // Exporting a playlist that doesn't exist must neither leave a file nor create a playlist row
    // by looking the name up.
    EXPECT_FALSE(Controller().Export("Nothing", Bundle("Nothing.vplst"), "Nothing"));
    EXPECT_FALSE(fs::exists(Bundle("Nothing.vplst")));
    EXPECT_TRUE(Inst().Column("SELECT name FROM Playlists_V2 WHERE name = 'Nothing'").empty());
    // An export that fails keeps the bundle that was there.
    const std::string bundle = Bundle("Kept.vplst");
    // The old content is plain text, so a bundle written over it, even in part, would be seen by a
    // simple comparison.
    logtest::WriteFile(bundle, "previous");
    // The hook is asked with the name of each step and makes the step fail for which it returns
    // true. Once it is cleared, the same export succeeds, which shows that the hook alone caused
    // the failure and that an existing file may be replaced.
    Veloran::Inside(Controller()).SetFaultHook([](const std::string& step) { return step == "bundle:export"; });
    EXPECT_FALSE(Controller().Export("Live", bundle, "Live"));
    EXPECT_EQ(logtest::ReadFile(bundle), "previous");
    Veloran::Inside(Controller()).SetFaultHook({});
    EXPECT_TRUE(Controller().Export("Live", bundle, "Live"));
    EXPECT_NE(logtest::ReadFile(bundle), "previous");
}

TEST_F(BundleTest, HostileAndBrokenBundlesImportNothing)
{
    const std::string live = Document("Live");
    // Where a case is about one bad entry, a valid document stands beside it, so that entry alone
    // can be the reason for the refusal. The deeply nested case closes all of its 200 brackets, so
    // only its depth is wrong.
    const struct
    {
        std::string label;
        // Names are judged by the path they lead to: "Live/./Live.json" counts as a second
        // "Live/Live.json", and a backslash separates folders just as a slash does, so
        // "Live\..\..\evil" climbs out like its twin.
        std::vector<std::pair<std::string, std::string>> entries;
        // A part of the expected error text. Checking it keeps a case from passing because the
        // bundle was refused for something else.
        std::string reason;
    } cases[] = {
        {"climbs out", {{"Live/Live.json", live}, {"Live/../../evil", "x"}}, "leaves its folder"},
        {"climbs out behind a backslash", {{"Live/Live.json", live}, {"Live\\..\\..\\evil", "x"}}, "leaves its folder"},
        {"absolute", {{"Live/Live.json", live}, {"/tmp/evil", "x"}}, "absolute"},
        {"drive letter", {{"Live/Live.json", live}, {"C:/evil", "x"}}, "absolute"},
        {"two top folders", {{"Live/Live.json", live}, {"Other/x", "x"}}, "more than one top folder"},
        {"file at the top", {{"Live.json", live}}, "outside the top folder"},
        {"top folder ..", {{"../Live.json", live}}, "leaves its folder"},
        {"same path twice", {{"Live/Live.json", live}, {"Live/./Live.json", live}}, "appears twice"},
        {"control character", {{"Live/Live.json", live}, {"Live/a\x01", "x"}}, "name no file may have"},
        {"no document", {{"Live/A/x", "x"}}, "doesn't contain any JSON file"},
        {"another instrument", {{"Live/Live.json", Document("Live", "Ondine V")}}, "Wrong instrument : Ondine V"},
        {"not an object", {{"Live/Live.json", "[1,2]"}}, "Invalid Json file"},
        {"no instrument", {{"Live/Live.json", R"({"name":"Live"})"}}, "Invalid Json file"},
        {"instrument not a text", {{"Live/Live.json", R"({"instrument":7})"}}, "Wrong instrument : 7"},
        {"not JSON", {{"Live/Live.json", "{"}}, "Failed to load"},
        {"nested deep", {{"Live/Live.json", std::string(200, '[') + std::string(200, ']')}}, "nested too deep"},
        {"song that climbs",
         {{"Live/Live.json", R"({"version":2,"idx":0,"name":"Live","instrument":"Corvane DORER","songs":[)"
                             R"({"name":"..","idx":0,"presets":[]}]})"}},
         "Invalid song name"},
        {"bad identifier",
         {{"Live/Live.json", R"({"version":2,"idx":0,"name":"Live","instrument":"Corvane DORER","songs":[)"
                             R"({"name":"A","idx":0,"presets":[{"name":"P","uuid":"../x","path":"/a","idx":0}]}]})"}},
         "Invalid preset entry"},
    };
    // Taken once for all cases: whatever one of them left behind would make its own check fail and
    // those of the cases after it too.
    const std::set<std::string> before = Tree(mOther->Root() + "/Corvane DORER/Playlists");
    for (const auto& test : cases)
    {
        const std::string bundle = Handmade("Live.vplst", test.entries);
        std::string error;
        EXPECT_FALSE(mOther->Controller().Import(bundle, error)) << test.label;
        EXPECT_NE(error.find(test.reason), std::string::npos) << test.label << ": " << error;
        ExpectUnchanged(*mOther, before);
    }
}

// Entry data holds "PK\x06\x06" by chance (or on purpose: a stored
// archive): only the ZIP64 end record the archive's locator points at is a
// record, so such bundles import, ZIP64 ones too.
TEST_F(BundleTest, AValidBundleWhoseDataLooksLikeAZip64EndRecordImports)
{
    // 56 bytes, the length of a ZIP64 end record without extra data: 4 for the signature, 8 for a
    // size and 44 of filler. Read as a size, eight bytes of 0x06 come to about 434 petabytes.
    const std::string stray = std::string("PK\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06", 12) + std::string(44, 'x');
    // The signature stands once in the middle of an entry's data and once at its very start,
    // directly behind the local header.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"Live/Live.json", Document("Live")}, {"Live/A/x", "PAYLOAD" + stray}, {"Live/A/y", stray + "tail"}};
    const std::string zip64 = Bundle("Zip64.vplst");
    {
        // The inner block ends the stream's life, so the file is flushed and closed before it is
        // read back below.
        std::ofstream out(zip64, std::ios::binary);
        Poco::Zip::Compress compress(out, true, true);
        for (const auto& [name, content] : entries)
        {
            std::istringstream in(content);
            // Stored, not compressed, or the signature would not appear in the archive as it is.
            compress.addFile(in, Poco::DateTime(), Poco::Path(name, Poco::Path::PATH_UNIX),
                             Poco::Zip::ZipCommon::CM_STORE);
        }
        // Writes the directory and the end records; before this the file is not a complete
        // archive.
        compress.close();
    }
    // Makes sure the second bundle really is a ZIP64 one; without a locator the loop would test
    // the plain format twice.
    ASSERT_NE(logtest::ReadFile(zip64).find("PK\x06\x07"), std::string::npos) << "a ZIP64 end locator";
    for (const std::string& bundle : {Handmade("Stored.vplst", entries), zip64})
    {
        const std::vector<std::string> names = EntryNames(bundle);
        for (const char* name : {"Live/A/x", "Live/A/y", "Live/Live.json"})
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << bundle << ": " << name;
        std::string error;
        ASSERT_TRUE(mOther->Controller().Import(bundle, error)) << bundle << ": " << error;
    }
    EXPECT_EQ(mOther->Controller().GetPlaylistNames(), (std::vector<std::string>{"Live", "Live (1)"}));
}

// Bytes put before a bundle, its offsets counting them, with "PK\x06\x06"
// in its data: the reader passes the stub by and reads the bundle whole.
TEST_F(BundleTest, ABundleBehindAStubImports)
{
    Veloran::Testing::HandmadeZip::Layout layout;
    const std::string stray = std::string("PK\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06", 12) + std::string(44, 'x');
    layout.entries = {{"Live/Live.json", Document("Live")}, {"Live/A/x", "PAYLOAD" + stray}};
    // 17 bytes, so the first local header lies at offset 17 instead of 0.
    layout.prefix = "#!/bin/sh\nexit 0\n";
    layout.crcs = true;
    const std::string bundle = Bundle("Stub.vplst");
    logtest::WriteFile(bundle, Veloran::Testing::HandmadeZip::Build(layout));
    std::string error;
    ASSERT_TRUE(mOther->Controller().Import(bundle, error)) << error;
    EXPECT_EQ(mOther->Controller().GetPlaylistNames(), (std::vector<std::string>{"Live"}));
}

// The count is read from the end of the directory before any header.
TEST_F(BundleTest, ABundleOfMoreEntriesThanAllowedIsRefused)
{
    const std::string bundle = Handmade("Many.vplst", {{"Live/Live.json", Document("Live")}, {"Live/a", "a"}});
    PlaylistArchive::Limits limits;
    // One less than the two entries of the bundle, so the smallest possible excess must already be
    // refused.
    limits.maxEntries = 1;
    std::ifstream in(bundle, std::ios::binary);
    std::string error;
    int taken = 0;
    // The callback counts its calls and always returns true, so it can't be what stops the read; a
    // count of 0 means that no entry was handed out before the refusal.
    EXPECT_FALSE(PlaylistArchive::Read(
        in, true, limits, [&](const PlaylistArchive::Entry&, std::istream&, std::string&) { return ++taken > 0; },
        error));
    EXPECT_EQ(taken, 0);
    EXPECT_NE(error.find("more than 1 entries"), std::string::npos) << error;
}

// Bundles made to lead the reader, which walks them from the first byte,
// away from their directory: to a ZIP64 end record that declares 8 GiB, to
// local headers the directory does not count, or to an entry the directory
// the end record describes does not list. They import nothing.
TEST_F(BundleTest, BundlesThatLeadTheReaderAwayFromTheirDirectoryImportNothing)
{
    namespace Forged = Veloran::Testing::HandmadeZip::Forged;
    // The default limits. The case with too many headers is built from maxEntries, so it still
    // exceeds the limit when that value changes.
    const PlaylistArchive::Limits limits;
    const struct
    {
        const char* label;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"a 32-bit descriptor behind a ZIP64 field", Forged::RecordAfterNarrowDescriptor(), "ZIP64 end record"},
        {"a 64-bit descriptor without a ZIP64 field", Forged::RecordAfterWideDescriptor(), "ZIP64 end record"},
        {"a 64-bit size beyond 4 GiB", Forged::RecordAfterSizeBeyond4GiB(), "ZIP64 end record"},
        {"2 entries declared, more local headers than allowed",
         Forged::HeadersAfterNarrowDescriptor(static_cast<std::size_t>(limits.maxEntries)),
         "more than " + std::to_string(limits.maxEntries) + " entries"},
        {"a local header and a directory record before the directory",
         Forged::UncountedEntry("Live/Live.json", Document("Live"), "Live/evil", "evil"),
         "entry Live/evil is not in its directory"},
    };
    const std::set<std::string> before = Tree(mOther->Root() + "/Corvane DORER/Playlists");
    for (const auto& test : cases)
    {
        // A reader led to the record fails on the cap, not on the memory.
        Veloran::Testing::ScopedAllocationLimit capped(64 << 20);
        // The cap of 64 MiB lasts to the end of this pass, so it covers the import below as well
        // as this direct read.
        std::istringstream in(test.bytes);
        std::string error;
        int taken = 0;
        // The archive is read directly first, as the exact reason is checked here; for the import
        // below only the general "Couldn't unzip" is expected.
        EXPECT_FALSE(PlaylistArchive::Read(
            in, true, limits, [&](const PlaylistArchive::Entry&, std::istream&, std::string&) { return ++taken > 0; },
            error))
            << test.label;
        EXPECT_EQ(taken, 0) << test.label;
        EXPECT_NE(error.find(test.reason), std::string::npos) << test.label << ": " << error;

        const std::string bundle = Bundle("Forged.vplst");
        logtest::WriteFile(bundle, test.bytes);
        EXPECT_FALSE(mOther->Controller().Import(bundle, error)) << test.label;
        EXPECT_NE(error.find("Couldn't unzip"), std::string::npos) << test.label << ": " << error;
        ExpectUnchanged(*mOther, before);
    }
}

// A stored entry of 4 GiB (a sparse file) whose local header holds two
// ZIP64 sizes, and at data + 1,000 a record declaring 3 GiB that the reader
// would meet: refused before the reader reads it.
TEST_F(BundleTest, ALargeEntryWithTwoZip64SizesIsRefusedBeforeTheReaderReadsIt)
{
    namespace HandmadeZip = Veloran::Testing::HandmadeZip;
    const std::string bundle = Bundle("Big.vplst");
    ASSERT_TRUE(HandmadeZip::WriteSparse(bundle, HandmadeZip::Forged::TwoZip64FieldsInALargeEntry()));
    const std::string destination = Bundle("unpacked");
    std::string root;
    std::string error;
    // Starts as true, so only a false from Unpack itself passes the check. The result is kept in a
    // variable because the cap ends with the inner block, before the checks build their messages.
    bool unpacked = true;
    {
        // A reader led to the record fails on the cap, not on the memory.
        Veloran::Testing::ScopedAllocationLimit capped(64 << 20);
        unpacked = PlaylistArchive::Unpack(bundle, destination, true, root, error);
    }
    EXPECT_FALSE(unpacked);
    EXPECT_NE(error.find("ZIP64 end record"), std::string::npos) << error;
    // Holds whether the destination was never made or was made and left empty.
    EXPECT_TRUE(Tree(destination).empty());
}

// The count is read from the end of the directory: the reader, which reads
// and keeps every header from the first byte on, reads none of a bundle
// that declares more entries than allowed.
TEST_F(BundleTest, ABundleOfMoreEntriesThanAllowedIsRefusedBeforeItsHeadersAreRead)
{
    // A directory record takes at least 46 bytes, so 5,000 of them fill 230,000 or more. An end
    // record starts at most 65,557 bytes before the end (22 plus the longest comment), so even a
    // search that far back stays clear of the local headers.
    Veloran::Testing::HandmadeZip::Layout many;
    for (int i = 0; i < 5000; ++i)
        many.entries.push_back({"Live/e" + std::to_string(i), ""});
    const std::string bytes = Veloran::Testing::HandmadeZip::Build(many);
    WatchedBytes watched(bytes);
    std::istream in(&watched);
    PlaylistArchive::Limits limits;
    limits.maxEntries = 100;
    std::string error;
    EXPECT_FALSE(PlaylistArchive::Read(
        in, true, limits, [&](const PlaylistArchive::Entry&, std::istream&, std::string&) { return true; }, error));
    EXPECT_NE(error.find("more than 100 entries"), std::string::npos) << error;
    // The entries are empty, so the first "PK\x01\x02" is the first directory record and every
    // local header lies below it. A window that started lower would mean the reader had gone to
    // the headers.
    EXPECT_GE(watched.Lowest(), bytes.find("PK\x01\x02")) << "a local header was read";
}

TEST_F(BundleTest, DamagedArchivesImportNothing)
{
    MakeLive();
    const std::string good = Bundle("Live.vplst");
    ASSERT_TRUE(Controller().Export("Live", good, "Live"));
    const std::string bytes = logtest::ReadFile(good);
    // A stored entry: its bytes are in the archive as they are.
    const std::string stored =
        logtest::ReadFile(Handmade("Stored.vplst", {{"Live/Live.json", Document("Live")}, {"Live/A/x", "PAYLOAD"}}));
    std::string flipped = stored;
    // Changes the "L" of PAYLOAD from 0x4C to 0x16. Lengths, names and offsets stay right, so only
    // the entry's checksum can tell.
    flipped[stored.find("PAYLOAD") + 3] ^= 0x5A;
    // A ZIP64 end record before the directory that declares petabytes.
    std::string forged = stored;
    // The end record isn't adjusted, so the directory offset it gives is now 56 bytes too low. No
    // locator points at the inserted record either.
    forged.insert(stored.find("PK\x01\x02"),
                  std::string("PK\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06", 12) + std::string(44, '\x06'));
    const struct
    {
        std::string label;
        // An end record without a comment is 22 bytes long, so taking 10 bytes off the end leaves
        // only its first 12.
        std::string content;
    } cases[] = {
        {"empty file", ""},
        {"not a ZIP archive", "plain text, not an archive"},
        {"cut in half", bytes.substr(0, bytes.size() / 2)},
        {"cut before its directory end", bytes.substr(0, bytes.size() - 10)},
        {"damaged data", flipped},
        {"a forged ZIP64 end record", forged},
    };
    const std::set<std::string> before = Tree(mOther->Root() + "/Corvane DORER/Playlists");
    for (const auto& test : cases)
    {
        const std::string bundle = Bundle("Broken.vplst");
        logtest::WriteFile(bundle, test.content);
        std::string error;
        EXPECT_FALSE(mOther->Controller().Import(bundle, error)) << test.label;
        EXPECT_NE(error.find("Couldn't unzip"), std::string::npos) << test.label << ": " << error;
        ExpectUnchanged(*mOther, before);
    }
}

TEST_F(BundleTest, AFailureAfterTheMoveTakesThePlaylistOutAgain)
{
    MakeLive();
    const std::string bundle = Bundle("Live.vplst");
    ASSERT_TRUE(Controller().Export("Live", bundle, "Live"));
    std::string error;
    // The first import succeeds on purpose: the failing ones then work under the name "Live (1)",
    // and taking them back must not touch the "Live" already there.
    ASSERT_TRUE(mOther->Controller().Import(bundle, error)) << error;
    const std::set<std::string> before = Tree(mOther->Root() + "/Corvane DORER/Playlists");
    const std::vector<std::string> rows = mOther->Column("SELECT name FROM Playlists_V2");
    for (const char* step : {"bundle:moved", "bundle:process"})
    {
        // Each pass replaces the hook of the one before, so just one step fails at a time: the
        // first right after the move, the second while the import is being processed.
        Veloran::Inside(mOther->Controller()).SetFaultHook([step](const std::string& at) { return at == step; });
        EXPECT_FALSE(mOther->Controller().Import(bundle, error)) << step;
        EXPECT_EQ(Tree(mOther->Root() + "/Corvane DORER/Playlists"), before) << step;
        EXPECT_EQ(mOther->Column("SELECT name FROM Playlists_V2"), rows) << step;
        EXPECT_EQ(mOther->Controller().GetPlaylistNames(), std::vector<std::string>{"Live"}) << step;
        EXPECT_TRUE(Tree(mOther->Root() + "/tmp").empty()) << step;
    }
}

TEST_F(BundleTest, TheTemporaryFilesOfOthersStay)
{
    MakeLive();
    const std::string bundle = Bundle("Live.vplst");
    ASSERT_TRUE(Controller().Export("Live", bundle, "Live"));
    // The preset manager keeps its temporary presets in the same folder.
    const std::string edited = mOther->Root() + "/tmp/Edited Preset";
    logtest::WriteFile(edited, "edited");
    std::string error;
    ASSERT_TRUE(mOther->Controller().Import(bundle, error)) << error;
    // An entry at the top level is refused, so the clean-up is tested after a successful import
    // and after a failed one.
    ASSERT_FALSE(mOther->Controller().Import(Handmade("Bad.vplst", {{"x", "y"}}), error));
    EXPECT_EQ(logtest::ReadFile(edited), "edited");
    // Comparing the whole set proves both sides: the other file is still there, and the imports
    // left nothing of their own beside it.
    EXPECT_EQ(Tree(mOther->Root() + "/tmp"), std::set<std::string>{"Edited Preset"});
}

TEST_F(BundleTest, ALinkedTemporaryFolderIsRefused)
{
    MakeLive();
    const std::string bundle = Bundle("Live.vplst");
    ASSERT_TRUE(Controller().Export("Live", bundle, "Live"));
    const std::string elsewhere = fs::canonical(mDir.Path()).string() + "/elsewhere-tmp";
    fs::create_directories(elsewhere);
    // The folder has to go first, as a link can't be created where something already exists.
    fs::remove_all(mOther->Root() + "/tmp");
    fs::create_directory_symlink(elsewhere, mOther->Root() + "/tmp");
    std::string error;
    EXPECT_FALSE(mOther->Controller().Import(bundle, error));
    EXPECT_NE(error.find("Couldn't unzip"), std::string::npos) << error;
    // Nothing may be written through the link, not even files that would be removed again later.
    EXPECT_TRUE(Tree(elsewhere).empty());
    EXPECT_TRUE(mOther->Controller().GetPlaylistNames().empty());
}

TEST_F(BundleTest, ARenewedImportFailsOnAnIdentifierFolderItsDocumentDoesNotName)
{
    // The document lists no songs, yet the bundle has a folder shaped like an identifier below A,
    // so a search for that identifier in the document finds nothing.
    const std::string bundle =
        Handmade("Live.vplst", {{"Live/Live.json", Document("Live")}, {"Live/A/1111-2222-3333-4444/P", "x"}});
    std::string error;
    // Under its own name nothing is renewed, so nothing is looked up.
    ASSERT_TRUE(mOther->Controller().Import(bundle, error)) << error;
    const std::set<std::string> before = Tree(mOther->Root() + "/Corvane DORER/Playlists");
    const std::vector<std::string> rows = mOther->Column("SELECT name FROM Playlists_V2");
    // "Live" is taken now, so the import becomes "Live (1)" and has to renew identifiers. It meets
    // the folder the document doesn't name and takes everything back.
    EXPECT_FALSE(mOther->Controller().Import(bundle, error));
    EXPECT_NE(error.find("Failed to renew the identifiers of Live (1)"), std::string::npos) << error;
    EXPECT_EQ(Tree(mOther->Root() + "/Corvane DORER/Playlists"), before);
    EXPECT_EQ(mOther->Column("SELECT name FROM Playlists_V2"), rows);
    EXPECT_TRUE(Tree(mOther->Root() + "/tmp").empty());
}

TEST_F(BundleTest, TheImportScanKnowsOnlyThisInstrumentsPresets)
{
    const std::string path = Inst().Preset("Factory", "Breathy Pad");
    const std::string where = " WHERE file_path = '" + path + "'";
    // Fixes the starting point: the test only means something if the preset is filed under key 84
    // before it is moved to another key.
    ASSERT_EQ(Inst().Column("SELECT instrument_key FROM Preset_Id" + where), std::vector<std::string>{"84"});
    KnownPresetFiles own;
    KnownPresetFiles all;
    Inst().Browser().LoadKnownPresetFiles(own, 84);
    Inst().Browser().LoadKnownPresetFiles(all, kAllInstrumentsKey);
    EXPECT_EQ(own.count(path), 1u);
    // At first every known preset belongs to key 84, so both loads agree. This makes "all" the
    // measure for the single missing file below.
    EXPECT_EQ(own.size(), all.size());

    // A file under another instrument's key is read again from its file,
    // even though its save time is unchanged.
    Inst().Column("UPDATE Preset_Id SET instrument_key = 5" + where);
    // Emptied so that the path can't still be there from the first load.
    own.clear();
    Inst().Browser().LoadKnownPresetFiles(own, 84);
    EXPECT_EQ(own.count(path), 0u);
    // Exactly one file is gone from the scan's view: the one moved to key 5, and no other.
    EXPECT_EQ(own.size() + 1, all.size());
    // As the scan doesn't know the file under key 84, it reads it anew and puts the row back under
    // that key.
    ASSERT_TRUE(Controller().ProcessPresetsFromImport());
    EXPECT_EQ(Inst().Column("SELECT instrument_key FROM Preset_Id" + where), std::vector<std::string>{"84"});
}
