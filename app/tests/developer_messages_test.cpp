/*
 * Checks the helpers that build, address and configure messages to the developer. The tests cover
 * which texts are sent and in what order, how the request address is built and percent-encoded,
 * when sending is allowed, and how fields and settings round-trip through the settings file.
 */
#include "app/developer_messages.h"
#include "platform/ini_file.h"
#include "../../platform/tests/temp_folder.h"

#include <gtest/gtest.h>

TEST(DeveloperMessages, TextsInOrderWithoutEmptyOnes) {
  MessageFields f{"", "", "a@b.c"};
  // Texts are sent as the program name, then the non-empty name, company and email in that order,
  // then the non-empty message lines; empty entries are skipped rather than sent as blanks.
  EXPECT_EQ(MessageTexts("Pelvanor", f, {"Hello"}), (std::vector<std::string>{"Pelvanor", "a@b.c", "Hello"}));
  f = {"Ann", "Geo Ltd", "ann@geo.example"};
  EXPECT_EQ(MessageTexts("Pelvanor", f, {"one", "", "two"}),
            (std::vector<std::string>{"Pelvanor", "Ann", "Geo Ltd", "ann@geo.example", "one", "two"}));
  // An address must contain an @ sign and more than that sign alone.
  for (const char* bad : {"@", "ann.example", ""}) EXPECT_FALSE(EmailLooksValid(bad)) << bad;
  EXPECT_TRUE(EmailLooksValid("ann@geo.example"));
}

TEST(DeveloperMessages, RequestAddressEncodesTheText) {
  MessagingSettings s{"https://api.chat.example/", "518204736:Abc-d_e", "-715260384"};
  EXPECT_EQ(MessageRequestUrl(s, "Tom & Jerry=friends?"),
            "https://api.chat.example/bot518204736:Abc-d_e/sendMessage?chat_id=-715260384&text=Tom%20%26%20Jerry%3Dfriends%3F");
  s.Host = "api.chat.example";
  EXPECT_EQ(MessageRequestUrl(s, "x"), "https://api.chat.example/bot518204736:Abc-d_e/sendMessage?chat_id=-715260384&text=x");
}

TEST(DeveloperMessages, ReadyOnlyWithAllThreeAndASafeAddress) {
  const struct {
    const char* Name;
    MessagingSettings Settings;
    bool Ready;
  } cases[] = {
      {"nothing set (the default)", {}, false},
      {"no token", {"https://api.chat.example", "", "-1"}, false},
      {"no chat", {"https://api.chat.example", "1:a", ""}, false},
      {"https", {"https://api.chat.example", "1:a", "-1"}, true},
      {"bare host name means https", {"api.chat.example", "1:a", "-1"}, true},
      {"plain http elsewhere", {"http://api.chat.example", "1:a", "-1"}, false},
      {"loopback", {"http://127.0.0.1:8080", "1:a", "-1"}, true},
      {"token with a path step", {"https://api.chat.example", "1:a/../x", "-1"}, false},
  };
  // Sending is ready only when host, token and chat are all set. Plain http is refused except on
  // the loopback address, and a token holding a path step is refused.
  for (const auto& c : cases) EXPECT_EQ(MessagingReady(c.Settings), c.Ready) << c.Name;
}

TEST(DeveloperMessages, SettingsAndFieldsInTheSettingsFile) {
  TempFolder folder;
  IniFile ini(folder.File("Pelvanor.in"));
  // A new settings file has no messaging settings, and the fields default to an empty name and "@"
  // as the email.
  const MessagingSettings none = ReadMessagingSettings(ini);
  EXPECT_TRUE(none.Host.empty() && none.Token.empty() && none.ChatId.empty());
  const MessageFields defaults = ReadMessageFields(ini);
  EXPECT_EQ(defaults.Name, "");
  EXPECT_EQ(defaults.Email, "@");
  ASSERT_TRUE(WriteMessageFields(ini, {"Ann", "Geo", "ann@geo.example"}));
  // The three fields are stored under the keys ed1 to ed3 of the messaging section; host, token
  // and chat are separate keys in the same section.
  EXPECT_EQ(ini.ReadSection("messaging"), (std::vector<std::string>{"ed1", "ed2", "ed3"}));
  EXPECT_EQ(ReadMessageFields(ini).Company, "Geo");
  ini.WriteString("messaging", "host", "https://api.chat.example");
  ini.WriteString("messaging", "token", "1:a");
  ini.WriteString("messaging", "chat", "-1");
  EXPECT_TRUE(MessagingReady(ReadMessagingSettings(ini)));
}
