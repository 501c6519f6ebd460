/*
 * Changes a radio box item's text at run time. SetRadioItem stores the text without its mnemonic
 * mark through wx. Under GTK it then walks the box's widgets to find the button whose label now
 * shows that plain text, and gives that label GTK's mnemonic form of the original text.
 */
#include "gtk/radio_items.h"

#include <wx/utils.h>

#include <cstring>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

wxString ShownRadioText(const wxString& text) {
  return wxStripMenuCodes(text, wxStrip_Mnemonics);
}

#ifdef __WXGTK__
namespace {

// GTK marks a mnemonic with "_" where the toolkit's texts use "&" ("&&" is a plain "&").
wxString GtkMnemonic(const wxString& text) {
  wxString out;
  for (size_t i = 0; i < text.size(); ++i) {
    const wxUniChar c = text[i];
    // A doubled "&" is a literal one, so "A&&B" gives "A&B".
    if (c == '&' && i + 1 < text.size() && text[i + 1] == '&') {
      out += '&';
      ++i;
    } else if (c == '&') {
      out += '_';
    } else if (c == '_') {
      // A literal underscore is doubled so GTK shows it rather than taking it as a mark: "&Jump_1"
      // gives "_Jump__1".
      out += "__";
    } else {
      out += c;
    }
  }
  return out;
}

struct LabelSearch {
  const char* text;
  GtkLabel* found;
};

// The label of the radio button that shows `search->text`.
void FindItemLabel(GtkWidget* widget, gpointer data) {
  auto* search = static_cast<LabelSearch*>(data);
  if (search->found) return;
  if (GTK_IS_RADIO_BUTTON(widget)) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
    if (child && GTK_IS_LABEL(child) &&
        strcmp(gtk_label_get_text(GTK_LABEL(child)), search->text) == 0)
      search->found = GTK_LABEL(child);
    return;
  }
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), FindItemLabel, data);
}

}  // namespace
#endif

void SetRadioItem(wxRadioBox* box, unsigned n, const wxString& text) {
  const wxString shown = ShownRadioText(text);
  // The search below matches the plain text, so SetString must run first.
  if (box->GetString(n) == shown) return;
  box->SetString(n, shown);
#ifdef __WXGTK__
  const wxScopedCharBuffer utf8 = shown.utf8_str();
  LabelSearch search{utf8.data(), nullptr};
  FindItemLabel(static_cast<GtkWidget*>(box->GetHandle()), &search);
  if (search.found) gtk_label_set_text_with_mnemonic(search.found, GtkMnemonic(text).utf8_str());
#endif
}
