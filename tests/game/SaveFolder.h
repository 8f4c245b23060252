#pragma once
// A save file in a fresh temporary folder of its own, removed (with the analytics file beside
// the save) when the folder object goes. End the game that has the save open first.
//
// NOTE: the folder's name gets a unique tail: test runs of several checkouts share /tmp, and two
// runs writing one save (or one analytics file) would read each other's values.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <doctest/doctest.h>

struct SaveFolder {
    std::filesystem::path folder;

    explicit SaveFolder(const std::string& name) {
        const std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
        std::vector<char> path(pattern.begin(), pattern.end());
        path.push_back('\0');
        const char* made = mkdtemp(path.data());
        REQUIRE(made != nullptr);
        folder = made;
    }
    ~SaveFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

    std::string savePath() const { return (folder / "save.db").string(); }
};
