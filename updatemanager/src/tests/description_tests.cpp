/*
 * Feeds literal inputs to the version parser, the product descriptions, the product report and the
 * state names, and compares results, stored fields and captured log lines. The ProductDescription
 * tests share one path: Json() parses a server element, Described() makes a description with just
 * an identifier and a type, and AddResourceServerInfo() merges the element into it. Tests that
 * look at the log create a LogLines object before the call and count messages afterwards. The
 * Resources singleton outlives a single test, so a test that sets its folder has to destroy the
 * instance at the end.
 */
#include "basictools/LogText.h"
#include "updatemanager/src/ProductDescription.h"
#include "updatemanager/src/UpdateManager.h"
#include "updatemanager/src/tests/TestSupport.h"

#include <boost/property_tree/json_parser.hpp>
#include <gtest/gtest.h>

#include <sstream>

using namespace updatertest;
using Veloran::EscapedForLog;

namespace
{
// Malformed text makes read_json throw, so a typing error in a literal fails the test at this
// point and not in a later comparison. The tree holds every value as text, whether or not the JSON
// quotes it.
JsonTree Json(const std::string& text)
{
    JsonTree tree;
    std::istringstream in(text);
    boost::property_tree::read_json(in, tree);
    return tree;
}

// Packs four 16-bit parts with the most significant first, so that numbers compare in version
// order: V(1, 2, 3, 4) is 0x0001000200030004. The parts are not masked; one above 65535 would
// spill into its neighbour.
constexpr std::uint64_t V(std::uint64_t a, std::uint64_t b, std::uint64_t c = 0, std::uint64_t d = 0)
{
    return (a << 48) | (b << 32) | (c << 16) | d;
}

// The identifier is what an element's product_sku or product_id has to equal. The type does not
// take part in the match, but it becomes the first half of the release notes' file name.
ProductDescription Described(const std::string& identifier)
{
    ProductDescription description;
    description.identifier = identifier;
    description.type = "soft";
    return description;
}

// A full element that takes its addresses from "links" and so does without "resources_site_link".
// Of its components only "engine" and "presets" are valid; each of the four between them breaks a
// different rule, so a lost rule shows up as a wrong count.
const char* const kElement = R"({
  "product_sku": "quill", "product_id": "77", "name": "Quill", "version": "2.1.0",
  "permalink": "https://cdn.example/quill/Quill-2.1.0.sh",
  "links": {"product_page": {"href": "https://example/quill"}, "faq_page": {"href": "https://example/faq"},
            "buy": {"href": "https://example/buy"}, "product_resources": {"href": "https://example/res"}},
  "platform_min_version": "10", "platform_max_version": "12", "platform_display_version": "Debian 12",
  "size": "1234", "checksum": "0123456789abcdef0123456789abcdef",
  "components": [
    {"checksum": "c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1", "kind": "engine", "hash": "h1", "size": "10", "permalink": "https://cdn.example/e.zip"},
    {"checksum": "c2c2c2c2c2c2c2c2c2c2c2c2c2c2c2c2", "kind": "zentra", "hash": "h2", "size": "20", "permalink": "https://cdn.example/z.zip"},
    {"checksum": "c3c3c3c3c3c3c3c3c3c3c3c3c3c3c3c3", "kind": "samples", "hash": "", "size": "30", "permalink": "https://cdn.example/s.zip"},
    {"checksum": "c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4", "kind": "../../etc", "hash": "h4", "size": "40", "permalink": "https://cdn.example/x.zip"},
    {"checksum": "c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5", "kind": "plain", "hash": "h5", "size": "50", "permalink": "http://cdn.example/p.zip"},
    {"checksum": "c6c6c6c6c6c6c6c6c6c6c6c6c6c6c6c6", "kind": "presets", "hash": "h6", "size": "60", "permalink": "https://cdn.example/p.zip"}
  ]})";
} // namespace

// Zero is the result for text that is no version. At least two parts are needed, a fifth is
// ignored, and a bad later part spoils the whole text: "1.2.3.x" gives 0, not V(1, 2, 3). A sign
// is accepted, and -1 wraps to 65535, while 65536 is refused as out of range.
TEST(ParseVersionTest, Table)
{
    const struct
    {
        const char* text;
        std::uint64_t number;
    } cases[] = {
        {"1.2", V(1, 2)},
        {"1.2.0.0", V(1, 2)},
        {"1.2.3.4", V(1, 2, 3, 4)},
        {"1.2.3.4.5", V(1, 2, 3, 4)},
        {"2.5.0.2193", V(2, 5, 0, 2193)},
        {"+1.2", V(1, 2)},
        {"1.-1", V(1, 65535)},
        {"65535.65535.65535.65535", ~0ull},
        {"1.2.3.x", 0},
        {"1", 0},
        {"1.", 0},
        {"1..2", 0},
        {"1.x", 0},
        {"65536.0", 0},
        {"", 0},
        {" 1.2", 0},
        {"1.2 ", 0},
        {"not_installed", 0},
        {"+-1.2", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseVersion(c.text), c.number) << c.text;
}

TEST(ProductDescriptionTest, ReadsEveryFieldAndKeepsOnlyValidComponents)
{
    LogLines log;
    ProductDescription description = Described("quill");
    ASSERT_TRUE(description.AddResourceServerInfo(Json(kElement)));
    EXPECT_EQ(description.name, "Quill");
    EXPECT_EQ(description.latestVersion, "2.1.0");
    EXPECT_EQ(description.permalink, "https://cdn.example/quill/Quill-2.1.0.sh");
    EXPECT_EQ(description.productPageUrl, "https://example/quill");
    EXPECT_EQ(description.faqUrl, "https://example/faq");
    EXPECT_EQ(description.buyUrl, "https://example/buy");
    EXPECT_EQ(description.productResourcesUrl, "https://example/res");
    EXPECT_EQ(description.platformMinVersion, "10");
    EXPECT_EQ(description.platformMaxVersion, "12");
    EXPECT_EQ(description.platformDisplayVersion, "Debian 12");
    // No properties were set on the description, and these are what can make a product 64-bit
    // only.
    EXPECT_FALSE(description.is64BitOnly);
    EXPECT_EQ(description.size, 1234u);
    EXPECT_EQ(description.checksum, "0123456789abcdef0123456789abcdef");
    // The element has no "release_notes_html", so no notes file is written and no address is set.
    EXPECT_EQ(description.releaseNotesUrl, "");
    // "zentra", an empty hash, a kind that is no plain name and a plain-HTTP address are dropped.
    ASSERT_EQ(description.components.size(), 2u);
    // The ASSERT before this ends the test on a wrong count, which keeps both indexes in range.
    // The kept components stay in server order: "presets" is sixth in the element and lands at
    // index 1.
    EXPECT_EQ(description.components[0].kind, "engine");
    EXPECT_EQ(description.components[0].size, 10u);
    EXPECT_EQ(description.components[1].kind, "presets");
}

// An identifier may equal either product_sku or product_id, but product_sku has to be present even
// when product_id alone would match.
TEST(ProductDescriptionTest, MatchesByProductIdButNeedsTheSku)
{
    LogLines log;
    ProductDescription byId = Described("77");
    EXPECT_TRUE(byId.AddResourceServerInfo(Json(kElement)));
    EXPECT_EQ(byId.latestVersion, "2.1.0");

    // An element for another product returns false without a parse error in the log. The return
    // value alone therefore does not tell a mismatch from a broken element.
    ProductDescription other = Described("someone-else");
    EXPECT_FALSE(other.AddResourceServerInfo(Json(kElement)));
    EXPECT_EQ(other.latestVersion, "");
    EXPECT_EQ(log.Count("description", "error", "Parse error"), 0);

    // The identifier equals product_id here, so the missing product_sku is the sole reason for the
    // refusal. Unlike a mismatch, it is logged, with the key's name.
    ProductDescription noSku = Described("77");
    EXPECT_FALSE(noSku.AddResourceServerInfo(
        Json(R"({"product_id": "77", "name": "n", "permalink": "https://a/b", "version": "1.0",
                 "resources_site_link": "x"})")));
    EXPECT_EQ(noSku.latestVersion, "");
    EXPECT_EQ(log.Count("description", "error",
                        "Veloran::UpdateManager::ProductDescription::AddResourceServerInfoParse error: No such node "
                        "(product_sku)"),
              1);
}

// All required keys have to be read before the first field is assigned. Otherwise a broken element
// would leave a mix of old and new values behind.
TEST(ProductDescriptionTest, RequiredKeysLeaveTheDescriptionUnchanged)
{
    const char* const missing[] = {"name", "permalink", "version", "resources_site_link"};
    for (const char* key : missing)
    {
        // A new log for each key, so that the expected count of 1 covers this pass alone.
        LogLines log;
        JsonTree element = Json(R"({"product_sku": "q", "name": "n", "permalink": "https://a/b.sh",
                                    "version": "1.0", "resources_site_link": "https://r"})");
        // The element is parsed anew in each pass, so exactly one key is missing at a time.
        element.erase(key);
        ProductDescription description = Described("q");
        // The element carries no checksum, and a successful call would clear this field. Finding
        // "kept" afterwards shows that the failed call did not reach the assignments.
        description.checksum = "kept";
        EXPECT_FALSE(description.AddResourceServerInfo(element)) << key;
        EXPECT_EQ(description.checksum, "kept") << key;
        EXPECT_EQ(description.latestVersion, "") << key;
        EXPECT_EQ(log.Count("description", "error", std::string("Parse error: No such node (") + key + ")"), 1);
    }
}

// A name already in the description is not overwritten, and the element may then lack "name",
// which is otherwise required. Without "links", "resources_site_link" supplies the product page
// address.
TEST(ProductDescriptionTest, LocalNameWinsAndMakesTheServerNameOptional)
{
    LogLines log;
    ProductDescription description = Described("q");
    description.name = "Local name";
    EXPECT_TRUE(description.AddResourceServerInfo(Json(
        R"({"product_sku": "q", "permalink": "https://a/b", "version": "1.0", "resources_site_link": "https://r"})")));
    EXPECT_EQ(description.name, "Local name");
    EXPECT_EQ(description.productPageUrl, "https://r");
}

TEST(ProductDescriptionTest, RefusesAddressesThatAreNotHttps)
{
    const char* const addresses[] = {"http://cdn.example/Setup.sh", "ftp://cdn.example/Setup.sh", "file:///etc/passwd",
                                     "HTTP://cdn.example/Setup.sh"};
    for (const char* address : addresses)
    {
        LogLines log;
        ProductDescription description = Described("q");
        // "resources_site_link" is no https address either, yet it is not what gets refused: the
        // check under test concerns the permalink.
        JsonTree element = Json(R"({"product_sku": "q", "name": "n", "version": "1.0", "resources_site_link": "r"})");
        element.put("permalink", address);
        EXPECT_FALSE(description.AddResourceServerInfo(element)) << address;
        EXPECT_EQ(description.permalink, "") << address;
        EXPECT_EQ(log.Count("description", "error", "Refused download address"), 1) << address;
    }
}

// Components are read after the product's own fields and stored one by one. A size of "-1" in the
// second one ends the call with false, but version, size and the first component stay. So false
// does not mean unchanged, as it does for a missing required key.
TEST(ProductDescriptionTest, BadComponentKeepsWhatWasReadBefore)
{
    LogLines log;
    ProductDescription description = Described("q");
    EXPECT_FALSE(description.AddResourceServerInfo(Json(R"({"product_sku": "q", "name": "n", "version": "3.0",
        "permalink": "https://a/b", "resources_site_link": "r", "size": "12",
        "components": [{"checksum": "cccccccccccccccccccccccccccccccc", "kind": "k", "hash": "h", "size": "1", "permalink": "https://a/k"},
                       {"checksum": "cccccccccccccccccccccccccccccccc", "kind": "j", "hash": "h", "size": "-1", "permalink": "https://a/j"}]})")));
    EXPECT_EQ(description.latestVersion, "3.0");
    EXPECT_EQ(description.size, 12u);
    ASSERT_EQ(description.components.size(), 1u);
    EXPECT_EQ(description.components[0].kind, "k");
    EXPECT_EQ(log.Count("description", "error", "Parse error"), 1);
}

// The downloader compares a checksum with the MD5 it computes, in lower-case
// hexadecimal: one of another form never matches and never reaches the log.
TEST(ProductDescriptionTest, AChecksumOfAnotherFormIsRefused)
{
    // In turn: upper-case digits, 31 digits in place of 32, plain words, and text with control
    // characters that could disturb a terminal or begin a log line of its own.
    const char* const checksums[] = {"D41D8CD98F00B204E9800998ECF8427E", "d41d8cd98f00b204e9800998ecf8427",
                                     "not a checksum", "\x1B[2J\nFORGED\xE2\x80\xAE"};
    for (const char* checksum : checksums)
    {
        LogLines log;
        ProductDescription description = Described("q");
        JsonTree element = Json(R"({"product_sku": "q", "name": "n", "version": "1.0", "permalink": "https://a/b",
            "resources_site_link": "r", "components": [{"checksum": "", "kind": "k", "hash": "h", "size": "1",
            "permalink": "https://a/k"}]})");
        element.put("checksum", checksum);
        // Array elements have empty keys in a property tree, so the component is reached through
        // the iterator and not by a path. Product and component now carry the same bad checksum.
        element.get_child("components").begin()->second.put("checksum", checksum);
        // A bad checksum does not fail the element. The product's checksum is left empty, and the
        // component is dropped altogether.
        EXPECT_TRUE(description.AddResourceServerInfo(element)) << EscapedForLog(checksum);
        EXPECT_EQ(description.checksum, "") << EscapedForLog(checksum);
        EXPECT_TRUE(description.components.empty()) << EscapedForLog(checksum);
        EXPECT_EQ(log.Count("description", "error", "Refused checksum " + EscapedForLog(checksum) + ": "), 1)
            << EscapedForLog(checksum);
        // The log may show the text in escaped form only; a raw escape character in any channel
        // fails the test.
        EXPECT_FALSE(log.Contains("\x1B")) << EscapedForLog(checksum);
    }
}

// An unreadable product size counts as 0 and the element is still accepted, whereas a bad
// component size is a parse error. The list covers trailing text, a sign, empty text, an exponent
// and a number too large for 64 bits.
TEST(ProductDescriptionTest, SizeThatIsNoNumberIsZero)
{
    for (const char* size : {"12x", "-5", "", "1e3", "99999999999999999999999"})
    {
        ProductDescription description = Described("q");
        JsonTree element = Json(R"({"product_sku": "q", "name": "n", "version": "1.0", "permalink": "https://a/b",
                                    "resources_site_link": "r"})");
        element.put("size", size);
        EXPECT_TRUE(description.AddResourceServerInfo(element));
        EXPECT_EQ(description.size, 0u) << size;
    }
}

TEST(ProductDescriptionTest, SixtyFourBitFromProperties)
{
    const struct
    {
        const char* properties;
        const char* version;
        const char* display;
        bool sixtyFour;
        const char* shown;
    } cases[] = {
        {R"({"first_64bit_only": "2.0"})", "2.0", "Debian", true, "Debian 64 bit"},
        {R"({"first_64bit_only": "2.0"})", "2.0.0.1", "Debian", true, "Debian 64 bit"},
        {R"({"first_64bit_only": "2.0"})", "1.9.9", "Debian", false, "Debian"},
        {R"({"64bit_only": "true"})", "1.0", "x86-64", true, "x86-64"},
        {R"({"64bit_only": "1"})", "1.0", "", true, " 64 bit"},
        {R"({"64bit_only": "yes", "first_64bit_only": "3.0"})", "2.0", "", false, ""},
    };
    for (const auto& c : cases)
    {
        ProductDescription description = Described("q");
        // The properties belong to the local description, not to the server's element, and have to
        // be set before the call that evaluates them.
        description.properties = Json(c.properties);
        JsonTree element = Json(R"({"product_sku": "q", "name": "n", "permalink": "https://a/b",
                                    "resources_site_link": "r"})");
        element.put("version", c.version);
        element.put("platform_display_version", c.display);
        ASSERT_TRUE(description.AddResourceServerInfo(element));
        EXPECT_EQ(description.is64BitOnly, c.sixtyFour) << c.properties << " " << c.version;
        EXPECT_EQ(description.platformDisplayVersion, c.shown) << c.properties << " " << c.version;
    }
}

// Fields the second element lacks are cleared, so version 3.0 is not paired with the checksum,
// size or components of 2.1.0. The name is the exception: the first call filled it, and a filled
// name is kept, which also lets the second element omit it.
TEST(ProductDescriptionTest, SecondElementReplacesServerFieldsAndComponents)
{
    ProductDescription description = Described("quill");
    ASSERT_TRUE(description.AddResourceServerInfo(Json(kElement)));
    ASSERT_TRUE(description.AddResourceServerInfo(
        Json(R"({"product_sku": "quill", "version": "3.0", "permalink": "https://a/c", "resources_site_link": "r"})")));
    EXPECT_EQ(description.latestVersion, "3.0");
    EXPECT_EQ(description.checksum, "");
    EXPECT_EQ(description.size, 0u);
    EXPECT_TRUE(description.components.empty());
    EXPECT_EQ(description.name, "Quill");
}

// Relies on a Resources object whose folder is not set. Missing notes are logged but do not fail
// the element.
TEST(ProductDescriptionTest, ReleaseNotesNeedTheResourcesFolder)
{
    LogLines log;
    ProductDescription description = Described("q");
    JsonTree element = Json(R"({"product_sku": "q", "name": "n", "version": "1.0", "permalink": "https://a/b",
                                "resources_site_link": "r", "release_notes_html": "<p>\u201cNew\u201d</p>"})");
    EXPECT_TRUE(description.AddResourceServerInfo(element));
    EXPECT_EQ(description.releaseNotesUrl, "");
    EXPECT_EQ(log.Count("description", "error", "Resources Folder not yet defined"), 1);
}

TEST(ProductDescriptionTest, ReleaseNotesAreWrittenUnderTheResourcesFolder)
{
    LogLines log;
    TempDir folder;
    // The folder is passed with its trailing slash; the expected path below has a single slash
    // before "temp".
    CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(folder.Path() + "/");
    ProductDescription description = Described("q");
    JsonTree element = Json(R"({"product_sku": "q", "name": "n", "version": "1.0", "permalink": "https://a/b",
                                "resources_site_link": "r", "release_notes_html": "<p>\u201cNew\u201d \u2018x\u2019</p>"})");
    EXPECT_TRUE(description.AddResourceServerInfo(element));
    EXPECT_EQ(description.releaseNotesUrl, "file://" + folder.Path() + "/temp/soft_q.html");
    const std::string text = ReadFile(folder.Path() + "/temp/soft_q.html");
    // The opening style tag with the space after it is exactly 24 characters long.
    EXPECT_EQ(text.substr(0, 24), "<style type=\"text/css\"> ");
    EXPECT_NE(text.find("</style>\n\n<p>\"New\" 'x'</p>"), std::string::npos);

    // An identifier from the command line that is no plain name writes nothing.
    ProductDescription strange = Described("../q");
    // The element has to match the odd identifier, or the call would return false before it came
    // to the release notes.
    element.put("product_sku", "../q");
    EXPECT_TRUE(strange.AddResourceServerInfo(element));
    EXPECT_EQ(strange.releaseNotesUrl, "");
    // Drops the instance that still names the temporary folder. Otherwise a later test, such as
    // the one that expects no resources folder, would depend on the order of the run.
    CSingleton<Veloran::Resources>::DestroyInstance();
}

// Only b exists on disk, so {a, b} gives index 1, the first path found. A minimum is inclusive:
// 2.0 satisfies "2.0" and 1.5 does not. "not_installed" parses as 0 and falls below any real
// minimum, but with an empty minimum the version is not compared and the file alone decides.
TEST(UninstallerAvailabilityTest, Table)
{
    TempDir folder;
    WriteFile(folder / "b", "x");
    const std::string a = folder / "a";
    const std::string b = folder / "b";
    const struct
    {
        std::vector<std::string> paths;
        const char* minimum;
        const char* local;
        bool available;
        int index;
    } cases[] = {
        {{}, "", "1.0", false, 0},           {{a, b}, "", "1.0", true, 1}, {{a}, "", "1.0", false, 0},
        {{b}, "2.0", "1.5", false, 0},       {{b}, "2.0", "2.0", true, 0}, {{b}, "2.0", "not_installed", false, 0},
        {{b}, "", "not_installed", true, 0},
    };
    for (const auto& c : cases)
    {
        LocalProductDescription description;
        description.uninstallerPaths = c.paths;
        description.uninstallerMinVersion = c.minimum;
        description.localVersion = c.local;
        // A value no row expects, which shows that the call resets the index to 0 even when it
        // finds no uninstaller.
        description.uninstallerIndex = 5;
        description.UpdateUninstallerAvailability();
        EXPECT_EQ(description.uninstallerAvailable, c.available) << c.minimum << " " << c.local;
        EXPECT_EQ(description.uninstallerIndex, c.index) << c.minimum << " " << c.local;
    }
}

TEST(ProductReportTest, EveryValueStartsInColumnNineteen)
{
    LogLines log;
    // 16 lies outside the named states and yields the fallback name. Each label is padded to 18
    // characters, for example "  URL:" and twelve spaces, so values start in the next column.
    UpdateManager::LogProductData("update_manager", "Quill", "https://a/b", "quill", "soft", "1.0", "2.0", "/tmp/b",
                                  GetProductStateName(static_cast<ProductState>(16)));
    // LogLines appends lines without a log prefix to the message before them, so the whole report
    // is expected as a single message.
    const std::vector<std::string> messages = log.Messages("update_manager");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Data for Quill:\n  URL:            https://a/b\n  SKU:            quill\n"
                           "  Type:           soft\n  Local version:  1.0\n  Latest Version: 2.0\n"
                           "  Installer File: /tmp/b\n  Status:         <error state unknown>");
}

// The server's name and version are escaped: they forge no line of the report.
TEST(ProductReportTest, TheServersTextsAreEscaped)
{
    LogLines log;
    UpdateManager::LogProductData("update_manager", "Quill\x1B[2J\n  SKU: forged\xE2\x80\xAE", "https://a/b", "quill",
                                  "soft", "1.0", "2.0\x07", "/tmp/b", "idle");
    const std::vector<std::string> messages = log.Messages("update_manager");
    ASSERT_EQ(messages.size(), 1u);
    // The doubled backslashes stand for visible text such as \x0A. The line break inside the name
    // no longer breaks the line, so "SKU: forged" stays on the first line, while the report's own
    // line breaks remain.
    EXPECT_EQ(messages[0], "Data for Quill\\x1B[2J\\x0A  SKU: forged\\xE2\\x80\\xAE:\n  URL:            https://a/b\n"
                           "  SKU:            quill\n  Type:           soft\n  Local version:  1.0\n"
                           "  Latest Version: 2.0\\x07\n  Installer File: /tmp/b\n  Status:         idle");
}

// Values below and above the named states have to give the fallback text too. The function returns
// a C string, so EXPECT_STREQ is needed to compare the characters and not the pointers.
TEST(ProductStateTest, Names)
{
    EXPECT_STREQ(GetProductStateName(ProductState::Unknown), "unknown");
    EXPECT_STREQ(GetProductStateName(ProductState::WaitingForOtherDownloads), "waiting for other downloads");
    EXPECT_STREQ(GetProductStateName(ProductState::UninstallComplete), "uninstall complete");
    EXPECT_STREQ(GetProductStateName(ProductState::Error), "error");
    EXPECT_STREQ(GetProductStateName(static_cast<ProductState>(-1)), "<error state unknown>");
    EXPECT_STREQ(GetProductStateName(static_cast<ProductState>(16)), "<error state unknown>");
}
