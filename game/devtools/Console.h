#pragma once
// The on-screen log console: the last lines logged, drawn in green along the middle of the
// screen. Its lines are process-wide; the component only shows them.
#include <deque>
#include <string>

#include "engine/scene/Component.h"

namespace vantora {
class Label;
}

namespace vantora::game {

class Console : public Component {
  public:
    std::string TypeName() const override { return "Console"; }

    static inline int maxAmountOfEntries = 20;  // at this count the oldest line is dropped

    // Appends one line (the platform's line separator is added).
    static void Log(const std::string& text);
    static const std::string& ConsoleContent();
    static int AmountOfEntries();
    static const std::deque<std::string>& Logs();
    // Forgets every line (tests).
    static void Clear();
    // Sends the engine's log lines to the console too (idempotent).
    static void MirrorEngineLog();

    void Awake() override;
    void OnGui() override;

  private:
    Handle<Label> label_;
};

}  // namespace vantora::game
