#pragma once
// The settings seam on the application's wxConfig. Every write is committed at once, so
// a key mirrors the control the moment the user changes it.

#include <wx/config.h>

#include "model/settings.h"

class WxSettings : public krv::Settings {
 public:
  explicit WxSettings(wxConfigBase* config = nullptr) : m_config(config) {}
  // `file`: where every write saves the whole store (through a link there, replacing the
  // file it points to); empty for a store kept in memory, or one the toolkit saves itself.
  void SetConfig(wxConfigBase* config, const std::string& file = "");

  long ReadInt(const std::string& key, long defaultValue) const override;
  void WriteInt(const std::string& key, long value) override;
  std::string ReadString(const std::string& key, const std::string& defaultValue) const override;
  void WriteString(const std::string& key, const std::string& value) override;

 private:
  // Commits the store after a write.
  void Commit();

  wxConfigBase* m_config;
  std::string m_file;
  std::string m_saved;              // the store's text as the file last held it
  bool m_writeFailureTold = false;  // a failed save is said once per run
};
