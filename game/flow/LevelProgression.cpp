/*
 * Steps a level position forward with carry, like an odometer, and pulls stray indexes back into
 * range.
 */
#include "game/flow/LevelProgression.h"

namespace vantora::game {

AdvanceResult AdvancePosition(LevelPosition p, int subLevelCount, int contractCount, int worldCount) {
    AdvanceResult r;
    p.subLevel += 1;
    // With 3 sub-levels and 4 contracts, contract 3, sub-level 2 of world 2 becomes world 3,
    // contract 0, sub-level 0.
    if (p.subLevel >= subLevelCount) {
        p.subLevel = 0;
        p.contract += 1;
    }
    if (p.contract >= contractCount) {
        p.contract = 0;
        p.world += 1;
    }
    if (p.world >= worldCount) {
        // The tutorial world (0) is never replayed.
        p.world = 1;
        r.wrappedToFirstWorld = true;
    }
    r.position = p;
    return r;
}

bool ClampIndex(int& index, int count) {
    const int old = index;
    if (index >= count) index = count - 1;
    // Checked second, so an empty list gives -1 above and then 0 here.
    if (index < 0) index = 0;
    return index != old;
}

}  // namespace vantora::game
