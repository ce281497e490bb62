#pragma once
// The opponents' component types register themselves for templates and levels when their file
// is linked; a program that only instantiates them by name calls this once to pull it in.
namespace vantora::game {

void LinkOpponentTypes();

}  // namespace vantora::game
