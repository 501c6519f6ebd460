#pragma once
// The user's operations on the device: connect, keep the device's group in step, and
// upload (device to computer) or download (computer to device) the selected controls,
// all controls of the group range, or the global and realtime parameters.
//
// Every transfer runs in a common frame: the busy state around it, the ports opened
// (output, then input) and closed again on every path, the gauge prepared and reset, the
// cancel flag cleared at both ends. The clock of the link must report the link state's
// cancelRequested as its cancel flag, so that Cancel also ends a running wait.
//
// One program at a time: every operation holds the device's lock while it talks to the
// device (device/device_lock.h; kept in the image's state folder, by serial, or by port
// while connecting). When another program holds it, the operation does nothing but report
// kDeviceBusyText ("KRV MIDI Error") as its failure.
//
// One fault, one report: the first failure of an operation (a failed exchange, a refused
// frame, a port error, an input that cannot be drained) is reported once and ends the
// operation as Cancel would, the "all" transfers' second part included; the link state
// keeps it (`failed`, `firstFailure`) until the next operation starts.

#include <string>
#include <vector>

#include "device/device_image.h"
#include "device/device_link.h"

namespace krv {

// Reads the device information; on success fills the five device fields and the
// versions, writes Offline_Fw_Version and Offline_Hw_Version, and sets `connected`.
// A failed exchange is reported ("KRV MIDI Error") and leaves the device unconnected.
// On success the status line names the device and its serial (ConnectedStatusText); a
// unit other than the one that answered through the same MIDI devices before is told of
// in an "Info" box (AnotherUnitText).
void ConnectDevice(DeviceLink& link);
std::string ConnectedStatusText(const std::string& name, const std::string& serial, Version fw);
std::string AnotherUnitText(const std::string& name, const std::string& serial,
                            const std::string& before);
// Sends the group selection (address 7) for currentGroup; no answer is awaited.
void SelectDeviceGroup(DeviceLink& link);
// The main window's group changed (currentGroup is already the new one): with
// SyncGroups ticked and a device connected, SelectDeviceGroup.
void SyncDeviceGroup(DeviceLink& link);

// Per control, on currentControl in currentGroup, inside a running transfer.
// DownloadControl: 0, or 254 (reported "Invalid request") when a builder refused the
// record or LCD text; a failed exchange is reported once and still gives 0.
int DownloadControl(DeviceLink& link, bool showProgress, bool lcdAllowed);
// UploadControl: the check code of the control after the upload, or 254 (reported
// "Invalid request") when a request was refused. A time-out (an invalid answer is never
// taken, so it ends in one too) leaves the record and text as they were and is reported
// as the operation's failure; the result is then 0.
int UploadControl(DeviceLink& link, bool showProgress, bool lcdAllowed);

// The selection list, or the globals when the editor shows a global page.
void DownloadSelected(DeviceLink& link);
// An undo step ("Upload selected") when the device's data changed the library.
void UploadSelected(DeviceLink& link);
// Every control of the group range, after asking whether the globals go too. One undo
// step ("Upload All") for the globals and the controls together.
void UploadAll(DeviceLink& link);
// Before it overwrites the device: with an image of the connected device, that image is
// kept as a dated backup; without one, the device may first be read whole into a backup
// (TransferOptions::readFirst; the editor asks). Cancelling that reading cancels this.
void DownloadAll(DeviceLink& link);

// Download changes: only the records, LCD texts, group names and global addresses in
// which the library differs from the image of the connected device (or that the image
// does not know), with Download All's group range, preferences, check (of every control
// that goes, before the first frame), progress and Cancel; the image is kept as a backup
// first. Returns the number of items planned (0: nothing to send, said in an "Info" box),
// kChangesFailedCheck when a control failed the check (reported; nothing sent), or
// kNoDeviceImage when there is no image of the device: that is said and Download All
// offered instead.
constexpr int kNoDeviceImage = -1;
constexpr int kChangesFailedCheck = -2;
constexpr int kDeviceBusy = -3;  // another program's transfer holds the device (reported)
// `plan`, when given, receives the items planned.
int DownloadChanges(DeviceLink& link, std::vector<ImageItem>* plan = nullptr);
extern const char* const kDeviceBusyText;
extern const char* const kReadFirstQuestionStart;  // + serial + kReadFirstQuestionEnd
extern const char* const kReadFirstQuestionEnd;
extern const char* const kNoImageQuestionStart;  // + serial + kNoImageQuestionEnd
extern const char* const kNoImageQuestionEnd;
extern const char* const kNothingChangedText;

// Where "Restore device backup" opens its file dialog: the connected device's backups,
// else the folder of every device's, as far as they exist.
std::string BackupFolderToOffer(const LinkState& state);
// The globals, group names and user curves; inside a running transfer. The device
// answers no global write: every address sent is then read back (twice, as an upload
// reads it), and the image of the device takes only what it holds as sent. The first
// address it did not keep fails the transfer with kGlobalNotKeptText and the difference
// as verify shows it ('group 2: name: "Drums" -> "Group 02      "').
void DownloadGlobals(DeviceLink& link);
extern const char* const kGlobalNotKeptText;
// Every address is read twice and taken only when both answers agree and hold values
// the device can have (else "Invalid answer received"); the library takes all of them
// at once, after the last address, so a failure leaves its globals, names and curves
// as they were.
void UploadGlobals(DeviceLink& link);
// What a display of a whole "all" transfer counts: the frames of the globals for a
// firmware (an upload reads every address twice), and the controls of a group range (the
// 67 of group 0 with the transport buttons, 62 for each further group).
int GlobalTransferFrames(Version firmware, bool upload);
int AllTransferControls(int firstGroup, int lastGroup);
// The "Info" question of the "all" transfers; true when the user answered Yes.
bool AskGlobals(DeviceLink& link, bool upload);
// The editor's Cancel button.
void CancelTransfer(DeviceLink& link);

}  // namespace krv
