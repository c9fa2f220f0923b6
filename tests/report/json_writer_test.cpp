// The JSON writer: strings escaped as RFC 8259 asks, and the layout of a
// nested document.

#include "report/json/json_writer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace palbrex::report {
namespace {

TEST(JsonString, EscapesQuotesBackslashesAndControlCharactersOnly) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"surf.dat", R"("surf.dat")"},
      {R"(a "b" c\d)", R"("a \"b\" c\\d")"},
      {"tab\there\nnew\rcr\bbs\fff", R"("tab\there\nnew\rcr\bbs\fff")"},
      {std::string("nul\0x", 5), R"("nul\u0000x")"},
      {"\x1f\x7f/", "\"\\u001F\x7f/\""},  // DEL and the solidus need no escape
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\xa7", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\xa7\""},  // UTF-8 kept
      // Bytes that are not UTF-8 (Latin-1 names, a cut sequence, an overlong
      // form, a surrogate) become the characters of their numbers.
      {"caf\xe9", R"("caf\u00E9")"},
      {"\xe2\x82", R"("\u00E2\u0082")"},
      {"\xc0\xaf", R"("\u00C0\u00AF")"},
      {"\xed\xa0\x80", R"("\u00ED\u00A0\u0080")"},
      {"\xf4\x90\x80\x80", R"("\u00F4\u0090\u0080\u0080")"},
  };
  for (const auto& [text, json] : rows) EXPECT_EQ(json_string(text), json) << text;
}

TEST(JsonWriter, TwoBlanksALevelEachMemberOnALineAndEmptyContainersClosed) {
  std::string text;
  JsonWriter json([&](std::string_view piece) { text += piece; });
  json.begin_object();
  json.key("name");
  json.string("x");
  json.key("list");
  json.begin_array();
  json.integer(-3);
  json.number("87.3");
  json.begin_object();
  json.end_object();
  json.end_array();
  json.key("none");
  json.begin_array();
  json.end_array();
  json.key("flags");
  json.begin_object();
  json.key("yes");
  json.boolean(true);
  json.key("no");
  json.boolean(false);
  json.key("nothing");
  json.null();
  json.end_object();
  json.end_object();
  json.finish();
  EXPECT_EQ(text,
            "{\n"
            "  \"name\": \"x\",\n"
            "  \"list\": [\n"
            "    -3,\n"
            "    87.3,\n"
            "    {}\n"
            "  ],\n"
            "  \"none\": [],\n"
            "  \"flags\": {\n"
            "    \"yes\": true,\n"
            "    \"no\": false,\n"
            "    \"nothing\": null\n"
            "  }\n"
            "}\n");
}

}  // namespace
}  // namespace palbrex::report
