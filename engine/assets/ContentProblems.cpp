/*
 * Builds the one-line text of a content problem and uses that text as the key for spotting
 * repeats: whatever prints alike is collected and logged once.
 */
#include "engine/assets/ContentProblems.h"

#include "engine/core/Log.h"

namespace vantora {

std::string ContentProblem::ToString() const {
    std::string s;
    auto part = [&s](const std::string& p) {
        if (p.empty()) return;
        if (!s.empty()) s += ": ";
        s += p;
    };
    part(file);
    part(object);
    if (!field.empty()) part("field '" + field + "'");
    part(message);
    return s;
}

void ContentProblems::Add(ContentProblem problem) {
    // Built before the move below, which empties the problem; the same text serves as duplicate
    // key and log line.
    std::string text = problem.ToString();
    if (!seen_.insert(text).second) return;
    Log::Error(text);
    problems_.push_back(std::move(problem));
}

std::string ContentProblems::ToString() const {
    std::string s;
    for (const auto& p : problems_) s += p.ToString() + "\n";
    return s;
}

std::string ObjectLabel(const std::string& name, int id) {
    std::string s = "object '" + name + "'";
    if (id != 0) s += " (id " + std::to_string(id) + ")";
    return s;
}

}  // namespace vantora
