#pragma once
// A pick-up lying in the level or spilled by an opponent: once the ninja is close it flies into
// it, shrinking, and takes effect on arrival. Coin and Key specialise the arrival and, for keys,
// when collection is allowed.
#include <memory>

#include "engine/assets/AssetRef.h"
#include "engine/assets/AssetKind.h"
#include "engine/assets/FieldNames.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/World.h"
#include "game/combat/ICollectibleDrop.h"
#include "game/player/ICollectible.h"

namespace vantora::game {

class Collectible : public Component, public ICollectible, public ICollectibleDrop {
  public:
    // Length of the hop out of an opponent, and its height.
    static constexpr float kJumpSeconds = 0.3f;
    static constexpr float kJumpHeight = 1.0f;
    // Half the side of the square a dropped pick-up lands in, around where it was dropped.
    static constexpr float kJumpSpread = 2.0f;

    std::string TypeName() const override { return "Collectible"; }
    void Awake() override;
    void Update() override;
    void OnDisable() override;

    // Starts the flight to the ninja; ignored while already flying.
    void Collect() override;
    // The effect at the end of the flight: the sound, then the object switches off, ready for reuse.
    virtual void Arrive();
    // The ninja may collect the object now.
    virtual bool IsCollectionAttemptValid();
    // Throws the object out of an opponent to a random ground point nearby; with `autoCollect` it
    // flies to the ninja as soon as it lands, whatever the distance or walls.
    void Jump(bool autoCollect) override;

    float collectionDistance = 3;  // metres, inclusive
    std::shared_ptr<AudioClip> collectSound;
    AssetRef collectSoundAddress;  // authored: loaded into collectSound
    bool collected = false;        // flying to the ninja
    bool canBeCollected = true;    // false while hopping out of an opponent

    // The fields Coin and Key share, for their registrations.
    template <typename T>
    static void RegisterFields(Fields<T>& f) {
        f.Field("collectionDistance", &T::collectionDistance);
        f.Field("collectSound", &T::collectSoundAddress, AssetKind::Sound);
    }

  protected:
    // Squared horizontal-and-vertical distance from the ninja within collectionDistance.
    bool NinjaInRange() const;

  private:
    Routine Fly();
    Routine Hop(Vector3 from, Vector3 to, bool autoCollect);
};

}  // namespace vantora::game
