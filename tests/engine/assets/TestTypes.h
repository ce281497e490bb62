#pragma once
// Component and definition types the asset tests author fields for.
#include <string>
#include <vector>

#include "engine/assets/Definition.h"
#include "engine/assets/Registry.h"
#include "engine/core/Math.h"
#include "engine/localisation/Localisation.h"
#include "engine/scene/Component.h"

namespace vantora::test {

enum class Mode { Patrol = 0, Watch = 1 };
VANTORA_ENUM(Mode, {"patrol", Mode::Patrol}, {"watch", Mode::Watch})

// A part a component holds by value; its fields are registered as the component's own.
struct Sights {
    float range = 10;
    Handle<GameObject> eye;
};

class Sentry : public Component {
  public:
    VANTORA_TYPE_NAME(Sentry)
    float speed = 1;
    int ammo = 0;
    bool alert = false;
    std::string callSign;
    Mode mode = Mode::Patrol;
    Color tint = Color::White();
    Vector3 offset{0};
    AssetRef model;
    std::vector<Vector3> route;
    Handle<GameObject> muzzle;  // a path inside the template, or an object id in a level
    Handle<Sentry> buddy;
    Sights sights;
    // What the fields held when the component woke, to prove they were set before Awake.
    float speedAtAwake = -1;
    void Awake() override { speedAtAwake = speed; }
};

struct Attack {
    float damage = 0;
    std::vector<std::string> sounds;
    static void DescribeFields(Fields<Attack>& f) {
        f.Field("damage", &Attack::damage);
        f.Field("sounds", &Attack::sounds);
    }
};

class Blade : public Definition {
  public:
    float attackRadius = 0;
    int cost = 0;
    Mode mode = Mode::Patrol;
    AssetRef model;
    std::vector<Attack> combo;
    LocalisedText displayName;
};

class Charm : public Definition {
  public:
    int price = 0;
};

// A plain record, registered without deriving from Definition.
struct Scroll {
    std::string GUID;
    int pages = 0;
};

}  // namespace vantora::test
