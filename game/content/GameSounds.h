#pragma once
// The game's sounds, made by code at start (SoundSynth.h): short, soft, and in one family.
class Audio;

// Makes every SoundType under its name, unless this Audio has them already (it outlives scenes).
void MakeGameSounds(Audio& audio);
