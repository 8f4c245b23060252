#pragma once
// The game's sounds, made by code (SoundSynth.h): short, soft, and in one family.
//
//   MakeFirstGameSounds(audio);               // before the scene starts: the first second's sounds
//   while (MakeNextGameSound(audio)) {}       // one more each call (the sound manager: one a frame)
//   MakeGameSounds(audio);                    // or all at once (tests, tools)
//
// Each makes only what this Audio has not got yet (it outlives scenes). A sound asked for before
// it is made is skipped (its moment has passed by the time it could sound); loops, asked for every
// frame, start once it is made.
class Audio;

void MakeGameSounds(Audio& audio);
void MakeFirstGameSounds(Audio& audio);
bool MakeNextGameSound(Audio& audio);  // false once every sound is made
