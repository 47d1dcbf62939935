/*
 * Gives tests const access to a tag file's JSON document and a playlist file's current path,
 * through TestAccess specializations that refer to the object without owning it.
 */
#pragma once

// What the tests read inside this folder's files.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/PlaylistFile.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/TagFile.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::TagFile>
{
    Veloran::JuceVeloranLib::TagFile& o;

    const nlohmann::json& GetDocument() const { return o.mDocument; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::PlaylistFile>
{
    Veloran::JuceVeloranLib::PlaylistFile& o;

    const std::string& GetPath() const { return o.mPath; }
};
