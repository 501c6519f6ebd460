#pragma once
// The settings seam on the application's wxConfig. Every write is committed at once, so
// a key mirrors the control the moment the user changes it: the store's new text goes to
// its file at once, written beside the window (SettingsFileWriter).

#include <wx/config.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "model/settings.h"

// Writes the settings file on a thread of its own. A write waits for the disk (the file is
// flushed to it, 5 to 40 ms), and the editor stores the current control each time it
// changes, up to every few milliseconds while it follows the device: on the window's
// thread a click or the next message would wait for each write. Texts handed over are
// written in order; one that comes while a write runs replaces the one still waiting.
class SettingsFileWriter {
 public:
  SettingsFileWriter() = default;
  // Waits for what is handed over, then ends the thread.
  ~SettingsFileWriter();
  SettingsFileWriter(const SettingsFileWriter&) = delete;
  SettingsFileWriter& operator=(const SettingsFileWriter&) = delete;

  void Write(const std::string& path, std::string text);
  // Waits until every text handed over is on disk.
  void Flush();
  // The errno of a write that failed since the last call, 0 when none did.
  int TakeError();

 private:
  void Run();

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::optional<std::pair<std::string, std::string>> m_waiting;  // path, text
  bool m_writing = false;
  bool m_stop = false;
  int m_error = 0;
  std::thread m_thread;
};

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
  // Waits until the file holds every change (for another reader of the file meanwhile).
  void Flush();

 private:
  // Commits the store after a write.
  void Commit();
  // Says a failed write of the file, once per run; the next change writes the whole store
  // again.
  void TellWriteFailure();

  wxConfigBase* m_config;
  std::string m_file;
  std::string m_saved;              // the store's text as last handed to the file's writer
  bool m_writeFailureTold = false;  // a failed save is said once per run
  SettingsFileWriter m_writer;
};
