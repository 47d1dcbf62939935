/*
 * Keeps a list of user folders in an XML file inside the samples folder, one entry with a path
 * attribute per folder. The object holds only the file's path: Read, Add and Remove parse the file
 * afresh on each call, and the latter two write the whole document back after a change. An empty
 * samples folder gives an empty path, with which Read finds nothing and the other two fail.
 */
#include "juceveloranlib/src/SampleBrowserViews/UserFolderIndex.h"

#include "basictools/Log.h"
#include "basictools/xml_tools.h"

#include <filesystem>
#include <memory>
#include <system_error>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kRoot = "rootnode";
constexpr const char* kEntry = "folderpath";
constexpr const char* kPath = "path";

std::string ParseError(const std::string& file)
{
    return "Cannot parse " + file + " file. File is corupted.";
}

// Parses the index; false (with the error logged) for a file that isn't
// well-formed or can't be read.
bool Parse(const std::string& file, std::unique_ptr<XmlTools::Document>& document, std::string& text,
           std::string* outError)
{
    // An exception and a plain false end in the same logged error, so callers need no handler of
    // their own. They keep text alive beside the document while they use its nodes.
    try
    {
        if (XmlTools::ParseFile(file, document, text))
            return true;
    }
    catch (...)
    {}
    const std::string error = ParseError(file);
    CSingleton<CLog>::GetInstance()->LogError("internal", error);
    if (outError != nullptr)
        *outError = error;
    return false;
}

XmlTools::Node* RootOf(XmlTools::Document& document)
{
    return document.first_node(kRoot);
}

// A missing attribute and an empty one both give an empty string; Read tests for the attribute
// itself to tell them apart.
std::string PathOf(const XmlTools::Node& entry)
{
    const XmlTools::Attribute* path = entry.first_attribute(kPath);
    return path != nullptr ? std::string(path->value(), path->value_size()) : std::string();
}

bool Write(const std::string& file, const std::unique_ptr<XmlTools::Document>& document, std::string* outError)
{
    if (XmlTools::SaveDocument(file, document))
        return true;
    const std::string error = "Cannot write " + file + " file.";
    CSingleton<CLog>::GetInstance()->LogError("internal", error);
    if (outError != nullptr)
        *outError = error;
    return false;
}

bool Exists(const std::string& file)
{
    // The overload with an error code reports a failed query as false instead of throwing.
    std::error_code error;
    return !file.empty() && std::filesystem::exists(file, error);
}
} // namespace

UserFolderIndex::UserFolderIndex(std::string samplesFolder)
    : mFilePath(samplesFolder.empty() ? std::string()
                                      : (std::filesystem::path(samplesFolder) / kFileName).generic_string())
{}

// A missing file or another root element gives an empty list with no error; outError is set only
// when parsing fails.
std::vector<std::string> UserFolderIndex::Read(std::string* outError) const
{
    std::vector<std::string> folders;
    if (!Exists(mFilePath))
        return folders;
    std::unique_ptr<XmlTools::Document> document;
    std::string text;
    if (!Parse(mFilePath, document, text, outError))
        return folders;
    XmlTools::Node* root = RootOf(*document);
    if (root == nullptr)
        return folders;
    // The step takes siblings of any name, so the path attribute decides what is listed.
    for (XmlTools::Node* entry = root->first_node(kEntry); entry != nullptr; entry = entry->next_sibling())
        if (entry->first_attribute(kPath) != nullptr)
            folders.push_back(PathOf(*entry));
    return folders;
}

// Succeeds without writing when the folder is already listed. Paths are compared as exact text, so
// "/a/b" and "/a/b/" make two entries. The file is created on the first Add.
bool UserFolderIndex::Add(const std::string& folder, std::string* outError) const
{
    if (mFilePath.empty())
    {
        if (outError != nullptr)
            *outError = "There is no samples folder.";
        return false;
    }
    std::unique_ptr<XmlTools::Document> document;
    std::string text;
    XmlTools::Node* root = nullptr;
    if (!Exists(mFilePath))
    {
        document = std::make_unique<XmlTools::Document>();
        root = XmlTools::CreateDocument(document);
        if (root == nullptr)
        {
            const std::string error = "Error on creating " + mFilePath + " file.";
            CSingleton<CLog>::GetInstance()->LogError("internal", error);
            if (outError != nullptr)
                *outError = error;
            return false;
        }
    }
    else
    {
        if (!Parse(mFilePath, document, text, outError))
            return false;
        root = RootOf(*document);
        // Someone else's document: left as it is.
        if (root == nullptr)
        {
            if (outError != nullptr)
                *outError = mFilePath + " has no rootnode.";
            return false;
        }
        for (XmlTools::Node* entry = root->first_node(kEntry); entry != nullptr; entry = entry->next_sibling())
            if (PathOf(*entry) == folder)
                return true;
    }
    XmlTools::Node* entry = XmlTools::AddChildNode(*document, kEntry, root);
    XmlTools::AddAttribute(*document, entry, kPath, folder);
    return Write(mFilePath, document, outError);
}

// Removes the first entry with exactly this path. False with outError untouched means that there
// was no file, root or entry to remove; parse and write failures fill it.
bool UserFolderIndex::Remove(const std::string& folder, std::string* outError) const
{
    if (!Exists(mFilePath))
        return false;
    std::unique_ptr<XmlTools::Document> document;
    std::string text;
    if (!Parse(mFilePath, document, text, outError))
        return false;
    XmlTools::Node* root = RootOf(*document);
    if (root == nullptr)
        return false;
    for (XmlTools::Node* entry = root->first_node(kEntry); entry != nullptr; entry = entry->next_sibling())
    {
        if (PathOf(*entry) != folder)
            continue;
        root->remove_node(entry);
        // Returning at once also ends the walk, which can't go on from a node taken out of the
        // tree.
        return Write(mFilePath, document, outError);
    }
    return false;
}
} // namespace Veloran::JuceVeloranLib
