/*
 * Table tests of the web-address helpers: percent-encoding, whether a string is an http or https
 * address, and whether such an address is https or goes to the loopback host.
 */
#include "platform/web_address.h"

#include <gtest/gtest.h>

TEST(WebAddress, UrlEncodeKeepsOnlyUnreservedCharacters) {
  const struct {
    const char* Value;
    const char* Encoded;
  } cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"Tom & Jerry", "Tom%20%26%20Jerry"},
      {"a=b&text=c#d/e?f+g%", "a%3Db%26text%3Dc%23d%2Fe%3Ff%2Bg%25"},
      {"gr\xC3\xB6\xC3\x9F" "er", "gr%C3%B6%C3%9Fer"},  // "größer" in UTF-8
      {"line\r\nbreak", "line%0D%0Abreak"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(UrlEncode(c.Value), c.Encoded);
  }
}

TEST(WebAddress, SchemesAndWhereASecretMayGo) {
  const struct {
    const char* Url;
    bool Web;
    bool SecureOrLoopback;
  } cases[] = {
      {"https://www.pelvanor.com/files/misc/news.txt", true, true},
      {"HTTPS://Example.org", true, true},
      {"http://www.pelvanor.com", true, false},
      {"http://127.0.0.1:8080/bot1:x/sendMessage", true, true},
      {"http://LOCALHOST/x", true, true},
      {"http://[::1]:99/", true, true},
      {"http://127.0.0.1.example.org/", true, false},
      {"http://127.0.0.1@evil.example.org/", true, false},
      {"http://evil.example.org/?127.0.0.1", true, false},
      {"http://", true, false},
      {"http:///path", true, false},
      {"file:///etc/passwd", false, false},
      {"ftp://127.0.0.1/", false, false},
      {"javascript:alert(1)", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Url);
    EXPECT_EQ(IsWebAddress(c.Url), c.Web);
    EXPECT_EQ(IsSecureOrLoopback(c.Url), c.SecureOrLoopback);
  }
}
