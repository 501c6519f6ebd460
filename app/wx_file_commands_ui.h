#pragma once
// The file commands' window side: wxFileDialog, the busy cursor and the refreshes.

#include <functional>

#include "files/file_commands.h"

class KRVMainFrame;
class EditorPanel;

class WxFileCommandsUi : public krv::FileCommandsUi {
 public:
  // The windows it shows in, once they exist; `libraryAccessOpened`: the file state may
  // open Load All and Save All.
  void Attach(KRVMainFrame* frame, EditorPanel* editor, std::function<void()> libraryAccessOpened) {
    m_frame = frame;
    m_editor = editor;
    m_libraryAccessOpened = std::move(libraryAccessOpened);
  }

  bool ChooseFile(const krv::FileDialogRequest& request, std::string& path) override;
  void SetBusy(bool busy) override;
  void ShowFileName() override;
  void EnableLibraryButtons() override;
  void UpdateTitle() override;
  void ShowGlobalParameters() override;

 private:
  KRVMainFrame* m_frame = nullptr;
  EditorPanel* m_editor = nullptr;
  std::function<void()> m_libraryAccessOpened;
};
