#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
// A float parameter value kept in the preferences file, keyed by the
// parameter's unique name.
struct ParamPref
{
    std::string mName;
    float mValue = 0.0f;
};

// A data parameter value kept in the preferences file.
struct DataPref
{
    std::string mName;
    std::vector<std::uint8_t> mData;
};

// The user's settings of one slot that outlive projects and presets: the
// parameters saved in the preferences file and free-form editor settings,
// kept in one small XML file. Used on the message thread only; no lock.
class Preferences
{
public:
    Preferences() = default;
    virtual ~Preferences();

    // The file becomes the folder of path (its last component dropped) joined
    // with "tmp/plugin.pref.xml". Nothing is read or created.
    void SetFilePath(const std::string& path);

    // Replaces the value of the first entry of that name, or appends one.
    void SetParamPref(const std::string& name, float value);
    // Replaces the bytes of the first entry of that name, or appends one with
    // a copy of the bytes.
    void SetDataPref(const std::string& name, const std::uint8_t* bytes, std::size_t length);

    // Empties the collections and reads the file; true when it was read to the
    // end. A damaged file keeps what could be read, and its text is copied to
    // the file path followed by kDamagedSuffix so the next save loses nothing.
    bool Load();
    // Writes every entry to a temporary file beside the file and renames it
    // over the file; true when the file was written. The previous file stays
    // intact when writing fails. A file that already holds what would be
    // written (as this object last read or wrote it) is left as it is.
    bool Save();

    // Read and written directly by the component and the editor.
    std::vector<ParamPref> mParamPrefs;
    std::vector<DataPref> mDataPrefs;
    std::map<std::string, float> mGuiPrefs;
    std::map<std::string, std::string> mGuiStrPrefs;
    std::string mFilePath;

    static constexpr const char* kFileName = "plugin.pref.xml";
    static constexpr const char* kDamagedSuffix = ".damaged";

private:
    // What Save would write now; nothing when it cannot be rendered.
    std::optional<std::string> Render() const;
    // The file's text as last read or written here, when it is what Save writes.
    std::string mFileText;
};

// Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string EncodeBase64(const std::uint8_t* bytes, std::size_t length);
// Decodes text into bytes; whitespace between the characters is skipped.
// False when the text is not valid Base64: bytes then holds the bytes of
// the complete groups before the fault.
bool DecodeBase64(const std::string& text, std::vector<std::uint8_t>& bytes);
} // namespace Veloran::WrapperLib
