#pragma once
// The message-box seam: the core reports every failure, notice and question through it.
// The editor shows a modal wxMessageBox, the tool prints "CAPTION: TEXT" on stderr, and
// tests record the calls and answer from a script.

#include <deque>
#include <string>
#include <vector>

namespace krv {

// The caption of questions and notices.
constexpr const char* kInfoCaption = "Info";

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageAnswer { Ok, Cancel, Yes, No };

class Reporter {
 public:
  virtual ~Reporter() = default;
  virtual MessageAnswer Show(const std::string& text, const std::string& caption,
                             MessageButtons buttons = MessageButtons::Ok,
                             MessageIcon icon = MessageIcon::None) = 0;
};

// Records every message; answers questions from a queue (Ok/Yes when it runs dry).
class RecordingReporter : public Reporter {
 public:
  struct Message {
    std::string text;
    std::string caption;
    MessageButtons buttons;
    MessageIcon icon;
  };

  MessageAnswer Show(const std::string& text, const std::string& caption, MessageButtons buttons,
                     MessageIcon icon) override {
    messages.push_back({text, caption, buttons, icon});
    if (!answers.empty()) {
      const MessageAnswer a = answers.front();
      answers.pop_front();
      return a;
    }
    return buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel
               ? MessageAnswer::Yes
               : MessageAnswer::Ok;
  }

  std::vector<Message> messages;
  std::deque<MessageAnswer> answers;
};

}  // namespace krv
