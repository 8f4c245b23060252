#pragma once
// Carrying a save away and back on the desktop: `--export-save FILE` writes the save as a save
// text (engine/store/TextSave.h, the same text the web page exports), `--import-save FILE` makes
// the save hold exactly what such a text holds. Only regular files are read or written: a path
// naming a folder, a device, a pipe or a symbolic link is refused and left untouched.
#include <string>

// Both return the process's exit code (0 done, 1 failed) after one line saying what happened.
int ExportSave(const std::string& savePath, const std::string& file);
int ImportSave(const std::string& savePath, const std::string& file);
