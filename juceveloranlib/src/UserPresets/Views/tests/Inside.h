/*
 * Gives the tests read access to private state of four playlist views. Each specialization holds a
 * reference to a live view and answers through const getters, so a test can look at a drag, a
 * highlight or the opened item without being able to change it through here. The view has to
 * outlive the accessor.
 */
#pragma once

// What the tests read inside this folder's views.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/UserPresets/Views/NewPlaylistButton.h"
#include "juceveloranlib/src/UserPresets/Views/PlaylistComponent.h"
#include "juceveloranlib/src/UserPresets/Views/PlaylistLiveView.h"
#include "juceveloranlib/src/UserPresets/Views/PlaylistsMenu.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::NewPlaylistButton>
{
    Veloran::JuceVeloranLib::NewPlaylistButton& o;

    bool IsDragOver() const { return o.mDragOver; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::PlaylistComponent>
{
    Veloran::JuceVeloranLib::PlaylistComponent& o;

    const std::string& GetDragSourcePlaylist() const { return o.mSourcePlaylist; }
    std::int32_t GetHighlight() const { return o.mHighlight; }
    std::int32_t GetSelectionKind() const { return o.mKind; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::PlaylistLivePanel>
{
    Veloran::JuceVeloranLib::PlaylistLivePanel& o;

    std::int32_t GetShownSong() const { return o.mShownSong; }
    // Answers the panel's own list by reference, so what it shows changes with the panel; read it
    // again after switching playlists.
    const auto& GetSongItems() const { return o.mSongItems; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::PlaylistsMenu>
{
    Veloran::JuceVeloranLib::PlaylistsMenu& o;

    // The playlist under a preset drag (-1: none) and the one its rest opened.
    std::int32_t GetHover() const { return o.mHover; }
    std::int32_t GetOpened() const { return o.mOpened; }
};
