#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "realtime/protocol/Message.h"

namespace gb {
namespace {

TEST(Message, ResponseRoundTripKeepsCodeTextAndParameters) {
  Message m = Message::Response(OpCode::JoinRoom, ReturnCode::InvalidPassword, "Wrong password");
  m.With(ParamKey::RoomName, "r1").With(ParamKey::ActorNr, std::int32_t{3});
  Message back;
  std::string error;
  ASSERT_TRUE(Message::Decode(m.Encode(), back, error)) << error;
  EXPECT_EQ(back.kind, MessageKind::Response);
  EXPECT_EQ(back.op(), OpCode::JoinRoom);
  EXPECT_EQ(back.returnCode, ReturnCode::InvalidPassword);
  EXPECT_EQ(back.debugMessage, "Wrong password");
  EXPECT_EQ(back.params.Get<std::string>(ParamKey::RoomName), "r1");
  EXPECT_EQ(back.params.Get<std::int32_t>(ParamKey::ActorNr), 3);
  // Get returns the given fallback both for an absent key and for a stored value of another type,
  // so callers cannot tell the two apart.
  EXPECT_EQ(back.params.Get<std::int32_t>(ParamKey::MasterClient, -1), -1) << "missing key";
  EXPECT_EQ(back.params.Get<std::int32_t>(ParamKey::RoomName, -1), -1) << "wrong type";
}

TEST(Message, RequestsAndEventsHaveNoReturnCode) {
  std::vector<std::uint8_t> bytes = Message::Event(EventCode::Leave).With(ParamKey::ActorNr, std::int32_t{2}).Encode();
  // Compared byte for byte, so a return code or text slipped into an event would show, as would a
  // layout change that a round trip hides.
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{3, 5, 1, 14, 5, 0, 0, 0, 2}));
}

TEST(Message, MalformedMessagesAreRefused) {
  const std::vector<std::vector<std::uint8_t>> cases = {
      {},
      {0, 1, 0},             // kind 0
      {4, 1, 0},             // kind 4
      {1, 3},                // no parameter count
      {1, 3, 2, 1, 0},       // two parameters announced, one half there
      {1, 3, 2, 1, 0, 1, 0}, // duplicate key 1
      {2, 3, 0, 0},          // response cut in its text
      {1, 3, 0, 9},          // trailing byte
  };
  for (const auto& bytes : cases) {
    // Fresh for each case, so an error text left from the case before cannot satisfy the check.
    Message m;
    std::string error;
    EXPECT_FALSE(Message::Decode(bytes, m, error)) << ::testing::PrintToString(bytes);
    EXPECT_FALSE(error.empty());
  }
}

// Parameters kept in wire form are checked as strictly as decoded ones and encode back to the
// same bytes.
TEST(Message, KeptParametersAreCheckedAndEncodeAsTheyCame) {
  static constexpr ParamKey kKeep[] = {ParamKey::Data};
  Message m = Message::Request(OpCode::RaiseEvent)
                  .With(ParamKey::EventCode, std::uint8_t{4})
                  .With(ParamKey::Data, Table{{"a", Value(ValueArray(300))}, {"b", Value("x")}});
  std::vector<std::uint8_t> wire = m.Encode();
  Message back;
  std::string error;
  ASSERT_TRUE(Message::Decode(wire, back, error, kKeep)) << error;
  EXPECT_EQ(back.params.Find(ParamKey::Data), nullptr);
  const EncodedValue* data = back.params.FindEncoded(ParamKey::Data);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->type, ValueType::Table);
  EXPECT_EQ(data->values, 303u);
  EXPECT_GE(m.params.Find(ParamKey::Data)->MemoryCost(), data->MinMemoryCost());
  EXPECT_EQ(back.params.Get<std::uint8_t>(ParamKey::EventCode), 4);
  EXPECT_EQ(back.params.size(), 2u);
  EXPECT_EQ(back.Encode(), wire);

  // A repeated key deep in the kept value makes the whole message malformed: RaiseEvent with
  // EventCode 4 and Data [{"k": null, "k": null}].
  const std::vector<std::uint8_t> repeated = {1, 12, 2, 20, 2, 4, 21, 12, 1, 13, 2, 1, 'k', 0, 1, 'k', 0};
  EXPECT_FALSE(Message::Decode(repeated, back, error, kKeep));
  EXPECT_NE(error.find("duplicate table key"), std::string::npos) << error;
}

// Over the hostile corpus: keeping every parameter in wire form accepts and refuses exactly
// what decoding does, and what it accepts encodes back to the bytes received.
TEST(Message, KeepingParametersEncodedAgreesWithDecodingOnTheCorpus) {
  std::vector<ParamKey> every;
  for (int k = 0; k < 256; ++k) every.push_back(static_cast<ParamKey>(k));
  std::size_t files = 0, accepted = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(GB_SOURCE_DIR) / "tests/realtime/corpus")) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ++files;
    Message decoded, kept;
    std::string error, keptError;
    bool plain = Message::Decode(bytes, decoded, error);
    ASSERT_EQ(Message::Decode(bytes, kept, keptError, every), plain)
        << entry.path().filename() << ": " << error << " / " << keptError;
    if (!plain) continue;
    ++accepted;
    EXPECT_TRUE(kept.params.entries().empty());
    EXPECT_EQ(kept.Encode(), bytes) << entry.path().filename();
  }
  EXPECT_GE(files, 30u);
  EXPECT_GE(accepted, 10u) << "the corpus should hold well-formed messages too";
}

}  // namespace
}  // namespace gb
