#include "game/persistence/SaveRecord.h"

#include <ctime>

namespace vantora::game {

SaveRecord SaveRecord::Fresh() {
    SaveRecord r;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y%m%d", &local);
    r.lastPlayed = buf;
    return r;
}

}  // namespace vantora::game
