#pragma once
// The settings seam on the application's wxConfig. Every write is committed at once, so
// a key mirrors the control the moment the user changes it.

#include <wx/config.h>

#include "model/settings.h"

class WxSettings : public krv::Settings {
 public:
  explicit WxSettings(wxConfigBase* config = nullptr) : m_config(config) {}
  void SetConfig(wxConfigBase* config) { m_config = config; }

  long ReadInt(const std::string& key, long defaultValue) const override;
  void WriteInt(const std::string& key, long value) override;
  std::string ReadString(const std::string& key, const std::string& defaultValue) const override;
  void WriteString(const std::string& key, const std::string& value) override;

 private:
  wxConfigBase* m_config;
};
