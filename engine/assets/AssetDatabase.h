#pragma once
// Content by address, synchronously: the catalogue, parsed definitions, templates and levels
// (cached while referenced), instantiation of templates and levels into a World. Every failure is
// a result with an error text and a logged line naming the address; the caller goes on.
// An address is only ever looked up in the catalogue; files are resolved under the assets root
// and must stay inside it. AssetSystem wraps this for asynchronous use in the frame.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/Catalogue.h"
#include "engine/assets/ContentProblems.h"
#include "engine/assets/Definition.h"
#include "engine/assets/Registry.h"

namespace vantora {

class World;
class Transform;
class GameObject;
class LevelData;
// Parsed templates and levels (engine/assets/TemplateAsset.h, LevelAsset.h, which bring the JSON
// library): include those to look inside what LoadTemplate and LoadLevel return.
struct TemplateAsset;
struct TemplateNode;
struct LevelAsset;

// A loaded asset or the reason it is missing.
template <typename T>
struct AssetResult {
    std::shared_ptr<T> value;
    std::string error;
    explicit operator bool() const { return value != nullptr; }
    T* operator->() const { return value.get(); }
    T& operator*() const { return *value; }
};

class AssetDatabase {
  public:
    // Opens the catalogue under AssetPaths::FindRoot().
    AssetDatabase();
    // Opens the catalogue under `root` (an assets folder holding catalogue.json).
    explicit AssetDatabase(std::filesystem::path root);

    bool IsOpen() const { return open_; }
    const std::filesystem::path& Root() const { return root_; }
    const Catalogue& GetCatalogue() const { return catalogue_; }
    // Every problem met since opening (each was also logged).
    ContentProblems& Problems() { return problems_; }

    // The catalogue entry of `address`, checked against `kind` when given; null (error set, logged) if not.
    const CatalogueEntry* Lookup(std::string_view address, std::optional<AssetKind> kind, std::string& error);
    // The file of a sound, texture or font (or any kind) by address; nullopt with a logged error.
    std::optional<std::filesystem::path> FilePath(std::string_view address, AssetKind kind,
                                                  std::string* error = nullptr);

    AssetResult<const Definition> LoadDefinition(std::string_view address);
    // A definition of type T (derived from Definition or a plain registered record); a record of
    // another type is an error.
    template <typename T>
    AssetResult<const T> Load(std::string_view address);
    // Every definition with `label` in catalogue order; those that fail or are not a T are skipped (and
    // logged).
    template <typename T>
    std::vector<std::shared_ptr<const T>> LoadAllWithLabel(std::string_view label);

    AssetResult<const TemplateAsset> LoadTemplate(std::string_view address);
    AssetResult<const LevelAsset> LoadLevel(std::string_view address);

    // Builds the template under `parent` (a root when null) in `world`; its components wake at once.
    // Null when the template cannot be loaded; field problems are reported and the rest is built.
    GameObject* Instantiate(std::string_view address, Transform* parent, World& world);
    GameObject* Instantiate(const TemplateAsset& asset, Transform* parent, World& world);
    // Places a level's objects in `world` next to what is there; null when it cannot be loaded.
    LevelData* InstantiateLevel(std::string_view address, World& world);
    // Replaces every loaded scene: destroys all objects that do not survive scene changes, then
    // places the level.
    LevelData* LoadScene(std::string_view address, World& world);
    // Releases an instance made by Instantiate (destroys it at the end of the frame).
    static void Release(GameObject& instance);

    // Forgets cached assets that nothing else holds.
    void UnloadUnused();
    std::size_t CachedCount() const { return cache_.size(); }

  private:
    struct BuildContext;
    bool Open();
    std::optional<std::string> ReadFile(const std::string& relative, std::string& error);
    std::optional<Json> ReadJson(const CatalogueEntry& entry, std::string& error);
    // A Tiled map, tileset or template: JSON, or XML turned into the same JSON.
    std::optional<Json> ReadTiledFile(const std::string& relative, std::string& error);
    void Fail(std::string_view address, const std::string& error);
    GameObject* BuildTemplate(const TemplateAsset& asset, Transform* parent, World& world, int depth);
    GameObject* BuildNode(const TemplateNode& node, const TemplateAsset& asset, const std::string& path,
                          Transform* parent, World& world, BuildContext& ctx, int depth);

    std::filesystem::path root_;
    Catalogue catalogue_;
    ContentProblems problems_;
    std::unordered_map<std::string, std::shared_ptr<const void>> cache_;
    int quiet_ = 0;  // > 0: address failures are left to the caller to report in context
    bool open_ = false;
};

template <typename T>
AssetResult<const T> AssetDatabase::Load(std::string_view address) {
    AssetResult<const Definition> d = LoadDefinition(address);
    if (!d) return {nullptr, d.error};
    std::shared_ptr<const T> typed;
    if constexpr (std::is_base_of_v<Definition, T>) {
        typed = std::dynamic_pointer_cast<const T>(d.value);
    } else if (auto box = std::dynamic_pointer_cast<const DefinitionBox<T>>(d.value)) {
        typed = std::shared_ptr<const T>(box, &box->value);
    }
    if (!typed) {
        const DefinitionType* have = DefinitionRegistry::Of(*d.value);
        const DefinitionType* want = DefinitionRegistry::Find(typeid(T));
        std::string error = "is a " + (have ? have->name : std::string("record")) + ", not a " +
                            (want ? want->name : std::string(typeid(T).name()));
        Fail(address, error);
        return {nullptr, error};
    }
    return {typed, {}};
}

template <typename T>
std::vector<std::shared_ptr<const T>> AssetDatabase::LoadAllWithLabel(std::string_view label) {
    std::vector<std::shared_ptr<const T>> out;
    for (const CatalogueEntry* e : catalogue_.WithLabel(label)) {
        if (e->kind != AssetKind::Definition) continue;
        if (auto r = Load<T>(e->address)) out.push_back(r.value);
    }
    return out;
}

}  // namespace vantora
