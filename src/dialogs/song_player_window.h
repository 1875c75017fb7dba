// The Qt window of the song player "快乐点歌台" (state and events in
// song_player_state.h) and the cover window "关于Tonvale".
#pragma once

#include <QWidget>
#include <string>

// Loads and shows the song player modeless; the devices are FluidSynth
// players with the General MIDI SoundFont unless Form2's devices are set.
void ShowSongPlayer();
// The song player window while it is loaded, else nullptr.
QWidget* SongPlayerWindow();
// Destroys the window (after Form2::Unload).
void CloseSongPlayerWindow();

// The cover window: modal (a click closes it), or modeless as the start-up
// cover (CloseStartCover closes it).
void ShowAboutModal();
QWidget* ShowStartCover();
void CloseStartCover();
// The web address the cover shows (empty: none).
extern std::string CoverWebAddress;
