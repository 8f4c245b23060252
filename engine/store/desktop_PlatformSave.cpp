// The desktop save: a SQLite file in the user's data folder.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/store/PlatformSave.h"
#include "engine/store/SqliteBackend.h"

std::unique_ptr<KeyValueBackend> OpenPlatformSave(const std::string& path, Log& log, SaveRefusal& refusal) {
    return OpenSqliteBackend(path, log, refusal);
}

std::string PlatformDefaultSavePath() {
    auto trimmed = [](std::string dir) {
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        return dir;
    };
    // the XDG base-directory rules: a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg != nullptr && xdg[0] == '/') {
        base = trimmed(xdg);
    } else {
        std::string home;
        if (const char* h = std::getenv("HOME"); h != nullptr && h[0] != '\0') {
            home = h;
        } else if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
            home = pw->pw_dir;
        }
        if (home.empty()) return {};
        base = trimmed(home) + "/.local/share";
    }
    if (base == "/") base.clear();
    return base + "/scrapworks/save.db";
}
