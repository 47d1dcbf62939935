#include "basictools/CException.h"
#include "updatemanager/src/scanner/PlatformQueries.h"
#include "updatemanager/src/scanner/Scanner.h"
#include "updatemanager/src/scanner/VersionFinder.h"
#include "updatemanager/src/tests/Inside.h"
#include "updatemanager/src/tests/TestSupport.h"

#include <boost/property_tree/json_parser.hpp>
#include <gtest/gtest.h>

using namespace updatertest;
using Veloran::Inside;
namespace fs = std::filesystem;

namespace
{
// Folders of a test: program files, data, home, and the settings file.
class ScannerFolders
{
public:
    ScannerFolders()
        : mProgramFiles("VELORAN_PROGRAM_FILES", mRoot / "opt"), mData("XDG_DATA_HOME", mRoot / "data"),
          mHome("HOME", mRoot / "home"), mSettings("VELORAN_UPDATER_SETTINGS", mRoot / "settings.json"),
          mDrive("SystemDrive", std::nullopt), mConfig("XDG_CONFIG_HOME", std::nullopt)
    {
        CSingleton<Veloran::Resources>::DestroyInstance();
    }
    ~ScannerFolders() { CSingleton<Veloran::Resources>::DestroyInstance(); }
    std::string operator/(const std::string& name) const { return mRoot / name; }

private:
    TempDir mRoot;
    logtest::EnvGuard mProgramFiles;
    logtest::EnvGuard mData;
    logtest::EnvGuard mHome;
    logtest::EnvGuard mSettings;
    logtest::EnvGuard mDrive;
    logtest::EnvGuard mConfig;
};

ProductScanner Loaded(const std::string& folder, const std::string& json)
{
    WriteFile(folder + "/scanner.json", json);
    ProductScanner scanner("linux");
    EXPECT_TRUE(scanner.LoadScannerDefinition(folder + "/scanner.json"));
    return scanner;
}
} // namespace

TEST(KnownFolderTest, Kinds)
{
    ScannerFolders folders;
    std::string folder;
    ASSERT_TRUE(GetKnownFolderPathByKind(0, folder));
    EXPECT_EQ(folder, folders / "data");
    ASSERT_TRUE(GetKnownFolderPathByKind(1, folder));
    EXPECT_EQ(folder, folders / "opt");
    ASSERT_TRUE(GetKnownFolderPathByKind(2, folder));
    EXPECT_EQ(folder, folders / "opt");
    ASSERT_TRUE(GetKnownFolderPathByKind(5, folder));
    EXPECT_EQ(folder, folders / "home");
    {
        logtest::EnvGuard downloads("XDG_DOWNLOAD_DIR", std::nullopt);
        ASSERT_TRUE(GetKnownFolderPathByKind(4, folder));
        EXPECT_EQ(folder, folders / "home/Downloads");
    }
    {
        logtest::EnvGuard documents("XDG_DOCUMENTS_DIR", folders / "docs/");
        ASSERT_TRUE(GetKnownFolderPathByKind(7, folder));
        EXPECT_EQ(folder, folders / "docs");
    }
    folder = "kept";
    EXPECT_FALSE(GetKnownFolderPathByKind(6, folder));
    EXPECT_FALSE(GetKnownFolderPathByKind(8, folder));
    EXPECT_EQ(folder, "kept");
    logtest::EnvGuard drive("SystemDrive", "/mnt/c");
    ASSERT_TRUE(GetKnownFolderPathByKind(6, folder));
    EXPECT_EQ(folder, "/mnt/c/");
}

// The user-dirs file as desktops write it, in another language than English.
TEST(KnownFolderTest, DownloadsFromTheUserDirsFile)
{
    ScannerFolders folders;
    logtest::EnvGuard downloads("XDG_DOWNLOAD_DIR", std::nullopt);
    logtest::EnvGuard documents("XDG_DOCUMENTS_DIR", std::nullopt);
    WriteFile(folders / "home/.config/user-dirs.dirs",
              "# This file is written by xdg-user-dirs-update\n"
              "# If you want to change or add directories, just edit the line you're\n"
              "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
              "XDG_DOWNLOAD_DIR=\"$HOME/T\u00e9l\u00e9chargements\"\n"
              "XDG_DOCUMENTS_DIR=\"$HOME/Mes \\\"Documents\\\"\"\n");
    std::string folder;
    ASSERT_TRUE(GetKnownFolderPathByKind(4, folder));
    EXPECT_EQ(folder, folders / "home/T\u00e9l\u00e9chargements");
    ASSERT_TRUE(GetKnownFolderPathByKind(7, folder));
    EXPECT_EQ(folder, folders / "home/Mes \"Documents\"");

    // The variable comes first; XDG_CONFIG_HOME moves the file.
    {
        logtest::EnvGuard variable("XDG_DOWNLOAD_DIR", folders / "dl");
        ASSERT_TRUE(GetKnownFolderPathByKind(4, folder));
        EXPECT_EQ(folder, folders / "dl");
    }
    WriteFile(folders / "config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"/srv/incoming/\"\n");
    logtest::EnvGuard config("XDG_CONFIG_HOME", folders / "config");
    ASSERT_TRUE(GetKnownFolderPathByKind(4, folder));
    EXPECT_EQ(folder, "/srv/incoming");
    // A file that names no downloads folder: ~/Downloads.
    WriteFile(folders / "config/user-dirs.dirs", "# nothing\nXDG_MUSIC_DIR=\"$HOME/Musique\"\n");
    ASSERT_TRUE(GetKnownFolderPathByKind(4, folder));
    EXPECT_EQ(folder, folders / "home/Downloads");
}

TEST(KnownFolderTest, UserDirsLines)
{
    const std::string home = "/home/u";
    const struct
    {
        const char* content;
        std::optional<std::string> folder;
    } cases[] = {
        {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"", "/home/u/Downloads"},
        {"XDG_DOWNLOAD_DIR=\"${HOME}/Dl\"\r\n", "/home/u/Dl"},
        {"  XDG_DOWNLOAD_DIR = \"/data/dl\"  # mine", "/data/dl"},
        {"XDG_DOWNLOAD_DIR=$HOME/bare # comment", "/home/u/bare"},
        {"XDG_DOWNLOAD_DIR=\"T\u00e9l\u00e9chargements\"", "/home/u/T\u00e9l\u00e9chargements"},
        {"XDG_DOWNLOAD_DIR=\"$HOME\"", "/home/u"},
        {"XDG_DOWNLOAD_DIR=\"$HOME/a\\\\b\\$c\"", "/home/u/a\\b$c"},
        {"XDG_DOWNLOAD_DIR=\"$HOME/one\"\nXDG_DOWNLOAD_DIR=\"$HOME/two\"", "/home/u/two"},
        {"XDG_DOWNLOAD_DIR=\"$HOME/one\"\nXDG_DOWNLOAD_DIR=\"\"", "/home/u/one"},
        {"# XDG_DOWNLOAD_DIR=\"$HOME/commented\"", std::nullopt},
        {"XDG_DOWNLOAD_DIR=\"$HOME/unterminated", std::nullopt},
        {"XDG_DOWNLOAD_DIRS=\"$HOME/other\"", std::nullopt},
        {"MY_XDG_DOWNLOAD_DIR=\"$HOME/other\"", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UserDirFromFile(c.content, "XDG_DOWNLOAD_DIR", home), c.folder) << c.content;
}

TEST(PathMacroTest, Table)
{
    ScannerFolders folders;
    EXPECT_EQ(ExpandPathMacros("<pf64>/Veloran/Quill"), folders / "opt/Veloran/Quill");
    EXPECT_EQ(ExpandPathMacros("<pf86>/a;<data>/b;<user>/c"),
              folders / "opt/a;" + folders / "data/b;" + folders / "home/c");
    EXPECT_EQ(ExpandPathMacros("<PF86>/a <other> <pf86"), "<PF86>/a <other> <pf86");
}

TEST(FileVersionTest, VersionFileBesideTheProgram)
{
    TempDir folder;
    const struct
    {
        const char* content;
        bool found;
        const char* version;
    } cases[] = {
        {"2.5.0.2193\n", true, "2.5.0.2193"},
        {"300.1.0.0", true, "44.1.0.0"},
        {" 1.2 \r\n", true, "1.2.0.0"},
        {"1.2.3.4.5", false, ""},
        {"1.x", false, ""},
        {"70000.0", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases)
    {
        WriteFile(folder / "program", "#!/bin/sh\n");
        WriteFile(folder / "program.version", c.content);
        std::string version = "before";
        EXPECT_EQ(GetFileVersionString(folder / "program", version), c.found) << c.content;
        EXPECT_EQ(version, c.found ? c.version : "before") << c.content;
    }
}

TEST(VersionFinderTest, SetsAndFinders)
{
    LogLines log;
    TempDir folder;
    WriteFile(folder / "quill", "binary");
    WriteFile(folder / "noversion", "binary");
    WriteFile(folder / "quill.version", "1.4.0.7");
    WriteFile(folder / "v.json", R"({"version": "1.2.3"})");
    WriteFile(folder / "empty.json", R"({"version": ""})");
    WriteFile(folder / "bad.json", R"({"version": )");

    std::string version;
    bool found = false;
    {
        VersionFinderSet set;
        set.Add(std::make_unique<FileVersionFinder>(folder / "missing"));
        EXPECT_FALSE(set.FindVersion(version, found));
        EXPECT_EQ(version, "not_installed");
        EXPECT_FALSE(found);
    }
    {
        VersionFinderSet set;
        set.Add(std::make_unique<FileVersionFinder>(folder / "noversion"));
        EXPECT_FALSE(set.FindVersion(version, found));
        EXPECT_EQ(version, "unknown");
        EXPECT_TRUE(found);
    }
    {
        VersionFinderSet set;
        set.Add(std::make_unique<JsonVersionFinder>(folder / "v.json"));
        set.Add(std::make_unique<FileVersionFinder>(folder / "quill"));
        EXPECT_TRUE(set.FindVersion(version, found));
        EXPECT_EQ(version, "1.2.3");
    }
    {
        VersionFinderSet set;
        set.Add(std::make_unique<JsonVersionFinder>(folder / "empty.json"));
        EXPECT_FALSE(set.FindVersion(version, found));
        EXPECT_EQ(version, "");
    }
    {
        VersionFinderSet set;
        set.Add(std::make_unique<JsonVersionFinder>(folder / "bad.json"));
        set.Add(std::make_unique<FileVersionFinder>(folder / "quill"));
        EXPECT_TRUE(set.FindVersion(version, found));
        EXPECT_EQ(version, "1.4.0.7");
        EXPECT_EQ(log.Count("update_manager", "warning", "Bad json syntax in file '" + (folder / "bad.json")), 1);
    }
}

TEST(RegistryTest, SettingsFileStandsForTheRegistry)
{
    LogLines log;
    ScannerFolders folders;
    WriteFile(folders / "opt/Quill/bin/quill", "binary");
    WriteFile(folders / "opt/Quill/bin/quill.version", "3.1.0.0");
    WriteFile(folders / "settings.json", R"({
      "registry64": {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Veloran\\Quill": {"InstallDir": ")" +
                                             (folders / "opt/Quill") + R"("}},
      "registry": {"hkey_current_user/software/veloran/other": {"Path": {"type": "REG_EXPAND_SZ", "data": "/x"},
                                                               "Plain": {"type": "REG_SZ", "data": "/y"}}}
    })");
    std::string value;
    EXPECT_TRUE(ReadRegistryString(RegistryRoot::LocalMachine, "software\\veloran\\quill", "installdir",
                                   kKeyRead | kKeyWow64_64Key, value));
    EXPECT_EQ(value, folders / "opt/Quill");
    EXPECT_FALSE(
        ReadRegistryString(RegistryRoot::LocalMachine, "SOFTWARE\\Veloran\\Quill", "InstallDir", kKeyRead, value));
    EXPECT_FALSE(ReadRegistryString(RegistryRoot::CurrentUser, "Software\\Veloran\\Other", "Path", kKeyRead, value));
    EXPECT_TRUE(ReadRegistryString(RegistryRoot::CurrentUser, "Software\\Veloran\\Other", "Plain", kKeyRead, value));
    EXPECT_EQ(value, "/y");

    RegKeyVersionFinder finder("HKEY_LOCAL_MACHINE\\SOFTWARE\\Veloran\\Quill\\InstallDir", "quill", "bin");
    EXPECT_EQ(Inside(finder).KeyPath(), "HKEY_LOCAL_MACHINE\\SOFTWARE\\Veloran\\Quill");
    EXPECT_EQ(Inside(finder).ValueName(), "InstallDir");
    std::string version;
    bool found = false;
    EXPECT_TRUE(finder.FindVersion(version, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(version, "3.1.0.0");

    EXPECT_TRUE(ParseRegistryRoot("hkey_current_user\\x").has_value());
    EXPECT_FALSE(ParseRegistryRoot("HKCU\\x").has_value());
    EXPECT_EQ(log.Count("external", "error",
                        "Reg Key is none of {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, "
                        "HKEY_CLASSES_ROOT}\n The registrykey could not be resolved."),
              1);
    RegKeyVersionFinder noSeparator("HKEY_LOCAL_MACHINE", "quill", "");
    EXPECT_EQ(Inside(noSeparator).KeyPath(), "HKEY_LOCAL_MACHINE");
    EXPECT_EQ(Inside(noSeparator).ValueName(), "HKEY_LOCAL_MACHINE");
}

TEST(ScannerTest, EntriesMacrosAndSettings)
{
    LogLines log;
    ScannerFolders folders;
    WriteFile(folders / "data/Veloran/Quill Synth/version.json", R"({"version": "1.5.0"})");
    WriteFile(folders / "opt/Veloran/uninstall-quill", "x");
    ProductScanner scanner = Loaded(folders / "", R"({
      "version": "7", "self": {"sku": "updater"},
      "macros": {
        "firmware": {"product_id": 42, "type": "firmware", "properties": {"family": "dorer", "line": "a"}},
        "soft": {"get_resources": "false", "rules": [{"file": "<pf64>/never"}]}
      },
      "scanner": [
        {"sku": "plain", "name": "Plain"},
        {"macro": "firmware", "name": "Device", "properties": {"line": "b"}},
        {"sku": "quill", "name": "Quill Synth", "macro": "soft", "get_resources": "yes",
         "uninstaller": {"linux": "<pf64>/Veloran/uninstall-<sku>;;<pf86>/other", "windows": "C:\\x"},
         "uninstaller_min_version": "1.0", "prefs_path": "<user>/.config/<name>",
         "rules_linux": [{"json": "<data>/Veloran/<name>/version.json"}, {"regkey": ["only one"]}, {"bogus": 1}, {}],
         "rules": [{"file": "<pf64>/Quill/quill"}]},
        {"sku": "bad", "product_id": 5, "name": "Both"},
        {"name": "Neither"},
        {"sku": "noname"}
      ]})");
    EXPECT_EQ(Inside(scanner).FileVersion(), "7");
    EXPECT_EQ(Inside(scanner).SelfKey().identifier, "updater");
    const std::vector<LocalProductDescription>& products = Veloran::Inside(scanner).Products();
    ASSERT_EQ(products.size(), 3u);
    // Sorted by key.
    EXPECT_EQ(products[0].identifier, "42");
    EXPECT_EQ(products[0].type, "firmware");
    EXPECT_EQ(products[0].properties.get<std::string>("family"), "dorer");
    EXPECT_EQ(products[0].properties.get<std::string>("line"), "b");
    EXPECT_EQ(products[1].identifier, "plain");
    EXPECT_EQ(products[1].type, "soft");
    EXPECT_TRUE(products[1].getResources);
    EXPECT_EQ(products[1].localVersion, "not_installed");
    EXPECT_EQ(Veloran::Inside(scanner).FinderCount(ProductKey{"plain", "soft"}), 0u);
    EXPECT_EQ(log.Count("update_manager", "info", "0 scan rules to find (plain,soft)"), 1);

    const LocalProductDescription& quill = products[2];
    EXPECT_FALSE(quill.getResources); // "yes" is no boolean: the macro's value
    EXPECT_EQ(quill.uninstallerPaths,
              (std::vector<std::string>{folders / "opt/Veloran/uninstall-quill", folders / "opt/other"}));
    EXPECT_EQ(quill.prefsPath, folders / "home/.config/Quill Synth");
    EXPECT_TRUE(quill.uninstallerAvailable == false); // not installed is below the minimum
    // The entry's own "rules" replace the macro's; the platform list comes first.
    EXPECT_EQ(Veloran::Inside(scanner).FinderCount(ProductKey{"quill", "soft"}), 2u);
    EXPECT_EQ(
        log.Count("update_manager", "warning", "Missing a string in RegkeyVersionFinder definition in json 'regkey'"),
        1);
    EXPECT_EQ(log.Count("update_manager", "warning", "Could not add Unknown Rule 'bogus'"), 1);
    EXPECT_EQ(log.Count("update_manager", "warning",
                        "Bad scanner definition for product 'Both': product requires product_id (int) OR sku "
                        "(string)."),
              1);
    EXPECT_EQ(log.Count("update_manager", "warning", "Bad scanner definition for product 'Neither'"), 1);
    EXPECT_EQ(log.Count("update_manager", "warning", "Bad scanner definition for product '': No such node (name)"), 1);

    const LocalProductDescription scanned = scanner.ScanProduct(ProductKey{"quill", "soft"});
    EXPECT_EQ(scanned.localVersion, "1.5.0");
    EXPECT_TRUE(scanned.uninstallerAvailable);
    EXPECT_EQ(scanned.uninstallerIndex, 0);
    EXPECT_EQ(scanner.ScanProduct(ProductKey{"nothere", "soft"}).localVersion, "not_installed");
}

TEST(ScannerTest, PlaceholdersAndSettingsForms)
{
    LocalProductDescription description(ProductKey{"quill", "soft"}, "Quill", "1.0");
    std::istringstream properties(R"({"family": "dorer", "twice": "a"})");
    boost::property_tree::read_json(properties, description.properties);
    description.properties.push_back({"twice", JsonTree("b")});
    EXPECT_EQ(ProductScanner::ExpandProductPlaceholders("<name>/<sku>/<product_id>/<type>/<family>/<twice>/<none>/<x",
                                                        description),
              "Quill/quill/quill/soft/dorer/<twice>/<none>/<x");
    EXPECT_EQ(ProductScanner::ExpandProductPlaceholders("<<name>>", description), "<<name>>");

    ProductScanner scanner("linux");
    std::istringstream entryText(R"({"a": "plain", "b": {"linux": "mine", "windows": "theirs"}, "c": {"windows": "x"},
                                     "d": ";", "e": {}})");
    JsonTree entry;
    boost::property_tree::read_json(entryText, entry);
    EXPECT_EQ(scanner.ReadProductSetting("a", entry, JsonTree(), description), "plain");
    EXPECT_EQ(scanner.ReadProductSetting("b", entry, JsonTree(), description), "mine");
    EXPECT_EQ(scanner.ReadProductSetting("c", entry, JsonTree(), description), "");
    EXPECT_EQ(scanner.ReadProductSetting("d", entry, JsonTree(), description), ";");
    EXPECT_EQ(scanner.ReadProductSetting("e", entry, JsonTree(), description), "");
    EXPECT_EQ(scanner.ReadProductSetting("z", entry, JsonTree(), description), "");
}

TEST(ScannerTest, FilesThatFailToLoad)
{
    LogLines log;
    TempDir folder;
    ProductScanner scanner("linux");
    WriteFile(folder / "good.json", R"({"scanner": [{"sku": "a", "name": "A"}]})");
    ASSERT_TRUE(scanner.LoadScannerDefinition(folder / "good.json"));
    // A missing file keeps what was loaded.
    EXPECT_FALSE(scanner.LoadScannerDefinition(folder / "missing.json"));
    EXPECT_EQ(Veloran::Inside(scanner).Products().size(), 1u);
    EXPECT_EQ(log.Count("update_manager", "warning", "Could not find scanner definition file: "), 1);
    // Broken JSON empties the scanner.
    WriteFile(folder / "broken.json", R"({"scanner": [)");
    EXPECT_FALSE(scanner.LoadScannerDefinition(folder / "broken.json"));
    EXPECT_TRUE(Veloran::Inside(scanner).Products().empty());
    EXPECT_EQ(log.Count("update_manager", "error", " Caught exception while parsing json file "), 1);
    // Nesting deeper than the reader should recurse.
    WriteFile(folder / "deep.json", std::string(100000, '[') + std::string(100000, ']'));
    EXPECT_FALSE(scanner.LoadScannerDefinition(folder / "deep.json"));
    // No "scanner" member.
    WriteFile(folder / "none.json", R"({"version": "1"})");
    EXPECT_TRUE(scanner.LoadScannerDefinition(folder / "none.json"));
    EXPECT_EQ(log.Count("update_manager", "error", "'scanner' node not found in scanner definition file: "), 1);
    // Empty list.
    WriteFile(folder / "empty.json", R"({"scanner": []})");
    EXPECT_TRUE(scanner.LoadScannerDefinition(folder / "empty.json"));
    // Duplicates are reported once and both kept.
    WriteFile(folder / "dup.json", R"({"scanner": [{"sku": "a", "name": "A", "rules": [{"file": "/x"}]},
                                                   {"sku": "a", "name": "B", "rules": [{"file": "/y"}]}]})");
    EXPECT_TRUE(scanner.LoadScannerDefinition(folder / "dup.json"));
    EXPECT_EQ(Veloran::Inside(scanner).Products().size(), 2u);
    EXPECT_EQ(Veloran::Inside(scanner).FinderCount(ProductKey{"a", "soft"}), 2u);
    EXPECT_EQ(log.Count("update_manager", "error", "Duplicate product in scanner file! sku: a type: soft"), 1);
    // An unknown macro leaves the loader by an exception.
    WriteFile(folder / "macro.json", R"({"scanner": [{"macro": "nope", "name": "N", "sku": "n"}]})");
    EXPECT_THROW(scanner.LoadScannerDefinition(folder / "macro.json"), Veloran::CException);
    EXPECT_EQ(log.Count("update_manager", "error", "Scanner definition file: Unknown macro nope"), 1);
}
