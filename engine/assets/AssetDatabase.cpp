/*
 * Loads definitions, templates and levels by catalogue address, and builds game objects from the
 * last two. A load goes through Lookup, then the shared cache, then the file, so a successful load
 * is not parsed again until UnloadUnused drops it. Objects are created deferred, their fields are
 * read, references between them are resolved once the targets exist, and only then are they
 * activated. Content mistakes are collected in problems_ while the rest is still built; while
 * quiet_ is above zero, a failed template load is left for its caller to report.
 */
#include "engine/assets/AssetDatabase.h"

#include <fstream>
#include <sstream>

#include "engine/assets/AssetPaths.h"
#include "engine/assets/LevelAsset.h"
#include "engine/assets/LevelData.h"
#include "engine/assets/Route.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/assets/TiledXml.h"
#include "engine/scene/World.h"

namespace vantora {
namespace fs = std::filesystem;

namespace {
// Bounds the nesting, so that a template containing itself ends in a reported problem instead of
// endless recursion. The outermost template is built at depth 0, and each template inside another
// adds 1.
constexpr int kMaxTemplateDepth = 16;

// The static flag lets several databases be constructed while the types are registered once.
// LevelData has no field list, as InstantiateLevel fills it in code.
void RegisterBuiltInComponents() {
    static const bool done = [] {
        ComponentRegistry::Register<Route>("Route", [](Fields<Route>& f) {
            f.Field("points", &Route::points);
            f.Field("closed", &Route::closed);
        });
        ComponentRegistry::Register<LevelData>("LevelData", nullptr);
        return true;
    }();
    (void)done;
}

std::string AssetLabel(std::string_view address) {
    return "asset '" + std::string(address) + "'";
}

// Marks loads whose failure the caller reports itself, naming where the address was used.
struct QuietScope {
    // A reference to a counter rather than a flag, so scopes can nest: failures are reported again
    // only when the outermost scope ends.
    int& depth;
    explicit QuietScope(int& d) : depth(d) { ++depth; }
    ~QuietScope() { --depth; }
};

// Object references met while a hierarchy is built; resolved once every object exists.
class ObjectReferences : public ReferenceScope {
  public:
    ContentProblem where;              // file, object and field of the value being read
    Handle<GameObject> root;           // paths are relative to it
    const LevelData* level = nullptr;  // ids name level objects when set
    // Null while a template is built, where only paths can be used. For a level it points at a
    // local map of InstantiateLevel, so Resolve has to run before that function returns.
    std::unordered_map<int, GameObject*>* byId = nullptr;

    // Queues a reference read from content together with the setter to call later. An empty result
    // means it was queued; otherwise the text says what was expected. A string such as "Body/Arm"
    // is a path below root, and a number is an object id, accepted only when byId is set.
    std::string Defer(const Json& value, std::function<std::string(GameObject&)> assign) override {
        int id = 0;
        if (value.is_string()) {
            // The id 0 marks this as a path for Resolve, which works because IdOf turns down 0.
            // root and where are copied, as both can change before Resolve runs.
            fixes_.push_back({value.get<std::string>(), 0, root, std::move(assign), where});
            return {};
        }
        if (byId && IdOf(value, id)) {
            fixes_.push_back({{}, id, root, std::move(assign), where});
            return {};
        }
        return Expected(byId ? "a path inside the object or an object id" : "a path inside the template",
                        value);
    }

    // Answers at once instead of queueing, by asking the level; null when no level is set or the
    // value holds no usable id.
    const std::vector<Vector3>* Route(const Json& value) override {
        int id = 0;
        if (!level || !IdOf(value, id)) return nullptr;
        return level->RouteById(id);
    }

    // Runs each queued setter on the object it names, once the whole hierarchy exists. A missing
    // target or a setter's error text is reported under the place the value was read from, and the
    // remaining references are still handled.
    void Resolve(ContentProblems& problems) {
        for (auto& f : fixes_) {
            GameObject* target = nullptr;
            if (f.id != 0) {
                const auto it = byId->find(f.id);
                target = it == byId->end() ? nullptr : it->second;
                if (!target) {
                    problems.Add(f.where.file, f.where.object, f.where.field,
                                 "no object with id " + std::to_string(f.id));
                    continue;
                }
            } else if (GameObject* r = f.root.Get()) {
                if (f.path.empty() || f.path == ".") {
                    target = r;
                } else if (Transform* t = r->GetTransform().Find(f.path)) {
                    target = &t->GetGameObject();
                }
                if (!target) {
                    problems.Add(f.where.file, f.where.object, f.where.field,
                                 "no object at path '" + f.path + "'");
                    continue;
                }
            } else {
                // The root is gone, so the path has nothing to start from and the reference is
                // dropped without a report.
                continue;
            }
            if (std::string e = f.assign(*target); !e.empty())
                problems.Add(f.where.file, f.where.object, f.where.field, e);
        }
        fixes_.clear();
    }

  private:
    // Accepts 7 as well as {"$object": 7}; a fraction, a string or 0 is refused, and the caller
    // then treats the value as holding no id.
    static bool IdOf(const Json& v, int& id) {
        const Json* n = &v;
        if (v.is_object()) {
            const auto it = v.find("$object");
            if (it == v.end()) return false;
            n = &*it;
        }
        if (!n->is_number_integer()) return false;
        id = n->get<int>();
        return id != 0;
    }
    struct Fix {
        std::string path;
        int id;
        Handle<GameObject> root;
        std::function<std::string(GameObject&)> assign;
        ContentProblem where;
    };
    std::vector<Fix> fixes_;
};

// The component of exactly this registered type on `g`, or a new one when `reuse` finds none.
Component& FindOrAdd(GameObject& g, const ComponentType& type, bool reuse) {
    // With two components of the type, the first live one is taken. Without reuse each call adds
    // another, so a template node may list the same type twice.
    if (reuse)
        for (const auto& c : g.Components()) {
            Component& existing = *c;  // typeid of a named object: no call inside typeid
            if (!existing.IsDestroyed() && std::type_index(typeid(existing)) == type.type) return existing;
        }
    return g.AddComponent(type.create());
}

// Replaces {"$file": path} values (a file picked in Tiled) with the address the catalogue lists
// for that file; false with `error` when it lists none.
bool ResolveFiles(Json& value, const Catalogue& catalogue, std::string& error, int depth = 0) {
    if (depth > 32) {
        error = "class values nest too deeply";
        return false;
    }
    if (value.is_object()) {
        // Only an object whose single member is $file is replaced, and it becomes the plain
        // address string. Arrays are not searched. On failure, members already visited stay
        // replaced, which is why the caller passes a copy.
        if (const auto f = value.find("$file"); f != value.end() && value.size() == 1 && f->is_string()) {
            const CatalogueEntry* e = catalogue.FindByFile(f->get<std::string>());
            if (!e) {
                error = "file '" + f->get<std::string>() + "' is not listed in the catalogue";
                return false;
            }
            value = e->address;
            return true;
        }
        for (auto& [k, v] : value.items())
            if (!ResolveFiles(v, catalogue, error, depth + 1)) return false;
    }
    return true;
}

// Fills the members a class value leaves out (Tiled writes only those that differ from the
// class's defaults) from the field's class defaults, member records included.
void FillClassDefaults(Json& value, const FieldInfo& field) {
    // Stops at an object reference, which is a link and not a class value with members to fill.
    if (!value.is_object() || !field.classDefault || value.contains("$object")) return;
    // Starts from the defaults and lays the given members over them: with defaults {"a": 1, "b":
    // 2}, the value {"b": 5} becomes {"a": 1, "b": 5}. Nested records are filled first, since the
    // assignment replaces a whole member.
    Json full = *field.classDefault;
    for (auto& [k, v] : value.items()) {
        if (field.members)
            if (const FieldInfo* m = field.members->Find(k)) FillClassDefaults(v, *m);
        full[k] = v;
    }
    value = std::move(full);
}

// Sizes the collider of a placed rectangle or ellipse from the shape drawn in Tiled: a box takes
// its width and depth, a sphere or capsule half the larger side. Empty, or why it cannot.
std::string ApplyShapeSize(GameObject& g, const LevelObject& o, ReadContext& ctx) {
    auto find = [&](const char* name) -> std::pair<Component*, const ComponentType*> {
        const ComponentType* type = ComponentRegistry::Find(name);
        if (type)
            for (const auto& c : g.Components())
                if (!c->IsDestroyed() && std::type_index(typeid(*c)) == type->type) return {c.get(), type};
        return {nullptr, nullptr};
    };
    auto set = [&](std::pair<Component*, const ComponentType*> c, const char* field, const Json& value) {
        const FieldInfo* f = c.second->fields.Find(field);
        return f ? f->read(c.second->cast(*c.first), value, ctx) : std::string("no field ") + field;
    };
    const auto box = find("BoxCollider");
    auto round = find("SphereCollider");
    if (!round.first) round = find("CapsuleCollider");
    const bool ellipse = o.shape == LevelObject::Shape::Ellipse;
    // A rectangle prefers the box and an ellipse the round collider; each takes the other kind
    // when its own is missing.
    if (box.first && (!ellipse || !round.first)) {
        const FieldInfo* size = box.second->fields.Find("size");
        if (!size || !size->write) return "the BoxCollider's size cannot be set";
        // The current size is read first so that its y, which a flat drawing cannot give, is kept:
        // a 4 by 6 rectangle sets x to 4 and z to 6. On a sphere the same shape gives a radius of
        // 3.
        Json v = FieldValue(*size, box.second->cast(*box.first));
        v["x"] = o.size.x;
        v["z"] = o.size.y;
        return set(box, "size", v);
    }
    if (round.first) return set(round, "radius", std::max(o.size.x, o.size.y) * 0.5f);
    return std::string("the ") + (ellipse ? "ellipse" : "rectangle") +
           "'s size is not used: the object has no BoxCollider, SphereCollider or CapsuleCollider (draw a "
           "point "
           "instead, or give its template a collider)";
}

// Reads one field into a component; problems name `file`, `object` and "Type.field".
void ReadComponentField(Component& c, const ComponentType& type, const std::string& field, const Json& value,
                        ReadContext& ctx, ObjectReferences& refs, const std::string& file,
                        const std::string& object, ContentProblems& problems) {
    const std::string fieldLabel = type.name + "." + field;
    const FieldInfo* f = type.fields.Find(field);
    if (!f) {
        problems.Add(file, object, fieldLabel, "unknown field of " + type.name);
        return;
    }
    // Set before the read, because the read may reach Defer, which copies it to name this field if
    // the reference later fails to resolve.
    refs.where = ContentProblem{file, object, fieldLabel, {}};
    if (std::string e = f->read(type.cast(c), value, ctx); !e.empty())
        problems.Add(file, object, fieldLabel, e);
}
}  // namespace

// Made anew for each template built, so a nested template resolves paths from its own root; a
// level uses one for all its overrides.
struct AssetDatabase::BuildContext {
    ObjectReferences refs;
    ReadContext read;
};

AssetDatabase::AssetDatabase() : AssetDatabase(AssetPaths::FindRoot()) {}

AssetDatabase::AssetDatabase(fs::path root) : root_(std::move(root)) {
    RegisterBuiltInComponents();
    open_ = Open();
}

// Problems with single entries do not stop the opening: they are reported now, and the other
// addresses can still be loaded. The result is false only when there is no folder or
// catalogue.json cannot be read.
bool AssetDatabase::Open() {
    if (root_.empty()) {
        problems_.Add("catalogue.json", "", "",
                      "no assets folder found (looked next to the executable and above it)");
        return false;
    }
    std::string error;
    const auto text = ReadFile("catalogue.json", error);
    if (!text) {
        problems_.Add("catalogue.json", "", "", error);
        return false;
    }
    catalogue_.Parse(*text, "catalogue.json", problems_);
    for (const auto& e : catalogue_.Entries()) {
        std::string pathError;
        if (!AssetPaths::Resolve(root_, e.file, pathError))
            problems_.Add("catalogue.json", AssetLabel(e.address), "file", pathError);
    }
    return true;
}

// Reports nothing itself: it fills error, and the callers turn that into a problem under the file
// and object that suit them. An empty file gives an empty string, not a failure.
std::optional<std::string> AssetDatabase::ReadFile(const std::string& relative, std::string& error) {
    const auto path = AssetPaths::Resolve(root_, relative, error);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        error = "cannot read file '" + relative + "'";
        return std::nullopt;
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::optional<Json> AssetDatabase::ReadJson(const CatalogueEntry& entry, std::string& error) {
    const auto text = ReadFile(entry.file, error);
    if (!text) {
        // The catalogue entry is at fault (the same line as when the catalogue opened).
        if (quiet_ == 0) problems_.Add("catalogue.json", AssetLabel(entry.address), "file", error);
        return std::nullopt;
    }
    Json doc = Json::parse(*text, nullptr, false);
    if (doc.is_discarded()) {
        error = "file '" + entry.file + "' is not valid JSON";
        if (quiet_ == 0) problems_.Add(entry.file, AssetLabel(entry.address), "", "not valid JSON");
        return std::nullopt;
    }
    return doc;
}

void AssetDatabase::Fail(std::string_view address, const std::string& error) {
    if (quiet_ == 0) problems_.Add("", AssetLabel(address), "", error);
}

// The step each load by address starts with. Unknown addresses and wrong kinds are already
// reported here through Fail, so callers only pass error on; reporting it again would list the
// problem twice. Without a kind, an entry of any kind is accepted.
const CatalogueEntry* AssetDatabase::Lookup(std::string_view address, std::optional<AssetKind> kind,
                                            std::string& error) {
    const CatalogueEntry* e = catalogue_.Find(address);
    if (!e) {
        error = open_ ? "unknown address" : "unknown address (no catalogue is open)";
    } else if (kind && e->kind != *kind) {
        error = "is a " + std::string(AssetKindName(e->kind)) + ", expected a " +
                std::string(AssetKindName(*kind));
        e = nullptr;
    }
    if (!e) Fail(address, error);
    return e;
}

std::optional<fs::path> AssetDatabase::FilePath(std::string_view address, AssetKind kind,
                                                std::string* errorOut) {
    std::string error;
    std::optional<fs::path> path;
    if (const CatalogueEntry* e = Lookup(address, kind, error)) {
        path = AssetPaths::Resolve(root_, e->file, error);
        if (!path && quiet_ == 0) problems_.Add("catalogue.json", AssetLabel(address), "file", error);
    }
    if (errorOut) *errorOut = error;
    return path;
}

AssetResult<const Definition> AssetDatabase::LoadDefinition(std::string_view address) {
    std::string error;
    const CatalogueEntry* e = Lookup(address, AssetKind::Definition, error);
    if (!e) return {nullptr, error};
    // One cache serves all three kinds, and the cast does not check the type: it relies on Lookup
    // having matched the entry's kind.
    if (auto it = cache_.find(e->address); it != cache_.end())
        return {std::static_pointer_cast<const Definition>(it->second), {}};
    auto doc = ReadJson(*e, error);
    if (!doc) return {nullptr, error};
    // A document that is not an object, such as an array, takes end() here, so it gets the same
    // message as one without a type.
    const auto type = doc->is_object() ? doc->find("type") : doc->end();
    if (type == doc->end() || !type->is_string()) {
        error = "file '" + e->file + "' has no \"type\" naming its record type";
        Fail(address, error);
        return {nullptr, error};
    }
    const DefinitionType* t = DefinitionRegistry::Find(type->get<std::string>());
    if (!t) {
        error = "unknown definition type \"" + type->get<std::string>() + "\"";
        problems_.Add(e->file, AssetLabel(address), "type", error);
        return {nullptr, error};
    }
    std::shared_ptr<Definition> record = t->create();
    record->SetAddress(e->address);
    if (t->setAddress) t->setAddress(*record, e->address);
    ReadContext ctx;
    ctx.catalogue = &catalogue_;
    for (const auto& [key, value] : doc->items()) {
        if (key == "type") continue;
        if (key != "fields") {
            problems_.Add(e->file, AssetLabel(address), key, "unknown key (fields go in \"fields\")");
            continue;
        }
        if (!value.is_object()) {
            problems_.Add(e->file, AssetLabel(address), "fields", Expected("an object", value));
            continue;
        }
        // A field that fails is reported, yet the record still loads and is cached, so its
        // problems are not listed again while it stays in the cache.
        ReadFields(t->fields, t->cast(*record), value, ctx,
                   [&](const std::string& field, const std::string& m) {
                       problems_.Add(e->file, AssetLabel(address), field, m);
                   });
    }
    std::shared_ptr<const Definition> result = record;
    cache_[e->address] = result;
    return {result, {}};
}

AssetResult<const TemplateAsset> AssetDatabase::LoadTemplate(std::string_view address) {
    std::string error;
    const CatalogueEntry* e = Lookup(address, AssetKind::Template, error);
    if (!e) return {nullptr, error};
    if (auto it = cache_.find(e->address); it != cache_.end())
        return {std::static_pointer_cast<const TemplateAsset>(it->second), {}};
    auto doc = ReadJson(*e, error);
    if (!doc) return {nullptr, error};
    std::shared_ptr<const TemplateAsset> t = ParseTemplate(*doc, e->address, e->file, problems_);
    cache_[e->address] = t;
    return {t, {}};
}

// Chooses the format by the content, not by the file's extension. XML is turned into JSON as well,
// so the level parser has one kind of input. Errors are returned for the caller to report.
std::optional<Json> AssetDatabase::ReadTiledFile(const std::string& relative, std::string& error) {
    const auto text = ReadFile(relative, error);
    if (!text) return std::nullopt;
    if (LooksLikeXml(*text)) {
        auto doc = TiledXmlToJson(*text, error);
        if (!doc) error = "file '" + relative + "' is " + error;
        return doc;
    }
    Json doc = Json::parse(*text, nullptr, false);
    if (doc.is_discarded()) {
        error = "file '" + relative + "' is not valid JSON (nor Tiled XML)";
        return std::nullopt;
    }
    return doc;
}

AssetResult<const LevelAsset> AssetDatabase::LoadLevel(std::string_view address) {
    std::string error;
    const CatalogueEntry* e = Lookup(address, AssetKind::Level, error);
    if (!e) return {nullptr, error};
    if (auto it = cache_.find(e->address); it != cache_.end())
        return {std::static_pointer_cast<const LevelAsset>(it->second), {}};
    auto doc = ReadTiledFile(e->file, error);
    if (!doc) {
        if (quiet_ == 0) problems_.Add(e->file, AssetLabel(address), "", error);
        return {nullptr, error};
    }
    TiledFileReader readFile = [this](const std::string& path, std::string& err) {
        return ReadTiledFile(path, err);
    };
    std::shared_ptr<const LevelAsset> level = ParseTiledMap(*doc, e->address, e->file, readFile, problems_);
    cache_[e->address] = level;
    return {level, {}};
}

// Builds one node with its children and returns its object, or null when its template cannot be
// used. A node with a template address first builds that template and then lays its own settings
// over the result. depth counts templates inside templates, so children get it unchanged.
GameObject* AssetDatabase::BuildNode(const TemplateNode& node, const TemplateAsset& asset,
                                     const std::string& path, Transform* parent, World& world,
                                     BuildContext& ctx, int depth) {
    const std::string label = "object '" + path + "'";
    const bool instance = !node.templateAddress.empty();
    GameObject* g = nullptr;
    if (instance) {
        if (depth >= kMaxTemplateDepth) {
            problems_.Add(asset.file, label, "template",
                          "templates nest too deeply (does one contain itself?)");
            return nullptr;
        }
        // Quiet, so that a failed load is listed once, under the file that uses the template. The
        // scope ends before BuildTemplate, so mistakes found while building the inner template are
        // still reported.
        const auto inner = [&] {
            QuietScope quiet(quiet_);
            return LoadTemplate(node.templateAddress);
        }();
        if (!inner) {
            problems_.Add(asset.file, label, "template", "\"" + node.templateAddress + "\": " + inner.error);
            return nullptr;
        }
        g = BuildTemplate(*inner, parent, world, depth + 1);
        if (!g) return nullptr;
    } else {
        g = &world.CreateGameObjectDeferred(node.name.value_or("GameObject"), parent);
    }
    // A node gets here before its children do, so the first object to arrive is the outermost one,
    // from which this template's paths start.
    if (!ctx.refs.root) ctx.refs.root = Handle<GameObject>(g);
    if (node.name) g->SetName(*node.name);
    if (node.active) g->SetActive(*node.active);
    if (node.layer) g->SetLayer(*node.layer);
    if (node.isStatic) g->SetStatic(*node.isStatic);
    if (node.tag) g->SetTag(*node.tag);
    Transform& t = g->GetTransform();
    if (node.position) t.SetLocalPosition(*node.position);
    if (node.rotation) t.SetLocalRotation(*node.rotation);
    if (node.scale) t.SetLocalScale(*node.scale);
    for (const auto& tc : node.components) {
        // On an instance the fields go to the component the inner template already made; a plain
        // node adds a new one for each entry.
        Component& c = FindOrAdd(*g, *tc.type, instance);
        for (const auto& [key, value] : tc.fields.items())
            ReadComponentField(c, *tc.type, key, value, ctx.read, ctx.refs, asset.file, label, problems_);
    }
    for (const auto& child : node.children) {
        const std::string childName = child.name.value_or(child.templateAddress);
        // A child that returns null is left out, and its siblings are still built.
        BuildNode(child, asset, path + "/" + childName, &t, world, ctx, depth);
    }
    return g;
}

GameObject* AssetDatabase::BuildTemplate(const TemplateAsset& asset, Transform* parent, World& world,
                                         int depth) {
    BuildContext ctx;
    ctx.read.catalogue = &catalogue_;
    ctx.read.references = &ctx.refs;
    GameObject* root =
        BuildNode(asset.root, asset, asset.root.name.value_or(asset.address), parent, world, ctx, depth);
    // An inner template resolves here before the template around it does, so a reference that the
    // outer one sets on the same field is applied later and wins.
    ctx.refs.Resolve(problems_);
    return root;
}

GameObject* AssetDatabase::Instantiate(std::string_view address, Transform* parent, World& world) {
    const auto t = LoadTemplate(address);
    if (!t) return nullptr;
    return Instantiate(*t, parent, world);
}

GameObject* AssetDatabase::Instantiate(const TemplateAsset& asset, Transform* parent, World& world) {
    if (parent && parent->GetGameObject().IsDestroyed()) {
        Fail(asset.address, "the parent was destroyed");
        return nullptr;
    }
    GameObject* root = BuildTemplate(asset, parent, world, 0);
    // Comes last, so that the hierarchy is activated with its fields and references already set.
    if (root) world.ActivateDeferred(*root);
    return root;
}

// Works in three passes: place the objects, read their overrides, then activate them. Null is
// returned only when the level cannot be loaded; an object whose template cannot be used is
// reported and left out.
LevelData* AssetDatabase::InstantiateLevel(std::string_view address, World& world) {
    const auto level = LoadLevel(address);
    if (!level) return nullptr;
    const LevelAsset& asset = *level;
    GameObject& holder = world.CreateGameObjectDeferred("Level " + asset.address);
    LevelData& data = holder.AddComponent<LevelData>();
    data.asset_ = level.value;

    std::unordered_map<int, GameObject*> byId;
    std::vector<GameObject*> placed;
    // First every object, so that references between them can be resolved.
    for (const LevelObject& o : asset.objects) {
        GameObject* g = nullptr;
        std::string templateAddress = o.templateAddress;
        if (!o.templateFile.empty()) {
            const CatalogueEntry* e = catalogue_.FindByFile(o.templateFile);
            if (!e) {
                problems_.Add(asset.file, o.Label(), "template",
                              "file '" + o.templateFile + "' is not listed in the catalogue");
                continue;
            }
            templateAddress = e->address;
        }
        if (!templateAddress.empty()) {
            const auto t = [&] {
                QuietScope quiet(quiet_);
                return LoadTemplate(templateAddress);
            }();
            if (!t) {
                problems_.Add(asset.file, o.Label(), "template", "\"" + templateAddress + "\": " + t.error);
                continue;
            }
            g = BuildTemplate(*t, nullptr, world, 0);
            if (!g) continue;
            if (!o.name.empty()) g->SetName(o.name);
        } else {
            g = &world.CreateGameObjectDeferred(o.name.empty() ? "Object " + std::to_string(o.id) : o.name);
        }
        Transform& t = g->GetTransform();
        // Only x and z come from the level, so the height stays as the template set it. The yaw is
        // multiplied on the left, which turns the object in world space after the template's own
        // rotation.
        t.SetPosition({o.position.x, t.Position().y, o.position.z});
        if (o.yaw != 0) t.SetRotation(QuaternionFromYaw(o.yaw) * t.Rotation());
        if (o.isRoute) {
            Route* r = g->GetComponent<Route>();
            if (!r) r = &g->AddComponent<Route>();
            r->points = o.points;
            r->closed = o.closed;
        }
        if ((o.shape == LevelObject::Shape::Rectangle || o.shape == LevelObject::Shape::Ellipse) &&
            (o.size.x > 0 || o.size.y > 0)) {
            ReadContext sizeCtx;
            if (std::string e = ApplyShapeSize(*g, o, sizeCtx); !e.empty())
                problems_.Add(asset.file, o.Label(), "width", e);
        }
        if (o.gameLayer) g->SetLayer(*o.gameLayer);
        if (o.tag) g->SetTag(*o.tag);
        if (o.isStatic) g->SetStatic(*o.isStatic);
        // What a level places shows unless it is hidden there, even when its template starts
        // switched off (pooled things such as coins are authored that way).
        g->SetActive(o.active.value_or(o.visible));
        // The plain pointers in byId serve only this function; the handles in objects_ stay with
        // the level after it returns.
        byId[o.id] = g;
        data.objects_[o.id] = Handle<GameObject>(g);
        placed.push_back(g);
    }
    // Then the overrides, which may name other objects by id or take a polyline's points.
    BuildContext ctx;
    ctx.read.catalogue = &catalogue_;
    ctx.read.references = &ctx.refs;
    ctx.refs.level = &data;
    ctx.refs.byId = &byId;
    for (const LevelObject& o : asset.objects) {
        const auto it = byId.find(o.id);
        // The first pass left this object out and has already reported why.
        if (it == byId.end()) continue;
        GameObject& g = *it->second;
        // Moves the starting point for paths to this object. Defer copies it, so references queued
        // for earlier objects keep theirs.
        ctx.refs.root = Handle<GameObject>(g);
        for (const auto& [name, authored] : o.overrides) {
            // Splits at the last slash and then at the first dot after it: "Base/Arm/Motor.speed"
            // gives the child path "Base/Arm", the component "Motor" and the field "speed".
            // Without a slash the placed object itself is the target.
            const std::size_t slash = name.rfind('/');
            const std::string childPath = slash == std::string::npos ? "" : name.substr(0, slash);
            const std::string rest = slash == std::string::npos ? name : name.substr(slash + 1);
            const std::size_t dot = rest.find('.');
            GameObject* target = &g;
            if (!childPath.empty()) {
                Transform* child = g.GetTransform().Find(childPath);
                if (!child) {
                    problems_.Add(asset.file, o.Label(), name, "no child object '" + childPath + "'");
                    continue;
                }
                target = &child->GetGameObject();
            }
            // A component's class property: each member it holds overrides that field; the fields
            // it leaves out keep the template's values (the component's class shows no template).
            const bool wholeComponent = authored.is_object() && !authored.contains("$object") &&
                                        !authored.contains("$file") && ComponentRegistry::Find(rest);
            // Turns down a name without a dot and one with nothing before or after it, such as
            // ".speed" or "Motor.".
            if (!wholeComponent && (dot == std::string::npos || dot == 0 || dot + 1 == rest.size())) {
                problems_.Add(asset.file, o.Label(), name, "expected \"Component.field\"");
                continue;
            }
            const std::string typeName = wholeComponent ? rest : rest.substr(0, dot);
            const ComponentType* type = ComponentRegistry::Find(typeName);
            if (!type) {
                problems_.Add(asset.file, o.Label(), name, "unknown component \"" + typeName + "\"");
                continue;
            }
            // Changes the component the template made where there is one, and otherwise adds it,
            // so a level can give an object a component its template lacks.
            Component& c = FindOrAdd(*target, *type, true);
            auto read = [&](const std::string& field, const Json& given) {
                if (!given.is_object() || given.contains("$object")) {
                    ReadComponentField(c, *type, field, given, ctx.read, ctx.refs, asset.file, o.Label(),
                                       problems_);
                    return;
                }
                // Files picked in Tiled and class values Tiled left members out of.
                Json value = given;
                std::string error;
                if (!ResolveFiles(value, catalogue_, error)) {
                    problems_.Add(asset.file, o.Label(), name, error);
                    return;
                }
                if (const FieldInfo* f = type->fields.Find(field)) FillClassDefaults(value, *f);
                ReadComponentField(c, *type, field, value, ctx.read, ctx.refs, asset.file, o.Label(),
                                   problems_);
            };
            if (wholeComponent)
                for (const auto& [k, v] : authored.items()) read(k, v);
            else
                read(rest.substr(dot + 1), authored);
        }
    }
    // Runs after the last override has been read and before activation, so the objects are
    // activated with their references set.
    ctx.refs.Resolve(problems_);
    world.ActivateDeferred(holder);
    for (GameObject* g : placed)
        if (!g->IsDestroyed()) world.ActivateDeferred(*g);
    LevelData::OnLevelLoaded().Invoke(data);
    return &data;
}

LevelData* AssetDatabase::LoadScene(std::string_view address, World& world) {
    // Parse first so a bad address leaves the current scene in place.
    if (!LoadLevel(address)) return nullptr;
    // The check above left the parsed level in cache_, so the next call can take it from there
    // instead of parsing the file again.
    world.DestroySceneObjects();
    return InstantiateLevel(address, world);
}

void AssetDatabase::Release(GameObject& instance) {
    instance.GetWorld().Destroy(instance);
}

void AssetDatabase::UnloadUnused() {
    // A count of 1 means that cache_ holds the last reference. Assets in use elsewhere stay, so a
    // later load returns the same object; dropped ones are read from their file again.
    std::erase_if(cache_, [](const auto& kv) { return kv.second.use_count() == 1; });
}

}  // namespace vantora
