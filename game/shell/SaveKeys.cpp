/*
 * Builds each saved-game key by appending text and decimal numbers to a fixed buffer, so the order
 * of the Append calls is the layout of the key, and changing it would lose touch with values
 * already saved.
 */
#include "game/shell/SaveKeys.h"

#include <cassert>
#include <charconv>

#include "engine/store/KeyValueStore.h"

void SaveKeys::Key::Append(std::string_view part) {
    // Too long a key asserts in debug builds; with NDEBUG the loop stops at Capacity and the key
    // is cut short.
    assert(length_ + part.size() <= Capacity && "a saved key longer than SaveKeys::Key holds");
    for (const char c : part) {
        if (length_ == Capacity) return;
        text_[length_++] = c;
    }
}

void SaveKeys::Key::Append(int number) {
    // An int takes at most 11 characters (-2147483648), so the conversion always fits.
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    Append(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

SaveKeys::Key SaveKeys::ForObject(int objectId, std::string_view suffix) {
    Key key;
    key.Append(objectId);
    key.Append(suffix);
    return key;
}

SaveKeys::Key SaveKeys::ForSlot(int objectId, int slotIndex) {
    Key key;
    key.Append(objectId);
    key.Append(slotIndex);
    return key;
}

SaveKeys::Key SaveKeys::OwnedCar(int position) {
    Key key;
    key.Append("Car");
    key.Append(position);
    return key;
}

SaveKeys::Key SaveKeys::CamActivated(int cameraIndex) {
    Key key;
    key.Append("Cam");
    key.Append(cameraIndex);
    key.Append("Activated");
    return key;
}

bool SaveKeys::ReadFlag(const KeyValueStore& store, std::string_view key) { return store.GetInt(key, 0) != 0; }
