#include "app/wx_settings.h"

#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/sstream.h>

#include <cerrno>
#include <cstring>

#include "model/printable_text.h"
#include "model/settings_file.h"

namespace {

// The whole store as its file holds it; false when the toolkit could not write it out.
bool StoreText(wxConfigBase* config, std::string& text) {
  auto* file = dynamic_cast<wxFileConfig*>(config);
  if (!file) return false;
  wxString saved;
  wxStringOutputStream out(&saved, wxConvUTF8);
  if (!file->Save(out, wxConvUTF8)) return false;
  text = saved.utf8_string();
  return true;
}

}  // namespace

void WxSettings::SetConfig(wxConfigBase* config, const std::string& file) {
  m_config = config;
  m_file = file;
  m_saved.clear();
  if (m_config && !m_file.empty()) StoreText(m_config, m_saved);
}

void WxSettings::Commit() {
  std::string text;
  if (m_file.empty() || !StoreText(m_config, text)) {
    m_config->Flush();
    return;
  }
  // A write of the value a key already had changes nothing, and writes nothing.
  if (text == m_saved) return;
  if (krv::WriteSettingsText(m_file, text)) {
    m_saved = text;
    return;
  }
  const int error = errno;
  if (m_writeFailureTold) return;
  m_writeFailureTold = true;
  wxLogWarning("%s", wxString::FromUTF8("Unable to write " + krv::PrintableText(m_file) + ": " +
                                        std::strerror(error) +
                                        "; the settings are kept until the editor ends"));
}

long WxSettings::ReadInt(const std::string& key, long defaultValue) const {
  if (!m_config) return defaultValue;
  long v = defaultValue;
  return m_config->Read(wxString::FromUTF8(key), &v, defaultValue) ? v : defaultValue;
}

void WxSettings::WriteInt(const std::string& key, long value) {
  if (!m_config) return;
  m_config->Write(wxString::FromUTF8(key), value);
  Commit();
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
  Commit();
}
