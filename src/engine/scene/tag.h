// An object's tag: one word naming a text kept once for the whole process, so that every object
// carries a pointer rather than its own copy, and two tags compare by that pointer. The texts are
// the few the game's code sets ("Untagged", "MainCamera", ...); each is kept until the program ends.
#pragma once
#include <iosfwd>
#include <string>
#include <string_view>

namespace engine {

class Tag {
 public:
  Tag() : text_(Untagged()) {}
  Tag(std::string_view text) : text_(Intern(text)) {}
  Tag(const char* text) : Tag(std::string_view(text)) {}
  Tag(const std::string& text) : Tag(std::string_view(text)) {}

  const std::string& str() const { return *text_; }
  operator std::string_view() const { return *text_; }

  friend bool operator==(const Tag& a, const Tag& b) { return a.text_ == b.text_; }
  friend bool operator==(const Tag& a, std::string_view b) { return *a.text_ == b; }
  friend bool operator==(const Tag& a, const char* b) { return *a.text_ == std::string_view(b); }
  friend bool operator==(const Tag& a, const std::string& b) { return *a.text_ == b; }
  friend std::ostream& operator<<(std::ostream& out, const Tag& tag);

 private:
  static const std::string* Untagged();
  static const std::string* Intern(std::string_view text);
  const std::string* text_;
};

}  // namespace engine
