/*
 * Finds one embedded object in a page's HTML text and copies out its size and params.
 * FindEmbeddedObject first refuses text by its length and by the counts CountTags takes, and only
 * then lets Gumbo build a tree. It walks that tree in document order and hands the first matching
 * node to CollectParams. The views Attribute returns point into the tree, so whatever is kept is
 * converted before the tree is destroyed on return.
 */
#include "control/ControlPage.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>

#include "platform/TextUnits.h"

namespace varnel {

namespace {

// What the parser's cost grows with: start tags (nesting) and the words
// inside each tag (it checks every attribute against the tag's others).
// Words inside quoted values count too, which only errs on the safe side.
struct TagCounts {
  size_t tags = 0;
  size_t words = 0;
  size_t mostWordsInATag = 0;
};

// A single pass without a tree: '<' and a letter open a tag, so end tags and comments are not
// counted. A word starts where a character follows a separator; the tag's own name follows '<' and
// is left out. For <param name="a" value="b"> the words are name, a, value and b: four for two
// attributes.
TagCounts CountTags(std::string_view html) {
  TagCounts counts;
  auto separator = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '/' || c == '"' || c == '\'';
  };
  bool inTag = false;
  size_t words = 0;
  for (size_t i = 0; i < html.size(); ++i) {
    const char c = html[i];
    if (!inTag) {
      if (c == '<' && i + 1 < html.size() && std::isalpha(static_cast<unsigned char>(html[i + 1]))) {
        inTag = true;
        words = 0;
        ++counts.tags;
      }
      continue;
    }
    if (c == '>') {
      inTag = false;
      continue;
    }
    // i is at least 1 here, since inTag is only set at an earlier character, so html[i - 1]
    // exists.
    if (!separator(c) && c != '=' && separator(html[i - 1])) {
      ++words;
      ++counts.words;
      counts.mostWordsInATag = std::max(counts.mostWordsInATag, words);
    }
  }
  return counts;
}

// A missing attribute and an empty one both come back as an empty view. The view lives only as
// long as the parser's output.
std::string_view Attribute(const GumboElement& element, const char* name) {
  const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, name);
  return attribute && attribute->value ? std::string_view(attribute->value) : std::string_view{};
}

// Only text is lowered, so prefix must be given in lower case.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Nothing when the attribute is missing, lacks the prefix or holds no readable id; an empty
// optional never equals the class searched for. The 6 is the length of "clsid:".
std::optional<CLSID> ClassIdOf(const GumboElement& object) {
  std::string_view classid = Trimmed(Attribute(object, "classid"));
  if (!StartsWithIgnoringCase(classid, "clsid:")) return std::nullopt;
  return ParseGuid(Trimmed(classid.substr(6)));
}

// "320" or "320px"; a percentage or anything else is no size of ours.
std::optional<int32_t> Pixels(std::string_view text) {
  text = Trimmed(text);
  if (text.size() > 2 && text.substr(text.size() - 2) == "px") text.remove_suffix(2);
  int32_t value = 0;
  // The whole text must be consumed: "50%" stops at the '%' and gives nothing, as does "320 px",
  // whose space is left over once the unit is cut. Numbers too large for int32_t come back as an
  // error.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value <= 0 || value > kMaxObjectPixels)
    return std::nullopt;
  return value;
}

// The <param> elements below the object, in document order; walked without
// recursion, whatever the page's depth.
void CollectParams(const GumboNode& object, EmbeddedObject& out) {
  std::vector<const GumboNode*> pending{&object};
  while (!pending.empty()) {
    const GumboNode* node = pending.back();
    pending.pop_back();
    if (node->type != GUMBO_NODE_ELEMENT) continue;
    const GumboElement& element = node->v.element;
    if (node != &object && element.tag == GUMBO_TAG_PARAM) {
      std::string_view name = Attribute(element, "name");
      // A param without a name is dropped; one without a value is kept with an empty text, and
      // repeated names are all kept.
      if (!name.empty()) out.params.emplace_back(ToUtf16(name), ToUtf16(Attribute(element, "value")));
    }
    // Pushed last to first, so that the first child is popped next and its descendants come before
    // its siblings. This is what keeps the params in page order.
    for (unsigned i = element.children.length; i > 0; --i)
      pending.push_back(static_cast<const GumboNode*>(element.children.data[i - 1]));
  }
}

// The output must be freed with the allocator that made it. Parsing uses a copy of the default
// options with only max_errors changed, so the defaults fit here.
struct OutputDeleter {
  void operator()(GumboOutput* output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};

}  // namespace

Result<EmbeddedObject> FindEmbeddedObject(std::string_view html, const CLSID& clsid) {
  if (html.size() > kMaxPageBytes) return Error{ErrorKind::TooLarge, "the page is larger than a backup's page can be"};
  const TagCounts counts = CountTags(html);
  if (counts.tags > kMaxPageTags)
    return Error{ErrorKind::TooLarge, "the page has more tags than a backup's page can have"};
  if (counts.words > kMaxPageAttributes || counts.mostWordsInATag > kMaxTagAttributes)
    return Error{ErrorKind::TooLarge, "the page has more attributes than a backup's page can have"};
  GumboOptions options = kGumboDefaultOptions;
  // No parse errors are recorded, as nothing here reads them.
  options.max_errors = 0;
  std::unique_ptr<GumboOutput, OutputDeleter> output(gumbo_parse_with_options(&options, html.data(), html.size()));
  if (!output) return Error{ErrorKind::Malformed, "the page cannot be read"};

  std::vector<const GumboNode*> pending{output->root};
  while (!pending.empty()) {
    const GumboNode* node = pending.back();
    pending.pop_back();
    // v is a union, so element may be read only after this check.
    if (node->type != GUMBO_NODE_ELEMENT) continue;
    const GumboElement& element = node->v.element;
    if (element.tag == GUMBO_TAG_OBJECT && ClassIdOf(element) == clsid) {
      EmbeddedObject object{clsid, Pixels(Attribute(element, "width")), Pixels(Attribute(element, "height")), {}};
      // Each side may pass its own bound and the area still fail: 4096 x 4096 is 16777216 pixels,
      // above the 8847360 allowed. Both sides are then dropped, never just one.
      if (object.width && object.height && int64_t{*object.width} * *object.height > kMaxObjectArea)
        object.width = object.height = std::nullopt;
      CollectParams(*node, object);
      return object;
    }
    for (unsigned i = element.children.length; i > 0; --i)
      pending.push_back(static_cast<const GumboNode*>(element.children.data[i - 1]));
  }
  return Error{ErrorKind::NotFound, "the page embeds no player control"};
}

}  // namespace varnel
