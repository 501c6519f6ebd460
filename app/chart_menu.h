#pragma once
// The CC chart commands of the menus: "Add CC chart…" and "Add CC chart folder…" copy
// charts into the user's chart folder (files/chart_store.h), "Map instrument to group…"
// lays an instrument on the current group through its dialog, as one undo step.

class KRVApp;

// Binds the three commands on the application's frame; called once its menus are built.
void BindChartCommands(KRVApp& app);
