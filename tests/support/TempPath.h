#pragma once
// A path in the system's temporary folder that no other test process shares: several suites (or
// several checkouts) may run at once on one machine.
#include <unistd.h>

#include <filesystem>
#include <string>

namespace vantora::test {

inline std::filesystem::path TempPath(const std::string& name) {
    return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
}

}  // namespace vantora::test
