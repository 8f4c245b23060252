#pragma once
// Internal to engine_store: the SQLite backend behind KeyValueStore::OpenFile. Its code, and
// everything that includes sqlite3.h, lives in desktop_SqliteBackend.cpp (not built for web).
#include <memory>
#include <string>

#include "engine/store/KeyValueBackend.h"

class Log;

// Opens the save at `path` (creating it and its folders if missing), moves a corrupt or unusable
// save aside as "<path>.corrupt-N" and starts a fresh one (logging one error line), and loads it.
// Returns null when the save cannot be opened at all; that has then been logged (one error line),
// and `refusal` is set when the path is not a file or another process owns the save.
std::unique_ptr<KeyValueBackend> OpenSqliteBackend(const std::string& path, Log& log, SaveRefusal& refusal);
