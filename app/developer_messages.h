#pragma once
// "Send message to us": the user's name, company, e-mail and message lines go to the developers'
// chat through a messaging service's bot interface, one GET per text. The service's address, the
// bot token and the chat identifier are settings ([messaging] host, token, chat), empty by default:
// without them nothing is sent.

#include <string>
#include <string_view>
#include <vector>

class IniFile;

struct MessagingSettings {
  std::string Host;    // [messaging] host: "https://..." (a bare host name means https) or a loopback http address
  std::string Token;   // [messaging] token: the bot token
  std::string ChatId;  // [messaging] chat: the chat identifier
};

MessagingSettings ReadMessagingSettings(const IniFile& ini);

// The service's base address: Host, with "https://" put in front of a bare host name.
std::string MessagingBaseUrl(const MessagingSettings& settings);

// True when all three are set, the token holds only letters, digits, ":", "_" and "-", and the
// address is https (or this machine's loopback), so the token never travels in clear.
bool MessagingReady(const MessagingSettings& settings);

inline constexpr const char* MessagingNotSetUpText =
    "Messaging is not set up: give the keys host, token and chat of section [messaging] in the settings file.";
inline constexpr const char* NoEmailText = "No email!";

// The request address sending one text: base + "/bot" + token + "/sendMessage?chat_id=" + chat +
// "&text=" + text, chat and text URL-encoded (text in UTF-8).
std::string MessageRequestUrl(const MessagingSettings& settings, std::string_view text);

// The three boxes of the window, kept as [messaging] ed1, ed2, ed3.
struct MessageFields {
  std::string Name;
  std::string Company;
  std::string Email = "@";
};
MessageFields ReadMessageFields(const IniFile& ini);
bool WriteMessageFields(IniFile& ini, const MessageFields& fields);

// An e-mail address needs an "@" and a ".".
bool EmailLooksValid(std::string_view email);

// The texts to send, in order: the program's file name, the name and the company when not empty,
// the e-mail, then every non-empty line of the message.
std::vector<std::string> MessageTexts(std::string_view programFileName, const MessageFields& fields,
                                      const std::vector<std::string>& messageLines);
