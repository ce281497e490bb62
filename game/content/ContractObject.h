#pragma once
// One contract: a target, a reward and an ordered list of sub-levels.
#include <string>
#include <vector>

namespace vantora::game {

struct ContractObject {
    enum class Mode { assassination = 0, rescue = 1 };
    struct SubLevel {
        enum class Type { normal = 0, bonus = 1, itemAward = 2, boss = 3 };
        std::string sceneReference;  // level address
        Type type = Type::normal;
    };

    int orderIndex = -1;  // running number over the whole game
    Mode gameMode = Mode::assassination;
    std::string portrait;
    std::string targetName;  // localisation key
    std::string subTitle;
    std::string catchPhrase;
    int reward = 0;  // bounty added when the last sub-level is won
    std::vector<SubLevel> subLevels;
};

// One world: an ordered list of contract addresses.
struct WorldObject {
    std::string thumbnail;
    std::string worldName;  // localisation key
    std::vector<std::string> contracts;
};

// All worlds in playing order; index 0 is the tutorial world.
struct WorldList {
    std::vector<std::string> worlds;
};

}  // namespace vantora::game
