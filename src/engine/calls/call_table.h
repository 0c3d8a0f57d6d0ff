// Calls by method name: each component class declares once which of its methods can be reached by
// name (messages, repeating callbacks, button bindings), with at most one argument.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"

namespace engine {

class Component;
class SceneObject;

using CallArg = std::variant<std::monostate, bool, int, float, std::string, Vec3, SceneObject*>;

class CallTableBase {
 public:
  virtual ~CallTableBase() = default;
  virtual bool Has(std::string_view name) const = 0;
  // Calls the method; false when the table has no method of that name.
  virtual bool Invoke(Component& self, std::string_view name, const CallArg& arg) const = 0;
};

template <class T>
class CallTable : public CallTableBase {
 public:
  struct Entry {
    std::string_view name;
    std::function<void(T&, const CallArg&)> call;

    Entry(std::string_view n, void (T::*fn)()) : name(n), call([fn](T& t, const CallArg&) { (t.*fn)(); }) {}
    template <class A>
    Entry(std::string_view n, void (T::*fn)(A)) : name(n) {
      using V = std::remove_cvref_t<A>;
      call = [fn, n](T& t, const CallArg& arg) {
        if constexpr (std::is_same_v<V, float>) {
          if (auto* i = std::get_if<int>(&arg)) return (t.*fn)(static_cast<float>(*i));
        }
        if (auto* v = std::get_if<V>(&arg)) return (t.*fn)(*v);
        Log::Error("Failed to call function " + std::string(n) + " of class " + std::string(t.TypeName()) +
                   ": the argument has the wrong type");
      };
    }
  };

  CallTable(std::initializer_list<Entry> entries) : entries_(entries) {}
  bool Has(std::string_view name) const override {
    for (const auto& e : entries_)
      if (e.name == name) return true;
    return false;
  }
  bool Invoke(Component& self, std::string_view name, const CallArg& arg) const override {
    for (const auto& e : entries_)
      if (e.name == name) {
        e.call(static_cast<T&>(self), arg);
        return true;
      }
    return false;
  }

 private:
  std::vector<Entry> entries_;
};

enum class Receiver { Required, Optional };

}  // namespace engine
