#pragma once
// Loads every asset the catalogue lists and builds every template and level in a headless world,
// collecting every problem with its file, object and field.
#include <filesystem>

#include "engine/assets/ContentProblems.h"

namespace vantora {

struct ContentCheckResult {
    ContentProblems problems;
    int assetsChecked = 0;
};

ContentCheckResult RunContentCheck(const std::filesystem::path& assetsRoot);

}  // namespace vantora
