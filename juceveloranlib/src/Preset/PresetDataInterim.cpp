// Stand-in bodies until the real record and archive code arrives.
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"

#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
bool PresetDataId::operator==(const PresetDataId& o) const
{
    return mName == o.mName && mSoundDesigner == o.mSoundDesigner && mPackName == o.mPackName && mType == o.mType &&
           mSubtype == o.mSubtype && mInstrumentIndex == o.mInstrumentIndex && mFavorite == o.mFavorite &&
           mCharacteristics == o.mCharacteristics && mComment == o.mComment && mFactory == o.mFactory &&
           mTimeLastSave == o.mTimeLastSave && mVersion == o.mVersion && mLegacyByte1 == o.mLegacyByte1 &&
           mLegacyByte2 == o.mLegacyByte2 && mLegacyByte3 == o.mLegacyByte3 && mMode == o.mMode;
}

std::string PresetDataId::ToDebugString() const
{
    return "p : " + mName + " pk : " + mPackName + (mFactory ? " (Factory)" : " (User)");
}

// Joins folder, Factory or User, pack and name with single slashes: "/p", a user preset, pack
// "Bank" and name "Lead" give "/p/User/Bank/Lead". Empty parts are skipped, so an empty pack moves
// the name up one level. Backslashes become slashes at the end, so one inside a name would add a
// folder level; SaveToFile refuses such names.
std::string PresetDataId::GetPresetFilePath(const std::string& folder, bool factory) const
{
    std::string path = folder;
    auto add = [&](const std::string& c) {
        if (c.empty())
            return;
        if (!path.empty() && path.back() != '/' && path.back() != '\\')
            path += '/';
        path += c;
    };
    add(factory ? "Factory" : "User");
    add(mPackName);
    add(mName);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

bool PresetData::Differs(const PresetData& o) const
{
    // Equal sizes are required first, because the loop below tests only one of its two iterators
    // for the end.
    if (!(mId == o.mId) || mFloatValues.size() != o.mFloatValues.size())
        return true;
    // The archive holds floats as text with limited digits, so a value may come back slightly
    // changed: 0.1234567 written with six digits is 0.123457, about 0.0000003 away and still equal
    // here. Keys must match exactly and in the same order.
    for (auto a = mFloatValues.begin(), b = o.mFloatValues.begin(); a != mFloatValues.end(); ++a, ++b)
        if (a->first != b->first || std::fabs(a->second - b->second) >= 0.00001f)
            return true;
    return mStringValues != o.mStringValues || !(mChildren == o.mChildren) || !(mChildGroups == o.mChildGroups);
}

std::uint32_t PresetData::GetSlotInstrumentIndex(std::uint32_t slot) const
{
    // Slot 0 is the preset itself and slot n is child n - 1. With two children, slot 2 reads
    // mChildren[1] and slot 3 yields 0.
    if (slot == 0)
        return static_cast<std::uint32_t>(mId.mInstrumentIndex);
    if (slot <= mChildren.size())
        return static_cast<std::uint32_t>(mChildren[slot - 1].mInstrumentIndex);
    return 0;
}

std::int32_t PresetData::GetSlotVariationIndex(std::uint32_t slot) const
{
    if (slot == 0)
        return mId.mVariationIndex;
    // A negative index in a child is reported as 0, so for slots above 0 a result of -1 means that
    // there is no such child. Slot 0 returns its value unchanged.
    if (slot <= mChildren.size())
        return mChildren[slot - 1].mVariationIndex < 0 ? 0 : mChildren[slot - 1].mVariationIndex;
    return -1;
}

namespace
{
// The length goes first, so text may hold spaces or line breaks: "My Pad" becomes "6 My Pad ". Get
// takes exactly that many bytes and leaves the closing space to the next formatted read.
void Put(std::ostream& s, const std::string& t) { s << t.size() << ' ' << t << ' '; }
std::string Get(std::istream& s)
{
    std::size_t n = 0;
    if (!(s >> n) || s.get() != ' ')
        throw std::runtime_error("bad text");
    std::string t(n, '\0');
    s.read(t.data(), static_cast<std::streamsize>(n));
    if (!s)
        throw std::runtime_error("short text");
    return t;
}
// GetId reads the same fields in the same order; the archive carries no field names, so any change
// must be made in both.
void PutId(std::ostream& s, const PresetDataId& id)
{
    Put(s, id.mName);
    Put(s, id.mPackName);
    s << id.mInstrumentIndex << ' ' << id.mFactory << ' ' << id.mFavorite << ' ' << id.mMode << ' '
      << id.mVariationIndex << ' ';
    Put(s, id.mVersion);
    Put(s, id.mType);
    Put(s, id.mSubtype);
    Put(s, id.mLegacyType);
}
void GetId(std::istream& s, PresetDataId& id)
{
    id.mName = Get(s);
    id.mPackName = Get(s);
    if (!(s >> id.mInstrumentIndex >> id.mFactory >> id.mFavorite >> id.mMode >> id.mVariationIndex) || s.get() != ' ')
        throw std::runtime_error("bad id");
    id.mVersion = Get(s);
    id.mType = Get(s);
    id.mSubtype = Get(s);
    id.mLegacyType = Get(s);
}
} // namespace

std::ostream& WritePresetDataToStream(std::ostream& s, PresetData& p)
{
    s << "22 serialization::archive 10 ";
    PutId(s, p.mId);
    s << p.mChildren.size() << ' ';
    for (auto& c : p.mChildren)
        PutId(s, c);
    s << p.mFloatValues.size() << ' ';
    for (auto& [k, v] : p.mFloatValues)
    {
        // The zero is stored in the caller's preset too, so a later Differs against the file
        // compares with what was really written.
        if (!std::isfinite(v))
            v = 0;
        Put(s, k);
        s << v << ' ';
    }
    s << p.mStringValues.size() << ' ';
    for (auto& [k, v] : p.mStringValues)
    {
        Put(s, k);
        Put(s, v);
    }
    s << '\n';
    if (!s)
        throw std::runtime_error("output stream error");
    return s;
}

// Values are added to the maps without clearing them, so p should be a fresh record. After an
// exception p may be partly filled.
PresetData& ReadPresetDataFromArchive(PresetData& p, std::istream& s)
{
    std::string head(28, '\0');
    s.read(head.data(), 28);
    if (!s || head != "22 serialization::archive 10")
        throw std::runtime_error("invalid signature");
    GetId(s, p.mId);
    std::size_t n = 0;
    s >> n;
    s.get();
    p.mChildren.resize(n);
    for (auto& c : p.mChildren)
        GetId(s, c);
    s >> n;
    s.get();
    for (std::size_t i = 0; i < n; ++i)
    {
        std::string k = Get(s);
        float v = 0;
        s >> v;
        s.get();
        p.mFloatValues[k] = v;
    }
    s >> n;
    s.get();
    for (std::size_t i = 0; i < n; ++i)
    {
        std::string k = Get(s);
        p.mStringValues[k] = Get(s);
    }
    // Counts are not checked one by one: a failed read leaves the stream failed, so either the
    // next Get throws or this test does.
    if (!s)
        throw std::runtime_error("input stream error");
    return p;
}

void ReadPresetDataIdFromStream(PresetDataId& id, std::istream& s)
{
    std::string head(28, '\0');
    s.read(head.data(), 28);
    if (!s || head != "22 serialization::archive 10")
        throw std::runtime_error("invalid signature");
    // Reading stops after the id, which stands before the children and values.
    GetId(s, id);
}

void WritePresetDataFactoryModifiedToStream(std::ostream& s, const PresetDataFactoryModified& r)
{
    s << "22 serialization::archive 10 0 7 " << (r.mFavorite ? 1 : 0) << '\n';
    if (!s)
        throw std::runtime_error("output stream error");
}

void ReadPresetDataFactoryModifiedFromStream(PresetDataFactoryModified& r, std::istream& s)
{
    std::string head(28, '\0');
    s.read(head.data(), 28);
    int a = 0, b = 0, v = 0;
    if (!s || head != "22 serialization::archive 10" || !(s >> a >> b >> v))
        throw std::runtime_error("invalid archive");
    // The first two numbers are read only to reach the third; any value but 0 there marks a
    // favorite.
    r.mFavorite = v != 0;
}
} // namespace Veloran::JuceVeloranLib
