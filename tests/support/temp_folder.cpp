#include "tests/support/temp_folder.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

CTempFolder::CTempFolder(const std::string& prefix) {
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    // The clock as well as the device: a device that repeats its sequence in every process
    // still gives each run another name.
    std::random_device device;
    std::mt19937 generator(device() ^
                           static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int nTry = 0; !error && nTry < 100; ++nTry) {
        char suffix[16];
        std::snprintf(suffix, sizeof(suffix), "-%08x", static_cast<unsigned>(generator()));
        const std::filesystem::path path = temp / (prefix + suffix);
        // False without an error when the name is taken: another run's folder is never shared.
        if (std::filesystem::create_directory(path, error)) {
            m_path = path;
            return;
        }
    }
    std::fprintf(stderr, "cannot make a temporary folder %s-* in %s: %s\n", prefix.c_str(), temp.string().c_str(),
                 error ? error.message().c_str() : "every name tried is taken");
    std::exit(EXIT_FAILURE);
}

CTempFolder::~CTempFolder() {
    std::error_code error;  // a file still open (Windows) stays; nothing to report at exit
    std::filesystem::remove_all(m_path, error);
}
