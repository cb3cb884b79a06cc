/*
 * Lays out a caption written in an HTML-like markup as a list of draw operations. Tokens splits
 * the text into tag and text tokens. TMarkupInterpreter walks them with a pen position, a current
 * font, a font stack and a stack of style tags, and emits text runs, rules and image placeholders.
 * LayoutMarkup falls back to one plain run when a tag attribute does not read. MarkupBox measures
 * a layout, and MarkupPlainText strips the tags. Text runs are placed by their bottom y.
 */
#include "chartext/markup_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "platform/chart/chart_number.h"

namespace pelvanor::chartext {

using chart::TColor;

namespace {

std::string Upper(std::string_view text) {
  std::string result(text);
  // Bytes go through as unsigned char, which toupper needs for bytes above 127 such as those of
  // UTF-8 text.
  std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return std::toupper(c); });
  return result;
}

std::string Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return std::string(text);
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::string result;
  size_t start = 0;
  for (size_t at; (at = text.find(from, start)) != std::string::npos; start = at + from.size())
    result.append(text, start, at - start).append(to);
  result.append(text, start);
  text = std::move(result);
}

// Replaces the four entities, each in one pass, in this order.
std::string ReplaceEntities(std::string text) {
  // "&amp;" is replaced after "&lt;" and "&gt;", so "&amp;lt;" becomes "&lt;" and is not decoded a
  // second time.
  ReplaceAll(text, "&lt;", "<");
  ReplaceAll(text, "&gt;", ">");
  ReplaceAll(text, "&amp;", "&");
  ReplaceAll(text, "&quot;", "\"");
  return text;
}

// Text written in the Symbol face: its Latin letters stand for Greek ones ("r" is rho), which
// fonts here show only as Unicode letters.
std::string SymbolToGreek(std::string_view text) {
  static const char* const lower[26] = {"α", "β", "χ", "δ", "ε", "φ", "γ", "η", "ι", "ϕ", "κ", "λ", "μ",
                                        "ν", "ο", "π", "θ", "ρ", "σ", "τ", "υ", "ϖ", "ω", "ξ", "ψ", "ζ"};
  static const char* const upper[26] = {"Α", "Β", "Χ", "Δ", "Ε", "Φ", "Γ", "Η", "Ι", "ϑ", "Κ", "Λ", "Μ",
                                        "Ν", "Ο", "Π", "Θ", "Ρ", "Σ", "Τ", "Υ", "ς", "Ω", "Ξ", "Ψ", "Ζ"};
  std::string result;
  for (char c : text) {
    // Latin letters map by their alphabet position, and every other byte, UTF-8 bytes included, is
    // copied unchanged.
    if (c >= 'a' && c <= 'z') result += lower[c - 'a'];
    else if (c >= 'A' && c <= 'Z') result += upper[c - 'A'];
    else result += c;
  }
  return result;
}

// Cuts the text into text tokens and tag tokens; a "<" without a ">" behind it is dropped.
std::vector<std::string> Tokens(std::string_view text) {
  std::vector<std::string> tokens;
  while (!text.empty()) {
    if (text.front() == '<') {
      const size_t close = text.find('>');
      if (close == std::string_view::npos) {
        // Only the unmatched "<" is dropped, and what follows is still read, e.g. "a<b" gives the
        // text tokens "a" and "b".
        text.remove_prefix(1);
        continue;
      }
      tokens.emplace_back(text.substr(0, close + 1));
      text.remove_prefix(close + 1);
    } else {
      const size_t open = text.find('<');
      tokens.emplace_back(text.substr(0, open));
      text.remove_prefix(open == std::string_view::npos ? text.size() : open);
    }
  }
  return tokens;
}

// name=value pairs of a tag's inner text; a value runs to the last blank before the next "=".
std::vector<std::pair<std::string, std::string>> Attributes(std::string_view inner) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::string rest(inner);
  while (true) {
    const size_t eq = rest.find('=');
    if (eq == std::string::npos) break;
    const std::string name = Trim(std::string_view(rest).substr(0, eq));
    std::string after = rest.substr(eq + 1);
    const size_t nextEq = after.find('=');
    // Example: for "<FONT NAME=ARIAL BLACK SIZE=12>" the NAME value ends at the blank before SIZE,
    // so it keeps "ARIAL BLACK", and SIZE gets "12".
    size_t cut = nextEq == std::string::npos ? after.size() : after.rfind(' ', nextEq);
    // With no blank before the next "=", the value runs up to it, and the rest starts with "=",
    // which then reads as an empty name.
    if (cut == std::string::npos) cut = nextEq;
    std::string value = Trim(std::string_view(after).substr(0, cut));
    // Surrounding double quotes are stripped, so SIZE="12" and SIZE=12 read the same.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    pairs.emplace_back(name, value);
    rest = after.substr(cut);
  }
  return pairs;
}

bool ParseColour(const std::string& value, TColor& color) {
  static const std::pair<const char*, TColor> named[] = {
      {"BLACK", 0}, {"RED", 255}, {"BLUE", 16711680}, {"YELLOW", 65535}, {"WHITE", 16777215}, {"GREEN", 32768},
      {"LIME", 65280}, {"CLBLACK", 0}, {"CLMAROON", 0x80}, {"CLGREEN", 0x8000}, {"CLOLIVE", 0x8080},
      {"CLNAVY", 0x800000}, {"CLPURPLE", 0x800080}, {"CLTEAL", 0x808000}, {"CLGRAY", 0x808080},
      {"CLSILVER", 0xC0C0C0}, {"CLRED", 0xFF}, {"CLLIME", 0xFF00}, {"CLYELLOW", 0xFFFF}, {"CLBLUE", 0xFF0000},
      {"CLFUCHSIA", 0xFF00FF}, {"CLAQUA", 0xFFFF00}, {"CLWHITE", 0xFFFFFF}};
  for (const auto& [name, value2] : named)
    if (value == name) {
      color = value2;
      return true;
    }
  const auto hex = [](std::string_view digits, long long& out) {
    if (digits.empty() || digits.size() > 8) return false;
    out = 0;
    for (char c : digits) {
      if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
      // Letters are read as 'A' to 'F', which works because tag text is upper-cased before it gets
      // here.
      out = out * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'A' + 10);
    }
    return true;
  };
  long long number = 0;
  // "#" must be followed by six hex digits, read as red, green and blue bytes and packed with
  // RGBColor. "$" takes up to eight hex digits as the raw colour value.
  if (value.size() == 7 && value.front() == '#' && hex(std::string_view(value).substr(1), number)) {
    color = chart::RGBColor(static_cast<int>(number >> 16) & 0xFF, static_cast<int>(number >> 8) & 0xFF,
                            static_cast<int>(number) & 0xFF);
    return true;
  }
  if (value.size() > 1 && value.front() == '$' && hex(std::string_view(value).substr(1), number)) {
    color = static_cast<TColor>(number);
    return true;
  }
  int decimal = 0;
  // A plain integer is tried last and is used as the raw colour value.
  if (chart::ParseChartInteger(value, decimal)) {
    color = decimal;
    return true;
  }
  return false;
}

// Interprets the tokens of one caption; all state lives and dies with one object.
class TMarkupInterpreter {
 public:
  // LineHeight starts at the starting font's height, so the first run stays at the starting y
  // instead of dropping another line.
  TMarkupInterpreter(int x, int y, const TMarkupFont& start, const TMarkupMetrics& metrics)
      : Metrics(metrics), X(x), Left(x), Y(y), LineHeight(MarkupFontHeight(start)), Font(start) {}

  // False when a bad attribute was met.
  bool Run(std::string_view text) {
    for (std::string& token : Tokens(text)) {
      // The flags tell "</>" whether the token just before it pushed a font. If it did, "</>" pops
      // that font instead of ending a style tag.
      CurrentPushed = false;
      if (!Token(std::move(token))) return false;
      PreviousPushed = CurrentPushed;
    }
    return true;
  }
  std::vector<TMarkupOp> Ops;

 private:
  const TMarkupMetrics& Metrics;
  int X, Left, Y, LineHeight;
  bool Centre = false;
  TMarkupFont Font;
  std::vector<TMarkupFont> FontStack;
  std::vector<std::string> TagStack;
  bool PreviousPushed = false, CurrentPushed = false;

  int Height() const { return MarkupFontHeight(Font); }
  void Push() {
    FontStack.push_back(Font);
    CurrentPushed = true;
  }
  void Pop() {
    // An empty stack leaves the font as it is, so extra closing tags do no harm.
    if (FontStack.empty()) return;
    Font = FontStack.back();
    FontStack.pop_back();
  }
  void NewLine() {
    X = Left;
    LineHeight = 0;
    Y += Height();
  }

  bool Token(std::string token) {
    if (token.rfind("\r\n", 0) == 0) {
      NewLine();
      token.erase(0, 2);
      if (token.empty()) return true;
    }
    if (token.front() == '<') {
      bool known = true;
      // Tags are matched upper-cased, so <b> and <B> are the same. A tag that is not recognised
      // falls through and is drawn as literal text.
      if (!Tag(Upper(token), known)) return false;
      if (known) return true;
    }
    Text(std::move(token));
    return true;
  }

  void SetStyle(const std::string& tag, bool on) {
    if (tag == "B" || tag == "BOLD" || tag == "STRONG") Font.Bold = on;
    else if (tag == "I") Font.Italic = on;
    else if (tag == "U") Font.Underline = on;
    else if (tag == "STRIKE") Font.StrikeOut = on;
  }

  // Handles a tag token (upper case); known is cleared for tokens that are drawn as text.
  bool Tag(const std::string& tag, bool& known) {
    static const std::pair<const char*, int> headings[] = {{"<H1>", 48}, {"<H2>", 36}, {"<H3>", 24},
                                                           {"<H4>", 18}, {"<H5>", 12}, {"<H6>", 8}};
    // The tag without its angle brackets, e.g. "FONT SIZE=12" for "<FONT SIZE=12>".
    const std::string name = tag.substr(1, tag.size() - 2);
    if (tag == "<BR>" || tag == "<P>") NewLine();
    else if (tag == "<BIG>" || tag == "<SMALL>") {
      Push();
      Font.Size += tag == "<BIG>" ? 2 : -2;
    } else if (tag == "<SUB>") {
      Push();
      // Example: a 12-point font drops to 6 points, and the pen moves down by the smaller font's
      // height, 8 pixels.
      Font.Size /= 2;
      Y += Height();
    } else if (tag == "</SUB>") {
      // Back up by the subscript's own drop, so that the line keeps its position.
      Y -= Height();
      Pop();
    } else if (tag == "<SUPER>") Y -= Height() / 2;
    else if (tag == "</SUPER>") {
      Pop();
      Y += Height() / 2;
    } else if (tag == "<PRE>") {
      Push();
      Font.Name = "COURIER NEW";
    } else if (tag == "</PRE>" || tag.rfind("</FONT", 0) == 0) Pop();
    else if (tag == "<CENTER>" || tag == "</CENTER>") Centre = tag == "<CENTER>";
    else if (name == "B" || name == "BOLD" || name == "STRONG" || name == "I" || name == "U" || name == "STRIKE") {
      SetStyle(name, true);
      // Style tags push no font. Their names go on TagStack so that "</>" can switch off the
      // latest one, while a named closing tag leaves TagStack as it is.
      TagStack.push_back(name);
    } else if (name.size() > 1 && name.front() == '/' &&
               (name == "/B" || name == "/BOLD" || name == "/STRONG" || name == "/I" || name == "/U" || name == "/STRIKE"))
      SetStyle(name.substr(1), false);
    else if (tag == "</>") {
      if (PreviousPushed) Pop();
      else if (!TagStack.empty()) {
        SetStyle(TagStack.back(), false);
        TagStack.pop_back();
      }
    } else if (tag.rfind("<FONT ", 0) == 0) {
      Push();
      // The font is pushed before its attributes are read, so the closing font tag restores it. A
      // bad attribute makes the whole caption fall back to plain text.
      return FontAttributes(name.substr(5));
    } else if (tag == "<HR>") {
      X = Left;
      // The rule starts at the left margin, is 100 pixels long at the current y, and the pen then
      // moves down one line.
      Ops.push_back({TMarkupOp::Line, X, Y, X + 100, Y, {}, Font});
      Y += Height();
    } else if (tag.rfind("<IMG ", 0) == 0) Image(name.substr(4));
    else {
      for (const auto& [heading, size] : headings)
        if (tag == heading) {
          Push();
          Font.Size = size;
          return true;
        }
      known = false;
    }
    return true;
  }

  bool FontAttributes(std::string_view inner) {
    for (const auto& [name, value] : Attributes(inner)) {
      if (name == "NAME" || name == "FAMILY") Font.Name = value;
      else if (name == "SIZE") {
        int size = 0;
        if (!chart::ParseChartInteger(value, size)) return false;
        // With a leading sign the number is added to the current size: for a 10-point font, a
        // value that reads as -2 gives 8. Without a sign the number replaces the size.
        Font.Size = (!value.empty() && (value.front() == '+' || value.front() == '-')) ? Font.Size + size : size;
      } else if (name == "COLOR") {
        if (!ParseColour(value, Font.Color)) return false;
      } else if (name == "WEIGHT") {
        if (!Weight(value)) return false;
      } else {
        // An unknown attribute name ends the reading, and the attributes read before it stay
        // applied.
        break;
      }
    }
    return true;
  }

  bool Weight(const std::string& value) {
    TMarkupFont styled = Font;
    // WEIGHT replaces all four styles with the listed words, e.g. "BOLD, ITALIC" also clears
    // underline and strikeout. Any word outside the five known ones fails the attribute.
    styled.Bold = styled.Italic = styled.Underline = styled.StrikeOut = false;
    size_t start = 0;
    while (start <= value.size()) {
      const size_t comma = value.find(',', start);
      const std::string word = Trim(std::string_view(value).substr(start, comma - start));
      if (word == "BOLD") styled.Bold = true;
      else if (word == "ITALIC") styled.Italic = true;
      else if (word == "UNDERLINE") styled.Underline = true;
      else if (word == "STRIKE") styled.StrikeOut = true;
      else if (word != "NORMAL") return false;
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    Font = styled;
    return true;
  }

  void Image(std::string_view inner) {
    int width = 0, height = 0;
    std::string source;
    for (const auto& [name, value] : Attributes(inner)) {
      if (name == "WIDTH") chart::ParseChartInteger(value, width);
      else if (name == "HEIGHT") chart::ParseChartInteger(value, height);
      else if (name == "SRC") source = value;
    }
    // An image without SRC adds nothing. A missing or non-positive WIDTH or HEIGHT becomes 40
    // pixels.
    if (source.empty()) return;
    Ops.push_back({TMarkupOp::Placeholder, X, Y, width > 0 ? width : 40, height > 0 ? height : 40, {}, Font});
  }

  void Text(std::string token) {
    token = ReplaceEntities(std::move(token));
    // A trailing CR LF is cut off and breaks the line after this run has been placed.
    const bool lineBreak = token.size() >= 2 && token.compare(token.size() - 2, 2, "\r\n") == 0;
    if (lineBreak) token.resize(token.size() - 2);
    if (Upper(Font.Name) == "SYMBOL") token = SymbolToGreek(token);
    if (!token.empty()) {
      const int width = Metrics.TextWidth(token, Font);
      // Centred text moves left from X by half its width, e.g. a 60-pixel run at X 200 starts at
      // 170.
      if (Centre) X -= width / 2;
      if (LineHeight == 0) {
        LineHeight = Height();
        // The first run on a line moves Y down by a line height, because runs are placed by their
        // bottoms.
        Y += LineHeight;
      }
      Ops.push_back({TMarkupOp::Text, X, Y, 0, 0, token, Font});
      X += width;
      LineHeight = std::max(LineHeight, Metrics.TextHeight(token, Font));
    }
    if (lineBreak) {
      X = Left;
      LineHeight = 0;
    }
  }
};

}  // namespace

int MarkupFontHeight(const TMarkupFont& font) {
  // The size is clamped to 1 to 400 points and converted at 96/72, e.g. 12 points gives 16 pixels.
  return static_cast<int>(std::lround(std::clamp(font.Size, 1, 400) * 96.0 / 72.0));
}

std::string MarkupPlainText(std::string_view text) {
  std::string plain;
  for (const std::string& token : Tokens(text))
    if (token.front() != '<') plain += token;
  // Entities are replaced in the joined text, and an unmatched "<" has already been dropped by
  // Tokens.
  return ReplaceEntities(plain);
}

TMarkupLayout LayoutMarkup(std::string_view text, int x, int y, const TMarkupFont& start,
                           const TMarkupMetrics& metrics) {
  // The interpreter works on text bottoms and starts with a full line height, so its first run
  // stands at its starting y: start one font height below the top.
  TMarkupInterpreter interpreter(x, y + MarkupFontHeight(start), start, metrics);
  TMarkupLayout layout;
  if (interpreter.Run(text)) {
    layout.Ops = std::move(interpreter.Ops);
  } else {
    // On a bad attribute the whole caption becomes one run of its plain text in the starting font,
    // and Plain tells callers so.
    layout.Plain = true;
    layout.Ops.push_back({TMarkupOp::Text, x, y + MarkupFontHeight(start), 0, 0, MarkupPlainText(text), start});
  }
  return layout;
}

TMarkupBox MarkupBox(const TMarkupLayout& layout, int x, int y, const TMarkupMetrics& metrics) {
  int right = x, bottom = y;
  for (const auto& op : layout.Ops) {
    switch (op.Kind) {
      case TMarkupOp::Text:
        right = std::max(right, op.X + metrics.TextWidth(op.Content, op.Font));
        bottom = std::max(bottom, op.Y);
        break;
      case TMarkupOp::Line:
        right = std::max(right, op.X2);
        bottom = std::max(bottom, op.Y + 1);
        break;
      case TMarkupOp::Placeholder:
        right = std::max(right, op.X + op.X2);
        bottom = std::max(bottom, op.Y + op.Y2);
        break;
    }
  }
  // The box is measured from (x, y), so operations left of x or above y do not widen it. With a
  // layout started at (0, 0) the height includes the first line's height.
  return {right - x, bottom - y};
}

}  // namespace pelvanor::chartext
