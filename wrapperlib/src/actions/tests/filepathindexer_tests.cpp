/*
 * Checks a fixed-capacity table of folder paths on three levels: a single table and its archive
 * bytes, the free functions that normalise path text, and a set of tables whose entries hang below
 * one another. Byte helpers build archive records by hand, so loading is compared with an exact
 * layout and not just with what saving produces. Tests on sets run in a fresh temporary folder,
 * because canonical paths depend on the real file system. In a set, a table's parent id picks
 * another table, and an entry's parent index picks the folder in it that the entry is relative to.
 */
#include "wrapperlib/src/Params/FilePathIndexer.h"
#include "wrapperlib/src/actions/FilePathIndexSet.h"
#include "wrapperlib/src/actions/tests/Inside.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using Veloran::Inside;
using Veloran::WrapperLib::CanonicalPathText;
using Veloran::WrapperLib::FilePathIndexer;
using Veloran::WrapperLib::FilePathIndexSet;
using Veloran::WrapperLib::IsContainedRelativePath;
using Veloran::WrapperLib::NormalizePathLexically;
using Veloran::WrapperLib::NormalizePathText;
using Veloran::WrapperLib::WeaklyCanonicalPath;
using Result = Veloran::JuceVeloranLib::ISamplesManager::Result;
using AudioSample = Veloran::JuceVeloranLib::ISamplesManager::AudioSample;
namespace fs = boost::filesystem;

namespace
{
// Takes ints because a braced 0xFF would be a narrowing error where char is signed. Building byte
// by byte also keeps zeros, at which a C string would end.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// 0x16 is 22, the length of the text that follows it. The header is 2 + 22 + 3 = 27 bytes long.
const std::string kHeader = Bytes({0x01, 0x16}) + "serialization::archive" + Bytes({0x01, 0x0A, 0x00});

// Integers in a record are a size byte and then that many value bytes, lowest first: 2 is 01 02
// and 1025 is 02 01 04. Zero is the single byte 00, and a negative size byte marks a negative
// number, so -1 is FF 01.
struct StoredEntry
{
    std::string parent; // the parent index in the archive's integer form
    std::string path;
};

// Lays out a record in reading order: header, class information, the fields count, id, parent id
// and capacity, then the vector. countBytes replaces the generated entry count, which has a single
// value byte and so fits at most 255 entries.
std::string Record(const std::string& fields, const std::vector<StoredEntry>& entries,
                   const std::string& countBytes = "")
{
    std::string out = kHeader + Bytes({0x00, 0x00}) + fields + Bytes({0x00, 0x00});
    out += countBytes.empty() ? Bytes({0x01, static_cast<int>(entries.size())}) : countBytes;
    out += Bytes({0x00});
    // The class information of the entry type stands once before the first entry, so a record
    // without entries has none.
    if (!entries.empty())
        out += Bytes({0x00, 0x00});
    for (const StoredEntry& entry : entries)
    {
        std::string field = entry.path;
        // A stored path takes 260 bytes whatever its length. A path of exactly 260 characters
        // therefore has no terminating zero, which InconsistentRecordsAreMadeSafe makes use of.
        field.resize(260, '\0');
        out += entry.parent + field;
    }
    return out;
}

FilePathIndexer FromBytes(const std::string& bytes)
{
    return FilePathIndexer(bytes.data(), bytes.size());
}

void ExpectDefaults(const FilePathIndexer& index)
{
    EXPECT_EQ(index.GetCount(), 0);
    EXPECT_EQ(index.GetId(), -1);
    EXPECT_EQ(index.GetParentId(), -1);
    EXPECT_EQ(index.GetCapacity(), 16);
    EXPECT_EQ(Inside(index).GetEntries().size(), 16u);
}
} // namespace

TEST(FilePathIndexer, FreshIndex)
{
    // Zero and negative capacities fall back to 16, so the three values give equal tables.
    for (int capacity : {0, -3, 16})
    {
        FilePathIndexer index(-1, capacity);
        ExpectDefaults(index);
        // Searching for the empty text finds the first free entry.
        EXPECT_EQ(index.FindPath(""), 0);
        EXPECT_EQ(index.GetEntry(0)->mParentIndex, -1);
        EXPECT_TRUE(index.GetEntry(15)->GetPath().empty());
        EXPECT_EQ(index.GetEntry(16), nullptr);
    }
    EXPECT_EQ(FilePathIndexer(2, 32).GetCapacity(), 32);
    EXPECT_EQ(FilePathIndexer(2, 1 << 30).GetCapacity(), FilePathIndexer::kMaxCapacity);
}

TEST(FilePathIndexer, DefaultRecordIsByteExact)
{
    const std::string bytes = FilePathIndexer(-1, 16).SaveToBytes();
    // 43 bytes come before the entries, and each entry takes 2 + 260 bytes: 43 + 16 * 262 = 4235.
    ASSERT_EQ(bytes.size(), 4235u);
    std::string expected = kHeader;
    expected += Bytes({0x00, 0x00}); // class information
    expected += Bytes({0x00});       // count 0
    expected += Bytes({0xFF, 0x01}); // id -1
    expected += Bytes({0xFF, 0x01}); // parent id -1
    expected += Bytes({0x01, 0x10}); // capacity 16
    expected += Bytes({0x00, 0x00}); // class information of the vector
    expected += Bytes({0x01, 0x10}); // 16 entries
    expected += Bytes({0x00});       // item version
    expected += Bytes({0x00, 0x00}); // class information of the entry
    for (int i = 0; i < 16; ++i)
        expected += Bytes({0xFF, 0x01}) + std::string(260, '\0');
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes.substr(0, 27), kHeader);
}

TEST(FilePathIndexer, RecordRoundTrip)
{
    FilePathIndexer index(3, 4);
    // Count 2, id 3, parent id 1 and capacity 4 all differ, so two swapped fields would show in
    // the bytes.
    Inside(index).SetParentId(1);
    int entry = -1;
    ASSERT_TRUE(index.GetOrAddPath("Drums", entry, 0));
    ASSERT_TRUE(index.GetOrAddPath("Pads/Warm", entry, 2));
    const std::string bytes = index.SaveToBytes();
    EXPECT_EQ(bytes,
              Record(Bytes({0x01, 0x02, 0x01, 0x03, 0x01, 0x01, 0x01, 0x04}), {{Bytes({0x00}), "Drums"},
                                                                               {Bytes({0x01, 0x02}), "Pads/Warm"},
                                                                               {Bytes({0xFF, 0x01}), ""},
                                                                               {Bytes({0xFF, 0x01}), ""}}));
    const FilePathIndexer back = FromBytes(bytes);
    EXPECT_EQ(back, index);
    EXPECT_EQ(back.SaveToBytes(), bytes);

    const FilePathIndexer copy(index);
    EXPECT_EQ(copy, index);
    FilePathIndexer assigned;
    assigned = index;
    EXPECT_EQ(assigned, index);
}

TEST(FilePathIndexer, UnreadableRecords)
{
    // Count 2, id 5, parent id -1, capacity 2. Count and id differ from the defaults 0 and -1, so
    // each case shows whether loading got past them.
    const std::string fields = Bytes({0x01, 0x02, 0x01, 0x05, 0xFF, 0x01, 0x01, 0x02});
    struct Case
    {
        const char* name;
        std::string bytes;
        int count;
        int id;
    };
    // The truncated record has 44 bytes before its entries, so cutting at 200 ends inside the
    // first path. The huge count is 2^63 - 1 in eight bytes and must be refused before memory is
    // reserved for it. The 1025 entries are refused although their bytes are there. The five-byte
    // count does not fit its field, so loading stops before the id.
    const std::vector<Case> cases = {
        {"empty", "", 0, -1},
        {"not an archive", "not an archive at all", 0, -1},
        {"class version 1", kHeader + Bytes({0x00, 0x01}) + fields, 0, -1},
        {"entry class version 1",
         kHeader + Bytes({0x00, 0x00}) + fields + Bytes({0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00}), 2, 5},
        {"truncated entries", Record(fields, {{Bytes({0x00}), "a"}, {Bytes({0x00}), "b"}}).substr(0, 200), 2, 5},
        {"huge entry count",
         kHeader + Bytes({0x00, 0x00}) + fields +
             Bytes({0x00, 0x00, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
         2, 5},
        {"count above the limit but present",
         Record(fields, std::vector<StoredEntry>(1025, {Bytes({0x00}), ""}), Bytes({0x02, 0x01, 0x04})), 2, 5},
        {"count wider than its type", kHeader + Bytes({0x00, 0x00, 0x05, 1, 2, 3, 4, 5}), 0, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const FilePathIndexer index = FromBytes(c.bytes);
        // Fields read before the failure stay; the entries keep their defaults.
        EXPECT_EQ(index.GetCount(), c.count);
        EXPECT_EQ(index.GetId(), c.id);
        EXPECT_EQ(index.GetParentId(), -1);
        // The record says 2, but the capacity has to agree with the 16 default entries that
        // remain.
        EXPECT_EQ(index.GetCapacity(), 16);
        ASSERT_EQ(Inside(index).GetEntries().size(), 16u);
        EXPECT_TRUE(index.GetEntry(0)->GetPath().empty());
    }
    // A null pointer is treated as no data, even with a size of 10.
    ExpectDefaults(FilePathIndexer(nullptr, 10));
}

TEST(FilePathIndexer, InconsistentRecordsAreMadeSafe)
{
    // Count 9 with 2 entries, capacity 40: capacity follows the entries, count stays within them.
    const FilePathIndexer index = FromBytes(
        Record(Bytes({0x01, 0x09, 0x00, 0xFF, 0x01, 0x01, 0x28}), {{Bytes({0xFF, 0x01}), "/a"}, {Bytes({0x00}), "b"}}));
    EXPECT_EQ(index.GetCapacity(), 2);
    EXPECT_EQ(index.GetCount(), 2);
    EXPECT_EQ(index.FindPath("b"), 1);
    const FilePathIndexer copy(index);
    EXPECT_EQ(Inside(copy).GetEntries().size(), 2u);

    // Negative count and a path without terminator.
    const FilePathIndexer odd = FromBytes(
        Record(Bytes({0xFF, 0x03, 0x00, 0xFF, 0x01, 0x01, 0x01}), {{Bytes({0xFF, 0x01}), std::string(260, 'z')}}));
    EXPECT_EQ(odd.GetCount(), 0);
    // The last of the 260 bytes is overwritten with zero, so the text ends within the buffer and
    // 259 characters remain.
    EXPECT_EQ(odd.GetEntry(0)->GetPath(), std::string(259, 'z'));
    EXPECT_EQ(odd.GetEntry(0)->mPath[259], '\0');

    // No entries at all: nothing can be added, nothing breaks.
    FilePathIndexer none = FromBytes(Record(Bytes({0x00, 0x00, 0xFF, 0x01, 0x00}), {}));
    EXPECT_EQ(none.GetCapacity(), 0);
    int entry = 7;
    EXPECT_FALSE(none.GetOrAddPath("/x", entry, -1));
    EXPECT_EQ(entry, 7);
    EXPECT_EQ(none.FindPath(""), -1);
}

TEST(FilePathIndexer, GetOrAddPath)
{
    FilePathIndexer index(0, 0);
    int entry = -5;
    // The trailing slash is dropped before the text is stored, which is what lets other spellings
    // of the folder match it later.
    ASSERT_TRUE(index.GetOrAddPath("C:/Samples/", entry, -1));
    EXPECT_EQ(entry, 0);
    EXPECT_EQ(index.GetEntry(0)->GetPath(), "C:/Samples");
    EXPECT_EQ(index.GetCount(), 1);

    // The Windows form of the same folder is the same entry.
    ASSERT_TRUE(index.GetOrAddPath("C:\\Samples", entry, -1));
    EXPECT_EQ(entry, 0);
    EXPECT_EQ(index.GetCount(), 1);

    // The same path below another parent entry is a second entry.
    ASSERT_TRUE(index.GetOrAddPath("C:/Samples", entry, 3));
    EXPECT_EQ(entry, 1);
    EXPECT_EQ(index.GetEntry(1)->mParentIndex, 3);
    EXPECT_EQ(index.GetCount(), 2);

    // Matching is exact: case counts.
    ASSERT_TRUE(index.GetOrAddPath("c:/samples", entry, -1));
    EXPECT_EQ(entry, 2);

    // Too long, or not UTF-8.
    entry = 9;
    // 258 characters are the most that GetOrAddPath accepts, one less than SetPathAt takes. A
    // refusal for length or encoding sets the out position to -1.
    EXPECT_FALSE(index.GetOrAddPath(std::string(259, 'a'), entry, -1));
    EXPECT_EQ(entry, -1);
    entry = 9;
    EXPECT_TRUE(index.GetOrAddPath(std::string(258, 'a'), entry, -1));
    EXPECT_EQ(entry, 3);
    entry = 9;
    EXPECT_FALSE(index.GetOrAddPath("bad\xFF", entry, -1));
    EXPECT_EQ(entry, -1);
}

// Capacity sizes the storage, but additions stop at a count of 16. With capacity 32 there are
// still 16 free entries when the seventeenth path is refused.
TEST(FilePathIndexer, SixteenEntriesAtMostWhateverTheCapacity)
{
    for (int capacity : {16, 32})
    {
        FilePathIndexer index(0, capacity);
        int entry = -1;
        for (int i = 0; i < 16; ++i)
            ASSERT_TRUE(index.GetOrAddPath("/s/" + std::to_string(i), entry, -1));
        EXPECT_EQ(index.GetCount(), 16);
        entry = 4;
        EXPECT_FALSE(index.GetOrAddPath("/s/new", entry, -1));
        EXPECT_EQ(entry, -1);
        // Even a path that is already there is refused once the count is full.
        entry = 4;
        EXPECT_FALSE(index.GetOrAddPath("/s/0", entry, -1));
        EXPECT_EQ(entry, -1);
    }
    // A small capacity is limited by its free entries; the out position stays.
    FilePathIndexer small(0, 2);
    int entry = -1;
    ASSERT_TRUE(small.GetOrAddPath("/a", entry, -1));
    ASSERT_TRUE(small.GetOrAddPath("/b", entry, -1));
    // 42 is a marker. Running out of free entries returns false without touching the position,
    // while a full count sets it to -1, so callers have to go by the return value.
    entry = 42;
    EXPECT_FALSE(small.GetOrAddPath("/c", entry, -1));
    EXPECT_EQ(entry, 42);
}

TEST(FilePathIndexer, FindPath)
{
    FilePathIndexer index(0, 4);
    int entry = -1;
    index.GetOrAddPath("/a", entry, -1);
    EXPECT_EQ(index.FindPath("/a"), 0);
    // FindPath compares the stored text as it is and does not normalise its argument, so the
    // trailing slash makes a miss. GetOrAddPath treats both spellings as one entry.
    EXPECT_EQ(index.FindPath("/a/"), -1);
    // The explicit length keeps the zero in the string. A comparison that stopped there would find
    // /a.
    EXPECT_EQ(index.FindPath(std::string("/a\0", 3)), -1);
    EXPECT_EQ(index.FindPath(""), 1);
    EXPECT_EQ(index.FindPath(std::string(261, 'x')), -1);
}

TEST(FilePathIndexer, SetPathAt)
{
    FilePathIndexer index(0, 16);
    int entry = -1;
    for (const char* path : {"/a", "/b", "/c"})
        ASSERT_TRUE(index.GetOrAddPath(path, entry, -1));

    // 259 characters and the terminator fill the 260-byte buffer exactly.
    EXPECT_TRUE(index.SetPathAt(0, std::string(259, 'p'), -1));
    EXPECT_FALSE(index.SetPathAt(0, std::string(260, 'p'), -1));
    EXPECT_FALSE(index.SetPathAt(-1, "/x", -1));
    // Position 3 equals the count: SetPathAt changes entries below the count and cannot append.
    EXPECT_FALSE(index.SetPathAt(3, "/x", -1));
    EXPECT_FALSE(index.SetPathAt(0, "\xC3", -1));

    // Freeing an entry in the middle lowers the count; the next addition refills it.
    EXPECT_TRUE(index.SetPathAt(1, "", -1));
    // The count is the number of used entries, not the last used position plus one. Entry 2 is
    // still filled here while the count is 2, so a loop up to the count would miss it.
    EXPECT_EQ(index.GetCount(), 2);
    EXPECT_TRUE(index.GetEntry(1)->GetPath().empty());
    EXPECT_EQ(index.GetEntry(2)->GetPath(), "/c");
    ASSERT_TRUE(index.GetOrAddPath("/d", entry, -1));
    EXPECT_EQ(entry, 1);
    EXPECT_EQ(index.GetCount(), 3);

    // The text is normalised and the old text fully replaced.
    EXPECT_TRUE(index.SetPathAt(0, "D:\\B\\.\\x\\..", 4));
    EXPECT_EQ(index.GetEntry(0)->GetPath(), "D:/B");
    EXPECT_EQ(index.GetEntry(0)->mParentIndex, 4);
    // D:/B ends at index 4. Index 5 held a p from the 259-character text, so a zero there shows
    // that the rest of the buffer was cleared as well. Saving writes the whole buffer, and
    // leftovers would end up in the record.
    EXPECT_EQ(index.GetEntry(0)->mPath[5], '\0');
}

TEST(FilePathIndexPaths, LexicalNormalisation)
{
    // A .. removes the name before it, but leading ones have nothing to remove and stay:
    // ../../x/y/.. loses just the y. If nothing remains the result is empty, although a lone dot
    // is kept.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {".", "."},
        {"a/./b", "a/b"},
        {"a/../b", "b"},
        {"../x", "../x"},
        {"../../x/y/..", "../../x"},
        {"C:/a/../b", "C:/b"},
        {"C:/Samples/", "C:/Samples"},
        {"/a/b/", "/a/b"},
        {"/a//b", "/a/b"},
        {"C:\\Samples\\Drums\\", "C:/Samples/Drums"},
        {"a/..", ""},
    };
    for (const auto& [in, out] : cases)
    {
        EXPECT_EQ(NormalizePathText(in), out) << in;
        // Normalising a result again must not change it, because stored texts are matched exactly.
        EXPECT_EQ(NormalizePathLexically(fs::path(out)).string(), out) << "stable: " << out;
    }
}

TEST(FilePathIndexPaths, ContainedRelativePaths)
{
    for (const char* good : {"k.wav", "Drums/k.wav", "Drums\\k.wav", "a..b/c", ".hidden/x"})
        EXPECT_TRUE(IsContainedRelativePath(good)) << good;
    // c:x has no slash but still names a drive, and a/.. leads back to the base folder, so it
    // names nothing inside it. Dots within a name, as in a..b, are ordinary characters.
    for (const char* bad : {"", "/abs", "\\abs", "C:/x", "c:x", "../x", "a/../../x", "a\\..\\x", "..", "a/.."})
        EXPECT_FALSE(IsContainedRelativePath(bad)) << bad;
    EXPECT_FALSE(IsContainedRelativePath(std::string("a\0b", 3)));
    EXPECT_FALSE(IsContainedRelativePath("\xFF"));
}

namespace
{
class IndexFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = testing::TempDir() + "pathindexXXXXXX";
        // mkdtemp replaces the X characters in place, so it needs the writable buffer and leaves
        // the real folder name in pattern.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // The temporary folder may itself lie behind a symbolic link. Resolving it here lets the
        // tests build expected canonical paths by appending to mRoot.
        mRoot = fs::canonical(pattern).string();
    }
    void TearDown() override
    {
        // With an error code, remove_all reports a file system failure there and does not throw
        // out of the teardown.
        boost::system::error_code error;
        fs::remove_all(mRoot, error);
    }
    void Touch(const std::string& relative)
    {
        const fs::path file = fs::path(mRoot) / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file.string()) << "x";
    }
    // The id is the position the new table is about to get; SaveIndexChain depends on the two
    // being equal. The returned reference stays valid while more tables are added, because a
    // growing vector moves the owning pointers and not the tables.
    FilePathIndexer& Add(FilePathIndexSet& set, int capacity = 16)
    {
        const int id = static_cast<int>(set.GetIndexes().size());
        set.GetIndexes().push_back(std::make_unique<FilePathIndexer>(id, capacity));
        return *set.GetIndexes().back();
    }

    std::string mRoot;
};
} // namespace

TEST_F(IndexFolderTest, WeaklyCanonicalForms)
{
    Touch("S/Drums/k.wav");
    fs::create_symlink(fs::path(mRoot) / "S", fs::path(mRoot) / "link");
    // Parts that do not exist are allowed: missing/../x.wav collapses and missing/ loses its
    // slash. Empty input stays empty and does not become the current folder.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {mRoot + "/S/Drums/k.wav", mRoot + "/S/Drums/k.wav"},
        {mRoot + "/S/./Drums/../Drums/k.wav", mRoot + "/S/Drums/k.wav"},
        {mRoot + "/link/Drums", mRoot + "/S/Drums"},
        {mRoot + "/S/missing/../x.wav", mRoot + "/S/x.wav"},
        {mRoot + "/S/missing/", mRoot + "/S/missing"},
        {mRoot + "\\S\\Drums", mRoot + "/S/Drums"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(CanonicalPathText(in), out) << in;

    // A relative path that does not exist is taken from the current folder.
    const std::string current = fs::canonical(fs::current_path()).string();
    EXPECT_EQ(WeaklyCanonicalPath("no_such_folder_here/a/../b").string(), current + "/no_such_folder_here/b");
}

TEST_F(IndexFolderTest, ResolveEntryPathOverParentIndexes)
{
    Touch("S/Drums/k.wav");
    FilePathIndexSet set;
    FilePathIndexer& top = Add(set);
    FilePathIndexer& child = Add(set);
    Inside(child).SetParentId(0);
    int entry = -1;
    ASSERT_TRUE(top.GetOrAddPath(mRoot + "/S", entry, -1));
    // The 0 is an entry position in the parent table, which the child's parent id selects.
    // Together they make Drums relative to S.
    ASSERT_TRUE(child.GetOrAddPath("Drums", entry, 0));

    std::string path;
    EXPECT_EQ(set.ResolveEntryPath(child, 0, path), Result::kSuccess);
    EXPECT_EQ(path, mRoot + "/S/Drums");
    EXPECT_EQ(set.ResolveEntryPath(top, 0, path), Result::kSuccess);
    EXPECT_EQ(path, mRoot + "/S");

    AudioSample sample;
    // Both tables cover this file. The child's S/Drums is the longer folder and is chosen over S,
    // which leaves k.wav as the rest.
    EXPECT_TRUE(set.FindIndexedLocation(mRoot + "/S/Drums/k.wav", sample));
    EXPECT_EQ(sample.mIndexer, 1);
    EXPECT_EQ(sample.mFolderNode, 0);
    EXPECT_EQ(sample.GetPath(), "k.wav");

    // Only the top index knows the other folder.
    Touch("S/Pads/p.wav");
    EXPECT_TRUE(set.FindIndexedLocation(mRoot + "/S/Pads/p.wav", sample));
    EXPECT_EQ(sample.mIndexer, 0);
    EXPECT_EQ(sample.mFolderNode, 0);
    EXPECT_EQ(sample.GetPath(), "Pads/p.wav");

    // Outside every indexed folder: the path as given, index 0, no entry.
    const std::string outside = mRoot + "/Other/./x.wav";
    EXPECT_FALSE(set.FindIndexedLocation(outside, sample));
    // The ./ is still there: a failed lookup hands back the input text, not its canonical form.
    EXPECT_EQ(sample.GetPath(), outside);
    EXPECT_EQ(sample.mIndexer, 0);
    EXPECT_EQ(sample.mFolderNode, -1);
}

TEST_F(IndexFolderTest, ResolveEntryPathFailures)
{
    FilePathIndexSet set;
    FilePathIndexer& top = Add(set);
    FilePathIndexer& child = Add(set);
    int entry = -1;
    ASSERT_TRUE(top.GetOrAddPath(mRoot, entry, -1));        // 0
    ASSERT_TRUE(top.GetOrAddPath("Sub", entry, 5));         // 1: parent entry without parent index
    ASSERT_TRUE(child.GetOrAddPath("Drums", entry, 0));     // 0
    ASSERT_TRUE(child.GetOrAddPath("Far", entry, 9));       // 1: parent entry beyond the count
    ASSERT_TRUE(child.GetOrAddPath("../../etc", entry, 0)); // 2: climbs out
    std::string path = "unchanged";

    struct Case
    {
        const char* name;
        const FilePathIndexer* index;
        int entry;
        Result expected;
    };
    const std::vector<Case> cases = {
        {"negative entry", &top, -1, Result::kPathNotFoundInIndexer},
        {"entry at the count", &top, 2, Result::kPathNotFoundInIndexer},
        {"parent entry but no parent index", &top, 1, Result::kInvalidNodeDependency},
        {"parent index missing", &child, 0, Result::kIndexerNotFound},
    };
    // The set holds two tables, so parent id 7 leads nowhere. The id goes back to 0 after the loop
    // for the checks that need a real parent.
    Inside(child).SetParentId(7);
    for (const Case& c : cases)
        EXPECT_EQ(set.ResolveEntryPath(*c.index, c.entry, path), c.expected) << c.name;
    EXPECT_EQ(path, "unchanged");

    Inside(child).SetParentId(0);
    EXPECT_EQ(set.ResolveEntryPath(child, 1, path), Result::kPathNotFoundInIndexer);
    EXPECT_EQ(set.ResolveEntryPath(child, 2, path), Result::kPathNotFoundInIndexer);
    // This test creates no Drums folder below mRoot, so resolving an entry does not require the
    // folder to exist.
    EXPECT_EQ(set.ResolveEntryPath(child, 0, path), Result::kSuccess);
    EXPECT_EQ(path, mRoot + "/Drums");

    // A root entry with an empty path, still below the count.
    FilePathIndexer& third = Add(set);
    ASSERT_TRUE(third.GetOrAddPath("/x", entry, -1));
    ASSERT_TRUE(third.GetOrAddPath("/y", entry, -1));
    // Clearing the first of two entries lowers the count to 1, so position 0 passes the count
    // check but has no text to resolve.
    ASSERT_TRUE(third.SetPathAt(0, "", -1));
    ASSERT_EQ(third.GetCount(), 1);
    EXPECT_EQ(set.ResolveEntryPath(third, 0, path), Result::kPathNotFoundInIndexer);

    // Entry texts from stored data that are not UTF-8.
    FilePathIndexer& fourth = Add(set);
    // GetOrAddPath refuses text that is not UTF-8, so the entry is patched into saved bytes.
    std::string record = fourth.SaveToBytes();
    record[kHeader.size() + 2] = 0x01; // count 1 (one byte grows to two)
    record.insert(kHeader.size() + 3, 1, '\x01');
    // Counted from the end, entry 0 starts 16 * 262 bytes back, and its parent index FF 01 takes
    // two bytes before the path: 4236 - 4192 + 2 = 46.
    const std::size_t firstPath = record.size() - 16 * 262 + 2;
    record[firstPath] = '/';
    record[firstPath + 1] = static_cast<char>(0xFF);
    // This destroys the table that fourth refers to, so fourth must not be used from here on.
    set.GetIndexes().back() = std::make_unique<FilePathIndexer>(record.data(), record.size());
    ASSERT_EQ(set.GetIndexes().back()->GetCount(), 1);
    EXPECT_EQ(set.ResolveEntryPath(*set.GetIndexes().back(), 0, path), Result::kPathNotFoundInIndexer);
    AudioSample sample;
    EXPECT_FALSE(set.FindIndexedLocation("/x\xFF/k.wav", sample));
    EXPECT_EQ(sample.GetPath(), "/x\xFF/k.wav");
}

// A walk along parent links has to stop when it returns to a table it has already visited, or
// these calls would not end.
TEST_F(IndexFolderTest, ParentCyclesEnd)
{
    // Index 0 and 1 name each other as parents, and their entries point at each other.
    FilePathIndexSet set;
    FilePathIndexer& a = Add(set);
    FilePathIndexer& b = Add(set);
    Inside(a).SetParentId(1);
    Inside(b).SetParentId(0);
    int entry = -1;
    ASSERT_TRUE(a.GetOrAddPath("x", entry, 0));
    ASSERT_TRUE(b.GetOrAddPath("y", entry, 0));
    // A self-parented index as well.
    FilePathIndexer& self = Add(set);
    Inside(self).SetParentId(2);
    ASSERT_TRUE(self.GetOrAddPath("z", entry, 0));

    std::string path;
    EXPECT_EQ(set.ResolveEntryPath(a, 0, path), Result::kInvalidNodeDependency);
    EXPECT_EQ(set.ResolveEntryPath(self, 0, path), Result::kInvalidNodeDependency);
    // Depth counts steps to tables not yet visited: a to b is one, and the way back to a adds
    // nothing.
    EXPECT_EQ(set.GetDepth(a), 1);
    EXPECT_EQ(set.GetDepth(self), 0);

    AudioSample sample;
    EXPECT_FALSE(set.FindIndexedLocation(mRoot + "/k.wav", sample));

    std::map<int, std::string> written;
    auto writer = [&](int position, const std::string& bytes) {
        written[position] = bytes;
        return true;
    };
    EXPECT_TRUE(set.SaveIndexChain(0, writer));
    // The map is keyed by position, so this counts the different tables written and not the writer
    // calls.
    EXPECT_EQ(written.size(), 2u);
    written.clear();
    EXPECT_TRUE(set.SaveIndexChain(2, writer));
    EXPECT_EQ(written.size(), 1u);
}

TEST_F(IndexFolderTest, SaveIndexChain)
{
    FilePathIndexSet set;
    Add(set);
    Inside(Add(set)).SetParentId(0);
    Inside(Add(set)).SetParentId(1);
    std::vector<int> order;
    auto writer = [&](int position, const std::string& bytes) {
        order.push_back(position);
        // Loading the bytes again shows that each position receives the record of its own table. A
        // false from the writer makes SaveIndexChain fail.
        return FromBytes(bytes).GetId() == position;
    };
    EXPECT_TRUE(set.SaveIndexChain(2, writer));
    // The starting table is written first, then its parent, up to the top.
    EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));

    order.clear();
    EXPECT_FALSE(set.SaveIndexChain(-1, writer));
    EXPECT_FALSE(set.SaveIndexChain(7, writer));
    EXPECT_TRUE(order.empty());

    // A parent that is missing, a writer without the parameter, an id outside the list.
    Inside(*set.Find(0)).SetParentId(9);
    EXPECT_FALSE(set.SaveIndexChain(0, writer));
    Inside(*set.Find(0)).SetParentId(-1);
    EXPECT_FALSE(set.SaveIndexChain(1, [](int, const std::string&) { return false; }));
    // 40 is now the id of the last table but lies beyond the three positions, so an equal id alone
    // is not enough to save it.
    Inside(*set.Find(2)).SetId(40);
    EXPECT_FALSE(set.SaveIndexChain(40, writer));
}

TEST_F(IndexFolderTest, SplitPathOnIndex)
{
    FilePathIndexSet set;
    FilePathIndexer& index = Add(set);
    int entry = -1;
    Touch("S/x.wav");
    Touch("S2/x.wav");
    ASSERT_TRUE(index.GetOrAddPath(mRoot + "/S", entry, -1));

    std::string folder;
    std::string rest;
    EXPECT_TRUE(set.SplitPathOnIndex(index, mRoot + "/S/x.wav", folder, rest, entry));
    EXPECT_EQ(folder, mRoot + "/S");
    EXPECT_EQ(rest, "x.wav");
    EXPECT_EQ(entry, 0);

    // The indexed folder itself counts as a match, with an empty rest.
    EXPECT_TRUE(set.SplitPathOnIndex(index, mRoot + "/S", folder, rest, entry));
    EXPECT_EQ(rest, "");

    // S2 begins with the text of S but is another folder, so the match has to end at a separator.
    // On failure the whole path comes back as the rest.
    EXPECT_FALSE(set.SplitPathOnIndex(index, mRoot + "/S2/x.wav", folder, rest, entry));
    EXPECT_EQ(folder, "");
    EXPECT_EQ(rest, mRoot + "/S2/x.wav");
    EXPECT_EQ(entry, -1);

    // Through the interface form: the path is made canonical first.
    EXPECT_TRUE(set.SplitSamplePath(mRoot + "/S/../S/x.wav", folder, rest, entry));
    EXPECT_EQ(rest, "x.wav");
    EXPECT_FALSE(set.SplitSamplePath("\xFF/x.wav", folder, rest, entry));

    FilePathIndexSet empty;
    // With no table to ask, the position keeps its old value and is not set to -1.
    entry = 5;
    EXPECT_FALSE(empty.SplitSamplePath(mRoot + "/S/x.wav", folder, rest, entry));
    EXPECT_EQ(entry, 5);
}

TEST_F(IndexFolderTest, IndexOperationsById)
{
    FilePathIndexSet set;
    Add(set);
    int entry = -1;
    EXPECT_TRUE(set.GetOrAddPathIndex(0, "/a", entry, -1));
    EXPECT_EQ(entry, 0);
    // No table has id 3, so the call fails before any entry is involved.
    EXPECT_FALSE(set.GetOrAddPathIndex(3, "/a", entry, -1));
    EXPECT_TRUE(set.SetPathAtIndex(0, 0, "/b", -1));
    EXPECT_EQ(set.Find(0)->GetEntry(0)->GetPath(), "/b");
    EXPECT_FALSE(set.SetPathAtIndex(3, 0, "/b", -1));
    EXPECT_EQ(set.Find(3), nullptr);
}
