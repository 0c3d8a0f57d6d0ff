// A translation catalogue read from a compiled gettext file (.mo): the translations by English
// text, and the language's plural rule from the catalogue's header.
//
// The reader trusts nothing in the file: every offset and length is checked against the file's
// size, and a plural rule is read by a small parser of its own (numbers, n, the C operators
// gettext's rules use, nested at most 64 deep). A file that fails any check is no catalogue.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PluralRule {
 public:
  // Parses the "plural=EXPR;" part of a Plural-Forms header value; false when it cannot.
  static bool Parse(std::string_view expression, PluralRule* out);
  // English's rule: one for 1, the other for every other number.
  static PluralRule Germanic();
  // The form for `n`, from 0 to forms() - 1 (a rule that answers outside that range gives 0).
  int FormFor(unsigned long n) const;
  int forms() const { return forms_; }
  void SetForms(int forms) { forms_ = forms; }

  struct Node;

 private:
  std::shared_ptr<const Node> root_;
  int forms_ = 2;
};

class Catalog {
 public:
  // Reads a .mo file's bytes; null with `error` set when they are not a sound catalogue.
  static std::unique_ptr<Catalog> FromBytes(std::string_view bytes, std::string* error);
  // Reads a .mo file; null with `error` set when it cannot be read or is not a sound catalogue.
  static std::unique_ptr<Catalog> FromFile(const std::string& path, std::string* error);

  // The translation of `id`, or null when the catalogue has none (or an empty one).
  const std::string* Find(std::string_view id) const;
  // The translation of a plural message (`id` its English singular) for `n`; null when none.
  const std::string* FindPlural(std::string_view id, unsigned long n) const;
  const PluralRule& plural() const { return plural_; }
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::vector<std::string> forms;  // one, or one per plural form
  };
  std::map<std::string, Entry, std::less<>> entries_;
  PluralRule plural_ = PluralRule::Germanic();
};

}  // namespace engine
