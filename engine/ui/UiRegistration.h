#pragma once
// Makes the widgets known to templates and levels by their type names (Canvas, RectTransform,
// Image, Label, Button, ...), with their authored fields.
namespace vantora {

// Registers every widget type once; later calls do nothing. The UiSystem calls it.
void RegisterUiComponents();

}  // namespace vantora
