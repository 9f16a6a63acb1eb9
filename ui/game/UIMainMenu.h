#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace gb {

class BombData;
class CharacterData;
class CharacterModel;
class GameObject;
class HeadData;
class Image;
class InputField;
class Text;
class Transform;

// The main menu: steps through the available characters, heads and bombs (cycling past either
// end), shows the chosen character wearing the chosen head and the chosen bomb, edits the
// player name and stores the choices in the player save. Inert until the stored choices are
// loaded one frame after start.
class UIMainMenu : public Component {
 public:
  enum class PreviewState : std::int32_t { Idle = 0, Run = 1, Dead = 2 };

  std::int32_t SelectCharacter() const { return _selectCharacter; }
  void SetSelectCharacter(std::int32_t value);
  std::int32_t SelectHead() const { return _selectHead; }
  void SetSelectHead(std::int32_t value);
  std::int32_t SelectBomb() const { return _selectBomb; }
  void SetSelectBomb(std::int32_t value);
  static std::int32_t MaxCharacter();
  static std::int32_t MaxHead();
  static std::int32_t MaxBomb();
  bool readyToUpdate() const { return _readyToUpdate; }

  void Start() override;
  void Update() override;

  void OnClickBackCharacter() { SetSelectCharacter(_selectCharacter - 1); }
  void OnClickNextCharacter() { SetSelectCharacter(_selectCharacter + 1); }
  void OnClickBackHead() { SetSelectHead(_selectHead - 1); }
  void OnClickNextHead() { SetSelectHead(_selectHead + 1); }
  void OnClickBackBomb() { SetSelectBomb(_selectBomb - 1); }
  void OnClickNextBomb() { SetSelectBomb(_selectBomb + 1); }
  // Stores the field's current text as the player name.
  void OnInputNameChanged(const std::string& unused);
  // Stores the three indices and the name, and renames the local player.
  void OnClickSaveData();
  // Restores the name and the indices (the head first, so the character is built wearing it).
  void OnClickLoadData();
  void UpdateAvailableItems();

  // The menu of the loaded scenes, shown or hidden; null when there is none.
  static UIMainMenu* Find();
  // Copies a model template under `parent` at its local origin, unrotated and unscaled, active.
  static GameObject* CreatePreview(const std::string& model, Transform* parent);

  // Configuration.
  Ref<Text> textSelectCharacter;
  Ref<Text> textSelectHead;
  Ref<Text> textSelectBomb;
  // Pictures of the character, head and bomb shown, each optional.
  Ref<Image> imageSelectCharacter;
  Ref<Image> imageSelectHead;
  Ref<Image> imageSelectBomb;
  Ref<InputField> inputName;
  Ref<Transform> characterModelTransform;
  Ref<Transform> bombEntityTransform;
  PreviewState previewState = PreviewState::Idle;

  // The preview now shown; also written by the try buttons.
  Ref<CharacterModel> characterModel;
  Ref<GameObject> bombEntity;
  CharacterData* characterData = nullptr;
  HeadData* headData = nullptr;
  BombData* bombData = nullptr;

 private:
  static std::int32_t Cycle(std::int32_t value, std::int32_t max);
  Routine StartRoutine();
  void UpdateCharacter();
  void UpdateHead();
  void UpdateBomb();

  std::int32_t _selectCharacter = 0;
  std::int32_t _selectHead = 0;
  std::int32_t _selectBomb = 0;
  bool _readyToUpdate = false;
};

}  // namespace gb
