#pragma once
// Internal to engine_store: the platform's save behind KeyValueStore::OpenFile and
// DefaultSavePath. desktop_PlatformSave.cpp (SQLite files) and web_PlatformSave.cpp (the
// browser's localStorage) are the twins; the build picks one.
#include <memory>
#include <string>

#include "engine/store/KeyValueBackend.h"

class Log;

// The save named `path`, loaded. Null when it cannot be opened at all; that has been logged, and
// `refusal` says when the reason is one the caller should act on (left None otherwise).
std::unique_ptr<KeyValueBackend> OpenPlatformSave(const std::string& path, Log& log, SaveRefusal& refusal);
// Where the save lives by default; empty when there is no such place.
std::string PlatformDefaultSavePath();
