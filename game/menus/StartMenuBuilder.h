#pragma once
// The start menu, the settings panel and the contract screens built in code for levels whose
// scene authors none, readable on a 540x960 portrait screen (canvas units of the 1080x1920
// reference).
#include "engine/scene/Object.h"

namespace vantora {
class Button;
class GameObject;
class Transform;
class World;
}  // namespace vantora

namespace vantora::game {

class ContractEntry;
class ContractUIFetcher;
class DetailedContractUIFetcher;
class DetailedLevelOverview;
class ILevelMenuHost;
class NinjaStartMenuButton;
class SettingsToggle;
class WinScreen;
class WinScreenContractPanels;

// What BuildStartMenu made.
struct StartMenu {
    Handle<GameObject> buttons;  // the row of menu buttons (the controller shows it)
    Handle<NinjaStartMenuButton> skinsButton;
    Handle<Button> contractsButton;  // opens the contract list
    Handle<SettingsToggle> settings;
    Handle<GameObject> settingsContents;  // shown while the panel is open
    Handle<ContractUIFetcher> contractPanel;
};

// Under `startScreen` (the start screen's root): the row of menu buttons with the skins button
// and its badge, the settings panel with its switches and reset button, and the contract panel.
// Fills the controller's startScreenButtons, skinSelectionButton and contractPanel where they
// are empty; the row and the contract panel start hidden, for the controller to show.
StartMenu BuildStartMenu(World& world, Transform* startScreen, ILevelMenuHost& level);

// The level's contract screen: the contract overview over the whole screen, with its music
// cue; it goes by itself after a few seconds, or at a tap. Hidden; the controller shows it at a
// contract's first and last level, and the start screen's contract panel opens it again.
GameObject& BuildContractScreen(World& world, ILevelMenuHost& level);

// The list of every contract (finished ones played again from it) over the whole screen, above
// the result screens, with its back button. Hidden; the start menu's contracts button and the
// last contract's win screen show it.
GameObject& BuildContractListScreen(World& world);

// A contract overview (icons of every sub-level, target, subtitle, catch phrase, bounty) under
// `parent`; it fills itself from the game manager's contract each time it is shown.
DetailedLevelOverview& BuildContractOverview(World& world, Transform* parent);

// What BuildContractCards made.
struct ContractCards {
    Handle<DetailedContractUIFetcher> completed;  // the contract just finished
    Handle<DetailedContractUIFetcher> next;       // the next contract of the world
    Handle<GameObject> markers;                   // the row for BuildContractMarkers
};

// The two contract cards of the contract-complete screen and the row for its contract markers,
// under `parent`. The screen calls Set(false, n) and Set(true, n) on the cards and waits for
// their doneFetching.
ContractCards BuildContractCards(World& world, Transform* parent);
// One marker per contract of the world (`count`) in `row`, set for `currentContract`; returns
// the current contract's marker, whose Transition() the screen plays.
Handle<ContractEntry> BuildContractMarkers(World& world, GameObject& row, int count, int currentContract);
// The contract-complete screen's two contract cards under its `progressPanel`, and the panels
// component on the screen that fills them.
WinScreenContractPanels& BuildWinScreenCards(World& world, WinScreen& screen, Transform* progressPanel);

}  // namespace vantora::game
