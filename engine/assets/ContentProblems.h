#pragma once
// Problems found in authored content, each naming the file, the object and the field,
// e.g. "levels/w1-1.tmj: object 'Guard 3' (id 12): field 'speed': expected a number, got \"fast\"".
#include <string>
#include <unordered_set>
#include <vector>

namespace vantora {

struct ContentProblem {
    std::string file;     // relative to the assets root; may be empty
    std::string object;   // e.g. "object 'Guard 3' (id 12)"; may be empty
    std::string field;    // field name, may be empty
    std::string message;  // what is wrong
    std::string ToString() const;
};

// Collects problems and writes each one to the log as an error as it arrives. A problem already
// collected (same file, object, field and message) is not added or logged again.
class ContentProblems {
  public:
    void Add(ContentProblem problem);
    void Add(std::string file, std::string object, std::string field, std::string message) {
        Add(ContentProblem{std::move(file), std::move(object), std::move(field), std::move(message)});
    }
    const std::vector<ContentProblem>& All() const { return problems_; }
    std::size_t Count() const { return problems_.size(); }
    bool Empty() const { return problems_.empty(); }
    void Clear() {
        problems_.clear();
        seen_.clear();
    }
    // Every problem on its own line.
    std::string ToString() const;

  private:
    std::vector<ContentProblem> problems_;
    std::unordered_set<std::string> seen_;
};

// "object 'Name'" or "object 'Name' (id 12)" for messages.
std::string ObjectLabel(const std::string& name, int id = 0);

}  // namespace vantora
