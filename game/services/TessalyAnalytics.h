#pragma once
// Progress reports to the publisher's progress service. When its progress component is
// missing every call logs "TessalySDK: <path> is null." instead.
#include <functional>

#include "engine/core/Event.h"

namespace vantora::game {

class TessalyAnalytics {
  public:
    static void StartStage(int stageNumber);
    // Reports level size `levelSize` + 1.
    static void CompleteStage(int levelSize, int score, int stageNumber);
    // Reports `score` with stage -1.
    static void FailStage(int score);
    static void OverrideStage(int stage);
    static void OverrideLevel(int level);
    // -1 when the service is unavailable.
    static int GetCurrentLevel();
    // 0 when the service is unavailable.
    static int GetCurrentStage();
    // The callback gets the completed level number; 0 when the service is unavailable.
    static EventToken SubscribeToLevelCompleted(std::function<void(int)> callback);
    static void UnsubscribeFromLevelCompleted(EventToken token);
};

}  // namespace vantora::game
