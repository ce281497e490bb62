#pragma once
// Base of everything the world owns (objects and components), and the handle
// that reads empty once its target is destroyed.
#include <cstdint>
#include <memory>
#include <type_traits>

namespace vantora {

class World;

class Object : public std::enable_shared_from_this<Object> {
  public:
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // True from the moment Destroy is called, although the memory lives until the end of the frame.
    bool IsDestroyed() const { return destroyed_; }
    std::uint64_t InstanceId() const { return instanceId_; }

  protected:
    Object();

  private:
    friend class World;
    friend class GameObject;
    bool destroyed_ = false;
    std::uint64_t instanceId_;
};

// A non-owning reference to an Object that reads empty once the target is destroyed.
template <typename T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) { Reset(target); }
    Handle(T& target) { Reset(&target); }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) {
        Reset(other.Get());
    }

    void Reset(T* target = nullptr) {
        if (target && !static_cast<const Object*>(target)->IsDestroyed()) {
            alive_ = static_cast<Object*>(target)->weak_from_this();
            raw_ = target;
        } else {
            alive_.reset();
            raw_ = nullptr;
        }
    }

    // The target, or null once it is destroyed (or was never set).
    T* Get() const {
        if (!raw_ || alive_.expired() || static_cast<const Object*>(raw_)->IsDestroyed()) return nullptr;
        return raw_;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

  private:
    std::weak_ptr<Object> alive_;
    T* raw_ = nullptr;
};

}  // namespace vantora
