/*
 * WxSettings writes each key into the wxConfig and then commits. With a file set, the whole store
 * is rendered as text and, if it differs from the last text handed over, passed to
 * SettingsFileWriter. That writer's thread writes it while the window goes on. The writer keeps
 * one waiting slot under a mutex, and the condition variable wakes the thread, Flush and the
 * destructor. A failed write returns its errno through TakeError and is warned about once per run.
 */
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
  // Only a wxFileConfig can render itself as text; any other store gives false, and Commit then
  // has the toolkit flush it itself.
  auto* file = dynamic_cast<wxFileConfig*>(config);
  if (!file) return false;
  wxString saved;
  wxStringOutputStream out(&saved, wxConvUTF8);
  if (!file->Save(out, wxConvUTF8)) return false;
  text = saved.utf8_string();
  return true;
}

}  // namespace

SettingsFileWriter::~SettingsFileWriter() {
  {
    const std::lock_guard<std::mutex> guard(m_mutex);
    // Stop is set under the lock, so Run still writes a waiting text before it returns, and the
    // join below waits for that last write.
    m_stop = true;
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void SettingsFileWriter::Write(const std::string& path, std::string text) {
  {
    const std::lock_guard<std::mutex> guard(m_mutex);
    m_waiting.emplace(path, std::move(text));
    // The thread starts with the first text, so a store that is never written starts no thread.
    if (!m_thread.joinable()) m_thread = std::thread(&SettingsFileWriter::Run, this);
  }
  m_changed.notify_all();
}

void SettingsFileWriter::Flush() {
  std::unique_lock<std::mutex> guard(m_mutex);
  m_changed.wait(guard, [this] { return !m_waiting && !m_writing; });
}

int SettingsFileWriter::TakeError() {
  const std::lock_guard<std::mutex> guard(m_mutex);
  const int error = m_error;
  m_error = 0;
  return error;
}

void SettingsFileWriter::Run() {
  std::unique_lock<std::mutex> guard(m_mutex);
  for (;;) {
    // Ends only with nothing left to write.
    m_changed.wait(guard, [this] { return m_waiting || m_stop; });
    if (!m_waiting) return;
    // The slot is emptied and m_writing set while still locked, so Flush keeps waiting through the
    // unlocked write and a new Write fills a fresh slot.
    const std::pair<std::string, std::string> next = std::move(*m_waiting);
    m_waiting.reset();
    m_writing = true;
    guard.unlock();
    const bool written = krv::WriteSettingsText(next.first, next.second);
    // errno is taken at once, before relocking, so no later call can overwrite it.
    const int error = errno;
    guard.lock();
    m_writing = false;
    if (!written) m_error = error;
    m_changed.notify_all();
  }
}

void WxSettings::SetConfig(wxConfigBase* config, const std::string& file) {
  // What the file's writer still holds goes to the file it was meant for.
  Flush();
  m_config = config;
  m_file = file;
  // The new store's text becomes the baseline, so a write that leaves it unchanged writes nothing.
  m_saved.clear();
  if (m_config && !m_file.empty()) StoreText(m_config, m_saved);
}

void WxSettings::Commit() {
  std::string text;
  if (m_file.empty() || !StoreText(m_config, text)) {
    m_config->Flush();
    return;
  }
  TellWriteFailure();
  // A write of the value a key already had changes nothing, and writes nothing.
  if (text == m_saved) return;
  m_saved = text;
  m_writer.Write(m_file, std::move(text));
}

void WxSettings::Flush() {
  m_writer.Flush();
  TellWriteFailure();
}

void WxSettings::TellWriteFailure() {
  const int error = m_writer.TakeError();
  if (error == 0) return;
  // Emptying m_saved makes the next Commit hand over the whole text even if it equals the failed
  // one, so that write is tried again.
  m_saved.clear();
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
