#pragma once
// What the device commands share with the commands on the device image (status, send
// --changed, backups): a connected session of the tool, given to a piece of work.

#include <functional>

#include "cli/commands.h"
#include "device/device_link.h"

namespace krvtool {

// Chooses the devices of --in and --out, reads the device information (as "Connect to
// KRV ..." does) and runs `work` on the link: its exit code, or the code after the
// message when the device could not be reached. No progress display.
int WithConnectedDevice(const char* command, const Options& o,
                        const std::function<int(krv::DeviceLink&)>& work);

// `send --changed` on a connected link with the library loaded and checked: Download
// changes (everything when the device has no image yet, after saying so), then one line
// on stdout with what went. `outcome` gives the transfer's exit code.
int SendChanges(krv::DeviceLink& link, const std::function<int()>& outcome);

}  // namespace krvtool
