/*
 * Keeps docs/protocol.md and the protocol code in step by parsing the document's Markdown tables
 * and comparing names, types, required parameters and reserved keys with the code's own lists.
 * ReadDoc loads the text, TableAfter turns the table under a heading into trimmed cells, and the
 * tests pick columns by position. Renaming a heading or moving a column in the document therefore
 * breaks them. The last test does not use the document and checks the parameter validation
 * directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "realtime/protocol/Protocol.h"

namespace gb::test {
namespace {

using Row = std::vector<std::string>;

// Strips spaces only. A string of nothing but spaces becomes empty, because the first search then
// finds nothing.
std::string Trim(std::string s) {
  std::size_t a = s.find_first_not_of(' ');
  std::size_t b = s.find_last_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The rows of the first table after the heading, without its header and rule.
std::vector<Row> TableAfter(const std::string& text, const std::string& heading) {
  // The line breaks on both sides make the heading match a whole line, so a deeper heading with
  // the same words is not taken for it.
  std::size_t at = text.find("\n" + heading + "\n");
  EXPECT_NE(at, std::string::npos) << "no heading " << heading;
  std::vector<Row> rows;
  if (at == std::string::npos) return rows;
  // The 2 steps over both line breaks of the match.
  std::istringstream in(text.substr(at + heading.size() + 2));
  std::string line;
  bool inTable = false;
  int skip = 2;
  while (std::getline(in, line)) {
    if (line.rfind("|", 0) != 0) {
      // The first line without a bar ends the table. Before the table, plain text is skipped, but
      // another heading ends the search, so a section without a table gives no rows instead of its
      // neighbour's.
      if (inTable) break;
      if (line.rfind("#", 0) == 0) break;
      continue;
    }
    inTable = true;
    if (skip > 0) {
      --skip;
      continue;
    }
    // Cells split on '|' outside backticks.
    Row row;
    std::string cell;
    bool code = false;
    // Starts behind the leading bar, and each later bar closes a cell. For example "| 1 | `a|b` |"
    // gives the two cells "1" and "`a|b`".
    for (std::size_t i = 1; i < line.size(); ++i) {
      char c = line[i];
      if (c == '`') code = !code;
      if (c == '|' && !code) {
        row.push_back(Trim(cell));
        cell.clear();
      } else {
        cell += c;
      }
    }
    rows.push_back(row);
  }
  return rows;
}

std::string ReadDoc() {
  // A file that cannot be opened gives an empty string, which the code table test rejects before
  // it compares anything.
  std::ifstream in(std::filesystem::path(GB_SOURCE_DIR) / "docs/protocol.md");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The code's names by number, from the protocol table.
template <typename Enum>
std::map<int, std::string> Names(std::initializer_list<Enum> all, const char* (*name)(Enum)) {
  std::map<int, std::string> m;
  for (Enum e : all) m[static_cast<int>(e)] = name(e);
  return m;
}

std::map<int, std::string> DocNames(const std::vector<Row>& rows, std::size_t nameColumn) {
  std::map<int, std::string> m;
  // The first column must hold the number: stoi throws on other text and at throws on a short row,
  // so a damaged table fails the test.
  for (const Row& r : rows) m[std::stoi(r.at(0))] = r.at(nameColumn);
  return m;
}

// Turns each entry of a protocol list into an enumerator. The enum comes from the type of a local
// variable that has to be called value, so each block below declares its own.
#define GB_LIST(name, code, ...) decltype(value)::name,

TEST(ProtocolDoc, CodeTablesMatchTheDocument) {
  std::string doc = ReadDoc();
  ASSERT_FALSE(doc.empty());
  {
    OpCode value{};
    EXPECT_EQ(DocNames(TableAfter(doc, "## Operations"), 1),
              Names<OpCode>({GB_PROTOCOL_OPERATIONS(GB_LIST)}, OpCodeName));
  }
  {
    EventCode value{};
    EXPECT_EQ(DocNames(TableAfter(doc, "## Events"), 1),
              Names<EventCode>({GB_PROTOCOL_EVENTS(GB_LIST)}, EventCodeName));
  }
  {
    ParamKey value{};
    EXPECT_EQ(DocNames(TableAfter(doc, "### Parameter keys"), 1),
              Names<ParamKey>({GB_PROTOCOL_PARAMETERS(GB_LIST)}, ParamKeyName));
  }
  {
    ReturnCode value{};
    EXPECT_EQ(DocNames(TableAfter(doc, "## Return codes (int16)"), 1),
              Names<ReturnCode>({GB_PROTOCOL_RETURN_CODES(GB_LIST)}, ReturnCodeName));
  }
  {
    DisconnectCause value{};
    EXPECT_EQ(DocNames(TableAfter(doc, "## Disconnect causes (int32)"), 1),
              Names<DisconnectCause>({GB_PROTOCOL_DISCONNECT_CAUSES(GB_LIST)}, DisconnectCauseName));
  }
}

#undef GB_LIST

// The type a parameter's documented type text starts with; nullopt for "any value".
std::optional<std::optional<ValueType>> DocType(const std::string& text) {
  // The first match wins, so a longer text must stand before its own beginning: with "int32" ahead
  // of "int32 array", an array would be taken for a single number.
  static const std::vector<std::pair<std::string, std::optional<ValueType>>> kTypes = {
      {"int32 array", ValueType::Int32Array}, {"object array", ValueType::ObjectArray},
      {"3D vector", ValueType::Vector3},      {"any value", std::nullopt},
      {"string", ValueType::String},          {"int32", ValueType::Int32},
      {"bool", ValueType::Bool},              {"table", ValueType::Table},
      {"byte", ValueType::Byte},              {"rotation", ValueType::Rotation},
      {"double", ValueType::Double}};
  for (const auto& [name, type] : kTypes)
    if (text.rfind(name, 0) == 0) return type;
  // The outer optional is empty for unknown text. "any value" returns a filled outer optional with
  // an empty inner one, so the caller can tell them apart.
  return std::nullopt;
}

TEST(ProtocolDoc, ParameterTypesMatchTheDocument) {
  for (const Row& r : TableAfter(ReadDoc(), "### Parameter keys")) {
    SCOPED_TRACE(r.at(1));
    auto documented = DocType(r.at(2));
    ASSERT_TRUE(documented.has_value()) << "unknown type text " << r.at(2);
    EXPECT_EQ(*documented, ParamKeyType(static_cast<ParamKey>(std::stoi(r.at(0)))));
  }
}

// Required parameters are the ones the operations table does not set in italics.
TEST(ProtocolDoc, RequiredParametersMatchTheDocument) {
  for (const Row& r : TableAfter(ReadDoc(), "## Operations")) {
    SCOPED_TRACE(r.at(1));
    std::string params;
    int depth = 0;
    for (char c : r.at(3)) {
      // Raised before the character is tested and lowered after it, so the brackets go together
      // with their contents. Commas inside them would otherwise split a parameter: "A (x, y), B"
      // becomes "A , B".
      if (c == '(') ++depth;
      if (depth == 0) params += c;
      if (c == ')') --depth;
    }
    std::set<std::string> documented;
    std::istringstream in(params);
    std::string item;
    while (std::getline(in, item, ',')) {
      item = Trim(item);
      // A leading asterisk marks italics, thus an optional parameter, and a lone dash stands for
      // no parameters.
      if (!item.empty() && item[0] != '*' && item != "—") documented.insert(item);
    }
    std::set<std::string> code;
    for (ParamKey k : RequiredParams(static_cast<OpCode>(std::stoi(r.at(0))))) code.insert(ParamKeyName(k));
    EXPECT_EQ(documented, code);
  }
}

TEST(ProtocolDoc, ReservedPropertyKeysMatchTheDocument) {
  std::vector<Row> rows = TableAfter(ReadDoc(), "## Reserved property keys");
  // Ends the test on a mismatch, since the loop uses one index for both lists. The document must
  // also keep the code's order.
  ASSERT_EQ(rows.size(), ReservedPropertyKeys().size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ReservedPropertyKey& k = ReservedPropertyKeys()[i];
    EXPECT_EQ(rows[i].at(0), "`\"" + std::string(k.key) + "\"`");
    EXPECT_EQ(rows[i].at(1), k.onRoom ? "room" : "player");
    EXPECT_EQ(DocType(rows[i].at(2)).value_or(std::nullopt), k.type) << rows[i].at(2);
  }
}

TEST(ProtocolDoc, ParameterChecksFollowTheTable) {
  std::string error;
  std::vector<std::pair<ParamKey, Value>> ok{{ParamKey::ViewId, Value(1)}, {ParamKey::Method, Value("M")},
                                             {ParamKey::Data, Value(ByteArray{1})}};
  EXPECT_TRUE(CheckRequestParams(OpCode::Rpc, ok, error)) << error;
  std::vector<std::pair<ParamKey, Value>> missing{{ParamKey::ViewId, Value(1)}};
  EXPECT_FALSE(CheckRequestParams(OpCode::Rpc, missing, error));
  EXPECT_NE(error.find("Method"), std::string::npos) << error;
  // An int16 is refused where an int32 is expected even though the value would fit, and the error
  // names the parameter.
  std::vector<std::pair<ParamKey, Value>> wrong{{ParamKey::ViewId, Value(std::int16_t{1})},
                                                {ParamKey::Method, Value("M")}};
  EXPECT_FALSE(CheckRequestParams(OpCode::Rpc, wrong, error));
  EXPECT_NE(error.find("ViewId"), std::string::npos) << error;
  EXPECT_EQ(DisconnectCauseFromInt(18), DisconnectCause::AuthenticationTimeout);
  // 18 is a known cause; 19 is not and falls back to the unknown reason.
  EXPECT_EQ(DisconnectCauseFromInt(19), DisconnectCause::DisconnectByServerReasonUnknown);
}

}  // namespace
}  // namespace gb::test
