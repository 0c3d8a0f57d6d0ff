// The .mo reader and the plural rule's parser.
#include "engine/core/catalog.h"

#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

namespace engine {

// ---- plural rules ----

struct PluralRule::Node {
  // The operation decides which fields count: Number uses `value`, N uses none, Not uses `a`,
  // Choose uses all three children, and the rest use `a` and `b`.
  enum class Op { Number, N, Not, Mul, Div, Mod, Add, Sub, Less, Greater, LessEq, GreaterEq, Eq, NotEq, And, Or, Choose } op;
  unsigned long value = 0;
  // Children are const, so copies of a rule can share one tree.
  std::shared_ptr<const Node> a, b, c;
};

namespace {

using Node = PluralRule::Node;
using NodePtr = std::shared_ptr<const Node>;
// Bounds the parser's recursion. A parenthesis costs two levels, one in Conditional and one in
// Primary, so 31 can be nested and a 32nd is refused.
constexpr int kMaxDepth = 64;

// Recursive descent over C's precedence levels, from the conditional down to a number or n.
class RuleParser {
 public:
  // Keeps only a view, so the text must outlive the parser.
  explicit RuleParser(std::string_view text) : s_(text) {}

  // A null node means a syntax error, and every level passes it up. Text left over after a
  // complete expression is an error too, so "n 1" fails although "n" alone parses.
  NodePtr ParseAll() {
    NodePtr e = Conditional(0);
    Skip();
    if (!e || pos_ != s_.size()) return nullptr;
    return e;
  }

 private:
  void Skip() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
  }
  // On a mismatch the blanks stay skipped but the token is not consumed, so callers can try one
  // token after another.
  bool Eat(std::string_view token) {
    Skip();
    if (s_.substr(pos_, token.size()) != token) return false;
    pos_ += token.size();
    return true;
  }
  // Like Eat, but not when the token is the start of a longer one ("<" of "<=", "!" of "!=").
  bool EatAlone(char c, char notFollowedBy) {
    Skip();
    if (pos_ >= s_.size() || s_[pos_] != c) return false;
    if (pos_ + 1 < s_.size() && s_[pos_ + 1] == notFollowedBy) return false;
    ++pos_;
    return true;
  }
  static NodePtr Make(Node::Op op, NodePtr a = nullptr, NodePtr b = nullptr, NodePtr c = nullptr) {
    auto n = std::make_shared<Node>();
    n->op = op;
    n->a = std::move(a);
    n->b = std::move(b);
    n->c = std::move(c);
    return n;
  }

  // Both branches parse as full conditionals, which makes chains group to the right: in "n==1 ? 0
  // : n==2 ? 1 : 2" the second test belongs to the first one's else branch.
  NodePtr Conditional(int depth) {
    if (depth > kMaxDepth) return nullptr;
    NodePtr test = Or(depth + 1);
    // Without a question mark the test itself is the result, including a null one.
    if (!test || !Eat("?")) return test;
    NodePtr yes = Conditional(depth + 1);
    if (!yes || !Eat(":")) return nullptr;
    NodePtr no = Conditional(depth + 1);
    return no ? Make(Node::Op::Choose, test, yes, no) : nullptr;
  }
  // This and the binary levels below share one pattern: parse the tighter level, then fold each
  // further operand into `left`. A bad right operand sets `left` to null, which ends the loop and
  // reports the error.
  NodePtr Or(int depth) {
    NodePtr left = And(depth);
    while (left && Eat("||")) {
      NodePtr right = And(depth);
      left = right ? Make(Node::Op::Or, left, right) : nullptr;
    }
    return left;
  }
  NodePtr And(int depth) {
    NodePtr left = Equality(depth);
    while (left && Eat("&&")) {
      NodePtr right = Equality(depth);
      left = right ? Make(Node::Op::And, left, right) : nullptr;
    }
    return left;
  }
  // Sits above Relation, so "n < 2 == 1" compares the result of n < 2 with 1, as in C.
  NodePtr Equality(int depth) {
    NodePtr left = Relation(depth);
    while (left) {
      Node::Op op;
      if (Eat("==")) op = Node::Op::Eq;
      else if (Eat("!=")) op = Node::Op::NotEq;
      else break;
      NodePtr right = Relation(depth);
      left = right ? Make(op, left, right) : nullptr;
    }
    return left;
  }
  NodePtr Relation(int depth) {
    NodePtr left = Sum(depth);
    while (left) {
      Node::Op op;
      if (Eat("<=")) op = Node::Op::LessEq;
      else if (Eat(">=")) op = Node::Op::GreaterEq;
      else if (EatAlone('<', '=')) op = Node::Op::Less;
      else if (EatAlone('>', '=')) op = Node::Op::Greater;
      else break;
      NodePtr right = Sum(depth);
      left = right ? Make(op, left, right) : nullptr;
    }
    return left;
  }
  // Folding to the left makes 10 - 4 - 3 mean (10 - 4) - 3 = 3.
  NodePtr Sum(int depth) {
    NodePtr left = Product(depth);
    while (left) {
      Node::Op op;
      if (Eat("+")) op = Node::Op::Add;
      else if (Eat("-")) op = Node::Op::Sub;
      else break;
      NodePtr right = Product(depth);
      left = right ? Make(op, left, right) : nullptr;
    }
    return left;
  }
  // Binds tighter than Sum, so "n % 10 + 1" takes the remainder first.
  NodePtr Product(int depth) {
    NodePtr left = Unary(depth);
    while (left) {
      Node::Op op;
      if (Eat("*")) op = Node::Op::Mul;
      else if (Eat("/")) op = Node::Op::Div;
      else if (Eat("%")) op = Node::Op::Mod;
      else break;
      NodePtr right = Unary(depth);
      left = right ? Make(op, left, right) : nullptr;
    }
    return left;
  }
  // A run of "!" recurses without passing through Conditional, so the depth has to be checked here
  // as well.
  NodePtr Unary(int depth) {
    if (depth > kMaxDepth) return nullptr;
    if (EatAlone('!', '=')) {
      NodePtr a = Unary(depth + 1);
      return a ? Make(Node::Op::Not, a) : nullptr;
    }
    return Primary(depth);
  }
  NodePtr Primary(int depth) {
    Skip();
    if (Eat("(")) {
      // Parentheses go back to the loosest level with a greater depth, which is how nesting
      // reaches the limit.
      NodePtr e = Conditional(depth + 1);
      return e && Eat(")") ? e : nullptr;
    }
    if (Eat("n")) return Make(Node::Op::N);
    if (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
      auto n = std::make_shared<Node>();
      n->op = Node::Op::Number;
      while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
        if (n->value > 1000000000UL) return nullptr;  // no rule needs numbers that large
        n->value = n->value * 10 + static_cast<unsigned long>(s_[pos_++] - '0');
      }
      return n;
    }
    return nullptr;
  }

  std::string_view s_;
  size_t pos_ = 0;
};

// Computes the rule for one count in unsigned arithmetic, with comparisons and logic giving 0 or
// 1. It follows child pointers unchecked, relying on the parser to build no node without the
// children its operation needs.
unsigned long Eval(const Node& e, unsigned long n) {
  using Op = Node::Op;
  switch (e.op) {
    case Op::Number: return e.value;
    case Op::N: return n;
    case Op::Not: return Eval(*e.a, n) == 0;
    // The conditional and the two logical operators are handled ahead of the rest so that only the
    // operands they need are evaluated.
    case Op::Choose: return Eval(*e.a, n) != 0 ? Eval(*e.b, n) : Eval(*e.c, n);
    case Op::And: return Eval(*e.a, n) != 0 && Eval(*e.b, n) != 0;
    case Op::Or: return Eval(*e.a, n) != 0 || Eval(*e.b, n) != 0;
    default: break;
  }
  const unsigned long a = Eval(*e.a, n), b = Eval(*e.b, n);
  switch (e.op) {
    case Op::Mul: return a * b;
    // Division and remainder by zero give 0, since a rule read from a file may divide by an
    // expression that becomes zero for some n.
    case Op::Div: return b == 0 ? 0 : a / b;
    case Op::Mod: return b == 0 ? 0 : a % b;
    case Op::Add: return a + b;
    // Wraps below zero: n - 2 for n = 1 is a huge number, which FormFor then treats as out of
    // range.
    case Op::Sub: return a - b;
    case Op::Less: return a < b;
    case Op::Greater: return a > b;
    case Op::LessEq: return a <= b;
    case Op::GreaterEq: return a >= b;
    case Op::Eq: return a == b;
    case Op::NotEq: return a != b;
    default: return 0;
  }
}

// The value of `field:` in a catalogue header ("Plural-Forms: nplurals=2; plural=(n != 1);").
std::string_view HeaderField(std::string_view header, std::string_view field) {
  // Goes line by line and returns the rest of the first line that starts with the field and a
  // colon, leading blank included. The result is a view into `header`, empty when the field is
  // missing.
  size_t at = 0;
  while (at < header.size()) {
    size_t end = header.find('\n', at);
    if (end == std::string_view::npos) end = header.size();
    std::string_view line = header.substr(at, end - at);
    // The line must be longer than the field name, or there would be no character to compare with
    // the colon.
    if (line.size() > field.size() && line.substr(0, field.size()) == field && line[field.size()] == ':')
      return line.substr(field.size() + 1);
    at = end + 1;
  }
  return {};
}

// Reads the number of forms and then the expression, which must come in that order. `out` is
// changed only once both have been accepted.
bool ParsePluralForms(std::string_view value, PluralRule* out) {
  size_t forms = value.find("nplurals=");
  // The offsets 9 and 7 are the lengths of "nplurals=" and "plural=".
  size_t plural = value.find("plural=", forms == std::string_view::npos ? 0 : forms + 9);
  if (forms == std::string_view::npos || plural == std::string_view::npos) return false;
  int count = 0;
  // Stopping once the count reaches 100 keeps a long row of digits from overflowing. No digits
  // leave 0, which the range check refuses just as it refuses large counts.
  for (size_t i = forms + 9; i < value.size() && value[i] >= '0' && value[i] <= '9' && count < 100; ++i) count = count * 10 + (value[i] - '0');
  if (count < 1 || count > 6) return false;
  std::string_view expression = value.substr(plural + 7);
  if (size_t semicolon = expression.find(';'); semicolon != std::string_view::npos) expression = expression.substr(0, semicolon);
  if (!PluralRule::Parse(expression, out)) return false;
  out->SetForms(count);
  return true;
}

// The magic number, as the file's first word reads in its own byte order, or in the other one.
constexpr uint32_t kMoMagic = 0x950412de;
// Seeing this value in a little-endian read means the file was written big-endian.
constexpr uint32_t kMoMagicSwapped = 0xde120495;

// A compiled catalogue's words and strings. Every read is checked against the end of the file: what
// does not lie wholly inside it is not read.
class MoReader {
 public:
  MoReader(std::string_view bytes, bool little) : bytes_(bytes), little_(little) {}

  // The 32-bit word at `at`, in the file's byte order.
  std::optional<uint32_t> Word(uint64_t at) const {
    // The first test must come before the subtraction, which would otherwise wrap for a position
    // past the end.
    if (at > bytes_.size() || bytes_.size() - at < 4) return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data()) + at;
    const uint32_t b0 = p[0], b1 = p[1], b2 = p[2], b3 = p[3];
    return little_ ? b0 | b1 << 8 | b2 << 16 | b3 << 24 : b3 | b2 << 8 | b1 << 16 | b0 << 24;
  }

  // Whether a string table of `count` entries (a length and an offset each) at `table` is all inside.
  bool HoldsTable(uint64_t table, uint64_t count) const {
    // Dividing the space that remains, rather than multiplying `count` by 8, cannot overflow.
    return table <= bytes_.size() && count <= (bytes_.size() - table) / 8;
  }

  // The string entry `k` of the table at `table` names; it and its closing NUL byte lie inside.
  bool String(uint64_t table, uint64_t k, std::string_view* out) const {
    // An entry is 8 bytes, the length first and the offset after it.
    const std::optional<uint32_t> length = Word(table + k * 8), offset = Word(table + k * 8 + 4);
    if (!length || !offset) return false;
    const size_t size = bytes_.size();
    // Equality is refused to leave a byte for the NUL: in a file of 100 bytes, a string at offset
    // 90 can have at most 9 bytes, with its NUL at 99.
    if (*offset > size || *length >= size - *offset || bytes_[*offset + *length] != 0) return false;
    *out = bytes_.substr(*offset, *length);
    return true;
  }

 private:
  std::string_view bytes_;
  bool little_;
};

}  // namespace

bool PluralRule::Parse(std::string_view expression, PluralRule* out) {
  // Also bounds Eval's recursion: a long chain such as 1+1+1 is built by a loop that the depth
  // limit does not count, yet each operator makes the tree one level deeper.
  if (expression.size() > 1000) return false;
  NodePtr root = RuleParser(expression).ParseAll();
  // A failed parse leaves the rule in `out` as it was.
  if (!root) return false;
  out->root_ = std::move(root);
  return true;
}

PluralRule PluralRule::Germanic() {
  PluralRule r;
  // The text is fixed and valid, so the result needs no check. It gives form 0 for one and form 1
  // for any other count.
  Parse("n != 1", &r);
  return r;
}

int PluralRule::FormFor(unsigned long n) const {
  // A rule that was never parsed behaves like "n != 1".
  if (!root_) return n == 1 ? 0 : 1;
  unsigned long form = Eval(*root_, n);
  // A result at or above the number of forms falls back to form 0, so a faulty rule cannot yield
  // an index outside the declared forms.
  return form < static_cast<unsigned long>(forms_) ? static_cast<int>(form) : 0;
}

// ---- catalogues ----

std::unique_ptr<Catalog> Catalog::FromBytes(std::string_view bytes, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return std::unique_ptr<Catalog>();
  };
  const size_t size = bytes.size();
  // The Word calls on the header are dereferenced without a test and rely on this check: seven
  // words of 4 bytes make 28.
  if (size < 28) return fail("too short for a catalogue");
  // The header's seven words are all there.
  const uint32_t magic = *MoReader(bytes, true).Word(0);
  if (magic != kMoMagic && magic != kMoMagicSwapped) return fail("not a compiled catalogue (wrong magic number)");
  // The first word was read as little-endian, so an unswapped magic number means the whole file is
  // in that order.
  const MoReader in(bytes, magic == kMoMagic);
  // The major revision is in the upper 16 bits. Majors 0 and 1 are accepted with any minor number.
  if ((*in.Word(4) >> 16) > 1) return fail("unknown catalogue revision");
  const uint64_t count = *in.Word(8), originals = *in.Word(12), translations = *in.Word(16);
  // A message needs 8 bytes in each of the two tables, so a file of 1000 bytes can hold at most
  // 62. This limits the loop before any entry is read.
  if (count > size / 16 || !in.HoldsTable(originals, count) || !in.HoldsTable(translations, count))
    return fail("its string tables run past the end of the file");
  auto catalog = std::make_unique<Catalog>();
  std::string_view header;
  for (uint64_t k = 0; k < count; ++k) {
    std::string_view id, translated;
    if (!in.String(originals, k, &id) || !in.String(translations, k, &translated)) return fail("a string lies outside the file");
    // The entry with the empty id carries the catalogue's header. It is set aside for its plural
    // rule and not stored as a message.
    if (id.empty()) {
      header = translated;
      continue;
    }
    // A plural message's id is "singular\0plural"; its translation holds the forms NUL-separated.
    std::string_view singular = id.substr(0, id.find('\0'));
    Entry entry;
    size_t at = 0;
    // Splits at NUL bytes, so "day\0days" gives two forms. An empty translation still gives one
    // empty form, which the lookups treat as missing.
    while (true) {
      size_t end = translated.find('\0', at);
      entry.forms.emplace_back(translated.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
      if (end == std::string_view::npos) break;
      at = end + 1;
    }
    // If two entries share a singular, the later one replaces the earlier.
    catalog->entries_[std::string(singular)] = std::move(entry);
  }
  // A header without the field leaves the catalogue's default rule in place, while a field that
  // cannot be read rejects the whole catalogue.
  if (std::string_view forms = HeaderField(header, "Plural-Forms"); !forms.empty()) {
    if (!ParsePluralForms(forms, &catalog->plural_)) return fail("its plural rule cannot be read");
  }
  return catalog;
}

std::unique_ptr<Catalog> Catalog::FromFile(const std::string& path, std::string* error) {
  constexpr std::streamoff kMaxBytes = 16 << 20;  // far above any catalogue of the game
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot be opened";
    return nullptr;
  }
  in.seekg(0, std::ios::end);
  std::streamoff length = in.tellg();
  // A failed tellg gives -1, which is refused here before it could become a huge buffer size.
  if (length < 0 || length > kMaxBytes) {
    if (error) *error = "is not a catalogue (too large)";
    return nullptr;
  }
  in.seekg(0);
  std::string bytes(static_cast<size_t>(length), '\0');
  // A short read counts as a failure, so a partly read file is not parsed.
  if (!in.read(bytes.data(), length)) {
    if (error) *error = "cannot be read";
    return nullptr;
  }
  // The buffer ends with this function; the catalogue keeps its own copies of the strings.
  return FromBytes(bytes, error);
}

// An empty translation counts as untranslated and gives null, as an unknown id does. The string
// returned belongs to the catalogue.
const std::string* Catalog::Find(std::string_view id) const {
  auto it = entries_.find(id);
  if (it == entries_.end() || it->second.forms.empty() || it->second.forms[0].empty()) return nullptr;
  return &it->second.forms[0];
}

const std::string* Catalog::FindPlural(std::string_view id, unsigned long n) const {
  auto it = entries_.find(id);
  if (it == entries_.end()) return nullptr;
  const size_t form = static_cast<size_t>(plural_.FormFor(n));
  // An entry may hold fewer forms than the rule declares. A missing or empty form gives null
  // rather than another form: with two forms stored, form 2 finds nothing.
  if (form >= it->second.forms.size() || it->second.forms[form].empty()) return nullptr;
  return &it->second.forms[form];
}

}  // namespace engine
