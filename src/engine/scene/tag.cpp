// The process's tag texts.
#include "engine/scene/tag.h"

#include <mutex>
#include <ostream>
#include <set>

namespace engine {

namespace {
struct Texts {
  std::mutex lock;
  // A node per text: a text's address never changes. Ordered with a transparent comparison,
  // so that a look-up by string_view makes no string.
  std::set<std::string, std::less<>> all;
};
// Never destroyed: objects freed during static destruction still read their tags.
Texts& TheTexts() {
  static Texts* texts = new Texts;
  return *texts;
}
}  // namespace

const std::string* Tag::Untagged() {
  static const std::string* const untagged = Intern("Untagged");
  return untagged;
}

const std::string* Tag::Intern(std::string_view text) {
  Texts& t = TheTexts();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.all.find(text);
  if (it == t.all.end()) it = t.all.emplace(text).first;
  return &*it;
}

std::ostream& operator<<(std::ostream& out, const Tag& tag) { return out << tag.str(); }

}  // namespace engine
