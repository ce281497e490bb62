/*
 * Turns JSON text into animation clips and animator controller definitions, and writes both back
 * out as text. Loading reads a whole file into memory, checks that it holds a JSON object, then
 * walks the tree and fills plain structs, whose own defaults stand wherever an optional field is
 * absent. Each nesting level gets a Reader built from its parent's place, so a problem deep in the
 * data is logged with its full path. Reading and writing are separate code that must agree on the
 * same keys and enum words, so a new field or enum value needs a change on both sides.
 */
#include "engine/animation/AnimationJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/animation/HumanoidAnimation.h"
#include "engine/core/Log.h"

namespace vantora::AnimationJson {

namespace {

using json = nlohmann::json;
using Mode = AnimatorConditionDef::Mode;

// Reads fields of one JSON object, logging "source: place.field: problem" for bad ones.
class Reader {
  public:
    // Keeps only a reference to the source name, so that string must outlive the Reader; the place
    // is owned, because callers pass temporaries built for one array element.
    Reader(const std::string& sourceName, std::string placeName)
        : source(sourceName), place(std::move(placeName)) {}

    // Joins place and field with a dot: place "tracks[2]" and field "path" give "tracks[2].path".
    // At the top level the place is empty and the field stands alone.
    std::string At(const std::string& field) const { return place.empty() ? field : place + "." + field; }
    void Error(const std::string& field, const std::string& problem) const {
        Log::Error("animation data " + source + ": " + At(field) + ": " + problem);
        ok = false;
    }
    bool Ok() const { return ok; }

    // Copies a field into out and returns true only if it is present with the right JSON type. In
    // every other case out is untouched, which is how struct defaults survive. Absence is logged
    // only for required fields, a wrong type for optional ones too.
    template <typename T>
    bool Get(const json& o, const std::string& field, T& out, bool required = false) const {
        // On a value that isn't an object, find returns end, which would look like a missing
        // field; callers therefore test is_object first to report the real problem.
        const auto it = o.find(field);
        if (it == o.end()) {
            if (required) Error(field, "missing");
            return false;
        }
        // The expected JSON type is chosen at compile time from the type of out; whatever is
        // neither string nor bool is treated as a number.
        if constexpr (std::is_same_v<T, std::string>) {
            // The comma expression logs first and then yields false, so reporting and returning
            // fit in one statement.
            if (!it->is_string()) return Error(field, "expected a string"), false;
        } else if constexpr (std::is_same_v<T, bool>) {
            if (!it->is_boolean()) return Error(field, "expected true or false"), false;
        } else {
            // JSON true and false don't count as numbers here, so "length": true is rejected.
            if (!it->is_number()) return Error(field, "expected a number"), false;
        }
        // Cannot throw on a type mismatch, since the type was checked above. A fraction read into
        // an integer field is cut off, so 2.7 becomes 2.
        out = it->get<T>();
        return true;
    }
    // Null means either absent, which is silent, or not an array, which is logged; callers can
    // skip the section in both cases.
    const json* Array(const json& o, const std::string& field) const {
        const auto it = o.find(field);
        if (it == o.end()) return nullptr;
        if (!it->is_array()) {
            Error(field, "expected an array");
            return nullptr;
        }
        // Points into the caller's JSON tree, so it is valid only while that tree lives and is not
        // changed.
        return &*it;
    }

    const std::string& source;
    std::string place;
    mutable bool ok = true;
};

// Rejects text that is not JSON and JSON whose top value is not an object, so the readers below
// can look up fields straight away.
std::optional<json> ParseText(std::string_view text, const std::string& source) {
    // The false argument turns exceptions off: a syntax error comes back as a discarded value,
    // tested next, instead of being thrown.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        Log::Error("animation data " + source + ": not valid JSON");
        return std::nullopt;
    }
    if (!j.is_object()) {
        Log::Error("animation data " + source + ": expected an object at the top");
        return std::nullopt;
    }
    return j;
}

// Builds one clip, for a clip file as well as for an entry of a controller's "clips". A missing or
// mistyped name is the one problem that yields null; any other is logged and the clip is returned
// with what could be read. The place is empty for a clip file and like "clips[3]" inside a
// controller.
std::shared_ptr<AnimationClip> ReadClip(const json& j, const std::string& source, const std::string& place) {
    Reader r(source, place);
    auto clip = std::make_shared<AnimationClip>();
    if (!r.Get(j, "name", clip->name, true)) return nullptr;
    r.Get(j, "length", clip->length, true);
    r.Get(j, "loop", clip->loop);
    // Written as a negated comparison so that a NaN would be caught as well as zero and negative
    // lengths. The clip is kept with a length of 1 instead of being dropped.
    if (!(clip->length > 0.0f)) {
        r.Error("length", "must be above 0");
        clip->length = 1.0f;
    }
    if (const json* tracks = r.Array(j, "tracks"))
        for (std::size_t i = 0; i < tracks->size(); ++i) {
            const json& t = (*tracks)[i];
            // Extends the parent's place, so inside a controller a bad field reads like
            // "clips[3].tracks[0].property".
            Reader tr(source, r.At("tracks[" + std::to_string(i) + "]"));
            if (!t.is_object()) {
                tr.Error("", "expected an object");
                continue;
            }
            AnimationTrack track;
            tr.Get(t, "path", track.path);
            // These words apply when the fields are absent. They are also left in place when a
            // field has the wrong type, in which case the error is logged and the track is still
            // read as a smooth rotation.
            std::string property = "rotation", interpolation = "smooth";
            tr.Get(t, "property", property);
            tr.Get(t, "interpolation", interpolation);
            if (property == "position")
                track.property = AnimationTrack::Property::LocalPosition;
            else if (property == "rotation")
                track.property = AnimationTrack::Property::LocalRotation;
            else if (property == "scale")
                track.property = AnimationTrack::Property::LocalScale;
            else {
                // An unknown word drops the whole track rather than falling back to rotation,
                // which would send the values to the wrong property.
                tr.Error("property", "expected position, rotation or scale, got '" + property + "'");
                continue;
            }
            if (interpolation == "smooth")
                track.interpolation = AnimationTrack::Interpolation::Smooth;
            else if (interpolation == "linear")
                track.interpolation = AnimationTrack::Interpolation::Linear;
            else if (interpolation == "step")
                track.interpolation = AnimationTrack::Interpolation::Step;
            else {
                tr.Error("interpolation", "expected smooth, linear or step, got '" + interpolation + "'");
                continue;
            }
            const json* keys = tr.Array(t, "keys");
            if (!keys) {
                tr.Error("keys", "missing");
                continue;
            }
            for (std::size_t k = 0; k < keys->size(); ++k) {
                const json& key = (*keys)[k];
                // The size is tested before any element is used, and all four entries must be
                // numbers, so the get calls below cannot fail. A bad key is dropped alone: with
                // keys 0 to 2 and key 1 faulty, the track keeps keys 0 and 2.
                if (!key.is_array() || key.size() != 4 ||
                    !std::all_of(key.begin(), key.end(), [](const json& v) { return v.is_number(); })) {
                    tr.Error("keys[" + std::to_string(k) + "]", "expected [time, x, y, z]");
                    continue;
                }
                track.keys.push_back(
                    {key[0].get<float>(), {key[1].get<float>(), key[2].get<float>(), key[3].get<float>()}});
            }
            // A track whose keys were all absent or faulty is left out, so the clip receives only
            // tracks with at least one key.
            if (!track.keys.empty()) clip->tracks.push_back(std::move(track));
        }
    if (const json* events = r.Array(j, "events"))
        for (std::size_t i = 0; i < events->size(); ++i) {
            const json& e = (*events)[i];
            Reader er(source, r.At("events[" + std::to_string(i) + "]"));
            AnimationEvent ev;
            // Get has already logged a missing or mistyped function name, so the inner test adds a
            // message only when the element is no object at all.
            if (!e.is_object() || !er.Get(e, "function", ev.functionName, true)) {
                if (!e.is_object()) er.Error("", "expected an object");
                continue;
            }
            // Only the function name decides whether an event is kept; one without a time is
            // logged and keeps the struct's default time.
            er.Get(e, "time", ev.time, true);
            er.Get(e, "string", ev.stringParameter);
            er.Get(e, "int", ev.intParameter);
            er.Get(e, "float", ev.floatParameter);
            clip->events.push_back(std::move(ev));
        }
    // Comes after all tracks and events have been appended, since both lists must be complete when
    // the clip is finished.
    clip->Finish();
    return clip;
}

// Matches exactly and case-sensitively, so "ifnot" fails. On failure mode is left as it was and
// the caller does the logging.
bool ParseMode(const std::string& text, Mode& mode) {
    static const std::pair<const char*, Mode> kModes[] = {
        {"if", Mode::If},     {"ifNot", Mode::IfNot},   {"greater", Mode::Greater},
        {"less", Mode::Less}, {"equals", Mode::Equals}, {"notEqual", Mode::NotEqual}};
    for (const auto& [name, m] : kModes)
        if (text == name) {
            mode = m;
            return true;
        }
    return false;
}

// Inverse of ParseMode. The words must match its table, or written controllers could not be read
// back.
const char* ModeName(Mode m) {
    switch (m) {
        case Mode::If:
            return "if";
        case Mode::IfNot:
            return "ifNot";
        case Mode::Greater:
            return "greater";
        case Mode::Less:
            return "less";
        case Mode::Equals:
            return "equals";
        case Mode::NotEqual:
            return "notEqual";
    }
    // Reached only by a value outside the named modes; it gives the function a result on every
    // path.
    return "if";
}

// The words must match those that ParseController accepts for a parameter's "type".
const char* TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "bool";
}

// Reads one layer; the caller has already checked that l is an object, and r carries a place like
// "layers[0]". Faulty states and transitions are dropped one by one. State names used by
// "defaultState", "from" and "to", and clip names, are stored as text and not checked against each
// other here.
AnimatorLayerDef ReadLayer(const json& l, const Reader& r) {
    AnimatorLayerDef layer;
    r.Get(l, "name", layer.name, true);
    r.Get(l, "weight", layer.defaultWeight);
    r.Get(l, "defaultState", layer.defaultState);
    if (const json* states = r.Array(l, "states"))
        for (std::size_t i = 0; i < states->size(); ++i) {
            const json& s = (*states)[i];
            // Borrows the source reference from r, so nested Readers all refer to the same string
            // owned by the outermost caller.
            Reader sr(r.source, r.At("states[" + std::to_string(i) + "]"));
            AnimatorStateDef state;
            if (!s.is_object() || !sr.Get(s, "name", state.name, true)) {
                if (!s.is_object()) sr.Error("", "expected an object");
                continue;
            }
            sr.Get(s, "clip", state.clip);
            sr.Get(s, "speed", state.speed);
            sr.Get(s, "speedParameter", state.speedParameter);
            sr.Get(s, "group", state.group);
            layer.states.push_back(std::move(state));
        }
    if (const json* transitions = r.Array(l, "transitions"))
        for (std::size_t i = 0; i < transitions->size(); ++i) {
            const json& t = (*transitions)[i];
            Reader tr(r.source, r.At("transitions[" + std::to_string(i) + "]"));
            AnimatorTransitionDef def;
            if (!t.is_object() || !tr.Get(t, "to", def.to, true)) {
                if (!t.is_object()) tr.Error("", "expected an object");
                continue;
            }
            tr.Get(t, "from", def.from);
            tr.Get(t, "duration", def.duration);
            // The presence of a numeric "exitTime" is itself the switch: an explicit 0 sets
            // hasExitTime, while leaving the field out does not.
            def.hasExitTime = tr.Get(t, "exitTime", def.exitTime);
            tr.Get(t, "canTransitionToSelf", def.canTransitionToSelf);
            // One bad condition discards the whole transition. Keeping it with the remaining
            // conditions would let it fire more easily than the data asks for.
            bool ok = true;
            if (const json* conditions = tr.Array(t, "conditions"))
                for (std::size_t c = 0; c < conditions->size() && ok; ++c) {
                    const json& cj = (*conditions)[c];
                    AnimatorConditionDef cond;
                    // The order of these tests matters: array and size come first so that indexing
                    // stays in range, then the string checks, then ParseMode, which also stores
                    // the mode. The third element is examined only if there is one.
                    if (!cj.is_array() || cj.size() < 2 || cj.size() > 3 || !cj[0].is_string() ||
                        !cj[1].is_string() || !ParseMode(cj[1].get<std::string>(), cond.mode) ||
                        (cj.size() == 3 && !cj[2].is_number())) {
                        tr.Error("conditions[" + std::to_string(c) + "]",
                                 "expected [parameter, if|ifNot|greater|less|equals|notEqual, number]");
                        ok = false;
                        break;
                    }
                    cond.parameter = cj[0].get<std::string>();
                    // A two-element condition such as ["Walking", "ifNot"] keeps the struct's
                    // default threshold.
                    if (cj.size() == 3) cond.threshold = cj[2].get<float>();
                    def.conditions.push_back(std::move(cond));
                }
            if (ok) layer.transitions.push_back(std::move(def));
        }
    return layer;
}

// Returns the complete contents, or nothing after logging when the file cannot be opened. An empty
// file opens normally and is rejected later by the JSON parser.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Log::Error("animation data " + path + ": cannot open the file");
        return std::nullopt;
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Builds the tree that ReadClip can read. It is shared by ClipToJson and ControllerToJson, so a
// clip looks the same in its own file and inside a controller.
json ClipJson(const AnimationClip& clip) {
    json j{{"name", clip.name}, {"length", clip.length}, {"loop", clip.loop}};
    json tracks = json::array();
    for (const AnimationTrack& t : clip.tracks) {
        json keys = json::array();
        // Four plain numbers become a JSON array, the [time, x, y, z] form that ReadClip demands.
        for (const auto& k : t.keys) keys.push_back({k.time, k.value.x, k.value.y, k.value.z});
        // The last branch catches everything not tested before it, so a new property would be
        // written as "rotation" until it gets its own case; the interpolation below works the same
        // way with "smooth".
        const char* property = t.property == AnimationTrack::Property::LocalPosition ? "position"
                               : t.property == AnimationTrack::Property::LocalScale  ? "scale"
                                                                                     : "rotation";
        const char* interpolation = t.interpolation == AnimationTrack::Interpolation::Linear ? "linear"
                                    : t.interpolation == AnimationTrack::Interpolation::Step ? "step"
                                                                                             : "smooth";
        tracks.push_back(
            {{"path", t.path}, {"property", property}, {"interpolation", interpolation}, {"keys", keys}});
    }
    j["tracks"] = tracks;
    json events = json::array();
    for (const AnimationEvent& e : clip.events) {
        json ev{{"time", e.time}, {"function", e.functionName}};
        // Empty and zero parameters are left out to keep events short; the reader then leaves
        // those fields at their defaults.
        if (!e.stringParameter.empty()) ev["string"] = e.stringParameter;
        if (e.intParameter != 0) ev["int"] = e.intParameter;
        if (e.floatParameter != 0.0f) ev["float"] = e.floatParameter;
        events.push_back(ev);
    }
    j["events"] = events;
    return j;
}

}  // namespace

std::shared_ptr<AnimationClip> ParseClip(std::string_view text, const std::string& source) {
    const auto j = ParseText(text, source);
    return j ? ReadClip(*j, source, "") : nullptr;
}

// Gives nothing only when the text is not a JSON object. Any later problem is logged and a
// definition is still returned, so a result does not mean that the data was free of errors.
std::optional<AnimatorControllerDef> ParseController(std::string_view text, const std::string& source) {
    const auto j = ParseText(text, source);
    if (!j) return std::nullopt;
    Reader r(source, "");
    AnimatorControllerDef def;
    r.Get(*j, "name", def.name, true);
    std::string clipSet;
    // Must run before "clips" is read: the set is assigned to def.clips, which would wipe clips
    // already added. The controller's own clips therefore follow the shared ones in the list.
    if (r.Get(*j, "clipSet", clipSet)) {
        if (clipSet == "humanoid")
            def.clips = HumanoidAnimation::Clips();
        else
            r.Error("clipSet", "unknown clip set '" + clipSet + "' (known: humanoid)");
    }
    if (const json* clips = r.Array(*j, "clips"))
        for (std::size_t i = 0; i < clips->size(); ++i) {
            const std::string place = "clips[" + std::to_string(i) + "]";
            if (!(*clips)[i].is_object()) {
                r.Error(place, "expected an object");
                continue;
            }
            // Null means the clip had no usable name; ReadClip has logged it, so the entry is
            // simply skipped.
            if (auto clip = ReadClip((*clips)[i], source, place)) def.clips.push_back(std::move(clip));
        }
    if (const json* parameters = r.Array(*j, "parameters"))
        for (std::size_t i = 0; i < parameters->size(); ++i) {
            const json& p = (*parameters)[i];
            Reader pr(source, "parameters[" + std::to_string(i) + "]");
            AnimatorParameterDef param;
            std::string type;
            // The tests stop at the first failure, so a parameter lacking both name and type is
            // reported for its name only.
            if (!p.is_object() || !pr.Get(p, "name", param.name, true) || !pr.Get(p, "type", type, true)) {
                if (!p.is_object()) pr.Error("", "expected an object");
                continue;
            }
            if (type == "bool")
                param.type = AnimatorParameterType::Bool;
            else if (type == "int")
                param.type = AnimatorParameterType::Int;
            else if (type == "float")
                param.type = AnimatorParameterType::Float;
            else if (type == "trigger")
                param.type = AnimatorParameterType::Trigger;
            else {
                pr.Error("type", "expected bool, int, float or trigger, got '" + type + "'");
                continue;
            }
            // Defaults are stored as a float for every type: true becomes 1, false 0, and a number
            // is taken as it is. A default of any other kind is logged, but the parameter is kept
            // with the struct's own default.
            const auto d = p.find("default");
            if (d != p.end()) {
                if (d->is_boolean())
                    param.defaultValue = d->get<bool>() ? 1.0f : 0.0f;
                else if (d->is_number())
                    param.defaultValue = d->get<float>();
                else
                    pr.Error("default", "expected a number or true/false");
            }
            def.parameters.push_back(std::move(param));
        }
    if (const json* layers = r.Array(*j, "layers"))
        for (std::size_t i = 0; i < layers->size(); ++i) {
            Reader lr(source, "layers[" + std::to_string(i) + "]");
            if (!(*layers)[i].is_object()) {
                lr.Error("", "expected an object");
                continue;
            }
            def.layers.push_back(ReadLayer((*layers)[i], lr));
        }
    if (const json* behaviours = r.Array(*j, "behaviours"))
        for (std::size_t i = 0; i < behaviours->size(); ++i) {
            const json& b = (*behaviours)[i];
            Reader br(source, "behaviours[" + std::to_string(i) + "]");
            AnimatorBehaviourDef bd;
            // Both fields are required. Get logs whichever is missing first, so the second branch
            // only has to report elements that are no object. Whether the type is registered is
            // checked later, when an Animator takes the controller.
            if (b.is_object() && br.Get(b, "group", bd.group, true) && br.Get(b, "type", bd.type, true))
                def.behaviours.push_back(std::move(bd));
            else if (!b.is_object())
                br.Error("", "expected an object");
        }
    return def;
}

// The path doubles as the source name, so messages about the contents name the file.
std::shared_ptr<AnimationClip> LoadClip(const std::string& path) {
    const auto text = ReadFile(path);
    return text ? ParseClip(*text, path) : nullptr;
}

std::optional<AnimatorControllerDef> LoadController(const std::string& path) {
    const auto text = ReadFile(path);
    if (!text) return std::nullopt;
    return ParseController(*text, path);
}

std::string ClipToJson(const AnimationClip& clip) {
    return ClipJson(clip).dump(2);
}

// Writes every clip in full and no "clipSet", even if the clips came from a shared set; reading
// the text back therefore does not add that set a second time.
std::string ControllerToJson(const AnimatorControllerDef& def) {
    json j{{"name", def.name}};
    json clips = json::array();
    // Null clip pointers are skipped, since ClipJson needs a real clip.
    for (const auto& c : def.clips)
        if (c) clips.push_back(ClipJson(*c));
    j["clips"] = clips;
    json parameters = json::array();
    // The default is written as a number for bools and triggers too, which ParseController
    // accepts: a true bool comes out as 1.0 and is read back as 1.
    for (const auto& p : def.parameters)
        parameters.push_back({{"name", p.name}, {"type", TypeName(p.type)}, {"default", p.defaultValue}});
    j["parameters"] = parameters;
    json layers = json::array();
    for (const auto& l : def.layers) {
        json states = json::array();
        for (const auto& s : l.states) {
            json sj{{"name", s.name}, {"clip", s.clip}, {"speed", s.speed}};
            if (!s.speedParameter.empty()) sj["speedParameter"] = s.speedParameter;
            if (!s.group.empty()) sj["group"] = s.group;
            states.push_back(sj);
        }
        json transitions = json::array();
        for (const auto& t : l.transitions) {
            json conditions = json::array();
            // The threshold is written for every mode, so a condition read with two elements comes
            // back with three.
            for (const auto& c : t.conditions)
                conditions.push_back({c.parameter, ModeName(c.mode), c.threshold});
            json tj{{"from", t.from}, {"to", t.to}, {"duration", t.duration}, {"conditions", conditions}};
            // Written only when the transition has an exit time, because the reader takes the mere
            // presence of this field as the switch.
            if (t.hasExitTime) tj["exitTime"] = t.exitTime;
            if (t.canTransitionToSelf) tj["canTransitionToSelf"] = true;
            transitions.push_back(tj);
        }
        layers.push_back({{"name", l.name},
                          {"weight", l.defaultWeight},
                          {"defaultState", l.defaultState},
                          {"states", states},
                          {"transitions", transitions}});
    }
    j["layers"] = layers;
    json behaviours = json::array();
    for (const auto& b : def.behaviours) behaviours.push_back({{"group", b.group}, {"type", b.type}});
    j["behaviours"] = behaviours;
    return j.dump(2);
}

}  // namespace vantora::AnimationJson
