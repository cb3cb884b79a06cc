/*
 * Reads and writes the [messaging] keys and the window's fields, decides whether sending is
 * allowed, and builds the request address and the texts to send. MessageRequestUrl checks nothing
 * itself, so callers are expected to test MessagingReady first.
 */
#include "app/developer_messages.h"

#include "platform/ini_file.h"
#include "platform/web_address.h"

MessagingSettings ReadMessagingSettings(const IniFile& ini) {
  // Missing keys read as empty strings, which MessagingReady treats as not set up.
  return {ini.ReadString("messaging", "host", ""), ini.ReadString("messaging", "token", ""),
          ini.ReadString("messaging", "chat", "")};
}

std::string MessagingBaseUrl(const MessagingSettings& settings) {
  return settings.Host.find("://") == std::string::npos ? "https://" + settings.Host : settings.Host;
}

bool MessagingReady(const MessagingSettings& s) {
  if (s.Host.empty() || s.Token.empty() || s.ChatId.empty()) return false;
  // The token goes into the path unencoded, so only characters that need no encoding pass.
  for (char c : s.Token) {
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ':' ||
                         c == '_' || c == '-';
    if (!allowed) return false;
  }
  return IsSecureOrLoopback(MessagingBaseUrl(s));
}

std::string MessageRequestUrl(const MessagingSettings& s, std::string_view text) {
  std::string base = MessagingBaseUrl(s);
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/bot" + s.Token + "/sendMessage?chat_id=" + UrlEncode(s.ChatId) + "&text=" + UrlEncode(text);
}

MessageFields ReadMessageFields(const IniFile& ini) {
  // The e-mail box defaults to "@", as in MessageFields.
  return {ini.ReadString("messaging", "ed1", ""), ini.ReadString("messaging", "ed2", ""),
          ini.ReadString("messaging", "ed3", "@")};
}

bool WriteMessageFields(IniFile& ini, const MessageFields& f) {
  bool ok = ini.WriteString("messaging", "ed1", f.Name);
  // Each write runs even after an earlier one failed, because the call comes before "&& ok". The
  // result is false if any write failed.
  ok = ini.WriteString("messaging", "ed2", f.Company) && ok;
  return ini.WriteString("messaging", "ed3", f.Email) && ok;
}

bool EmailLooksValid(std::string_view email) {
  // Only presence is checked, in any order: "a.b@c" passes.
  return email.find('@') != std::string_view::npos && email.find('.') != std::string_view::npos;
}

std::vector<std::string> MessageTexts(std::string_view programFileName, const MessageFields& f,
                                      const std::vector<std::string>& messageLines) {
  std::vector<std::string> texts{std::string(programFileName)};
  for (const std::string* field : {&f.Name, &f.Company})
    if (!field->empty()) texts.push_back(*field);
  // The e-mail is always sent, even when empty.
  texts.push_back(f.Email);
  for (const std::string& line : messageLines)
    if (!line.empty()) texts.push_back(line);
  return texts;
}
