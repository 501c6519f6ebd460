#include "app/wx_settings.h"

long WxSettings::ReadInt(const std::string& key, long defaultValue) const {
  if (!m_config) return defaultValue;
  long v = defaultValue;
  return m_config->Read(wxString::FromUTF8(key), &v, defaultValue) ? v : defaultValue;
}

void WxSettings::WriteInt(const std::string& key, long value) {
  if (!m_config) return;
  m_config->Write(wxString::FromUTF8(key), value);
  m_config->Flush();
}

std::string WxSettings::ReadString(const std::string& key, const std::string& defaultValue) const {
  if (!m_config) return defaultValue;
  wxString v;
  if (!m_config->Read(wxString::FromUTF8(key), &v)) return defaultValue;
  return v.utf8_string();
}

void WxSettings::WriteString(const std::string& key, const std::string& value) {
  if (!m_config) return;
  m_config->Write(wxString::FromUTF8(key), wxString::FromUTF8(value));
  m_config->Flush();
}
