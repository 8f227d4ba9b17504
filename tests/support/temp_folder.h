// A folder of a test program's own in the system's temporary folder. Held in a function's static,
// it lives while the tests run and is removed with everything in it when the program ends: runs
// of other worktrees or CI jobs on the same machine at the same time never meet each other's
// files, and no run leaves its files behind.
#pragma once
#include <filesystem>
#include <string>

class CTempFolder {
public:
    // Makes a new folder named prefix and a random suffix. A program that cannot make one says
    // so and ends with a failure: its tests would otherwise write into the current folder.
    explicit CTempFolder(const std::string& prefix);
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
