#pragma once
// Type name -> factory and fields, for components (templates and levels set their fields)
// and for definition records. Register with the macros at namespace scope in a .cpp:
//
//   VANTORA_COMPONENT(Guard) { f.Field("speed", &Guard::speed); }
//   VANTORA_DEFINITION(Weapon) { f.Field("attackRadius", &Weapon::attackRadius); }
//
// The registration runs during static initialisation, so the object file must be linked:
// link libraries of components whole (see tools/content-check) or reference the file.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/assets/Definition.h"
#include "engine/assets/Fields.h"
#include "engine/scene/Component.h"

namespace vantora {

// A definition record of a plain type (not derived from Definition), as the database holds it.
template <typename T>
struct DefinitionBox : Definition {
    T value;
};

// A record type with a `GUID` text field, which takes the record's own address.
template <typename T>
concept HasGuid = requires(T& t) {
    t.GUID = std::string();
};

// One registered type derived from Base.
template <typename Base>
struct RegisteredType {
    std::string name;
    std::type_index type{typeid(void)};       // dynamic type of the objects `create` makes
    std::type_index valueType{typeid(void)};  // the registered type (differs for boxed records)
    std::function<std::shared_ptr<Base>()> create;
    // The object as a pointer to the registered type (what FieldInfo::read expects); null if not one.
    std::function<void*(Base&)> cast;
    // Boxed records with a GUID: stores the address there; null otherwise.
    std::function<void(Base&, const std::string&)> setAddress;
    FieldList fields;
};

template <typename Base>
class TypeRegistry {
  public:
    template <typename T>
    static bool Register(std::string name, void (*describe)(Fields<T>&)) {
        auto entry = std::make_unique<RegisteredType<Base>>();
        entry->name = std::move(name);
        entry->valueType = std::type_index(typeid(T));
        if constexpr (std::is_base_of_v<Base, T>) {
            entry->type = std::type_index(typeid(T));
            entry->create = [] { return std::shared_ptr<Base>(std::make_shared<T>()); };
            entry->cast = [](Base& b) -> void* { return dynamic_cast<T*>(&b); };
        } else {
            static_assert(std::is_same_v<Base, Definition>, "components must derive from Component");
            entry->type = std::type_index(typeid(DefinitionBox<T>));
            entry->create = [] { return std::shared_ptr<Base>(std::make_shared<DefinitionBox<T>>()); };
            entry->cast = [](Base& b) -> void* {
                auto* box = dynamic_cast<DefinitionBox<T>*>(&b);
                return box ? &box->value : nullptr;
            };
            if constexpr (HasGuid<T>)
                entry->setAddress = [](Base& b, const std::string& address) {
                    static_cast<DefinitionBox<T>&>(b).value.GUID = address;
                };
        }
        Fields<T> f(entry->fields);
        if (describe) describe(f);
        for (auto& e : Entries())
            if (e->name == entry->name) {
                e = std::move(entry);  // a later registration replaces an earlier one
                return true;
            }
        Entries().push_back(std::move(entry));
        return true;
    }
    static const RegisteredType<Base>* Find(std::string_view name) {
        for (const auto& e : Entries())
            if (e->name == name) return e.get();
        return nullptr;
    }
    // The entry registered for the C++ type `type`.
    static const RegisteredType<Base>* Find(const std::type_info& type) {
        const std::type_index t(type);
        for (const auto& e : Entries())
            if (e->valueType == t) return e.get();
        return nullptr;
    }
    // The registered type of an instance: its exact type, else none.
    static const RegisteredType<Base>* Of(const Base& object) {
        const std::type_index t(typeid(object));
        for (const auto& e : Entries())
            if (e->type == t) return e.get();
        return nullptr;
    }
    static std::vector<const RegisteredType<Base>*> All() {
        std::vector<const RegisteredType<Base>*> out;
        for (const auto& e : Entries()) out.push_back(e.get());
        return out;
    }

  private:
    static std::vector<std::unique_ptr<RegisteredType<Base>>>& Entries() {
        static std::vector<std::unique_ptr<RegisteredType<Base>>> entries;
        return entries;
    }
};

using ComponentType = RegisteredType<Component>;
using ComponentRegistry = TypeRegistry<Component>;
using DefinitionType = RegisteredType<Definition>;
using DefinitionRegistry = TypeRegistry<Definition>;

}  // namespace vantora

#define VANTORA_DETAIL_CAT2(a, b) a##b
#define VANTORA_DETAIL_CAT(a, b) VANTORA_DETAIL_CAT2(a, b)
#define VANTORA_DETAIL_REGISTER(Registry, Type, Name)                                              \
    static void VANTORA_DETAIL_CAT(vantoraDescribe, __LINE__)(::vantora::Fields<Type> & f);        \
    [[maybe_unused]] static const bool VANTORA_DETAIL_CAT(vantoraRegistered, __LINE__) =           \
        ::vantora::Registry::Register<Type>(Name, &VANTORA_DETAIL_CAT(vantoraDescribe, __LINE__)); \
    static void VANTORA_DETAIL_CAT(vantoraDescribe, __LINE__)([[maybe_unused]] ::vantora::Fields<Type> & f)

// Registers a component type under its own name; the braces that follow describe its fields.
#define VANTORA_COMPONENT(Type) VANTORA_DETAIL_REGISTER(ComponentRegistry, Type, #Type)
#define VANTORA_COMPONENT_NAMED(Type, Name) VANTORA_DETAIL_REGISTER(ComponentRegistry, Type, Name)
// Registers a definition record type: derived from vantora::Definition, or any plain
// default-constructible record (a `GUID` string member then receives the record's address).
#define VANTORA_DEFINITION(Type) VANTORA_DETAIL_REGISTER(DefinitionRegistry, Type, #Type)
#define VANTORA_DEFINITION_NAMED(Type, Name) VANTORA_DETAIL_REGISTER(DefinitionRegistry, Type, Name)
// Inside a component class: reports the registered name through Component::TypeName.
#define VANTORA_TYPE_NAME(Type)             \
    std::string TypeName() const override { \
        return #Type;                       \
    }
