#include "net/BaseNetworkGameManager.h"

#include "platform/engine/Ref.h"
#include "platform/engine/Runtime.h"

namespace gb {
namespace {

struct ManagerSlot {
  Ref<BaseNetworkGameManager> manager;
};

}  // namespace

BaseNetworkGameManager* BaseNetworkGameManager::Singleton() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->Slot<ManagerSlot>().manager.get() : nullptr;
}

void BaseNetworkGameManager::Awake() {
  ManagerSlot& slot = Runtime::Current().Slot<ManagerSlot>();
  if (!slot.manager) slot.manager.Reset(this);
}

void BaseNetworkGameManager::OnDestroy() {
  ManagerSlot& slot = Runtime::Current().Slot<ManagerSlot>();
  if (slot.manager.get() == this) slot.manager.Reset();
}

}  // namespace gb
