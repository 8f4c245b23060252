// The web save: one text in the browser's localStorage (see TextSave.h and docs/save-format.md).
// localStorage writes synchronously, so the commit at the end of a frame is on storage before
// the browser can close the page.
#include <emscripten.h>

#include <cstdlib>

#include "engine/store/PlatformSave.h"
#include "engine/store/TextSave.h"

namespace {

// 1 found (text: a malloc'd copy), 0 missing, -1 refused (text: the browser's reason).
// NOTE: merely touching window.localStorage throws where storage is switched off.
EM_JS(int, LocalStorageRead, (const char* name, char** text), {
    var result = 0, value = null;
    try {
        value = window.localStorage.getItem(UTF8ToString(name));
        result = value === null ? 0 : 1;
        if (UTF8ToString(name) === Module['saveWatched']) Module['saveLastSeen'] = value;
    } catch (e) {
        value = String(e && e.name ? e.name + ': ' + e.message : e);
        result = -1;
    }
    if (value === null) { HEAPU32[text >> 2] = 0; return result; }
    var size = lengthBytesUTF8(value) + 1;
    var copy = _malloc(size);
    stringToUTF8(value, copy, size);
    HEAPU32[text >> 2] = copy;
    return result;
});

// Null when stored, else a malloc'd reason (a full quota, private browsing, or the save handed
// to another tab of the page). The page hears when saving stops and starts working again
// (Module.saveRefused(kind) / Module.saveWorks()), to say it on screen.
EM_JS(char*, LocalStorageWrite, (const char* name, const char* text), {
    var reason;
    if (Module['saveHandedOver']) {
        reason = 'another tab of the page has the save';
    } else {
        try {
            var key = UTF8ToString(name), value = UTF8ToString(text);
            window.localStorage.setItem(key, value);
            if (key === Module['saveWatched']) Module['saveLastSeen'] = value;
            if (Module['saveFailing']) {
                Module['saveFailing'] = false;
                if (Module['saveWorks']) Module['saveWorks']();
            }
            return 0;
        } catch (e) {
            reason = String(e && e.name ? e.name + ': ' + e.message : e);
            if (!Module['saveFailing']) {
                Module['saveFailing'] = true;
                var full = e && (e.name === 'QuotaExceededError' || e.name === 'NS_ERROR_DOM_QUOTA_REACHED' || e.code === 22);
                if (Module['saveRefused']) Module['saveRefused'](full ? 'full' : 'refused');
            }
        }
    }
    {
        var size = lengthBytesUTF8(reason) + 1;
        var copy = _malloc(size);
        stringToUTF8(reason, copy, size);
        return copy;
    }
});

EM_JS(void, PageSaveDamaged, (int recovered, int total), {
    if (Module['saveDamaged']) Module['saveDamaged'](recovered, total);
});

// Another tab of the page wrote the save: this one holds older progress and must never write over
// it (the page stops this game; see index.html). A text this game has read or written itself is
// not news: the tab that handed the save over wrote its last commit just before this one read it,
// and that event may come late.
EM_JS(void, WatchForOtherWriters, (const char* name), {
    var key = UTF8ToString(name);
    Module['saveWatched'] = key;
    window.addEventListener('storage', function(e) {
        if (e.key !== key || e.storageArea !== window.localStorage || Module['saveHandedOver']) return;
        if (e.newValue === Module['saveLastSeen']) return;
        Module['saveHandedOver'] = true;
        if (Module['saveWrittenElsewhere']) Module['saveWrittenElsewhere']();
    });
});

EM_JS(void, LocalStorageRemove, (const char* name), {
    try { window.localStorage.removeItem(UTF8ToString(name)); } catch (e) {}
});

std::string TakeText(char* text) {
    std::string copy = text != nullptr ? text : "";
    std::free(text);
    return copy;
}

class LocalStorage final : public TextStorage {
public:
    ReadResult Read(const std::string& name, std::string& text, std::string& error) override {
        char* value = nullptr;
        const int found = LocalStorageRead(name.c_str(), &value);
        if (found < 0) {
            error = "the browser refused its storage (" + TakeText(value) + ")";
            return ReadResult::Refused;
        }
        text = TakeText(value);
        return found == 1 ? ReadResult::Found : ReadResult::Missing;
    }

    bool Write(const std::string& name, const std::string& text, std::string& error) override {
        char* reason = LocalStorageWrite(name.c_str(), text.c_str());
        if (reason == nullptr) return true;
        error = "the browser refused to store " + name + " (" + TakeText(reason) + ")";
        return false;
    }

    void Remove(const std::string& name) override { LocalStorageRemove(name.c_str()); }

    void Damaged(std::size_t recovered, std::size_t total) override {
        PageSaveDamaged(static_cast<int>(recovered), static_cast<int>(total));
    }
};

}  // namespace

std::unique_ptr<KeyValueBackend> OpenPlatformSave(const std::string& path, Log& log, SaveRefusal&) {
    WatchForOtherWriters(path.c_str());
    return OpenTextSave(std::make_unique<LocalStorage>(), path, log);
}

// The name of the save in the page's localStorage.
std::string PlatformDefaultSavePath() { return "scrapworks.save"; }
