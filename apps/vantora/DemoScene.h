#pragma once
// The engine demo scene: shows the loop working until the game's own start scene exists.
namespace vantora {
class World;
namespace app {
// Builds a few objects with a spinning component and a routine that reports on the log.
void BuildDemoScene(World& world);
}  // namespace app
}  // namespace vantora
