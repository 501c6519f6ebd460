// krvtool monitor: what arrives on a MIDI input, one line a message, with its meaning and
// the controls of a library that send it, as the editor's MIDI monitor shows it.

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/commands.h"
#include "cli/device_session.h"
#include "cli/session.h"
#include "device/listening_port.h"
#include "device/midi_monitor.h"
#include "model/control_names.h"
#include "model/midi_message.h"

namespace krvtool {
namespace {

// A message and the controls of the library's groups that send it (group, control).
void PrintEntry(const krv::ReceivedMessage& m, const std::vector<std::pair<int, int>>& senders,
                int64_t startUs, bool json) {
  if (json) {
    nlohmann::json line = {{"time", static_cast<double>((m.timeUs - startUs) / 1000) / 1000.0},
                           {"bytes", ToHex(m.bytes.data(), m.bytes.size())},
                           {"length", m.length},
                           {"meaning", krv::MonitorMeaningText(m)}};
    // The message's parts, those it has: a script picks .number without reading the bytes.
    const krv::MessageParts parts = krv::PartsOfMessage(m.bytes.data(), m.bytes.size());
    line["type"] = parts.type;
    if (parts.channel >= 0) line["channel"] = parts.channel;
    if (parts.number >= 0) line["number"] = parts.number;
    if (parts.value >= 0) line["value"] = parts.value;
    nlohmann::json controls = nlohmann::json::array();
    for (const auto& [g, c] : senders)
      controls.push_back({{"group", g}, {"control", c}, {"name", krv::ControlName(c)}});
    line["controls"] = controls;
    std::printf("%s\n", line.dump().c_str());
  } else {
    // "group 2: Knob 0; group 3: Knob 0; Knob 1": each group named once, before its controls.
    std::string controls;
    for (size_t i = 0; i < senders.size();) {
      const int g = senders[i].first;
      std::vector<int> of;
      for (; i < senders.size() && senders[i].first == g; ++i) of.push_back(senders[i].second);
      controls += (controls.empty() ? "" : "; ") + ("group " + std::to_string(g) + ": ") +
                  krv::MonitorControlsText(of);
    }
    std::printf("%s\t%s\t%s\t%s\n", krv::MonitorTimeText(m.timeUs, startUs).c_str(),
                krv::MonitorBytesText(m).c_str(), krv::MonitorMeaningText(m).c_str(),
                controls.c_str());
  }
  std::fflush(stdout);  // a line as it comes, also into a pipe
}

// Seconds as digits with at most six after a point ("2", "0.5", ".25"), from 0.001 to
// one day, in microseconds.
bool ParseSeconds(const std::string& text, int64_t& us) {
  const auto point = text.find('.');
  const std::string whole = text.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  if ((whole.empty() && fraction.empty()) || whole.size() > 5 || fraction.size() > 6 ||
      whole.find_first_not_of("0123456789") != std::string::npos ||
      fraction.find_first_not_of("0123456789") != std::string::npos)
    return false;
  fraction.resize(6, '0');
  us = (whole.empty() ? 0 : std::stoll(whole)) * 1000000 + std::stoll(fraction);
  return us >= 1000 && us <= int64_t{86400} * 1000000;
}

int RunMonitor(const Args& args) {
  Options o;
  if (!ParseOptions("monitor", args,
                    {{"--in", true},
                     {"--library", true},
                     {"--group", true},
                     {"--json", false},
                     {"--count", true},
                     {"--timeout", true}},
                    0, 0, o))
    return kExitUsage;
  long count = 0;
  int64_t timeoutUs = 0;
  std::vector<int> groups = {0};
  if (o.Has("--group")) {
    if (!o.Has("--library")) return UsageError("monitor", "--group needs --library");
    if (!GroupSetOption("monitor", o, groups, "--group")) return kExitUsage;
  }
  if (const std::string* c = o.Value("--count"))
    if (!ParseInt(*c, 1, 1000000000, count))
      return UsageError("monitor", "--count " + *c + ": not a number of messages (1 or more)");
  if (const std::string* t = o.Value("--timeout"))
    if (!ParseSeconds(*t, timeoutUs))
      return UsageError("monitor",
                        "--timeout " + *t + ": not a number of seconds (0.001 to 86400)");

  Session file;
  const bool withLibrary = o.Has("--library");
  if (withLibrary && !file.Read(*o.Value("--library"))) return kExitFailure;

  DeviceSession s("monitor");
  s.progress.enabled = false;
  ListDevices(s);
  if (s.devices.in.Empty()) return Fail("No MIDI In device detected");
  const int chosen = ChooseDevice("monitor", "--in", "In", s.devices.in, o.Value("--in"));
  if (chosen != kExitOk) return chosen;

  const std::string name = s.devices.in.ChosenName();
  if (!s.devices.in.missing.empty()) return Fail(krv::NotConnectedText("In", name));
  krv::ListeningPort port(s.system.Port(), s.clock);
  const int opened = port.StartListening(s.devices.in.DeviceId());
  if (opened < 0) return Fail("cannot listen to " + name + ": " + port.ErrorText(opened));

  const int64_t startUs = s.clock.NowUs();
  const int64_t endUs = timeoutUs > 0 ? startUs + timeoutUs : INT64_MAX;
  long heard = 0;
  int64_t nextLookUs = 0;
  std::vector<krv::ReceivedMessage> messages;
  // Until Ctrl-C, the count or the time is reached; a message read is printed at once.
  while (!Interrupted() && (count == 0 || heard < count) && s.clock.NowUs() < endUs) {
    messages.clear();
    if (port.ReadMessages(messages) == 0) {
      if (port.TakeGoneNews()) s.console.Line("krvtool: " + krv::ListeningGoneText(name));
      // A device gone is looked for twice a second; listening goes on when it is back.
      if (port.Gone() && s.clock.NowUs() >= nextLookUs) {
        nextLookUs = s.clock.NowUs() + 500000;
        if (krv::ResumeWhenBack(s.link, port))
          s.console.Line("krvtool: " + krv::ListeningBackText(name));
      }
      s.clock.SleepMs(1);
      continue;
    }
    for (krv::ReceivedMessage& m : messages) {
      if (count > 0 && heard >= count) break;
      // The controls of each group asked for; a transport button once, whatever the group.
      std::vector<std::pair<int, int>> senders;
      for (int g : withLibrary ? groups : std::vector<int>{}) {
        const krv::MonitorEntry e =
            krv::HearMessage(m, &file.library, g, file.editor.firmwareVersion);
        for (int c : e.controls)
          if (!krv::IsTransportControl(c) || g == groups.front()) senders.emplace_back(g, c);
      }
      PrintEntry(m, senders, startUs, o.Has("--json"));
      ++heard;
    }
  }
  port.StopListening();
  if (!FinishStandardOutput()) return kExitFailure;
  if (count > 0 && heard < count && !Interrupted())
    return Fail("monitor: " + std::to_string(heard) + " of " + std::to_string(count) +
                " messages in " + *o.Value("--timeout") + " s");
  return kExitOk;
}

const Registration kMonitor{
    {"monitor", "[--in DEV] [--library LIB [--group GROUPS]] [--json] [--count N] [--timeout S]",
     "print what arrives on a MIDI input, with its meaning and the controls sending it",
     "  --in DEV              a number of 'device list', a name or a part of one; by default\n"
     "                        the editor's last choice, else the first\n"
     "  --library LIB         name the controls of LIB that send each message\n"
     "  --group GROUPS        in these groups: " +
         GroupSetHelpText() +
         "\n"
         "                        (default 0); the transport buttons in any group\n"
         "  --json                one JSON object a line: time, bytes, length, meaning, type,\n"
         "                        channel, number, value (those the message has), controls\n"
         "  --count N             stop after N messages (exit 1 if --timeout ends it first)\n"
         "  --timeout S           stop after S seconds (fractions too: 0.5)\n"
         "one tab-separated line a message: seconds since the start, the bytes in hexadecimal,\n"
         "the meaning and 'group G: CONTROL'; Ctrl-C ends it (exit 0); with KRV_EMULATOR and\n"
         "KRV_EMULATOR_PLAY set the built-in emulator plays the moves of a file\n",
     "krvtool monitor --in emulator --library my.krv --timeout 2", &RunMonitor}};

}  // namespace
}  // namespace krvtool
