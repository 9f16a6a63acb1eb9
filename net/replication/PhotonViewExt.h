#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/net/NetworkView.h"

namespace gb {

// RPC routing on a networked view by a typed method reference. The method must have been
// registered on the view (NetworkView::RegisterRpc); the call is named after it, and its
// parameters, converted to the method's declared types, travel in order. Nothing is buffered
// for later joiners.
//
//   AllRPC     every client of the room; the sender runs its own call at once
//   OthersRPC  every client but the sender
//   MasterRPC  the master client only (runs here at once when this client is the master)
//   TargetRPC  one room player
class PhotonViewExt {
 public:
  template <class C, class... A, class... P>
  static bool AllRPC(NetworkView* view, void (C::*method)(A...), P&&... params) {
    return Send(view, RpcTarget::All, 0, method, std::forward<P>(params)...);
  }
  template <class C, class... A, class... P>
  static bool OthersRPC(NetworkView* view, void (C::*method)(A...), P&&... params) {
    return Send(view, RpcTarget::Others, 0, method, std::forward<P>(params)...);
  }
  template <class C, class... A, class... P>
  static bool MasterRPC(NetworkView* view, void (C::*method)(A...), P&&... params) {
    return Send(view, RpcTarget::MasterClient, 0, method, std::forward<P>(params)...);
  }
  template <class C, class... A, class... P>
  static bool TargetRPC(NetworkView* view, void (C::*method)(A...), const Player& target, P&&... params) {
    return Send(view, RpcTarget::Player, target.actorNr, method, std::forward<P>(params)...);
  }
  template <class C, class... A, class... P>
  static bool TargetRPC(NetworkView* view, void (C::*method)(A...), std::int32_t targetActor, P&&... params) {
    return Send(view, RpcTarget::Player, targetActor, method, std::forward<P>(params)...);
  }

 private:
  template <class C, class... A, class... P>
  static bool Send(NetworkView* view, RpcTarget target, std::int32_t targetActor,
                   void (C::*method)(A...), P&&... params) {
    constexpr bool kInfo = rpc_detail::TakesInfo<A...>::value;
    constexpr std::size_t kWire = sizeof...(A) - (kInfo ? 1 : 0);
    static_assert(kWire <= 10, "an RPC takes at most 10 parameters");
    static_assert(sizeof...(P) == kWire, "pass exactly the parameters the RPC method declares");
    if (!view) {
      Log::Warning("[PhotonViewExt] RPC not sent: no view");
      return false;
    }
    std::string name = view->RpcNameOf(method);
    if (name.empty()) {
      Log::Warning("[PhotonViewExt] RPC not sent: the method is not registered on view " +
                   std::to_string(view->viewId()));
      return false;
    }
    using Params = std::tuple<std::decay_t<A>...>;
    ValueArray args = Convert<Params>(std::make_index_sequence<kWire>{}, std::forward<P>(params)...);
    return view->SendRpcValues(name, target, targetActor, std::move(args));
  }

  template <class Params, std::size_t... I, class... P>
  static ValueArray Convert(std::index_sequence<I...>, P&&... params) {
    return NetworkView::ToValues(static_cast<std::tuple_element_t<I, Params>>(std::forward<P>(params))...);
  }
};

}  // namespace gb
