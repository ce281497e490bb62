#pragma once
// The level's alarm. Each accepted StartAlarm adds an event of alarmTime game seconds; events run
// side by side, every start and end is broadcast, and the siren sounds while any runs. Without a
// registered bell the level has no alarm and requests are ignored.
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace vantora::game {

class AlarmBell;

class AlarmController : public Component {
  public:
    // (id, position) of a new event; handlers already see it counted.
    static inline Event<int, Vector3> OnAlarmStarted;
    static inline Event<int> OnAlarmEnded;

    std::vector<Handle<AlarmBell>> alarmBells;
    std::vector<std::pair<int, float>> alarmEvents;  // id -> game seconds left, in id order
    int alarmCount = 0;                              // id of the next event
    bool available = false;
    float alarmTime = 20;
    Handle<AudioSource> audioSource;  // the siren; may be empty

    void StartAlarm(const Vector3& position);
    void AddAlarmBell(AlarmBell& bell);
    void RemoveAlarmBell(AlarmBell& bell);
    int AmountOfAlarmEvents() const { return static_cast<int>(alarmEvents.size()); }
    // Whether the siren plays (it does while any event runs).
    bool SirenPlaying() const { return sirenPlaying_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    std::string TypeName() const override { return "AlarmController"; }

  private:
    bool sirenPlaying_ = false;
};

}  // namespace vantora::game
