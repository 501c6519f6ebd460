#pragma once
// The CC chart commands of the menus: "Add CC chart…" and "Add CC chart folder…" copy
// charts into the user's chart folder (files/chart_store.h), "Map instrument to group…"
// lays an instrument on the current group through its dialog, as one undo step.

#include <functional>
#include <string>
#include <vector>

class MainController;
class wxWindow;

// How the two Add commands ask for what to add: the toolkit's file dialog (several files)
// and folder dialog. The tests answer in their place: under GTK a dialog that was not shown
// gives no paths. An empty answer: cancelled.
struct ChartChoosers {
  std::function<std::vector<std::string>(wxWindow* parent)> files;
  std::function<std::string(wxWindow* parent)> folder;
};
ChartChoosers& ChartChoosersInUse();

// The three commands.
void ChooseChartFiles(MainController& controller);
void ChooseChartFolder(MainController& controller);
void MapInstrument(MainController& controller);
