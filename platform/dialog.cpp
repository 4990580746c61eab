// Provides the start-up dialog as a modal GTK 3 dialog; the choices it offers come from the shell.
// Stands in for the system's modal dialog built from a dialog template and a bitmap resource.
#include "platform/dialog.h"

#include <gtk/gtk.h>

namespace {

constexpr int kSplashWidth = 342;  // pixels; the picture spans the dialog's width
constexpr int kSplashHeight = 168;

GtkWidget* splashPicture(const std::string& path) {
    if (!path.empty()) {
        GError* error = nullptr;
        GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file_at_scale(path.c_str(), kSplashWidth,
                                                              kSplashHeight, FALSE, &error);
        if (pixbuf != nullptr) {
            GtkWidget* image = gtk_image_new_from_pixbuf(pixbuf);
            g_object_unref(pixbuf);
            return image;
        }
        g_clear_error(&error);
    }
    // No picture: keep the layout with an empty area of the picture's size.
    GtkWidget* blank = gtk_drawing_area_new();
    gtk_widget_set_size_request(blank, kSplashWidth, kSplashHeight);
    return blank;
}

// Lets GTK finish destroying the dialog, so that no window of it stays on screen.
void drainEvents() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

}  // namespace

DialogResult runStartupDialog(const StartupDialogView& view, StartupDialogChoice* choice) {
    static bool started = false;
    if (!started) {
        // Numbers the program formats and parses keep the C locale's decimal point.
        gtk_disable_setlocale();
        if (!gtk_init_check(nullptr, nullptr)) return DialogResult::Unavailable;
        started = true;
    }

    GtkWidget* dialog = gtk_dialog_new();
    gtk_window_set_title(GTK_WINDOW(dialog), view.title.c_str());
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);

    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_box_set_spacing(GTK_BOX(content), 6);
    gtk_box_pack_start(GTK_BOX(content), splashPicture(view.splashImagePath), FALSE, FALSE, 0);

    GtkWidget* modes = gtk_combo_box_text_new();
    for (const std::string& label : view.labels) {
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(modes), label.c_str());
    }
    if (view.selected >= 0 && view.selected < static_cast<int>(view.labels.size())) {
        gtk_combo_box_set_active(GTK_COMBO_BOX(modes), view.selected);
    }
    gtk_box_pack_start(GTK_BOX(content), modes, FALSE, FALSE, 0);

    GtkWidget* frame = gtk_frame_new(" Options ");
    GtkWidget* options = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
    GtkWidget* music = gtk_check_button_new_with_label("Music");
    GtkWidget* windowed = gtk_check_button_new_with_label("Windowed");
    GtkWidget* widescreen = gtk_check_button_new_with_label("Widescreen (16:9 picture)");
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(music), view.music);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(windowed), view.windowed);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widescreen), view.widescreen);
    gtk_box_pack_start(GTK_BOX(options), music, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(options), windowed, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(options), widescreen, FALSE, FALSE, 0);
    gtk_container_set_border_width(GTK_CONTAINER(options), 4);
    gtk_container_add(GTK_CONTAINER(frame), options);
    gtk_box_pack_start(GTK_BOX(content), frame, FALSE, FALSE, 0);

    gtk_dialog_add_button(GTK_DIALOG(dialog), "Cancel", GTK_RESPONSE_CANCEL);
    GtkWidget* start = gtk_dialog_add_button(GTK_DIALOG(dialog), "Start", GTK_RESPONSE_OK);
    gtk_widget_set_hexpand(start, TRUE);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);

    gtk_widget_show_all(dialog);
    const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    DialogResult result = DialogResult::Cancel;
    if (response == GTK_RESPONSE_OK) {
        choice->selected = gtk_combo_box_get_active(GTK_COMBO_BOX(modes));
        choice->music = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(music));
        choice->windowed = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(windowed));
        choice->widescreen = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widescreen));
        result = DialogResult::Ok;
    }
    gtk_widget_destroy(dialog);
    drainEvents();
    return result;
}
