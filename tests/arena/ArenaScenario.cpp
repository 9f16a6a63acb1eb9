/*
 * Runs several game clients and one server inside a single test process, joined by an in-memory
 * network. Each peer owns a Runtime, and the engine's static accessors answer for the runtime
 * whose Scope is open, so a peer's Scope is opened before its objects are touched. A peer goes
 * through Setup, connecting and joining the room, after which it can create a character and wait
 * for it to appear on the others. Messages and game time advance by stepping frames, so the waits
 * are bounded loops of frames that throw when they run out.
 */
#include "tests/arena/ArenaScenario.h"

#include <stdexcept>

#include "arena/CharacterEntity.h"
#include "arena/CharacterModel.h"
#include "arena/CharacterTemplateLoader.h"
#include "arena/EntityTemplateLoader.h"
#include "arena/GameplayManager.h"
#include "catalogue/BombData.h"
#include "catalogue/CharacterData.h"
#include "catalogue/CustomEquipmentData.h"
#include "catalogue/GameInstance.h"
#include "catalogue/HeadData.h"
#include "monetization/BaseMonetizationSave.h"
#include "monetization/MonetizationManager.h"
#include "monetization/MonetizationUtils.h"
#include "catalogue/ReplicationTypes.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/model/Animator.h"
#include "platform/model/Shape.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/BoxCollider.h"
#include "tests/platform/net/Lockstep.h"

namespace gb::test {
namespace {

// The returned pointer is borrowed: `items` owns the object. Growing the vector moves the
// shared_ptr but not the item, so pointers handed out earlier stay good.
template <class T>
T* MakeItem(std::vector<std::shared_ptr<ItemData>>& items, const std::string& name, CharacterStats stats) {
  auto item = std::make_shared<T>();
  item->setName(name);
  item->title = name;
  item->stats = stats;
  items.push_back(item);
  return item.get();
}

GameObject* Point(const char* name, Vec3 position, Transform* parent) {
  GameObject* o = GameObject::Create(name, parent);
  o->transform()->setPosition(position);
  return o;
}

}  // namespace

void ArenaScenario::RegisterTemplates() {
  Templates::Register(ArenaScenario::kBodyModel, [] {
    GameObject* body = GameObject::Create(ArenaScenario::kBodyModel);
    body->AddComponentWith<Shape>([](Shape& s) { s.kind = Shape::Kind::Capsule; });
    Transform* head = GameObject::Create("Head", body->transform())->transform();
    Transform* back = GameObject::Create("Back", body->transform())->transform();
    Transform* feet = GameObject::Create("Feet", body->transform())->transform();
    body->AddComponent<Animator>();
    body->AddComponentWith<CharacterModel>([&](CharacterModel& m) {
      m.headContainer.Reset(head);
      // List order gives containerIndex its meaning in the catalogue: 0 is Back, 1 is Feet.
      m.customContainers = {Ref<Transform>(back), Ref<Transform>(feet)};
    });
    return body;
  });
  for (const char* name : {"CapModel", "HelmetModel", "ScarfModel", "CapeModel", "BootsModel", "BombModel"}) {
    // The name is captured by value because the factory can run after the loop variable is gone;
    // the literal it points to lasts for the whole program.
    Templates::Register(name, [name] {
      GameObject* o = GameObject::Create(name);
      o->AddComponent<Shape>();
      return o;
    });
  }
  BombTemplate bomb;
  bomb.name = ArenaScenario::kBombTemplate;
  bomb.model = "BombModel";
  bomb.Register();
  CharacterTemplate character;
  character.name = ArenaScenario::kCharacterTemplate;
  character.Register();
}

void ArenaScenario::ConfigureCatalogue(ArenaPeer& peer, GameInstance& g) { ConfigureCatalogue(peer.items, g); }

void ArenaScenario::ConfigureCatalogue(std::vector<std::shared_ptr<ItemData>>& peer, GameInstance& g) {
  g.characterPrefab = ArenaScenario::kCharacterTemplate;
  // Stats are positional: bomb range, bomb amount, heart, move speed, can kick. Brute's {1, 0, 2,
  // 0, false} is therefore one extra range and two hearts.
  auto* scout = MakeItem<CharacterData>(peer, "Scout", CharacterStats{0, 0, 1, 0, false});
  auto* brute = MakeItem<CharacterData>(peer, "Brute", CharacterStats{1, 0, 2, 0, false});
  scout->modelObject = brute->modelObject = ArenaScenario::kBodyModel;
  auto* cap = MakeItem<HeadData>(peer, "Cap", CharacterStats{0, 1, 0, 0, false});
  cap->modelObject = "CapModel";
  auto* helmet = MakeItem<HeadData>(peer, "Helmet", CharacterStats{});
  helmet->modelObject = "HelmetModel";
  auto* pellet = MakeItem<BombData>(peer, "Pellet", CharacterStats{});
  auto* kicker = MakeItem<BombData>(peer, "Kicker", CharacterStats{0, 0, 0, 0, true});
  pellet->bombPrefab = kicker->bombPrefab = ArenaScenario::kBombTemplate;
  auto* scarf = MakeItem<CustomEquipmentData>(peer, "Scarf", CharacterStats{0, 0, 0, 2, false});
  scarf->containerIndex = 0;
  scarf->modelObject = "ScarfModel";
  // Cape claims the same container as Scarf, so the two compete for one position, while Boots can
  // be worn with either.
  auto* cape = MakeItem<CustomEquipmentData>(peer, "Cape", CharacterStats{});
  cape->containerIndex = 0;
  cape->modelObject = "CapeModel";
  auto* boots = MakeItem<CustomEquipmentData>(peer, "Boots", CharacterStats{});
  boots->containerIndex = 1;
  boots->modelObject = "BootsModel";
  g.characters = {scout, brute};
  g.heads = {cap, helmet};
  g.bombs = {pellet, kicker};
  g.customEquipments = {scarf, cape, boots};
}

void ArenaScenario::BuildArena(Scene&) {
  GameObject* floor = GameObject::Create("Floor");
  floor->setLayer(0);  // blasts take the map layer for walls
  // A box of height 1 centred at -0.5 has its top at y = 0, level with the spawn points. Centred
  // on (5, 5) and 40 wide, it spans -15 to 25 on x and z.
  floor->transform()->setPosition(Vec3(5, -0.5f, 5));
  floor->AddComponent<BoxCollider>()->setSize(Vec3(40, 1, 40));
  GameObject* root = GameObject::Create("Gameplay");
  std::vector<Ref<Transform>> shared, teamA, teamB;
  for (Vec3 p : {Vec3(1, 0, 1), Vec3(5, 0, 1), Vec3(9, 0, 1)})
    shared.emplace_back(Point("Spawn", p, root->transform())->transform());
  teamA.emplace_back(Point("SpawnA", Vec3(1, 0, 9), root->transform())->transform());
  teamB.emplace_back(Point("SpawnB", Vec3(9, 0, 9), root->transform())->transform());
  root->AddComponentWith<GameplayManager>([&](GameplayManager& g) {
    g.characterSpawnPositions = shared;
    g.characterSpawnPositionsForTeamA = teamA;
    g.characterSpawnPositionsForTeamB = teamB;
    // The upper bound is exclusive, so 10 pays at most 9. The id has to match a currency that
    // Setup gives the MonetizationManager.
    g.rewardCurrencies = {GameplayManager::RewardCurrency{"COIN", 5, 10}};
  });
}

ArenaPeer::ArenaPeer(InMemoryNetwork& network, std::uint64_t seed, const std::string& name)
    : transport(network), nickname(name) {
  RuntimeOptions options;
  options.seed = seed;
  options.profileDir = profile.path();
  rt = std::make_unique<Runtime>(options);
}

ArenaPeer::~ArenaPeer() {
  Runtime::Scope s(*rt);
  NetworkClient::Instance().RemoveCallbacks(&events);
  // Reset by hand because `items` is declared after `rt` and would otherwise be destroyed first,
  // while the runtime's catalogue still refers to it. The transport, callback log and profile
  // folder also outlive the runtime this way.
  rt.reset();
}

// Opens no Scope, unlike the accessors below, so the caller must already hold this peer's Scope.
NetworkClient& ArenaPeer::net() { return NetworkClient::Instance(); }

std::int32_t ArenaPeer::actorNr() {
  auto s = Scope();
  return net().localActorNr();
}

CharacterEntity* ArenaPeer::Character(std::int32_t viewId) {
  auto s = Scope();
  NetworkView* view = net().FindView(viewId);
  return view ? view->GetComponent<CharacterEntity>() : nullptr;
}

GameplayManager* ArenaPeer::Gameplay() {
  auto s = Scope();
  return GameplayManager::Singleton();
}

std::int32_t ArenaPeer::Currency(const std::string& id) {
  auto s = Scope();
  return MonetizationManager::Save()->GetCurrency(id);
}

// Counts entries, not occurrences: an entry holding the fragment twice adds one. Only what the log
// still keeps as recent is searched.
int ArenaPeer::LogLines(const std::string& fragment) {
  int n = 0;
  for (const LogBook::Entry& e : rt->log().recent())
    if (e.text.find(fragment) != std::string::npos) ++n;
  return n;
}

ArenaScenario::ArenaScenario() : serverTransport(network), server(serverTransport, NetScenario::DefaultConfig()) {
  serverTransport.Listen(std::string(NetScenario::kHost) + ":" + std::to_string(NetScenario::kPort));
}

ArenaScenario::~ArenaScenario() { peers.clear(); }

std::int32_t ArenaScenario::HashOf(const std::string& itemName) { return MonetizationUtils::MakeHashId(itemName); }

void ArenaScenario::Setup(ArenaPeer& peer) {
  // Held for the whole set-up, so that the client, templates, stores and scene all land in this
  // peer's runtime.
  auto s = peer.Scope();
  peer.rt->log().setEcho(false);
  ClientSettings settings;
  settings.nameServerAddress = std::string(NetScenario::kHost) + ":" + std::to_string(NetScenario::kPort);
  NetworkClient& net = NetworkClient::Instance();
  net.UseTransport(peer.transport, settings);
  net.setNickname(peer.nickname);
  net.AddCallbacks(&peer.events);
  if (!ReplicationTypes::Register(net)) throw std::runtime_error("network types not registered");
  RegisterTemplates();
  // Set the hook before adding peers; those already set up do not get it.
  if (extraTemplates) extraTemplates(peer);

  GameObject::Create("Monetization")->AddComponentWith<MonetizationManager>([](MonetizationManager& m) {
    m.testMode = true;
    m.currencies = {InGameCurrencySetting{"COIN", 0, "Coins", "c"}, InGameCurrencySetting{"GEM", 0, "Gems", "g"}};
  });
  GameObject::Create("GameInstance")->AddComponentWith<GameInstance>([&](GameInstance& g) {
    ConfigureCatalogue(peer, g);
  });
  peer.rt->Frame(kFrame);

  // The scene factory keeps its own copy, so changing extraScene later affects only peers added
  // afterwards.
  std::function<void(Scene&)> extra = extraScene;
  peer.rt->scenes().Register(kArenaScene, [extra](Scene& scene) {
    BuildArena(scene);
    if (extra) extra(scene);
  });
  peer.rt->scenes().LoadScene(kArenaScene);
  peer.rt->Frame(kFrame);
  if (!GameplayManager::Singleton()) throw std::runtime_error("arena scene has no gameplay manager");
}

ArenaPeer& ArenaScenario::AddPeer(const std::string& nickname) {
  // Seeds follow the order of adding (1, 2, 3), which keeps runs repeatable and peers distinct.
  // The vector holds pointers, so references returned earlier survive its growth.
  peers.push_back(std::make_unique<ArenaPeer>(network, peers.size() + 1, nickname));
  ArenaPeer& peer = *peers.back();
  Setup(peer);
  {
    auto s = peer.Scope();
    if (!peer.net().ConnectToMaster(NetScenario::kHost, NetScenario::kPort, NetScenario::kAppId, "user-" + nickname))
      throw std::runtime_error("connect refused: " + nickname);
  }
  // The default limit of 200 frames at 0.02 s allows 4 seconds of game time.
  if (!StepUntil([&] { auto s = peer.Scope(); return peer.net().state() == ClientState::ConnectedToMaster; }))
    throw std::runtime_error("not connected: " + nickname);
  return peer;
}

void ArenaScenario::Join(ArenaPeer& peer) {
  {
    auto s = peer.Scope();
    if (!_roomCreated) {
      RoomOptions options;
      options.publishUserId = true;
      peer.net().CreateRoom("arena", options);
      // Set when the request is sent, not when it succeeds. Waiting for inRoom below ensures the
      // room exists before the next peer tries to join it.
      _roomCreated = true;
    } else {
      peer.net().JoinRoom("arena");
    }
  }
  if (!StepUntil([&] { auto s = peer.Scope(); return peer.net().inRoom(); }))
    throw std::runtime_error("room not joined: " + peer.nickname);
  Step(2);
}

ArenaPeer& ArenaScenario::AddPlayer(const std::string& nickname) {
  ArenaPeer& peer = AddPeer(nickname);
  Join(peer);
  return peer;
}

void ArenaScenario::Step(int frames) { StepLockstep(peers, server, now, kFrame, frames); }

bool ArenaScenario::StepUntil(const std::function<bool()>& pred, int maxFrames) {
  return StepUntilWith([this] { Step(); }, pred, maxFrames);
}

void ArenaScenario::StepSeconds(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.999f)); }

std::int32_t ArenaScenario::SpawnCharacter(ArenaPeer& owner, const std::string& character, const std::string& head,
                                           const std::string& bomb, const std::vector<std::string>& equipment) {
  auto s = owner.Scope();
  GameObject* object = owner.net().Instantiate(kCharacterTemplate, Vec3(0, 0, 0), IdentityQuat());
  if (!object) throw std::runtime_error("character not created on " + owner.nickname);
  auto* entity = object->GetComponent<CharacterEntity>();
  std::vector<std::int32_t> pieces;
  for (const std::string& piece : equipment) pieces.push_back(HashOf(piece));
  // CmdInit takes the head before the character, unlike this method's own parameters. All are
  // plain integers, so a swap would still compile. Names are only hashed here, so a misspelt one
  // raises no error at this point.
  entity->CmdInit(HashOf(head), HashOf(character), HashOf(bomb), pieces, "");
  return entity->viewId();
}

void ArenaScenario::WaitUntilReady(std::int32_t viewId) {
  bool ok = StepUntil([&] {
    // Covers peers that were added but never joined; such a peer never receives the character, and
    // the wait times out.
    for (auto& p : peers)
      if (!p->Character(viewId)) return false;
    // The master is looked up afresh each time, so a change of master during the wait is followed.
    // Readiness is asked of the master alone; the three frames at the end give the other peers
    // time to catch up.
    CharacterEntity* onMaster = Master().Character(viewId);
    return onMaster && onMaster->isReady();
  });
  if (!ok) throw std::runtime_error("character " + std::to_string(viewId) + " never became ready");
  Step(3);
}

ArenaPeer& ArenaScenario::Master() {
  for (auto& p : peers) {
    auto s = p->Scope();
    // The Scope closes on return, so callers must open their own on the peer they get.
    if (p->net().inRoom() && p->net().isMasterClient()) return *p;
  }
  throw std::runtime_error("no master client");
}

}  // namespace gb::test
