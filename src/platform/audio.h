#pragma once
// What the game wants heard: one-shot sounds, held loops and the music. Clips are files of the
// content's resources named by their path with the extension ("Sounds/Horn.wav").
//
// The world only keeps a record of what should sound; the desktop mixes it (a headless run and
// the tests never open an audio device, and read the record instead). Two volume groups, music
// and effects, follow the preference keys below at once when they change.
//
// Street sounds (the bus, the halts, the traffic) go quiet while the game is paused (a time scale
// of 0), while the application is paused (minimised) and while a full-screen card covers the
// game; the music pauses then too, and both go on where they stopped. Interface sounds are heard
// throughout, so a click in the pause menu still clicks.

#include <string_view>

namespace ve::audio {

enum class Kind { Interface, Street };

inline constexpr std::string_view kMusicVolumeKey = "MusicVolume";
inline constexpr std::string_view kEffectsVolumeKey = "EffectsVolume";
inline constexpr float kDefaultVolume = 0.8f;

// Plays a clip once at a volume from 0 to 1. Asked for again in the same frame, it is heard once,
// as loud as the loudest asking. A street sound asked for while the street is quiet is dropped.
void play(std::string_view clip, float volume = 1.0f, Kind kind = Kind::Interface);

// Holds a loop of the clip on, or changes its volume (0 to 1) and pitch (1 as recorded, 2 an
// octave up; 0.25 to 4). A loop is named by its clip.
void setLoop(std::string_view clip, float volume, float pitch = 1.0f, Kind kind = Kind::Street);
void stopLoop(std::string_view clip);

// The music: one clip at a time, looping; a new one crossfades from the last. stopMusic stops it
// only while the clip is still the music, so a scene that goes does not stop the next one's.
void setMusic(std::string_view clip);
void stopMusic(std::string_view clip);

// Whether a full-screen card (an advertisement) covers the game.
void setCovered(bool covered);

}  // namespace ve::audio
