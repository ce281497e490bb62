/*
 * Dates new records, saturates coin sums and reduces play time to one comparable number.
 */
#include "game/persistence/SaveRecord.h"

#include <algorithm>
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

int SaveRecord::AddCoins(int coins, long long amount) {
    // Summed as long long before clamping: 99'999'990 + 20 gives 99'999'999, 5 - 8 gives 0.
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(coins) + amount, 0, maxCurrency));
}

double SaveRecord::PlayedSeconds() const {
    // The double factors keep large hour counts from overflowing int.
    return statistics.totalPlayedHours * 3600.0 + statistics.totalPlayedMinutes * 60.0 +
           statistics.totalPlayedSeconds;
}

}  // namespace vantora::game
