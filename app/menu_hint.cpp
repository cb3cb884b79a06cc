/*
 * Turns every "|" and "!" into a blank and collapses each run of blanks to one.
 */
#include "app/menu_hint.h"

std::string NormalizeHint(std::string_view hint) {
  std::string out;
  for (char c : hint) {
    if (c == '|' || c == '!') c = ' ';
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}
