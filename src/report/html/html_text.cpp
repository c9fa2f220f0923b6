/*
 * Replaces the characters that HTML gives a meaning with entities, byte by byte.
 */
#include "report/html/html_text.hpp"

namespace palbrex::report {

// Text already escaped would be escaped again, so each text should pass through just once.
std::string html_escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace palbrex::report
