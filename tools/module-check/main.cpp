// module-check ROOT [--list]: checks the layering of the source tree at ROOT (see ModuleCheck.h).
// Prints one line per problem as "file:line: message" and exits with 1 when there is any;
// --list first prints every module with the modules it declares.
#include <cstring>
#include <iostream>

#include "tools/module-check/ModuleCheck.h"

int main(int argc, char** argv) {
    const char* root = nullptr;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--list") == 0)
            list = true;
        else if (!root)
            root = argv[i];
        else
            root = nullptr, argc = 0;
    }
    if (!root) {
        std::cerr << "usage: module-check ROOT [--list]\n";
        return 2;
    }
    const vantora::tools::ModuleReport report = vantora::tools::CheckModules(root);
    if (list)
        for (const auto& [name, m] : report.modules) {
            std::cout << name << ":";
            for (const auto& [dep, _] : m.declared) std::cout << " " << dep;
            std::cout << "\n";
        }
    for (const auto& p : report.problems) std::cerr << p.Text() << "\n";
    if (!report.problems.empty()) {
        std::cerr << report.problems.size() << " layering problem(s) in " << root << "\n";
        return 1;
    }
    if (!list) std::cout << report.modules.size() << " modules, no layering problems\n";
    return 0;
}
