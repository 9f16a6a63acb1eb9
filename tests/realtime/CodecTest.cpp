/*
 * Checks that values survive encoding, that tables behave like ordered maps, and that registered
 * types travel as custom values. Values go through Codec::Encode and back through Codec::Decode,
 * and the result is compared in type as well as content. Handwritten bytes pin the wire layout and
 * supply inputs that decoding must refuse. Reader::Skip walks some of the same bytes without
 * building values and has to agree with the decoder on where a value ends. The table tests compare
 * against a plain model or known contents, since lookups must stay right as entries come, go, and
 * are copied or moved.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "realtime/codec/Codec.h"
#include "realtime/codec/CustomTypeRegistry.h"

namespace gb {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A failed decode is recorded with EXPECT, because ASSERT cannot return from a function with a
// result. The caller then gets the default null value, so its own comparison usually fails as
// well.
Value RoundTrip(const Value& v) {
  Value out;
  std::string error;
  EXPECT_TRUE(Codec::Decode(Codec::Encode(v), out, error)) << error << " for " << v.ToString();
  return out;
}

// Values in v, itself and every nested one.
std::size_t CountValues(const Value& v) {
  // Starts at 1 for v itself. An array of 1, "x" and a nested array holding one number gives 1 + 1
  // + 1 + 2 = 5. Table keys add nothing, and byte and int32 arrays count as a single value
  // whatever their length.
  std::size_t n = 1;
  if (const ValueArray* a = v.Get<ValueArray>())
    for (const Value& x : *a) n += CountValues(x);
  if (const Table* t = v.Get<Table>())
    for (const TableEntry& e : *t) n += CountValues(e.value);
  return n;
}

TEST(Codec, EveryTypeComesBackWithItsTypeAndValue) {
  Table nested{{"St", Value(std::uint8_t{1})}, {"R", Value("room")}};
  const std::vector<Value> values = {
      Value(),
      Value(true),
      Value(false),
      Value(std::uint8_t{255}),
      Value(std::int8_t{-128}),
      Value(std::int16_t{-32768}),
      Value(std::int32_t{-2147483647 - 1}),
      Value(std::int64_t{-9000000000000000000}),
      Value(1.5f),
      Value(-0.1),
      Value(""),
      Value("héllo"),
      Value(ByteArray{0, 1, 255}),
      Value(Int32Array{1, -1, 2147483647}),
      Value(ValueArray{Value(1), Value("x"), Value(ValueArray{Value(std::int8_t{-1})})}),
      Value(nested),
      Value(WireVec3{1, -2, 3.5f}),
      Value(WireQuat{0, 0.7071f, 0, 0.7071f}),
      Value(CustomValue{0, ByteArray(25, 7)}),
  };
  for (const Value& v : values) {
    Value back = RoundTrip(v);
    EXPECT_EQ(back.type(), v.type()) << v.ToString();
    EXPECT_EQ(back, v) << v.ToString() << " came back as " << back.ToString();
    // Skipping accepts what reading accepts, takes the same bytes and counts every value.
    Bytes wire = Codec::Encode(v);
    // One extra byte after the value shows where Skip stops: exactly one byte must remain. Reading
    // too far or stopping short would change that number.
    wire.push_back(0xEE);
    Reader r(wire);
    EXPECT_EQ(r.Skip(), CountValues(v)) << v.ToString();
    EXPECT_FALSE(r.failed()) << r.error();
    EXPECT_EQ(r.remaining(), 1u) << v.ToString();
  }
}

TEST(Codec, FloatSpecialValuesSurvive) {
  // NaN is unequal even to itself, so the result is tested with isnan and not compared with the
  // input.
  EXPECT_TRUE(std::isnan(RoundTrip(Value(std::nanf(""))).Or(0.0f)));
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(RoundTrip(Value(-inf)).Or(0.0), -inf);
}

TEST(Codec, SameNumberOfDifferentTypesIsNotEqual) {
  // Equality includes the type, which is what lets the round trip tests notice a value returning
  // as another numeric type.
  EXPECT_NE(Value(std::int32_t{5}), Value(std::uint8_t{5}));
  EXPECT_NE(Value(1.0f), Value(1.0));
  EXPECT_EQ(RoundTrip(Value(std::uint8_t{5})).type(), ValueType::Byte);
}

TEST(Codec, IntegersAreBigEndianOnTheWire) {
  // The first byte is the type tag, then the payload follows with its most significant byte first.
  // In the next case -2 as 16 bits is 0xFFFE, hence FF before FE.
  EXPECT_EQ(Codec::Encode(Value(std::int32_t{0x01020304})), (Bytes{5, 1, 2, 3, 4}));
  EXPECT_EQ(Codec::Encode(Value(std::int16_t{-2})), (Bytes{4, 0xFF, 0xFE}));
  // Lengths are LEB128: 300 = 0xAC 0x02.
  Bytes s = Codec::Encode(Value(std::string(300, 'a')));
  EXPECT_EQ(s[0], 9);
  EXPECT_EQ(s[1], 0xAC);
  EXPECT_EQ(s[2], 0x02);
  // One tag byte, two length bytes and 300 characters make 303.
  EXPECT_EQ(s.size(), 303u);
}

TEST(Codec, TablesCompareRegardlessOfOrder) {
  Table a{{"a", Value(1)}, {"b", Value(2)}};
  Table b{{"b", Value(2)}, {"a", Value(1)}};
  EXPECT_EQ(a, b);
  // The number stays 1 but its type changes from int32 to byte, which is enough to make the tables
  // differ.
  b.Set("a", Value(std::uint8_t{1}));
  EXPECT_NE(a, b);
}

// The table against a plain list of pairs under random sets, replaces and erases, at sizes
// on both sides of where the index starts: same entries, same order, same lookups.
TEST(Table, BehavesLikeAnOrderedListOfPairs) {
  for (std::size_t keySpace : {6u, 40u, 300u}) {
    // Seeding with the key space gives each size a fixed sequence, so a failure can be repeated.
    std::mt19937 random(static_cast<unsigned>(keySpace));
    Table table;
    std::vector<std::pair<std::string, std::int32_t>> model;
    for (int step = 0; step < 4000; ++step) {
      std::string key = "k" + std::to_string(random() % keySpace);
      auto at = std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.first == key; });
      // About one step in three erases and the others set, so the table tends to fill while absent
      // keys still get erased, which must return false.
      if (random() % 3 == 0) {
        EXPECT_EQ(table.Erase(key), at != model.end()) << key;
        if (at != model.end()) model.erase(at);
      } else {
        auto v = static_cast<std::int32_t>(step);
        table.Set(key, Value(v));
        // Replacing a value keeps the key's position; only a key that is absent goes to the end. A
        // key erased and set again therefore moves to the back, and the table must do the same.
        if (at != model.end()) at->second = v;
        else model.emplace_back(key, v);
      }
      // The full comparison is costly, so it runs at steps 0, 97, 194 and so on up to 3977.
      if (step % 97 != 0) continue;
      // Must stop the test on a mismatch, because the loop below indexes the model by the table's
      // position.
      ASSERT_EQ(table.size(), model.size());
      std::size_t i = 0;
      for (const TableEntry& e : table) {
        EXPECT_EQ(e.key, model[i].first) << "insertion order, at step " << step;
        EXPECT_EQ(e.value, Value(model[i].second));
        ++i;
      }
      // Probes the whole key space, so keys that were erased or never set are checked to be absent
      // too.
      for (std::size_t k = 0; k < keySpace; ++k) {
        std::string probe = "k" + std::to_string(k);
        auto m = std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.first == probe; });
        const Value* found = table.Find(probe);
        ASSERT_EQ(found != nullptr, m != model.end()) << probe << " at step " << step;
        if (found) {
          EXPECT_EQ(*found, Value(m->second));
        }
      }
    }
  }
}

// The entry whose arrival builds the index, erased at once and again after growth.
TEST(Table, EntriesThatGrowTheIndexEraseCleanly) {
  for (std::size_t size : {Table::kIndexedFrom, std::size_t{32}, std::size_t{33}}) {
    Table t;
    for (std::size_t i = 0; i < size; ++i) t.Set("e" + std::to_string(i), Value(static_cast<std::int32_t>(i)));
    std::string last = "e" + std::to_string(size - 1);
    ASSERT_TRUE(t.Erase(last));
    EXPECT_FALSE(t.Erase(last)) << "erased once, gone";
    EXPECT_EQ(t.Find(last), nullptr);
    // Runs to size - 2, as the last entry was just erased. The survivors must still be found after
    // the removal.
    for (std::size_t i = 0; i + 1 < size; ++i) EXPECT_EQ(*t.Find("e" + std::to_string(i)), Value(static_cast<std::int32_t>(i)));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(t.Find("absent" + std::to_string(i)), nullptr);
    // A new entry takes the freed position and goes again: nothing may still point there.
    t.Set(last, Value("again"));
    EXPECT_EQ(*t.Find(last), Value("again"));
    ASSERT_TRUE(t.Erase(last));
    EXPECT_EQ(t.Find(last), nullptr);
    EXPECT_EQ(t.size(), size - 1);
  }
}

TEST(Table, CopiesAndMovesKeepTheirLookups) {
  Table original;
  for (int i = 0; i < 50; ++i) original.Set("key" + std::to_string(i), Value(i));
  Table copy = original;
  copy.Set("key7", Value("changed"));
  copy.Erase("key8");
  EXPECT_EQ(*original.Find("key7"), Value(7)) << "a copy shares nothing";
  EXPECT_TRUE(original.Contains("key8"));
  EXPECT_EQ(*copy.Find("key7"), Value("changed"));
  EXPECT_EQ(*copy.Find("key49"), Value(49));

  Table moved = std::move(copy);
  EXPECT_EQ(*moved.Find("key49"), Value(49));
  copy = original;  // a moved-from table takes a new value
  EXPECT_EQ(copy, original);
  copy = Table{{"a", Value(1)}};
  EXPECT_EQ(copy.size(), 1u);
  // The old contents had 50 entries and the new one has a single entry, so no lookup data from the
  // larger table may remain.
  EXPECT_EQ(copy.Find("key1"), nullptr);
}

// Keys that differ in length or in one byte, empty and long keys, all in one indexed table.
TEST(Table, SimilarKeysStayApart) {
  Table t;
  std::vector<std::string> keys = {"", "a", "aa", "ab", "ba", std::string(1, '\0'), std::string(2, '\0'),
                                   std::string(300, 'x'), std::string(299, 'x') + "y"};
  // Adds keys of length 1, 9, 17 and so on up to 57, all ending in q. The zero byte keys above use
  // the count constructor because a literal would end at its first zero.
  for (int i = 0; i < 8; ++i) keys.push_back(std::string(8 * i, 'z') + "q");
  for (std::size_t i = 0; i < keys.size(); ++i) t.Set(keys[i], Value(static_cast<std::int32_t>(i)));
  // Each value is its key's position in the list, so two keys mistaken for each other show up as a
  // wrong number.
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(*t.Find(keys[i]), Value(static_cast<std::int32_t>(i))) << i;
  EXPECT_EQ(t.Find("b"), nullptr);
  EXPECT_EQ(t.Find(std::string(3, '\0')), nullptr);
}

TEST(Table, LargeNestedValuesCompareInAnyOrder) {
  auto build = [](bool reversed, std::int32_t changedAt) {
    Table outer;
    for (int n = 0; n < 200; ++n) {
      int i = reversed ? 199 - n : n;
      Table inner;
      for (int j = 0; j < 30; ++j) {
        int k = reversed ? 29 - j : j;
        // Each cell has its own number, i * 100 + k, as k stays below 30. A changedAt of 15007
        // alters only field f7 of row150, and -1 matches no cell.
        inner.Set("f" + std::to_string(k), Value(i * 100 + k == changedAt ? -1 : k));
      }
      outer.Set("row" + std::to_string(i), Value(ValueArray{Value(i), Value(std::move(inner))}));
    }
    return Value(std::move(outer));
  };
  EXPECT_EQ(build(false, -1), build(true, -1));
  EXPECT_NE(build(false, -1), build(true, 15007)) << "one nested value differs";
  Value missing = build(true, -1);
  Table t = *missing.Get<Table>();
  t.Erase("row3");
  // The trailing space makes this a different key. Erasing one entry and adding another keeps the
  // size at 200, so the comparison cannot be settled by size alone.
  t.Set("row3 ", Value());
  EXPECT_NE(build(false, -1), Value(t)) << "same size, one key differs";
}

struct Malformed {
  const char* name;
  Bytes bytes;
};

class CodecMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(CodecMalformed, IsAnErrorNeverACrash) {
  // Starts from a recognizable value so that a partial write to the output would be seen.
  Value out(std::int32_t{42});
  std::string error;
  EXPECT_FALSE(Codec::Decode(GetParam().bytes, out, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(out, Value(std::int32_t{42})) << "output is untouched on failure";
  // Skipping refuses the same bytes; only the whole-buffer check sees trailing ones.
  Reader r(GetParam().bytes);
  std::size_t values = r.Skip();
  // This case is picked out by name, so renaming it in the list below would send it down the wrong
  // branch. Its bytes hold a complete one-byte value and a spare 0, so Skip succeeds with one
  // value and leaves one byte.
  if (std::string(GetParam().name) == "trailing_bytes") {
    EXPECT_EQ(values, 1u);
    EXPECT_EQ(r.remaining(), 1u);
  } else {
    // Zero can only mean failure here, since a value that was skipped counts at least itself.
    EXPECT_EQ(values, 0u);
    EXPECT_TRUE(r.failed());
    EXPECT_FALSE(r.error().empty());
  }
}

// Wraps a null in depth arrays of one element each, two bytes per level. Nested(2) is 12, 1, 12,
// 1, 0.
Bytes Nested(int depth) {
  Bytes b;
  for (int i = 0; i < depth; ++i) {
    b.push_back(12);
    b.push_back(1);
  }
  b.push_back(0);
  return b;
}

// Each entry breaks one rule. Lengths carry seven bits per byte, so a fifth byte of 0x0F still
// gives a 32-bit number, while 0x7F there sets bits above it. The table claiming three entries has
// only six bytes after its count, and the custom value claims five bytes but has one. The names
// become test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodecMalformed,
    ::testing::Values(
        Malformed{"empty", {}},
        Malformed{"unknown_tag", {99}},
        Malformed{"truncated_int32", {5, 1, 2}},
        Malformed{"truncated_double", {8, 0, 0, 0}},
        Malformed{"bool_not_0_or_1", {1, 2}},
        Malformed{"string_longer_than_buffer", {9, 10, 'a'}},
        // A length of 4 GiB must not allocate anything.
        Malformed{"huge_byte_array", {10, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
        Malformed{"huge_int32_array", {11, 0xFF, 0xFF, 0xFF, 0x7F}},
        Malformed{"huge_object_array", {12, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0}},
        Malformed{"huge_table", {13, 0xFF, 0xFF, 0xFF, 0x7F}},
        Malformed{"length_beyond_32_bits", {9, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        Malformed{"unterminated_length", {9, 0x80, 0x80}},
        Malformed{"duplicate_table_key", {13, 2, 1, 'k', 0, 1, 'k', 0}},
        Malformed{"duplicate_key_in_an_indexed_table", [] {
                    Bytes b{13, 12};
                    for (int i = 0; i < 11; ++i) b.insert(b.end(), {1, static_cast<std::uint8_t>('a' + i), 0});
                    // The count of 12 covers the eleven keys a to k plus this one. It repeats the
                    // third key, and the bytes are otherwise well formed, so the duplicate is the
                    // only reason to refuse them.
                    b.insert(b.end(), {1, 'c', 0});
                    return b;
                  }()},
        Malformed{"table_count_beyond_three_bytes_an_entry", {13, 3, 0, 0, 1, 'a', 0, 0}},
        Malformed{"truncated_table_value", {13, 1, 1, 'k'}},
        Malformed{"truncated_vector3", {14, 0, 0, 0, 0, 0, 0, 0, 0}},
        Malformed{"truncated_rotation", {15, 0, 0, 0, 0}},
        Malformed{"custom_without_bytes", {16, 0, 5, 1}},
        Malformed{"trailing_bytes", {2, 7, 0}},
        Malformed{"too_deep", Nested(17)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Codec, NestingUpToTheLimitDecodes) {
  Value out;
  std::string error;
  EXPECT_TRUE(Codec::Decode(Nested(16), out, error)) << error;
  // The last argument lowers the depth limit, so five levels fail against a limit of four. With
  // the default limit, 16 levels pass here and 17 are refused in the cases above.
  EXPECT_FALSE(Codec::Decode(Nested(5), out, error, 4));
}

// A stand-in for a game type with a fixed big-endian form.
struct Stats {
  std::int32_t range = 0;
  bool kick = false;
};

TEST(CustomTypes, RegisteredTypeTravelsByCode) {
  CustomTypeRegistry registry;
  ASSERT_TRUE(registry.Register<Stats>(
      0,
      [](const Stats& s) {
        Bytes b;
        Writer w(b);
        // The cast keeps the bit pattern of a negative number: -3 is written as 0xFFFFFFFD and the
        // reader's cast turns it back into -3.
        w.U32(static_cast<std::uint32_t>(s.range));
        w.U8(s.kick ? 1 : 0);
        return b;
      },
      [](std::span<const std::uint8_t> b) -> std::optional<Stats> {
        // Four bytes of range and one of kick make five. Checking the length first means the reads
        // below cannot run out of data.
        if (b.size() != 5) return std::nullopt;
        Reader r(b);
        Stats s;
        s.range = static_cast<std::int32_t>(r.U32());
        s.kick = r.U8() == 1;
        return s;
      }));
  // The code 1 is still free here, so it is the repeated type that is refused. The next line
  // reverses this with a new type and a used code.
  EXPECT_FALSE(registry.Register<Stats>(1, nullptr, nullptr)) << "a type is registered once";
  EXPECT_FALSE(registry.Register<int>(0, nullptr, nullptr)) << "a code is registered once";

  Value wire = RoundTrip(registry.Make(Stats{-3, true}));
  ASSERT_EQ(wire.type(), ValueType::Custom);
  EXPECT_EQ(wire.Get<CustomValue>()->code, 0);
  std::optional<Stats> back = registry.Read<Stats>(wire);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->range, -3);
  EXPECT_TRUE(back->kick);

  EXPECT_FALSE(registry.Read<Stats>(Value(CustomValue{0, {1, 2}}))) << "bad bytes are refused";
  // Five bytes is the length Stats expects, so only the code 9 can cause the refusal. The case
  // before it has the right code and the wrong length.
  EXPECT_FALSE(registry.Read<Stats>(Value(CustomValue{9, Bytes(5)}))) << "unknown code";
  EXPECT_TRUE(registry.Make(3.0).isNull()) << "unregistered type";
}

}  // namespace
}  // namespace gb
