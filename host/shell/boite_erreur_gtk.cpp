#include <gtk/gtk.h>

#include <string>

#include "shell/boite_erreur.h"

namespace zephal::shell {

void afficher_erreur_systeme(std::string_view titre, std::string_view texte) {
  // Without a display (a service, a test) standard error is all there is.
  if (!gtk_init_check(nullptr, nullptr)) return;
  const std::string corps(texte);
  GtkWidget* boite =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "%s", corps.c_str());
  gtk_window_set_title(GTK_WINDOW(boite), std::string(titre).c_str());
  gtk_window_set_keep_above(GTK_WINDOW(boite), TRUE);
  gtk_dialog_run(GTK_DIALOG(boite));
  gtk_widget_destroy(boite);
  while (gtk_events_pending()) gtk_main_iteration();
}

}  // namespace zephal::shell
