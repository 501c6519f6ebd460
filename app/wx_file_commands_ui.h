#pragma once
// The file commands' window side: wxFileDialog, the busy cursor and the refreshes.

#include "files/file_commands.h"

class WxFileCommandsUi : public krv::FileCommandsUi {
 public:
  bool ChooseFile(const krv::FileDialogRequest& request, std::string& path) override;
  void SetBusy(bool busy) override;
  void ShowFileName() override;
  void EnableLibraryButtons() override;
  void UpdateTitle() override;
  void ShowGlobalParameters() override;
};
