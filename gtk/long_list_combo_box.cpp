#include "gtk/long_list_combo_box.h"

#include <vector>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

LongListComboBox::LongListComboBox(wxWindow* parent, int id, const wxString& text,
                                   const wxArrayString& items)
    : wxComboBox(parent, id, text, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_DROPDOWN) {
#ifdef __WXGTK__
  // The same columns as the list GTK made for the box, the texts in the box's column; the
  // toolkit keeps one (empty) client data slot per entry.
  GtkComboBox* combo = GTK_COMBO_BOX(m_widget);
  GtkTreeModel* made = gtk_combo_box_get_model(combo);
  std::vector<GType> types(static_cast<size_t>(gtk_tree_model_get_n_columns(made)));
  for (size_t c = 0; c < types.size(); ++c)
    types[c] = gtk_tree_model_get_column_type(made, static_cast<int>(c));
  GtkListStore* store = gtk_list_store_newv(static_cast<int>(types.size()), types.data());
  for (const wxString& item : items) {
    GtkTreeIter iter;
    gtk_list_store_insert_with_values(store, &iter, -1, m_stringCellIndex,
                                      static_cast<const char*>(item.utf8_str()), -1);
  }
  gtk_combo_box_set_model(combo, GTK_TREE_MODEL(store));
  g_object_unref(store);
  m_clientData.Add(nullptr, items.size());
  InvalidateBestSize();
  SetSize(GetBestSize());
#else
  Append(items);
#endif
}
