#pragma once
// The list of every contract after the tutorial, world by world: finished contracts can be
// played again from their first level, the first unfinished one is played on, later ones are
// locked. It rebuilds its tiles each time it is shown from the game manager's contracts, and
// asks the game manager to start the one picked.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace vantora {
class GameObject;
class Label;
}  // namespace vantora

namespace vantora::game {

class ContractList : public Component {
  public:
    std::string TypeName() const override { return "ContractList"; }

    // One contract as the list shows it (texts already in the current language).
    struct Row {
        enum class State { Finished, Next, Locked };
        int world = 0;  // the world's index in the world list
        std::string title;
        std::string target;
        std::string worldName;
        std::string portrait;        // texture address; empty draws the target icon
        std::string worldThumbnail;  // texture address; empty draws a plain tile
        State state = State::Locked;
    };

    // The contracts in playing order, from the running game; a row's index is the contract's
    // running number. Empty without a game manager or content.
    std::vector<Row> Rows();

    // --- authored ---
    Handle<GameObject> grid;   // the tiles' parent, one column per world
    Handle<Label> heading;     // "all done" line, shown when every contract is finished
    float tileWidth = 290;     // canvas units
    float tileHeight = 250;    // canvas units
    float headerHeight = 150;  // the world's band over its column when it has no picture; a picture
                               // sets the height by its own shape at the tile width
    float spacing = 16;        // between columns and between tiles

    // Run once when the list is closed with its back button (then forgotten); unset, closing
    // only hides the list and leaves what is under it.
    std::function<void()> onClose;

    // Tiles built by the last Refresh, by running number.
    const std::vector<Handle<GameObject>>& Tiles() const { return tiles_; }
    // Rebuilds the tiles from `rows`.
    void Refresh();
    // Plays contract `number` (a tile's tap); the list closes when it starts.
    bool Pick(int number);
    // The back button: hides the list and runs onClose.
    void Close();

    void OnEnable() override;

  private:
    void BuildTile(Transform* column, int number, const Row& row, float y);
    // Height of the worlds' pictures over the columns (canvas units).
    float HeaderHeight(const std::vector<Row>& rows) const;
    std::vector<Handle<GameObject>> tiles_;
    std::vector<Handle<GameObject>> built_;  // everything Refresh made, removed by the next
};

}  // namespace vantora::game
