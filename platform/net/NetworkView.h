#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/net/RealtimeApi.h"
#include "platform/net/RpcArg.h"

namespace gb {

// Who sent a delivered RPC. A handler that declares a last parameter `const RpcInfo&` gets
// it; it does not travel as a parameter.
struct RpcInfo {
  std::int32_t sender = 0;  // actor number of the sending client
  std::int32_t viewId = 0;
  std::string method;
};

namespace rpc_detail {
template <class... A>
struct TakesInfo : std::false_type {};
template <class A>
struct TakesInfo<A> : std::is_same<std::decay_t<A>, RpcInfo> {};
template <class A, class B, class... Rest>
struct TakesInfo<A, B, Rest...> : TakesInfo<B, Rest...> {};
// One address per member pointer type: a lookup by method skips entries of other types
// without comparing type names.
template <class M>
inline constexpr char kMethodType = 0;
}  // namespace rpc_detail

// The networked identity of a game object: its view id, its owner, and the RPC methods that
// components of the object registered by name.
//
// Views created through NetworkClient::Instantiate get their id and owner before any component
// of the object wakes. Views placed in a scene keep an id set before Awake (up to
// kMaxSceneViewId); the others get the lowest free ids below 1000 when their scene has loaded,
// in the order they woke, so every client that builds the same scene numbers them alike.
class NetworkView : public Component {
 public:
  static constexpr std::int32_t kMaxSceneViewId = kViewIdsPerActor - 1;

  std::int32_t viewId() const { return _viewId; }
  // Sets the id of a scene view (before Awake, or to move it); ids of networked objects are
  // the service's.
  void setViewId(std::int32_t id);
  // Actor number of the owner; 0 for room objects and scene views.
  std::int32_t ownerActorNr() const { return _owner; }
  std::int32_t creatorActorNr() const { return _creator; }
  bool isRoomObject() const { return _networked && _owner == 0; }
  bool isSceneView() const { return !_networked; }
  // Created over the network (by template name).
  bool isNetworked() const { return _networked; }
  // The local client controls it: it owns it, or it is the master client and the view belongs
  // to the room, to a scene or to a player no longer in the room.
  bool isMine() const;
  // The owning room player; null for room objects, scene views and players that left.
  const Player* owner() const;
  const std::string& templateName() const { return _templateName; }
  const Value& instantiationData() const { return _data; }
  // The object created over the network: this view's object or the ancestor the template made.
  GameObject* networkRoot() const;

  // Registers `method` of `target` (a component, normally of this object) under `name`.
  // Registering a name again replaces the earlier method.
  template <class C, class... A>
  void RegisterRpc(const std::string& name, C* target, void (C::*method)(A...));
  bool HasRpc(const std::string& name) const;
  // The name `method` was registered under; empty when it was not.
  template <class C, class... A>
  std::string RpcNameOf(void (C::*method)(A...)) const;

  // Runs a delivered call. A missing method, a destroyed target or arguments of the wrong
  // number or types (or vectors and rotations that are not finite) are refused with a
  // warning, rate-limited per sender; false then.
  bool InvokeRpc(const RpcCall& call);

  // Sends `method` with its parameters converted to wire values (custom types through the
  // client's registry). False, with a warning, when not in a room or a parameter cannot be
  // converted.
  template <class... P>
  bool Rpc(const std::string& method, RpcTarget target, const P&... params) {
    return SendRpcValues(method, target, 0, ToValues(params...));
  }
  template <class... P>
  bool RpcTo(const std::string& method, std::int32_t targetActor, const P&... params) {
    return SendRpcValues(method, RpcTarget::Player, targetActor, ToValues(params...));
  }
  bool SendRpcValues(const std::string& method, RpcTarget target, std::int32_t targetActor,
                     ValueArray args);

  template <class... P>
  static ValueArray ToValues(const P&... params) {
    const CustomTypeRegistry& types = Types();
    return ValueArray{RpcArg<std::decay_t<const P&>>::To(params, types)...};
  }

  void Awake() override;
  void OnDestroy() override;

 private:
  friend class NetworkClient;
  struct Entry {
    std::string name;
    Ref<Component> target;
    const void* methodType = nullptr;  // rpc_detail::kMethodType of the member pointer's type
    std::any method;                   // the member pointer, to find the name by method
    std::function<bool(const RpcCall&, std::string& error)> invoke;
  };

  static const CustomTypeRegistry& Types();
  // Called by NetworkClient for objects it creates.
  void AssignNetwork(std::int32_t viewId, std::int32_t owner, std::int32_t creator,
                     const std::string& templateName, Value data, GameObject* root);

  template <class C, class... A, std::size_t... I>
  static bool InvokeTyped(C* target, void (C::*method)(A...), const RpcCall& call,
                          std::string& error, std::index_sequence<I...>);

  std::int32_t _viewId = 0;
  std::int32_t _owner = 0;
  std::int32_t _creator = 0;
  bool _networked = false;
  bool _registered = false;
  std::string _templateName;
  Value _data;
  Ref<GameObject> _root;
  std::vector<Entry> _rpcs;
};

template <class C, class... A>
void NetworkView::RegisterRpc(const std::string& name, C* target, void (C::*method)(A...)) {
  static_assert(std::is_base_of_v<Component, C>, "RPC targets are components");
  constexpr bool kInfo = rpc_detail::TakesInfo<A...>::value;
  constexpr std::size_t kWire = sizeof...(A) - (kInfo ? 1 : 0);
  static_assert(kWire <= 10, "an RPC takes at most 10 parameters");
  Entry entry;
  entry.name = name;
  entry.target = Ref<Component>(target);
  entry.methodType = &rpc_detail::kMethodType<void (C::*)(A...)>;
  entry.method = method;
  Ref<Component> ref(target);
  entry.invoke = [ref, method](const RpcCall& call, std::string& error) {
    Component* live = ref.get();
    if (!live) {
      error = "its component is gone";
      return false;
    }
    if (call.args.size() != kWire) {
      error = "takes " + std::to_string(kWire) + " parameters, got " +
              std::to_string(call.args.size());
      return false;
    }
    return InvokeTyped(static_cast<C*>(live), method, call, error, std::make_index_sequence<kWire>{});
  };
  for (Entry& e : _rpcs)
    if (e.name == name) {
      e = std::move(entry);
      return;
    }
  _rpcs.push_back(std::move(entry));
}

template <class C, class... A>
std::string NetworkView::RpcNameOf(void (C::*method)(A...)) const {
  using M = void (C::*)(A...);
  for (const Entry& e : _rpcs) {
    if (e.methodType != &rpc_detail::kMethodType<M>) continue;
    if (const M* m = std::any_cast<M>(&e.method); m && *m == method) return e.name;
  }
  return {};
}

template <class C, class... A, std::size_t... I>
bool NetworkView::InvokeTyped(C* target, void (C::*method)(A...), const RpcCall& call,
                              std::string& error, std::index_sequence<I...>) {
  using Params = std::tuple<std::decay_t<A>...>;
  const CustomTypeRegistry& types = Types();
  std::tuple<std::optional<std::tuple_element_t<I, Params>>...> converted{
      RpcArg<std::tuple_element_t<I, Params>>::From(call.args[I], types)...};
  bool ok = true;
  (
      [&] {
        if (ok && !std::get<I>(converted)) {
          ok = false;
          error = "parameter " + std::to_string(I + 1) + " is " +
                  ValueTypeName(call.args[I].type()) + ", expected " +
                  RpcArg<std::tuple_element_t<I, Params>>::Expected();
        }
      }(),
      ...);
  if (!ok) return false;
  if constexpr (rpc_detail::TakesInfo<A...>::value) {
    RpcInfo info{call.sender, call.viewId, call.method};
    (target->*method)(std::move(*std::get<I>(converted))..., info);
  } else {
    (target->*method)(std::move(*std::get<I>(converted))...);
  }
  return true;
}

}  // namespace gb
