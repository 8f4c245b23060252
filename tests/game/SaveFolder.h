#pragma once
// A save file in a fresh temporary folder of its own, removed (with the analytics file beside
// the save) when the folder object goes. End the game that has the save open first.
#include <filesystem>
#include <string>

struct SaveFolder {
    std::filesystem::path folder;

    explicit SaveFolder(const std::string& name) : folder(std::filesystem::temp_directory_path() / name) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~SaveFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

    std::string savePath() const { return (folder / "save.db").string(); }
};
