#pragma once
// Web addresses: the schemes the web layer accepts, where a secret may be sent, and the encoding
// of values put into an address. Pure functions, thread-safe.

#include <string>
#include <string_view>

// True when url starts with "http://" or "https://" (letters in any case): the only addresses the
// web layer requests and the program hands to the desktop.
bool IsWebAddress(std::string_view url);

// True when a key or token may travel in url: an "https://" address, or an "http://" address of
// this machine (127.0.0.1, localhost or [::1]), which never leaves it.
bool IsSecureOrLoopback(std::string_view url);

// The value with every byte other than the unreserved ASCII letters, digits and "-._~" written as
// "%XX" (upper-case hex), so a value never adds a parameter ("&", "="), a fragment ("#") or a path
// step ("/") to the address. Non-ASCII text is expected in UTF-8 and is encoded byte by byte.
std::string UrlEncode(std::string_view value);
