#pragma once
// One contract: a target, a reward and an ordered list of sub-levels.
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Definition.h"
#include "engine/assets/FieldNames.h"

namespace vantora::game {

struct ContractObject : public Definition {
    enum class Mode { assassination = 0, rescue = 1 };
    struct SubLevel {
        enum class Type { normal = 0, bonus = 1, itemAward = 2, boss = 3 };
        AssetRef sceneReference;  // the level
        Type type = Type::normal;
        static void DescribeFields(Fields<SubLevel>& f);
    };

    int orderIndex = -1;  // running number over the whole game
    Mode gameMode = Mode::assassination;
    AssetRef portrait;
    std::string targetName;  // localisation key
    std::string subTitle;
    std::string catchPhrase;
    int reward = 0;  // bounty added when the last sub-level is won
    std::vector<SubLevel> subLevels;
};

// One world: an ordered list of contract addresses.
struct WorldObject : public Definition {
    AssetRef thumbnail;
    std::string worldName;  // localisation key
    std::vector<AssetRef> contracts;
};

// All worlds in playing order; index 0 is the tutorial world.
struct WorldList : public Definition {
    std::vector<AssetRef> worlds;
};

VANTORA_ENUM(ContractObject::Mode, {"assassination", ContractObject::Mode::assassination},
             {"rescue", ContractObject::Mode::rescue})
VANTORA_ENUM(ContractObject::SubLevel::Type, {"normal", ContractObject::SubLevel::Type::normal},
             {"bonus", ContractObject::SubLevel::Type::bonus},
             {"itemAward", ContractObject::SubLevel::Type::itemAward},
             {"boss", ContractObject::SubLevel::Type::boss})

}  // namespace vantora::game
