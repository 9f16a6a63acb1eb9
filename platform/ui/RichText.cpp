/*
 * Turns label markup into styled runs or plain text in two passes. The text is first cut into tags
 * and stretches of text, then a stack pairs each closing tag with the innermost open one, and
 * unpaired tags count as text. Parse follows the tokens with a stack of styles, while StripMarkup
 * joins what is not markup, so both agree on what a tag is. Tokens are views into the caller's
 * text, which must outlive them; the runs own copies.
 */
#include "platform/ui/RichText.h"

#include <charconv>
#include <optional>

#include "platform/ui/ColorUtility.h"

namespace gb {

namespace {

enum class TagKind { Color, Size, Bold, Italic };

// The defaults describe plain text, which flushText relies on. The color and size fields carry a
// value just for opening tags of that kind.
struct Token {
  bool isTag = false;
  bool closing = false;
  bool markup = false;  // a matched tag, not shown
  TagKind kind = TagKind::Color;
  std::string_view raw;
  Vec4 color{1, 1, 1, 1};
  float size = 0;
};

// A lone quote is not its own pair, hence the size check. Quotes that differ stay in the value, so
// a size written "20' is refused later.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// A tag token from "<...>", or nothing when the text is not a known well-formed tag.
std::optional<Token> ParseTag(std::string_view raw) {
  // The caller passes text that starts with '<' and ends with '>', so "<>" gives an empty body and
  // no underflow.
  std::string_view body = raw.substr(1, raw.size() - 2);
  Token token;
  token.isTag = true;
  token.raw = raw;
  if (!body.empty() && body.front() == '/') {
    token.closing = true;
    body.remove_prefix(1);
    if (body == "color") token.kind = TagKind::Color;
    else if (body == "size") token.kind = TagKind::Size;
    else if (body == "b") token.kind = TagKind::Bold;
    else if (body == "i") token.kind = TagKind::Italic;
    else return std::nullopt;
    return token;
  }
  if (body == "b") {
    token.kind = TagKind::Bold;
    return token;
  }
  if (body == "i") {
    token.kind = TagKind::Italic;
    return token;
  }
  auto eq = body.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  std::string_view name = body.substr(0, eq);
  std::string_view value = Unquote(body.substr(eq + 1));
  if (name == "color") {
    auto color = ColorUtility::ParseHtmlString(value);
    if (!color) return std::nullopt;
    token.kind = TagKind::Color;
    token.color = *color;
    return token;
  }
  if (name == "size") {
    float size = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
    // The number must fill the whole value: "20px" stops at the p and is refused. Writing !(size >
    // 0) also refuses NaN, which size <= 0 would let through.
    if (ec != std::errc() || end != value.data() + value.size() || !(size > 0)) return std::nullopt;
    token.kind = TagKind::Size;
    token.size = size;
    return token;
  }
  return std::nullopt;
}

std::vector<Token> Tokenize(std::string_view text) {
  std::vector<Token> tokens;
  std::size_t textStart = 0;
  std::size_t i = 0;
  auto flushText = [&](std::size_t end) {
    if (end > textStart) tokens.push_back(Token{.raw = text.substr(textStart, end - textStart)});
  };
  while (i < text.size()) {
    if (text[i] == '<') {
      std::size_t close = text.find('>', i + 1);
      std::size_t nextOpen = text.find('<', i + 1);
      // A second '<' before the '>' rules this one out as a tag start: in "a<b<i>" the scan moves
      // on and finds "<i>". A refused tag stays in the pending text because textStart does not
      // move.
      if (close != std::string_view::npos && (nextOpen == std::string_view::npos || close < nextOpen)) {
        if (auto tag = ParseTag(text.substr(i, close - i + 1))) {
          flushText(i);
          tokens.push_back(*tag);
          i = close + 1;
          textStart = i;
          continue;
        }
      }
    }
    ++i;
  }
  flushText(text.size());
  // Match opening and closing tags; unmatched ones stay plain text.
  std::vector<std::size_t> open;
  for (std::size_t t = 0; t < tokens.size(); ++t) {
    if (!tokens[t].isTag) continue;
    if (!tokens[t].closing) {
      open.push_back(t);
      continue;
    }
    // A closing tag can match just the innermost open one. In "<b><i>x</b>" the </b> meets <i>, so
    // all three tags stay text.
    if (!open.empty() && tokens[open.back()].kind == tokens[t].kind) {
      tokens[open.back()].markup = true;
      tokens[t].markup = true;
      open.pop_back();
    }
  }
  return tokens;
}

}  // namespace

std::vector<TextRun> RichText::Parse(std::string_view text, const Vec4& baseColor, float baseSize) {
  std::vector<Token> tokens = Tokenize(text);
  // The bottom entry is the base style. Its text stays empty, as does that of the styles copied
  // from it.
  std::vector<TextRun> styles{TextRun{.color = baseColor, .size = baseSize}};
  std::vector<TextRun> runs;
  auto append = [&](std::string_view piece) {
    if (piece.empty()) return;
    const TextRun& style = styles.back();
    if (!runs.empty() && runs.back().color == style.color && runs.back().size == style.size &&
        runs.back().bold == style.bold && runs.back().italic == style.italic) {
      runs.back().text += piece;
      return;
    }
    TextRun run = style;
    run.text = std::string(piece);
    runs.push_back(std::move(run));
  };
  for (const Token& token : tokens) {
    if (!token.markup) {
      append(token.raw);
      continue;
    }
    if (token.closing) {
      // Matched pairs nest, so this removes the style its own opening tag pushed and the base
      // style remains.
      styles.pop_back();
      continue;
    }
    TextRun style = styles.back();
    switch (token.kind) {
      case TagKind::Color: style.color = token.color; break;
      case TagKind::Size: style.size = token.size; break;
      case TagKind::Bold: style.bold = true; break;
      case TagKind::Italic: style.italic = true; break;
    }
    styles.push_back(style);
  }
  return runs;
}

std::string RichText::StripMarkup(std::string_view text) {
  std::string out;
  for (const Token& token : Tokenize(text)) {
    if (!token.markup) out += token.raw;
  }
  return out;
}

}  // namespace gb
