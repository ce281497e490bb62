#pragma once
// A locked door: when the ninja comes within reach carrying a key, the key is used up and the
// door opens for good (its animation slides the blocking part away). Until then guards' paths do
// not pass it: the gate on the door (a NavMeshObstacle) opens with it.
#include <memory>

#include "engine/animation/Animation.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace vantora::game {

class Door : public Component {
  public:
    float interactionDistance = 3;           // the ninja opens the door within this distance
    float openingDelay = 0.2f;               // seconds from using the key to the animation
    float finishedOpeningSoundDelay = 0.5f;  // seconds from the animation to the closing sound
    bool isOpen = false;
    std::shared_ptr<AudioClip> duringOpeningClip, finishedOpeningClip;
    AssetRef duringOpeningSound, finishedOpeningSound;  // authored: loaded into the clips at creation
    // The opening animation (its default clip): the first one on the object or below, else one
    // made at creation on the first child (the leaf) that slides it 1 m to the door's left.
    Handle<Animation> myAnimation;
    Handle<AudioSource> audioSource;  // the one on this object when not set
    Handle<NavMeshObstacle> gate;  // the passage on the navigation mesh; the one on this object when not set

    // Plays finishedOpeningClip once.
    void PlayFinishedOpeningClip();

    std::string TypeName() const override { return "Door"; }
    void Awake() override;
    void Update() override;

  private:
    Routine Open();
    void PlayClip(const std::shared_ptr<AudioClip>& clip);
};

}  // namespace vantora::game
