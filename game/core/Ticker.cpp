/*
 * Adds up time; reaching the duration does not restart the counter.
 */
#include "game/core/Ticker.h"

namespace vantora::game {

bool Ticker::Tick(float delta) {
    counter_ += delta;
    return counter_ >= duration_;
}

}  // namespace vantora::game
