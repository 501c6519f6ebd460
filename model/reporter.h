#pragma once
// The message-box seam: the core reports every failure, notice and question through it.
// The editor shows a modal wxMessageBox, the tool prints "CAPTION: TEXT" on stderr, and
// tests record the calls and answer from a script.
//
// Every message says what kind it is, and a check failure where it broke, so that nobody
// needs to read a caption or a text to know what happened: the text and the caption are
// what the user sees, nothing else.

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace krv {

// The caption of questions and notices.
constexpr const char* kInfoCaption = "Info";

// SaveDiscardCancel: the question before a command that would drop unsaved changes, with
// the buttons "Save" (answered Yes), "Discard" (No) and "Cancel".
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, SaveDiscardCancel };
enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageAnswer { Ok, Cancel, Yes, No };

enum class MessageKind {
  Information,    // a notice: nothing failed
  Question,       // the answer decides what happens next
  CheckFailure,   // a rule of the parameter check is broken: checkCode, group, control
  LinkFailure,    // the device did not answer as it should
  MidiFailure,    // the MIDI ports: none there, an error of the MIDI library, data left over
  FileFailure,    // a file could not be read, written or used
  FileLeftAlone,  // something not the program's stands where it keeps a file of its own:
                  // left as it is and said once; the program goes on without the file
  InputFailure,   // something typed or chosen that cannot be used
};

struct Message {
  Message(MessageKind kind_, std::string text_, std::string caption_,
          MessageButtons buttons_ = MessageButtons::Ok, MessageIcon icon_ = MessageIcon::None)
      : kind(kind_),
        text(std::move(text_)),
        caption(std::move(caption_)),
        buttons(buttons_),
        icon(icon_) {}

  MessageKind kind;
  std::string text;
  std::string caption;
  MessageButtons buttons;
  MessageIcon icon;
  // CheckFailure: the broken rule's code. `group` and `control` are where it broke when
  // the rule is one of a control (the text then starts with the place's line), else -1;
  // `rule` is the text without that line.
  int checkCode = 0;
  int group = -1;
  int control = -1;
  std::string rule;

  bool AtControl() const { return kind == MessageKind::CheckFailure && control >= 0; }
};

class Reporter {
 public:
  virtual ~Reporter() = default;
  virtual MessageAnswer Report(const Message& message) = 0;
};

// The answer a question gets when nobody is there to click: Yes for Yes/No, Cancel for
// Save/Discard/Cancel (nothing written, nothing dropped), else Ok.
inline MessageAnswer DefaultAnswer(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
      return MessageAnswer::Yes;
    case MessageButtons::SaveDiscardCancel:
      return MessageAnswer::Cancel;
    default:
      return MessageAnswer::Ok;
  }
}

// Records every message; answers questions from a queue (DefaultAnswer when it runs dry).
class RecordingReporter : public Reporter {
 public:
  using Message = krv::Message;

  MessageAnswer Report(const Message& message) override {
    messages.push_back(message);
    if (!answers.empty()) {
      const MessageAnswer a = answers.front();
      answers.pop_front();
      return a;
    }
    return DefaultAnswer(message.buttons);
  }

  std::vector<Message> messages;
  std::deque<MessageAnswer> answers;
};

}  // namespace krv
